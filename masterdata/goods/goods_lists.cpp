/*
 * Lists the goods in table spbm, lets a user pick one of them, and collects filter conditions for
 * them. Tspbm is the maintenance list, Tspbmcx the picker and Tspbmgl the filter dialog. List and
 * picker turn a category click or a search into a GoodsStatement, which a pager runs into
 * ADOQuery1 behind the grid. The windows talk through shared variables: the caller sets open_mode,
 * para1 or para2 and clears the answer before exec(), then reads return_value or result_flag with
 * result_conditions afterwards. Category trees are emptied on hide and filled again on show.
 */
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "masterdata/categories/categories.h"
#include "masterdata/common/category_tree.h"
#include "masterdata/goods/goods.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

using masterdata::GoodsStatement;

namespace {

// The field flmc is no column of spbm; it exists only because kListColumns selects it, so a list
// statement without those columns would leave the category column without data.
const masterdata::FlatFamily kGoods{
    "spbm", "spbm", "spmc", "", masterdata::CodeKind::Goods, "商品资料", "商品资料编辑",
    {{"SPBM", "商品编码"}, {"SPMC", "商品名称"}, {"SPJC", "简称"}, {"SPXH", "商品型号"},
     {"SPGG", "商品规格"}, {"JBDW", "基本单位"}, {"flmc", "类别"}, {"SPCD", "产地"},
     {"SPTM", "商品条码"}, {"CBSF", "成本算法"}, {"BZQ", "保质期"}, {"BZ", "备注"},
     {"YSJ1", "预设售价1"}, {"YSJ2", "预设售价2"}, {"YSJ3", "预设售价3"}, {"LSJ", "零售价"},
     {"ZZ", "非使用中"}, {"KCSX", "库存上限"}, {"KCXX", "库存下限"}},
    {}, "", true, "spbm", {}, nullptr, nullptr, false, "增加", /*fillsMainArea=*/true};

// The list's rows with the name of their category beside them.
const QString kListColumns =
    QStringLiteral("spbm.*, (select flmc from flbm where flbm.flbm=spbm.fl) as flmc");
// Shared by the empty first query in load() and by run(), so the grid sees the same fields before
// and after a search.
const QString kPickerColumns =
    QStringLiteral("spbm.spbm, spbm.spmc, spbm.kcsl, spbm.spgg, spbm.spxh, spbm.spcd, spbm.sptm, spbm.pybm");

// Unwraps proxy after proxy until a model that is none. The last cast is unchecked, so the
// innermost model has to be a DatasetModel; a null model comes back as null.
db::DatasetModel* datasetModel(QAbstractItemModel* m) {
  while (auto* proxy = qobject_cast<QAbstractProxyModel*>(m)) m = proxy->sourceModel();
  return static_cast<db::DatasetModel*>(m);
}

// The type test has to come first, because the cast to QKeyEvent is unchecked. Return is the main
// key and Enter the one on the keypad.
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// ---- Tspbm

Tspbm::Tspbm(QWidget* parent)
    : FlatListBase(kGoods, parent), pager_(&ADOQuery1, datasetModel(dxDBGrid1->model())) {
  // The base constructor has already built the grid, which the pager_ initialiser above depends
  // on, and the buttons, which only get their goods captions here.
  setObjectName(QStringLiteral("Tspbm"));
  resize(1000, 600);
  BitBtn1->setText(QStringLiteral("新增商品"));
  BitBtn2->setText(QStringLiteral("修改商品"));
  BitBtn3->setText(QStringLiteral("删除商品"));
  BitBtn4->setText(QStringLiteral("查询商品"));
  BitBtn5->setText(QStringLiteral("打印"));
  BitBtn6->setText(QStringLiteral("退出"));
  TreeView1 = new ui::TreeList(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setColumns({QStringLiteral("分类名称")}, 0, Qt::AscendingOrder);
  body_->insertWidget(0, TreeView1);
  TreeView1->setMaximumWidth(220);
  for (const char* f : {"YSJ1", "YSJ2", "YSJ3", "LSJ"})
    dxDBGrid1->setDisplayMask(QLatin1String(f), QStringLiteral("0.######"));
  dxDBGrid1->setCheckField(QStringLiteral("ZZ"));
  dxDBGrid1->horizontalHeader()->setStretchLastSection(false);
  connect(TreeView1, &ui::TreeList::nodeChosen, this, &Tspbm::tree_click);
}

// Every change of the list's contents passes through here. A database error empties the dataset,
// so rows of the previous statement don't stay on screen as if they answered the new one. An empty
// result selects nothing.
void Tspbm::reload(const GoodsStatement& st) {
  try {
    pager_.open(account_db(), st);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QStringLiteral("spbm"), {QStringLiteral("spbm")});
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

// The tree is loaded on each show because hideEvent() empties it. The statement carries no
// condition, so the list starts with all goods.
void Tspbm::FormShow() {
  masterdata::load_category_tree(tree_, TreeView1, "flbm", true, true);
  GoodsStatement st;
  st.columns = kListColumns;
  st.unusedFirst = true;
  reload(st);
  dxDBGrid1->setFocus();
}

// The row of the tree node is used directly as a row of tree_, so both must stay filled together.
// The test is equality: clicking category 01 lists goods with fl 01 but not those with 0101,
// whereas the filter window matches the start of the code.
void Tspbm::tree_click(int treeRow) {
  if (treeRow < 0 || treeRow >= tree_.rowCount()) return;
  // The clicked category's own goods, found by its code.
  GoodsStatement st;
  st.columns = kListColumns;
  st.add({QStringLiteral("spbm.fl=?"), {tree_.text(treeRow, QStringLiteral("flbm"))}});
  reload(st);
}

// Starts from a fresh statement, so the filter replaces a category chosen in the tree instead of
// narrowing it.
void Tspbm::apply_conditions(const shell::ConditionSet& set) {
  GoodsStatement st;
  st.columns = kListColumns;
  st.unusedFirst = true;
  st.add(masterdata::goods_condition(account_db(), set));
  reload(st);
}

// The flag is zeroed first and okClick() alone sets it to 1, so leaving the dialog any other way
// keeps the present list.
void Tspbm::query_click() {
  result_flag = 0;
  shell::window<Tspbmgl>()->exec();
  if (result_flag == 1) apply_conditions(result_conditions);
  dxDBGrid1->setFocus();
}

// Mode 1 is a new record and mode 2 an edit of the current row, whose code goes over in para1. An
// empty return_value afterwards means there is nothing to show, and the list is left alone.
void Tspbm::showEdit(int mode) {
  open_mode = mode;
  return_value.clear();
  if (mode != 1) para1 = ADOQuery1.text(current_row(), QStringLiteral("spbm"));
  shell::window<Tspbm1>()->exec();
  if (return_value.isEmpty()) return;
  const QString code = return_value;
  // Repeats the statement last opened, so a filter or category in force survives the edit, then
  // looks for the returned code among its rows.
  reload(pager_.statement());
  select_row(pager_.locate(code));
}

void Tspbm::add_row() { showEdit(1); }

void Tspbm::edit_row() {
  if (ADOQuery1.rowCount() == 0) return;
  showEdit(2);
}

void Tspbm::print_click() {
  if (ADOQuery1.rowCount() == 0) return;
  // The pager may have read only part of the result so far; without this the printout could stop
  // at the rows already fetched.
  pager_.readAll();
  FlatListBase::print_click();
}

void Tspbm::hideEvent(QHideEvent* e) {
  pager_.close();
  FlatListBase::hideEvent(e);
  // A spontaneous hide comes from the window system, such as minimising, and keeps the tree. A
  // hide by the program empties tree_ and TreeView1 together, since their rows pair by index.
  if (!e->spontaneous()) {
    tree_.clear();
    TreeView1->clear();
  }
}

// ---- Tspbmcx

namespace {
const masterdata::PickerSpec kGoodsPicker{"商品查询", "", "spbm", "spmc", 20, 900};
}

Tspbmcx::Tspbmcx(QWidget* parent)
    : GridPickerBase(kGoodsPicker, parent), pager_(&ADOQuery1, datasetModel(dxDBGrid1->model())) {
  setObjectName(QStringLiteral("Tspbmcx"));
  // 选中 and 取消 (or Esc) are the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(1000, 540);
  auto* model = datasetModel(dxDBGrid1->model());
  model->setColumns({{QStringLiteral("spbm"), QStringLiteral("商品编码"), false},
                     {QStringLiteral("spmc"), QStringLiteral("商品名称"), false},
                     {QStringLiteral("kcsl"), QStringLiteral("库存数量"), false},
                     {QStringLiteral("spgg"), QStringLiteral("规格"), false},
                     {QStringLiteral("spxh"), QStringLiteral("型号"), false},
                     {QStringLiteral("spcd"), QStringLiteral("产地"), false},
                     {QStringLiteral("sptm"), QStringLiteral("条码"), false}});
  dxDBGrid1->horizontalHeader()->show();
  dxDBGrid1->horizontalHeader()->setStretchLastSection(false);
  // Widths pair by position with the seven columns set above; a new column needs a width here and
  // a higher loop bound.
  static const int widths[] = {110, 200, 80, 80, 80, 80, 110};
  for (int i = 0; i < 7; ++i) dxDBGrid1->setColumnWidth(i, widths[i]);
  dxDBGrid1->verticalHeader()->setDefaultSectionSize(dxDBGrid1->fontMetrics().height() + 8);
  dxDBGrid1->setDisplayMask(QStringLiteral("kcsl"), QStringLiteral("0.####"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The position of each entry is the mode passed to modeCondition(), so the order must match its
  // columns table; load() preselects 5, the pinyin search.
  ComboBox1->addItems({QStringLiteral("按商品编码查"), QStringLiteral("按商品名称查"), QStringLiteral("按商品规格查"),
                       QStringLiteral("按商品型号查"), QStringLiteral("按商品产地查"), QStringLiteral("按拼音编码查")});
  top_->insertWidget(1, ComboBox1);
  TreeView1 = new ui::TreeList(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setColumns({QStringLiteral("分类名称")}, 0, Qt::AscendingOrder);
  TreeView1->setMaximumWidth(200);
  body_->insertWidget(0, TreeView1);
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("商品详情"));
  // Relies on the third item of the base's layout being a nested layout. For a plain widget there,
  // layout() would return null.
  static_cast<QBoxLayout*>(layout())->itemAt(2)->layout()->addWidget(BitBtn4);
  preset_focus_ = Edit1;
  connect(BitBtn4, &QPushButton::clicked, this, &Tspbmcx::details);
  connect(TreeView1, &ui::TreeList::nodeChosen, this, &Tspbmcx::tree_click);
}

// load() must precede search(): it empties the grid and base_, so a text preset in para2 starts a
// new search instead of narrowing old rows. Without such a text the grid stays empty. Focus is set
// last because search() moves it to the grid.
void Tspbmcx::FormShow() {
  load();
  search();
  // 新增 opens the record window: only for holders of 基础资料.
  BitBtn3->setEnabled(shell::operator_has_right(account_db(), 20));
  Edit1->setFocus();
}

void Tspbmcx::load() {
  result_flag = 0;
  try {
    // The condition 1=2 is never true, so this fetches the fields without rows. search() takes the
    // empty grid as the sign that no base search has been made.
    ADOQuery1.load(account_db(), QStringLiteral("select ") + kPickerColumns + QStringLiteral(" from spbm where 1=2"));
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  pager_.close();
  base_ = GoodsStatement();
  masterdata::load_category_tree(tree_, TreeView1, "flbm", true, true);
  Edit1->clear();
  ComboBox1->setCurrentIndex(5);
  dxDBGrid1->setFieldVisible(QStringLiteral("kcsl"), sys_config.KG[5]);
}

// Takes the statement by value, so the columns and warehouse set here don't get into base_.
// Clearing the filter afterwards leaves the SQL conditions alone to decide which rows show.
void Tspbmcx::run(GoodsStatement st) {
  st.columns = kPickerColumns;
  // The quantity of the caller's warehouse, while its code is still given.
  st.warehouse = para1;
  try {
    pager_.open(account_db(), st);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  set_filter(QString());
}

// Builds one comparison per column, joined by "or", and adds one value for each in the same order,
// so placeholders and values match. Mode 0 with text A1 compares spbm and sptm and passes the A1
// pattern twice; mode 5 passes it four times. The mode is clamped, so -1, a combo box without a
// selection, acts as 0.
shell::SqlCondition Tspbmcx::modeCondition(int mode, const QString& text) const {
  static const QStringList columns[] = {{"spbm", "sptm"}, {"spmc"}, {"spgg"}, {"spxh"}, {"spcd"},
                                        {"pybm", "sptm", "spbm", "spmc"}};
  db::Connection& c = account_db();
  shell::SqlCondition out;
  QStringList parts;
  for (const QString& col : columns[qBound(0, mode, 5)]) {
    parts << c.ciLike(QStringLiteral("spbm.") + col);
    out.values << db::like_contains(text);
  }
  out.text = parts.join(QStringLiteral(" or "));
  return out;
}

void Tspbmcx::search() {
  // A text handed over by the caller is used once; clearing it lets later searches use what is
  // typed.
  if (!para2.isEmpty()) {
    Edit1->setText(para2);
    para2.clear();
  }
  const QString t = Edit1->text().trimmed().toUpper();
  if (ADOQuery1.rowCount() > 0) {
    // Narrows the rows shown; an empty text shows them all again.
    GoodsStatement st = base_;
    if (!t.isEmpty()) st.add(modeCondition(ComboBox1->currentIndex(), t));
    run(st);
  } else if (!t.isEmpty()) {
    base_ = GoodsStatement();
    base_.add(modeCondition(ComboBox1->currentIndex(), t));
    run(base_);
  }
  Edit1->clear();
  dxDBGrid1->setFocus();
}

// The category becomes the new base_, so the next search narrows within it if it has rows.
void Tspbmcx::tree_click(int treeRow) {
  if (treeRow < 0 || treeRow >= tree_.rowCount()) return;
  base_ = GoodsStatement();
  base_.add({QStringLiteral("spbm.fl=?"), {tree_.text(treeRow, QStringLiteral("flbm"))}});
  run(base_);
}

void Tspbmcx::details() {
  const int row = current_row();
  // A current row can exist while the filter shows none, hence the second test.
  if (row < 0 || visible_count() == 0) return;
  open_mode = 3;
  para1 = ADOQuery1.text(row, QStringLiteral("spbm"));
  shell::window<Tspbm1>()->exec();
}

// Has nothing to do, as add_new() opens the record window itself.
void Tspbmcx::show_list() {}

void Tspbmcx::add_new() {
  // 新增 here opens the record window, not a list.
  if (!shell::operator_has_right(account_db(), 20)) return;
  open_mode = 1;
  return_value.clear();
  shell::window<Tspbm1>()->exec();
  // The grid's statement again; an empty first grid stays empty.
  if (return_value.isEmpty() || base_.conditions.isEmpty()) return;
  const QString code = return_value;
  // Uses the pager's statement and not base_, so a narrowing made by search() stays in force.
  run(pager_.statement());
  const int row = pager_.locate(code);
  // locate() gives a dataset row, while the grid counts rows through proxy_, so the index is
  // mapped first. The row is negative when the new goods don't fit the statement, and the
  // selection then stays as it is.
  if (row >= 0) select_visible(proxy_->mapFromSource(proxy_->sourceModel()->index(row, 0)).row());
}

void Tspbmcx::reject() {
  // Esc is 取消.
  result_flag = 0;
  GridPickerBase::reject();
}

void Tspbmcx::hideEvent(QHideEvent* e) {
  pager_.close();
  GridPickerBase::hideEvent(e);
  if (!e->spontaneous()) {
    tree_.clear();
    TreeView1->clear();
  }
}

// ---- Tspbmgl

Tspbmgl::Tspbmgl(QWidget* parent) : ConditionsWindow(parent) {
  setObjectName(QStringLiteral("Tspbmgl"));
  setWindowTitle(QStringLiteral("过滤条件"));
  static const struct {
    const char* caption;
    int bytes;
  } boxes[] = {{"商品编码：", 20}, {"商品条码：", 20}, {"商品名称：", 900}, {"商品规格：", 20}, {"商品型号：", 20},
               {"商品产地：", 20}, {"商品类别：", 0},  {"", 60},           {"拼音编码：", 900}, {"序列号：", 100}};
  // Index i stands for the box named Edit(i+1) and for boxes[i]. The entry for 6 is null because
  // Edit7 is a ButtonEdit made beforehand, not a plain line edit made in the loop.
  QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, nullptr, &Edit8, &Edit9, &Edit10};
  auto* grid = new QGridLayout;
  Edit7 = new ui::ButtonEdit(this);
  Edit7->setReadOnly(true);
  for (int i = 0; i < 10; ++i) {
    QLineEdit* e = i == 6 ? Edit7 : new QLineEdit(this);
    if (i != 6) *edits[i] = e;
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    if (boxes[i].bytes > 0 && i != 7) shell::limit_gbk_bytes(e, boxes[i].bytes);
    e->installEventFilter(this);
    // Edit8 stays hidden and unlabelled: it carries the code of the chosen category while Edit7
    // shows the name.
    if (i == 7) {
      e->hide();
      continue;
    }
    auto* label = new QLabel(QString::fromUtf8(boxes[i].caption), this);
    label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    if (i == 6) {
      Label7 = label;
      label->installEventFilter(this);
      label->setCursor(Qt::PointingHandCursor);
    }
    grid->addWidget(label, i, 0);
    grid->addWidget(e, i, 1);
  }
  // eventFilter() finds this button by its object name, so renaming it would break the last Enter
  // step.
  auto* ok = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  auto* cancel = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(360, 380);
  connect(ok, &QPushButton::clicked, this, &Tspbmgl::okClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Edit7, &ui::ButtonEdit::buttonClicked, this, &Tspbmgl::categoryClick);
}

void Tspbmgl::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show by the program resets the boxes; restoring a minimised window keeps what was
  // typed.
  if (!e->spontaneous()) FormShow();
}

void Tspbmgl::FormShow() {
  result_flag = 0;
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit9, Edit10}) e->clear();
  resetCategory();
  Edit1->setFocus();
}

// The word in Edit7 is for display only; okClick() takes the category from Edit8.
void Tspbmgl::resetCategory() {
  Edit7->setText(QStringLiteral("全部"));
  Edit8->clear();
}

// A click on the category label undoes the category choice. Enter walks from Edit1 to Edit7 and
// then to the confirm button. Returning true swallows the key, so QDialog doesn't press a default
// button while the user is still moving between boxes.
bool Tspbmgl::eventFilter(QObject* o, QEvent* e) {
  if (o == Label7 && e->type() == QEvent::MouseButtonRelease) {
    resetCategory();
    return true;
  }
  if (isEnter(e)) {
    QWidget* next = nullptr;
    if (o == Edit1) next = Edit2;
    else if (o == Edit2) next = Edit3;
    else if (o == Edit3) next = Edit4;
    else if (o == Edit4) next = Edit5;
    else if (o == Edit5) next = Edit6;
    else if (o == Edit6) next = Edit7;
    else if (o == Edit10) next = Edit5;
    else if (o == Edit7 || o == Edit9) next = findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    if (next) {
      next->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Leaving the picker without a choice gives no value, and both category boxes keep their contents.
void Tspbmgl::categoryClick() {
  if (auto chosen = masterdata::run_picker(shell::window<Tflbmcx>(), Edit7->text())) {
    Edit8->setText(chosen->code);
    Edit7->setText(chosen->name);
  }
}

void Tspbmgl::okClick() {
  using shell::Match;
  QString code = Edit1->text().trimmed();
  const QString serial = Edit10->text().trimmed();
  if (!serial.isEmpty()) {
    // A serial number in stock (in the caller's warehouse, when one is set)
    // stands for its goods.
    QString sql = QStringLiteral("select spbm from serial where sn=? and update_flag=2");
    QVariantList values{serial};
    // The warehouse clause and its value are appended together, after the serial number, so the
    // values keep the order of the placeholders.
    if (!sel_ckbm.isEmpty()) {
      sql += QStringLiteral(" and ckbm=?");
      values << sel_ckbm;
    }
    try {
      const QVariant found = account_db().scalar(sql + QStringLiteral(" limit 1"), values);
      // The goods found replace the code typed in Edit1: with A1 typed and a serial number
      // belonging to 1001, the condition uses 1001.
      if (!found.isNull()) code = found.toString();
    } catch (const db::DbError&) {
    }
  }
  shell::ConditionSet set;
  // Barcodes must match whole. The category matches by its start, so choosing 01 also takes in
  // goods filed under 0101.
  set.add(QStringLiteral("spbm"), Match::Contains, code)
      .add(QStringLiteral("sptm"), Match::Equals, Edit2->text().trimmed())
      .add(QStringLiteral("spmc"), Match::Contains, Edit3->text().trimmed())
      .add(QStringLiteral("spgg"), Match::Contains, Edit4->text().trimmed())
      .add(QStringLiteral("spxh"), Match::Contains, Edit5->text().trimmed())
      .add(QStringLiteral("spcd"), Match::Contains, Edit6->text().trimmed())
      .add(QStringLiteral("fl"), Match::StartsWith, Edit8->text().trimmed())
      .add(QStringLiteral("pybm"), Match::Contains, Edit9->text().trimmed());
  // The results must be in place before accept(), because the caller reads them as soon as exec()
  // returns.
  result_conditions = set;
  result1.clear();
  result2.clear();
  result_flag = 1;
  accept();
}

// QDialog sends both accept() and reject() through here, so the warehouse restriction lasts for
// one showing and the caller has to set sel_ckbm again each time. okClick() has read it by then.
void Tspbmgl::done(int r) {
  sel_ckbm.clear();
  Edit10->clear();
  ConditionsWindow::done(r);
}
