/*
 * Totals posted purchases or sales per goods item, partner, warehouse, handler or department, and
 * lists the documents behind a total. Both join line tables to the header table prindx through
 * base_conditions, so they share the rule for kind, period and posted state. For totals,
 * load_trade_rows creates the rows, trade_sources builds a grouped statement per table, merging
 * adds the signed figures and side_averages derives the prices last. For lists, side_list unions
 * one select per table and Tjhxsmx shows the result. Tdwjhtj::detail links the two by handing over
 * the row's code and the warehouse rule.
 */
#include "statistics/sales/trade_stats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

// Serves both as a row's key and as a condition value: trade_list turns it into a test for null
// when the row is opened.
const QString kOther = QStringLiteral("其它");

// A line table of the trade documents.
struct TradeTable {
  const char* table;
  // Bound against b.djlx in base_conditions, so a header joins only the line table that belongs to
  // its kind.
  int djlx;
  bool purchase;     // the purchase side (otherwise sales)
  bool ret;          // a return: lowers the figures, its quantity is a return's
  bool consignment;  // wtjs: amount je, no discount and no tax
};

// clang-format off
const TradeTable kTables[] = {
    {"jhd",   1,  true,  false, false},
    {"jhthd", 2,  true,  true,  false},
    {"xsd",   4,  false, false, false},
    {"xsthd", 5,  false, true,  false},
    {"lsd",   7,  false, false, false},
    {"lsthd", 8,  false, true,  false},
    {"wtjs",  29, false, false, true},
};

// Mode 1 is the first entry. The number before the flag is the index in para of the grouping's own
// condition, such as 3 (para4) for goods. Each statement ends in a where clause, if need be where
// 1=1, because load_trade_rows appends its condition with "and".
const TradeDimension kDimensions[] = {
    {"select pybm,spbm as bm,spmc as mc,spgg,spxh,spcd,sptm,fl from spbm where zz=0", "spbm", "spbm",
     "a.spbm", "商品编码", "商品名称", "商品", 3, false},
    {"select dwbm as bm,dwmc as mc from wldwbm where zz=0", "dwbm", "dwbm",
     "b.dwbm", "单位编码", "单位名称", "单位", 2, false},
    {"select ckbm as bm,ckmc as mc from ckbm where 1=1", "ckbm", "ckbm",
     "b.ckbm", "仓库编码", "仓库名称", "仓库", 4, false},
    {"select ygbm as bm,ygmc as mc from ygbm where zz=0", "ygbm", "ygbm",
     "b.jsr", "员工编码", "员工名称", "员工", 5, true},
    {"select bmbm as bm,bmmc as mc from bmbm where 1=1", "bmbm", "bmbm",
     "b.bmbm", "部门编码", "部门名称", "部门", 6, true},
};

// These titles suit goods and purchases; each computation replaces those of code, name, quantity
// and amount to fit its grouping and side.
const QVector<views::StatColumn> kColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"jhsl", "进货数量", views::Foot::Sum},               {"jhjj", "均价", views::Foot::None, "0.######"},
    {"jhje", "进货金额", views::Foot::Sum, "0.##"},       {"se", "税额", views::Foot::Sum, "0.##"},
    {"hsdj", "含税价", views::Foot::None, "0.######"},    {"hsje", "含税金额", views::Foot::Sum, "0.##"}};

// The price has no footer sum because prices of different documents can't be added up. The titles
// of rksl and cksl are replaced in FormShow.
const QVector<views::DocListColumn> kListColumns = {
    {"rq", "日期", views::Footer::Text, "合计", 90},
    {"djbh", "编号", views::Footer::Count, nullptr, 130},
    {"djlx", "类别", views::Footer::None, nullptr, 90},
    {"zy", "摘要", views::Footer::None, nullptr, 200},
    {"rksl", "进货数量", views::Footer::Sum, "0.######"},
    {"cksl", "退货数量", views::Footer::Sum, "0.######"},
    {"jg", "价格", views::Footer::None, nullptr},
    {"dwmc", "往来单位", views::Footer::None, nullptr, 200}};

