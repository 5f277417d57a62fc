/*
 * Builds order totals per goods item, partner or handler, and the list of single orders behind one
 * of those totals. compute_order_stats loads the rows of the dimension, merges the grouped sums
 * from order_sources into them by code and then derives the price. A drill-down goes through
 * order_detail, which puts the row's code among the conditions, and order_list, which turns
 * conditions into the list's statement and texts. Both statements take side and period from
 * order_conditions, so they select by the same dates. The list window receives its side and
 * conditions through the shared open_mode and para1 to para8.
 */
#include "statistics/sales/order_stats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/conditions.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

// This text has three uses that must agree: the key of the catch-all row, the key given to sums
// whose handler is NULL, and the value in para[5] by which order_list recognises that row.
const QString kOther = QStringLiteral("其它");

// The key carries its table alias because the statement joins lines (a) and headers (b). The same
// text is used in the select list and in the group by.
struct Dimension {
  int mode;
  const char* key;  // the grouped key
  const char* codeTitle;
  const char* nameTitle;
  const char* type;  // print "类型"
  int para;          // the parameter a drill-down puts the row's code into (0-based)
  bool other;        // a row "其它" for orders without a key
};

// clang-format off
const Dimension kDimensions[] = {
    {1, "a.spbm", "商品编码", "商品名称", "商品", 3, false},
    {2, "b.dwbm", "单位编码", "单位名称", "单位", 2, false},
    {4, "b.jsr",  "员工编码", "员工名称", "员工", 5, true},
};

// One column set serves all three dimensions. compute_order_stats renames bm and mc to suit the
// dimension and hides the goods-only columns for partners and handlers.
const QVector<views::StatColumn> kColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"spgg", "商品规格"},                          {"spxh", "商品型号"},
    {"kcsl", "实际库存数量", views::Foot::Sum},           {"kcje", "实际库存金额", views::Foot::Sum, "0.##"},
    {"dhsl", "订货数量", views::Foot::Sum},               {"dhjj", "订货价格", views::Foot::None, "0.##"},
    {"dhje", "订货金额", views::Foot::Sum, "0.##"},       {"ydsl", "交货数量", views::Foot::Sum},
    {"wdsl", "未交货数量", views::Foot::Sum}};

const QVector<views::DocListColumn> kListColumns = {
    {"rq", "日期", views::Footer::Text, "合计", 90},
    {"djbh", "单据编号", views::Footer::Count, nullptr, 130},
    {"djlx", "类别", views::Footer::None, nullptr, 90},
    {"zy", "摘要", views::Footer::None, nullptr, 200},
    {"dhsl", "订货数量", views::Footer::Sum, "0.######"},
    {"ydsl", "交货数量", views::Footer::Sum, "0.######"},
    {"wdsl", "未交货数量", views::Footer::Sum, "0.######"},
    {"jg", "订货价格", views::Footer::None, nullptr}};
// clang-format on

// The goods-only columns of the grid.
const char* const kGoodsColumns[] = {"spgg", "spxh", "kcsl", "kcje"};

const Dimension* dimension_of(int mode) {
  for (const Dimension& d : kDimensions)
    if (d.mode == mode) return &d;
  return nullptr;
}

// A number without a name is shown as its digits, so the row still tells which kind it holds.
QString order_kind_name(int djlx) {
  if (djlx == 1) return QStringLiteral("进货订单");
  if (djlx == 2) return QStringLiteral("销售订单");
  return QString::number(djlx);
}

// The orders of the side dated in the period, from the line table `a` and
// the headers `b`.
QString order_conditions(const shell::OrderKind& k, const QString& start, const QString& end, QVariantList& v) {
  // The upper bound is the day after the end, compared with <, so an order entered at 15:30 on the
  // last day still counts. The three values follow the order of the placeholders, and callers
  // append theirs afterwards.
  v << k.djlx << views::period_start(start) << views::day_after(end);
  return QStringLiteral(" from %1 a,prindxdd b where a.id=b.id and b.djlx=? and b.rq >= ? and b.rq < ?").arg(k.line_table);
}

