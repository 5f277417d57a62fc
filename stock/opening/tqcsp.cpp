/*
 * Shows a goods list with quantities and amounts from SQL, and opens the windows that edit or
 * explain a row. The state behind the list is spec_: the warehouse, category and filter handlers
 * change it, and open_list turns it into rows and footer totals. FormShow must run first, since it
 * resets spec_ and takes the mode from the shared para1. Several other windows are driven through
 * shared globals: para1 and its neighbours carry arguments in, result_flag and the result fields
 * bring answers back, so the order of assignments matters. A second dialog lists one goods'
 * quantity per warehouse.
 */
#include "stock/opening/tqcsp.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/checks/tpczk.h"
#include "stock/borrowed/opening_list.h"
#include "stock/opening/tqcsp1.h"
#include "stock/opening/tqcsp2.h"

namespace {

// A display text: the query covers all warehouses when spec_.ckbm is empty, whatever the box says.
const QString kAllWarehouses = QStringLiteral("全部仓库");
// Compared with the goods' cbsf as stored, so the text must match the data exactly. Goods with
// this method are edited in Tqcsp1, the others in Tqcsp2, and Button5Click refuses goods that have
// it.
const QString kMovingAverage = QStringLiteral("加权平均法");
// The same kind goes to show_init and edit_layout, so Button3Click edits the layout that FormShow
// applies.
constexpr int kLayoutKind = 281;
const QString kQtyMask = QStringLiteral("0.####");

}  // namespace

Tqcsp::Tqcsp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tqcsp"));
  setWindowTitle(QStringLiteral("期初库存商品"));
  resize(1000, 640);

  cxDBTreeList1 = new ui::TreeList(this);
  cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
  cxDBTreeList1->setColumns({QStringLiteral("分类名称")}, 0, Qt::AscendingOrder);

  Label1 = new QLabel(QStringLiteral("<a href=\"all\">全部仓库</a>"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // Reached by Tab and followed by Enter as by a click.
  Label1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  Label1->setFocusPolicy(Qt::StrongFocus);
  cxButtonEdit1 = new ui::ButtonEdit(this);
  cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
  cxButtonEdit1->setReadOnly(true);
  cxButtonEdit1->setText(kAllWarehouses);
  cxButtonEdit1->setMinimumWidth(200);
  Label2 = new QLabel(QStringLiteral("（注：请先选择具体某个仓库）"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));

  // The field names must be columns of the statement built by stock_list_sql. The captions are
  // those of the opening mode; FormShow replaces three of them according to the mode.
  list.setColumns({{QStringLiteral("spbm"), QStringLiteral("商品编码")},
                   {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                   {QStringLiteral("spgg"), QStringLiteral("规格")},
                   {QStringLiteral("spxh"), QStringLiteral("型号")},
                   {QStringLiteral("spcd"), QStringLiteral("产地")},
                   {QStringLiteral("sptm"), QStringLiteral("商品条码")},
                   {QStringLiteral("jbdw"), QStringLiteral("单位")},
                   {QStringLiteral("fzdw"), QStringLiteral("辅助单位")},
                   {QStringLiteral("qckcsl"), QStringLiteral("期初数量")},
                   {QStringLiteral("qccbjj"), QStringLiteral("期初均价")},
                   {QStringLiteral("qckcje"), QStringLiteral("期初金额")},
                   {QStringLiteral("fzsl"), QStringLiteral("辅助数量")}});
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(&list);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setFrozenColumns(1);  // the goods code stays while the figures scroll
  for (const char* f : {"qckcsl", "qckcje", "fzsl"}) dxDBGrid1->setDisplayMask(QString::fromLatin1(f), kQtyMask);
  dxDBGrid1->setDisplayMask(QStringLiteral("qccbjj"), QStringLiteral("0.######"));
  dxDBGrid1->setFooterText(QStringLiteral("spbm"), QStringLiteral("    合计"));
  dxDBGrid1->setColumnWidth(1, 200);
  dxDBGrid1->installEventFilter(this);

  const char* const captions[] = {"修改期初", "商品分布", "配置", "库存明细", "批次明细",
                                  "过滤",     "序列号",   "打印预览", "退出"};
  // Runs parallel to captions: entry i is named Button(i+1) and takes caption i, so a button added
  // to one array must be added to the other and the loop's 9 raised.
  QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4, &Button5,
                             &Button6, &Button7, &Button8, &Button9};
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  for (int i = 0; i < 9; ++i) {
    *buttons[i] = shell::make_button(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttonRow->addWidget(*buttons[i]);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(cxButtonEdit1);
  top->addWidget(Label2);
  top->addStretch();
  top->addWidget(RadioButton1);
  top->addWidget(RadioButton2);
  top->addWidget(RadioButton3);
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(top);
  rightLayout->addWidget(dxDBGrid1, 1);
  auto* split = new QSplitter(this);
  split->addWidget(cxDBTreeList1);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 800});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttonRow);

  connect(Label1, &QLabel::linkActivated, this, [this] { all_warehouses(); });
  connect(cxButtonEdit1, &ui::ButtonEdit::buttonClicked, this, &Tqcsp::choose_warehouse);
  connect(cxButtonEdit1, &QLineEdit::textChanged, this, [this] {
    // A change of warehouse shows all rows again with the new quantities.
    RadioButton1->setChecked(true);
    spec_.filter = stock::RowFilter::None;
    spec_.goods = {};
    // FormShow sets the flag while it resets the text, because it opens the list itself a moment
    // later. The argument is worked out before the list is read again, so the cursor can go back
    // to the same goods.
    if (!settingWarehouse_) refresh(current_goods());
  });
  // Bound to clicked, which setChecked does not emit: code that resets the buttons to RadioButton1
  // therefore causes no extra reading of the list.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::clicked, this, &Tqcsp::radio_clicked);
  auto clickCategory = [this] {
    // The tag is the row in categories that FormShow gave the node; the range check covers a click
    // with no node chosen or with the categories cleared.
    const int tag = cxDBTreeList1->currentTag();
    if (tag >= 0 && tag < categories.rowCount()) category_clicked(categories.text(tag, QStringLiteral("flbm")));
  };
  connect(cxDBTreeList1, &ui::TreeList::nodeChosen, this, clickCategory);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &Tqcsp::grid_double_clicked);
  connect(Button1, &QPushButton::clicked, this, &Tqcsp::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tqcsp::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &Tqcsp::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &Tqcsp::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &Tqcsp::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &Tqcsp::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &Tqcsp::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &Tqcsp::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &QDialog::reject);
}

