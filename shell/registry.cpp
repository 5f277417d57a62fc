#include "shell/registry.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include "platform/ui/closing.h"

namespace shell {
namespace {

struct Registry {
  QHash<std::type_index, QPointer<QWidget>> windows;
  QList<std::type_index> order;
  QPointer<QWidget> parent;
};

Registry& reg() {
  static Registry r;
  return r;
}

// Watches windows closing and hands the focus to the window below, once the
// closing window's own event loop has ended.
class FocusReturn : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Hide || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const Qt::WindowType type = w->windowType();
    if (!w->isWindow() || !w->parentWidget() || (type != Qt::Dialog && type != Qt::Window)) return false;
    QPointer<QWidget> gone = w;
    QPointer<QWidget> below = w->parentWidget()->window();
    QTimer::singleShot(0, below, [gone, below] {
      QWidget* active = QApplication::activeWindow();
      if (active && active != gone && active->isVisible()) return;
      // A modal window still open comes first; it is what the user answers.
      QWidget* target = QApplication::activeModalWidget();
      if (!target || !target->isVisible()) target = below;
      if (!target || !target->isVisible()) return;
      target->activateWindow();
      if (!target->focusWidget()) target->setFocus(Qt::ActiveWindowFocusReason);
    });
    return false;
  }
};

}  // namespace

namespace {
struct MasterListener {
  QPointer<QObject> receiver;
  std::function<void(const QString&)> f;
};
QList<MasterListener>& master_listeners() {
  static QList<MasterListener> l;
  return l;
}
}  // namespace

void master_list_changed(const QString& table) {
  QList<MasterListener>& l = master_listeners();
  l.removeIf([](const MasterListener& m) { return m.receiver.isNull(); });
  const QList<MasterListener> now = l;
  for (const MasterListener& m : now)
    if (m.receiver) m.f(table);
}

void on_master_list_changed(QObject* receiver, std::function<void(const QString& table)> f) {
  master_listeners().push_back({receiver, std::move(f)});
}

namespace {
struct CostListener {
  QPointer<QObject> receiver;
  std::function<void(double)> f;
};
QList<CostListener>& cost_listeners() {
  static QList<CostListener> l;
  return l;
}
}  // namespace

void return_cost_moved(double change) {
  QList<CostListener>& l = cost_listeners();
  l.removeIf([](const CostListener& m) { return m.receiver.isNull(); });
  const QList<CostListener> now = l;
  for (const CostListener& m : now)
    if (m.receiver) m.f(change);
}

void on_return_cost_moved(QObject* receiver, std::function<void(double change)> f) {
  cost_listeners().push_back({receiver, std::move(f)});
}

QRect main_free_area() {
  QWidget* main = window_parent();
  if (!main) return {};
  auto* mw = qobject_cast<QMainWindow*>(main);
  QWidget* area = mw && mw->centralWidget() ? mw->centralWidget() : main;
  return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
}

namespace {

// The frame a window manager draws round a window: known once it was shown,
// else as the style gives a title bar.
QMargins frame_margins(const QWidget* w) {
  const QRect f = w->frameGeometry(), g = w->geometry();
  if (f != g) return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
  const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
  return {4, title + 4, 4, 4};
}

bool over_main(const QWidget* w) {
  QWidget* main = window_parent();
  return main && main->isVisible() && w != main && w->isWindow() && w->parentWidget() && w->parentWidget()->window() == main &&
         (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window);
}

class MainArea : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType() || static_cast<QShowEvent*>(e)->spontaneous()) return false;
    auto* w = static_cast<QWidget*>(o);
    // A maximised window (the tills) has the whole screen.
    if (!over_main(w) || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return false;
    const QRect area = main_free_area();
    if (area.isEmpty()) return false;
    const QMargins m = frame_margins(w);
    const QRect room = area.marginsRemoved(m);
    QRect g = w->geometry();
    // A window placed over the main window (place_in_main_area) is left
    // where it is; one whose own area starts above the free area, or
    // reaches out of it, is moved and fitted into it.
    if (g.top() >= area.top() && g.left() >= room.left() && g.right() <= room.right() && g.bottom() <= room.bottom())
      return false;
    g.setSize(g.size().boundedTo(room.size()).expandedTo(w->minimumSize()));
    g.moveTop(qBound(room.top(), g.top(), qMax(room.top(), room.bottom() - g.height())));
    g.moveLeft(qBound(room.left(), g.left(), qMax(room.left(), room.right() - g.width())));
    w->setGeometry(g);
    return false;
  }
};

}  // namespace

void place_in_main_area(QWidget* w, QSize least) {
  QWidget* main = window_parent();
  if (!w || !main || main == w) return;
  // Left 0, top 50 (below the menu and tool bars), the main window's width
  // - 8 and height - 58.
  const QRect g = main->geometry();
  w->setGeometry(g.x(), g.y() + 50, qMax(least.width(), g.width() - 8), qMax(least.height(), g.height() - 58));
}

void keep_windows_in_main_area() {
  static QPointer<MainArea> filter;
  if (filter || !qApp) return;
  filter = new MainArea(qApp);
  qApp->installEventFilter(filter);
}

void return_focus_on_close() {
  static QPointer<FocusReturn> filter;
  if (filter || !qApp) return;
  filter = new FocusReturn(qApp);
  qApp->installEventFilter(filter);
}

QWidget* registered_window(std::type_index type) {
  auto it = reg().windows.find(type);
  return it == reg().windows.end() ? nullptr : it->data();
}

void register_window(std::type_index type, QWidget* w) {
  if (!reg().windows.contains(type)) reg().order << type;
  reg().windows.insert(type, w);
}

QWidget* window_parent() { return reg().parent.data(); }
void set_window_parent(QWidget* w) { reg().parent = w; }

void release_focus(QWidget* window) {
  ui::hold_focus_out_of_closing_windows();
  if (window && window->isVisible()) window->hide();
}

void clear_windows() {
  // Newest first, so no window outlives one it was made for.
  for (auto it = reg().order.crbegin(); it != reg().order.crend(); ++it) {
    QPointer<QWidget> w = reg().windows.value(*it);
    if (!w || w == reg().parent) continue;
    release_focus(w);
    if (w) delete w.data();
  }
  reg().windows.clear();
  reg().order.clear();
}

}  // namespace shell
