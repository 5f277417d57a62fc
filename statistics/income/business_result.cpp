/*
 * Lays out an empty statement row by row, fills it with sums from the database, then derives the
 * totals in memory. Fixed rows have codes starting with @, item rows a side prefix before the item
 * code. The statements of business_sources return such a code with an amount, merge_all adds the
 * amount to the row of that code, and the totals are set last because they read the merged amounts
 * back. business_drill maps the same codes to windows, so a changed code must change in the
 * layout, the sums, the totals and the drill alike.
 */
#include "statistics/income/business_result.h"

#include <QPushButton>

#include "platform/db/connection.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "statistics/income/income_stats.h"

namespace statistics {

namespace {

// The prefixes keep the two item tables apart in one row set: code 01 becomes sr01 as income and
// fy01 as expense. business_drill cuts off two characters to get the item code back, so both must
// stay two characters long.
const QString kIncomeItem = QStringLiteral("sr");
const QString kExpenseItem = QStringLiteral("fy");
const QString kIndent = QStringLiteral("        ");

// One sum of a line table over the period's posted documents of its kind,
// added to a row.
struct Sum {
  // Several entries may name the same row; their amounts add up there, which is why the returns
  // carry a factor of -1.
  const char* row;
  const char* table;
  int djlx;
  const char* figure;
  // When this is null, value is not bound either. The text needs its leading space, as it is put
  // straight after the last condition.
  const char* more;  // a further condition, with its bound value
  const char* value;
};

// clang-format off
const Sum kSums[] = {
    {"@xs",   "xsd",   4,  "sum(a.zkje)", nullptr, nullptr},
    // The sales bills' unit cost is taken without its sign. Costs are the
    // lines' cost amounts as their postings kept them.
    {"@xscb", "xsd",   4,  "sum(case when a.cbjj<0 then -a.cbje else a.cbje end)", nullptr, nullptr},
    {"@xs",   "xsthd", 5,  "sum(a.zkje)*(-1)", nullptr, nullptr},
    {"@xscb", "xsthd", 5,  "sum(a.cbje)*(-1)", nullptr, nullptr},
    {"@xs",   "lsd",   7,  "sum(a.zkje)", nullptr, nullptr},
    {"@xscb", "lsd",   7,  "sum(a.cbje)", nullptr, nullptr},
    {"@xs",   "lsthd", 8,  "sum(a.zkje)*(-1)", nullptr, nullptr},
    {"@xscb", "lsthd", 8,  "sum(a.cbje)*(-1)", nullptr, nullptr},
    {"@xs",   "wtjs",  29, "sum(a.je)", nullptr, nullptr},
    {"@xscb", "wtjs",  29, "sum(a.cbje)", nullptr, nullptr},
    {"@by",   "byd",   13, "sum(a.je)", nullptr, nullptr},
    {"@bs",   "bsd",   12, "sum(a.je)", nullptr, nullptr},
    {"@tj",   "chtj",  15, "sum(a.je-a.cbje)", nullptr, nullptr},
    {"@th",   "jhthd", 2,  "sum(a.je-a.cbje)", nullptr, nullptr},
    // Assembly: the products made less the parts consumed.
    {"@zzcx", "zzcx",  16, "sum(a.je)*(-1)", " and a.rkckbz=?", "0"},
    {"@zzcx", "zzcx",  16, "sum(a.je)", " and a.rkckbz=?", "1"},
};

// The statement's rows before the items of each side and after them.
const struct { const char* bm; const char* mc; } kHead[] = {
    {"@srhj", "收入合计"}, {"@xs", "    销售收入"}, {"@by", "    商品报溢"}, {"@tj", "    库存调价收入"},
    {"@th", "    进货退货差价"}, {"@zzcx", "    组装拆卸差价"}, {"@qtsrhj", "    其他收入"}};
const struct { const char* bm; const char* mc; } kMiddle[] = {
    {"@zchj", "支出合计"}, {"@xscb", "    销售成本"}, {"@bs", "    商品报损"}, {"@fyhj", "    费用合计"}};

// Rows that add up into a total.
const char* const kIncome[] = {"@xs", "@by", "@tj", "@th", "@zzcx", "@qtsrhj"};
// Only the rows directly below the total belong here. Adding an item row as well would count it
// twice, since @fyhj already holds the expense items.
const char* const kExpenditure[] = {"@xscb", "@bs", "@fyhj"};

// The amount column has no foot sum: it holds totals next to their own parts, so a sum over it
// would count amounts more than once.
const QVector<views::StatColumn> kColumns = {
    {"mc", "项目", views::Foot::Count, nullptr, 260},
    {"je", "本期发生", views::Foot::None, "0.##", 140}};
// clang-format on

void append_row(views::RowSet& rows, const QString& bm, const QString& mc) {
  const int r = rows.append(bm);
  rows.set(r, QStringLiteral("mc"), mc);
}

// The item rows of a side: the prefix and the code, the name indented.
void append_items(db::Connection& c, views::RowSet& rows, const QString& sql, const QString& prefix) {
  db::Query q = c.run(sql);
  while (q.next()) append_row(rows, prefix + q.value(0).toString(), kIndent + q.value(1).toString());
}

// A missing row counts as 0, so a code misspelt in the lists above would go unnoticed in the
// totals.
double je(const views::RowSet& rows, const char* bm) {
  const int r = rows.find(QString::fromLatin1(bm));
  return r < 0 ? 0 : rows.number(r, QStringLiteral("je"));
}

void set_je(views::RowSet& rows, const char* bm, double v) {
  const int r = rows.find(QString::fromLatin1(bm));
  if (r >= 0) rows.set(r, QStringLiteral("je"), v);
}

// The sum of the item rows of a side.
double items(const views::RowSet& rows, const QString& prefix) {
  // Item rows are told by their code alone: for the prefix sr, sr01 is added while @srhj and
  // @qtsrhj are not.
  double s = 0;
  for (int r = 0; r < rows.rowCount(); ++r)
    if (rows.code(r).startsWith(prefix) && !rows.code(r).startsWith(QLatin1Char('@')))
      s += rows.number(r, QStringLiteral("je"));
  return s;
}

}  // namespace

// Gives 22 statements, 16 from kSums and one for each of the six item line tables. Each returns je
// and bm, the row code the amount is added to.
QVector<views::Source> business_sources(const views::StatParams& p) {
  QVector<views::Source> sources;
  for (const Sum& s : kSums) {
    views::Source src{.name = QString::fromLatin1(s.table), .key = QStringLiteral("bm"), .adds = {{"je", "je"}}};
    // The values follow the placeholders in the text: the row code stands in the select list and
    // so comes before kind, start and end. The end is exclusive: a period up to 2024-01-31 is read
    // as before 2024-02-01, which keeps documents with a time on the last day.
    src.values << QString::fromLatin1(s.row) << s.djlx << views::period_start(p.start()) << views::day_after(p.end());
    // Without a group by, the statement returns one row even when no document matches, and its sum
    // is then null.
    src.sql = QStringLiteral(
                  "select %1 as je,cast(? as varchar(20)) as bm from %2 a,prindx b where a.id=b.id and b.djlx=? "
                  "and b.rq >= ? and b.rq < ? and b.draft=0")
                  .arg(QString::fromLatin1(s.figure), QString::fromLatin1(s.table));
    if (s.more) {
      // The extra placeholder is the last one in the text, so its value goes after the four bound
      // above.
      src.sql += QString::fromLatin1(s.more);
      src.values << QString::fromLatin1(s.value);
    }
    sources << src;
  }
  // The items of both sides; an item deleted since counts nowhere.
  for (int side : {1, 2}) {
    const QString prefix = side == 1 ? kIncomeItem : kExpenseItem;
    for (const IncomeTable& t : income_tables(side)) {
      views::Source src{.name = QString::fromLatin1(t.table), .key = QStringLiteral("bm"), .adds = {{"je", "je"}}};
      // The prefix must be bound before income_period appends its own three values, because its
      // placeholder is in the select list.
      src.values << prefix;
      src.sql = QStringLiteral("select sum(a.je) as je,cast(? as varchar(4)) || a.bm as bm from ") + src.name +
                income_period(t, p.start(), p.end(), src.values) + QStringLiteral(" group by a.bm");
      sources << src;
    }
  }
  return sources;
}

// The rows have to exist before the merge, and the totals may only be set after it. The order of
// the appends is the order on screen and in print.
void compute_business_result(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  // An empty set of the expense items' shape; every row added is at 0.
  rows.load(c, QStringLiteral("select fybm as bm,fymc as mc from fybm where 1=2"), {}, QStringLiteral("bm"),
            {QStringLiteral("je")});
  for (const auto& h : kHead) append_row(rows, QString::fromLatin1(h.bm), QString::fromUtf8(h.mc));
  append_items(c, rows, QStringLiteral("select sybm as bm,symc as mc from sybm order by sybm"), kIncomeItem);
  for (const auto& m : kMiddle) append_row(rows, QString::fromLatin1(m.bm), QString::fromUtf8(m.mc));
  append_items(c, rows, QStringLiteral("select fybm as bm,fymc as mc from fybm order by fybm"), kExpenseItem);
  append_row(rows, QStringLiteral("@lr"), QStringLiteral("利润"));
  merge_all(c, rows, business_sources(p));

  // The two subtotals come first because kIncome and kExpenditure read them. With sales of 1000
  // and income items of 50 and 30, @qtsrhj is 80 and @srhj 1080; with a cost of sales of 600 and
  // expenses of 100, @zchj is 700 and @lr 380.
  set_je(rows, "@qtsrhj", items(rows, kIncomeItem));
  set_je(rows, "@fyhj", items(rows, kExpenseItem));
  double income = 0, expenditure = 0;
  for (const char* bm : kIncome) income += je(rows, bm);
  for (const char* bm : kExpenditure) expenditure += je(rows, bm);
  set_je(rows, "@srhj", income);
  set_je(rows, "@zchj", expenditure);
  set_je(rows, "@lr", income - expenditure);

  out.caption = views::period_caption(QStringLiteral("经营情况统计 期间"), p.start(), p.end());
  out.printKey = QStringLiteral("jyqktj");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)}};
}