void Tqcsp::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window. They must not reset the warehouse and filters the user has chosen.
  if (!e->spontaneous()) FormShow();
}

void Tqcsp::FormShow() {
  stock::place_list_window(this);
  db::Connection& c = account_db();
  // The enabled state of Button1 is also the edit permission: open_edit tests it, so Enter and
  // double click on the grid obey it as well as the button.
  Button1->setEnabled(!sys_config.okflag);
  // Clears the operator's serial rows with update_flag 6 before work starts; a database error here
  // does not stop the window from opening.
  try {
    c.exec(QStringLiteral("delete from serial where update_flag=6 and employee=?"), {QString::number(czy_id)});
  } catch (const db::DbError&) {
  }
  // The category tree, fully expanded.
  QVector<ui::TreeList::Row> rows;
  try {
    categories.load(c, QStringLiteral("select id,parent,flbm,flmc from flbm"));
  } catch (const db::DbError&) {
    categories.clear();
  }
  // The last member, r, becomes the node's tag and leads from a clicked node back to its row here,
  // so categories must keep its order while the tree is shown.
  for (int r = 0; r < categories.rowCount(); ++r)
    rows.push_back({categories.text(r, QStringLiteral("id")), categories.text(r, QStringLiteral("parent")),
                    {categories.text(r, QStringLiteral("flmc"))}, r});
  cxDBTreeList1->setRows(rows);
  cxDBTreeList1->expandAll();

  // Kept in a member because para1 is shared and is overwritten for other windows; Button2Click
  // and Button7Click pass the word on from here.
  modeWord_ = para1;
  // Drops the warehouse, category and filter of an earlier showing. Any mode word other than "qm"
  // means the opening mode.
  spec_ = {};
  spec_.mode = modeWord_ == QLatin1String("qm") ? stock::ListMode::Status : stock::ListMode::Opening;
  try {
    spec_.costRight = stock::has_cost_right(c, czy_id);
  } catch (const db::DbError&) {
    // If the right cannot be read it counts as missing: the statement then gives every cost, and
    // so every amount, as 0.
    spec_.costRight = false;
  }
  const bool op = opening();
  if (op) {
    Button1->setText(QStringLiteral("修改期初"));
    if (!spec_.costRight) Button1->setEnabled(false);
  } else {
    Button1->setText(QStringLiteral("批次展开"));
  }
  for (QPushButton* b : {Button4, Button5, Button7}) b->setEnabled(!op);
  setWindowTitle(op ? QStringLiteral("期初库存商品") : QStringLiteral("库存商品"));
  QAbstractItemModel* m = &list;
  const QStringList captions = op ? QStringList{QStringLiteral("期初数量"), QStringLiteral("期初金额"), QStringLiteral("期初均价")}
                                  : QStringList{QStringLiteral("库存数量"), QStringLiteral("库存金额"), QStringLiteral("成本均价")};
  // The columns are rebuilt from the model's own headers, matched by field name, so order and
  // fields stay as the constructor set them and only the three captions depend on the mode.
  QVector<db::ChunkedModel::Column> cols;
  for (int i = 0; i < m->columnCount(); ++i) {
    const QString f = m->headerData(i, Qt::Horizontal, ui::FieldNameRole).toString();
    QString cap = m->headerData(i, Qt::Horizontal).toString();
    if (f == QLatin1String("qckcsl")) cap = captions[0];
    else if (f == QLatin1String("qckcje")) cap = captions[1];
    else if (f == QLatin1String("qccbjj")) cap = captions[2];
    cols.push_back({f, cap});
  }
  list.setColumns(cols);

  RadioButton1->setChecked(true);
  // Keeps the textChanged handler from reading the list here; open_list below does it once.
  settingWarehouse_ = true;
  cxButtonEdit1->setText(kAllWarehouses);
  settingWarehouse_ = false;
  open_list();
  shell::show_init(dxDBGrid1, kLayoutKind);
  dxDBGrid1->setFocus();
}

