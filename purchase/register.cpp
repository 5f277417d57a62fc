#include "purchase/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"

namespace purchase {

void register_windows() {
}

}  // namespace purchase