BusinessDrill business_drill(const views::StatParams& p, const QString& code) {
  // Every drill starts from the period alone.
  BusinessDrill d;
  d.handover.paras = {p.start(), p.end(), QString(), QString(), QString(), QString(), QString(), QString()};
  // For the rows backed by one kind of document: opens the document list with that kind in the
  // eighth parameter.
  const auto list = [&](const char* kind) {
    d.window = QStringLiteral("Tmldjcx");
    d.handover.paras[7] = QString::fromLatin1(kind);
  };
  if (code == QLatin1String("@by")) list("13");
  else if (code == QLatin1String("@tj")) list("15");
  else if (code == QLatin1String("@zzcx")) list("16");
  else if (code == QLatin1String("@bs")) list("12");
  else if (code == QLatin1String("@th")) d.window = QStringLiteral("Tthcjmxz");
  else if (code == QLatin1String("@xs")) {
    d.window = QStringLiteral("Tdwjhtj");
    d.handover.mode = 1;
    d.submode = 2;
  } else if (code == QLatin1String("@xscb")) d.window = QStringLiteral("Txscbfx");
  else if (code == QLatin1String("@qtsrhj") || code == QLatin1String("@fyhj")) {
    d.window = QStringLiteral("Tsrfymx");
    d.handover.mode = code == QLatin1String("@qtsrhj") ? 1 : 2;
  } else if (!code.startsWith(QLatin1Char('@')) &&
             (code.startsWith(kIncomeItem, Qt::CaseInsensitive) || code.startsWith(kExpenseItem, Qt::CaseInsensitive))) {
    d.window = QStringLiteral("Tsrfymx");
    // Strips the side prefix, so sr0102 passes on 0102. The side itself travels in mode, 1 for
    // income and 2 for expense, as in the subtotal rows above.
    d.handover.paras[2] = code.mid(2, 30);
    d.handover.mode = code.startsWith(kIncomeItem, Qt::CaseInsensitive) ? 1 : 2;
  }
  // @srhj, @zchj and @lr match no branch and leave window empty, which detail() takes as nothing
  // to open.
  return d;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

Tjyqktj::Tjyqktj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tjyqktj"), QStringLiteral("经营情况统计"), kColumns, QStringLiteral("Txzrq"), 2,
                     parent) {
  // The rows only make sense in the statement's order, with the parts below their total.
  sortable_ = false;
  pickerSetsMode_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("查看明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
  // The purchase-return ledger opened from a row moves its cost: that row
  // follows; the totals keep their values until computed again.
  shell::on_return_cost_moved(this, [this](double change) {
    // The change goes to whichever row is current, and is dropped while the window is hidden.
    if (isVisible()) add_to_row(current_row(), QStringLiteral("je"), change);
  });
}

void Tjyqktj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_business_result(account_db(), p, rows, out);
}

bool Tjyqktj::detail() {
  if (shown_count() == 0) return false;
  const BusinessDrill d = business_drill(kept(), current_code());
  if (d.window.isEmpty()) return false;
  // Set before drill, so that the value is in place when the window opens; 0 leaves the shared
  // variable untouched.
  if (d.submode) open_submode = d.submode;
  return drill(d.window, d.handover);
}
