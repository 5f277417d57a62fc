#pragma once
namespace shell {
// Registers, by class name, the shared dialogs other windows open: the column
// settings, the serial-number dialogs and the batch picker. Called once at
// start-up.
void register_dialog_windows();
}  // namespace shell
