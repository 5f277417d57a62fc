#pragma once
// "拆分单据": splits one goods line of a saved purchase return, sales bill,
// sales return, retail bill or retail return (cfdj_para1 the kind 2, 4, 5, 7
// or 8; open_id the document; cfdj_para2 the line's hh) into two lines whose
// quantities add up to the line's (result_price), so that the parts can be
// given different batches afterwards. para1 … para5 are the goods code, name,
// batch, production date and unit cost shown, para6 the warehouse the line
// was posted in. Only the line table changes:
// the line keeps the first part, a new last line takes the second, both in one
// transaction. result_flag 1 when the split was written, else 0.
#include <QDialog>
#include <QString>

#include "shell/dialogs/batch_lines.h"

class QLabel;
class QPushButton;
namespace db {
class Connection;
}
namespace ui {
class NumberEdit;
}

namespace shell {

// The line table of a document kind the split serves; empty for any other.
QString split_line_table(int kind);

// Splits the line `shown` (kind as above) into q1 and q2 in one transaction;
// the second part's amounts are rounded at "0.##" and the line keeps the
// remainder. Throws db::DbError (nothing written) when a write fails, or
// with the message to show when under the lock the line is no longer the
// one shown with the quantity q1 + q2 (batch_line_under_lock).
void split_document_line(db::Connection& c, const BatchLine& shown, double q1, double q2);

}  // namespace shell

class Tcfdj : public QDialog {
  Q_OBJECT
 public:
  explicit Tcfdj(QWidget* parent = nullptr);

  QLabel* Label6;  // goods code (para1)
  QLabel* Label7;  // goods name (para2)
  QLabel* Label8;  // unit cost (para5)
  QLabel* Label9;  // batch (para3)
  QLabel* Label10;  // production date (para4)
  ui::NumberEdit* Edit1;  // the line's quantity, not editable
  ui::NumberEdit* Edit2;  // first part: stays on the line
  ui::NumberEdit* Edit3;  // second part: the new line
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

  void FormShow();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  qint64 id_ = 0;
  int kind_ = 0;
  int hh_ = 0;
  double total_ = 0;
  shell::BatchLine shown_;
};
