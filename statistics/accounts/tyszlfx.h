#pragma once
// 帐龄分析: the conditions (Tyszlfx: the cut-off date, the widths of the
// eight age periods kept in fxqj, the partners ticked) and the ageing itself
// (Tyszlfx1), which reads the cut-off and the ticks from the conditions
// window and shows one row per ticked partner.
#include <QSet>

#include "masterdata/common/conditions_dialog.h"
#include "platform/db/dataset.h"
#include "statistics/accounts/receivables.h"
#include "views/statwindow.h"

class QPushButton;
namespace ui {
class DateEdit;
class Grid;
}  // namespace ui

namespace statistics {

// The period grid: 分析期间 read-only, 天数 typed, every edit relabelling.
class AgeingPeriodModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  QVector<AgeingPeriod> periods;
  void reset_periods(QVector<AgeingPeriod> p);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
};

}  // namespace statistics

class Tyszlfx : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Tyszlfx(QWidget* parent = nullptr);

  ui::DateEdit* dxDateEdit1;  // 截止日期
  ui::Grid* dxDBGrid1;        // the periods
  ui::Grid* dxDBGrid2;        // the partners
  QPushButton* BitBtn3;       // 全选
  QPushButton* BitBtn4;       // 取消选择
  statistics::AgeingPeriodModel periods;
  db::Dataset ADOQuery2;  // partners in use; zz the tick, in memory only

  void tick_all(bool on);  // 全选, 取消选择
  void toggle(int row);
  // 确定: the widths saved, then the ageing of the ticked partners. False
  // when nothing was shown (a failed save, no partner ticked).
  bool ok();
  QDate cutoff() const;
  QSet<QString> ticked() const;

 protected:
  void shown() override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

class Tyszlfx1 : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tyszlfx1(QWidget* parent = nullptr);
  QPushButton* BitBtn1;  // 往来明细
  QPushButton* BitBtn2;  // 单位详情
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出
  bool ledger();
  bool details();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};
