/*
 * Sets up the statistics window by document kind: its columns, its filter items and its buttons.
 * compute_rows passes the parameters on to compute_qnjxctj, which fills the rows and may also say
 * which columns are to be visible. After a computation the window applies the saved layout first
 * and that visibility second, so the computation has the last word on the columns it names. The
 * layout can be edited from the window as well, without computing the figures again.
 */
#include "statistics/stock/tqnjxctj.h"

#include <QPushButton>

#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "statistics/stock/stock_stats.h"

namespace {

using views::Foot;
using views::StatColumn;

// Quantity and amount stand in pairs, the amount's field being the quantity's name with je added
// (tld, tldje); the totals and stock columns are named differently. Many amount columns share the
// caption 金额, so only the field name tells them apart, and the filter items and setFieldVisible go
// by it.
const QVector<StatColumn>& columns() {
  static const QVector<StatColumn> c{
      {"spbm", "商品编码", Foot::Total},         {"spmc", "商品名称", Foot::Count},
      {"kcsl0", "期初库存数量", Foot::Sum},      {"kcje0", "期初库存金额", Foot::None, "0.00"},
      {"tld", "退料", Foot::Sum},                {"tldje", "金额", Foot::Sum, "0.00"},
      {"ccprk", "产品入库", Foot::Sum},          {"ccprkje", "金额", Foot::Sum, "0.00"},
      {"ccpck", "产品出库", Foot::None, "0.######"},       {"ccpckje", "金额", Foot::None, "0.00"},
      {"byd", "报溢", Foot::Sum},                {"bydje", "金额", Foot::Sum, "0.00"},
      {"chyk2", "移库入库", Foot::Sum},          {"chyk2je", "金额", Foot::Sum, "0.00"},
      {"chtj2", "调价入库", Foot::Sum},          {"chtj2je", "金额", Foot::Sum, "0.00"},
      {"jjd", "借进", Foot::Sum},                {"jjdje", "金额", Foot::Sum, "0.00"},
      {"jchrd", "借出还入", Foot::Sum},          {"jchrdje", "金额", Foot::Sum, "0.00"},
      {"zzcx2", "组装入库", Foot::Sum},          {"zzcx2je", "金额", Foot::Sum, "0.00"},
      {"rk1", "入库数量合计", Foot::Sum},        {"rkje1", "入库金额合计", Foot::Sum, "0.00"},
      {"lsd", "零售", Foot::Sum},                {"lsdje", "金额", Foot::Sum, "0.00"},
      {"bsd", "报损", Foot::Sum},                {"bsdje", "金额", Foot::Sum, "0.00"},
      {"chyk1", "移库出库", Foot::Sum},          {"chyk1je", "金额", Foot::Sum, "0.00"},
      {"lld", "领料", Foot::Sum},                {"lldje", "金额", Foot::Sum, "0.00"},
      {"chtj1", "调价出库", Foot::Sum},          {"chtj1je", "金额", Foot::Sum, "0.00"},
      {"jcd", "借出", Foot::Sum},                {"jcdje", "金额", Foot::Sum, "0.00"},
      {"jjhcd", "借进还出", Foot::Sum},          {"jjhcdje", "金额", Foot::Sum, "0.00"},
      {"zzcx1", "拆卸出库", Foot::Sum},          {"zzcx1je", "金额", Foot::Sum, "0.00"},
      {"ck1", "出库数量合计", Foot::Sum},        {"ckje1", "出库金额合计", Foot::Sum, "0.00"},
      {"kcsl", "期末库存数量", Foot::Sum},       {"kcje", "期末库存金额", Foot::Sum, "0.00"},
  };
  return c;
}

// The stock item looks at both ends of the period. Goods that start at 0, receive 5, issue 5 and
// end at 0 in quantity and amount are left out by it, yet show under the items for 入库 and 出库,
// whose totals are not 0.
const QVector<statistics::stock::FilterItem> kFilters{
    {"全部", {}},
    {"只显示不为0", {"rk1", "rkje1", "ck1", "ckje1", "kcsl", "kcje", "kcsl0", "kcje0"}},
    {"只显示入库不为0", {"rk1", "rkje1"}},
    {"只显示出库不为0", {"ck1", "ckje1"}},
    {"只显示库存不为0", {"kcsl", "kcje", "kcsl0", "kcje0"}},
};

}  // namespace

Tqnjxctj::Tqnjxctj(QWidget* parent)
    : StockStatWindow(QStringLiteral("Tqnjxctj"), columns(), kFilters, parent) {
  pickerSetsMode_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("库存明细"));
  BitBtn7 = add_button(QStringLiteral("BitBtn7"), QStringLiteral("商品详情"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("过滤"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("配置"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  // The lambda keeps the checked flag that clicked carries from reaching period() as an argument.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, &Tqnjxctj::stock_detail);
  connect(BitBtn7, &QPushButton::clicked, this, &Tqnjxctj::show_goods);
  connect(BitBtn5, &QPushButton::clicked, this, &Tqnjxctj::goods_filter);
  connect(BitBtn6, &QPushButton::clicked, this, &Tqnjxctj::configure);
  connect(BitBtn3, &QPushButton::clicked, this, &Tqnjxctj::print);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tqnjxctj::compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  statistics::stock::compute_qnjxctj(account_db(), p, rows, out);
}

void Tqnjxctj::show_init() {
  // The layout never shows the opening amount; the computation shows both
  // amounts for all warehouses afterwards.
  shell::show_init(dxDBGrid1, statistics::stock::kQnjxctjLayout);
  dxDBGrid1->setFieldVisible(QStringLiteral("kcje0"), false);
}

// The order of the steps matters. show_init hides kcje0 each time, so it has to run before the
// loop over computed().visible; the other way round it would hide the column again after the
// computation had asked for it.
void Tqnjxctj::after_compute() {
  StockStatWindow::after_compute();
  show_init();
  // The amounts the warehouse decides, over the layout.
  for (auto it = computed().visible.cbegin(); it != computed().visible.cend(); ++it)
    dxDBGrid1->setFieldVisible(it.key(), it.value());
}

bool Tqnjxctj::goods_filter() { return filter_goods(); }

void Tqnjxctj::configure() {
  shell::edit_layout(statistics::stock::kQnjxctjLayout);
  show_init();
}

// Does the same as the 商品详情 button.
void Tqnjxctj::grid_enter() { show_goods(); }
