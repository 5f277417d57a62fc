/*
 * Ranks sales by running one grouped statement per sales table and adding its signed figures to
 * rows loaded beforehand for the chosen grouping. compute_ranking loads the rows first, merges the
 * sources next and blanks cost and profit last; each step works on the result of the one before.
 * The SQL comes from trade_statement and trade_sums, and the window only supplies the account
 * database and the kept parameters.
 */
#include "statistics/sales/ranking.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"

namespace statistics {

namespace {

// The sign is applied while merging, not in the SQL: a summed quantity of 3 from xsthd enters the
// row as -3.
const QVector<SalesTable> kTables = {{"xsd", 1}, {"xsthd", -1}, {"lsd", 1}, {"lsthd", -1}, {"wtjs", 1}};

// clang-format off
const QVector<views::StatColumn> kColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "销售数量", views::Foot::Sum},                 {"zkje", "金额", views::Foot::Sum, "0.##"},
    {"se", "税额", views::Foot::Sum, "0.##"},             {"hsje", "含税金额", views::Foot::Sum, "0.##"},
    {"cbje", "成本", views::Foot::Sum, "0.##"},           {"lr", "毛利", views::Foot::Sum, "0.##"}};
// clang-format on

const QStringList kValues{"sl", "zkje", "se", "hsje", "cbje", "lr"};

}  // namespace

const QVector<SalesTable>& sales_tables() { return kTables; }

QVector<views::Source> sales_sources(const db::Connection& c, const std::array<QString, 8>& para, const QString& key,
                              const QString& nullKey, bool discount) {
  QVector<views::Source> out;
  for (const SalesTable& t : kTables) {
    const QString table = QString::fromLatin1(t.table);
    const bool settlement = table == QLatin1String("wtjs");
    // The cost of a line at two decimals; the profit is the amount less it.
    QString figures = trade_sums(table) + QStringLiteral(",sum(round(a.cbjj*a.sl,2)) as cbje");
    // With je 100 and zkje 90 the discount zke is 10. A settlement selects a constant 0 under the
    // same alias, so the adds below fit every table.
    if (discount)
      figures += settlement ? QStringLiteral(",sum(a.je) as je,sum(0) as zke")
                            : QStringLiteral(",sum(a.je) as je,sum(a.je-a.zkje) as zke");
    QVariantList v;
    // The false compares the warehouse condition with the header's warehouse rather than the
    // posted one.
    const QString sql = trade_statement(c, table, figures, key, para, false, v);
    const double s = t.sign;
    // The profit has no column of its own in the SQL; two adds build it. Amount 100 and cost 70
    // give 100 - 70 = 30, and for a return -100 + 70 = -30.
    views::Source src{.name = table,
               .sql = sql,
               .values = v,
               .key = QStringLiteral("bm"),
               .adds = {{"sl", "sl", s},
                        {"zkje", "zkje", s},
                        {"sj", "se", s},
                        {"hsje", "hsje", s},
                        {"cbje", "cbje", s},
                        {"zkje", "lr", s},
                        {"cbje", "lr", -s}},
               .nullKey = nullKey};
    if (discount) src.adds << views::Add{"je", "je", s} << views::Add{"zke", "zke", s};
    out.push_back(src);
  }
  return out;
}

QVector<views::Source> ranking_sources(const db::Connection& c, const views::StatParams& p) {
  const TradeDimension* d = trade_dimension(p.mode);
  // An unknown mode gives no sources, so nothing is merged.
  if (!d) return {};
  return sales_sources(c, p.para, QString::fromLatin1(d->key), d->other ? QStringLiteral("其它") : QString());
}

void compute_ranking(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  out.caption = views::period_caption(QStringLiteral("销售排行统计 期间"), p.start(), p.end());
  const TradeDimension* d = trade_dimension(p.mode);
  if (!d) {
    rows.clear();
    return;
  }
  // The empty code loads every row of the grouping; the conditions limit only the sums merged into
  // them.
  load_trade_rows(c, *d, QString(), kValues, rows, out);
  merge_all(c, rows, ranking_sources(c, p));
  // This must follow the merge, which would otherwise add to the zeros again. The profit goes too,
  // because amount less profit would reveal the cost.
  if (!p.costRight) {
    rows.set_all(QStringLiteral("cbje"), 0.0);
    rows.set_all(QStringLiteral("lr"), 0.0);
  }
  out.label = views::condition_label(p.para, false, true);
  out.printKey = QStringLiteral("xsphtj");
  out.printVars = {{QStringLiteral("标题"), QStringLiteral("销售排行统计")},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(d->type)},
                   {QStringLiteral("小标题"), out.label}};
}

views::Handover ranking_detail(const views::StatParams& p, const QString& code) {
  views::StatParams sales = p;
  // trade_detail picks the list by submode, and 2 leads to the sales list whatever submode the
  // ranking was opened with.
  sales.submode = 2;
  return trade_detail(sales, code);
}

}  // namespace statistics

using namespace statistics;
using namespace views;

Txsphtj::Txsphtj(QWidget* parent)
    : Tdwjhtj(QStringLiteral("Txsphtj"), QStringLiteral("销售排行统计"), kColumns, QStringLiteral("sl"), parent) {}

void Txsphtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_ranking(account_db(), p, rows, out);
}

Handover Txsphtj::detail_handover(const QString& code) const { return ranking_detail(kept(), code); }
