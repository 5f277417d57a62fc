#include "platform/ui/dateedit.h"

namespace ui {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("9999-99-99;_"));
  setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
}

QDate DateEdit::date() const { return QDate::fromString(text(), kFormat); }

void DateEdit::setDate(const QDate& d) { setText(d.isValid() ? d.toString(kFormat) : QString()); }

bool DateEdit::isEmpty() const {
  QString t = text();
  t.remove(QLatin1Char('-'));
  return t.trimmed().isEmpty();
}

}  // namespace ui
