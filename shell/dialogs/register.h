#pragma once
namespace shell {
// Registers, by class name, the shared dialogs other windows open: the column
// settings, the serial-number dialogs, the batch picker, the source-document
// pickers, the price reference, the member-card number and the payment
// history, and the line split. Called once at start-up.
void register_dialog_windows();
}  // namespace shell
