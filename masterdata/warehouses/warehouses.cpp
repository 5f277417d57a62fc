/*
 * Describes the warehouse windows as constant tables and hands them to shared base classes, which
 * supply the behaviour of the list, the edit windows and the picker. The list and its editor share
 * one table, while the quick-add window has its own with fewer fields and checks. The picker also
 * owns the rows that the quick-add window works on: it appends a row, runs that window, and then
 * finds the saved warehouse by the code left in the shared return_value.
 */
#include "masterdata/warehouses/warehouses.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/common/category_tree.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

using masterdata::FlatCheck;
using masterdata::FlatField;

// The tables below hold this function, not a window. They are built before main runs, when no
// widget may exist yet, so the window is asked for only when the function is called.
QDialog* category_picker() { return shell::window<Tckflbmcx>(); }

FlatField limit(const char* column, const char* caption, const char* name) {
  // The limits take no part in the Enter order.
  FlatField f{column, caption, name, 9, FlatField::WholeNumber};
  f.noEnter = true;
  return f;
}

// Both the list and its editor are constructed from this table, so a change here reaches both.
// Unlike the quick-add table, it lists a Required check on fl.
const masterdata::FlatFamily kWarehouses{
    .table = "ckbm",
    .codeColumn = "ckbm",
    .nameColumn = "ckmc",
    .select = "select * from ckbm order by ckbm",
    .kind = masterdata::CodeKind::Warehouse,
    .listCaption = "仓库资料",
    .editCaption = "仓库资料编辑",
    .columns = {{"ckbm", "仓库编码"}, {"ckmc", "仓库名称"}, {"bz", "备注"}},
    .fields = {{"ckbm", "仓库编码", "DBEdit1", 10, FlatField::Text},
               {"ckmc", "仓库名称", "DBEdit2", 60, FlatField::Text},
               {"fl", "分类", "Edit1", 0, FlatField::Lookup, "ckflbm", category_picker,
                FlatField::PickIfEmptyThenNext},
               limit("kcsx", "库存上限", "DBEdit3"),
               limit("kcxx", "库存下限", "DBEdit4"),
               {"bz", "备注", "DBEdit5", 200, FlatField::Text}},
    .nameMessage = "请输入名称。   ",
    .queryAndPrint = false,
    .checks = {{FlatCheck::Required, "ckbm", "请输入编码。   "},
               {FlatCheck::Taken, nullptr, "编码重复,请重新输入。  "},
               {FlatCheck::Required, "ckmc", "请输入名称。   "},
               {FlatCheck::Required, "fl", "分类不能为空"}},
    .setsReturnValue = true,
};

// The field is built in a function because noEnter is set after the initialiser. It picks with
// PickAndStay, where the full editor uses PickIfEmptyThenNext.
FlatField quick_category() {
  FlatField f{"fl", "分类", "Edit1", 0, FlatField::Lookup, "ckflbm", category_picker, FlatField::PickAndStay};
  f.noEnter = true;
  return f;
}

// The picker's quick-add: no limits, and the category may stay empty.
const masterdata::FlatFamily kQuickWarehouses{
    .table = "ckbm",
    .codeColumn = "ckbm",
    .nameColumn = "ckmc",
    .select = "",
    .kind = masterdata::CodeKind::Warehouse,
    .listCaption = "仓库查询",
    .editCaption = "仓库资料编辑列表",
    .columns = {},
    .fields = {{"ckbm", "仓库编码", "DBEdit1", 10, FlatField::Text},
               {"ckmc", "仓库名称", "DBEdit2", 60, FlatField::Text},
               quick_category(),
               {"bz", "备注", "DBEdit3", 200, FlatField::Text}},
    .nameMessage = "请输入名称。   ",
    .queryAndPrint = false,
    .checks = {{FlatCheck::Required, "ckbm", "请输入编码。   "},
               {FlatCheck::Taken, nullptr, "编码重复,请重新输入。  "},
               {FlatCheck::Required, "ckmc", "请输入名称。   "}},
    .setsReturnValue = true,
};

