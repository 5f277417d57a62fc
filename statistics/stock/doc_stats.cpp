/*
 * Totals stock documents of one kind over a period per goods item, for four windows that differ
 * only in their table entries. An entry names the window, its column shape and its kinds; the kind
 * picked by the mode gives the line table, the document type and the titles. The shape decides
 * which values are summed into which columns, and doc_stat_sources turns this into a single
 * statement that reads the lines once even where each counts on an out side and an in side.
 * compute_doc_stats loads the goods first, merges the totals into them and then applies the cost
 * right. The windows add filters, printing and the way to the document list.
 */
#include "statistics/stock/doc_stats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

// clang-format off
const DocStatKind kIssueKinds[] = {
    {1, "lld",   9,  "领料单统计 期间",     "领料单统计",     "出库", "出库数量", "出库金额"},
    {2, "tld",   10, "退料单统计 期间",     "退料单统计",     "入库", "入库数量", "入库金额"},
    {3, "ccprk", 11, "产品入库单统计 期间", "产品入库单统计", "入库", "入库数量", "入库金额"},
    {4, "byd",   13, "报溢单统计 期间",     "报溢单统计",     "入库", "入库数量", "入库金额"},
    {5, "bsd",   12, "报损单统计 期间",     "报损单统计",     "出库", "出库数量", "出库金额"},
};
// The selectors here start at 1 again: a selector has a meaning only within its member's kinds.
const DocStatKind kBorrowKinds[] = {
    {1, "jjd",   17, "借进单统计 期间",   "借进单统计",     "借进", "借进数量", "借进金额"},
    {2, "jjhcd", 18, "借进还出统计 期间", "借进还出单统计", "还出", "还出数量", "还出金额"},
    {3, "jcd",   19, "借出单统计 期间",   "借出单统计",     "借出", "借出数量", "借出金额"},
    {4, "jchrd", 20, "借出还入统计 期间", "借出还入单统计", "还入", "还入数量", "还入金额"},
};
// No type, quantity or amount title: this shape shows both sides at once, under the fixed titles
// of kTransferColumns.
const DocStatKind kTransferKinds[] = {
    {1, "chyk", 14, "移库单统计 期间",     "移库单统计",     nullptr, nullptr, nullptr},
    {2, "zzcx", 16, "组装拆卸单统计 期间", "组装拆卸单统计", nullptr, nullptr, nullptr},
};
// Selector 0 in a table of one kind makes doc_stat_kind return it whatever the mode is.
const DocStatKind kPriceKinds[] = {
    {0, "chtj", 15, "调价单统计 期间", nullptr, nullptr, nullptr, nullptr},
};

// The bool tells whether the window has a partner condition; partner_of reads it. The last number
// is the length of the kinds array and bounds the search in doc_stat_kind, so it must be changed
// together with the array.
const DocStatMember kMembers[] = {
    {"Tlldjtj",   "领料退料等单统计", "lldjtj",   DocStatShape::Plain,    false, kIssueKinds,    5},
    {"Tjjjcdjtj", "借进借出单统计",   "jjjcdjtj", DocStatShape::Plain,    true,  kBorrowKinds,   4},
    {"Tykdjtj",   "移库主组装单统计", "ykdjtj",   DocStatShape::Transfer, false, kTransferKinds, 2},
    {"Ttjdjtj",   "调价单统计",       "tjdjtj",   DocStatShape::Price,    false, kPriceKinds,    1},
};

// In these column sets Foot::Sum does more than add a footer: doc_stat_values takes the summed
// fields as the accumulators to load, merge and test for nonzero. Their names must match the
// targets given in passes.
const QVector<views::StatColumn> kPlainColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "数量", views::Foot::Sum},                     {"je", "金额", views::Foot::Sum, "0.##"}};
const QVector<views::StatColumn> kTransferColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"cksl", "出库数量", views::Foot::Sum},               {"ckje", "出库金额", views::Foot::Sum, "0.##"},
    {"rksl", "入库数量", views::Foot::Sum},               {"rkje", "入库金额", views::Foot::Sum, "0.##"}};
