#include "statistics/sales/ranking.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"

namespace statistics {

namespace {

const QVector<SalesTable> kTables = {{"xsd", 1}, {"xsthd", -1}, {"lsd", 1}, {"lsthd", -1}, {"wtjs", 1}};

// clang-format off
const QVector<StatColumn> kColumns = {
    {"bm", "商品编码", Foot::Total, nullptr, 100}, {"mc", "商品名称", Foot::Count, nullptr, 200},
    {"sl", "销售数量", Foot::Sum},                 {"zkje", "金额", Foot::Sum, "0.##"},
    {"se", "税额", Foot::Sum, "0.##"},             {"hsje", "含税金额", Foot::Sum, "0.##"},
    {"cbje", "成本", Foot::Sum, "0.##"},           {"lr", "毛利", Foot::Sum, "0.##"}};
// clang-format on

const QStringList kValues{"sl", "zkje", "se", "hsje", "cbje", "lr"};

}  // namespace

const QVector<SalesTable>& sales_tables() { return kTables; }

QVector<Source> sales_sources(const db::Connection& c, const std::array<QString, 8>& para, const QString& key,
                              const QString& nullKey, bool discount) {
  QVector<Source> out;
  for (const SalesTable& t : kTables) {
    const QString table = QString::fromLatin1(t.table);
    const bool settlement = table == QLatin1String("wtjs");
    // The cost of a line at two decimals; the profit is the amount less it.
    QString figures = trade_sums(table) + QStringLiteral(",sum(round(a.cbjj*a.sl,2)) as cbje");
    if (discount)
      figures += settlement ? QStringLiteral(",sum(a.je) as je,sum(0) as zke")
                            : QStringLiteral(",sum(a.je) as je,sum(a.je-a.zkje) as zke");
    QVariantList v;
    const QString sql = trade_statement(c, table, figures, key, para, false, v);
    const double s = t.sign;
    Source src{.name = table,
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
    if (discount) src.adds << Add{"je", "je", s} << Add{"zke", "zke", s};
    out.push_back(src);
  }
  return out;
}

QVector<Source> ranking_sources(const db::Connection& c, const StatParams& p) {
  const TradeDimension* d = trade_dimension(p.mode);
  if (!d) return {};
  return sales_sources(c, p.para, QString::fromLatin1(d->key), d->other ? QStringLiteral("其它") : QString());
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
