#pragma once

namespace stock {
// Registers, by class name, every window of this subsystem that a menu item
// or another subsystem opens. Called once at start-up.
void register_windows();
}  // namespace stock
