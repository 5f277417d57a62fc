/*
 * Shows project expenses in two linked windows. The first pivots them by project through
 * compute_project_expense_pivot, and its expense_detail hands the current row's name and code,
 * with the period, to the second through set_values before showing it. There scope_of reads a
 * scope from name and code, project_condition turns it into SQL, and
 * compute_project_expense_detail fills the rows, the account cells and the four figures. The
 * labels are written in after_compute because the figures come from compute_rows. Closing either
 * window empties the shared para1 to para6.
 */
#include "statistics/income/project_expense.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "statistics/income/income_stats.h"
#include "statistics/income/pivots.h"

namespace statistics {

namespace {

// These texts are compared as well as shown: scope_of recognises the pivot's appended rows by
// them, so they must equal the labels pivots.cpp writes into the name column.
const QString kTotal = QStringLiteral("合计");
const QString kOther = QStringLiteral("其它");

// Which documents a showing takes: those of the named project, those without
// a project (the pivot's "其它" row, or a project without a name), or all
// (its "合计" row).
enum class Scope { Named, Without, All };

// The code is tested first because the pivot's appended rows carry a label but no code. A real
// project that happens to be named "合计" has a code and so stays Named, while "合计" with an empty
// code means All.
Scope scope_of(const views::StatParams& p) {
  const QString& name = p.para[2];
  if (!p.para[3].isEmpty()) return Scope::Named;
  if (name == kTotal) return Scope::All;
  if (name.isEmpty() || name == kOther) return Scope::Without;
  return Scope::Named;
}

// The project condition on the header b; prefix: every project whose name
// begins with the name.
QString project_condition(const db::Connection& c, Scope s, const QString& name, bool prefix, QVariantList& v) {
  // The Named branches append one value to v, the others none. The condition must therefore be
  // added to the SQL at the point where its placeholder follows those already bound; the callers
  // here add it after the kind and date conditions.
  switch (s) {
    case Scope::All:
      return {};
    case Scope::Without:
      return QStringLiteral(" and (b.project_mc is null or b.project_mc='')");
    case Scope::Named:
      break;
  }
  if (prefix) {
    v << db::like_prefix(name);
    return QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.project_mc"));
  }
  v << name;
  return QStringLiteral(" and b.project_mc=?");
}

// The expense documents' lines (kind 21).
IncomeTable expense_lines() {
  // The callers build SQL from the returned table name without testing it, so income_tables(2) has
  // to keep its entry of kind 21.
  for (const IncomeTable& t : income_tables(2))
    if (t.djlx == 21) return t;
  return {};
}

// A null value leaves the bare label, which keeps "nothing booked" apart from a sum of 0. The SQL
// sum over no lines is null, and so is the result of first_value when no row comes back.
QString figure(const char* label, const QVariant& v) {
  return QString::fromUtf8(label) + (v.isNull() ? QString() : text::plain_number(db::to_double(v)));
}

// Only the first row is read, so a statement that can return several must order them; trade_amount
// relies on this to pick one project.
QVariant first_value(db::Connection& c, const QString& sql, const QVariantList& v) {
  db::Query q = c.run(sql, v);
  return q.next() ? q.value(0) : QVariant();
}

// The purchases (jhd, kind 1) or sales (xsd, kind 4) of the period: for a
// named project the first of the projects its name leads, in code order.
QVariant trade_amount(db::Connection& c, const views::StatParams& p, Scope s, const char* table, int djlx) {
  // The end is exclusive and one day after the last day, so times during that last day still
  // count: a period ending on the 31st takes everything before the 1st.
  QVariantList v{djlx, views::period_start(p.start()), views::day_after(p.end())};
  QString sql = QStringLiteral("select sum(a.zkje) as zkje from %1 a,prindx b where a.id=b.id and b.djlx=? "
                               "and b.rq >= ? and b.rq < ? and b.draft=0")
                    .arg(QLatin1String(table));
  sql += project_condition(c, s, p.para[2], true, v);
  // With the grouping each matching project gives its own sum and the lowest code wins. If the
  // name leads projects 01 with 500 and 02 with 300, the figure is 500, not 800. Without and All
  // have no grouping and give one sum over everything they match.
  if (s == Scope::Named) sql += QStringLiteral(" group by b.project_bm order by b.project_bm");
  return first_value(c, sql, v);
}

}  // namespace

void compute_project_expense_detail(db::Connection& c, const views::StatParams& p, views::Pivot& accounts, views::RowSet& rows,
                                    views::Computed& out, ProjectExpenseFigures& figures) {
  const Scope scope = scope_of(p);
  const QString& name = p.para[2];
  const IncomeTable lines = expense_lines();
  const QString table = QString::fromLatin1(lines.table);

  // Figures: the period's expenses without reversed documents and their
  // copies; since the beginning a reversal cancels its document.
  {
    QVariantList v;
    // The text from income_period has to bring the aliases a and b, since the conditions added
    // after it use b. It also gets v first, so its values precede the project's.
    QString sql = QStringLiteral("select sum(a.je) from ") + table + income_period(lines, p.start(), p.end(), v) +
                  QStringLiteral(" and b.hcbz=0");
    sql += project_condition(c, scope, name, false, v);
    figures.period = figure("期间总费用: ", first_value(c, sql, v));
  }
  {
    // No dates and no hcbz test here: a reversed document and its negated copy are both summed and
    // come to zero.
    QVariantList v{lines.djlx};
    QString sql = QStringLiteral("select sum(a.je) from ") + table +
                  QStringLiteral(" a,prindx b where a.id=b.id and b.djlx=? and b.draft=0");
    sql += project_condition(c, scope, name, false, v);
    figures.total = figure("累计总费用: ", first_value(c, sql, v));
  }
  figures.purchases = figure("进货总金额: ", trade_amount(c, p, scope, "jhd", 1));
  figures.sales = figure("销售总金额: ", trade_amount(c, p, scope, "xsd", 4));

  // Rows: every item used on an expense line, of any project at any time.
  accounts.load(c, QStringLiteral("select bm,mc from xjyhbm order by bm"), {},
                {QStringLiteral("b"), QStringLiteral("bsum")});
  // The exists test looks at neither period, project nor draft, so the same items are listed
  // whichever project or period is shown, and an item without amounts in it still has a row.
  accounts.load_rows(c, rows,
                     QStringLiteral("select c.fybm as bm,c.fymc as mc from fybm c where exists "
                                    "(select 1 from %1 a,prindx b where a.bm=c.fybm and b.id=a.id) order by c.fybm")
                         .arg(table),
                     {}, QStringLiteral("bm"));
  // Appended after load_rows so that it is the last row; its index is kept for adding to it and
  // for recognising it below.
  const int total = rows.append(QStringLiteral("hj"));
  rows.set(total, QStringLiteral("mc"), kTotal);
  rows.set(total, views::Pivot::total_field(), QVariant());

  // Sums per account and item: cell 0 the period, cell 1 since the
  // beginning; an item's total takes both, the 合计 row's stays empty.
  for (int cell : {0, 1}) {
    // Both passes add to the item's total. An item with 100 in the period and 300 since the
    // beginning shows 100, 300 and a total of 400.
    QVariantList v;
    QString sql = QStringLiteral("select b.xjyhbm,a.bm,sum(a.je) from ") + table;
    if (cell == 0) {
      // No hcbz test is added here, unlike in figures.period. The two can differ when a document
      // and its reversal fall on different sides of a period boundary.
      sql += income_period(lines, p.start(), p.end(), v);
    } else {
      sql += QStringLiteral(" a,prindx b where a.id=b.id and b.djlx=? and b.draft=0");
      v << lines.djlx;
    }
    // The project's value is bound last in both branches, after the dates or the kind.
    sql += project_condition(c, scope, name, false, v) + QStringLiteral(" group by b.xjyhbm,a.bm");
    db::Query q = c.run(sql, v);
    while (q.next()) {
      const QString account = q.value(0).toString();
      // The item code is trimmed before the lookup, so padding in the line table does not cost the
      // amount its row.
      const int row = rows.find(q.value(1).toString().trimmed());
      const double je = db::to_double(q.value(2));
      // An item or account deleted since has no row or column: left out.
      if (row < 0 || row == total || !accounts.add(rows, row, account, je, cell)) continue;
      // Reached only after the item's own cell took the amount, so the "合计" row holds exactly what
      // the rows above it hold. The last argument keeps the amount out of this row's total field.
      accounts.add(rows, total, account, je, cell, false);
    }
  }

  out.caption = views::period_caption(QStringLiteral("项目费用支出明细 期间"), p.start(), p.end());
  // The code column is hidden, which also keeps the made-up code "hj" out of sight.
  out.visible.insert(QStringLiteral("bm"), false);
  out.printKey = QStringLiteral("projectsrfymingxitjy");
  out.printVars = {{QStringLiteral("项目名称"), name},
                   {QStringLiteral("本期总费用"), figures.period},
                   {QStringLiteral("累计总费用"), figures.total},
                   {QStringLiteral("进货总金额"), figures.purchases},
                   {QStringLiteral("销售总金额"), figures.sales},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
  // Every account's titles are printed: the print dialog takes any number of
  // variables.
  for (int k = 0; k < accounts.count(); ++k) {
    // Each account takes two neighbouring columns and two consecutive title numbers: account 0 has
    // 标题1 and 标题2, account 1 has 标题3 and 标题4. A print layout that uses these names depends on the
    // order of the accounts.
    const QString period = QStringLiteral("本期") + accounts.column(k).name;
    const QString since = QStringLiteral("累计") + accounts.column(k).name;
    out.added.push_back({accounts.field(k, 0), period, views::Foot::None, 80});
    out.added.push_back({accounts.field(k, 1), since, views::Foot::None, 80});
    out.printVars.push_back({QStringLiteral("标题%1").arg(2 * k + 1), period});
    out.printVars.push_back({QStringLiteral("标题%1").arg(2 * k + 2), since});
  }
  out.added.push_back({views::Pivot::total_field(), kTotal, views::Foot::None, 100});
}

}  // namespace statistics

using namespace statistics;
using namespace views;

namespace {

// No footers: parent projects already contain their sub-projects and the last row is the total, so
// a column sum would count amounts repeatedly.
const QVector<StatColumn> kPivotColumns = {{"bm", "项目编码", Foot::None, nullptr, 100},
                                           {"mc", "项目名称", Foot::None, nullptr, 200}};
const QVector<StatColumn> kDetailColumns = {{"bm", "费用编码", Foot::None, nullptr, 100},
                                            {"mc", "费用名称", Foot::None, nullptr, 200}};

// These are shared with other windows, so a period or project left in them could be read by the
// next one.
void clear_paras() {
  for (QString* p : {&para1, &para2, &para3, &para4, &para5, &para6}) p->clear();
}

}  // namespace

// ------------------------------------------------------------------ Tprojectsrfytj

Tprojectsrfytj::Tprojectsrfytj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tprojectsrfytj"), QStringLiteral("项目费用"), kPivotColumns,
                     QStringLiteral("Txzrq"), 2, parent) {
  // open_mode is the detail list's; the appended rows stay last.
  pickerSetsMode_ = false;
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("单据明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("费用明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("期间"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印预览"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { expense_detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Tprojectsrfytj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_project_expense_pivot(account_db(), p, items_, rows, out);
}

void Tprojectsrfytj::after_compute() {
  // The window reads no side or grouping.
  para3.clear();
  para4.clear();
}

bool Tprojectsrfytj::detail() {
  if (shown_count() == 0) return false;
  // The kept parameters are those the visible rows were computed with, so the list covers the same
  // period as the grid.
  return drill(QStringLiteral("Tsrfymx"), project_expense_detail(kept(), rows(), current_row()));
}

bool Tprojectsrfytj::expense_detail() {
  const int row = current_row();
  const QVariant name = row >= 0 ? rows().value(row, QStringLiteral("mc")) : QVariant();
  auto* w = shell::window<Tprojectsrfymingxitjy>();
  // Without a current row, or with a project whose name is null, name and code go over empty,
  // which scope_of reads as expenses without a project.
  if (name.isNull())
    w->set_values(kept().start(), kept().end(), QString(), QString());
  else
    w->set_values(kept().start(), kept().end(), name.toString(), rows().code(row));
  // The values must be set before this call, because the window takes its parameters from them
  // when it is shown.
  show_registered_window(QStringLiteral("Tprojectsrfymingxitjy"));
  dxDBGrid1->setFocus();
  return true;
}

// QDialog's reject ends here too, so the exit button also clears the shared parameters.
void Tprojectsrfytj::done(int r) {
  clear_paras();
  StatWindowBase::done(r);
}

// ------------------------------------------------------------------ Tprojectsrfymingxitjy

Tprojectsrfymingxitjy::Tprojectsrfymingxitjy(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tprojectsrfymingxitjy"), QStringLiteral("项目费用支出明细"), kDetailColumns,
                     QStringLiteral("Txzrq"), 2, parent) {
  pickerSetsMode_ = false;
  // The "合计" row is an ordinary row of the set and would move among the items if the grid were
  // sorted.
  sortable_ = false;
  // The labels are children of the window, so Qt deletes them with it.
  auto make_label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  Label2 = make_label("Label2");
  Label3 = make_label("Label3");
  Label4 = make_label("Label4");
  Label5 = make_label("Label5");
  Label6 = make_label("Label6");
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  // The project name goes to the far left of the row, the figures after whatever it already holds;
  // the stretch takes up the remaining width.
  top_row()->insertWidget(0, Label2);
  for (QLabel* l : {Label3, Label4, Label5, Label6}) top_row()->addWidget(l);
  top_row()->addStretch(1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("进货明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("销售明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("期间"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { trade_detail(1); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { trade_detail(2); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tprojectsrfymingxitjy::set_values(const QString& start, const QString& end, const QString& name,
                                       const QString& code) {
  // Starting from a fresh StatParams keeps anything from an earlier showing out of the new one.
  values_ = StatParams();
  values_.para[0] = start;
  values_.para[1] = end;
  values_.para[2] = name;
  values_.para[3] = code;
  return true;
}

// The period and project come from set_values, not from the shared parameters; only the costRight
// setting is read from the shared state at each showing.
StatParams Tprojectsrfymingxitjy::params_at_show() const {
  StatParams p = values_;
  p.costRight = StatParams::from_shared().costRight;
  return p;
}

void Tprojectsrfymingxitjy::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_project_expense_detail(account_db(), p, accounts_, rows, out, figures_);
}

void Tprojectsrfymingxitjy::after_compute() {
  // 期间 keeps the project: the next showing starts from the new period.
  values_ = kept();
  // For the pivot's appended rows this is their label, "其它" or "合计".
  Label2->setText(kept().para[2]);
  Label3->setText(figures_.period);
  Label4->setText(figures_.total);
  Label5->setText(figures_.purchases);
  Label6->setText(figures_.sales);
}

// The submode is 1 for purchases and 2 for sales, as the two buttons pass it.
bool Tprojectsrfymingxitjy::trade_detail(int submode) {
  // The project purchase and sales statistics take its code (empty: all).
  return drill(QStringLiteral("Tprojectjhtj"),
               {.paras = {kept().start(), kept().end(), kept().para[3]}, .submode = submode});
}

void Tprojectsrfymingxitjy::done(int r) {
  clear_paras();
  StatWindowBase::done(r);
}