// Reads rows and totals from the same spec_, so the footer covers the same goods as the list.
// Handlers that change spec_ must end up here for the change to show.
void Tqcsp::open_list() {
  db::Connection& c = account_db();
  const stock::StockListSql q = stock::stock_list_sql(c, spec_);
  try {
    list.setQuery(c, q.sql, q.values, QStringLiteral("spbm"));
    totals_ = stock::stock_list_totals(c, spec_);
  } catch (const db::DbError&) {
    // Either statement failing empties both, so no total stands under an empty list and no rows
    // stand over a missing total.
    list.clear();
    totals_ = {};
  }
  show_totals();
  if (list.rowCount() > 0) select_row(0);
}

// The sums are set as text because the grid's model holds the list in chunks and could not add up
// rows it has not read.
void Tqcsp::show_totals() {
  dxDBGrid1->setFooterText(QStringLiteral("qckcsl"), text::format_mask(totals_.qty, kQtyMask));
  dxDBGrid1->setFooterText(QStringLiteral("qckcje"), text::format_mask(totals_.amount, kQtyMask));
}

void Tqcsp::refresh(const QString& goods) {
  open_list();
  if (goods.isEmpty()) return;
  // open_list has already chosen the first row; that choice stays when the goods is no longer in
  // the list, for example after a filter change.
  const int row = list.findKey(goods);
  if (row >= 0) select_row(row);
}

