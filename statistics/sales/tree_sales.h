#pragma once
// The posted sales of a period by goods category, partner region or
// department (open_mode 1, 2, 3), each row of the grouping's code tree
// including everything below it: Tfldqtj. The sales are first totalled per
// item (goods in use, partners in use, every department and a blank item for
// documents without one), then every item is rolled up into the node of its
// code, or "其它" when it has none, into "合计", and into every node whose code
// leads its own. In the region grouping the partner condition does not apply,
// in the category grouping the goods condition. Cost and profit show 0
// without the cost right.
//
// Tfldqtj1 lists the items behind one row (the node and everything below
// it; for "其它" the items of no node); on "合计" there is none.
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// What a grouping reads and how it is titled.
struct TreeGrouping {
  int mode;
  const char* items;  // bm, mc, bm1 (the node of the item) in code order
  const char* key;    // the key of a document line
  bool blankItem;     // one item " " for documents without a key
  const char* nodes;  // bm, mc in code order
  const char* codeTitle;
  const char* nameTitle;
  const char* caption;  // ends in "期间"
  const char* printTitle;
  const char* printType;
  // The detail of a node.
  const char* detailCaption;
  const char* detailPrefix;  // the condition line's, before the node's name
  const char* detailCodeTitle;
  const char* detailNameTitle;
  const char* detailType;  // print "类型"
};
// nullptr for another mode.
const TreeGrouping* tree_grouping(int mode);

// The kept parameters as the grouping reads them: no partner condition by
// region, no goods condition by category.
views::StatParams tree_params(const views::StatParams& p);
QVector<views::Source> tree_sources(const db::Connection& c, const views::StatParams& p);

// Adds every item's figures to the node of its code (or `other` when it has
// none), to `total` and to every node whose code leads the item's (letters
// compared without regard to ASCII case); nodes are the rows before `other`.
void roll_up(const views::RowSet& items, views::RowSet& nodes, int other, int total, const QStringList& figures);

// The computation: items with their figures, then the grouping's nodes, "其它"
// and "合计" rolled up; caption, titles, condition line and printing.
void compute_tree_sales(db::Connection& c, const views::StatParams& p, views::RowSet& items, views::RowSet& nodes, views::Computed& out);

// The items behind a node's row (none for "合计"): those whose node code
// begins with the row's code, or those of no node for "其它".
QVector<int> tree_detail_rows(const views::RowSet& items, const views::RowSet& nodes, int row);
// The detail's caption, condition line, titles and printing for the node's
// row, the summary's caption given.
views::Computed tree_detail(const views::StatParams& p, const views::RowSet& nodes, int row, const QString& summaryCaption);

}  // namespace statistics

class Tfldqtj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tfldqtj(QWidget* parent = nullptr);

  QCheckBox* CheckBox1;  // 只显示不为0
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  const views::RowSet& items() const { return items_; }
  // The items of the last 明细 and what the detail shows with them.
  const views::RowSet& detail_items() const { return detailItems_; }
  const views::Computed& detail_computed() const { return detailComputed_; }
  void nonzero_toggled(bool on);
  // 明细: false on "合计" or without rows.
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }

 private:
  views::RowSet items_;
  views::RowSet detailItems_;
  views::Computed detailComputed_;
};

class Tfldqtj1 : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tfldqtj1(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 打印预览
  QPushButton* BitBtn2;  // 退出

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};
