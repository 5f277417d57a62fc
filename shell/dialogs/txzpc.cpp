/*
 * Loads the batches of one goods item into a grid and hands the chosen one back through shared
 * result variables. Each showing runs FormShow, which reads para1 to para3, sets up the choice and
 * cost column for the mode, and loads the list through open_list. BitBtn1Click copies the current
 * row into the results before accept() leads to done(), which empties the list. Callers must judge
 * the outcome by result_flag, since an empty list is also accepted, with 0.
 */
#include "shell/dialogs/txzpc.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/print/print.h"
#include "shell/shared_state.h"

Txzpc::Txzpc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Txzpc"));
  setWindowTitle(QStringLiteral("批次信息"));
  resize(560, 400);
  Label1 = new QLabel(QStringLiteral("商品："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  CheckBox1 = new QCheckBox(QStringLiteral("不显示数量为0批次"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // The query also loads the warehouse code `ckbm`, which has no column here but is needed by
  // BitBtn1Click.
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("sl"), QStringLiteral("数量"), false},
                                      {QStringLiteral("jj"), QStringLiteral("进价"), false},
                                      {QStringLiteral("ph"), QStringLiteral("批号"), false},
                                      {QStringLiteral("scrq"), QStringLiteral("生产日期"), false},
                                      {QStringLiteral("ckmc"), QStringLiteral("仓库"), false}});
  dxDBGrid1->setDisplayMask(QStringLiteral("sl"), QStringLiteral("0.######"));
  dxDBGrid1->setDisplayMask(QStringLiteral("jj"), QStringLiteral("0.######"));
  dxDBGrid1->setDateField(QStringLiteral("scrq"));
  dxDBGrid1->setFooterSum(QStringLiteral("sl"), QStringLiteral("0.######"));
  dxDBGrid1->setFooterCount(QStringLiteral("ph"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("选择"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("退出"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("打印"));

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(Label2, 1);
  top->addWidget(CheckBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn3);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Txzpc::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &Txzpc::BitBtn3Click);
  // clicked fires for the user's clicks only, so setting the box from code does not reload the
  // list.
  connect(CheckBox1, &QCheckBox::clicked, this, &Txzpc::CheckBox1Click);
  // Enter and a double click choose, while choosing is allowed.
  connect(dxDBGrid1, &QAbstractItemView::activated, this, [this] {
    if (BitBtn1->isEnabled()) BitBtn1Click();
  });
}

void Txzpc::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring a minimised window is a spontaneous show and must not read the parameters again or
  // reset the result.
  if (!e->spontaneous()) FormShow();
}

void Txzpc::FormShow() {
  ckbm_ = para1;
  spbm_ = para2;
  const QString mode = para3;
  // Any other mode text leaves the button as it was.
  if (mode == QLatin1String("lrdj") || mode == QLatin1String("pcmx")) BitBtn1->setEnabled(true);
  else if (mode == QLatin1String("llcx")) BitBtn1->setEnabled(false);
  open_list();
  // The cost is hidden in one case only: mode "lrdj" with KG[9] off. With "pcmx" it shows even
  // when KG[9] is off.
  dxDBGrid1->setFieldVisible(QStringLiteral("jj"), !(mode == QLatin1String("lrdj") && !sys_config.KG[9]));
  // Emptied first, so a failed lookup does not leave the name of the previous goods item standing.
  Label2->clear();
  try {
    if (lookup_goods(spbm_, QStringLiteral("bm"))) Label2->setText(sp_info.spmc);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
  result_flag = 0;
  dxDBGrid1->setFocus();
}

// Builds the condition and its values side by side; the warehouse mark must stay after the goods
// mark. The inner join leaves out batches whose warehouse code is not in `ckbm`.
void Txzpc::open_list() {
  QString sql = QStringLiteral(
      "select a.sl,a.jj,a.ph,a.scrq,b.ckmc,a.ckbm from sppctz a,ckbm b where a.ckbm=b.ckbm and a.spbm=?");
  QVariantList v{spbm_};
  if (!ckbm_.isEmpty()) {
    sql += QStringLiteral(" and a.ckbm=?");
    v << ckbm_;
  }
  // Only exact zero is left out; batches with a negative quantity stay in the list.
  if (CheckBox1->isChecked()) sql += QStringLiteral(" and a.sl<>0");
  sql += QStringLiteral(" order by a.ckbm,a.id");
  try {
    ADOQuery1.load(account_db(), sql, v);
  } catch (const db::DbError& e) {
    // Without this, rows of an earlier load could still be chosen for the new goods item.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

// Falls back to the first row when the grid has no valid current row, and gives -1 only for an
// empty list.
int Txzpc::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Txzpc::select_row(int row) { dxDBGrid1->selectRow(row); }

void Txzpc::BitBtn1Click() {
  const int row = current_row();
  if (row < 0) {
    result_flag = 0;
  } else {
    result_price = ADOQuery1.number(row, QStringLiteral("jj"));
    result1 = ADOQuery1.text(row, QStringLiteral("ph"));
    result3 = ADOQuery1.text(row, QStringLiteral("ckbm"));
    result_qty = ADOQuery1.number(row, QStringLiteral("sl"));
    const QVariant scrq = ADOQuery1.value(row, QStringLiteral("scrq"));
    const QDateTime date = scrq.isNull() ? QDateTime() : db::to_datetime(scrq);
    if (date.isValid()) {
      result2 = date.toString(QStringLiteral("yyyy-MM-dd"));
      result_date = date;
    } else {
      // result_date keeps its former value here, so an empty result2 is the sign that the batch
      // has no usable date.
      result2.clear();
    }
    result_flag = 5;
  }
  accept();
}

void Txzpc::CheckBox1Click() {
  open_list();
  dxDBGrid1->setFocus();
}

void Txzpc::BitBtn3Click() { print_list(); }

// The calling document's kind stays as it is: the batch rows all carry a
// goods code, so no blank-line rule drops any of them.
void Txzpc::print_list() {
  // Prints the rows as loaded, so the warehouse and zero-quantity filters hold on paper too.
  shell::print_rows(ADOQuery1, QStringLiteral("xzpc"), {{QStringLiteral("小标题"), Label2->text()}}, cur_djlx,
                    {.view = dxDBGrid1});
}

// An accepted close keeps the flag set by BitBtn1Click; every other way out gives 0. The rows are
// gone afterwards, so only the result variables carry the choice.
void Txzpc::done(int r) {
  if (r != QDialog::Accepted) result_flag = 0;
  ADOQuery1.clear();
  QDialog::done(r);
}