// The columns sl, qje, hje and cje are filled from one pass over the lines.
const QVector<views::StatColumn> kPriceColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "调价数量", views::Foot::Sum},                 {"qje", "调价前金额", views::Foot::Sum, "0.##"},
    {"hje", "调价后金额", views::Foot::Sum, "0.##"},      {"cje", "差额", views::Foot::Sum, "0.##"}};
// clang-format on

const QVector<views::StatColumn>& columns_of(DocStatShape s) {
  // Plain leaves the switch and shares the final return, so the function has a result for a value
  // outside the enum too.
  switch (s) {
    case DocStatShape::Transfer: return kTransferColumns;
    case DocStatShape::Price: return kPriceColumns;
    case DocStatShape::Plain: break;
  }
  return kPlainColumns;
}

// One side of a kind: the values it sums and where each goes, the warehouse
// column its condition tests and the assembly side it takes.
struct Pass {
  // `sql` is an expression over the line alias a, `to` the accumulator that receives its sum.
  struct Value {
    const char* sql;
    const char* to;
  };
  QVector<Value> values;
  const char* warehouse;
  const char* rkckbz;  // nullptr: every line
};

// A shape with one side gives one pass, a transfer two over the same table. With a warehouse
// condition set, a move out of that warehouse fills only the ck columns and a move into it only
// the rk columns.
QVector<Pass> passes(DocStatShape shape, const QString& table) {
  switch (shape) {
    case DocStatShape::Plain: return {{{{"a.sl", "sl"}, {"a.je", "je"}}, "ckbm", nullptr}};
    case DocStatShape::Transfer: {
      // The out side leaves the header's warehouse, the in side enters its
      // target warehouse; assembly parts go out, products come in.
      const bool assembly = table == QLatin1String("zzcx");
      // For zzcx the two sides are told apart by a.rkckbz, so a line belongs to one of them. For
      // chyk there is no such test, and without a warehouse condition each line counts on both
      // sides.
      return {{{{"a.sl", "cksl"}, {"a.je", "ckje"}}, "ckbm", assembly ? "0" : nullptr},
              {{{"a.sl", "rksl"}, {"a.je", "rkje"}}, "ckbm2", assembly ? "1" : nullptr}};
    }
    case DocStatShape::Price:
      // The value before is the cost amount kept with the line.
      return {{{{"a.sl", "sl"}, {"a.cbje", "qje"}, {"a.je", "hje"}, {"round(a.je-a.sl*a.cbjj,2)", "cje"}},
               "ckbm",
               nullptr}};
  }
  return {};
}

// Used by the statement, the condition line and the document list alike, so a partner code left in
// the parameters of a window without that condition neither narrows nor shows anywhere.
QString partner_of(const DocStatMember& m, const views::StatParams& p) { return m.partner ? p.para[2] : QString(); }

// The condition line: each condition that is set and whose record is found.
QString condition_label(const DocStatMember& m, const views::StatParams& p) {
  QString label;
  const QString goods = p.para[3];
  // The lookup leaves its record in the shared sp_info, so the name has to be read before another
  // lookup. The same holds for result2 below. Testing for an empty code first skips the lookup.
  if (!goods.isEmpty() && lookup_goods(goods, QStringLiteral("bm"))) label += QStringLiteral("商品：") + sp_info.spmc;
  struct Part {
    QString code;
    const char* kind;
    const char* text;
  };
  const Part parts[] = {{partner_of(m, p), "wldw", "  单位："},
                        {p.para[4], "ckbm", "  仓库："},
                        {p.para[5], "ygbm", "  经手："},
                        {p.para[6], "bmbm", "  部门："}};
  for (const Part& part : parts)
    if (!part.code.isEmpty() && lookup_code_name(QString::fromLatin1(part.kind), part.code, QStringLiteral("bm")))
      label += QString::fromUtf8(part.text) + result2;
  return label;
}

}  // namespace

