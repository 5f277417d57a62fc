#include "platform/ui/focus_entry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Whether the windows of this program last lost the focus to another
// program. Set as the application goes inactive (it does before its window
// hears so, and before the box in it loses the focus), cleared when one of
// its windows hands the focus to another of its own while the application
// stays active (the window hears so before its box loses the focus).
bool left_program = false;

class EntryFilter : public QObject {
 public:
  explicit EntryFilter(QObject* parent)
      : QObject(parent), active_(QGuiApplication::applicationState() == Qt::ApplicationActive) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ApplicationStateChange) {
      active_ = static_cast<QApplicationStateChangeEvent*>(e)->applicationState() == Qt::ApplicationActive;
      if (!active_) left_program = true;
    } else if (e->type() == QEvent::WindowDeactivate && active_ && o->isWidgetType() &&
               static_cast<QWidget*>(o)->isWindow()) {
      left_program = false;
    }
    return false;
  }

 private:
  bool active_;
};

}  // namespace

FocusEntry focus_entry(const QFocusEvent* e) {
  switch (e->reason()) {
    case Qt::MouseFocusReason:
      return FocusEntry::Click;
    case Qt::PopupFocusReason:
      return FocusEntry::Resumed;
    case Qt::ActiveWindowFocusReason:
      return left_program ? FocusEntry::Resumed : FocusEntry::Typing;
    default:
      return FocusEntry::Typing;
  }
}

FocusExit focus_exit(const QFocusEvent* e) {
  switch (e->reason()) {
    case Qt::PopupFocusReason:
      return FocusExit::Away;
    case Qt::ActiveWindowFocusReason:
      return left_program ? FocusExit::Away : FocusExit::Left;
    default:
      return FocusExit::Left;
  }
}

void follow_focus_entries() {
  static QPointer<EntryFilter> filter;
  if (filter || !qApp) return;
  filter = new EntryFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace ui
