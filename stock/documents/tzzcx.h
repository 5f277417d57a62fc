#pragma once
// The assembly and disassembly document (16, 组装拆卸单): goods consumed out
// of one warehouse (the upper grid) and goods produced into another or the
// same one (the lower grid), both grids over the line table zzcx, told apart
// by rkckbz ("0" consumed, "1" produced). A member of the stock document
// window with two grids: a consumed line is costed from the goods or the
// batch picked, a produced line at the cost the user types; each grid has its
// own serial dialog ("zzcxd_out" takes numbers out of stock, "zzcxd_in" types
// new ones). Saved and reversed through stock_save.
#include "stock/documents/tlld.h"

class Tzzcx : public Tlld {
  Q_OBJECT
 public:
  explicit Tzzcx(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit5 = nullptr;  // 入货仓库(必填) ckbm2

  void cell_typed(int row, const QString& field, const QString& text) override;
  void print_button() override;
  shell::PrintVars print_vars() override;
  bool save_check() override;
  // What the print dialog is given: the lines consumed first, then produced,
  // numbered 1 to n across both (a new document: the lines on screen).
  db::Dataset& print_set();

 protected:
  void on_show() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  void init_line(int row) override;
  bool cell_editable(int row, const QString& field) override;
  void goods_resolved(int row) override;
  QString picker_warehouse() const override;
  // Both grids as one document, consumed lines first.
  stock::StockDocument on_screen() const override;

 private:
  db::Dataset print_set_;
};
