/*
 * Builds two linked views of what sales cost: one row per document over five line tables, and the
 * lines of a single document. The free functions create the SQL, load the rows and blank the costs
 * for users without the right to see them; the window classes add selectors, buttons and the
 * hand-over between the two. The list passes the chosen document through the shared result_flag
 * and open_id, which the line window copies when shown. A cost moved there comes back as a signal
 * and is added to the list's current row, so the list is not queried again.
 */
#include "statistics/sales/cost_stats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dm1.h"
#include "shell/opener.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "views/doclist.h"

namespace statistics {

namespace {

// A sales line table: its kind, whether it is a return (figures negative)
// and whether it is a settlement (amount je, no discount).
struct CostTable {
  // Pasted into the SQL text as it stands, because a table name cannot be a bound value; keep it
  // to the fixed names of kTables.
  const char* table;
  // The value prindx.djlx must have for documents whose lines lie in this table, and the key that
  // table_of searches by.
  int djlx;
  bool ret;
  bool settlement;
};

// clang-format off
const CostTable kTables[] = {
    {"xsd",   4,  false, false},
    {"xsthd", 5,  true,  false},
    {"lsd",   7,  false, false},
    {"lsthd", 8,  true,  false},
    {"wtjs",  29, false, true},
};

// The field names must match the aliases selected in cost_stats_sql. id and hcbz are loaded
// without a column here: id finds the document to open, hcbz feeds the reversed filter.
const QVector<views::StatColumn> kColumns = {
    {"djlx", "类别", views::Foot::None, nullptr, 90},
    {"rq", "日期", views::Foot::Total, nullptr, 90},
    {"djbh", "编号", views::Foot::Count, nullptr, 130},
    {"zy", "摘要", views::Foot::None, nullptr, 160},
    {"zkje", "销售金额", views::Foot::Sum, "0.##"},
    {"cbje", "成本金额", views::Foot::Sum, "0.##"},
    {"lr", "毛利", views::Foot::Sum, "0.##"},
    {"dwmc", "往来单位", views::Foot::None, nullptr, 200}};

// The two price columns have no footer sum, since adding unit prices gives no meaningful figure.
// The titles of sl, zkdj and zkje are replaced by compute_cost_lines according to the kind.
const QVector<views::StatColumn> kLineColumns = {
    {"spbm", "商品编码", views::Foot::Total, nullptr, 100},
    {"spmc", "商品名称", views::Foot::Count, nullptr, 160},
    {"cbsf", "成本算法", views::Foot::None, nullptr, 90},
    {"ph", "批号", views::Foot::None, nullptr, 90},
    {"scrq", "生产日期", views::Foot::None, nullptr, 90},
    {"cbjj", "成本价", views::Foot::None, "0.######"},
    {"sl", "销售数量", views::Foot::Sum, "0.######"},
    {"zkdj", "销售单价", views::Foot::None, "0.######"},
    {"zkje", "销售金额", views::Foot::Sum, "0.##"},
    {"cbje", "成本金额", views::Foot::Sum, "0.##"},
    {"lr", "毛利", views::Foot::Sum, "0.##"}};

// The selectors: 单据类型： (a kind, 0 all) and 红冲过滤：.
const struct { const char* text; int djlx; } kKinds[] = {
    {"全部", 0}, {"销售单", 4}, {"销售退货单", 5}, {"零售单", 7}, {"零售退货单", 8}, {"委托结算单", 29}};
// clang-format on

const CostTable* table_of(int kind) {
  // A kind outside the five of kTables gives null, which callers have to test before they use the
  // result.
  for (const CostTable& t : kTables)
    if (t.djlx == kind) return &t;
  // Reached for kind 0 as well, the value Txscbmx holds before it is first shown.
  return nullptr;
}

// The line's cost amount as its posting kept it.
const QString kCost = QStringLiteral("a.cbje");

// Appends a condition and its value together, so the question marks in the text and the entries of
// v stay in the same order.
void add_equal(QString& sql, QVariantList& v, const QString& column, const QString& value) {
  // An empty condition means no restriction: neither text nor value is added.
  if (value.isEmpty()) return;
  sql += QStringLiteral(" and %1=?").arg(column);
  v << value;
}

}  // namespace

// Each table yields a subquery that sums its lines by document, and the outer select joins header
// and partner to those sums. The parts cannot return the same document twice, because each asks
// for a different b.djlx. The caller's v receives the values of the five parts one after another,
// so it must be passed on with this statement unchanged.
QString cost_stats_sql(const db::Connection& c, const views::StatParams& p, QVariantList& v) {
  QStringList parts;
  for (const CostTable& t : kTables) {
    const QString amount = t.settlement ? QStringLiteral("a.je") : QStringLiteral("a.zkje");
    // Returns are negated after summing. A return of goods sold at 100 that cost 70 gives zkje
    // -100, cbje -70 and lr -30, so the footers show net figures.
    const QString sign = t.ret ? QStringLiteral("*(-1)") : QString();
    // The lines summed by document alone; the header and the partner's name
    // joined to the sums.
    QString sql = QStringLiteral(
                      "select a.id as id,sum(%1)%3 as zkje,sum(%2)%3 as cbje,sum(%1-%2)%3 as lr "
                      "from %4 a,prindx b where a.id=b.id and b.djlx=? and b.rq >= ? and b.rq < ? and b.draft=0")
                      .arg(amount, kCost, sign, QString::fromLatin1(t.table));
    // These three values belong to the question marks already in the text and must be added before
    // those of the optional conditions. The end is exclusive and lies a day after the last one
    // chosen, so a document with a time on that last day still counts.
    v << t.djlx << views::period_start(p.start()) << views::day_after(p.end());
    // The goods condition sits inside the sum, so a document with several goods shows the figures
    // of the matching lines alone, not its full amount.
    add_equal(sql, v, QStringLiteral("a.spbm"), p.para[3]);
    add_equal(sql, v, QStringLiteral("b.dwbm"), p.para[2]);
    add_equal(sql, v, QStringLiteral("b.ckbm"), p.para[4]);
    add_equal(sql, v, QStringLiteral("b.jsr"), p.para[5]);
    // Departments match by prefix, so a department code also brings in the codes that begin with
    // it.
    if (!p.para[6].isEmpty()) {
      sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.bmbm"));
      v << db::like_prefix(p.para[6]);
    }
    // The wrapper has no question marks of its own, so putting the subquery into it leaves the
    // order of the values intact. The group by is added here because the optional conditions had
    // to come before it.
    parts << QStringLiteral(
                 "select s.id as id,b.rq as rq,b.djbh as djbh,b.zy as zy,b.djlx as djlx,b.hcbz as hcbz,"
                 "b.djgs as djgs,c.dwmc as dwmc,s.zkje as zkje,s.cbje as cbje,s.lr as lr from (%1 group by a.id) s,"
                 "prindx b,wldwbm c where b.id=s.id and c.dwbm=b.dwbm")
                 .arg(sql);
  }
  // The final order by applies to the whole union, not to its last part.
  return parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by id");
}

// Loads the rows first, then overwrites the cost figures where the right is missing, then fills in
// the heading and print texts.
void compute_cost_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  QVariantList v;
  const QString sql = cost_stats_sql(c, p, v);
  rows.load(c, sql, v, QStringLiteral("id"), {});
  // Costs are blanked in the loaded rows rather than in the statement, so the SQL is the same for
  // both kinds of user. The sales amount stays visible.
  if (!p.costRight) {
    rows.set_all(QStringLiteral("cbje"), 0.0);
    rows.set_all(QStringLiteral("lr"), 0.0);
  }
  // The caption and label have to be set before printVars, which is built from them.
  out.caption = views::period_caption(QStringLiteral("销售成本统计 期间"), p.start(), p.end());
  out.label = views::condition_label(p.para);
  out.printKey = QStringLiteral("xscbfx");
  out.printVars = {{QStringLiteral("小标题"), out.label},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

// Unlike the document list, the lines of a return keep positive amounts and costs and only the
// profit is negated: 100 returned at a cost of 70 shows 100, 70 and -30. An unknown kind empties
// the rows and leaves out as it was.
void compute_cost_lines(db::Connection& c, int kind, qint64 id, bool costRight, views::RowSet& rows, views::Computed& out) {
  const CostTable* t = table_of(kind);
  if (!t) {
    rows.clear();
    return;
  }
  // A settlement line has its price in dj and its amount in je; the aliases zkdj and zkje let one
  // column list serve all five kinds.
  const QString price = t->settlement ? QStringLiteral("a.dj") : QStringLiteral("a.zkdj");
  const QString amount = t->settlement ? QStringLiteral("a.je") : QStringLiteral("a.zkje");
  const QString profit = t->ret ? QStringLiteral("-(%1-%2)") : QStringLiteral("%1-%2");
  rows.load(c,
            QStringLiteral("select a.hh,a.spbm,b.spmc,b.cbsf,a.ph,a.scrq,a.cbjj,a.sl,%1 as zkdj,%2 as zkje,%3 as cbje,"
                           "%4 as lr from %5 a,spbm b where a.spbm=b.spbm and a.id=? order by a.hh")
                .arg(price, amount, kCost, profit.arg(amount, kCost), QString::fromLatin1(t->table)),
            {id}, QStringLiteral("hh"), {});
  // The unit cost is blanked too, since with the quantity it would reveal the cost amount.
  if (!costRight) {
    for (const char* f : {"cbjj", "cbje", "lr"}) rows.set_all(QString::fromLatin1(f), 0.0);
  }
  out.caption = QStringLiteral("成本明细");
  const bool ret = t->ret;
  // Both wordings are written out, so the titles of a sale do not depend on a return having been
  // shown before. A settlement takes the sales wording.
  out.titles = {{QStringLiteral("sl"), ret ? QStringLiteral("退货数量") : QStringLiteral("销售数量")},
                {QStringLiteral("zkdj"), ret ? QStringLiteral("退货单价") : QStringLiteral("销售单价")},
                {QStringLiteral("zkje"), ret ? QStringLiteral("退货金额") : QStringLiteral("销售金额")}};
  for (const char* f : {"cbsf", "ph", "scrq"}) out.visible.insert(QString::fromLatin1(f), !t->settlement);
}

// Gives the differences to add to a document row, using the signs of cost_stats_sql. When a line's
// cost goes from 70 to 80, a sale gets cbje +10 and lr -10, a return cbje -10 and lr +10. A kind
// not in kTables is treated as a sale.
CostChange cost_change(int kind, double oldAmount, double newAmount) {
  const CostTable* t = table_of(kind);
  const double d = newAmount - oldAmount;
  if (t && t->ret) return {.cbje = -d, .lr = d};
  return {.cbje = d, .lr = -d};
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Txscbfx

Txscbfx::Txscbfx(QWidget* parent)
    : StatWindowBase(QStringLiteral("Txscbfx"), QStringLiteral("销售成本统计"), kColumns, QStringLiteral("Txzrq3"), 7,
                     parent) {
  rows_model()->reversedField = QStringLiteral("hcbz");
  rows_model()->kindField = QStringLiteral("djlx");
  rows_model()->kindName = views::doc_kind_name;
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  auto* kindLabel = new QLabel(QStringLiteral("单据类型："), this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The kind travels as item data, so the filter does not depend on the position in the list. 全部
  // must stay first, because after_compute selects index 0.
  for (const auto& k : kKinds) ComboBox1->addItem(QString::fromUtf8(k.text), k.djlx);
  auto* reversedLabel = new QLabel(QStringLiteral("红冲过滤："), this);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // apply_selectors tests for index 1, so the order of these two texts matters.
  ComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("过滤红冲")});
  for (QWidget* w : {static_cast<QWidget*>(kindLabel), static_cast<QWidget*>(ComboBox1),
                     static_cast<QWidget*>(reversedLabel), static_cast<QWidget*>(ComboBox2)})
    top_row()->addWidget(w);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("查看单据"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("成本明细"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印预览"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so resetting
  // the boxes in code does not run the filter twice.
  connect(ComboBox1, &QComboBox::activated, this, [this] { apply_selectors(); });
  connect(ComboBox2, &QComboBox::activated, this, [this] { apply_selectors(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { open_current(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { details(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Txscbfx::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_cost_stats(account_db(), p, rows, out);
}

// A new result starts unfiltered. Setting the indexes emits no activated signal, hence the direct
// call.
void Txscbfx::after_compute() {
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  apply_selectors();
}

// Works on the rows in memory without a new query. The column positions are looked up once and
// captured, which spares a search by name for each row tested.
void Txscbfx::apply_selectors() {
  const int kind = ComboBox1->currentData().toInt();
  const bool hideReversed = ComboBox2->currentIndex() == 1;
  const int kindColumn = rows().columnIndex(QStringLiteral("djlx"));
  const int reversedColumn = rows().columnIndex(QStringLiteral("hcbz"));
  if (kind == 0 && !hideReversed) {
    set_filter(nullptr);
    return;
  }
  // A row must pass both tests: with 销售单 and 过滤红冲 chosen, a row of kind 4 whose hcbz is set is
  // still hidden.
  set_filter([this, kind, hideReversed, kindColumn, reversedColumn](int row) {
    if (kind != 0 && db::to_int64(rows().value(row, kindColumn)) != kind) return false;
    return !hideReversed || !db::to_flag(rows().value(row, reversedColumn));
  });
}

bool Txscbfx::open_current() {
  const int r = current_row();
  if (r < 0) return false;
  sel_id = db::to_int64(rows().value(r, QStringLiteral("id")));
  open_document(static_cast<int>(db::to_int64(rows().value(r, QStringLiteral("djlx")))), 3, sel_id);
  dxDBGrid1->setFocus();
  return true;
}

// Runs the line window modally for the current row; false means there was no row.
bool Txscbfx::details() {
  const int r = current_row();
  if (r < 0) return false;
  // Kind and id must be stored before exec, because Txscbmx::showEvent reads them from these
  // shared variables.
  result_flag = static_cast<int>(db::to_int64(rows().value(r, QStringLiteral("djlx"))));
  open_id = db::to_int64(rows().value(r, QStringLiteral("id")));
  Txscbmx* w = shell::window<Txscbmx>();
  // The link lasts for this one exec. If it were kept and the same window opened again, a second
  // link would apply a cost change of 10 as 20.
  const auto link = connect(w, &Txscbmx::costMoved, this, &Txscbfx::cost_moved);
  w->exec();
  disconnect(link);
  dxDBGrid1->setFocus();
  return true;
}

// Called while the line window is still open over the list, so the current row is still the
// document it was opened from. Without the cost right the row keeps its zeros; adding a difference
// would disclose the change.
void Txscbfx::cost_moved(int kind, double oldAmount, double newAmount) {
  const int r = current_row();
  if (r < 0 || !kept().costRight) return;
  const CostChange ch = cost_change(kind, oldAmount, newAmount);
  add_to_row(r, QStringLiteral("cbje"), ch.cbje);
  add_to_row(r, QStringLiteral("lr"), ch.lr);
}

// ------------------------------------------------------------------ Txscbmx

Txscbmx::Txscbmx(QWidget* parent)
    : StatWindowBase(QStringLiteral("Txscbmx"), QStringLiteral("成本明细"), kLineColumns, QString(), 0, parent) {
  // Keeps the lines in the hh order of the statement.
  sortable_ = false;
  dxDBGrid1->setDateField(QStringLiteral("scrq"));
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("调整批次成本"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("拆分数量"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, &Txscbmx::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Txscbmx::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void Txscbmx::showEvent(QShowEvent* e) {
  // A spontaneous show comes from the window system, for instance on restoring a minimized window.
  // The shared variables may hold another document by then, so they are not read again. The copies
  // are taken before the base handler, so anything it starts already sees the right document.
  if (!e->spontaneous()) {
    kind_ = result_flag;
    id_ = open_id;
  }
  StatWindowBase::showEvent(e);
}

void Txscbmx::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_cost_lines(account_db(), kind_, id_, p.costRight, rows, out);
}

void Txscbmx::after_compute() {
  // Neither action on a settlement or on a reversed document (or its copy).
  bool reversed = true;
  // If the query fails, reversed keeps its initial true and both buttons stay disabled.
  try {
    reversed = db::to_flag(account_db().scalar(QStringLiteral("select hcbz from prindx where id=?"), {id_}));
  } catch (const db::DbError&) {
  }
  // Kind 29 is the settlement of kTables.
  const bool enabled = kind_ != 29 && !reversed;
  BitBtn1->setEnabled(enabled);
  BitBtn2->setEnabled(enabled);
}

// Gives -1 when no line is current, which both button handlers take as nothing to do.
int Txscbmx::current_hh() const {
  const int r = current_row();
  return r < 0 ? -1 : static_cast<int>(db::to_int64(rows().value(r, QStringLiteral("hh"))));
}

// Public, so it checks the button's state itself instead of relying on a disabled button not being
// clicked. The signal carries the old and new amounts to the list, then the lines are loaded
// again; if nothing moved, neither happens.
void Txscbmx::BitBtn1Click() {
  const int hh = current_hh();
  if (hh < 0 || !BitBtn1->isEnabled()) return;
  const shell::BatchAdjusted done = shell::adjust_line_batch(kind_, id_, hh);
  if (done.moved) {
    emit costMoved(kind_, done.oldAmount, done.newAmount);
    compute();
  }
  dxDBGrid1->setFocus();
}

// Reloads the lines after a successful split. It emits no costMoved, so the document's row in the
// list stays as it is.
void Txscbmx::BitBtn2Click() {
  const int hh = current_hh();
  if (hh < 0 || !BitBtn2->isEnabled()) return;
  if (shell::split_batch_line(kind_, id_, hh)) compute();
  dxDBGrid1->setFocus();
}
