#pragma once

namespace ledgers {
// Registers, by class name, every window of the queries and ledgers that a
// menu item or another subsystem opens. Called once at start-up.
void register_windows();
}  // namespace ledgers