// The list modes: the tables read, in order, and whether they are purchases.
struct ListMode {
  int mode;
  bool purchase;
  QVector<const char*> tables;
};
// Modes 1 and 2 take a whole side, the others a single table. Each name must also stand in
// kTables, since side_list uses the lookup result without a test.
const ListMode kListModes[] = {
    {1, true,  {"jhd", "jhthd"}},
    {2, false, {"xsd", "xsthd", "lsd", "lsthd", "wtjs"}},
    {3, true,  {"jhd"}},
    {4, true,  {"jhthd"}},
    {5, false, {"xsd"}},
    {6, false, {"xsthd"}},
    {7, false, {"lsd"}},
    {8, false, {"lsthd"}},
};
// clang-format on

const TradeTable* table_of(const QString& name) {
  for (const TradeTable& t : kTables)
    if (name == QLatin1String(t.table)) return &t;
  // Callers treat an unknown name differently: trade_warehouse and trade_statement throw, while
  // trade_sums falls back to the ordinary columns.
  return nullptr;
}

// The conditions common to the statistics and the list: the table's kind and
// the period, posted documents only.
QString base_conditions(const TradeTable& t, const QString& start, const QString& end, QVariantList& v) {
  // The values must be appended in the order of the placeholders. The end is exclusive at the
  // following day, so a document entered at 18:00 on the last day still counts.
  v << t.djlx << views::period_start(start) << views::day_after(end);
  return QStringLiteral(" where a.id=b.id and b.djlx=? and b.rq >= ? and b.rq < ? and b.draft=0");
}

void add_equal(QString& sql, QVariantList& v, const QString& column, const QString& value) {
  // An empty value means no condition, not a search for empty codes. The column is pasted into the
  // SQL as text and must come from the code; only the value is bound.
  if (value.isEmpty()) return;
  sql += QStringLiteral(" and %1=?").arg(column);
  v << value;
}

}  // namespace

// Returns an SQL expression rather than a code, so it can serve as the grouping key or as the left
// side of a condition.
QString trade_warehouse(const QString& table) {
  const TradeTable* t = table_of(table);
  if (!t) throw db::DbError(QStringLiteral("no trade line table %1").arg(table));
  // A settlement moves no stock and records none.
  return t->consignment ? QStringLiteral("b.ckbm")
                        : posted_warehouse_sql(table, QStringLiteral("a"), QStringLiteral("b.ckbm"));
}

// Modes are 1-based and the array 0-based; a mode outside 1 to 5 gives null, which callers have to
// test.
const TradeDimension* trade_dimension(int mode) { return mode >= 1 && mode <= 5 ? &kDimensions[mode - 1] : nullptr; }

void load_trade_rows(db::Connection& c, const TradeDimension& d, const QString& own, const QStringList& accumulators,
                     views::RowSet& rows, views::Computed& out) {
  out.titles.insert(QStringLiteral("bm"), QString::fromUtf8(d.codeTitle));
  out.titles.insert(QStringLiteral("mc"), QString::fromUtf8(d.nameTitle));
  QString sql = QString::fromLatin1(d.rows);
  QVariantList v;
  if (!own.isEmpty()) {
    // The condition uses the real column name, because standard SQL doesn't allow the select alias
    // bm in a where clause.
    sql += QStringLiteral(" and %1=?").arg(QString::fromLatin1(d.code));
    v << own;
  }
  if (d.other) {
    // The statement goes in without an order by, which is appended only in the other branch.
    sql = views::with_catch_all_row(sql, v, kOther);
  } else {
    sql += QStringLiteral(" order by ") + QString::fromLatin1(d.order);
  }
  // Rows are keyed by bm, the same alias under which trade_statement selects its key, so merging
  // can match the two.
  rows.load(c, sql, v, QStringLiteral("bm"), accumulators);
}

// Both variants deliver the same four aliases, so the adds need no special case. A settlement with
// je 200 gives zkje 200, sj 0 and hsje 200.
QString trade_sums(const QString& table) {
  const TradeTable* t = table_of(table);
  return t && t->consignment
             ? QStringLiteral("sum(a.sl) as sl,sum(a.je) as zkje,sum(0) as sj,sum(a.je) as hsje")
             : QStringLiteral("sum(a.sl) as sl,sum(a.zkje) as zkje,sum(a.sj) as sj,sum(a.hsje) as hsje");
}

