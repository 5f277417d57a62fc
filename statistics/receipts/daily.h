#pragma once
// Tsfkrb (收付款日报): per operator (czyxx, in id order) and per cash or
// bank account, what was received (type "1": sales bills, consignment
// settlements and receipts, less sales returns) or paid out (type "3":
// purchase receipts and payments, less purchase returns) at once on the
// posted documents the operator entered in the period, with a total per
// operator. A document's operator is found by name, ASCII letters in any
// case; a name without an operator, and an account without a column
// (deleted since, or none), count nowhere. Txzrq5 gives para1 start, para2
// end and para3 the type; 明细 lists the operator's documents in Tjsrhkmxz.
#include "views/pivot.h"
#include "views/statwindow.h"

namespace statistics {

// The grouped statements of the type's kinds: djlx, zdr, xjyhbm, sfje, with
// the sign of each kind.
struct DailyStatement {
  int djlx;
  double sign;
  QString sql;
  QVariantList values;
};
QVector<DailyStatement> daily_statements(const views::StatParams& p);
// The computation: the account columns, one row per operator with its cells
// and total, caption and print variables.
void compute_daily_report(db::Connection& c, const views::StatParams& p, views::Pivot& accounts, views::RowSet& rows, views::Computed& out);
// 明细 of a row: the period, the operator's name, the list mode of the type.
views::Handover daily_detail(const views::StatParams& p, const QString& name);

}  // namespace statistics

class Tsfkrb : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tsfkrb(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 明细
  QPushButton* BitBtn2;  // 期间
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  const views::Pivot& accounts() const { return accounts_; }
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void grid_enter() override { detail(); }

 private:
  views::Pivot accounts_;
};