// Equality conditions on codes, each only when set.
void add_codes(QString& sql, QVariantList& v, const db::Connection& c,
               std::initializer_list<std::pair<const char*, QString>> codes) {
  // The clause is appended as a continuation, so the caller's text must already contain a where.
  // Text and values grow together, which keeps the placeholders matched to v.
  shell::ConditionSet set;
  for (const auto& [column, value] : codes) set.add(QString::fromLatin1(column), shell::Match::Exact, value);
  const shell::SqlCondition w = shell::render_sql(c, set);
  sql += w.andClause();
  v << w.values;
}

}  // namespace

// An unknown dimension or side yields no statement at all. Otherwise there is one, whose bm column
// is the dimension's key and decides which row receives the sums.
QVector<views::Source> order_sources(const db::Connection& c, const views::StatParams& p) {
  const Dimension* d = dimension_of(p.mode);
  const shell::OrderKind* k = shell::find_order_kind(p.submode);
  if (!d || !k) return {};
  const QString key = QString::fromLatin1(d->key);
  QVariantList v;
  // With lines of 20 ordered and 8 delivered, wdsl is 12. The difference is summed over lines as
  // it stands, so a line delivered beyond its order counts negative and offsets others.
  QString sql = QStringLiteral("select sum(a.sl) as sl,sum(a.hsje) as hsje,sum(a.jhsl) as jhsl,"
                               "sum(a.sl-a.jhsl) as wdsl,%1 as bm")
                    .arg(key);
  sql += order_conditions(*k, p.start(), p.end(), v);
  // These conditions narrow the sums, not the rows: with one partner chosen, the other partners
  // still appear but get nothing merged.
  add_codes(sql, v, c, {{"b.ckbm", p.para[4]}, {"b.dwbm", p.para[2]}, {"a.spbm", p.para[3]}, {"b.jsr", p.para[5]}});
  sql += QStringLiteral(" group by ") + key;
  return {{.name = k->line_table,
           .sql = sql,
           .values = v,
           .key = QStringLiteral("bm"),
           .adds = {{"sl", "dhsl"}, {"hsje", "dhje"}, {"jhsl", "ydsl"}, {"wdsl", "wdsl"}},
           .nullKey = d->other ? kOther : QString()}};
}

void compute_order_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  const bool purchase = p.submode == 1;
  out.caption = views::period_caption(purchase ? QStringLiteral("进货订单统计 期间") : QStringLiteral("销售订单统计 期间"),
                               p.start(), p.end());
  const Dimension* d = dimension_of(p.mode);
  for (const char* f : kGoodsColumns) out.visible.insert(QString::fromLatin1(f), p.mode == 1);
  // Caption and column visibility are already set here, so an unknown mode or side shows an empty
  // grid under a proper caption. Below this point d is used without another test.
  if (!d || !shell::find_order_kind(p.submode)) {
    rows.clear();
    return;
  }
  out.titles.insert(QStringLiteral("bm"), QString::fromUtf8(d->codeTitle));
  out.titles.insert(QStringLiteral("mc"), QString::fromUtf8(d->nameTitle));

  // The dimension's rows, whatever its own condition: the goods in use with
  // a stock row (in the chosen warehouse), the partners, the employees.
  QString sql;
  QVariantList v;
  if (p.mode == 1) {
    // exists, rather than a join, keeps a goods item with stock rows in several warehouses to a
    // single row. kcsl and kcje are read from spbm itself, so a chosen warehouse decides which
    // goods appear but does not change those two figures.
    sql = QStringLiteral("select a.pybm,a.spbm as bm,a.spmc as mc,a.spgg,a.spxh,a.spcd,a.sptm,a.fl,a.kcsl,a.kcje "
                         "from spbm a where a.zz=0 and exists (select 1 from sptz b where b.spbm=a.spbm");
    // The bracket of exists is still open, so the condition falls inside the subquery, where b
    // means sptz and not the order headers. It is closed on the next line.
    add_codes(sql, v, c, {{"b.ckbm", p.para[4]}});
    sql += QStringLiteral(") order by a.spbm");
  } else if (p.mode == 2) {
    sql = QStringLiteral("select dwbm as bm,dwmc as mc from wldwbm where zz=0 order by dwbm");
  } else {
    // The extra row must exist before merging, because order_sources files the sums without a
    // handler under its key.
    sql = views::with_catch_all_row(QStringLiteral("select ygbm as bm,ygmc as mc from ygbm where zz=0"), v, kOther);
  }
  const QStringList values{"dhsl", "dhjj", "dhje", "ydsl", "wdsl"};
  rows.load(c, sql, v, QStringLiteral("bm"), values);
  for (const views::Source& s : order_sources(c, p)) merge(c, rows, s);
  // The order price at two decimals; 0 when nothing was ordered.
  for (int r = 0; r < rows.rowCount(); ++r) {
    // Rounding before the test treats a tiny remainder of floating-point sums as zero instead of
    // dividing by it. An amount of 250 for 12 pieces gives 20.83.
    const double sl = rows.number(r, QStringLiteral("dhsl"));
    if (text::round6(sl) != 0) rows.set(r, QStringLiteral("dhjj"), text::round_to(rows.number(r, QStringLiteral("dhje")) / sl, 2));
  }
  // The stock amount is a cost amount.
  if (p.mode == 1 && !p.costRight) rows.set_all(QStringLiteral("kcje"), 0.0);

  // No warehouse or department in the line.
  std::array<QString, 8> shown = p.para;
  shown[4].clear();
  shown[6].clear();
  out.label = views::condition_label(shown);
  out.printKey = QStringLiteral("dwjhddtj");
  out.printVars = {{QStringLiteral("标题"), purchase ? QStringLiteral("进货统计") : QStringLiteral("销售统计")},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(d->type)},
                   {QStringLiteral("小标题"), out.label}};
}

