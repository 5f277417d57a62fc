/*
 * Joins purchase-return lines (jhthd) to their headers (prindx) for a range of days and hands the
 * statement to the ledger base, which shows the rows in the columns listed here. FormShow first
 * copies para1 and para2 into start_ and end_, because rows_sql reads the copies. The two line
 * buttons take id and hh from the current row, pass them to the shell's batch functions and reload
 * through show_again once these report a change.
 */
#include "ledgers/stock/tthcjmxz.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

constexpr int kCostRight = 28;
// Serves both as the djlx value that selects the headers and as the document kind passed to the
// batch functions.
constexpr int kPurchaseReturn = 2;

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 130},
    {"djlx", "类别", Footer::None, nullptr, 90},
    {"zy", "摘要", Footer::None, nullptr, 150},
    {"spbm", "商品编码", Footer::None, nullptr, 100},
    {"sl", "数量", Footer::Sum, "0.######"},
    {"cbjj", "成本价"},
    {"dj", "退货价"},
    {"cbje", "成本金额", Footer::Sum, "0.##"},
    {"je", "退货金额", Footer::Sum, "0.##"},
    {"cjje", "差额", Footer::Sum, "0.##"},
    {"ph", "批号", Footer::None, nullptr, 90},
    {"scrq", "生产日期", Footer::None, nullptr, 90}};

// Text that is no valid yyyy-MM-dd day is returned trimmed and addDays is then ignored.
QVariant day_value(const QString& ymd, int addDays = 0) {
  const QDate d = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? QVariant(db::date_text(d.addDays(addDays))) : QVariant(ymd.trimmed());
}

}  // namespace

Tthcjmxz::Tthcjmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Tthcjmxz"), QStringLiteral("进货退货差价明细账"), kColumns, parent) {
  resize(900, 560);
  Label1->hide();
  Label2->hide();
  Button4 = add_button(QStringLiteral("Button4"), QStringLiteral("调整批次成本"));
  Button5 = add_button(QStringLiteral("Button5"), QStringLiteral("拆分数量"));
  connect(Button4, &QPushButton::clicked, this, &Tthcjmxz::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &Tthcjmxz::Button5Click);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setDateField(QStringLiteral("scrq"));
}

void Tthcjmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// lkey packs document and line into one number: id 2 with hh 3 gives 2*32768+3 = 65539. It stays
// unique while hh is between 0 and 32767.
QString Tthcjmxz::rows_sql(QVariantList& values) const {
  // The line's cost amount as its posting kept it.
  const QString cost = costRight_ ? QStringLiteral("a.cbje") : QStringLiteral("cast(0 as float)");
  // The order must match the three placeholders. The end is the day after end_, compared with <,
  // so rows with a time of day on the last day are kept: for 1 to 31 January the bound is 1
  // February.
  values << kPurchaseReturn << day_value(start_) << day_value(end_, 1);
  // Purchase returns are never drafts; the kind leads the header index.
  return QStringLiteral(
             "select (a.id*32768+a.hh) as lkey,a.spbm,a.sl,%1 as cbjj,a.dj,%2 as cbje,a.je,%3 as cjje,a.id,a.hh,"
             "b.rq,b.djbh,b.zy,b.djlx,b.hcbz,a.ph,a.scrq from jhthd a join prindx b on b.id=a.id "
             "where b.djlx=? and b.rq>=? and b.rq<?")
      .arg(costRight_ ? QStringLiteral("a.cbjj") : QStringLiteral("cast(0 as float)"), cost,
           costRight_ ? QStringLiteral("a.je-") + cost : QStringLiteral("cast(0 as float)"));
}

void Tthcjmxz::FormShow() {
  if (mainform) move(mainform->geometry().center() - rect().center());
  start_ = para1;
  end_ = para2;
  // Must come before rows_sql, which chooses real cost columns or zeros by this flag.
  costRight_ = shell::operator_has_right(account_db(), kCostRight);
  QVariantList values;
  const QString sql = rows_sql(values);
  set_rows(sql, values, QStringLiteral("lkey"));
  setWindowTitle(QStringLiteral("进货退货差价明细账 期间") + start_ + QStringLiteral("至") + end_);
  dxDBGrid1->setFocus();
}

// FormShow takes its dates from para1 and para2, which may hold other values by now, so the kept
// dates are put back first.
void Tthcjmxz::show_again() {
  para1 = start_;
  para2 = end_;
  FormShow();
}

void Tthcjmxz::Button1Click() {
  const QString caption = windowTitle();
  // Cuts the period out of the title that FormShow composed; a title without 期间 prints an empty
  // period.
  const qsizetype at = caption.indexOf(QStringLiteral("期间"));
  print(QStringLiteral("thcjmxz"), {{QStringLiteral("期间"), at < 0 ? QString() : caption.mid(at, 200)}});
}

void Tthcjmxz::Button4Click() {
  if (empty()) return;
  const qint64 id = db::to_int64(current_value(QStringLiteral("id")));
  const int hh = static_cast<int>(db::to_int64(current_value(QStringLiteral("hh"))));
  const shell::BatchAdjusted done = shell::adjust_line_batch(kPurchaseReturn, id, hh);
  if (!done.moved) {
    dxDBGrid1->setFocus();
    return;
  }
  // Old minus new: a line going from cost 100 to cost 80 reports 20, a dearer batch a negative
  // amount.
  shell::return_cost_moved(done.oldAmount - done.newAmount);
  show_again();
}

void Tthcjmxz::Button5Click() {
  if (empty()) return;
  const qint64 id = db::to_int64(current_value(QStringLiteral("id")));
  const int hh = static_cast<int>(db::to_int64(current_value(QStringLiteral("hh"))));
  if (shell::split_batch_line(kPurchaseReturn, id, hh)) show_again();
  dxDBGrid1->setFocus();
}
