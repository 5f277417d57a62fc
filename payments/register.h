#pragma once

namespace payments {

// The money document windows by class name, for the menu, the payment
// history (opened beside it) and the saved documents of kinds 3, 6, 21 to 27;
// the opening balance lists and the cheque register.
void register_windows();

}  // namespace payments