// The seven conditions are copied first, then the row's code replaces the one of its dimension: a
// handler row (mode 4) writes index 5, a partner row (mode 2) index 2. The catch-all row hands
// over its text as the code.
views::Handover order_detail(const views::StatParams& p, const QString& code) {
  views::Handover h;
  for (int i = 0; i < 7; ++i) h.paras << p.para[i];
  if (const Dimension* d = dimension_of(p.mode)) h.paras[d->para] = code;
  h.mode = p.submode == 1 ? 1 : 2;
  return h;
}

OrderList order_list(const std::array<QString, 8>& para, int side) {
  OrderList out;
  const QString title = side == 1 ? QStringLiteral("购进订单明细") : QStringLiteral("销售订单明细");
  out.caption = views::period_caption(title + QStringLiteral(" 期间"), para[0], para[1]);
  // The lookups leave their answer in the shared sp_info and result2, so each name is read right
  // after its own lookup, before another one can replace it. A code that is not found is left out
  // of the label but still restricts the statement.
  if (!para[3].isEmpty() && lookup_goods(para[3], QStringLiteral("bm"))) out.label += QStringLiteral("商品名称：") + sp_info.spmc;
  if (!para[2].isEmpty() && lookup_code_name(QStringLiteral("wldw"), para[2], QStringLiteral("bm")))
    out.label += QStringLiteral(" 单位名称：") + result2;
  if (para[5] == kOther) out.label += QStringLiteral(" 经手：其它");
  else if (!para[5].isEmpty() && lookup_code_name(QStringLiteral("ygbm"), para[5], QStringLiteral("bm")))
    out.label += QStringLiteral(" 经手：") + result2;
  out.printVars = {{QStringLiteral("标题"), title},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("小标题"), out.label}};

  const shell::OrderKind* k = shell::find_order_kind(side);
  if (!k) {
    // The orders of a kind no order has: none.
    out.sql = QStringLiteral("select b.id as id,b.djlx as djlx,b.rq as rq,b.djbh as djbh,b.zy as zy,"
                             "cast(0 as float) as dhsl,cast(0 as float) as ydsl,cast(0 as float) as wdsl,"
                             "cast(0 as float) as jg from prindxdd b where b.djlx=?");
    // The statement returns the same nine columns as the normal one, so the grid's fields still
    // match.
    out.values << side;
    return out;
  }
  // The price with tax weighted by quantity over the order's matching lines;
  // 0 when their quantities add up to 0.
  out.sql = QStringLiteral("select a.id as id,b.djlx as djlx,b.rq as rq,b.djbh as djbh,b.zy as zy,"
                           "sum(a.sl) as dhsl,sum(a.jhsl) as ydsl,sum(a.sl-a.jhsl) as wdsl,"
                           "case when round(sum(a.sl),6)=0 then 0 else round(sum(a.hsdj*a.sl)/sum(a.sl),2) end as jg");
  // As an example of the price above, 10 pieces at 5 and 30 at 7 give 260 / 40 = 6.5. From here
  // on, text and values must be extended in the same order, since the placeholders are positional.
  out.sql += order_conditions(*k, para[0], para[1], out.values);
  // The goods condition applies to lines, so an order with several goods shows the quantities and
  // price of the chosen one alone.
  add_codes(out.sql, out.values, account_db(), {{"a.spbm", para[3]}, {"b.dwbm", para[2]}});
  // "其它": the orders without a handler (saves store an empty one as NULL).
  if (para[5] == kOther) out.sql += QStringLiteral(" and b.jsr is null");
  else add_codes(out.sql, out.values, account_db(), {{"b.jsr", para[5]}});
  // The header fields are grouped because SQL requires it of plain selected columns. They are
  // equal on all lines of an order, so they do not split it.
  out.sql += QStringLiteral(" group by a.id,b.djlx,b.rq,b.djbh,b.zy");
  return out;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Tdwjhddtj

