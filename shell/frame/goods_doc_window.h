#pragma once
// The document windows with goods lines, on the frame of DocWindow: the line
// dataset and its grid (GoodsLines), goods entry by Enter and by the goods
// picker, the shared part of get_sp_info, clearing a line, the serial
// dialogs on the quantity, the batch picker, the goods and partner info
// buttons, the lines as the print set, and the datasets closed on leaving.
// A kind with two grids over one line table (consumed and produced goods)
// adds the second; each grid keeps its own lines, keys and serial word.
//
// A member gives its columns and hooks: how a code is looked up (with the
// partner's prices or without), what a resolved goods line takes in mode 1
// (prices, discount, tax), the unit cost of a new line, its rounding profile
// and what is refreshed after the lines changed.
#include <QVariant>

#include "shell/frame/doc_window.h"
#include "shell/frame/goods_lines.h"

class QPushButton;

namespace shell {

// What the batch picker answered.
struct BatchChoice {
  bool chosen = false;
  double price = 0;  // the batch's cost; 0 when none was chosen
  QString ph;        // its batch number; empty when none
  QVariant scrq;     // its production date as date text; null when none
};

class GoodsDocWindow : public DocWindow {
  Q_OBJECT
 public:
  // One row of spec per kind the window shows (a single kind: one row).
  GoodsDocWindow(const QList<const DocSpec*>& kinds, const QString& line_table,
                 const QVector<LineColumn>& columns, QWidget* parent);

  db::Dataset ADOQuery2;  // the lines
  GoodsLines* lines;
  ui::Grid* DBGridEh1;
  // A window of two goods grids (consumed goods above, produced below): the
  // second grid's lines; nullptr in a window of one.
  db::Dataset ADOQuery3;
  GoodsLines* lines2 = nullptr;
  ui::Grid* DBGridEh2 = nullptr;

  // The grid the goods steps below work on (0 the first, 1 the second): the
  // grid a key, a cell or a double click came from, or the one a GridScope
  // chose.
  int grid_side() const { return side_; }
  GoodsLines* side_lines() const { return side_ == 1 && lines2 ? lines2 : lines; }
  db::Dataset& side_ds() { return side_ == 1 && lines2 ? ADOQuery3 : ADOQuery2; }
  class GridScope {
   public:
    GridScope(GoodsDocWindow* w, int side) : w_(w), was_(w->side_) { w->side_ = side; }
    ~GridScope() { w_->side_ = was_; }
    GridScope(const GridScope&) = delete;
    GridScope& operator=(const GridScope&) = delete;

   private:
    GoodsDocWindow* w_;
    int was_;
  };
  QPushButton* SpeedButton1 = nullptr;  // the goods record of the current line
  QPushButton* SpeedButton2 = nullptr;  // the partner record (partner documents)

  // The goods of a line from its typed code: with "tm" by barcode, code, name;
  // with "bm" by code, barcode, name. Found: cached, and while the window is
  // editable the code (and barcode) written into the line and goods_found.
  bool get_sp_info(int row, const QString& how);
  // The line becomes blank.
  void set_row_null(int row);
  // The line's arithmetic by the member's profile.
  bool re_calc(int row);
  // Goods entry: Enter on a typed code, and the goods picker.
  void goods_enter(int row, const QString& text);
  void goods_picker(int row);
  // The batch picker over the warehouse's batches of the goods, before any
  // transaction; `mode` as the picker takes it ("lrdj").
  static BatchChoice pick_batch(const QString& ckbm, const QString& spbm, const QString& mode);
  // The cost at which a line's goods (sp_info) leave the header's warehouse:
  // the moving average, or the batch the user picks (none: cost 0, no batch).
  void outgoing_cost(int row);
  // The same for a line of `ds` leaving warehouse `ckbm` (the till's lines).
  static void outgoing_cost(db::Dataset& ds, int row, const QString& ckbm);
  // A double click on the quantity of a serial goods: the kind's serial
  // dialog in mode 1 (the quantity becomes the count), else the numbers of
  // the saved document. False when the cell is not such a quantity.
  bool serial_double_click(int row, const QString& field);

