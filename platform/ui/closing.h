#pragma once
// A window that closes takes the keyboard focus from the box it was in: a
// dialog hides itself (even while being destroyed, when its own parts are
// already gone), and the focus leaves with it. No handler of a box may run
// then: a box left that way was not left by the user, and the window it
// would write to, ask from or refuse in is going. One filter over the whole
// application holds such a focus-out back from every box of every window
// (the shared boxes install it when they are made; the program at start).
class QWidget;

namespace ui {

void hold_focus_out_of_closing_windows();
// The widget's window is hidden or being hidden (closing, or destroyed).
bool window_closing(const QWidget* w);

}  // namespace ui
