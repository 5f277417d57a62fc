/*
 * Collects the conditions of the receivables ageing and shows its result. The conditions window
 * edits the bucket widths through a small table model and keeps the partner ticks in a loaded
 * dataset. Its ok() stores the widths and then opens the result window, which fetches the cut-off
 * date and the ticks back from the conditions window, while the widths reach the calculation
 * through the database. Saving therefore has to come before showing.
 */
#include "statistics/accounts/tyszlfx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "views/partner_box.h"

using namespace statistics;
using namespace views;

namespace {

const QString kChoosePartner = QStringLiteral("请选择往来单位。  ");

}  // namespace

// ------------------------------------------------------------------ AgeingPeriodModel

namespace statistics {

// The vector is exchanged between the begin and end calls so that attached views drop their old
// indexes; the number of rows may differ afterwards.
void AgeingPeriodModel::reset_periods(QVector<AgeingPeriod> p) {
  beginResetModel();
  periods = std::move(p);
  endResetModel();
}

int AgeingPeriodModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(periods.size());
}

int AgeingPeriodModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant AgeingPeriodModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const AgeingPeriod& p = periods[index.row()];
  if (index.column() == 0) return p.mc;
  // Typed as text, so that the box can be emptied (a width of 1) and what
  // is not a whole number is refused.
  return role == Qt::EditRole ? QVariant(QString::number(p.ts)) : QVariant(p.ts);
}

bool AgeingPeriodModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Labels are not typed; edit_ageing_width() derives them from the widths.
  if (!index.isValid() || index.column() != 1 || role != Qt::EditRole) return false;
  if (!edit_ageing_width(periods, index.row(), value.toString())) return false;
  // One width moves the labels of its own and all later rows, hence the range down to the last
  // row. With three periods of 30 days, setting the first to 10 gives 1至10天, 11至40天 and 41天以上.
  emit dataChanged(this->index(index.row(), 0), this->index(rowCount() - 1, 1));
  return true;
}

Qt::ItemFlags AgeingPeriodModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() == 1) f |= Qt::ItemIsEditable;
  return f;
}

QVariant AgeingPeriodModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
  if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("分析期间") : QStringLiteral("天数");
  if (role == ui::FieldNameRole) return section == 0 ? QStringLiteral("MC") : QStringLiteral("TS");
  return {};
}

}  // namespace statistics

// ------------------------------------------------------------------ Tyszlfx

Tyszlfx::Tyszlfx(QWidget* parent) : QueryConditionsBase({}, parent) {
  setObjectName(QStringLiteral("Tyszlfx"));
  setWindowTitle(QStringLiteral("应收款帐龄分析条件选择"));
  dxDateEdit1 = new ui::DateEdit(this);
  dxDateEdit1->setObjectName(QStringLiteral("dxDateEdit1"));
  fields()->addWidget(new QLabel(QStringLiteral("截止日期："), this), 0, 0);
  fields()->addWidget(dxDateEdit1, 0, 1);
  // An emptied date is the business date again.
  connect(dxDateEdit1, &QLineEdit::editingFinished, this, [this] {
    if (dxDateEdit1->isEmpty()) dxDateEdit1->setDate(login_date.date());
  });

  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(&periods);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed opens the editor with the first key, so a width can be typed straight over the
  // selected cell. The label column stays closed because flags() does not mark it editable.
  dxDBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Comes after setModel(), since the header has no column 0 to size before that.
  dxDBGrid1->setColumnWidth(0, 140);

  dxDBGrid2 = shell::make_list_view(this, QStringLiteral("dxDBGrid2"), &ADOQuery2,
                                    {{QStringLiteral("zz"), QStringLiteral("选择否"), false},
                                     {QStringLiteral("dwmc"), QStringLiteral("单位名称"), false}});
  dxDBGrid2->setCheckField(QStringLiteral("zz"));
  dxDBGrid2->installEventFilter(this);
  connect(dxDBGrid2, &ui::Grid::checkToggled, this, [this](int row, const QString&) { toggle(row); });

  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("全选"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("取消选择"));
  BitBtn2->setText(QStringLiteral("返回"));
  connect(BitBtn3, &QPushButton::clicked, this, [this] { tick_all(true); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { tick_all(false); });
  // 确定 shows the ageing over this window, which stays open.
  disconnect(BitBtn1, nullptr, this, nullptr);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { ok(); });

  auto* lists = new QHBoxLayout;
  lists->addWidget(dxDBGrid1, 1);
  lists->addWidget(dxDBGrid2, 2);
  auto* ticks = new QHBoxLayout;
  ticks->addStretch();
  ticks->addWidget(BitBtn3);
  ticks->addWidget(BitBtn4);
  // Relies on the base class having installed a vertical box layout. Whatever it put at position 0
  // stays on top, and its later items move below the lists and tick buttons.
  auto* box = static_cast<QVBoxLayout*>(layout());
  box->insertLayout(1, lists, 1);
  box->insertLayout(2, ticks);
}

