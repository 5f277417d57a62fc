#pragma once
// A window that asks for the conditions of a list or a report (a period
// picker, query conditions, a filter) answers through result_flag: above 0
// once 确定 handed the conditions over, else 0. A master picker opened from
// one of its boxes answers through result_flag too; whatever such a picker
// answered, leaving the window any way but 确定 (取消, Esc, the close box)
// leaves result_flag 0, so the caller opens and changes nothing.
// Tab goes through the window top to bottom, left to right, as its layout
// places the boxes (whichever its switches show), then to its buttons.
#include <QDialog>

namespace shell {

class ConditionsWindow : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  void done(int r) override;

 protected:
  bool event(QEvent* e) override;
};

}  // namespace shell
