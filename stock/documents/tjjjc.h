#pragma once
// Goods borrowed from and lent to partners: borrow-in (17), return of
// borrowed goods (18), lend-out (19) and return of lent goods (20), one
// instance for all four, the kind taken from para1 at each show. The stock
// document skeleton of the requisition family with a partner first in the
// header; every saved line moves stock and the partner's balance of borrowed
// or lent goods (stock_save).
#include "stock/documents/tlld.h"

class Tjjjc : public Tlld {
  Q_OBJECT
 public:
  explicit Tjjjc(QWidget* parent = nullptr);

  shell::PrintVars print_vars() override;
  bool save_data() override;

 protected:
  void after_new() override;
  void after_load() override;
  void header_chosen(const QString& column) override;
  bool cell_editable(int row, const QString& field) override;

 private:
  // A borrow-in line without a unit cost asks for one before anything is
  // written; false when one is left at 0 or typed below 0.
  bool ask_zero_costs();
  void focus_partner();
  QString partner_held_;  // the partner the lines were priced for
};
