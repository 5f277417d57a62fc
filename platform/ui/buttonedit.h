#pragma once
// A text box with a small button at its right end that opens a picker: the
// button, F4 and Alt+Down all raise buttonClicked. Enter is left to the window
// (it moves to the next field in most of them). The box may be read-only, so
// that its text only ever comes from the picker. Entered to type (Tab, Enter,
// the program, the picker or a message closing: focus_entry.h), the box shows
// its code or name selected, so that what is typed next replaces it rather
// than adding to it. Left (focus_entry.h: not when the user only went to
// another program or into the box's own menu), it says so by left(): what
// was typed is resolved there, and only there.
#include <QLineEdit>

class QToolButton;

namespace ui {

class ButtonEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ButtonEdit(QWidget* parent = nullptr);

  QToolButton* button() const { return button_; }
  // A disabled button still lets the text be edited (when not read-only).
  void setButtonEnabled(bool enabled);

 signals:
  void buttonClicked();
  // The focus left the box for another place in this program.
  void left();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QToolButton* button_;
};

}  // namespace ui
