/*
 * Partner records are listed, edited, filtered and picked here, mostly by feeding constant
 * descriptions to shared base windows. The list shows partners beside a category tree, and a tree
 * click or a confirmed condition set replaces its query. To add or edit, the list puts the mode in
 * the shared open_mode and the code in para1, then runs the edit window, which loads that one row
 * into its own dataset. A saved code comes back through return_value, which the list uses to
 * reopen at that partner. The globals must therefore be set before a window is run and read right
 * after it returns.
 */
#include "masterdata/partners/partners.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/categories/categories.h"
#include "masterdata/common/category_tree.h"
#include "masterdata/regions/regions.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

using masterdata::FlatCheck;
using masterdata::FlatColumn;
using masterdata::FlatField;

// The list shows the region's name beside each partner.
constexpr const char* kListFrom = "select w.*, d.dqmc from wldwbm w left join dqbm d on d.dqbm=w.dq";
// The list's columns as the conditions name them.
const QHash<QString, QString> kListColumns{
    {QStringLiteral("dwbm"), QStringLiteral("w.dwbm")},
    {QStringLiteral("dwmc"), QStringLiteral("w.dwmc")},
    {QStringLiteral("pybm"), QStringLiteral("w.pybm")}};

// The pickers are handed over as functions, not windows, because the field table below is built
// before main runs, when no QApplication exists and no widget may be created.
QDialog* region_picker() { return shell::window<Tdqbmcx>(); }
QDialog* category_picker() { return shell::window<Twlflbmcx>(); }

// mark sets mandatoryMark on the field and nothing else; the tests that refuse a record are listed
// separately under .checks of the family.
FlatField text(const char* column, const char* caption, const char* name, int bytes, bool mark = false) {
  FlatField f{column, caption, name, bytes, FlatField::Text};
  f.mandatoryMark = mark;
  return f;
}
// A lookup has no byte limit of its own, hence the 0. The column holds a code, as with dq, while
// kind names the table that the code belongs to.
FlatField lookup(const char* column, const char* caption, const char* name, const char* kind,
                 QDialog* (*picker)(), bool mark = false) {
  FlatField f{column, caption, name, 0, FlatField::Lookup, kind, picker, FlatField::PickThenNext};
  f.mandatoryMark = mark;
  return f;
}
// digits limits the length of the number: 4 for skqx allows up to 9999. An amount left empty is to
// become 0 instead of null.
FlatField number(const char* column, const char* caption, const char* name, int digits) {
  FlatField f{column, caption, name, digits, FlatField::WholeNumber};
  f.zeroWhenLeftEmpty = true;
  return f;
}

// The left join keeps partners that have no region or an unknown one; their dqmc is simply null.
// The list shows that joined name, whereas the edit field works on the code in dq. Sorting by zz
// DESC puts rows with the higher flag value first, then orders by code. The same join and order
// are repeated in kListFrom and apply_conditions, so a change here belongs there too.
const masterdata::FlatFamily kPartners{
    .table = "wldwbm",
    .codeColumn = "dwbm",
    .nameColumn = "dwmc",
    .select = "select w.*, d.dqmc from wldwbm w left join dqbm d on d.dqbm=w.dq order by w.zz DESC,w.dwbm",
    .kind = masterdata::CodeKind::Partner,
    .listCaption = "往来单位资料",
    .editCaption = "往来单位资料编辑",
    .columns = {{"dwbm", "单位编码"}, {"dwmc", "单位名称"}, {"dwjc", "简称"}, {"dz", "地址"},
                {"dh", "电话"}, {"cz", "传真"}, {"yb", "邮编"}, {"lxr", "联系人"},
                {"sh", "税号"}, {"khh", "开户行"}, {"ysksx", "受信额度"}, {"skqx", "收款期限"},
                {"dqmc", "地区"}, {"zz", "非使用中", FlatColumn::CheckColumn}, {"bz", "备注"}},
    // In the order Enter walks them.
    .fields = {text("dwbm", "单位编码", "DBEdit1", 20, true),
               text("dwjc", "简称", "DBEdit2", 20, true),
               text("dwmc", "单位名称", "DBEdit3", 60, true),
               text("lxr", "联系人", "DBEdit4", 10),
               text("dh", "电话", "DBEdit5", 20),
               text("yb", "邮编", "DBEdit6", 6),
               text("dz", "地址", "DBEdit7", 60),
               lookup("dq", "地区", "Edit1", "dqbm", region_picker),
               text("sh", "税号", "DBEdit8", 20),
               text("khh", "开户行", "DBEdit9", 40),
               number("skqx", "收款期限(天)", "DBEdit10", 4),
               number("ysksx", "受信额度", "DBEdit11", 9),
               text("cz", "传真", "DBEdit12", 20),
               lookup("fl", "分类", "Edit2", "wlflbm", category_picker, true),
               text("khzh", "开户帐号", "DBEdit13", 50),
               text("phone", "手机号", "DBEdit14", 20),
               text("website", "公司网址", "DBEdit15", 100),
               text("email", "EMAIL1", "DBEdit16", 100),
               text("email1", "EMAIL2", "DBEdit17", 100),
               text("msn", "MSN", "DBEdit18", 100),
               text("qq1", "QQ1", "DBEdit19", 20),
               text("qq2", "QQ2", "DBEdit20", 20),
               text("qq3", "QQ3", "DBEdit21", 20),
               text("qq4", "QQ4", "DBEdit22", 20),
               text("bz", "备注", "DBEdit23", 200),
               {"zz", "非使用中", "DBCheckBox1", 0, FlatField::Check}},
    .nameMessage = "请输入单位名称。   ",
    .queryAndPrint = true,
    .printKey = "wldwbm",
    .checks = {{FlatCheck::Required, "dwbm", "请输入单位编码。   "},
               {FlatCheck::NotNegative, "skqx", "收款期限不能小于0。   "},
               {FlatCheck::NotNegative, "ysksx", "受信额度不能小于0。   "},
               {FlatCheck::Required, "fl", "分类不能为空"},
               {FlatCheck::Taken, nullptr, "单位编码重复,请重新输入。  "},
               {FlatCheck::Required, "dwmc", "请输入单位名称。   "}},
    .usedCodeMessage = "该单位已经被使用,不能修改单位编码",
    .setsReturnValue = true,
    .addCaption = "新增",
    .fillsMainArea = true,
    .editColumns = 2,
    .pinyinColumn = "pybm",
};

