#pragma once
// A box never takes an Alt or Ctrl key as text. Windows act by different keys
// (one saves by Alt+A, another by F11); a key that no shortcut of the window
// takes would otherwise type its letter into the box with the focus (Alt+A
// typing "a" into a line edit, a cell's editor, a date, a combo or a text
// box), and the letter would be stored. Such a key passes the box by and goes
// on to the box's window as a key the box ignored. AltGr characters and the
// editing keys Ctrl+C, V, X, Z and A keep their meaning; keys without a
// character (arrows, Alt+Down, Ctrl+Home) stay the box's own.
//
// Installed once over the application with the other rules every box keeps
// (commit_before_actions, commit.h).
class QKeyEvent;

namespace ui {

// Whether the key is one a box leaves alone.
bool passes_boxes_by(const QKeyEvent* e);

void keep_modifier_keys_out_of_boxes();

}  // namespace ui
