/*
 * Shows the borrowed or lent balance of each partner and goods pair, and leads from a row to its
 * ledger. FormShow fixes the mode and the cost right, titles the quantity column and sets the
 * source from list_sql. Later changes of partner, goods or check box only send a new row_filter to
 * the loaded source. detailClick asks for a period and hands it on with the row's codes through
 * the shared parameters.
 */
#include "ledgers/borrowed/tjjjccx.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/borrowed/borrow_modes.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/period_picker.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

constexpr int kCostRight = 28;

// The fields must match the names in list_sql. The title of sl is a placeholder that FormShow
// replaces with the mode's.
const QVector<views::DocListColumn> kColumns = {
    {"dwbm", "单位编码", Footer::Text, "合计", 100},
    {"dwmc", "单位名称", Footer::Count, nullptr, 220},
    {"spbm", "商品编码", Footer::None, nullptr, 120},
    {"spmc", "商品名称", Footer::None, nullptr, 220},
    {"sl", "数量", Footer::Sum, "0.####", 110},
    {"cbje", "金额", Footer::Sum, "0.##", 110}};

// Joins the partner and goods codes of the key: below every character a code
// holds, so that the keys sort by partner, then goods.
const QString kKeyJoin = QString(QChar(1));

}  // namespace

Tjjjccx::Tjjjccx(QWidget* parent)
    : DocListBase(QStringLiteral("Tjjjccx"), QStringLiteral("借进借出查询"), kColumns, parent) {
  // The rows are balances, not documents: list_sql selects neither a document kind nor a reversal
  // mark, so both field names are emptied.
  list.kindField.clear();
  list.reversedField.clear();
  partner = new shell::ConditionBox(shell::PeriodCondition::Partner, this);
  partner->label->setObjectName(QStringLiteral("Label1"));
  partner->box->setObjectName(QStringLiteral("Edit1"));
  partner->box->setMinimumWidth(200);
  goods = new shell::ConditionBox(shell::PeriodCondition::Goods, this);
  goods->label->setObjectName(QStringLiteral("Label2"));
  goods->box->setObjectName(QStringLiteral("Edit2"));
  goods->box->setMinimumWidth(200);
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0的记录"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("往来明细"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(partner->label);
  top->addWidget(partner->box);
  top->addSpacing(12);
  top->addWidget(goods->label);
  top->addWidget(goods->box);
  top->addSpacing(12);
  top->addWidget(CheckBox1);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);

  for (shell::ConditionBox* b : {partner, goods})
    connect(b, &shell::ConditionBox::changed, this, [this] {
      filter_changed();
      dxDBGrid1->setFocus();
    });
  connect(CheckBox1, &QCheckBox::toggled, this, &Tjjjccx::filter_changed);
  connect(Button1, &QPushButton::clicked, this, &Tjjjccx::detailClick);
  connect(Button2, &QPushButton::clicked, this, &Tjjjccx::printClick);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjjjccx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

const ledgers::BorrowMode& Tjjjccx::mode() const { return ledgers::borrow_mode(mode_); }

// Inner joins: a balance whose partner or goods code has no master record is not listed. nonzero
// is 0 for a quantity of 0.0000004, which rounds to 0, and 1 for 0.000001 or a negative balance
// such as -2. Without the cost right the constant 0.0 stands in for a.cbje, so the real amount is
// never selected.
QString Tjjjccx::list_sql(QVariantList& values) const {
  // Binds the single ? in the select list; values for any conditions added behind it must be
  // appended after this one.
  values << kKeyJoin;
  // Zero is told at the 6 decimals the quantities keep: a balance brought
  // back to nothing by fractions counts as 0.
  return QStringLiteral(
             "select a.dwbm||?||a.spbm as lkey,a.dwbm,b.dwmc,a.spbm,c.spmc,a.sl,%1 as cbje,"
             "case when round(a.sl,6)=0 then 0 else 1 end as nonzero "
             "from %2 a join wldwbm b on b.dwbm=a.dwbm join spbm c on c.spbm=a.spbm")
      .arg(costRight_ ? QStringLiteral("a.cbje") : QStringLiteral("0.0"), QString::fromLatin1(mode().balances));
}

shell::ConditionSet Tjjjccx::row_filter() const {
  shell::ConditionSet f;
  f.add(QStringLiteral("dwbm"), shell::Match::Exact, partner->code());
  f.add(QStringLiteral("spbm"), shell::Match::Exact, goods->code());
  // Unticked, no condition is added and zero balances are listed too.
  if (CheckBox1->isChecked()) f.add(QStringLiteral("nonzero"), shell::Match::Exact, 1);
  return f;
}

void Tjjjccx::FormShow() {
  place();
  // Kept as a copy because detailClick later overwrites para1 with the start of the period. It
  // must be set before mode() is called.
  mode_ = para1;
  partner->reset();
  goods->reset();
  // Read at every showing, and before list_sql, which chooses the amount column by it.
  costRight_ = shell::operator_has_right(account_db(), kCostRight);
  const ledgers::BorrowMode& m = mode();
  setWindowTitle(QString::fromUtf8(m.caption));
  // The quantity column's title is the mode's.
  QVector<db::ChunkedModel::Column> cols;
  // Rebuilt from kColumns each time, so a title from an earlier showing in the other mode does not
  // remain: sl reads 借进数量 for "jj" and 借出数量 otherwise.
  for (const views::DocListColumn& c : kColumns)
    cols.push_back({QString::fromLatin1(c.field),
                    QString::fromUtf8(qstrcmp(c.field, "sl") == 0 ? m.quantity : c.caption)});
  list.setColumns(cols);
  reset_sort();
  QVariantList values;
  const QString sql = list_sql(values);
  set_source(sql, values, QStringLiteral("lkey"), row_filter());
  dxDBGrid1->setFocus();
}

// The last argument is false because balances have no reversed rows to hide.
void Tjjjccx::filter_changed() { set_filter(row_filter(), false); }

void Tjjjccx::detailClick() {
  if (empty()) return;
  const QString spbm = current_value(QStringLiteral("spbm")).toString();
  const QString dwbm = current_value(QStringLiteral("dwbm")).toString();
  // Cleared first, so that a flag left by an earlier dialog is not taken for a confirmed period.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    // The ledger copies para1 to para5 when it is shown, so all five must be set before that, in
    // this order: start, end, goods, partner, mode.
    para1 = result1;
    para2 = result2;
    para3 = spbm;
    para4 = dwbm;
    // Taken from the description rather than mode_, so any text other than "jj" is passed on as
    // "jc".
    para5 = mode().code;
    show_registered_window(QStringLiteral("Tjjjcmxz"));
  }
  dxDBGrid1->setFocus();
}

void Tjjjccx::printClick() {
  // word holds Chinese text and needs fromUtf8; the table names are plain ASCII, for which
  // list_sql can use fromLatin1.
  print(QStringLiteral("jjjccx"), {{QStringLiteral("借进借出"), QString::fromUtf8(mode().word)}});
}