// nullptr for a name that is not in the table; the match is exact, including case.
const DocStatMember* doc_stat_member(const QString& name) {
  for (const DocStatMember& m : kMembers)
    if (name == QLatin1String(m.name)) return &m;
  return nullptr;
}

const DocStatKind* doc_stat_kind(const DocStatMember& m, int selector) {
  // Comes before the search, since the mode of such a window need not be 0.
  if (m.kindCount == 1 && m.kinds[0].selector == 0) return &m.kinds[0];
  for (int i = 0; i < m.kindCount; ++i)
    if (m.kinds[i].selector == selector) return &m.kinds[i];
  return nullptr;
}

// The result follows the column order and leaves out bm and mc, whose footers are no sums.
QStringList doc_stat_values(DocStatShape shape) {
  QStringList out;
  for (const views::StatColumn& c : columns_of(shape))
    if (c.footer == views::Foot::Sum) out << QString::fromLatin1(c.field);
  return out;
}

// Builds at most one source. The placeholders are positional, so the values are gathered in three
// groups, in the order their question marks appear: those of the columns, of the period and
// conditions, and of the sides.
QVector<views::Source> doc_stat_sources(const db::Connection& c, const DocStatMember& m, const views::StatParams& p) {
  QVector<views::Source> out;
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  if (!kind) return out;  // a selector the window does not know reads no kind
  const QString table = QString::fromLatin1(kind->table);
  // The kind narrows the headers to those of the line table, which lets the
  // kind and date index find the period's documents.
  QString where = QStringLiteral(" from %1 a,prindx b where a.id=b.id and b.djlx=? and b.rq >= ? and b.rq < ?").arg(table);
  // The end is exclusive: for a period ending on the 31st rq must lie before the 1st, so documents
  // with a time of day on the last day still count.
  QVariantList whereValues{kind->djlx, views::period_start(p.start()), views::day_after(p.end())};
  // Goods, partner and handler must match exactly; an empty parameter sets no condition.
  const struct {
    QString column;
    QString value;
  } equal[] = {{QStringLiteral("a.spbm"), p.para[3]}, {QStringLiteral("b.dwbm"), partner_of(m, p)}, {QStringLiteral("b.jsr"), p.para[5]}};
  for (const auto& e : equal)
    if (!e.value.isEmpty()) {
      where += QStringLiteral(" and %1=?").arg(e.column);
      whereValues << e.value;
    }
  if (!p.para[6].isEmpty()) {
    where += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.bmbm"));
    // The department is matched by its beginning: 01 also takes the documents of 0102.
    whereValues << db::like_prefix(p.para[6]);
  }

  // Each side's lines: its assembly side and the warehouse in its column.
  const QVector<Pass> sides = passes(m.shape, table);
  // One entry per side in both lists, at the same index as in `sides`. A side without any test has
  // an empty text and no values.
  QStringList sideSql;
  QVector<QVariantList> sideValues;
  for (const Pass& pass : sides) {
    QStringList parts;
    QVariantList values;
    if (pass.rkckbz) {
      parts << QStringLiteral("a.rkckbz=?");
      values << QString::fromLatin1(pass.rkckbz);
    }
    if (!p.para[4].isEmpty()) {
      parts << QStringLiteral("b.%1=?").arg(QString::fromLatin1(pass.warehouse));
      values << p.para[4];
    }
    sideSql << parts.join(QStringLiteral(" and "));
    sideValues << values;
  }
  // With equal tests the condition can stand once in the where clause and the columns stay plain.
  // The values are compared as well: the sides of zzcx have the same text a.rkckbz=? but the
  // values 0 and 1, so they are not shared.
  bool shared = true;  // every side takes the same lines
  for (qsizetype i = 1; i < sides.size(); ++i)
    shared = shared && sideSql[i] == sideSql.first() && sideValues[i] == sideValues.first();

  // The table is read once for every side. PostgreSQL totals the lines by
  // goods; SQLite would sort every line to do so, and leaves the totalling
  // to the program (Source::lines).
  const bool sqlite = c.engine() == db::Engine::SQLite;
  views::Source s{.name = table, .key = QStringLiteral("bm"), .nullKey = QStringLiteral("其它"), .lines = sqlite};
  QStringList columns;
  QVariantList columnValues;
  // For chyk without a warehouse condition both sides sum a.sl and a.je, so two columns c0 and c1
  // feed four accumulators. With a warehouse the tests differ and four columns result.
  QHash<QString, QString> aliases;  // a value read once for every side that sums it
  for (qsizetype i = 0; i < sides.size(); ++i) {
    for (const Pass::Value& v : sides[i].values) {
      QString expr = QString::fromLatin1(v.sql);
      // When the sides differ, the test moves into the column, so a line that fails it adds 0 to
      // that side and can still count on the other.
      const bool tested = !shared && !sideSql[i].isEmpty();
      if (tested) expr = QStringLiteral("case when %1 then %2 else 0 end").arg(sideSql[i], expr);
      // Conditions are told apart by their values too (an assembly's sides).
      QString key = expr;
      if (tested)
        for (const QVariant& v : sideValues[i]) key += QLatin1Char('\n') + v.toString();
      QString& alias = aliases[key];
      if (alias.isEmpty()) {
        // Numbered by the columns added so far, so an alias is unique within the statement. The
        // test's values are added only along with a new column; adding them for a reused one would
        // shift the later placeholders.
        alias = QStringLiteral("c%1").arg(columns.size());
        columns << (sqlite ? expr : QStringLiteral("sum(%1)").arg(expr)) + QStringLiteral(" as ") + alias;
        if (tested) columnValues << sideValues[i];
      }
      s.adds << views::Add{alias, QString::fromLatin1(v.to)};
    }
  }
  s.sql = QStringLiteral("select a.spbm as bm,") + columns.join(QLatin1Char(',')) + where;
  // For chyk with warehouse W this starts with W four times, once per case column, followed by
  // type, start and end; the side conditions add W twice more at the end.
  s.values = columnValues + whereValues;
  if (shared) {
    if (!sideSql.first().isEmpty()) {
      s.sql += QStringLiteral(" and ") + sideSql.first();
      s.values << sideValues.first();
    }
  } else {
    // The lines of any side (all of them when a side takes all).
    QStringList any;
    QVariantList anyValues;
    for (qsizetype i = 0; i < sides.size(); ++i) {
      if (sideSql[i].isEmpty()) {
        any.clear();
        break;
      }
      any << QStringLiteral("(") + sideSql[i] + QStringLiteral(")");
      anyValues << sideValues[i];
    }
    if (!any.isEmpty()) {
      s.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
      s.values << anyValues;
    }
  }
  // Only here do the columns hold sum(...), so this clause and the choice made for the columns
  // must depend on the same flag.
  if (!sqlite) s.sql += QStringLiteral(" group by a.spbm");
  out.push_back(s);
  return out;
}

