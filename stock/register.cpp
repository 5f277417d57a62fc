#include "stock/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"

namespace stock {

void register_windows() {
}

}  // namespace stock
