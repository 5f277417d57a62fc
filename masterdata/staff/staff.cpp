/*
 * Describes employees and cash or bank accounts as data and hands these descriptions to shared
 * list, edit and picker bases. Only the employee list adds a flow of its own: its query command
 * runs a conditions window, then turns the accepted conditions into SQL that replaces the list's
 * query.
 */
#include "masterdata/staff/staff.h"

#include <QLineEdit>

#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "shell/registry.h"

namespace {

using masterdata::FlatField;

// The order puts employees marked as left (zz) before those with zz 0. apply_conditions spells out
// the same order, so change both or a filtered list will sort differently.
const masterdata::FlatFamily kEmployees{
    "ygbm", "ygbm", "ygmc", "select * from ygbm order by zz DESC,ygbm", masterdata::CodeKind::Employee,
    "员工资料", "员工资料编辑",
    {{"ygbm", "员工编码"}, {"ygmc", "员工姓名"}, {"dh", "电话"}, {"dz", "地址"}, {"CSRQ", "出生日期"},
     {"bz", "备注"}, {"zz", "离职"}},
    {{"ygbm", "员工编码", "DBEdit1", 20, FlatField::Text},
     {"ygmc", "员工姓名", "DBEdit2", 10, FlatField::Text},
     {"CSRQ", "出生日期", "DBDateEdit1", 0, FlatField::OptionalDate},  // may be unknown
     {"dh", "电话", "DBEdit3", 20, FlatField::Text},
     {"dz", "地址", "DBEdit4", 60, FlatField::Text},
     {"bz", "备注", "DBEdit5", 200, FlatField::Text},
     {"zz", "离职", "DBCheckBox1", 0, FlatField::Check}},
    "请输入姓名。   ", true, "ygbm"};

// The employee entry's closing "ygbm" has no counterpart here, so that member keeps its default.
const masterdata::FlatFamily kAccounts{
    "xjyhbm", "bm", "mc", "select * from xjyhbm order by bm", masterdata::CodeKind::Account,
    "现金银行", "现金银行编码",
    {{"bm", "编码"}, {"mc", "名称"}, {"bz", "备注"}},
    {{"bm", "编码", "DBEdit1", 10, FlatField::Text},
     {"mc", "名称", "DBEdit2", 30, FlatField::Text},
     {"bz", "备注", "DBEdit3", 200, FlatField::Text}},
    "请输入名称。   ", false};

// Employees who have left are offered nowhere.
const masterdata::PickerSpec kEmployeePicker{"员工查询", "select ygbm, ygmc from ygbm where zz=0 order by ygbm",
                                             "ygbm", "ygmc", 20, 10};
// No where clause: every account row is offered, unlike the employee picker.
const masterdata::PickerSpec kAccountPicker{"账户查询", "select bm, mc from xjyhbm order by bm", "bm", "mc", 10,
                                            30};

}  // namespace

Tygbm::Tygbm(QWidget* parent) : FlatListBase(kEmployees, parent) { setObjectName(QStringLiteral("Tygbm")); }
masterdata::FlatEditBase* Tygbm::edit_window() { return shell::window<Tygbm1>(); }

// If run_conditions returns false, the list keeps the rows it shows.
void Tygbm::query_click() {
  if (masterdata::run_conditions(shell::window<Tygbm2>())) apply_conditions(result_conditions);
}

// The constant test 1=1 gives andClause() a where to attach to. Text and bound values travel
// separately, so both must come from the same render_sql result.
void Tygbm::apply_conditions(const shell::ConditionSet& set) {
  const shell::SqlCondition w = shell::render_sql(account_db(), set);
  open_query(QStringLiteral(" select * from ygbm where 1=1 ") + w.andClause() +
                 QStringLiteral(" order by zz DESC,ygbm"),
             w.values);
}

Tygbm1::Tygbm1(QWidget* parent) : FlatEditBase(kEmployees, parent) { setObjectName(QStringLiteral("Tygbm1")); }

Tygbm2::Tygbm2(QWidget* parent)
    : QueryConditionsBase({{"ygbm", "员工编码", "Edit1", 20, true, true}, {"ygmc", "员工姓名", "Edit2", 60, true, true}},
                          parent) {
  setObjectName(QStringLiteral("Tygbm2"));
  // Box numbers follow the order of the rows given to the base above; reordering those rows
  // without these lines would swap code and name.
  Edit1 = box(0);
  Edit2 = box(1);
}

Tygbmcx::Tygbmcx(QWidget* parent) : GridPickerBase(kEmployeePicker, parent) {
  setObjectName(QStringLiteral("Tygbmcx"));
}
void Tygbmcx::show_list() { shell::window<Tygbm>()->exec(); }

Txjyh::Txjyh(QWidget* parent) : FlatListBase(kAccounts, parent) { setObjectName(QStringLiteral("Txjyh")); }
masterdata::FlatEditBase* Txjyh::edit_window() { return shell::window<Txjyh1>(); }
Txjyh1::Txjyh1(QWidget* parent) : FlatEditBase(kAccounts, parent) { setObjectName(QStringLiteral("Txjyh1")); }
Txjyhbmcx::Txjyhbmcx(QWidget* parent) : GridPickerBase(kAccountPicker, parent) {
  setObjectName(QStringLiteral("Txjyhbmcx"));
}
void Txjyhbmcx::show_list() { shell::window<Txjyh>()->exec(); }
