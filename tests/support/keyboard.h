#pragma once
// Keyboard checks every window's tests share: where Tab goes, what it never
// reaches, and Enter walked from a box. The window must be shown and active
// (offscreen: activateWindow and qWaitForWindowActive).
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace test {

// The widget's object name, or for an unnamed one (a cell editor, a combo
// box's line) its nearest named parent's with "/" and its class.
QString name_of(const QWidget* w);

// Tab (or Shift+Tab) from the focus until the focus comes back: the widgets
// met on the way, in order. Stops after `limit` presses.
QList<QWidget*> tab_round(QWidget* window, bool back = false, int limit = 300);

// What a user works in the window (buttons, check boxes, boxes, grids), shown
// and enabled, that Tab never reaches from the focus: their names. Of a group
// of radio buttons one reached counts for all; a picker box's own button
// (F4), a grid's corner button and a frozen grid's columns are not counted.
QStringList not_reached_by_tab(QWidget* window);

// The stops of a Tab round from the focus that look the same with the focus
// as without it (the focus frames of the program installed): their names.
QStringList stops_without_focus(QWidget* window);

// Enter pressed again and again from the focus: the names of the widgets the
// focus goes to, until it reaches `stop` (by object name) or stays put.
QStringList enter_walk(QWidget* window, const QString& stop, int limit = 40);

// The user goes to another program, as the window system tells this one:
// the application goes inactive, then another window takes the focus. False
// when no window took it.
bool leave_for_another_program();
// ... and comes back to `window`, which takes the focus again.
bool back_from_another_program(QWidget* window);
// The box's own menu (cut, copy, paste) comes up and is closed unused.
bool open_and_close_own_menu(QWidget* box);

}  // namespace test
