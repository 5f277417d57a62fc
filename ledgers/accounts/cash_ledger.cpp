/*
 * Shows the cash and bank accounts with their balances, and for one account the documents that
 * moved its money in a period. Tyh lists the accounts; its ledger button asks for the period in
 * one registered window, then hands period and account to Tyhmxz through the shared para1 to
 * para3. Tyhmxz copies them when shown, reads the account's name and opening balance, and loads
 * its rows from prindx, each with an increase and a decrease from which the balance column is
 * worked out.
 */
#include "ledgers/accounts/cash_ledger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

const QVector<views::DocListColumn> kAccountColumns = {
    {"bm", "编码", Footer::Text, "合计", 100},
    {"mc", "现金银行名称", Footer::Count, nullptr, 240},
    {"qmye", "余额", Footer::Sum, "0.##", 140}};

// zjje, jsje and ye are not stored in prindx: the first two are computed in rows_sql and ye comes
// from balances. ye has no footer, as a sum of balances would mean nothing.
const QVector<views::DocListColumn> kLedgerColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 140},
    {"djlx", "单据类型", Footer::None, nullptr, 90},
    {"zy", "摘要", Footer::None, nullptr, 200},
    {"zjje", "增加金额", Footer::Sum, "0.##", 110},
    {"jsje", "减少金额", Footer::Sum, "0.##", 110},
    {"ye", "余额", Footer::None, nullptr, 110}};

// What a document of the account's own adds and takes away. A discount
// (yhje) of a purchase, payment, sale or receipt offsets the discount
// expense document its window writes against the same account, so that the
// discount itself leaves the balance as it was.
const QString kOwnIncrease = QStringLiteral(
    "case when djlx in (1,3) then -coalesce(yhje,0) when djlx in (2,4,6,7,29) then sfje "
    "when djlx=22 then coalesce(je,0) else 0.0 end");
// A row of djlx 4 with sfje 100 and yhje 5 has an increase of 100 and a decrease of -5, so it adds
// 105; the discount's own document of 5 then brings the balance to 100.
const QString kOwnDecrease = QStringLiteral(
    "case when djlx in (1,3,5,8) then sfje when djlx in (4,6) then -coalesce(yhje,0) "
    "when djlx in (21,23) then coalesce(je,0) else 0.0 end");
// Trades, payments, receipts and consignment settlements when they moved
// money at once; expenses, other income and transfers always.
const QString kOwnKinds = QStringLiteral(
    "((djlx>=1 and djlx<=8 and sfje<>0) or (djlx>=21 and djlx<=23) or (djlx=29 and sfje<>0))");
// Used in both halves of the union, whose columns have to match in number and order.
const QString kFields = QStringLiteral("id,djlx,hcbz,rq,djbh,zy,je,sfje,yhje,xjyhbm,ckbm2");

// Moves the day by addDays: "2026-01-31" with 1 gives 2026-02-01. Text that is not a date in this
// form is passed on trimmed, without the shift.
QVariant day_value(const QString& ymd, int addDays = 0) {
  const QDate d = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? QVariant(db::date_text(d.addDays(addDays))) : QVariant(ymd.trimmed());
}

}  // namespace

Tyh::Tyh(QWidget* parent) : DocListBase(QStringLiteral("Tyh"), QStringLiteral("现金银行"), kAccountColumns, parent) {
  // The rows are accounts, not documents: FormShow selects only bm, mc and qmye, so there is no
  // kind or reversal column to name.
  list.kindField.clear();
  list.reversedField.clear();
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("明细帐"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(dxDBGrid1);
  connect(Button1, &QPushButton::clicked, this, &Tyh::ledgerClick);
  connect(Button2, &QPushButton::clicked, this, &Tyh::printClick);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tyh::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // A spontaneous show comes from the window system, for instance when a minimized window is
  // restored; only a show by the program reloads the list.
  if (!e->spontaneous()) FormShow();
}

void Tyh::FormShow() {
  place();
  reset_sort();
  set_source(QStringLiteral("select bm,mc,qmye from xjyhbm"), {}, QStringLiteral("bm"));
  dxDBGrid1->setFocus();
}

void Tyh::ledgerClick() {
  if (empty()) return;
  const QString bm = current_value(QStringLiteral("bm")).toString();
  // Cleared first, so that a value left by an earlier window is not taken for an answer when the
  // period window closes without one.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    // Set before the ledger opens, because Tyhmxz::FormShow reads them as it is shown.
    para1 = result1;
    para2 = result2;
    para3 = bm;
    show_registered_window(QStringLiteral("Tyhmxz"));
  }
  dxDBGrid1->setFocus();
}

