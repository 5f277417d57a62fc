#include "shell/registry.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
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
