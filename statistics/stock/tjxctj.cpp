/*
 * Sets up the statistics window by goods: its columns, its filter items and its buttons.
 * compute_rows passes the parameters on to compute_jxctj with the account set's connection, and
 * after_compute then fits the window to the mode kept. choose_goods opens another window and
 * computes again afterwards.
 */
#include "statistics/stock/tjxctj.h"

#include <QPushButton>

#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "statistics/stock/stock_stats.h"

namespace {

using views::Foot;
using views::StatColumn;

// The three average columns have no footer, since averages of different goods do not add up.
const QVector<StatColumn>& columns() {
  static const QVector<StatColumn> c{
      {"spbm", "商品编码", Foot::Total},          {"spmc", "商品名称", Foot::Count},
      {"jh1", "进货数量", Foot::Sum},             {"jhje1", "进货金额", Foot::Sum, "0.00"},
      {"jhjj", "进货均价", Foot::None, "0.######"}, {"xs1", "销售数量", Foot::Sum},
      {"xsje1", "销售金额", Foot::Sum, "0.00"},    {"xsjj", "销售均价", Foot::None, "0.######"},
      {"cbje", "成本金额", Foot::Sum, "0.00"},     {"ml", "毛利", Foot::Sum, "0.00"},
      {"kcsl", "库存数量", Foot::Sum},            {"kcje", "库存金额", Foot::Sum, "0.00"},
      {"kcjj", "库存均价", Foot::None, "0.######"},
  };
  return c;
}

// One field other than 0 is enough: goods with kcsl 0 but a kcje of 0.05 still show under
// 只显示库存不为0.
const QVector<statistics::stock::FilterItem> kFilters{
    {"全部", {}},
    {"只显示不为0", {"jh1", "jhje1", "xs1", "xsje1", "kcsl", "kcje"}},
    {"只显示进货不为0", {"jh1", "jhje1"}},
    {"只显示销售不为0", {"xs1", "xsje1"}},
    {"只显示库存不为0", {"kcsl", "kcje"}},
};

}  // namespace

Tjxctj::Tjxctj(QWidget* parent)
    : StockStatWindow(QStringLiteral("Tjxctj"), columns(), kFilters, parent) {
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("选择商品"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("库存明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn6, &QPushButton::clicked, this, &Tjxctj::choose_goods);
  connect(BitBtn2, &QPushButton::clicked, this, &Tjxctj::stock_detail);
  connect(BitBtn3, &QPushButton::clicked, this, &Tjxctj::print);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjxctj::compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  statistics::stock::compute_jxctj(account_db(), p, rows, out);
}

void Tjxctj::after_compute() {
  // This override replaces the base's, which puts the filter box back to 全部, so that one has to be
  // called here.
  StockStatWindow::after_compute();
  BitBtn6->setVisible(kept().mode == 2);
}

void Tjxctj::choose_goods() {
  show_registered_window(QStringLiteral("Txzsp"));
  // Runs however the user left the window, as no result is checked.
  compute();
}
