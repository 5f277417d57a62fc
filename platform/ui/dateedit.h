#pragma once
// A date box in the form yyyy-MM-dd that may be left empty (a QDateEdit always
// holds a date). date() is invalid while the box is empty or unfinished.
//
// What is typed is the whole date: the first key typed after the box is
// entered (by any way, the cursor wherever it stands, but for the user coming
// back from another program: focus_entry.h) empties it, so no digit of the
// date it held is left over. A month or day may be typed with one
// digit, ended by a separator ("-", "/" or ".") or by leaving the box:
// "2026-12-2" is 2026-12-02.
//
// Leaving the box (Enter, Tab, a click elsewhere, an action started while it
// has the focus: take_typed, commit.h) checks what was typed:
//  - a date typed only in part (no day, a short year) is unfinished: the box
//    keeps the typed text and the focus, says so, and the typing goes on
//    where it stopped;
//  - a whole date outside 1900-01-01 .. 2099-12-31 (text::date_in_range:
//    "0016-12-01") or no date at all ("2026-02-30") gets back the date the
//    box held when entered, the refusal is shown and the box keeps the focus.
#include <QDate>
#include <QLineEdit>

#include <functional>

class QDateTimeEdit;

namespace ui {

// A spin-box date (a calendar pick) held to the same range.
void limit_date_range(QDateTimeEdit* e);

class DateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);
  QDate date() const;
  void setDate(const QDate& d);  // an invalid date empties the box
  // A window's default for a box left without a date (empty, or none such
  // as 2026-13-01); a date typed in part is left to be finished.
  void setDateIfNone(const QDate& d);
  bool isEmpty() const;
  // Typed only in part.
  bool isUnfinished() const;
  // The leave step run in place, for an action started while the box has
  // the focus (commit.h): a whole date is shown in full, an unfinished or
  // refused one is answered as above and false is returned.
  bool take_typed();

  // How a refusal is shown (the application's message box); by default a
  // warning box.
  static void set_refusal(std::function<void(const QString&)> show);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // Tab and Shift+Tab leave only a box that takes what was typed.
  bool focusNextPrevChild(bool next) override;
  // Enter hands the date on (to the window, to a default button) only when
  // the box takes it.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  enum class Typed { Empty, Whole, Unfinished, Refused };
  Typed typed() const;
  // Where the typing goes on: after the last digit typed.
  int typed_end() const;
  QString held_;
  // No key typed since the box was entered: the next one replaces the date.
  bool fresh_ = true;
};

}  // namespace ui
