#include "statistics/sales/ranking.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"

namespace statistics {

namespace {

struct SalesTable {
  const char* table;
  double sign;  // returns lower the figures
};
const SalesTable kTables[] = {{"xsd", 1}, {"xsthd", -1}, {"lsd", 1}, {"lsthd", -1}, {"wtjs", 1}};

// clang-format off
const QVector<StatColumn> kColumns = {
    {"bm", "商品编码", Foot::Total, nullptr, 100}, {"mc", "商品名称", Foot::Count, nullptr, 200},
    {"sl", "销售数量", Foot::Sum},                 {"zkje", "金额", Foot::Sum, "0.##"},
    {"se", "税额", Foot::Sum, "0.##"},             {"hsje", "含税金额", Foot::Sum, "0.##"},
    {"cbje", "成本", Foot::Sum, "0.##"},           {"lr", "毛利", Foot::Sum, "0.##"}};
// clang-format on

const QStringList kValues{"sl", "zkje", "se", "hsje", "cbje", "lr"};

}  // namespace

QVector<Source> ranking_sources(const db::Connection& c, const StatParams& p) {
  QVector<Source> out;
  const TradeDimension* d = trade_dimension(p.mode);
  if (!d) return out;
  for (const SalesTable& t : kTables) {
    const QString table = QString::fromLatin1(t.table);
    // The cost of a line at two decimals; the profit is the amount less it.
    const QString figures = trade_sums(table) + QStringLiteral(",sum(round(a.cbjj*a.sl,2)) as cbje");
    QVariantList v;
    const QString sql = trade_statement(c, table, figures, QString::fromLatin1(d->key), p.para, false, v);
    const double s = t.sign;
    out.push_back({.name = table,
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
                   .nullKey = d->other ? QStringLiteral("其它") : QString()});
  }
  return out;
}

void compute_ranking(db::Connection& c, const StatParams& p, RowSet& rows, Computed& out) {
  out.caption = period_caption(QStringLiteral("销售排行统计 期间"), p.start(), p.end());
  const TradeDimension* d = trade_dimension(p.mode);
  if (!d) {
    rows.clear();
    return;
  }
  load_trade_rows(c, *d, QString(), kValues, rows, out);
  merge_all(c, rows, ranking_sources(c, p));
  if (!p.costRight) {
    rows.set_all(QStringLiteral("cbje"), 0.0);
    rows.set_all(QStringLiteral("lr"), 0.0);
  }
  out.label = condition_label(p.para, false, true);
  out.printKey = QStringLiteral("xsphtj");
  out.printVars = {{QStringLiteral("标题"), QStringLiteral("销售排行统计")},
                   {QStringLiteral("期间"), period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(d->type)},
                   {QStringLiteral("小标题"), out.label}};
}

Handover ranking_detail(const StatParams& p, const QString& code) {
  StatParams sales = p;
  sales.submode = 2;
  return trade_detail(sales, code);
}

}  // namespace statistics

using namespace statistics;

Txsphtj::Txsphtj(QWidget* parent)
    : Tdwjhtj(QStringLiteral("Txsphtj"), QStringLiteral("销售排行统计"), kColumns, QStringLiteral("sl"), parent) {}

void Txsphtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_ranking(account_db(), p, rows, out);
}

Handover Txsphtj::detail_handover(const QString& code) const { return ranking_detail(kept(), code); }
