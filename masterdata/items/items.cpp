/*
 * Two small code tables, fybm and sybm, are described here as constant data, and six thin window
 * classes are bound to that data. For each table the list and the edit window are built from the
 * same FlatFamily, so a change to it reaches both, while the picker has a PickerSpec of its own
 * with its own select. The behaviour comes from the base classes; what is added is which edit
 * window a list opens and what a picker does after its list has been shown.
 */
#include "masterdata/items/items.h"

#include "shell/registry.h"

namespace {

using masterdata::FlatField;

const masterdata::FlatFamily kExpense{
    "fybm", "fybm", "fymc", "select * from fybm order by fybm", masterdata::CodeKind::ExpenseItem,
    "其它付款类别", "费用项目编辑",
    {{"fybm", "付款项目编码"}, {"fymc", "付款项目名称"}, {"bz", "备注"}},
    {{"fybm", "费用编码", "DBEdit1", 10, FlatField::Text},
     {"fymc", "费用名称", "DBEdit2", 60, FlatField::Text},
     {"bz", "备注", "DBEdit3", 200, FlatField::Text}},
    "请输入名称。   ", false};

const masterdata::FlatFamily kIncome{
    "sybm", "sybm", "symc", "select * from sybm order by sybm", masterdata::CodeKind::IncomeItem,
    "其它收款类别", "收入项目",
    {{"sybm", "收款项目编码"}, {"symc", "收款项目名称"}, {"bz", "备注"}},
    {{"sybm", "收入编码", "DBEdit1", 10, FlatField::Text},
     {"symc", "收入名称", "DBEdit2", 60, FlatField::Text},
     {"bz", "备注", "DBEdit3", 200, FlatField::Text}},
    "请输入名称。   ", false};

// The widths 10 and 60 repeat those of the code and name fields in kExpense, so change them
// together.
const masterdata::PickerSpec kExpensePicker{"费用项目查询", "select fybm, fymc from fybm order by fybm", "fybm",
                                            "fymc", 10, 60};
const masterdata::PickerSpec kIncomePicker{"收入项目查询", "select sybm, symc from sybm order by sybm", "sybm",
                                           "symc", 10, 60};

}  // namespace

Tfybm::Tfybm(QWidget* parent) : FlatListBase(kExpense, parent) { setObjectName(QStringLiteral("Tfybm")); }
masterdata::FlatEditBase* Tfybm::edit_window() { return shell::window<Tfybm1>(); }
Tfybm1::Tfybm1(QWidget* parent) : FlatEditBase(kExpense, parent) { setObjectName(QStringLiteral("Tfybm1")); }
Tfybmcx::Tfybmcx(QWidget* parent) : GridPickerBase(kExpensePicker, parent) {
  setObjectName(QStringLiteral("Tfybmcx"));
}
// exec returns only when the list window closes, so the notice covers whatever was edited
// meanwhile. It is sent even if nothing changed.
void Tfybmcx::show_list() {
  shell::window<Tfybm>()->exec();
  shell::master_list_changed(QStringLiteral("fybm"));
}

Tsybm::Tsybm(QWidget* parent) : FlatListBase(kIncome, parent) { setObjectName(QStringLiteral("Tsybm")); }
masterdata::FlatEditBase* Tsybm::edit_window() { return shell::window<Tsybm1>(); }
Tsybm1::Tsybm1(QWidget* parent) : FlatEditBase(kIncome, parent) { setObjectName(QStringLiteral("Tsybm1")); }
Tsybmcx::Tsybmcx(QWidget* parent) : GridPickerBase(kIncomePicker, parent) {
  setObjectName(QStringLiteral("Tsybmcx"));
}
void Tsybmcx::show_list() {
  shell::window<Tsybm>()->exec();
  shell::master_list_changed(QStringLiteral("sybm"));
}
