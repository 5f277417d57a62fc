#pragma once
// The returns taken from a source document, on the priced goods frame: the
// purchase return (原进货单: the lines of one of the partner's receipts) and
// the sales return (原销售单: of one of its sales bills). What they share: a
// resolved line's price and defaults, the source button copying a source's
// lines and serial numbers, the serial dialogs' "from a source" flag cleared
// at show and close, the exit question "单据是否保存。   ", the check, the
// save and reversal plumbing, and the printed variables. The source's kind
// and line table are the PricedSpec's order_kind and order_lines; a member
// gives its SourceReturn row, its save and its reversal.
#include "shell/engine/doc_rows.h"
#include "shell/frame/priced_goods_window.h"

namespace shell {

struct SourceReturn {
  // The source line's column a copied line's unit cost (cbjj) comes from.
  const char* cost_column;
  // What the return's je sums (check_return_document).
  const char* amount;
  // The serial dialogs' flag: the lines came from a source document.
  bool* from_source;
};

class SourceReturnWindow : public PricedGoodsWindow {
  Q_OBJECT
 public:
  SourceReturnWindow(const QList<const DocSpec*>& kinds, const PricedSpec& priced, const SourceReturn& source,
                     const QVector<LineColumn>& columns, QWidget* parent);

  // The source button: the lines of one of the partner's source documents at
  // its prices, quantities and discounts, each line's unit cost from the
  // source's cost column, and its serial numbers copied for the return, in
  // place of those of a source chosen before; lines typed by hand stay.
  void BitBtn5Click() override;
  // The partner's, the account and amount, the date, number, handler and
  // warehouse (warehouse_var), and the project.
  PrintVars print_vars() override;
  // check_return_document of the document on screen: a refusal shows its
  // message and puts the focus on its field; a pass puts the line numbers and
  // the header's amounts it filled in back on screen.
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;

 protected:
  void on_show() override;
  void on_close() override;
  bool has_content() const override;
  void ask_exit() override { ask_save_question(); }
  // A resolved line takes the partner's last return price (whatever the
  // price switch says) unless lines came from a source, no discount, the
  // default tax rate and flag.
  void goods_found(int row) override;
  // The document on screen as a save takes it: the header's columns (the
  // paid amount from its field) and every grid line, by lower-case column.
  void document_on_screen(QVariantMap& header, QList<QVariantMap>& lines) const;

  // Member hooks: the check and save of the document on screen (a refused
  // check: not ok, no message), and the red reversal of a saved one.
  virtual SaveResult save_on_screen() = 0;
  virtual ReversalResult reverse_saved(qint64 id) = 0;

 private:
  const SourceReturn& source_;
};

}  // namespace shell