// The condition 1=2 matches no row, so this statement yields the columns of wldwbm without reading
// any partner.
const masterdata::PickerSpec kPartnerPicker{
    .caption = "往来单位查询",
    .sql = "select * from wldwbm where 1=2 order by dwbm",
    .codeColumn = "dwbm",
    .nameColumn = "dwmc",
    .presetCode = 20,
    .presetName = 60,
    .answer = masterdata::PickerSpec::Partner,
    .headers = true,
    .codeCaption = "单位编码",
    .nameCaption = "单位名称",
};

// modes and modeColumns run in parallel, and firstMode is a zero-based index into them: 3 is 模糊查询,
// whose entry names three columns where the others name one.
const masterdata::CategorizedPicker kPartnerSearch{
    .table = "wldwbm",
    .categoryTable = "wlflbm",
    .treeCaption = "往来分类",
    .modes = {QStringLiteral("按编码查"), QStringLiteral("按名称查"), QStringLiteral("按拼音码查"),
              QStringLiteral("模糊查询")},
    .modeColumns = {{QStringLiteral("dwbm")}, {QStringLiteral("dwmc")}, {QStringLiteral("pybm")},
                    {QStringLiteral("pybm"), QStringLiteral("dwbm"), QStringLiteral("dwmc")}},
    .firstMode = 3,
    .treeByCode = true,
    .treeExpanded = true,
    .presetInBox = true,
    .emptySearchReads = false,
};

}  // namespace

// ---- list

Twldwbm::Twldwbm(QWidget* parent) : FlatListBase(kPartners, parent) {
  setObjectName(QStringLiteral("Twldwbm"));
  resize(980, 560);
  dxDBTreeList1 = new ui::TreeList(this);
  dxDBTreeList1->setObjectName(QStringLiteral("dxDBTreeList1"));
  dxDBTreeList1->setColumns({QStringLiteral("往来分类")}, 0, Qt::AscendingOrder);
  dxDBTreeList1->setHeaderHidden(true);
  // Position 0 puts the tree ahead of whatever the base class has already placed in the body.
  body_->insertWidget(0, dxDBTreeList1, 1);
  connect(dxDBTreeList1, &ui::TreeList::nodeChosen, this, &Twldwbm::tree_click);
}

masterdata::FlatEditBase* Twldwbm::edit_window() { return shell::window<Twldwbm1>(); }

// The tree is filled before the base class shows the list. tree_ holds the category rows that
// tree_click later addresses by row number, so dataset and tree view have to be loaded together.
void Twldwbm::FormShow() {
  // The categories by code; each showing reads them afresh.
  masterdata::load_category_tree(tree_, dxDBTreeList1, "wlflbm", true, true);
  FlatListBase::FormShow();
}

void Twldwbm::hideEvent(QHideEvent* e) {
  FlatListBase::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimising, and the window
  // will return without FormShow, so the tree must survive it. Only a real hide drops the
  // categories.
  if (e->spontaneous()) return;
  tree_.clear();
  dxDBTreeList1->clear();
}

// The node's row gives a category name, which is turned into its code for the query. Rows outside
// tree_ are ignored, which also covers a click arriving after the tree was emptied.
void Twldwbm::tree_click(int row) {
  if (row < 0 || row >= tree_.rowCount()) return;
  const QString code = masterdata::category_code_by_name("wlflbm", tree_.text(row, QStringLiteral("flmc")));
  // Only the partners filed under that very category, not under its children.
  open_query(QLatin1String(kListFrom) + QStringLiteral(" where w.fl=? order by w.dwbm"), {code});
}

