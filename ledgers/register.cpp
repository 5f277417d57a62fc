#include "ledgers/register.h"

namespace ledgers {

void register_windows() {}

}  // namespace ledgers
