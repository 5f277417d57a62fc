#pragma once
// Stock document statistics: per goods item in use, what one kind of stock
// document moved in a period, under the conditions of the picker Txzrq3
// (goods, partner, warehouse, handler, department prefix). Four windows share
// one design and differ by a row of the members' table:
//  - Tlldjtj   requisitions, returns, product receipts, overages, losses;
//  - Tjjjcdjtj borrowing and lending (the only one to read the partner);
//  - Tykdjtj   transfers and assembly, an out and an in side each;
//  - Ttjdjtj   price adjustments, value before and after and the difference.
// Every header of the kind in the period counts, drafts and pending product
// receipts included; a reversed document and its copy cancel. Amounts are
// stock values, shown 0 without the cost right.
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

enum class DocStatShape { Plain, Transfer, Price };

struct DocStatKind {
  int selector;         // the menu entry's open_mode (0: the window reads none)
  const char* table;    // the line table
  int djlx;             // the kind handed to the document list
  const char* caption;  // the caption before the period
  const char* title;    // print variable "标题" (nullptr: not printed)
  const char* type;     // print variable "类型" (nullptr: not printed)
  const char* qty;      // the two value titles of a plain member
  const char* amount;
};

struct DocStatMember {
  const char* name;
  const char* design;  // the design caption
  const char* printKey;
  DocStatShape shape;
  bool partner;  // reads the partner condition (para3)
  const DocStatKind* kinds;
  int kindCount;
};

// The row of a window by class name; nullptr for another name.
const DocStatMember* doc_stat_member(const QString& name);
// The member's kind for a selector: the only kind of a window that reads no
// selector; nullptr for a selector the window does not know.
const DocStatKind* doc_stat_kind(const DocStatMember& m, int selector);
// The accumulators of a shape, in grid order.
QStringList doc_stat_values(DocStatShape shape);

// The grouped statements of the kind the parameters select, in order (none
// for a selector the window does not know).
QVector<views::Source> doc_stat_sources(const db::Connection& c, const DocStatMember& m, const views::StatParams& p);
// The computation: rows of every goods item in use with the kind's figures,
// the caption, the condition line, the print key and variables.
void compute_doc_stats(db::Connection& c, const DocStatMember& m, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 查看明细: the document list of the window's kind and conditions (not of
// the current row): period, partner (when the member reads one), no goods,
// warehouse, handler, department and the kind in para8.
views::Handover doc_stats_detail(const DocStatMember& m, const views::StatParams& p);

class DocStatWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  DocStatWindow(const DocStatMember& m, QWidget* parent);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 查看明细
  QPushButton* BitBtn3;  // 商品详情
  QPushButton* BitBtn4;  // 过滤
  QPushButton* BitBtn5;  // 打印预览
  QPushButton* BitBtn6;  // 退出
  QCheckBox* CheckBox1;  // 只显示不为0

  const DocStatMember& member() const { return m_; }
  // 只显示不为0 ticked or not.
  void nonzero_toggled(bool on);
  void goods_filter();
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { show_goods(); }

 private:
  const DocStatMember& m_;
};

}  // namespace statistics

class Tlldjtj : public statistics::DocStatWindow {
  Q_OBJECT
 public:
  explicit Tlldjtj(QWidget* parent = nullptr);
};
class Tjjjcdjtj : public statistics::DocStatWindow {
  Q_OBJECT
 public:
  explicit Tjjjcdjtj(QWidget* parent = nullptr);
};
class Tykdjtj : public statistics::DocStatWindow {
  Q_OBJECT
 public:
  explicit Tykdjtj(QWidget* parent = nullptr);
};
class Ttjdjtj : public statistics::DocStatWindow {
  Q_OBJECT
 public:
  explicit Ttjdjtj(QWidget* parent = nullptr);
};
