#pragma once
// The stock document window of the requisition family: requisition (9),
// requisition return (10), product receipt (11), product issue (40), stock
// loss (12) and stock overage (13), one instance for all six, the kind taken
// from para1 at each show. Header: warehouse, date, number, department,
// handler, memo and, for 9 and 10 with project management, the project; goods
// lines at a unit cost with the stock arithmetic; save and 红冲 through
// stock_save.
#include "shell/frame/goods_doc_window.h"
#include "stock/documents/stock_save.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
}

class Tlld : public shell::GoodsDocWindow {
  Q_OBJECT
 public:
  explicit Tlld(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1 = nullptr;  // 往来单位(必填) dwbm (kinds with a partner)
  QLabel* LabelTitle;             // the kind's title over the header
  ui::ButtonEdit* dxButtonEdit2;  // the warehouse (label per kind) ckbm
  ui::ButtonEdit* dxButtonEdit3;  // 部  门 bmbm
  ui::ButtonEdit* dxButtonEdit4;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit6;  // 项目 project_bm (kinds 9, 10 with KG12)
  QPushButton* BitBtn1;   // 打印(&P)
  QPushButton* BitBtn2;   // 保存单据(&A)
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn6;   // 单据配置
  QPushButton* BitBtn7;   // 红冲
  QPushButton* BitBtn11;  // 前一张
  QPushButton* BitBtn12;  // 后一张

  int doc_kind() const { return spec().djlx; }

  // The unit cost of a new line by kind, and the cost routine of 9 and 12.
  void get_cbjj_info(int row);
  void get_cbjj_info1(int row);
  void cell_typed(int row, const QString& field, const QString& text) override;
  void BitBtn2Click();
  void BitBtn6Click();
  shell::PrintVars print_vars() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;

 protected:
  // A later member of the stock sub-family: its kinds (whose header rows may
  // put a partner field first) and grid columns.
  Tlld(const QList<const shell::DocSpec*>& kinds, const QVector<shell::LineColumn>& columns, QWidget* parent);
  // On the requisition's columns.
  Tlld(const QList<const shell::DocSpec*>& kinds, QWidget* parent);
  // The line column the cost of goods leaving stock is written to.
  virtual QString cost_field() const { return QStringLiteral("dj"); }
  void kind_chosen() override;
  void on_show() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  bool has_content() const override;
  void ask_exit() override;
  void on_close() override;
  shell::MathProfile profile() const override;
  void goods_resolved(int row) override { get_cbjj_info(row); }

 protected:
  // The document as the save takes it: the header and the lines on screen.
  virtual stock::StockDocument on_screen() const;
  void init_line(int row) override;
  bool cell_editable(int row, const QString& field) override;

 private:
  bool project_shown() const;
  void show_project(bool shown);
};
