#pragma once
// Small pieces the designer's window, property panel and page share.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QString>
#include <QStringList>
#include <QtMath>

namespace report::design {

inline const char* const kRefMime = "application/x-tallyra-report-ref";

// Moves and sizes go by half millimetres from where the drag began.
inline double snap(double v) { return qRound(v * 2) / 2.0; }
// Positions are kept to a tenth of a millimetre, so steps add up exactly.
inline double tenth(double v) { return qRound(v * 10) / 10.0; }

inline QDoubleSpinBox* mmSpin(QWidget* parent, const char* name, double lo, double hi, double step = 0.5) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  s->setDecimals(1);
  s->setSingleStep(step);
  s->setSuffix(QStringLiteral(" mm"));
  s->setKeyboardTracking(false);
  return s;
}

inline QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  return c;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

inline const char* const kPaperSizes[] = {"A3", "A4", "A5", "B5", "Letter", "Legal"};

// Sets a value only when it differs, so a box being typed in keeps its cursor.
inline void setSpin(QDoubleSpinBox* s, double v) {
  if (qAbs(s->value() - v) > 1e-9) s->setValue(v);
}

}  // namespace report::design
