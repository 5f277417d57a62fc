#pragma once
// What the screen shows is what an action reads. A box writes its value when
// it is left and a cell editor when it closes; an action started without the
// focus moving (a button's Alt key, a function key, a menu or toolbar entry,
// or a window's own step such as closing with a save) would read the value
// from before the typing. Every such action first runs commit_screen: the open
// cell editor is committed, and the box with the focus runs its leave step
// as if left by Tab, then has the focus back. A leave step that refuses what
// was typed (a date out of range, a cell the window cannot take) has shown
// its message and kept the focus: the action stops.
//
// commit_before_actions installs one filter over the application that runs
// the step before every Alt key, shortcut, menu or toolbar action and
// function key (F4 excepted: it opens the box's picker with the typed text),
// and holds back a mouse click on a button while a box's refusal is still
// to be shown. A window's own paths (closing with a save) call commit_screen.
// With it come the keys no box takes as text (keys.h).
class QWidget;

namespace ui {

// False when the focused box or cell of the window refused its value.
bool commit_screen(QWidget* window);

// A leave step refusing what was typed: called once its message is shown (or
// queued), so the action being started stops.
void refuse_typed(QWidget* box);
// A refusal of a box of this window is queued to be shown.
bool refusal_pending(const QWidget* window);
void set_refusal_pending(QWidget* box, bool pending);

void commit_before_actions();

}  // namespace ui
