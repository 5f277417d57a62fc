/*
 * Makes caption-only buttons owned by their parent; a click leaves the keyboard focus where it
 * was, since only tabbing moves it there.
 */
#include "platform/report/toolbar.h"

#include <QToolButton>

namespace report {

QToolButton* tool_button(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolTip(tip.isEmpty() ? caption : tip);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

}  // namespace report
