#pragma once

namespace ledgers {

// The query and ledger windows by class name, for the menu.
void register_windows();

}  // namespace ledgers