// Conditions come from para by position: 0 and 1 the period, 2 partner, 3 goods, 4 warehouse, 5
// handler, 6 department. Values are appended to v in step with the placeholders, so figures and
// key, which are pasted in ahead of them, must not contain any.
QString trade_statement(const db::Connection& c, const QString& table, const QString& figures, const QString& key,
                        const std::array<QString, 8>& para, bool postedWarehouse, QVariantList& v,
                        const TradeConditions& more) {
  const TradeTable* t = table_of(table);
  if (!t) throw db::DbError(QStringLiteral("no trade line table %1").arg(table));
  QString sql = QStringLiteral("select %1,%2 as bm from %3 a,prindx b").arg(figures, key, QString::fromLatin1(t->table));
  sql += base_conditions(*t, para[0], para[1], v);
  add_equal(sql, v, QStringLiteral("b.dwbm"), para[2]);
  add_equal(sql, v, QStringLiteral("a.spbm"), para[3]);
  // The posted warehouse is an expression that depends on the table, so it is asked for per table;
  // the header's is the plain column.
  add_equal(sql, v, postedWarehouse ? trade_warehouse(table) : QStringLiteral("b.ckbm"), para[4]);
  add_equal(sql, v, QStringLiteral("b.jsr"), para[5]);
  // Departments match by prefix, so 01 also counts documents of 0102.
  if (!para[6].isEmpty()) {
    sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.bmbm"));
    v << db::like_prefix(para[6]);
  }
  // The hook runs after the common conditions and before the grouping, so it can append further
  // "and" conditions together with their values.
  if (more) more(table, sql, v);
  // The key expression is repeated because grouping by the alias bm isn't standard SQL.
  return sql + QStringLiteral(" group by ") + key;
}

// Selects the tables of one side and leaves the statement to the callback, so the grouping can
// differ while signs and target columns stay the same. Submode 1 means purchases, any other value
// sales.
QVector<views::Source> side_sources(int submode, const std::function<QString(const QString&, QVariantList&)>& statement,
                             const QString& nullKey) {
  QVector<views::Source> out;
  for (const TradeTable& t : kTables) {
    if (t.purchase != (submode == 1)) continue;
    const QString table = QString::fromLatin1(t.table);
    // Each source needs its own list, since its values belong to its statement alone.
    QVariantList v;
    const QString sql = statement(table, v);
    // Returns are subtracted on merging: 10 received and 3 returned leave 7.
    const double sign = t.ret ? -1 : 1;
    out.push_back({.name = table,
                   .sql = sql,
                   .values = v,
                   .key = QStringLiteral("bm"),
                   .adds = {{"sl", "jhsl", sign}, {"zkje", "jhje", sign}, {"sj", "se", sign}, {"hsje", "hsje", sign}},
                   .nullKey = nullKey});
  }
  return out;
}

const QVector<views::StatColumn>& trade_columns() { return kColumns; }

// Must run after all sources are merged, because the price comes from the net totals. Receipts of
// 10 for 100 and a return of 2 for 30 leave 8 for 70, so the average is 8.75; averaging the
// tables' own prices would give something else.
void side_averages(views::RowSet& rows) {
  for (int r = 0; r < rows.rowCount(); ++r) {
    const double sl = rows.number(r, QStringLiteral("jhsl"));
    rows.set(r, QStringLiteral("jhjj"), views::average(rows.number(r, QStringLiteral("jhje")), sl));
    rows.set(r, QStringLiteral("hsdj"), views::average(rows.number(r, QStringLiteral("hsje")), sl));
  }
}

QVector<views::Source> trade_sources(const db::Connection& c, const views::StatParams& p) {
  const TradeDimension* d = trade_dimension(p.mode);
  // Without a grouping there is no key to group by, so no statement is built.
  if (!d) return {};
  return side_sources(
      p.submode,
      [&](const QString& table, QVariantList& v) {
        // Each line counts where it was posted, as the warehouse's row and
        // as the warehouse condition of every dimension.
        const QString key = p.mode == 3 ? trade_warehouse(table) : QString::fromLatin1(d->key);
        return trade_statement(c, table, trade_sums(table), key, p.para, true, v);
      },
      d->other ? kOther : QString());
}

