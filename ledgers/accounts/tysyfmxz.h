#pragma once
// 应收应付明细: the partner ledger, in detail mode (往来明细) or in
// reconciliation mode (往来对帐), where the user ticks documents as
// reconciled and 保存退出 writes the changed ticks. The invoiced amount is
// only shown here: the invoice records keep it (Tbilltrace, from 未开票金额
// of a sales bill).
//
// Parameters, copied at show: para1 start and para2 end (yyyy-MM-dd),
// para3 the partner, para4 "ys" receivable view (anything else payable),
// para5 "dz" reconciliation (anything else detail).
#include <QAbstractTableModel>
#include <QDialog>

#include "ledgers/accounts/partner_ledger.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

namespace ledgers {

// The ledger's rows as the grid shows them: one row filter at a time and a
// sort, over rows held in memory.
class PartnerLedgerModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class Filter { None, HideReversed, Unreconciled, Reconciled };
  static const QStringList& fields();  // rq djbh djlx zy zjje jsje ysyfye dzbz kpje wkpje

  void set_rows(QVector<LedgerRow> rows);
  QVector<LedgerRow>& rows() { return rows_; }  // every row, hidden ones included
  const LedgerRow& shown(int row) const { return rows_[visible_[row]]; }
  int shown_index(int row) const { return visible_[row]; }
  void set_filter(Filter f);
  Filter filter() const { return filter_; }
  // Sorts the shown rows by a field (未开票金额 by the invoiced amount).
  void sort_by(const QString& field, Qt::SortOrder order);
  void clear_sort();
  // A row of `rows()` changed in memory.
  void row_changed(int index);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  void set_balance_title(const QString& title);

 private:
  void rebuild();
  QVector<LedgerRow> rows_;
  QVector<int> visible_;
  Filter filter_ = Filter::None;
  QString sortField_;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QString balanceTitle_ = QStringLiteral("余额");
};

}  // namespace ledgers

class Tysyfmxz : public QDialog {
  Q_OBJECT
 public:
  explicit Tysyfmxz(QWidget* parent = nullptr);

  QLabel* Label1;        // 单位名称：
  QLabel* Label2;        // 单位编码：
  QLabel* Label3;        // 期初应收余额： / 期初应付余额：
  QCheckBox* CheckBox1;  // 不显示红冲
  QComboBox* ComboBox1;  // 全部 / 只显示未对帐单据 / 只显示已对帐单据 (reconciliation only)
  QPushButton* Button1;  // 查看单据
  QPushButton* Button2;  // 打印预览
  QPushButton* Button3;  // 退出 / 保存退出
  ui::Grid* dxDBGrid1;
  ledgers::PartnerLedgerModel model;

  void FormShow();
  bool reconciling() const { return mode_ == ledgers::LedgerMode::Reconcile; }
  ledgers::LedgerView view() const { return view_; }
  double opening() const { return partner_.opening; }

  void reversed_filter_changed();    // 不显示红冲
  void reconciled_filter_changed();  // the combo box
  // 查看单据 (also Enter): the current row's document for viewing.
  void viewClick();
  // A double click (or F4) on a cell of this column of the current row.
  void cell_double_clicked(int column);
  // The reconciled tick of a shown row turned over (reconciliation mode only).
  void toggle_reconciled(int row);
  void sort_by_column(int column);
  void printClick();
  // 退出 closes; 保存退出 writes the changed ticks first and stays open when that fails.
  void exitClick();

  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QString start_, end_, dwbm_;
  ledgers::LedgerView view_ = ledgers::LedgerView::Receivable;
  ledgers::LedgerMode mode_ = ledgers::LedgerMode::Detail;
  ledgers::LedgerPartner partner_;
  bool nextDescending_ = true;
};