Tdwjhddtj::Tdwjhddtj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tdwjhddtj"), QStringLiteral("单位进货订单统计"), kColumns, QStringLiteral("Txzrq3"),
                     6, parent) {
  // The order statistics do not sort by column.
  disconnect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &StatWindowBase::sort_by_column);
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("过滤"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印预览"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  connect(CheckBox1, &QCheckBox::clicked, this, &Tdwjhddtj::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdwjhddtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_order_stats(account_db(), p, rows, out);
}

void Tdwjhddtj::after_compute() { CheckBox1->setChecked(false); }

// Tests the ordered quantity alone, so a goods row that has stock but no orders is hidden too.
void Tdwjhddtj::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero({QStringLiteral("dhsl")});
  else clear_filter();
}

// kept() tells which dimension the rows were computed for; the flag is true for goods.
bool Tdwjhddtj::filter() { return filter_dimension(kept().mode == 1); }

bool Tdwjhddtj::detail() { return drill(QStringLiteral("Tjhxsddmx"), order_detail(kept(), current_code())); }

// ------------------------------------------------------------------ Tjhxsddmx

Tjhxsddmx::Tjhxsddmx(QWidget* parent)
    : DocListBase(QStringLiteral("Tjhxsddmx"), QStringLiteral("购销订单明细"), kListColumns, parent) {
  list.reversedField.clear();  // orders are never reversed
  list.kindName = order_kind_name;
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setDisplayMask(QStringLiteral("jg"), QStringLiteral("0.##"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("查看单据"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("打印预览"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Tjhxsddmx::open_order);
  // The variables are read at the click, so the print matches the latest FormShow.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    print(QStringLiteral("jhxsddmx"), shown_.printVars);
    dxDBGrid1->setFocus();
  });
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window. They are skipped so that the list is not reloaded then.
void Tjhxsddmx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tjhxsddmx::FormShow() {
  place();
  // Kept as a member because open_order later overwrites the shared open_mode.
  mode_ = open_mode;
  const std::array<QString, 8> para{para1, para2, para3, para4, para5, para6, para7, para8};
  shown_ = order_list(para, mode_);
  setWindowTitle(shown_.caption);
  Label1->setText(shown_.label);
  reset_sort();
  set_source(shown_.sql, shown_.values);
  dxDBGrid1->setFocus();
}

// False means an empty list and nothing else: an order whose kind is unknown opens no window, yet
// the result is true.
bool Tjhxsddmx::open_order() {
  if (empty()) return false;
  const shell::OrderKind* k = shell::find_order_kind(static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx")))));
  if (k) {
    // The id and the mode go into shared state before the window is shown, since the call itself
    // passes just the window's name.
    sel_id = db::to_int64(current_value(QStringLiteral("id")));
    open_id = sel_id;
    open_mode = 2;
    show_registered_window(k->window);
  }
  dxDBGrid1->setFocus();
  return true;
}
