/*
 * Turns the rows of a stock list window into a count sheet that can be previewed for printing. The
 * list window is handed over with set_list() before the dialog is shown. Showing it runs
 * FormShow(), whose build() wraps the list's own SQL in a larger query and loads the result into
 * ADOQuery1. The grid and the print preview both read that dataset, and done() empties it on
 * closing, so the sheet is worked out anew at the next show.
 */
#include "stock/checks/tpczk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/print/print.h"
#include "shell/shared_state.h"
#include "stock/opening/tqcsp.h"

Tpczk::Tpczk(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tpczk"));
  setWindowTitle(QStringLiteral("库存商品盘点表"));
  resize(1000, 600);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The field names must match the columns build() selects; cbsf is selected too but has no column
  // in the grid.
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("spbm"), QStringLiteral("商品编码"), false},
                                      {QStringLiteral("spmc"), QStringLiteral("商品名称"), false},
                                      {QStringLiteral("spgg"), QStringLiteral("规格"), false},
                                      {QStringLiteral("spxh"), QStringLiteral("型号"), false},
                                      {QStringLiteral("spcd"), QStringLiteral("产地"), false},
                                      {QStringLiteral("sptm"), QStringLiteral("条码"), false},
                                      {QStringLiteral("jbdw"), QStringLiteral("单位"), false},
                                      {QStringLiteral("qckcsl"), QStringLiteral("库存数量"), false},
                                      {QStringLiteral("qckcje"), QStringLiteral("库存金额"), false},
                                      {QStringLiteral("qccbjj"), QStringLiteral("成本均价"), false},
                                      {QStringLiteral("ph"), QStringLiteral("批号"), false},
                                      {QStringLiteral("scrq"), QStringLiteral("生产日期"), false}});
  dxDBGrid1->setDisplayMask(QStringLiteral("qckcsl"), QStringLiteral("0.####"));
  dxDBGrid1->setDisplayMask(QStringLiteral("qckcje"), QStringLiteral("0.####"));
  dxDBGrid1->setDisplayMask(QStringLiteral("qccbjj"), QStringLiteral("0.######"));
  dxDBGrid1->setDateField(QStringLiteral("scrq"));
  dxDBGrid1->setFooterText(QStringLiteral("spbm"), QStringLiteral("    合计"));
  dxDBGrid1->setFooterSum(QStringLiteral("qckcsl"), QStringLiteral("0.####"));
  dxDBGrid1->setFooterSum(QStringLiteral("qckcje"), QStringLiteral("0.####"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("打印预览"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Tpczk::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored; they leave the sheet and the selected row as they are.
void Tpczk::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tpczk::FormShow() {
  build();
  Label1->setText(list_ ? list_->warehouse_text() : QString());
  shell::show_init(dxDBGrid1, 281, {}, 12);
  if (list_ && !list_->warehouse().isEmpty()) dxDBGrid1->setFieldVisible(QStringLiteral("qckcje"), false);
  dxDBGrid1->setFocus();
}

void Tpczk::build() {
  if (!list_) {
    ADOQuery1.clear();
    return;
  }
  // Goods kept in batches whose listed quantity is not 0 (at 2 decimals) give
  // a line per batch in stock, in the batches' order; every other goods its
  // line as listed.
  const QString batchGoods = QStringLiteral("t.cbsf<>'加权平均法' and round(t.qckcsl,2)<>0");
  // The list's SQL goes into both halves of the union, so its values are bound twice. The
  // warehouse's value must come last, since its placeholder stands in the join after the second
  // copy.
  const QString list = list_->list.sql();
  const QVariantList listValues = list_->list.values();
  QVariantList values = listValues;
  values += listValues;
  QString warehouse;
  if (!list_->warehouse().isEmpty()) {
    warehouse = QStringLiteral(" and b.ckbm=?");
    values << list_->warehouse();
  }
  // Batch goods with 6 pieces at 2.5 and 4 at 3 give two lines, with amounts 15.00 and 12.00; a
  // listed quantity of 0.004 rounds to 0.00 and keeps its listed line. k carries the batch id,
  // which orders the batches within a goods code. The three texts go in with one arg() call, so a
  // percent sign followed by a digit inside the list's SQL stays untouched; chained calls would
  // replace it.
  const QString sql = QStringLiteral(
                          "select x.spbm,x.spmc,x.spgg,x.spxh,x.spcd,x.sptm,x.jbdw,x.qckcsl,x.qckcje,x.qccbjj,x.cbsf,"
                          "x.ph,x.scrq from ("
                          "select t.spbm,t.spmc,t.spgg,t.spxh,t.spcd,t.sptm,t.jbdw,t.qckcsl,t.qckcje,t.qccbjj,t.cbsf,"
                          "'' as ph,null as scrq,0 as k from (%1) t where not (%2)"
                          " union all "
                          "select t.spbm,t.spmc,t.spgg,t.spxh,t.spcd,t.sptm,t.jbdw,b.sl,round(b.sl*b.jj,2),b.jj,t.cbsf,"
                          "b.ph,b.scrq,b.id from (%1) t join sppctz b on b.spbm=t.spbm%3 where %2 and b.sl>0"
                          ") x order by x.spbm,x.k")
                          .arg(list, batchGoods, warehouse);
  try {
    ADOQuery1.load(account_db(), sql, values);
  } catch (const db::DbError&) {
    // A failed query leaves an empty sheet and no message.
    ADOQuery1.clear();
  }
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
}

void Tpczk::BitBtn1Click() {
  shell::print_rows(ADOQuery1, QStringLiteral("pczk"), {{QStringLiteral("仓库"), Label1->text()}},
                    QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

// The exit button, Esc and the window's close button get here through reject().
void Tpczk::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}