// where 1=1 gives the rendered conditions something to attach to: with an empty set the statement
// still reads as a valid "where 1=1 order by ...". The values travel separately as parameters in
// w.values, in step with the placeholders.
void Twldwbm::apply_conditions(const shell::ConditionSet& set) {
  const shell::SqlCondition w = shell::render_sql(account_db(), set, kListColumns);
  open_query(QLatin1String(kListFrom) + QStringLiteral(" where 1=1") + w.andClause() +
                 QStringLiteral(" order by w.zz DESC,w.dwbm"),
             w.values);
}

void Twldwbm::query_click() {
  if (masterdata::run_conditions(shell::window<Twldwbm2>())) apply_conditions(result_conditions);
}

// return_value is emptied first because it is shared: a code left over from an earlier save would
// otherwise make a cancelled edit look like a saved one and reopen the list.
void Twldwbm::edit_in_window(int mode) {
  open_mode = mode;
  return_value.clear();
  shell::window<Twldwbm1>()->exec();
  // A category may have been added through the edit window's category picker.
  masterdata::load_category_tree(tree_, dxDBTreeList1, "wlflbm", true, true);
  // A partner saved is shown where the list's own order puts it.
  if (!return_value.isEmpty()) reopen_at(return_value);
}

void Twldwbm::add_row() { edit_in_window(1); }

// The code goes into para1 before the window opens, since the edit window loads its row by it.
// Without a current row nothing happens.
void Twldwbm::edit_row() {
  const int row = current_row();
  if (row < 0) return;
  para1 = ADOQuery1.text(row, QStringLiteral("dwbm"));
  edit_in_window(2);
}

// ---- edit window

Twldwbm1::Twldwbm1(QWidget* parent) : FlatEditBase(kPartners, parent) { setObjectName(QStringLiteral("Twldwbm1")); }

// The window registers itself as the owner of its rows, so the base class works on ADOQuery1 and
// not on a list's dataset. Mode 1 loads no rows, only the columns, and appends a blank one; other
// modes read the partner named by para1. If that code is gone or the read fails, cur_ is -1,
// meaning no row. Dataset and cur_ are settled before the base FormShow because it reaches the
// record through them.
void Twldwbm1::FormShow() {
  set_list(this);
  db::Connection& c = account_db();
  try {
    if (open_mode == 1) {
      ADOQuery1.load(c, QStringLiteral("select *  from wldwbm  where 1=2"));
    } else {
      ADOQuery1.load(c, QStringLiteral("select *  from wldwbm  where dwbm=?"), {para1});
    }
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QStringLiteral("wldwbm"), {QStringLiteral("dwbm")});
  cur_ = open_mode == 1 ? ADOQuery1.appendRow() : (ADOQuery1.rowCount() > 0 ? 0 : -1);
  FlatEditBase::FormShow();
}

int Twldwbm1::append_row() {
  cur_ = ADOQuery1.appendRow();
  return cur_;
}

// The pending changes are accepted only after the commit. If applying or committing throws,
// acceptUpdates is not reached and the edits stay pending, to be corrected or cancelled.
void Twldwbm1::write_changes() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  ADOQuery1.applyUpdates(c);
  t.commit();
  ADOQuery1.acceptUpdates();
}

// Cancelling can take an appended row away, so cur_ is pulled back into range: a new partner at
// row 0 leaves zero rows, and cur_ becomes 0 - 1 = -1, no row.
void Twldwbm1::cancel_changes() {
  ADOQuery1.cancelUpdates();
  if (cur_ >= ADOQuery1.rowCount()) cur_ = ADOQuery1.rowCount() - 1;
}

// ---- query conditions

Twldwbm2::Twldwbm2(QWidget* parent)
    : QueryConditionsBase({{"dwbm", "单位编码", "Edit1", 20, false, true},
                           {"dwmc", "单位名称", "Edit2", 60, false, true},
                           {"pybm", "拼音编码", "Edit3", 255, true, false}},
                          parent) {
  setObjectName(QStringLiteral("Twldwbm2"));
  // The box numbers follow the order of the conditions passed to the base constructor above;
  // reordering that list means renumbering here.
  Edit1 = box(0);
  Edit2 = box(1);
  Edit3 = box(2);
}

// ---- picker

Twldwbmcx::Twldwbmcx(QWidget* parent) : CategorizedPickerBase(kPartnerPicker, kPartnerSearch, parent) {
  setObjectName(QStringLiteral("Twldwbmcx"));
  resize(680, 460);
}

// Without the right nothing opens. open_mode is set before exec because the edit window reads it
// while being shown.
void Twldwbmcx::add_new() {
  if (!shell::operator_has_right(account_db(), 20)) return;
  // The new partner is found by searching again; the grid stays as it is.
  open_mode = 1;
  shell::window<Twldwbm1>()->exec();
}

