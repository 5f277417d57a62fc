/*
 * Relates each goods item's net sales to a base quantity and filters the items by the resulting
 * percentage. compute_sellers loads one row per item, merges the stock module's sources and
 * derives base and ratio for the first base. The merged quantities stay in the rows, so choosing
 * another base only runs apply_seller_base again and reads nothing from the database. After each
 * computation the window puts both controls back, with resetting_ keeping their signals from being
 * taken for user input.
 */
#include "statistics/sales/sellers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"
#include "statistics/stock/stock_stats.h"

namespace statistics {

namespace {

// clang-format off
const QVector<views::StatColumn> kColumns = {
    {"spbm", "商品编码", views::Foot::Total, nullptr, 100}, {"spmc", "商品名称", views::Foot::Count, nullptr, 200},
    {"xs1", "销售数量", views::Foot::Sum},                  {"js", "销售基数", views::Foot::Sum},
    {"bl", "销售比例(%)", views::Foot::None, "0.##"}};
// clang-format on

bool best(int mode) { return mode != 2; }

}  // namespace

// base_changed casts the position in this list to SellerBase, so both must keep the same order.
// The first name is also the js title after a computation.
QStringList seller_base_names() {
  return {QStringLiteral("期初库存+本期购进"), QStringLiteral("期初库存+本期入库"), QStringLiteral("本期购进"),
          QStringLiteral("本期入库"), QStringLiteral("期末库存")};
}

void apply_seller_base(views::RowSet& rows, SellerBase base) {
  for (int r = 0; r < rows.rowCount(); ++r) {
    // With kcsl 100, rkck0 20 and rkck1 30 the closing stock is 100 - 20 = 80 and the opening
    // stock 80 - 30 = 50.
    const double closing = rows.number(r, QStringLiteral("kcsl")) - rows.number(r, QStringLiteral("rkck0"));
    const double moved = rows.number(r, QStringLiteral("rkck1"));
    const double opening = closing - moved;
    const double sold = rows.number(r, QStringLiteral("xs1"));
    double js = 0;
    switch (base) {
      case SellerBase::OpeningAndPurchases: js = opening + rows.number(r, QStringLiteral("jh1")); break;
      // Closing plus sold equals opening plus net movement plus sold: with 40 sold, 80 + 40 = 50 +
      // 30 + 40 = 120.
      case SellerBase::ClosingAndSales: js = closing + sold; break;
      case SellerBase::Purchases: js = rows.number(r, QStringLiteral("jh1")); break;
      case SellerBase::NetMovement: js = moved; break;
      case SellerBase::Closing: js = closing; break;
    }
    rows.set(r, QStringLiteral("js"), js);
    // With 40 sold and a base of 80 the ratio is 4000 / 80 = 50 percent.
    rows.set(r, QStringLiteral("bl"), views::average(sold * 100, js, 2));
  }
}

// Both limits are inclusive, so a ratio of 50 passes a threshold of 50 in either mode. Any mode
// other than 2 counts as best.
bool seller_passes(double ratio, int mode, int threshold) {
  return best(mode) ? ratio >= threshold : ratio <= threshold;
}

void compute_sellers(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  // The listed names are figures the select doesn't deliver: the quantities come from the merge,
  // js and bl from apply_seller_base.
  rows.load(c, QStringLiteral("select spbm,spmc from spbm where zz=0 order by spbm"), {}, QStringLiteral("spbm"),
            {QStringLiteral("kcsl"), QStringLiteral("rkck1"), QStringLiteral("rkck0"), QStringLiteral("jh1"),
             QStringLiteral("xs1"), QStringLiteral("js"), QStringLiteral("bl")});
  merge_all(c, rows, stock::sellers_sources(p, c.engine()));
  // This has to wait for the merge, since base and ratio are computed from the finished
  // quantities.
  apply_seller_base(rows, SellerBase::OpeningAndPurchases);

  const QString title = best(p.mode) ? QStringLiteral("畅销商品分析") : QStringLiteral("滞销商品分析");
  out.caption = views::period_caption(title + QStringLiteral(" 期间"), p.start(), p.end());
  const QString& warehouse = p.para[2];
  // result2 is shared state, so it is read directly after the lookup and only if that succeeded;
  // an unknown code leaves the label empty.
  if (!warehouse.isEmpty() && lookup_code_name(QStringLiteral("ckbm"), warehouse, QStringLiteral("bm")))
    out.label = QStringLiteral("仓库：") + result2;
  out.titles = {{QStringLiteral("js"), seller_base_names().first()}};
  out.printKey = QStringLiteral("cxzxsp");
  out.printVars = {{QStringLiteral("标题"), title},
                   {QStringLiteral("小标题"), out.label},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

}  // namespace statistics

using namespace statistics;
using namespace views;

Tcxzxsp::Tcxzxsp(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tcxzxsp"), QStringLiteral("畅销商品分析"), kColumns, QStringLiteral("Txzrq4"), 3,
                     parent) {
  sortable_ = false;
  Label2 = new QLabel(QStringLiteral("设置比较基数："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(seller_base_names());
  Label3 = new QLabel(QStringLiteral("设置大于销售比例(%)："), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(0, 100);
  SpinEdit1->setSingleStep(10);
  for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Label3),
                     static_cast<QWidget*>(SpinEdit1)})
    top_row()->addWidget(w);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("商品详情"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  // The signals are connected after the items are filled in, because adding the first item to an
  // empty combo box already changes its index and would call base_changed during construction.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tcxzxsp::base_changed);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tcxzxsp::threshold_changed);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcxzxsp::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_sellers(account_db(), p, rows, out);
}

void Tcxzxsp::after_compute() {
  // The computation used the first base; the choice and threshold start again.
  resetting_ = true;
  // Going back from another base emits currentIndexChanged; without the flag base_changed would
  // recompute rows that already hold the first base.
  ComboBox1->setCurrentIndex(0);
  SpinEdit1->setValue(0);
  resetting_ = false;
  Label3->setText(kept().mode == 2 ? QStringLiteral("设置小于销售比例(%)：") : QStringLiteral("设置大于销售比例(%)："));
}

void Tcxzxsp::base_changed(int index) {
  // A combo box reports -1 when nothing is selected, which is no SellerBase.
  if (resetting_ || index < 0) return;
  resetting_ = true;
  // Reset silently: threshold_changed would otherwise filter by 0 on the old base's ratios, and in
  // slow mode hide every item with a positive ratio.
  SpinEdit1->setValue(0);
  resetting_ = false;
  apply_seller_base(own_rows(), static_cast<SellerBase>(index));
  set_title(QStringLiteral("js"), seller_base_names().value(index));
  // Called last, once figures and title both belong to the new base.
  rows_changed();
}

void Tcxzxsp::threshold_changed(int percent) {
  if (resetting_) return;
  const int mode = kept().mode;
  // The column is looked up once for the whole filter, while the ratio is read row by row from the
  // current rows.
  const int bl = rows().columnIndex(QStringLiteral("bl"));
  filter_rows([this, mode, percent, bl](int row) {
    return seller_passes(db::to_double(rows().value(row, bl)), mode, percent);
  });
}