// Puts the saved figures into the row without reading the list again, so the place in the list is
// kept. With a dunitratio of 12, a quantity of 30 gives an fzsl of 2.5; a ratio of 0 gives 0
// instead of a division by zero.
void Tqcsp::show_saved(int row, double qty, double cost) {
  if (row < 0 || row >= list.rowCount()) return;
  const double ratio = db::to_double(list.value(row, QStringLiteral("dunitratio")));
  list.setValue(row, QStringLiteral("qckcsl"), qty);
  list.setValue(row, QStringLiteral("qccbjj"), cost);
  list.setValue(row, QStringLiteral("qckcje"), text::round_to(qty * cost, 2));
  list.setValue(row, QStringLiteral("fzsl"), ratio == 0 ? 0.0 : text::round_to(qty / ratio, 2));
  try {
    // Assigned only when the query succeeds; on an error the earlier totals stay in the footer.
    totals_ = stock::stock_list_totals(account_db(), spec_);
  } catch (const db::DbError&) {
  }
  show_totals();
}

QString Tqcsp::warehouse_text() const { return cxButtonEdit1->text(); }

// Falls back to the first row when the grid has no current one, so -1 comes back only for an empty
// list. Callers that tested rows_present can use the result as a row directly.
int Tqcsp::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < list.rowCount()) return i.row();
  return list.rowCount() > 0 ? 0 : -1;
}

void Tqcsp::select_row(int row) {
  if (row < 0 || row >= list.rowCount()) return;
  dxDBGrid1->setCurrentIndex(list.index(row, 0));
  dxDBGrid1->selectRow(row);
}

QString Tqcsp::current_goods() const {
  const int r = current_row();
  return r < 0 ? QString() : list.value(r, QStringLiteral("spbm")).toString();
}

void Tqcsp::set_warehouse(const QString& ckbm, const QString& ckmc) {
  // Must come before setText: textChanged runs its handler at once, and that reads the list with
  // the code found here.
  spec_.ckbm = ckbm;
  // QLineEdit emits no textChanged for an unchanged text, as when the link is clicked twice or two
  // warehouses share a name, so this branch has to start the reading itself.
  if (cxButtonEdit1->text() == ckmc) {
    // Same text: the quantities are recomputed all the same.
    RadioButton1->setChecked(true);
    spec_.filter = stock::RowFilter::None;
    refresh(current_goods());
  } else {
    cxButtonEdit1->setText(ckmc);
  }
}

void Tqcsp::choose_warehouse() {
  para1.clear();
  // The picker reports a choice by a flag above 0; a value left by an earlier window would
  // otherwise pass for a choice.
  result_flag = 0;
  show_registered_window(QStringLiteral("Tckbmcx"));
  if (result_flag > 0) {
    // The name is copied out and the shared field emptied before set_warehouse starts reading the
    // list.
    const QString name = sel_ckmc;
    sel_ckmc.clear();
    set_warehouse(sel_ckbm, name);
  }
  dxDBGrid1->setFocus();
}

void Tqcsp::all_warehouses() { set_warehouse(QString(), kAllWarehouses); }

void Tqcsp::category_clicked(const QString& code) {
  // Stays true until the next FormShow resets spec_, so the warehouse, radio and goods filters
  // work within the category from here on. In the opening mode it also brings in goods of the
  // category that have no stock row.
  spec_.categoryList = true;
  spec_.category = code;
  // The radio buttons keep their state; the row filter goes.
  spec_.filter = stock::RowFilter::None;
  spec_.goods = {};
  sel_ckbm = spec_.ckbm;
  open_list();
}

// spec_.filter holds one filter at a time, so a radio button replaces the goods filter of
// Button6Click and the other way round. The zero filter wants quantity and amount both 0: goods
// with quantity 5 and cost 0 fall under the non-zero one.
void Tqcsp::radio_clicked() {
  spec_.goods = {};
  if (RadioButton2->isChecked()) spec_.filter = stock::RowFilter::ZeroAmount;
  else if (RadioButton3->isChecked()) spec_.filter = stock::RowFilter::NonZeroAmount;
  else spec_.filter = stock::RowFilter::None;
  open_list();
}

