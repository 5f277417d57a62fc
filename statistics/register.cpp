#include "statistics/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"

namespace statistics {

void register_windows() {
}

}  // namespace statistics