void Tyszlfx::shown() {
  // Leaves room for the main window's upper part and borders: a main window of 1024 by 768 gives
  // 1016 by 710, placed 50 down.
  if (mainform) setGeometry(0, 50, mainform->width() - 8, mainform->height() - 58);
  try {
    periods.reset_periods(read_ageing_periods(account_db()));
    // The column that selects the partners in use also serves as the tick. Only rows with zz=0 are
    // read, so every partner starts unticked.
    ADOQuery2.load(account_db(),
                   QStringLiteral("select dwbm,dwmc,zz,qmys-qmyf as qmys from wldwbm where zz=0  order by dwbm"));
  } catch (const db::DbError& e) {
    // Without partners ticked() is empty, so ok() stops before the result window.
    ADOQuery2.clear();
    show_message(e.message(), true);
  }
  // A date left from an earlier showing is kept; only an empty box gets the business date.
  if (dxDateEdit1->isEmpty()) dxDateEdit1->setDate(login_date.date());
  dxDateEdit1->setFocus();
}

void Tyszlfx::tick_all(bool on) {
  // Ticks change in the loaded rows only. They must not be written to wldwbm, where zz=0 is what
  // marks a partner as in use.
  for (int r = 0; r < ADOQuery2.rowCount(); ++r) ADOQuery2.setValue(r, QStringLiteral("zz"), on ? 1 : 0);
}

void Tyszlfx::toggle(int row) {
  if (row < 0 || row >= ADOQuery2.rowCount()) return;
  ADOQuery2.setValue(row, QStringLiteral("zz"), db::to_flag(ADOQuery2.value(row, QStringLiteral("zz"))) ? 0 : 1);
}

// Falls back to the business date by itself, because the box can be empty until editingFinished
// refills it.
QDate Tyszlfx::cutoff() const { return dxDateEdit1->isEmpty() ? login_date.date() : dxDateEdit1->date(); }

QSet<QString> Tyszlfx::ticked() const {
  QSet<QString> out;
  for (int r = 0; r < ADOQuery2.rowCount(); ++r)
    if (db::to_flag(ADOQuery2.value(r, QStringLiteral("zz")))) out.insert(ADOQuery2.text(r, QStringLiteral("dwbm")));
  return out;
}

bool Tyszlfx::ok() {
  try {
    // receivables_ageing() reads the periods from fxqj, not from this grid, so unsaved widths
    // would not count. After a failure the edits stay in the grid and still differ from their
    // stored values, so the next 确定 writes them again.
    save_ageing_periods(account_db(), periods.periods);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  // Checked after saving, so changed widths are kept even when no partner is ticked.
  if (ticked().isEmpty()) {
    show_info(kChoosePartner);
    dxDBGrid2->setFocus();
    return false;
  }
  show_registered_window(QStringLiteral("Tyszlfx1"));
  return true;
}

bool Tyszlfx::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid2 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves on to 确定 instead of changing the tick of the current row.
      BitBtn1->setFocus();
      return true;
    }
  }
  return QueryConditionsBase::eventFilter(o, e);
}

// ------------------------------------------------------------------ Tyszlfx1

namespace {

// The bucket titles are empty here because compute_rows() supplies them from the labels in fxqj.
// The rows also carry qmys and ys0, which only feed the allocation and are not shown.
const QVector<StatColumn> kAgeingColumns = {
    {"dwbm", "单位编码", Foot::Total, nullptr, 100},
    {"dwmc", "单位名称", Foot::Count, nullptr, 200},
    {"ys1", "", Foot::Sum, "#.##", 100},
    {"ys2", "", Foot::Sum, "#.##", 100},
    {"ys3", "", Foot::Sum, nullptr, 100},
    {"ys4", "", Foot::Sum, nullptr, 100},
    {"ys5", "", Foot::Sum, nullptr, 100},
    {"ys6", "", Foot::Sum, nullptr, 100},
    {"ys7", "", Foot::Sum, nullptr, 100},
    {"ys8", "", Foot::Sum, nullptr, 100},
    {"yshj", "合计", Foot::Sum, nullptr, 110},
};

}  // namespace

Tyszlfx1::Tyszlfx1(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tyszlfx1"), QStringLiteral("帐龄分析"), kAgeingColumns, QString(), 0, parent) {
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("往来明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("单位详情"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { ledger(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { details(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tyszlfx1::compute_rows(const StatParams&, RowSet& rows, Computed& out) {
  // The window's own parameters are ignored; date and ticks are taken from the conditions window
  // as they stand at this moment.
  const Tyszlfx* conditions = shell::window<Tyszlfx>();
  const QDate cutoff = conditions->cutoff();
  QStringList titles;
  receivables_ageing(account_db(), cutoff, conditions->ticked(), rows, &titles);
  // Labels count from 0 and buckets from 1: titles[0] heads ys1 and titles[7] heads ys8. With
  // fewer labels the remaining buckets get no title.
  for (int k = 0; k < titles.size() && k < kAgeingPeriods; ++k) out.titles.insert(QStringLiteral("ys%1").arg(k + 1), titles[k]);
  out.caption = QStringLiteral("帐龄分析 截止日期") + cutoff.toString(QStringLiteral("yyyy-MM-dd"));
  out.printKey = QStringLiteral("yszlfx");
  out.printVars = {{QStringLiteral("期间"), period_variable(out.caption, QStringLiteral("截"))}};
}

bool Tyszlfx1::ledger() {
  // An empty result has no current partner whose ledger could be opened.
  if (shown_count() == 0) return false;
  const bool shown = views::show_partner_ledger(current_code(), QStringLiteral("mx"));
  dxDBGrid1->setFocus();
  return shown;
}

bool Tyszlfx1::details() { return drill(QStringLiteral("Twldwbm1"), {.paras = {current_code()}, .mode = 3}); }
