#pragma once

namespace sales {
// Registers, by class name, every window of sales and retail that a menu item
// or another subsystem opens. Called once at start-up.
void register_windows();
}  // namespace sales