void Tyh::printClick() { print(QStringLiteral("yh")); }

Tyhmxz::Tyhmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Tyhmxz"), QStringLiteral("现金银行明细"), kLedgerColumns, parent) {
  resize(893, 602);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setDisplayMask(QStringLiteral("ye"), QStringLiteral("0.##"));
}

void Tyhmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

QString Tyhmxz::rows_sql(QVariantList& values) const {
  // The end day whole, whatever time a document carries. Two selects, each
  // on its own index: the account's own documents, and the transfers into it.
  const QVariant from = day_value(p_.start), to = day_value(p_.end, 1);
  // Seven values in the order of the marks: account, start and end for the first select, then the
  // account twice, start and end for the second.
  values << p_.account << from << to << p_.account << p_.account << from << to;
  // A transfer out of the account is already in the first select, so the second skips rows whose
  // xjyhbm is the same account. No document then comes twice, and id can serve as the row key. The
  // null test is needed because <> is not true for a null xjyhbm.
  return QStringLiteral("select %1,%2 as zjje,%3 as jsje from prindx where xjyhbm=? and rq>=? and rq<? and draft=0 and %4"
                        " union all "
                        "select %1,coalesce(je,0) as zjje,0.0 as jsje from prindx where ckbm2=? and djlx=23"
                        " and (xjyhbm is null or xjyhbm<>?) and rq>=? and rq<? and draft=0")
      .arg(kFields, kOwnIncrease, kOwnDecrease, kOwnKinds);
}

QVector<views::Balance> Tyhmxz::balances() const {
  return {{QStringLiteral("ye"), QStringLiteral("lb_r.zjje-lb_r.jsje"), true}};
}

void Tyhmxz::FormShow() {
  if (mainform) move(mainform->geometry().center() - rect().center());
  // Copied, so that the ledger keeps its own period and account when another window changes the
  // shared values.
  p_ = Params{para1, para2, para3};
  name_.clear();
  // Stays 0, with an empty name, when the account is not found.
  double opening = 0;
  try {
    db::Query q = account_db().run(QStringLiteral("select mc,qcye from xjyhbm where bm=?"), {p_.account});
    if (q.next()) {
      name_ = q.value(0).toString();
      opening = db::to_double(q.value(1));
    }
  } catch (const db::DbError&) {
    opening = 0;
  }
  Label1->setText(QStringLiteral("名称：") + name_);
  // The opening balance of the books, whatever the start date.
  set_opening(QStringLiteral("期初余额：") + text::plain_number(opening), opening);
  // rows_sql fills values while it builds the text, so it runs as a statement of its own before
  // set_rows; inside one call the order of the arguments would not be fixed.
  QVariantList values;
  const QString sql = rows_sql(values);
  set_rows(sql, values, QStringLiteral("id"));
  setWindowTitle(QStringLiteral(" 期间") + p_.start + QStringLiteral("至") + p_.end);
  if (!empty()) select_row(0);
  dxDBGrid1->setFocus();
}

void Tyhmxz::Button1Click() {
  const QString caption = windowTitle();
  // The printed period is cut from the window title, from 期间 on, which drops the leading space.
  // FormShow must keep that word in the title, or the period prints empty.
  const qsizetype at = caption.indexOf(QStringLiteral("期间"));
  print(QStringLiteral("yhmxz"), {{QStringLiteral("期间"), at < 0 ? QString() : caption.mid(at, 200)},
                                  {QStringLiteral("小标题"), name_}});
}