void compute_doc_stats(db::Connection& c, const DocStatMember& m, const views::StatParams& p, views::RowSet& rows,
                       views::Computed& out) {
  // The goods are loaded before any document is read, so an item without documents in the period
  // still has a row, with zeros.
  const QStringList values = doc_stat_values(m.shape);
  rows.load(c, QStringLiteral("select pybm,spbm as bm,spmc as mc,spgg,spxh,sptm,spcd,fl from spbm where zz=0 "
                              "order by spbm"),
            {}, QStringLiteral("bm"), values);
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  if (!kind) {
    // For an unknown mode the goods remain with zeros under the window's own title, without
    // condition line or print data.
    out.caption = QString::fromUtf8(m.design);
    return;
  }
  // The values are blanked only after this merge, which would otherwise fill them again. The
  // quantities are exempted by name, so a new quantity column has to be added to that test.
  merge_all(c, rows, doc_stat_sources(c, m, p));
  // Stock documents carry stock values: without the cost right they show 0.
  if (!p.costRight)
    for (const QString& f : values)
      if (f != QLatin1String("sl") && f != QLatin1String("cksl") && f != QLatin1String("rksl")) rows.set_all(f, 0.0);

  // Only the plain kinds carry these two titles; in the other shapes they are nullptr and the
  // columns keep their own.
  if (m.shape == DocStatShape::Plain) {
    out.titles.insert(QStringLiteral("sl"), QString::fromUtf8(kind->qty));
    out.titles.insert(QStringLiteral("je"), QString::fromUtf8(kind->amount));
  }
  out.caption = views::period_caption(QString::fromUtf8(kind->caption), p.start(), p.end());
  out.label = condition_label(m, p);
  out.printKey = QString::fromLatin1(m.printKey);
  // The printed period is derived from the caption, which therefore has to be set first.
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)}, {QStringLiteral("小标题"), out.label}};
  if (kind->type) out.printVars.push_back({QStringLiteral("类型"), QString::fromUtf8(kind->type)});
  if (kind->title) out.printVars.push_back({QStringLiteral("标题"), QString::fromUtf8(kind->title)});
}

