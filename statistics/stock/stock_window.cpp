/*
 * Fills the filter box over the grid from the items a derived window passes in, and turns a choice
 * in it into a row filter or into none. A position in the box is also the position in filters_, so
 * both have to keep the same order.
 */
#include "statistics/stock/stock_window.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace statistics::stock {

StockStatWindow::StockStatWindow(const QString& objectName, const QVector<views::StatColumn>& columns,
                                 const QVector<FilterItem>& filters, QWidget* parent)
    : StatWindowBase(objectName, QStringLiteral("进销存统计"), columns, QStringLiteral("Txzrq4"), 3, parent),
      filters_(filters) {
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const FilterItem& f : filters_) ComboBox1->addItem(QString::fromUtf8(f.caption));
  top_row()->insertWidget(0, ComboBox1);
  connect(ComboBox1, &QComboBox::activated, this, &StockStatWindow::filter_changed);
}

// QComboBox emits activated for the user's choice only, so setting the index here resets the box
// without running filter_changed.
void StockStatWindow::after_compute() { ComboBox1->setCurrentIndex(0); }

void StockStatWindow::filter_changed(int item) {
  if (item < 0 || item >= filters_.size() || filters_[item].fields.isEmpty()) clear_filter();
  else filter_nonzero(filters_[item].fields);
}

bool StockStatWindow::stock_detail() {
  const views::StatParams& p = kept();
  return drill(QStringLiteral("Tkcmxz"),
               {.paras = {p.start(), p.end(), current_code(), p.para[2], QStringLiteral("@@@@@@")}});
}

}  // namespace statistics::stock
