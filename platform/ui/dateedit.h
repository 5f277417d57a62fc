#pragma once
// A date box in the form yyyy-MM-dd that may be left empty (a QDateEdit always
// holds a date). date() is invalid while the box is empty or incomplete.
#include <QDate>
#include <QLineEdit>

namespace ui {

class DateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);
  QDate date() const;
  void setDate(const QDate& d);  // an invalid date empties the box
  bool isEmpty() const;
};

}  // namespace ui
