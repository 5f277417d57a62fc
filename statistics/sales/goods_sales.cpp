/*
 * Computes sales figures per goods item, either for a period with discount, tax, cost and profit,
 * or for a whole year month by month. Both computations first load the goods list as rows and then
 * merge sums from several statements into the named accumulator fields, so the rows must exist
 * before the merge. The two windows differ in their columns, their compute function and the
 * quantity field that their shared base class uses to hide goods without sales.
 */
#include "statistics/sales/goods_sales.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "statistics/sales/ranking.h"
#include "statistics/sales/trade_stats.h"

namespace statistics {

namespace {

// clang-format off
const QVector<views::StatColumn> kDiscountColumns = {
    {"spbm", "商品编码", views::Foot::Total, nullptr, 100}, {"spmc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "销售数量", views::Foot::Sum},                   {"je", "金额", views::Foot::Sum, "0.##"},
    {"zke", "折扣额", views::Foot::Sum, "0.##"},            {"zkje", "折后金额", views::Foot::Sum, "0.##"},
    {"se", "税额", views::Foot::Sum, "0.##"},               {"hsje", "含税金额", views::Foot::Sum, "0.##"},
    {"cbje", "成本", views::Foot::Sum, "0.##"},             {"lr", "利润", views::Foot::Sum, "0.##"}};
// clang-format on

const QStringList kDiscountValues{"sl", "je", "zke", "zkje", "se", "hsje", "cbje", "lr"};

// The year's columns: each month's quantity and amount, then the year's.
QVector<views::StatColumn> year_columns() {
  // Static so that the texts outlive the call. They are filled once and not changed afterwards,
  // since altering one could leave the pointers in existing columns dangling.
  static QVector<QByteArray> texts;  // the columns keep pointers into these
  if (texts.isEmpty())
    for (int m = 1; m <= 12; ++m)
      texts << QByteArray("sl") + QByteArray::number(m) << QString::number(m).toUtf8() + "月数量"
            << QByteArray("zkje") + QByteArray::number(m) << QString::number(m).toUtf8() + "月金额";
  QVector<views::StatColumn> out = {{"spbm", "商品编码", views::Foot::Total, nullptr, 100},
                             {"spmc", "商品名称", views::Foot::Count, nullptr, 200}};
  // Four texts make up a month: quantity field, its title, amount field, its title. March starts
  // at index 8 with sl3, 3月数量, zkje3 and 3月金额.
  for (int i = 0; i < texts.size(); i += 4) {
    out.push_back({texts[i].constData(), texts[i + 1].constData(), views::Foot::Sum});
    out.push_back({texts[i + 2].constData(), texts[i + 3].constData(), views::Foot::Sum, "0.##"});
  }
  // 13 follows the twelve months as the slot of the year's total.
  out.push_back({"sl13", "全年数量", views::Foot::Sum});
  out.push_back({"zkje13", "全年金额", views::Foot::Sum, "0.##"});
  return out;
}

// month_field("sl", 3) gives sl3. The names must agree with those built in year_columns, or a
// column would find no figures.
QString month_field(const char* stem, int month) { return QString::fromLatin1(stem) + QString::number(month); }

}  // namespace

// Goods without sales get a row too, which is why the windows offer a box to hide them. Goods
// whose zz is not 0 are left out.
void load_goods_rows(db::Connection& c, const QStringList& accumulators, views::RowSet& rows) {
  rows.load(c,
            QStringLiteral("select spbm,spmc,pybm,spgg,spxh,spcd,sptm,fl from spbm where zz=0 order by spbm"), {},
            QStringLiteral("spbm"), accumulators);
}

QVector<views::Source> discount_sources(const db::Connection& c, const views::StatParams& p) {
  return sales_sources(c, p.para, QStringLiteral("a.spbm"), QString(), true);
}

// Loads the goods, merges the period's sums into them, then applies the cost right.
void compute_discount_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  load_goods_rows(c, kDiscountValues, rows);
  merge_all(c, rows, discount_sources(c, p));
  // Has to follow the merge, which would otherwise add costs onto the zeros.
  if (!p.costRight) {
    rows.set_all(QStringLiteral("cbje"), 0.0);
    rows.set_all(QStringLiteral("lr"), 0.0);
  }
  out.caption = views::period_caption(QStringLiteral("销售折扣统计 期间"), p.start(), p.end());
  out.label = views::condition_label(p.para, false, true);
  out.printKey = QStringLiteral("xszktj");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("小标题"), out.label}};
}

// Takes the year from the start of the period alone: 2023-05-10 gives 2023, whatever the end date
// is.
int sales_year(const views::StatParams& p) { return p.start().left(4).toInt(); }