  // The quantity from the auxiliary quantity, where a window lets it be typed.
  bool re_calc2(int row);
  // A confirmed cell of the lines, as the member's column rules say.
  virtual void cell_typed(int row, const QString& field, const QString& text) {
    Q_UNUSED(row); Q_UNUSED(field); Q_UNUSED(text);
  }
  // A double click on a cell: the serial numbers of the quantity, the goods
  // picker on the goods code.
  virtual void DBGridEh1DblClick(int row, const QString& field);
  virtual void DBGridEh2DblClick(int row, const QString& field) { grid_double_click(row, field); }

  void SpeedButton1Click();
  void SpeedButton2Click();

  // Lines were taken from a source document (an order, the document
  // returned, a dispatch): blank lines follow them and the focus goes to the
  // first line's quantity, so the next key works on the lines and not on the
  // button that took them.
  void source_lines_taken();

 protected:
  // Hooks of the members.
  virtual MathProfile profile() const = 0;
  // The values of a new blank line.
  virtual void init_line(int row) { Q_UNUSED(row); }
  // Whether a cell takes typing now.
  virtual bool cell_editable(int row, const QString& field) {
    Q_UNUSED(row); Q_UNUSED(field);
    return editable();
  }
  // The goods lookup of one key; by default without partner prices.
  virtual bool find_goods(const QString& code, const QString& how);
  // A goods was resolved into an editable line: its prices and defaults.
  virtual void goods_found(int row) { re_calc(row); }
  // After the goods of a line came from entry or the picker (unit cost).
  virtual void goods_resolved(int row) { Q_UNUSED(row); }
  // Goods entry began on a line (before anything is looked up).
  virtual void goods_touched() {}
  // The lines changed: totals and captions.
  virtual void refresh_totals() {}
  // The warehouse the goods picker starts from.
  virtual QString picker_warehouse() const { return header(QStringLiteral("ckbm")).toString(); }
  // The warehouse a line's goods leave from: the outgoing serial dialog
  // offers only its numbers.
  virtual QString issuing_warehouse(int row) const {
    Q_UNUSED(row);
    return picker_warehouse();
  }
  // A double click on the quantity of a serial goods opens the kind's entry
  // dialog (else the saved document's numbers): in mode 1 by default.
  virtual bool serial_entry() const { return mode() == 1; }
  // The document number the serial entry dialog works under (typed rows carry
  // it); by default the header's.
  virtual QString serial_djbh() const { return header(QStringLiteral("djbh")).toString(); }

  // The serial dialog of a grid's quantity: the word put into serial_djlx
  // and whether it takes numbers out of stock.
  struct GridSerials {
    const char* word = nullptr;
    bool out = false;
  };
  // Adds the second grid below the first, over the same line table; each
  // grid has its own serial word (a double click on a grid sets it), as the
  // kind has none of its own.
  void add_second_grid(const QVector<LineColumn>& columns, GridSerials first, GridSerials second);
  // What a double click does on a grid by default: the serial numbers of the
  // quantity, the goods picker on the goods code.
  void grid_double_click(int row, const QString& field);
  bool keeps_serials() const override { return lines2 || DocWindow::keeps_serials(); }

  // The info buttons in the header's last column; an empty caption makes none.
  void add_info_buttons(const QString& goods_caption, const QString& partner_caption);
  QString line_text(int row, const char* field) const;
  // A typed batch number, remark or production date: kept on a goods line,
  // nothing on a blank one. False for any other column.
  bool text_cell(int row, const QString& field, const QString& text);

  void new_lines() override;
  void load_lines(qint64 id) override;
  db::Dataset& print_lines() override { return ADOQuery2; }
  QTableView* print_view() override;
  // A refused line: the cell of its grid (the produced goods' grid for the
  // field "produced"), which keeps the cursor.
  void focus_line(const CheckFailure& f) override;
  bool lines_entered() const override;
  void on_close() override;

 private:
  void wire(GoodsLines* l, int side);
  GridSerials grid_serials() const;
  int side_ = 0;
  GridSerials serials_[2];
};

}  // namespace shell
