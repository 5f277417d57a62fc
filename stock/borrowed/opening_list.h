#pragma once
// The windows shared by the opening balances of goods held at partners (lent
// out, borrowed in, consigned): a list of the goods in use with their figures
// for one partner or summed over all, and the dialog that edits the opening
// values of one partner and goods. Each ledger's windows add their own
// buttons and texts to these.
#include <QDialog>
#include <QVector>

#include "platform/db/dataset.h"
#include "platform/report/rowsource.h"
#include "shell/conditions.h"
#include "stock/borrowed/opening_ledger.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {
class ButtonEdit;
class Grid;
class NumberEdit;
}  // namespace ui

namespace stock {

// "期初数据修改": the opening quantity and unit values of one partner and goods.
class OpeningEdit : public QDialog {
  Q_OBJECT
 public:
  OpeningEdit(const OpeningLedger& ledger, const QString& name, QWidget* parent);

  ui::NumberEdit* qty;               // object name: qcsl
  QVector<ui::NumberEdit*> prices;   // object names: the unit value columns
  QVector<ui::NumberEdit*> amounts;  // object names: the amount columns; never typed into
  QPushButton* BitBtn1;              // 确定
  QPushButton* BitBtn2;              // 取消

  // The row to edit, set by the list before the dialog is shown.
  void set_target(const QString& dwbm, const QString& spbm);
  // Reads the row and fills the boxes.
  void FormShow();
  // "确定": checks, asks, writes the row and closes; stays open otherwise.
  void BitBtn1Click();
  BalanceState state() const { return loaded_.state; }
  // True once 确定 wrote the row; written() is the row as stored then.
  bool saved() const { return saved_; }
  const Balance& written() const { return written_; }
  // The values in the boxes (empty counts as 0).
  OpeningEntry entry() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void recompute();
  bool modified() const;
  const OpeningLedger& ledger_;
  QString dwbm_, spbm_;
  Balance loaded_;
  Balance written_;
  bool saved_ = false;
  QVector<QWidget*> enterOrder_;
};

// One figure column of the list: per goods, the sum over the chosen partner's
// rows (or everyone's) of the quantity (amount -1) or of the ledger's amount
// with that index, opening or running as the list shows. The cost amount
// (index 0) shows 0 to operators without the cost right.
struct ListFigure {
  const char* field;  // the list's column
  const char* caption;
  int amount;
};

class OpeningList : public QDialog {
  Q_OBJECT
 public:
  OpeningList(const OpeningLedger& ledger, const QVector<ListFigure>& figures, const QString& name,
              QWidget* parent);

  QToolButton* Label1;    // 全部单位：
  ui::ButtonEdit* Edit1;  // the partner's name, or 全部单位
  ui::Grid* dxDBGrid1;
  db::Dataset ADOQuery1;  // the goods in use with their figures

  // The chosen partner; empty for all partners.
  const QString& dwbm() const { return dwbm_; }
  // Chooses a partner (empty code: all) and fills the list again.
  void set_partner(const QString& code, const QString& name);
  void choose_partner();  // the partner box's button
  void all_partners();    // 全部单位：
  void filter_goods();    // 过滤: the goods filter's conditions
  // Opens the edit dialog for the chosen partner and the current goods and
  // shows the row's new figures; with all partners chosen it refuses.
  void edit_current();
  int current_row() const;
  void select_row(int row);
  QString partner_text() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  // Common show steps: placement, queries, all partners, focus.
  virtual void FormShow();
  virtual OpeningEdit* edit_window() = 0;
  // Fills the list for the chosen partner: the filters are dropped (the
  // windows reset their filter controls first).
  virtual void fill_list();
  // Figures from the running columns instead of the opening ones.
  void set_running(bool running) { running_ = running; }
  // Prints the list as filtered with the print key and variables.
  void print_list(const QString& key, const report::Variables& vars);
  // Whether the opening values may be changed now (books not opened).
  bool may_edit() const;
  // Row filters over the figure columns; texts from the windows' fixed lists.
  void set_row_filter(const QString& condition);
  void set_goods_filter(const shell::ConditionSet& conditions);
  void clear_filter();
  // Loads the list again for the partner and filter; the cursor goes to the
  // first row.
  void reload();
  // For the windows' own controls.
  QHBoxLayout* top_;
  QHBoxLayout* buttons_;
  const OpeningLedger& ledger_;
  // The button that edits; Enter and a double click in the list edit while
  // it is enabled.
  QPushButton* editButton_ = nullptr;

 private:
  QString figure_source(const ListFigure& f) const;
  QVector<ListFigure> figures_;
  bool running_ = false;
  QString dwbm_;
  QString rowFilter_;
  shell::ConditionSet goodsFilter_;
  bool costRight_ = true;
};

// Left edge, 50 pixels from the top, as wide as the main window less 8 and as
// high as it less 58 (the stock and opening lists).
void place_list_window(QWidget* w);

}  // namespace stock
