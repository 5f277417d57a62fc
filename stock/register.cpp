#include "stock/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"
#include "stock/borrowed/register.h"

namespace stock {

void register_windows() {
  register_borrowed_windows();
}

}  // namespace stock