const masterdata::PickerSpec kWarehousePicker{
    .caption = "仓库查询",
    .sql = "select  * from ckbm  order by ckbm",
    .codeColumn = "ckbm",
    .nameColumn = "ckmc",
    .presetCode = 10,
    .presetName = 60,
    .answer = masterdata::PickerSpec::Warehouse,
    .headers = true,
    .codeCaption = "仓库编码",
    .nameCaption = "仓库名称",
};

// modes and modeColumns run in parallel: entry 0 searches ckbm and entry 1 ckmc. Add or reorder
// them together, and keep firstMode a valid index.
const masterdata::CategorizedPicker kWarehouseSearch{
    .table = "ckbm",
    .categoryTable = "ckflbm",
    .treeCaption = "仓库分类",
    .modes = {QStringLiteral("按编码查"), QStringLiteral("按名称查")},
    .modeColumns = {{QStringLiteral("ckbm")}, {QStringLiteral("ckmc")}},
    .firstMode = 0,
    // Categories in the order the table gives them, folded.
    .treeByCode = false,
    .treeExpanded = false,
    .presetInBox = false,
    .emptySearchReads = true,
};

}  // namespace

Tckbm::Tckbm(QWidget* parent) : FlatListBase(kWarehouses, parent) { setObjectName(QStringLiteral("Tckbm")); }
masterdata::FlatEditBase* Tckbm::edit_window() { return shell::window<Tckbm1>(); }

Tckbm1::Tckbm1(QWidget* parent) : FlatEditBase(kWarehouses, parent) { setObjectName(QStringLiteral("Tckbm1")); }

Tckbmgu::Tckbmgu(QWidget* parent) : FlatEditBase(kQuickWarehouses, parent) {
  setObjectName(QStringLiteral("Tckbmgu"));
}

// ---- picker

Tckbmcx::Tckbmcx(QWidget* parent) : CategorizedPickerBase(kWarehousePicker, kWarehouseSearch, parent) {
  setObjectName(QStringLiteral("Tckbmcx"));
  resize(620, 440);
}

void Tckbmcx::select_row(int row) {
  // row counts in the dataset, while the grid shows the proxy's order, so each visible row is
  // mapped back. If dataset row 7 is shown third, v = 2 is selected. A row the filter hides leaves
  // the selection alone.
  for (int v = 0; v < visible_count(); ++v)
    if (proxy_->mapToSource(proxy_->index(v, 0)).row() == row) {
      select_visible(v);
      return;
    }
}

int Tckbmcx::append_row() {
  // A new row must be seen whatever the search left.
  set_filter(QString());
  const int row = ADOQuery1.appendRow();
  select_row(row);
  return row;
}

void Tckbmcx::write_changes() {
  ADOQuery1.setUpdateTable(QStringLiteral("ckbm"), {QStringLiteral("ckbm")});
  db::Connection& c = account_db();
  db::Transaction t(c);
  // acceptUpdates comes only after the commit. If applying or committing throws, the dataset still
  // holds its changes as pending.
  ADOQuery1.applyUpdates(c);
  t.commit();
  ADOQuery1.acceptUpdates();
}

void Tckbmcx::cancel_changes() {
  // With nothing pending the current row stays selected; the jump to the first row belongs to a
  // real cancel.
  if (!ADOQuery1.hasChanges()) return;
  ADOQuery1.cancelUpdates();
  select_visible(0);
}

void Tckbmcx::add_new() {
  if (!shell::operator_has_right(account_db(), 20)) return;
  open_mode = 1;
  // Cleared before the window runs, so that a code left by an earlier choice is not taken for a
  // new warehouse.
  return_value.clear();
  append_row();
  auto* quick = shell::window<Tckbmgu>();
  // The quick-add window works on this picker's rows, so it must get its list, with the new row
  // already appended, before exec() blocks.
  quick->set_list(this);
  quick->exec();
  // A warehouse saved there stays current, ready to be chosen.
  const QString code = return_value;
  if (code.isEmpty()) return;
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    if (ADOQuery1.text(r, QStringLiteral("ckbm")) == code) select_row(r);
}

