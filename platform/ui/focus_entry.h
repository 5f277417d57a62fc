#pragma once
// How a box took the keyboard focus decides what it shows on entry, the same
// for every box that selects its text (number, picker and date boxes):
//  - Typing: by Tab or Shift+Tab, Enter moving on, the program putting the
//    focus there, or a window of this program closing over it (a message, a
//    picker): the text shows selected, and what is typed replaces it;
//  - Click: the cursor stays where the click put it;
//  - Resumed: a popup of the box's own closing (its cut and paste menu), or
//    the user coming back to this program from another one: text, selection
//    and caret stay as they were left, so typing goes on where it stopped.
// Qt gives the same reason (Qt::ActiveWindowFocusReason) for both ways a
// window gets the focus back; they differ in what happened when the window
// lost it: a message coming up leaves this program active, switching to
// another program does not. One filter over the application follows that.
//
// How a box lost the focus decides whether it was left, the same way round:
//  - Away: into its own popup (its cut and paste menu), or the user going to
//    another program: the box is taken up again as it was, so nothing of it
//    is resolved, refilled or changed;
//  - Left: by Tab, Enter moving on, a click elsewhere, the program, or a
//    window of this program coming up (a message, a window opened from a
//    menu): the box's leave step runs.
class QFocusEvent;

namespace ui {

enum class FocusEntry { Typing, Click, Resumed };

FocusEntry focus_entry(const QFocusEvent* e);

enum class FocusExit { Left, Away };

FocusExit focus_exit(const QFocusEvent* e);

// Installed once over the application by the boxes when they are made.
void follow_focus_entries();

}  // namespace ui
