#pragma once
// Purchase and sales statistics by document kind: Tjhxsdjtj totals per goods
// item in use the posted documents of one kind (receipts, purchase returns,
// sales bills, sales returns, retail bills or retail returns) in a period:
// quantity, amount, tax, amount with tax and both average prices at two
// decimals. Returns count positive here, being totalled on their own. The
// warehouse condition is always the header's. 明细 opens the document list
// Tjhxsmx in the list mode of the kind.
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

struct KindStat {
  int selector;         // open_mode of the menu entry
  const char* table;    // the line table
  const char* caption;  // the caption before the period
  const char* qty;      // the titles of jhsl and jhje
  const char* amount;
  const char* type;   // print "类型"
  const char* title;  // print "标题"
};

// The kind of a selector; nullptr for another.
const KindStat* kind_stat(int selector);
// The grouped statement of the kind by goods item (none for another selector).
QVector<views::Source> kind_stats_sources(const db::Connection& c, const views::StatParams& p);
// The computation: the goods rows with the kind's figures, caption, condition
// line, titles, print key and variables.
void compute_kind_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: the kept conditions with the row's goods item, the list mode of the kind.
views::Handover kind_stats_detail(const views::StatParams& p, const QString& code);

}  // namespace statistics

class Tjhxsdjtj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tjhxsdjtj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 商品详情
  QPushButton* BitBtn4;  // 过滤
  QPushButton* BitBtn5;  // 打印预览
  QPushButton* BitBtn6;  // 退出
  QCheckBox* CheckBox1;  // 只显示不为0

  void nonzero_toggled(bool on);
  bool filter();
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }
};
