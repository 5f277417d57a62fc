#include "platform/ui/keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace ui {

namespace {

bool is_box(QObject* o) {
  for (QObject* w = o; w && w->isWidgetType(); w = w->parent()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
      return true;
    if (static_cast<QWidget*>(w)->isWindow()) break;
  }
  return false;
}

class BoxKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!passes_boxes_by(k) || !is_box(o)) return false;
    // Not the box's: on to its parents, as a key the box ignored.
    k->ignore();
    return true;
  }
};

}  // namespace

bool passes_boxes_by(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  if (!(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  // AltGr (a third-level shift) types characters.
  if (m & Qt::GroupSwitchModifier) return false;
  const int key = e->key();
  // Only keys that carry a character; the others are the box's to move by.
  if (key == 0 || key >= Qt::Key_Escape) return false;
  const QString t = e->text();
  // Ctrl+Alt typing a character is AltGr on some keyboards.
  if ((m & Qt::ControlModifier) && (m & Qt::AltModifier) && !t.isEmpty() && t.at(0).isPrint()) return false;
  if ((m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier)
    switch (key) {
      case Qt::Key_C:
      case Qt::Key_V:
      case Qt::Key_X:
      case Qt::Key_Z:
      case Qt::Key_A:
        return false;
      default:
        break;
    }
  return true;
}

void keep_modifier_keys_out_of_boxes() {
  static QPointer<BoxKeyFilter> filter;
  if (filter || !qApp) return;
  filter = new BoxKeyFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace ui