void Tqcsp::open_edit() {
  if (!rows_present() || !Button1->isEnabled()) return;
  // Without a warehouse the quantity is a total over all of them, and there is no single stock row
  // that an edit could go to.
  if (spec_.ckbm.isEmpty()) {
    show_info(QStringLiteral(" 请选择具体仓库，汇总数不能修改！"));
    return;
  }
  const int row = current_row();
  sel_ckbm = spec_.ckbm;
  // The costing method picks the window. Each is given the list and row before exec, since it
  // works on that row and reports back to this list.
  if (list.value(row, QStringLiteral("cbsf")).toString() != kMovingAverage) {
    Tqcsp2* w = shell::window<Tqcsp2>();
    w->set_list(this, row);
    w->exec();
  } else {
    Tqcsp1* w = shell::window<Tqcsp1>();
    w->set_list(this, row);
    w->exec();
  }
  dxDBGrid1->setFocus();
}

void Tqcsp::Button1Click() {
  if (opening()) {
    open_edit();
    return;
  }
  if (!rows_present() || !Button1->isEnabled()) return;
  Tpczk* w = shell::window<Tpczk>();
  w->set_list(this);
  w->exec();
  dxDBGrid1->setFocus();
}

void Tqcsp::Button2Click() {
  if (!rows_present()) return;
  // Tqcsp4 takes the mode from para1 and the goods from para2 when it is shown, so both are set
  // just before exec.
  para1 = modeWord_;
  para2 = current_goods();
  shell::window<Tqcsp4>()->exec();
  dxDBGrid1->setFocus();
}

void Tqcsp::Button3Click() {
  shell::edit_layout(kLayoutKind);
  // Applied again at once, so an edited layout shows without reopening the window.
  shell::show_init(dxDBGrid1, kLayoutKind);
  dxDBGrid1->setFocus();
}

void Tqcsp::Button4Click() {
  if (!rows_present()) return;
  const QString goods = current_goods();
  // Cleared first, so that leaving the date window without an answer is not mistaken for the flag
  // of an earlier one.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    para1 = result1;
    para2 = result2;
    para3 = goods;
    para4 = spec_.ckbm;
    // A fixed mark takes the place where Button5Click passes the chosen batch's result1.
    para5 = QStringLiteral("@@@@@@");
    show_registered_window(QStringLiteral("Tkcmxz"));
  }
  dxDBGrid1->setFocus();
}

void Tqcsp::Button5Click() {
  if (!rows_present()) return;
  const int row = current_row();
  if (list.value(row, QStringLiteral("cbsf")).toString() == kMovingAverage) {
    show_info(QStringLiteral("非指定批次核算商品。  "));
    return;
  }
  const QString goods = current_goods();
  // Goes round between the batch picker, the date window and the ledger. Leaving the date window
  // without an answer, or closing the ledger, leads back to the picker; the loop ends when the
  // picker gives no choice or one of the first two windows cannot be shown.
  for (;;) {
    // Set anew on each round, as the ledger's arguments below overwrite the same fields.
    para1 = spec_.ckbm;
    para2 = goods;
    para3 = QStringLiteral("pcmx");
    result_flag = 0;
    if (!show_registered_window(QStringLiteral("Txzpc")) || result_flag == 0) break;
    // The batch must be copied out now: the date window answers in result1 and result2 too.
    const QString ph = result1, date = result2, wh = result3;
    const double price = result_price, qty = result_qty;
    result_flag = 0;
    if (!show_registered_window(QStringLiteral("Txzrq"))) break;
    if (result_flag == 0) continue;
    para1 = result1;
    para2 = result2;
    para3 = goods;
    para4 = wh;
    para5 = ph;
    para6 = date;
    // The batch's price and quantity are put back into the shared fields before the ledger opens.
    result_price = price;
    result_qty = qty;
    show_registered_window(QStringLiteral("Tkcmxz"));
  }
  dxDBGrid1->setFocus();
}

void Tqcsp::Button6Click() {
  result_flag = 0;
  show_registered_window(QStringLiteral("Tspbmgl"));
  if (result_flag == 1) {
    // The conditions reach the statement only with this filter value; together they replace a
    // radio filter, and the list starts again at its first row.
    spec_.filter = stock::RowFilter::Goods;
    spec_.goods = result_conditions;
    open_list();
  }
  dxDBGrid1->setFocus();
}