void compute_trade_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  const bool purchase = p.submode == 1;
  const QString side = purchase ? QStringLiteral("进货") : QStringLiteral("销售");
  // Caption and side titles are set before the mode is tested, so an unknown mode still shows a
  // proper heading over an empty table.
  out.caption = views::period_caption(side + QStringLiteral("统计 期间"), p.start(), p.end());
  out.titles.insert(QStringLiteral("jhsl"), side + QStringLiteral("数量"));
  out.titles.insert(QStringLiteral("jhje"), side + QStringLiteral("金额"));
  const QStringList values{"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"};
  const TradeDimension* d = trade_dimension(p.mode);
  if (!d) {
    rows.clear();
    return;
  }
  // The dimension's rows; with its own condition only that record's row.
  load_trade_rows(c, *d, p.para[d->para], values, rows, out);
  for (const views::Source& s : trade_sources(c, p)) merge(c, rows, s);
  // Comes after the loop because the averages need the net quantity and amounts of all tables.
  side_averages(rows);

  out.label = views::condition_label(p.para);
  out.printKey = QStringLiteral("dwjhtj");
  out.printVars = {{QStringLiteral("标题"), side},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(d->type)},
                   {QStringLiteral("小标题"), out.label}};
}

views::Handover trade_detail(const views::StatParams& p, const QString& code) {
  views::Handover h;
  for (int i = 0; i < 7; ++i) h.paras << p.para[i];
  // The row's code replaces the grouping's own condition and the others stay: from a goods row the
  // code goes to index 3, while a chosen partner at index 2 still applies. An unknown mode passes
  // the conditions on unchanged.
  if (const TradeDimension* d = trade_dimension(p.mode)) h.paras[d->para] = code;
  // These are the list modes for a whole side, so receipts and returns appear together, as the
  // total counts them.
  h.mode = p.submode == 1 ? 1 : 2;
  return h;
}

// Translates the kept conditions into the hook of side_list. The warehouse rule must be the one
// the total was counted by, or the listed quantities won't add up to the row.
TradeList trade_list(const db::Connection& c, const std::array<QString, 8>& para, int mode, ListWarehouse warehouse) {
  Q_UNUSED(c);
  const bool posted = warehouse == ListWarehouse::Posted;
  return side_list(mode, para[0], para[1], views::condition_label(para, true),
                   [&](const QString& table, QString& sql, QVariantList& v) {
                     add_equal(sql, v, QStringLiteral("a.spbm"), para[3]);
                     add_equal(sql, v, QStringLiteral("b.dwbm"), para[2]);
                     add_equal(sql, v, posted ? trade_warehouse(table) : QStringLiteral("b.ckbm"), para[4]);
                     for (const auto& [column, value] : {std::pair{QStringLiteral("b.jsr"), para[5]},
                                                          std::pair{QStringLiteral("b.bmbm"), para[6]}}) {
                       // "其它": the documents without one (saves store an empty code as NULL).
                       if (value == kOther) sql += QStringLiteral(" and %1 is null").arg(column);
                       else add_equal(sql, v, column, value);
                     }
                   });
}

