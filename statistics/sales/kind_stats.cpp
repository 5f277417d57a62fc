/*
 * Totals one kind of purchase or sales document per goods item and shows the result in a grid
 * window. The selector in p.mode picks an entry of kKinds, which supplies the line table for the
 * statement as well as the titles, caption and print texts. compute_kind_stats loads the goods
 * rows first, merges the grouped sums into them by goods code and then derives the two prices from
 * the finished sums. The window passes its parameters to that function, and its detail button
 * hands the kept ones on to the document list.
 */
#include "statistics/sales/kind_stats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "statistics/sales/trade_stats.h"

namespace statistics {

namespace {

// clang-format off
const KindStat kKinds[] = {
    {1, "jhd",   "进货单统计 期间",     "进货数量", "进货金额", "进货", "进货单统计"},
    {2, "jhthd", "进货退货单统计 期间", "退货数量", "退货金额", "退货", "进货退货单统计"},
    {3, "xsd",   "销售单统计 期间",     "销售数量", "销售金额", "销售", "销售单统计"},
    {4, "xsthd", "销售退货单统计 期间", "退货数量", "退货金额", "退货", "销售退货单统计"},
    {5, "lsd",   "零售单统计 期间",     "销售数量", "销售金额", "销售", "零售单统计"},
    {6, "lsthd", "零售退货单统计 期间", "退货数量", "退货金额", "退货", "零售退货单统计"},
};

// The field names are the same for all kinds, so sales and returns are also held in jhsl and jhje.
// compute_kind_stats replaces those two titles to suit the kind. The prices have no footer, since
// a sum of averages would mean nothing.
const QVector<views::StatColumn> kColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"jhsl", "进货数量", views::Foot::Sum},               {"jhjj", "均价", views::Foot::None, "0.##"},
    {"jhje", "进货金额", views::Foot::Sum, "0.##"},       {"se", "税额", views::Foot::Sum, "0.##"},
    {"hsdj", "含税价", views::Foot::None, "0.##"},        {"hsje", "含税金额", views::Foot::Sum, "0.##"}};
// clang-format on

const QStringList kValues{"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"};

// The goods dimension of the trade statistics.
constexpr int kGoods = 1;
// The list modes of Tjhxsmx for the kinds follow the selectors: jhd is 3.
constexpr int kListModeOffset = 2;

}  // namespace

// The result points into the static table, so it stays valid and must not be freed. Callers have
// to test it, as a selector outside 1 to 6 gives nullptr.
const KindStat* kind_stat(int selector) {
  for (const KindStat& k : kKinds)
    if (k.selector == selector) return &k;
  return nullptr;
}

QVector<views::Source> kind_stats_sources(const db::Connection& c, const views::StatParams& p) {
  const KindStat* k = kind_stat(p.mode);
  if (!k) return {};
  const QString table = QString::fromLatin1(k->table);
  QVariantList v;
  // This call fills v with the values to bind, so it must come before v is copied into the source
  // below.
  const QString sql = trade_statement(c, table, trade_sums(table), QStringLiteral("a.spbm"), p.para, false, v);
  return {{.name = table,
           .sql = sql,
           .values = v,
           .key = QStringLiteral("bm"),
           .adds = {{"sl", "jhsl"}, {"zkje", "jhje"}, {"sj", "se"}, {"hsje", "hsje"}}}};
}

void compute_kind_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  // The rows are loaded before the selector is checked, so an unknown one still shows the goods,
  // with no sums merged, under the plain caption.
  load_trade_rows(c, *trade_dimension(kGoods), QString(), kValues, rows, out);
  const KindStat* k = kind_stat(p.mode);
  if (!k) {
    out.caption = QStringLiteral("进货销售单统计");
    return;
  }
  merge_all(c, rows, kind_stats_sources(c, p));
  // Averages have to wait until merging is done, because they divide totals. A quantity of 3 with
  // amount 100 and amount with tax 113 gives 33.33 and 37.67.
  for (int r = 0; r < rows.rowCount(); ++r) {
    const double sl = rows.number(r, QStringLiteral("jhsl"));
    rows.set(r, QStringLiteral("jhjj"), views::average(rows.number(r, QStringLiteral("jhje")), sl, 2));
    rows.set(r, QStringLiteral("hsdj"), views::average(rows.number(r, QStringLiteral("hsje")), sl, 2));
  }
  out.titles.insert(QStringLiteral("jhsl"), QString::fromUtf8(k->qty));
  out.titles.insert(QStringLiteral("jhje"), QString::fromUtf8(k->amount));
  out.caption = views::period_caption(QString::fromUtf8(k->caption), p.start(), p.end());
  out.label = views::condition_label(p.para);
  out.printKey = QStringLiteral("jhxsdjtj");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)},
                   {QStringLiteral("小标题"), out.label},
                   {QStringLiteral("类型"), QString::fromUtf8(k->type)},
                   {QStringLiteral("标题"), QString::fromUtf8(k->title)}};
}

views::Handover kind_stats_detail(const views::StatParams& p, const QString& code) {
  views::Handover h;
  // The seven entries are appended first so that index 3, the goods condition, exists when it is
  // overwritten. The mode is shifted by two: selector 1 opens list mode 3, selector 6 opens 8.
  for (int i = 0; i < 7; ++i) h.paras << p.para[i];
  h.paras[3] = code;
  h.mode = p.mode + kListModeOffset;
  return h;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

Tjhxsdjtj::Tjhxsdjtj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tjhxsdjtj"), QStringLiteral("进货销售单统计"), kColumns, QStringLiteral("Txzrq3"), 7,
                     parent) {
  sortable_ = false;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("商品详情"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("过滤"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  // clicked fires on user action but not on setChecked, so the two methods that set the box in
  // code do not trigger this slot again.
  connect(CheckBox1, &QCheckBox::clicked, this, &Tjhxsdjtj::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjhxsdjtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_kind_stats(account_db(), p, rows, out);
}

void Tjhxsdjtj::after_compute() { CheckBox1->setChecked(false); }

// Sets the box itself, so a direct call keeps box and filter in step.
void Tjhxsdjtj::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero(kValues);
  else clear_filter();
}

bool Tjhxsdjtj::filter() {
  return filter_goods({{QStringLiteral("spbm"), QStringLiteral("bm")}, {QStringLiteral("spmc"), QStringLiteral("mc")}});
}

bool Tjhxsdjtj::detail() { return drill(QStringLiteral("Tjhxsmx"), kind_stats_detail(kept(), current_code())); }
