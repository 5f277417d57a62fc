#pragma once

namespace payments {

// The money document windows by class name, for the menu, the payment
// history (opened beside it) and the saved documents of kinds 3, 6 and 23.
void register_windows();

}  // namespace payments