// The places are those of para1 to para8. The fourth, the goods code, is left empty, so the list
// covers the documents of the kind for all goods; the eighth is the document type as text, empty
// for an unknown mode.
views::Handover doc_stats_detail(const DocStatMember& m, const views::StatParams& p) {
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  return {.paras = {p.para[0], p.para[1], partner_of(m, p), QString(), p.para[4], p.para[5], p.para[6],
                    kind ? QString::number(kind->djlx) : QString()}};
}

// ------------------------------------------------------------------ DocStatWindow

DocStatWindow::DocStatWindow(const DocStatMember& m, QWidget* parent)
    : StatWindowBase(QString::fromLatin1(m.name), QString::fromUtf8(m.design), columns_of(m.shape),
                     QStringLiteral("Txzrq3"), 7, parent),
      m_(m) {
  // The price adjustment window reads no selector and sets none.
  pickerSetsMode_ = m.shape != DocStatShape::Price;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("查看明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("商品详情"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("过滤"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  connect(CheckBox1, &QCheckBox::clicked, this, &DocStatWindow::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn4, &QPushButton::clicked, this, &DocStatWindow::goods_filter);
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void DocStatWindow::compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  compute_doc_stats(account_db(), m_, p, rows, out);
}

// Does not run nonzero_toggled, because setChecked emits no clicked.
void DocStatWindow::after_compute() { CheckBox1->setChecked(false); }

void DocStatWindow::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  // Tests the summed columns of the window's shape.
  if (on) filter_nonzero(doc_stat_values(m_.shape));
  else clear_filter();
}

void DocStatWindow::goods_filter() {
  // The rows carry spbm and spmc as bm and mc, so these two filter fields are mapped; pybm, spgg
  // and the others keep their names.
  filter_goods({{QStringLiteral("spbm"), QStringLiteral("bm")}, {QStringLiteral("spmc"), QStringLiteral("mc")}});
}

// Passes the parameters of the last computation; the current row plays no part.
bool DocStatWindow::detail() { return drill(QStringLiteral("Tmldjcx"), doc_stats_detail(m_, kept())); }

}  // namespace statistics

// The name here and in the three constructors below must match an entry of kMembers, since the
// pointer found is dereferenced at once.
Tlldjtj::Tlldjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tlldjtj")), parent) {}
Tjjjcdjtj::Tjjjcdjtj(QWidget* parent)
    : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tjjjcdjtj")), parent) {}
Tykdjtj::Tykdjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tykdjtj")), parent) {}
Ttjdjtj::Ttjdjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Ttjdjtj")), parent) {}