// Builds one select per table of the mode and joins them into a single statement. The hook adds
// the caller's conditions to each select; quantities and price then cover only the matching lines
// of a document, not the whole document.
TradeList side_list(int mode, const QString& start, const QString& end, const QString& label,
                    const TradeConditions& more) {
  TradeList out;
  const ListMode* m = nullptr;
  for (const ListMode& lm : kListModes)
    if (lm.mode == mode) m = &lm;
  // An unknown mode is captioned as sales and gets the empty statement below.
  const bool purchase = m ? m->purchase : false;
  const QString title = purchase ? QStringLiteral("购进商品明细") : QStringLiteral("销售商品明细");
  out.caption = views::period_caption(title + QStringLiteral(" 期间"), start, end);
  out.inTitle = purchase ? QStringLiteral("进货数量") : QStringLiteral("销售数量");
  out.outTitle = QStringLiteral("退货数量");
  out.label = label;
  out.printVars = {{QStringLiteral("标题"), title},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), out.inTitle},
                   {QStringLiteral("小标题"), out.label}};

  QStringList parts;
  for (const char* name : m ? m->tables : QVector<const char*>{}) {
    const TradeTable& t = *table_of(QString::fromLatin1(name));
    // The quantity-weighted price of the document's matching lines; 0 when
    // their quantities add up to 0.
    const QString price = t.consignment ? QStringLiteral("a.dj") : QStringLiteral("a.zkdj");
    // Lines of 2 at 10 and 3 at 20 give (20 + 60) / 5 = 16. The quantity is rounded before the
    // test so that a tiny floating-point remainder counts as 0 and isn't divided by. A return puts
    // its quantity in cksl, any other document in rksl, and the cast zero keeps the column a float
    // in every part of the union.
    QString sql = QStringLiteral(
                      "select a.id as id,b.rq as rq,b.djbh as djbh,b.zy as zy,b.djlx as djlx,b.hcbz as hcbz,"
                      "c.dwmc as dwmc,case when round(sum(a.sl),6)=0 then 0 else "
                      "round(sum(%1*a.sl)/sum(a.sl),2) end as jg,%2 as rksl,%3 as cksl "
                      "from %4 a,prindx b,wldwbm c")
                      .arg(price, t.ret ? QStringLiteral("cast(0 as float)") : QStringLiteral("sum(a.sl)"),
                           t.ret ? QStringLiteral("sum(a.sl)") : QStringLiteral("cast(0 as float)"),
                           QString::fromLatin1(t.table));
    // out.values is shared by all parts and grows in the order of the selects, which is the order
    // of their placeholders in the joined statement.
    sql += base_conditions(t, start, end, out.values);
    sql += QStringLiteral(" and b.dwbm=c.dwbm");
    if (more) more(QString::fromLatin1(t.table), sql, out.values);
    // Grouping by a.id gives one row per document; the header columns are the same within it and
    // are named because SQL demands it of selected columns without an aggregate.
    sql += QStringLiteral(" group by a.id,b.rq,b.djbh,b.zy,b.djlx,b.hcbz,c.dwmc");
    parts << sql;
  }
  // This stand-by select has the same columns and never a row, so the grid gets a valid statement
  // even when no table applies.
  if (parts.isEmpty())
    parts << QStringLiteral("select b.id as id,b.rq as rq,b.djbh as djbh,b.zy as zy,b.djlx as djlx,b.hcbz as hcbz,"
                            "'' as dwmc,cast(0 as float) as jg,cast(0 as float) as rksl,cast(0 as float) as cksl "
                            "from prindx b where 1=2");
  // The tables hold different document kinds, so there are no duplicates to remove, and union all
  // skips the comparison a plain union would make.
  out.sql = parts.join(QStringLiteral(" union all "));
  return out;
}

