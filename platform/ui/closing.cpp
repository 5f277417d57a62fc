/*
 * Swallows focus-out events bound for child widgets of a hidden window, through one filter on the
 * application, which runs before the receiver's own handlers.
 */
#include "platform/ui/closing.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class ClosingFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::FocusOut || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    return !w->isWindow() && window_closing(w);
  }
};

}  // namespace

bool window_closing(const QWidget* w) { return w && w->window()->isHidden(); }

void hold_focus_out_of_closing_windows() {
  // The QPointer clears when qApp deletes the filter, so a later application gets its own.
  static QPointer<ClosingFilter> filter;
  if (filter || !qApp) return;
  filter = new ClosingFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace ui