// Turns the chosen period into the twelve months of its year, while the remaining conditions apply
// to each month unchanged. A period from May to June therefore still yields January to December.
QVector<views::Source> year_sales_sources(const db::Connection& c, const views::StatParams& p) {
  const int year = sales_year(p);
  QVector<views::Source> out;
  // One statement per table and month: each reads its month's range of the
  // index, and the 60 of them run side by side.
  for (const SalesTable& t : sales_tables()) {
    // The settlement's je is given the alias zkje, so the merge below needs no special case for
    // that table.
    const QString table = QString::fromLatin1(t.table);
    // Only the quantity and the amount (a settlement's je).
    const QString figures = table == QLatin1String("wtjs") ? QStringLiteral("sum(a.sl) as sl,sum(a.je) as zkje")
                                                            : QStringLiteral("sum(a.sl) as sl,sum(a.zkje) as zkje");
    for (int month = 1; month <= 12; ++month) {
      const QDate first(year, month, 1);
      // A fresh copy for each month, because its first two entries, the period, are overwritten.
      std::array<QString, 8> para = p.para;
      para[0] = first.toString(Qt::ISODate);
      // The last day is found by going to the next month and one day back, which handles month
      // lengths and leap years: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
      para[1] = first.addMonths(1).addDays(-1).toString(Qt::ISODate);
      views::Source s{.name = QStringLiteral("%1-%2").arg(table).arg(month), .key = QStringLiteral("bm")};
      s.sql = trade_statement(c, table, figures, QStringLiteral("a.spbm"), para, false, s.values);
      // The same sum goes into the month and into slot 13, so the year needs no statement of its
      // own and equals the sum of its months. With 5 sold in March and 2 in a table whose sign is
      // -1, both sl3 and sl13 end at 3.
      s.adds = {{"sl", month_field("sl", month), t.sign},
                {"zkje", month_field("zkje", month), t.sign},
                {"sl", "sl13", t.sign},
                {"zkje", "zkje13", t.sign}};
      out << s;
    }
  }
  return out;
}

// Has no cost columns and so does not look at the cost right.
void compute_year_sales(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  QStringList accumulators;
  // Runs to 13 to include the year's totals, which makes 26 accumulators.
  for (int m = 1; m <= 13; ++m) accumulators << month_field("sl", m) << month_field("zkje", m);
  load_goods_rows(c, accumulators, rows);
  merge_all(c, rows, year_sales_sources(c, p));
  // Names the full year instead of the dates chosen, since the figures cover all twelve months.
  out.caption = QStringLiteral("商品销售统计 期间") + QString::number(sales_year(p)) + QStringLiteral("年");
  out.label = views::condition_label(p.para, false, true);
  out.printKey = QStringLiteral("lyxstj");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("小标题"), out.label}};
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ GoodsSalesWindow

GoodsSalesWindow::GoodsSalesWindow(const QString& objectName, const QString& caption,
                                   const QVector<StatColumn>& columns, const QString& quantity, QWidget* parent)
    : StatWindowBase(objectName, caption, columns, QStringLiteral("Txzrq3"), 7, parent), quantity_(quantity) {
  sortable_ = false;
  pickerSetsMode_ = false;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("过滤"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("商品详情"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印预览"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  // Uses clicked, not toggled: setChecked in code emits no clicked. With toggled, unticking the
  // box after a goods filter would run nonzero_toggled and clear the filter just set.
  connect(CheckBox1, &QCheckBox::clicked, this, &GoodsSalesWindow::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    // The goods filter replaces 只显示数量不为0.
    if (filter_goods()) CheckBox1->setChecked(false);
  });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

// Resets the box alone; nonzero_toggled does not run, for the reason given at its connection.
void GoodsSalesWindow::after_compute() { CheckBox1->setChecked(false); }

// Sets the box itself so that a direct call leaves it matching the filter. The test is on the net
// quantity: goods with 5 sold and 5 returned count as 0, even if their amounts differ.
void GoodsSalesWindow::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero({quantity_});
  else clear_filter();
}

// ------------------------------------------------------------------ Txszktj

Txszktj::Txszktj(QWidget* parent)
    : GoodsSalesWindow(QStringLiteral("Txszktj"), QStringLiteral("销售折扣统计"), kDiscountColumns,
                       QStringLiteral("sl"), parent) {}

// Supplies the account database; StatWindowBase provides the conditions, rows and output.
void Txszktj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_discount_stats(account_db(), p, rows, out);
}

// ------------------------------------------------------------------ Tlyxstj

Tlyxstj::Tlyxstj(QWidget* parent)
    : GoodsSalesWindow(QStringLiteral("Tlyxstj"), QStringLiteral("全年销售统计"), year_columns(),
                       QStringLiteral("sl13"), parent) {}

// The dates in p serve just to give the year here.
void Tlyxstj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_year_sales(account_db(), p, rows, out);
}
