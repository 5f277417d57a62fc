#include "statistics/income/pivots.h"

#include <QPushButton>

#include "masterdata/trees/code_tree.h"
#include "masterdata/trees/tree_family.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "statistics/income/income_stats.h"

namespace statistics {
namespace {

struct Side {
  const char* key;  // para3
  int mode;         // open_mode of the detail list
  const char* items;
  const char* caption;
  const char* printName;
};

const Side kSides[] = {
    {"sr", 1, "select sybm as bm,symc as mc from sybm", "其它收款统计 期间", "其它收入"},
    {"fy", 2, "select fybm as bm,fymc as mc from fybm", "其它付款统计 期间", "费用"},
};

struct Grouping {
  const char* key;     // para4
  const char* rows;    // the rows' statement, binding nothing
  const char* column;  // the header's column of the key
  const char* codeTitle;
  const char* nameTitle;
  const char* type;    // the print variable 类型
  int para;            // the detail list's parameter of the key (para4, para5, para7)
  bool rollUp;         // "其它" for codes without a row, parents, "合计"
  int (*width)();      // the characters of a level, read at each computation
  const char* caption = nullptr;   // nullptr: the side's
  const char* printKey = nullptr;  // nullptr: by rollUp
  bool namedTotals = false;        // "其它" and "合计" stand in the name column, without a code
};

int department_width() { return masterdata::kDepartments.width(); }
int project_width() { return masterdata::kProjects.width(); }
// Partner codes are not a tree; they roll up by two characters as kept.
int partner_width() { return 2; }

const Grouping kGroupings[] = {
    {"jsr", "select ygbm as bm,ygmc as mc from ygbm where zz=0 order by ygbm", "jsr", "员工编码", "员工名称", "员工", 3,
     false, nullptr},
    {"bm", "select bmbm as bm,bmmc as mc from bmbm order by bmbm", "bmbm", "部门编码", "部门名称", "部门", 4, true,
     department_width},
    {"dw", "select dwbm as bm,dwmc as mc from wldwbm order by dwbm", "dwbm", "往来单位编码", "往来单位名称",
     "往来单位", 6, true, partner_width},
};

// The expenses by project: the window reads no side or grouping of its own.
const Grouping kProjectGrouping{"project", "select bm,mc from project order by bm", "project_bm", "项目编码", "项目名称",
                                "项目", 5, true, project_width, "费用统计 期间", "projectsrfytj", true};
const Side& kExpense = kSides[1];

const QString kOther = QStringLiteral("其它");
const QString kTotal = QStringLiteral("合计");

// A row the window names, after the statement's.
int append_named(views::RowSet& rows, const QString& label, bool inName) {
  if (!inName) return rows.append(label);
  const int r = rows.append(QString());
  rows.set(r, QStringLiteral("mc"), label);
  return r;
}

const Side& side_of(const QString& key) { return key == QLatin1String("sr") ? kSides[0] : kSides[1]; }

const Grouping& grouping_of(const QString& key) {
  for (const Grouping& g : kGroupings)
    if (key == QLatin1String(g.key)) return g;
  return kGroupings[1];
}

}  // namespace

namespace {

QVector<PivotStatement> pivot_statements(const views::StatParams& p, const Side& side, const Grouping& g) {
  QVector<PivotStatement> out;
  for (const IncomeTable& t : income_tables(side.mode)) {
    // Served by prindx_trade (kind, date, draft, then the key columns) and the line table's (id, hh).
    out.push_back({QStringLiteral("select sum(a.je) as je,a.bm,b.%2 as bm1 from prindx b,%1 a where b.djlx=? "
                                  "and b.rq >= ? and b.rq < ? and b.draft=0 and a.id=b.id group by a.bm,b.%2")
                       .arg(QLatin1String(t.table), QLatin1String(g.column)),
                   {t.djlx, views::period_start(p.start()), views::day_after(p.end())}});
  }
  return out;
}

void compute_pivot(db::Connection& c, const views::StatParams& p, const Side& side, const Grouping& g, views::Pivot& items,
                   views::RowSet& rows, views::Computed& out) {
  items.load(c, QString::fromLatin1(side.items), {});
  items.load_rows(c, rows, QString::fromLatin1(g.rows), {}, QStringLiteral("bm"));
  const int other = append_named(rows, kOther, g.namedTotals);
  const int total = g.rollUp ? append_named(rows, kTotal, g.namedTotals) : -1;
  const int width = g.width ? g.width() : 0;

  for (const PivotStatement& st : pivot_statements(p, side, g)) {
    db::Query q = c.run(st.sql, st.values);
    while (q.next()) {
      const double je = db::to_double(q.value(0));
      const QString item = q.value(1).toString();
      const QString key = q.value(2).toString().trimmed();
      if (!g.rollUp) {
        // A handler who left, or was deleted, has no row: the amount counts nowhere.
        items.add(rows, key.isEmpty() ? other : rows.find(key), item, je);
        continue;
      }
      const int row = key.isEmpty() ? -1 : rows.find(key);
      if (!items.add(rows, row < 0 ? other : row, item, je)) continue;  // an item without a column
      items.add(rows, total, item, je);
      for (const QString& parent : masterdata::tree::parent_codes(key, width))
        if (const int r = rows.find(parent); r >= 0 && r != other && r != total) items.add(rows, r, item, je);
    }
  }

  out.caption = views::period_caption(QString::fromUtf8(g.caption ? g.caption : side.caption), p.start(), p.end());
  out.titles = {{QStringLiteral("bm"), QString::fromUtf8(g.codeTitle)},
                {QStringLiteral("mc"), QString::fromUtf8(g.nameTitle)}};
  const views::Foot foot = g.rollUp ? views::Foot::None : views::Foot::Sum;
  for (int i = 0; i < items.count(); ++i)
    out.added.push_back({items.column(i).field, items.column(i).name, foot, 100});
  out.added.push_back({views::Pivot::total_field(), kTotal, foot, 120});
  out.printKey = g.printKey ? QString::fromLatin1(g.printKey)
                 : g.rollUp ? QStringLiteral("bmsrfytj")
                            : QStringLiteral("jsrbmsrfytj");
  out.printVars = {{QStringLiteral("类型"), QString::fromUtf8(g.type)},
                   {QStringLiteral("收入费用"), QString::fromUtf8(side.printName)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

views::Handover pivot_detail(const views::StatParams& p, const Side& side, const Grouping& g, const views::RowSet& rows, int row) {
  views::Handover h{.paras = {p.start(), p.end(), QString(), QString(), QString(), QString(), QString()}, .mode = side.mode};
  const QString code = row >= 0 ? rows.code(row) : QString();
  // The total row of a grouping that has one lists every document.
  const bool totalRow = g.rollUp && row == rows.rowCount() - 1;
  if (!totalRow) h.paras[g.para] = code;
  return h;
}

}  // namespace

QVector<PivotStatement> income_pivot_statements(const views::StatParams& p) {
  return pivot_statements(p, side_of(p.para[2]), grouping_of(p.para[3]));
}

void compute_income_pivot(db::Connection& c, const views::StatParams& p, views::Pivot& items, views::RowSet& rows, views::Computed& out) {
  compute_pivot(c, p, side_of(p.para[2]), grouping_of(p.para[3]), items, rows, out);
}

views::Handover income_pivot_detail(const views::StatParams& p, const views::RowSet& rows, int row) {
  return pivot_detail(p, side_of(p.para[2]), grouping_of(p.para[3]), rows, row);
}

void compute_project_expense_pivot(db::Connection& c, const views::StatParams& p, views::Pivot& items, views::RowSet& rows, views::Computed& out) {
  compute_pivot(c, p, kExpense, kProjectGrouping, items, rows, out);
}

views::Handover project_expense_detail(const views::StatParams& p, const views::RowSet& rows, int row) {
  return pivot_detail(p, kExpense, kProjectGrouping, rows, row);
}

}  // namespace statistics

using namespace statistics;
using namespace views;

namespace {

QVector<StatColumn> pivot_columns(bool footers) {
  return {{"bm", "编码", footers ? Foot::Total : Foot::None}, {"mc", "名称", footers ? Foot::Count : Foot::None}};
}

}  // namespace

IncomePivotWindow::IncomePivotWindow(const QString& objectName, const QString& caption,
                                     const QVector<StatColumn>& columns, QWidget* parent)
    : StatWindowBase(objectName, caption, columns, QStringLiteral("Txzrq"), 2, parent) {
  // The side and grouping are para3 and para4; open_mode is the detail's.
  pickerSetsMode_ = false;
  // The appended rows stay last.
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

void IncomePivotWindow::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_income_pivot(account_db(), p, items_, rows, out);
}

void IncomePivotWindow::after_compute() {
  // 期间 hands the window's side and grouping back to the shared state.
  para3 = kept().para[2];
  para4 = kept().para[3];
}

bool IncomePivotWindow::detail() {
  if (shown_count() == 0) return false;
  return drill(QStringLiteral("Tsrfymx"), income_pivot_detail(kept(), rows(), current_row()));
}

Tjsrbmsrfytj::Tjsrbmsrfytj(QWidget* parent)
    : IncomePivotWindow(QStringLiteral("Tjsrbmsrfytj"), QStringLiteral("经手人部门收入费用"), pivot_columns(true),
                        parent) {}

Tbmsrfytj::Tbmsrfytj(QWidget* parent)
    : IncomePivotWindow(QStringLiteral("Tbmsrfytj"), QStringLiteral("部门收入费用"), pivot_columns(false), parent) {}
