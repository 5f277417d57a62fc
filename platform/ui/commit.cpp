#include "platform/ui/commit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "platform/ui/dateedit.h"
#include "platform/ui/keys.h"

namespace ui {

namespace {

int& refusals() {
  static int n = 0;
  return n;
}

QList<QPointer<QWidget>>& pending() {
  static QList<QPointer<QWidget>> boxes;
  return boxes;
}

// The view whose open cell editor holds the focus.
QAbstractItemView* editing_view(QWidget* focus, QWidget** editor) {
  for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
    auto* v = qobject_cast<QAbstractItemView*>(w);
    if (!v || v->isPersistentEditorOpen(v->currentIndex())) continue;
    QWidget* e = v->indexWidget(v->currentIndex());
    if (e && (e == focus || e->isAncestorOf(focus))) {
      *editor = e;
      return v;
    }
  }
  return nullptr;
}

}  // namespace

void refuse_typed(QWidget*) { ++refusals(); }

bool refusal_pending(const QWidget* window) {
  for (const QPointer<QWidget>& b : pending())
    if (b && b->window() == window) return true;
  return false;
}

void set_refusal_pending(QWidget* box, bool on) {
  QList<QPointer<QWidget>>& p = pending();
  p.removeIf([box](const QPointer<QWidget>& b) { return !b || b == box; });
  if (on) p << box;
}

bool commit_screen(QWidget* window) {
  if (!window) return true;
  window = window->window();
  if (refusal_pending(window)) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window) focus = window->focusWidget();
  if (!focus || focus == window) return true;
  const int before = refusals();
  QWidget* editor = nullptr;
  if (QAbstractItemView* view = editing_view(focus, &editor)) {
    // As the cell being left: the delegate hands the text over and closes
    // its editor, and whoever listens to it (the view, a window's lines)
    // hears it as then; the grid keeps the focus.
    if (QAbstractItemDelegate* d = view->itemDelegateForIndex(view->currentIndex())) {
      emit d->commitData(editor);
      emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return refusals() == before;
  }
  // Only a box has a leave step; a button or a list keeps its focus.
  if (!qobject_cast<QLineEdit*>(focus) && !qobject_cast<QAbstractSpinBox*>(focus) && !qobject_cast<QComboBox*>(focus) &&
      !qobject_cast<QPlainTextEdit*>(focus) && !qobject_cast<QTextEdit*>(focus))
    return true;
  if (auto* date = qobject_cast<DateEdit*>(focus); date && !date->take_typed()) return false;
  // Left and entered again: every leave step of the box runs as on Tab
  // (its own, the window's filters, editingFinished).
  QPointer<QWidget> box(focus);
  box->clearFocus();
  if (box && !window->focusWidget() && box->isVisible() && box->isEnabled()) box->setFocus(Qt::OtherFocusReason);
  return refusals() == before && !refusal_pending(window);
}

namespace {

bool function_key(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35 && key != Qt::Key_F4; }

QWidget* owner_widget(QObject* o) {
  for (; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
  return nullptr;
}

class CommitFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Shortcut: {
        // A button's Alt key, a window's shortcut or menu key.
        QWidget* w = owner_widget(o);
        return w && !QApplication::activePopupWidget() && !commit_screen(w);
      }
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Once, where the key arrives first.
        if (!function_key(k->key()) || o != QApplication::focusWidget() || QApplication::activePopupWidget())
          return false;
        return !commit_screen(static_cast<QWidget*>(o));
      }
      case QEvent::MouseButtonRelease: {
        // A click on a button that took the focus from a box whose refusal
        // is about to show does not go through.
        auto* b = qobject_cast<QAbstractButton*>(o);
        if (!b || !refusal_pending(b->window())) return false;
        b->setDown(false);
        return true;
      }
      default:
        return false;
    }
  }
};

}  // namespace

void commit_before_actions() {
  static QPointer<CommitFilter> filter;
  if (filter || !qApp) return;
  filter = new CommitFilter(qApp);
  qApp->installEventFilter(filter);
  keep_modifier_keys_out_of_boxes();
}

}  // namespace ui
