/*
 * Shows the purchase or sales orders that match a set of conditions and opens the current one in
 * its own order window. Conditions, order kind and answers travel through shared state:
 * result_conditions and result2 must be filled before the dialog is shown, because showing it runs
 * FormShow, which turns them into the list's SQL. Filtering hands the kind to Tddcx1 and, once
 * that window has answered, runs FormShow again. Opening an order passes its id out and reads an
 * answer back that decides whether the list is read again.
 */
#include "ledgers/orders/tddcx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"dwmc", "往来单位", Footer::None, nullptr, 160},
    {"ygmc", "经手人"},
    {"jhrq", "交货日期", Footer::None, nullptr, 90},
    {"je", "金额", Footer::Sum, "0.##"},
    {"wcbz", "完成"},
    {"yzxbz", "使用"},
    {"zy", "摘要", Footer::None, nullptr, 160},
    {"zdr", "制单人"}};

// Every order column, with the names of partner and handler looked up per
// row, as the document query does: a sorted list reads its first screen
// before any name is looked up.
const QString kStatement = QStringLiteral(
    "select d.*,(select w.dwmc from wldwbm w where w.dwbm=d.dwbm) as dwmc,"
    "(select y.ygmc from ygbm y where y.ygbm=d.jsr) as ygmc from prindxdd d");

}  // namespace

Tddcx::Tddcx(QWidget* parent) : DocListBase(QStringLiteral("Tddcx"), QStringLiteral("订单查询"), kColumns, parent) {
  list.kindField.clear();      // the order kind is no document kind
  list.reversedField.clear();  // orders are never reversed
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("修 改"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("过滤"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("打印预览"));
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("退出"));
  for (const char* f : {"rq", "jhrq"}) dxDBGrid1->setDateField(QString::fromLatin1(f));
  for (const char* f : {"wcbz", "yzxbz"}) dxDBGrid1->setCheckField(QString::fromLatin1(f));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(dxDBGrid1);
  connect(Button1, &QPushButton::clicked, this, &Tddcx::modifyClick);
  connect(Button2, &QPushButton::clicked, this, &Tddcx::filterClick);
  connect(Button3, &QPushButton::clicked, this, &Tddcx::printClick);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tddcx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // A spontaneous show comes from the window system, such as restoring a minimised window. Reading
  // again then would reset the sort.
  if (!e->spontaneous()) FormShow();
}

QString Tddcx::title() const {
  return order_kind == QLatin1String("1") ? QStringLiteral("进货订单查询") : QStringLiteral("销售订单查询");
}

void Tddcx::FormShow() {
  place();
  read_conditions();
  dxDBGrid1->setFocus();
}

void Tddcx::read_conditions() {
  // The kind has to be set before title() is called, since the title depends on it.
  order_kind = result2.trimmed();
  setWindowTitle(title());
  reset_sort();
  QHash<QString, QString> columns;
  // Each field is mapped to the alias d of kStatement, so dwbm is rendered as d.dwbm and tests the
  // order's own column.
  for (const shell::Condition& c : result_conditions.items()) columns.insert(c.field, QStringLiteral("d.") + c.field);
  const shell::SqlCondition w = shell::render_sql(account_db(), result_conditions, columns);
  set_source(kStatement + w.where(), w.values);
}

void Tddcx::modifyClick() {
  if (empty()) return;
  // Cleared first, so that an "hc" found below was left by the window opened here.
  return_value.clear();
  const int kind = static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx"))));
  sel_id = db::to_int64(current_value(QStringLiteral("id")));
  open_id = sel_id;
  open_mode = 2;
  // A kind other than 1 or 2 opens nothing; return_value then stays empty and the list is not read
  // again.
  if (kind == 1) show_registered_window(QStringLiteral("Tjhdd"));
  else if (kind == 2) show_registered_window(QStringLiteral("Txsdd"));
  if (return_value == QLatin1String("hc")) {
    reload();
    return_value.clear();
  }
  dxDBGrid1->setFocus();
}

void Tddcx::filterClick() {
  // Tddcx1 reads the kind from para1 when it is shown. The flag starts at 0 and its ok() sets 2,
  // so leaving it without an answer keeps the present list.
  para1 = order_kind;
  result_flag = 0;
  show_registered_window(QStringLiteral("Tddcx1"));
  if (result_flag > 0) FormShow();
}

void Tddcx::printClick() { print(QStringLiteral("ddcx"), {{QStringLiteral("标题"), title()}}); }
