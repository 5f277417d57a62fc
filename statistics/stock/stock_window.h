#pragma once
// What the two stock statistics windows share: the picker Txzrq4 behind
// 期间, the filter box above the grid (each item keeps the rows of which one
// of its columns is not 0; 全部 again at every computation) and 库存明细 into
// the stock ledger with the kept period and warehouse and the row's code.
#include <QStringList>
#include <QVector>

#include "views/statwindow.h"

class QComboBox;

namespace statistics::stock {

struct FilterItem {
  const char* caption;
  QStringList fields;  // empty: every row
};

class StockStatWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  StockStatWindow(const QString& objectName, const QVector<views::StatColumn>& columns, const QVector<FilterItem>& filters,
                  QWidget* parent);

  QComboBox* ComboBox1;  // the filter box

  // The filter box's item (also when chosen again).
  void filter_changed(int item);
  // 库存明细: the stock ledger of the current row. False without rows.
  bool stock_detail();

 protected:
  void after_compute() override;

 private:
  QVector<FilterItem> filters_;
};

}  // namespace statistics::stock
