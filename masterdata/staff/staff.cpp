#include "masterdata/staff/staff.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"

namespace {

using masterdata::FlatField;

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
const masterdata::PickerSpec kAccountPicker{"账户查询", "select bm, mc from xjyhbm order by bm", "bm", "mc", 10,
                                            30};

}  // namespace

Tygbm::Tygbm(QWidget* parent) : FlatListBase(kEmployees, parent) { setObjectName(QStringLiteral("Tygbm")); }
masterdata::FlatEditBase* Tygbm::edit_window() { return shell::window<Tygbm1>(); }

void Tygbm::query_click() { shell::window<Tygbm2>()->exec(); }

void Tygbm::apply_conditions(const QString& code, const QString& name) {
  db::Connection& c = account_db();
  QString sql = QStringLiteral(" select * from ygbm where 1=1 ");
  QVariantList values;
  if (!code.isEmpty()) {
    sql += QStringLiteral(" and %1 ").arg(c.ciLike(QStringLiteral("ygbm")));
    values << db::like_contains(code);
  }
  if (!name.isEmpty()) {
    sql += QStringLiteral(" and %1 ").arg(c.ciLike(QStringLiteral("ygmc")));
    values << db::like_contains(name);
  }
  open_query(sql + QStringLiteral(" order by zz DESC,ygbm"), values);
}

Tygbm1::Tygbm1(QWidget* parent) : FlatEditBase(kEmployees, parent) { setObjectName(QStringLiteral("Tygbm1")); }

Tygbm2::Tygbm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tygbm2"));
  setWindowTitle(QStringLiteral("查询条件"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  shell::limit_gbk_bytes(Edit1, 20);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  shell::limit_gbk_bytes(Edit2, 60);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("员工编码"), this), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 1, 0);
  grid->addWidget(Edit2, 1, 1);
  auto* ok = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  auto* cancel = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &Tygbm2::okClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tygbm2::okClick() {
  shell::window<Tygbm>()->apply_conditions(Edit1->text().trimmed(), Edit2->text().trimmed());
  accept();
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
