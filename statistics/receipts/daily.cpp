/*
 * Builds the daily receipts or payments report: one row per operator, one column per cash or bank
 * account, each cell a signed sum over document kinds. The third parameter selects a Type, which
 * supplies the kinds, the captions and the mode of the detail list. daily_statements makes one
 * statement per kind, compute_daily_report adds their results into the pivot, and the window shows
 * it and drills into one operator.
 */
#include "statistics/receipts/daily.h"

#include <QPushButton>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

// The sign is applied to the sums after reading, not in SQL.
struct Kind {
  int djlx;
  double sign;
};
struct Type {
  const char* caption;
  const char* label;  // 小标题
  const char* word;   // 类型
  int listMode;       // Tjsrhkmxz's open_mode
  QVector<Kind> kinds;
};
// A kind with -1 reduces its operator's cell: 500 from kind 4 and 80 from kind 5 on the same
// account give 420.
const Type kReceipts{"收款日报 期间", "销售单、销售退货单、收款单", "收款", 2, {{4, 1}, {6, 1}, {29, 1}, {5, -1}}};
const Type kPayments{"付款日报 期间", "进货单、进货退货单、付款单", "付款", 4, {{1, 1}, {3, 1}, {2, -1}}};

// Every value but "3", the empty one included, means receipts.
const Type& type_of(const views::StatParams& p) { return p.para[2] == QLatin1String("3") ? kPayments : kReceipts; }

}  // namespace

// The values follow the placeholders: kind, start, then the day after the end as an exclusive
// bound, so the whole last day counts.
QVector<DailyStatement> daily_statements(const views::StatParams& p) {
  QVector<DailyStatement> out;
  for (const Kind& k : type_of(p).kinds) {
    // Summed from prindx_money alone.
    out.push_back({k.djlx, k.sign,
                   QStringLiteral("select zdr,xjyhbm,sum(sfje) as sfje from prindx where djlx=? and rq >= ? and "
                                  "rq < ? and draft=0 and sfje<>0 group by zdr,xjyhbm"),
                   {k.djlx, views::period_start(p.start()), views::day_after(p.end())}});
  }
  return out;
}

void compute_daily_report(db::Connection& c, const views::StatParams& p, views::Pivot& accounts, views::RowSet& rows, views::Computed& out) {
  const Type& type = type_of(p);
  accounts.load(c, QStringLiteral("select bm,mc from xjyhbm order by bm"), {});
  // Rows come from the operator table alone, so operators without any amount are listed too.
  accounts.load_rows(c, rows, QStringLiteral("select name from czyxx order by id"), {}, QStringLiteral("name"));
  for (const DailyStatement& st : daily_statements(p)) {
    db::Query q = c.run(st.sql, st.values);
    while (q.next()) {
      // Documents without an operator belong to no row and are passed over before the lookup.
      if (q.cell(0).kind == db::Cell::Null) continue;
      // An operator named in other letter case is the same operator; an
      // account without a column counts nowhere.
      accounts.add_to_column(rows, rows.find(q, 0), accounts.find(q, 1), st.sign * views::number_of(q, 2));
    }
  }
  out.caption = views::period_caption(QString::fromUtf8(type.caption), p.start(), p.end());
  // Each row is a different operator and no total row is appended, so the footers can simply sum
  // the columns.
  for (int i = 0; i < accounts.count(); ++i)
    out.added.push_back({accounts.column(i).field, accounts.column(i).name, views::Foot::Sum, 120});
  out.added.push_back({views::Pivot::total_field(), QStringLiteral("合计"), views::Foot::Sum, 120});
  out.printKey = QStringLiteral("sfkrb");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("小标题"), QString::fromUtf8(type.label)},
                   {QStringLiteral("类型"), QString::fromUtf8(type.word)}};
}

// The operator's name travels as the third parameter, where this report had its type; the type
// goes over as the mode, 2 for receipts or 4 for payments.
views::Handover daily_detail(const views::StatParams& p, const QString& name) {
  return {.paras = {p.start(), p.end(), name}, .mode = type_of(p).listMode};
}

}  // namespace statistics

using namespace statistics;
using namespace views;

Tsfkrb::Tsfkrb(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tsfkrb"), QStringLiteral("收付款日报"), {{"name", "制单员", Foot::Total, nullptr, 100}},
                     QStringLiteral("Txzrq5"), 3, parent) {
  pickerSetsMode_ = false;
  // The rows keep the order of the operators' ids.
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("期间"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsfkrb::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_daily_report(account_db(), p, accounts_, rows, out);
}

// The rows were loaded with the name as their code, so the current code is the operator's name.
bool Tsfkrb::detail() { return drill(QStringLiteral("Tjsrhkmxz"), daily_detail(kept(), current_code())); }
