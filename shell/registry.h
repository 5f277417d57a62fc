#pragma once
// One live instance per window class, made on first use (or at start-up) and
// reached by its class from anywhere.
#include <QPointer>
#include <QWidget>

#include <functional>

#include <typeindex>

namespace shell {

QWidget* registered_window(std::type_index type);
void register_window(std::type_index type, QWidget* w);
// The parent of every registered window: the main window once it exists.
QWidget* window_parent();
void set_window_parent(QWidget* w);
// Deletes every registered instance (tests, and the end of the process).
void clear_windows();
// A window about to be deleted is hidden first, while it is still whole: the
// focus leaves its boxes as a closing window's does, so no box handler runs
// (ui::hold_focus_out_of_closing_windows), neither now nor on the window
// half destroyed.
void release_focus(QWidget* window);
// From now on, when a window or box closes, the window below it takes the
// keyboard focus back (a window manager may leave it with no window).
void return_focus_on_close();

// The main window's free area, in screen coordinates: below its menu bar
// and tool bars, above its status bar (empty before the main window exists).
QRect main_free_area();
// A window laid over the main window fills its free area, frame and title
// included, never smaller than `least`.
void place_in_main_area(QWidget* w, QSize least = QSize(200, 200));
// From now on a window shown over the main window with its title above the
// free area (over the menu bar) is moved down into it, and a window wider or
// taller than the area is made to fit.
void keep_windows_in_main_area();

// A master list was added to from a picker (its 新增): the windows that show
// names from that table ("fybm", "sybm") read them again.
void master_list_changed(const QString& table);
// `f` runs on each such change until `receiver` is destroyed.
void on_master_list_changed(QObject* receiver, std::function<void(const QString& table)> f);
// 调整批次成本 in the purchase-return price differences changed a return
// line's cost amount: `change` is the old amount less the new. The business
// result it was opened from follows in its current row.
void return_cost_moved(double change);
// `f` runs on each such change until `receiver` is destroyed.
void on_return_cost_moved(QObject* receiver, std::function<void(double change)> f);

template <class T>
T* window() {
  if (QWidget* w = registered_window(typeid(T))) return static_cast<T*>(w);
  T* w = new T(window_parent());
  register_window(typeid(T), w);
  return w;
}

template <class T>
bool window_exists() {
  return registered_window(typeid(T)) != nullptr;
}

}  // namespace shell
