#pragma once

namespace masterdata {

// Registers, by class name, every master-data window that a menu item or
// another subsystem opens. Called once at start-up.
void register_windows();

}  // namespace masterdata
