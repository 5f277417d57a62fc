/*
 * Sums and lists the lines of six item document tables, three for income and three for expense,
 * chosen by a side number that arrives as the open mode. income_tables picks the tables and
 * income_period writes the join and period conditions that the statements share. The two
 * statistics windows load the items of a side first and then merge one sum per table, or per table
 * and month, into those rows. The detail window joins its three statements into a single query
 * instead. Throughout, placeholders and bound values are appended side by side, so text and values
 * must be extended in the same order.
 */
#include "statistics/income/income_stats.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"
#include "statistics/sales/trade_stats.h"

namespace statistics {

namespace {

// Stands in place of a code and selects the documents that have none; it is compared as text, so
// it must match what callers pass.
const QString kOther = QStringLiteral("其它");

// clang-format off
const IncomeTable kTables[] = {
    {"qtsy",  22, 1},
    {"yskzj", 26, 1},
    {"yfkjs", 25, 1},
    {"fyzc",  21, 2},
    {"yfkzj", 24, 2},
    {"yskjs", 27, 2},
};

// The first two titles are those of the income side; load_items hands over the titles that fit the
// side being computed.
const QVector<views::StatColumn> kColumns = {
    {"bm", "收款编码", views::Foot::Total, nullptr, 100},
    {"mc", "收款名称", views::Foot::Count, nullptr, 200},
    {"je", "金额", views::Foot::Sum, "0.##"}};

// Month m is at index m - 1, and the last entry is the year's total. The names must match the
// columns of kYearColumns below.
const char* const kMonthFields[] = {"je1", "je2", "je3", "je4", "je5", "je6", "je7",
                                    "je8", "je9", "je10", "je11", "je12", "je13"};

const QVector<views::StatColumn> kYearColumns = {
    {"bm", "编码", views::Foot::Total, nullptr, 100}, {"mc", "名称", views::Foot::Count, nullptr, 160},
    {"je1", "1月金额", views::Foot::Sum, "0.##"},      {"je2", "2月金额", views::Foot::Sum, "0.##"},
    {"je3", "3月金额", views::Foot::Sum, "0.##"},      {"je4", "4月金额", views::Foot::Sum, "0.##"},
    {"je5", "5月金额", views::Foot::Sum, "0.##"},      {"je6", "6月金额", views::Foot::Sum, "0.##"},
    {"je7", "7月金额", views::Foot::Sum, "0.##"},      {"je8", "8月金额", views::Foot::Sum, "0.##"},
    {"je9", "9月金额", views::Foot::Sum, "0.##"},      {"je10", "10月金额", views::Foot::Sum, "0.##"},
    {"je11", "11月金额", views::Foot::Sum, "0.##"},    {"je12", "12月金额", views::Foot::Sum, "0.##"},
    {"je13", "全年金额", views::Foot::Sum, "0.##"}};

const QVector<views::DocListColumn> kListColumns = {
    {"rq", "日期", views::Footer::Text, "合计", 90},
    {"djbh", "编号", views::Footer::Count, nullptr, 130},
    {"djlx", "类别", views::Footer::None, nullptr, 90},
    {"zy", "摘要", views::Footer::None, nullptr, 260},
    {"je", "金额", views::Footer::Sum, "0.##"}};
// clang-format on

bool income(int side) { return side == 1; }

// The items of the side in code order, with the accumulators at 0, and the
// code and name titles.
void load_items(db::Connection& c, int side, const QStringList& accumulators, views::RowSet& rows, views::Computed& out) {
  const QString sql = income(side) ? QStringLiteral("select sybm as bm,symc as mc from sybm order by sybm")
                                   : QStringLiteral("select fybm as bm,fymc as mc from fybm order by fybm");
  // Items without any document in the period stay in the rows with 0. The rows must be loaded
  // before merging, which looks them up by bm.
  rows.load(c, sql, {}, QStringLiteral("bm"), accumulators);
  const QString word = income(side) ? QStringLiteral("收款") : QStringLiteral("付款");
  out.titles.insert(QStringLiteral("bm"), word + QStringLiteral("编码"));
  out.titles.insert(QStringLiteral("mc"), word + QStringLiteral("名称"));
}

QString side_type(int side) { return income(side) ? QStringLiteral("其它收入") : QStringLiteral("费用"); }

// A prefix condition on a header code, or its absence for "其它" (saves store
// an empty code as NULL).
void add_code(const db::Connection& c, QString& sql, QVariantList& v, const QString& column, const QString& code,
              bool prefix) {
  // An empty code means no restriction. The column name becomes part of the statement's text, so
  // callers pass fixed names, while the code itself is bound.
  if (code.isEmpty()) return;
  if (code == kOther) {
    // A null test takes no placeholder, so nothing is added to the values here.
    sql += QStringLiteral(" and %1 is null").arg(column);
  } else if (prefix) {
    // The prefix form takes in the codes below the given one: 01 also finds 0102.
    sql += QStringLiteral(" and ") + c.ciLike(column);
    v << db::like_prefix(code);
  } else {
    sql += QStringLiteral(" and %1=?").arg(column);
    v << code;
  }
}

// A part of the condition line: the text and the record's name, "其它" as
// itself; nothing when the record is not found.
QString label_part(const char* text, const char* kind, const QString& code, bool other) {
  if (code.isEmpty()) return {};
  if (other && code == kOther) return QString::fromUtf8(text) + code;
  // A successful lookup leaves the name in the shared result2, which has to be read before the
  // next lookup overwrites it.
  if (lookup_code_name(QString::fromLatin1(kind), code, QStringLiteral("bm"))) return QString::fromUtf8(text) + result2;
  return {};
}

}  // namespace

// A side other than 1 or 2 gives an empty list, and with it no statements at all; income_list
// handles that case itself.
QVector<IncomeTable> income_tables(int side) {
  QVector<IncomeTable> out;
  for (const IncomeTable& t : kTables)
    if (t.side == side) out << t;
  return out;
}

// Appends exactly three values, in the order of the placeholders in the returned text. Values for
// placeholders earlier in the statement must already be in v, later ones follow after the call.
// The text starts with the alias a, so it goes directly behind the table name.
QString income_period(const IncomeTable& t, const QString& start, const QString& end, QVariantList& v) {
  // A line table holds the lines of one kind only: the kind leads the index.
  v << t.djlx << views::period_start(start) << views::day_after(end);
  // The upper bound is the day after the end and is exclusive, so an end of 2024-01-31 still
  // covers documents entered during that day. Drafts are left out.
  return QStringLiteral(" a,prindx b where a.id=b.id and b.djlx=? and b.rq >= ? and b.rq < ? and b.draft=0");
}

// One statement per table of the side, all adding to je: an income item with 100 in qtsy, 20 in
// yskzj and 5 in yfkjs shows 125.
QVector<views::Source> income_sources(const views::StatParams& p) {
  QVector<views::Source> out;
  for (const IncomeTable& t : income_tables(p.mode)) {
    views::Source s{.name = QString::fromLatin1(t.table), .key = QStringLiteral("bm"), .adds = {{"je", "je"}}};
    s.sql = QStringLiteral("select sum(a.je) as je,a.bm as bm from ") + s.name +
            income_period(t, p.start(), p.end(), s.values) + QStringLiteral(" group by a.bm");
    out << s;
  }
  return out;
}

void compute_income_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  load_items(c, p.mode, {"je"}, rows, out);
  // Each statement adds to je, so the merge relies on the accumulator starting at 0.
  merge_all(c, rows, income_sources(p));
  out.caption = views::period_caption(income(p.mode) ? QStringLiteral("其它收款统计 期间") : QStringLiteral("其它付款支取统计 期间"),
                               p.start(), p.end());
  out.printKey = QStringLiteral("srfytj");
  out.printVars = {{QStringLiteral("类型"), side_type(p.mode)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

views::Handover income_detail(const views::StatParams& p, const QString& code) {
  // The places match those income_list reads: start, end, item, then the other conditions. An
  // empty code would leave the item open and list the documents of the whole side.
  return {.paras = {p.start(), p.end(), code, QString(), QString(), QString(), QString()}, .mode = p.mode};
}

QVector<views::Source> year_income_sources(const db::Connection& c, const views::StatParams& p) {
  // Only the year of the start date counts; a start of 2024-05-01 still gives January to December
  // 2024, and the end date is not read.
  const int year = p.start().left(4).toInt();
  QVector<views::Source> out;
  // One statement per table and month: each reads its month's range of the
  // index, and the 36 of them run side by side.
  for (const IncomeTable& t : income_tables(p.mode)) {
    for (int month = 1; month <= 12; ++month) {
      const QDate first(year, month, 1);
      // The name tells the 36 statements apart, for example qtsy-3 for March. The same amount is
      // added twice, to its month and to the year: 100 in March raises both je3 and je13.
      views::Source s{.name = QStringLiteral("%1-%2").arg(QLatin1String(t.table)).arg(month),
               .key = QStringLiteral("bm"),
               .adds = {{"je", QString::fromLatin1(kMonthFields[month - 1])}, {"je", "je13"}}};
      // income_period expects the last day included, hence one month on and one day back: February
      // 2024 ends on 2024-02-29 and is read as before 2024-03-01.
      s.sql = QStringLiteral("select sum(a.je) as je,a.bm as bm from ") + QString::fromLatin1(t.table) +
              income_period(t, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate),
                            s.values);
      // para counts from 0 here, so para[2] is the handler, matched exactly, and para[3] the
      // department, matched as a prefix. Their values follow the three of the period.
      add_code(c, s.sql, s.values, QStringLiteral("b.jsr"), p.para[2], false);
      if (!p.para[3].isEmpty()) {
        s.sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.bmbm"));
        s.values << db::like_prefix(p.para[3]);
      }
      // Has to come after all conditions, which are still being appended to the where clause up to
      // here.
      s.sql += QStringLiteral(" group by a.bm");
      out << s;
    }
  }
  return out;
}

void compute_year_income_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  QStringList accumulators;
  // All 13 fields are accumulators, the year included; je13 is summed by the merge and not from
  // the months afterwards.
  for (const char* f : kMonthFields) accumulators << QString::fromLatin1(f);
  load_items(c, p.mode, accumulators, rows, out);
  merge_all(c, rows, year_income_sources(c, p));
  const QString year = p.start().left(4);
  out.caption = (income(p.mode) ? QStringLiteral("其它收款统计 期间") : QStringLiteral("其它付款统计 期间")) + year +
                QStringLiteral("年");
  out.label = label_part("  部门：", "bmbm", p.para[3], false) + label_part("  经手：", "ygbm", p.para[2], false);
  out.printKey = QStringLiteral("lysrfytj");
  out.printVars = {{QStringLiteral("类型"), side_type(p.mode)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

// Builds the texts first, then one statement per table of the side. All parts share out.values, so
// each part must be complete, text and values, before the next one begins.
IncomeList income_list(const db::Connection& c, const std::array<QString, 8>& para, int side) {
  IncomeList out;
  const QString& item = para[2];
  if (!item.isEmpty()) {
    // The item's name is looked up in the table of its own side, as the same code may exist in
    // both.
    if (income(side)) out.label = label_part("收入：", "sybm", item, false);
    else out.label = label_part("费用：", "fybm", item, false);
  }
  out.label += label_part("  经手：", "ygbm", para[3], true) + label_part("  部门：", "bmbm", para[4], true) +
               label_part("  往来单位：", "wldw", para[6], true) + label_part("  项目：", "project", para[5], true);
  out.caption = views::period_caption(income(side) ? QStringLiteral("其它收款明细 期间") : QStringLiteral("其它付款明细 期间"),
                               para[0], para[1]);
  out.printVars = {{QStringLiteral("小标题"), out.label},
                   {QStringLiteral("收入费用"), side_type(side)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};

  QStringList parts;
  for (const IncomeTable& t : income_tables(side)) {
    QString sql = QStringLiteral(
                      "select a.id as id,b.rq as rq,b.djbh as djbh,b.zy as zy,b.djlx as djlx,b.hcbz as hcbz,"
                      "sum(a.je) as je from ") +
                  QString::fromLatin1(t.table) + income_period(t, para[0], para[1], out.values);
    // The item is matched exactly, unlike department, partner and project below, which take in the
    // codes under them.
    if (!item.isEmpty()) {
      sql += QStringLiteral(" and a.bm=?");
      out.values << item;
    }
    add_code(c, sql, out.values, QStringLiteral("b.jsr"), para[3], false);
    add_code(c, sql, out.values, QStringLiteral("b.bmbm"), para[4], true);
    add_code(c, sql, out.values, QStringLiteral("b.dwbm"), para[6], true);
    add_code(c, sql, out.values, QStringLiteral("b.project_bm"), para[5], true);
    // Groups the lines to one row per document: two matching lines of 30 and 20 show as 50. Each
    // selected column other than the sum must be repeated here.
    sql += QStringLiteral(" group by a.id,b.rq,b.djbh,b.zy,b.djlx,b.hcbz");
    parts << sql;
  }
  // Without tables there would be no statement to run; this one returns no rows but keeps the
  // columns the list expects.
  if (parts.isEmpty())
    parts << QStringLiteral("select b.id as id,b.rq as rq,b.djbh as djbh,b.zy as zy,b.djlx as djlx,b.hcbz as hcbz,"
                            "cast(0 as float) as je from prindx b where 1=2");
  // No document can appear in two parts, since each part is limited to a different djlx, so union
  // all loses nothing and spares a search for duplicates.
  out.sql = parts.join(QStringLiteral(" union all "));
  return out;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Tsrfytj

Tsrfytj::Tsrfytj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tsrfytj"), QStringLiteral("其他收入费用统计"), kColumns, QStringLiteral("Txzrq"), 2,
                     parent) {
  // Keeps the items in the code order in which they were loaded.
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsrfytj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_income_stats(account_db(), p, rows, out);
}

// Uses the parameters kept from the computation, so the detail list covers the same period and
// side as the row it was opened from.
bool Tsrfytj::detail() { return drill(QStringLiteral("Tsrfymx"), income_detail(kept(), current_code())); }

// ------------------------------------------------------------------ Tlysrfytj

Tlysrfytj::Tlysrfytj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tlysrfytj"), QStringLiteral("全年收入费用统计"), kYearColumns,
                     QStringLiteral("Txzrq6"), 4, parent) {
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("打印预览"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// The side comes in p.mode, and the handler and department in p.para.
void Tlysrfytj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_year_income_stats(account_db(), p, rows, out);
}

// ------------------------------------------------------------------ Tsrfymx

Tsrfymx::Tsrfymx(QWidget* parent) : DocListBase(QStringLiteral("Tsrfymx"), QStringLiteral("收入费用明细"), kListColumns, parent) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  // The shared layout creates the controls; the members only keep pointers to them.
  const DetailListControls controls = lay_out_detail_list(this);
  Label1 = controls.label;
  CheckBox1 = controls.hideReversed;
  BitBtn1 = controls.open;
  BitBtn2 = controls.print;
  BitBtn3 = controls.close;
  // shown_ is read at the click, so the print carries the texts of the list last loaded by
  // FormShow.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    print(QStringLiteral("srfymx"), shown_.printVars);
    dxDBGrid1->setFocus();
  });
}

void Tsrfymx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as restoring a minimized window;
  // they must not reload the list and undo the user's sorting and filter.
  if (!e->spontaneous()) FormShow();
}

void Tsrfymx::FormShow() {
  place();
  // Takes the shared parameters over into shown_, with the eighth left empty. It has to run before
  // the caption, the label and the source are set from it.
  shown_ = income_list(account_db(), {para1, para2, para3, para4, para5, para6, para7, QString()}, open_mode);
  setWindowTitle(shown_.caption);
  Label1->setText(shown_.label);
  // Box and sorting go back to their start before the new source is set, so nothing chosen for the
  // previous list carries over.
  CheckBox1->setChecked(false);
  reset_sort();
  set_source(shown_.sql, shown_.values);
  dxDBGrid1->setFocus();
}

void Tsrfymx::done(int r) {
  list.clear();
  // The parameters are shared between windows; a handler left in para4, for example, would
  // silently narrow the next list. They are emptied before the base class closes the dialog, so
  // code running after the close finds them empty.
  for (QString* p : {&para1, &para2, &para3, &para4, &para5, &para6, &para7}) p->clear();
  DocListBase::done(r);
}
