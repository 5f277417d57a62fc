#include "statistics/sales/ranking.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "statistics/sales/trade_stats.h"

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
  for (const Source& s : ranking_sources(c, p)) merge(c, rows, s);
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
    : StatWindowBase(QStringLiteral("Txsphtj"), QStringLiteral("销售排行统计"), kColumns, QStringLiteral("Txzrq3"), 7,
                     parent) {
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("过滤"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("商品详情"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  connect(CheckBox1, &QCheckBox::clicked, this, &Txsphtj::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void Txsphtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_ranking(account_db(), p, rows, out);
}

void Txsphtj::after_compute() {
  CheckBox1->setChecked(false);
  BitBtn4->setVisible(kept().mode == 1);
}

void Txsphtj::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero({QStringLiteral("sl")});
  else clear_filter();
}

bool Txsphtj::filter() {
  if (kept().mode == 1)
    return filter_goods({{QStringLiteral("spbm"), QStringLiteral("bm")}, {QStringLiteral("spmc"), QStringLiteral("mc")}});
  return filter_codes();
}

bool Txsphtj::detail() { return drill(QStringLiteral("Tjhxsmx"), ranking_detail(kept(), current_code())); }