// Creates the controls as children of w, which therefore owns them, and arranges them around its
// grid. The print button is returned unconnected, because the caller has to supply print key and
// variables.
DetailListControls lay_out_detail_list(views::DocListBase* w) {
  DetailListControls out;
  out.label = new QLabel(w);
  out.label->setObjectName(QStringLiteral("Label1"));
  out.hideReversed = new QCheckBox(QStringLiteral("不显示红冲"), w);
  out.hideReversed->setObjectName(QStringLiteral("CheckBox1"));
  out.open = shell::make_button(w, QStringLiteral("BitBtn1"), QStringLiteral("查看单据"));
  out.print = shell::make_button(w, QStringLiteral("BitBtn2"), QStringLiteral("打印预览"));
  out.close = shell::make_button(w, QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  auto* top = new QHBoxLayout;
  top->addWidget(out.label);
  top->addStretch();
  top->addWidget(out.hideReversed);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {out.open, out.print, out.close}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(w);
  layout->addLayout(top);
  layout->addWidget(w->dxDBGrid1, 1);
  layout->addLayout(buttons);
  // clicked reacts only to the user, so setChecked in FormShow doesn't call this.
  QObject::connect(out.hideReversed, &QCheckBox::clicked, w, [w](bool on) { w->set_hide_reversed(on); });
  QObject::connect(out.open, &QPushButton::clicked, w, [w] { w->open_current(3); });
  QObject::connect(out.close, &QPushButton::clicked, w, &QDialog::reject);
  return out;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Tdwjhtj

Tdwjhtj::Tdwjhtj(QWidget* parent)
    : Tdwjhtj(QStringLiteral("Tdwjhtj"), QStringLiteral("单位进货统计"), kColumns, QStringLiteral("jhsl"), parent) {}

// Derived windows pass their own columns along with the name of their quantity column, which the
// check box filters on; picker and results go straight to the base class.
Tdwjhtj::Tdwjhtj(const QString& objectName, const QString& caption, const QVector<StatColumn>& columns,
                 const QString& quantity, QWidget* parent, const QString& picker, int results)
    : StatWindowBase(objectName, caption, columns, picker, results, parent), quantity_(quantity) {
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("过滤"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("商品详情"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  // Tied to clicked rather than toggled, so after_compute can clear the box without triggering the
  // filter.
  connect(CheckBox1, &QCheckBox::clicked, this, &Tdwjhtj::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdwjhtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_trade_stats(account_db(), p, rows, out);
}

void Tdwjhtj::after_compute() {
  CheckBox1->setChecked(false);
  // Goods details make sense only when the rows are goods, which is mode 1.
  BitBtn4->setVisible(kept().mode == 1);
}

void Tdwjhtj::nonzero_toggled(bool on) {
  // Keeps the box in step when the method is called directly; setChecked doesn't emit clicked, so
  // there is no loop.
  CheckBox1->setChecked(on);
  if (on) filter_nonzero({quantity_});
  else clear_filter();
}

bool Tdwjhtj::filter() { return filter_dimension(kept().mode == 1); }

bool Tdwjhtj::detail() {
  // With no row shown there is no code to open a list for.
  if (shown_count() == 0) return false;
  // The list finds the row's lines as the row counts them, for this showing.
  Tjhxsmx* list = shell::window<Tjhxsmx>();
  // Must come before drill, because FormShow reads the list by this setting when the window opens.
  list->set_warehouse(list_warehouse());
  // The guard restores the header rule on every way out, exceptions included; otherwise a later
  // opening of this list from elsewhere would inherit the rule of this one.
  const auto back = qScopeGuard([list] { list->set_warehouse(ListWarehouse::Header); });
  return drill(QStringLiteral("Tjhxsmx"), detail_handover(current_code()));
}

// Virtual so that a derived window can send its rows to a different list mode while detail stays
// the same.
Handover Tdwjhtj::detail_handover(const QString& code) const { return trade_detail(kept(), code); }

// ------------------------------------------------------------------ Tjhxsmx

Tjhxsmx::Tjhxsmx(QWidget* parent)
    : Tjhxsmx(QStringLiteral("Tjhxsmx"), QStringLiteral("购销明细"), QStringLiteral("jhxsmx"), parent) {}

Tjhxsmx::Tjhxsmx(const QString& objectName, const QString& caption, const QString& printKey, QWidget* parent)
    : DocListBase(objectName, caption, kListColumns, parent), printKey_(printKey) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setDisplayMask(QStringLiteral("jg"), QStringLiteral("0.##"));
  const DetailListControls controls = lay_out_detail_list(this);
  Label1 = controls.label;
  CheckBox1 = controls.hideReversed;
  BitBtn1 = controls.open;
  BitBtn2 = controls.print;
  BitBtn3 = controls.close;
  // shown_ is read at the click, so the printout carries the variables of the list now on display.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    print(printKey_, shown_.printVars);
    dxDBGrid1->setFocus();
  });
}

void Tjhxsmx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; skipping them keeps the list, its sorting and position from being reset.
  if (!e->spontaneous()) FormShow();
}

// The one step a derived list replaces; FormShow handles any TradeList alike.
TradeList Tjhxsmx::read_list(const std::array<QString, 8>& para, int mode) const {
  return trade_list(account_db(), para, mode, warehouse_);
}

void Tjhxsmx::FormShow() {
  place();
  // The parameters are shared with whoever opens the window, so they are taken over here, on each
  // showing.
  mode_ = open_mode;
  shown_ = read_list({para1, para2, para3, para4, para5, para6, para7, para8}, mode_);
  setWindowTitle(shown_.caption);
  Label1->setText(shown_.label);
  // The columns are rebuilt each time because the title of the quantity column depends on the side
  // being listed.
  QVector<db::ChunkedModel::Column> cols;
  for (const views::DocListColumn& c : kListColumns) {
    QString caption = QString::fromUtf8(c.caption);
    if (QLatin1String(c.field) == QLatin1String("rksl")) caption = shown_.inTitle;
    if (QLatin1String(c.field) == QLatin1String("cksl")) caption = shown_.outTitle;
    cols.push_back({QString::fromLatin1(c.field), caption});
  }
  list.setColumns(cols);
  CheckBox1->setChecked(false);
  // Sorting left from the previous showing is dropped before the new statement is set.
  reset_sort();
  // Statement and values must come from the same TradeList, since the values match its
  // placeholders by position only.
  set_source(shown_.sql, shown_.values);
  dxDBGrid1->setFocus();
}