void Tqcsp::Button7Click() {
  if (!rows_present()) return;
  para1 = modeWord_;
  para2 = current_goods();
  sel_ckbm = spec_.ckbm;
  show_registered_window(QStringLiteral("Tserialdisplaynoprindx"));
  dxDBGrid1->setFocus();
}

void Tqcsp::Button8Click() {
  db::Dataset rows;
  try {
    // Runs the list's own statement in full, so the print holds every row in the list's order and
    // not just the chunks read so far.
    rows.load(account_db(), list.orderedSql(), list.values());
  } catch (const db::DbError& e) {
    show_info(e.message());
    return;
  }
  shell::print_rows(rows, QStringLiteral("qcsp"),
                    {{QStringLiteral("标题"), opening() ? QStringLiteral("期初库存状况") : QStringLiteral("库存状况")},
                     {QStringLiteral("仓库"), warehouse_text()}},
                    QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

void Tqcsp::grid_double_clicked() {
  if (sys_config.okflag) return;
  if (opening()) open_edit();
  else Button4Click();
}

// Leads to the edit in the opening mode and to the ledger otherwise. open_edit checks Button1
// itself, so a disabled button also stops the key.
void Tqcsp::grid_enter() {
  if (opening()) open_edit();
  else Button4Click();
}

bool Tqcsp::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      grid_enter();
      // Swallowed, so that Enter reaches neither the grid nor the dialog, where it could press a
      // default button.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Accept, reject and closing the window all pass here. The data is released and the shared
// serial_qc, sel_ckbm and para1 are reset, so no later window picks up this one's values.
void Tqcsp::done(int r) {
  list.clear();
  categories.clear();
  totals_ = {};
  serial_qc = false;
  sel_ckbm.clear();
  para1.clear();
  QDialog::done(r);
}

// ------------------------------------------------------------------ Tqcsp4

Tqcsp4::Tqcsp4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tqcsp4"));
  setWindowTitle(QStringLiteral("仓库期初数量分布"));
  resize(420, 360);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("ckmc"), QStringLiteral("仓库"), false},
                                      {QStringLiteral("sl"), QStringLiteral("期初数量"), false}});
  dxDBGrid1->setDisplayMask(QStringLiteral("sl"), kQtyMask);
  dxDBGrid1->setFooterText(QStringLiteral("ckmc"), QStringLiteral("     合计"));
  // The grid can add up this column itself, since the dataset is loaded whole, unlike the chunked
  // list of Tqcsp.
  dxDBGrid1->setFooterSum(QStringLiteral("sl"), kQtyMask);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(dxDBGrid1, 1);
}

void Tqcsp4::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tqcsp4::FormShow() {
  // Same rule as in Tqcsp::FormShow: every word but "qm" means opening quantities.
  const bool op = para1 != QLatin1String("qm");
  const QString goods = para2;
  setWindowTitle(op ? QStringLiteral("仓库期初数量分布") : QStringLiteral("仓库数量分布"));
  auto* m = qobject_cast<db::DatasetModel*>(dxDBGrid1->model());
  if (m)
    m->setColumns({{QStringLiteral("ckmc"), QStringLiteral("仓库"), false},
                   {QStringLiteral("sl"), op ? QStringLiteral("期初数量") : QStringLiteral("数量"), false}});
  // Each warehouse with the goods' quantity in it, 0 where it has no row.
  try {
    // The goods code is tested in the join and not in a where clause, which would drop the
    // warehouses that have no stock row for it.
    ADOQuery1.load(account_db(),
                   QStringLiteral("select c.ckbm,c.ckmc,coalesce(s.%1,0) as sl from ckbm c "
                                  "left join sptz s on s.ckbm=c.ckbm and s.spbm=? order by c.ckbm")
                       .arg(op ? QStringLiteral("qcsl") : QStringLiteral("sl")),
                   {goods});
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  // sp_info is shared, so its name is used only when the lookup has succeeded.
  Label1->setText(lookup_goods(goods, QStringLiteral("bm")) ? sp_info.spmc : QString());
  dxDBGrid1->setFocus();
}

void Tqcsp4::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}
