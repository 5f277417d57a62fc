#pragma once
// The warehouse transfer (14) and the stock price adjustment (15): one
// instance for both, the kind taken from para1 at each show. A member of the
// stock document window: its lines carry the present cost (成本价, from the
// goods or the batch) and the new cost (现成本价: the present cost for a
// transfer, typed for an adjustment); a transfer also has the receiving
// warehouse and moves the serial numbers ticked in the sending one.
#include "stock/documents/tlld.h"

class Tchyk : public Tlld {
  Q_OBJECT
 public:
  explicit Tchyk(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit5 = nullptr;  // 收货仓库 ckbm2 (kind 14)

  void get_cbjj_info(int row);
  shell::PrintVars print_vars() override;
  void DBGridEh1DblClick(int row, const QString& field) override;

 protected:
  QString cost_field() const override { return QStringLiteral("cbjj"); }
  void kind_chosen() override;
  void on_show() override;
  void after_load() override;
  void apply_layout() override;
  bool cell_editable(int row, const QString& field) override;
  void header_chosen(const QString& column) override;
  void on_close() override;
  void goods_resolved(int row) override { get_cbjj_info(row); }

 private:
  bool transfer() const { return doc_kind() == 14; }
};
