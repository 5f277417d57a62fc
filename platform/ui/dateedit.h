#pragma once
// A date box in the form yyyy-MM-dd that may be left empty (a QDateEdit always
// holds a date). date() is invalid while the box is empty or incomplete.
// Dates run from 1900-01-01 to 2099-12-31 (text::date_in_range): a box left
// by the user with a date outside them (a year typed over partly: "0016"),
// no date at all ("2026-02-30") or a date typed only in part gets back the
// date it held when entered, the refusal is shown and the focus returns to
// it. An action started while the box has the focus runs the same step
// first (take_typed, commit.h).
#include <QDate>
#include <QLineEdit>

#include <functional>

class QDateTimeEdit;

namespace ui {

// A spin-box date (the business date, a calendar pick) held to the same range.
void limit_date_range(QDateTimeEdit* e);

class DateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);
  QDate date() const;
  void setDate(const QDate& d);  // an invalid date empties the box
  bool isEmpty() const;
  // The leave step run in place, for an action started while the box has
  // the focus (commit.h): a refused date goes back to the one held, the
  // refusal is shown and the box keeps the focus and its text selected.
  bool take_typed();

  // How a refusal is shown (the application's message box); by default a
  // warning box.
  static void set_refusal(std::function<void(const QString&)> show);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // Enter hands the date on (to the window, to a default button) only when
  // the box takes it.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Typed but no whole date of the range.
  bool refused() const;
  QString held_;
};

}  // namespace ui
