/*
 * Shows one goods item's consignment movements with running quantity, cost and amount. FormShow
 * copies the parameters and the cost right, works back the three openings into o_, and then hands
 * over the rows; rows_sql and balances() read those members, so they must be set in that order.
 * The same rows_sql serves the opening, without an end bound, and the listing, with one, which
 * keeps the two consistent.
 */
#include "ledgers/consignment/twtmxz.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "views/consign_source.h"
#include "views/statwindow.h"

namespace {

using views::ConsignSource;
using views::Footer;

constexpr int kCostRight = 28;
constexpr int kLayout = 283;
// Fills the quantity column that a kind does not move. The cast gives it a float type, so the arms
// of the union agree.
const QString kZero = QStringLiteral("cast(0 as float)");

// sl, jcdxje and jccbje come from balances(), not from rows_sql, and as running figures have no
// footer sum.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 85},
    {"djbh", "编号", Footer::Count, nullptr, 120},
    {"djlx", "类别", Footer::None, nullptr, 80},
    {"zy", "摘要", Footer::None, nullptr, 120},
    {"zjsl", "增加数量", Footer::Sum, "0.####", 75},
    {"jssl", "减少数量", Footer::Sum, "0.####", 75},
    {"sl", "结存数量", Footer::None, nullptr, 75},
    {"dxje", "结算金额", Footer::Sum, "0.##", 85},
    {"jcdxje", "结存结算金额", Footer::None, nullptr, 95},
    {"cbje", "成本金额", Footer::Sum, "0.##", 85},
    {"jccbje", "结存成本金额", Footer::None, nullptr, 95}};

// Number in general format (up to 15 significant digits).
QString general(double v) { return text::plain_number(v); }

}  // namespace

Twtmxz::Twtmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Twtmxz"), QStringLiteral("代销库存明细账"), kColumns, parent) {
  resize(1080, 560);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  // The running balances, as numbers.
  dxDBGrid1->setDisplayMask(QStringLiteral("sl"), QStringLiteral("0.####"));
  for (const char* f : {"jcdxje", "jccbje"}) dxDBGrid1->setDisplayMask(QLatin1String(f), QStringLiteral("0.##"));
  Button4 = add_button(QStringLiteral("Button4"), QStringLiteral("配置"));
  connect(Button4, &QPushButton::clicked, this, &Twtmxz::Button4Click);
}

void Twtmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

bool Twtmxz::checkcbjj() const { return shell::operator_has_right(account_db(), kCostRight); }

// Each source yields one arm of the union with its own question marks, so goods, start, end and
// partner are appended again on every pass, in the order of the text.
QString Twtmxz::rows_sql(QVariantList& values, bool toEnd) const {
  QStringList parts;
  for (int i = 0; i < int(views::kConsignSources.size()); ++i) {
    const ConsignSource& s = views::kConsignSources[i];
    const QString qty = views::consign_quantity(s);
    // The key orders the rows by document, then line; a document is of one kind.
    QString sql = QStringLiteral(
                      "select ((a.id*4+%1)*32768+coalesce(a.hh,0)) as lkey,a.id,a.hh,b.djlx,b.hcbz,b.rq,b.djbh,b.zy,"
                      "%2 as zjsl,%3 as jssl,%4 as cbje,a.je as dxje,%5 as fx from %6 "
                      "where a.spbm=? and b.rq>=?")
                      .arg(i)
                      .arg(s.sign > 0 ? qty : kZero, s.sign < 0 ? qty : kZero, views::consign_cost(s, costRight_),
                           QString::number(s.sign), views::consign_lines(s));
    values << p_.goods << views::period_start(p_.start);
    if (toEnd) {
      sql += QStringLiteral(" and b.rq<?");
      values << views::day_after(p_.end);
    }
    if (!p_.partner.isEmpty()) {
      sql += QStringLiteral(" and b.dwbm=?");
      values << p_.partner;
    }
    parts << sql + QStringLiteral(" and b.draft=0");
  }
  return parts.join(QStringLiteral(" union all "));
}

// zjsl less jssl already carries the direction, while the amounts need fx: a row with fx -1, jssl
// 3 and dxje 60 lowers sl by 3 and jcdxje by 60.
QVector<views::Balance> Twtmxz::balances() const {
  return {{QStringLiteral("sl"), QStringLiteral("lb_r.zjsl-lb_r.jssl"), true, o_.sl},
          {QStringLiteral("jccbje"), QStringLiteral("lb_r.fx*lb_r.cbje"), true, o_.cbje},
          {QStringLiteral("jcdxje"), QStringLiteral("lb_r.fx*lb_r.dxje"), true, o_.dxje}};
}

void Twtmxz::FormShow() {
  if (mainform) move(mainform->geometry().center() - rect().center());
  // Taken before the lookups, which write to shared variables such as result2.
  p_ = Params{para1, para2, para3, para4};
  costRight_ = checkcbjj();

  // A code not found shows no name (not the previous showing's).
  goodsText_ = lookup_goods(p_.goods, QStringLiteral("bm")) ? sp_info.spmc : QString();
  if (p_.partner.isEmpty()) partnerText_ = QStringLiteral("全部单位");
  else partnerText_ = lookup_code_name(QStringLiteral("wldw"), p_.partner, QStringLiteral("bm")) ? result2 : QString();
  Label1->setText(QStringLiteral("商品：") + goodsText_ + QStringLiteral("    单位：") + partnerText_);

  // The balance of now less every movement from the start date on.
  o_ = Opening{};
  try {
    QString sql = QStringLiteral("select sum(sl),sum(cbje),sum(dxje) from wtdxtz where spbm=?");
    QVariantList values{p_.goods};
    // The partner condition must match the one in rows_sql, or the balance and the movements taken
    // from it would cover different partners.
    if (!p_.partner.isEmpty()) {
      sql += QStringLiteral(" and dwbm=?");
      values << p_.partner;
    }
    db::Query now = account_db().run(sql, values);
    if (now.next()) {
      o_.sl = db::to_double(now.value(0));
      // The movements get their cost through costRight_ too. A real cost here would show in every
      // jccbje despite the missing right.
      o_.cbje = costRight_ ? db::to_double(now.value(1)) : 0;
      o_.dxje = db::to_double(now.value(2));
    }
    QVariantList moved;
    const QString sums = QStringLiteral("select sum(m.zjsl-m.jssl),sum(m.fx*m.cbje),sum(m.fx*m.dxje) from (%1) m");
    db::Query net = account_db().run(sums.arg(rows_sql(moved, false)), moved);
    if (net.next()) {
      // Example: 12 now, with 5 in and 8 out since the start, is a net of -3 and an opening of 15.
      o_.sl -= db::to_double(net.value(0));
      o_.cbje -= db::to_double(net.value(1));
      o_.dxje -= db::to_double(net.value(2));
    }
  } catch (const db::DbError&) {
    // Resets all three together, since a failure in the second query would leave the present
    // balances standing as openings.
    o_ = Opening{};
  }

  QVariantList values;
  const QString sql = rows_sql(values);
  // The caption leaves out the cost. The number passed is the quantity; the other openings travel
  // in balances().
  set_opening(QStringLiteral("期初数量：") + general(o_.sl) + QStringLiteral(" 结算金额：") + general(o_.dxje), o_.sl);
  set_rows(sql, values, QStringLiteral("lkey"));
  setWindowTitle(QStringLiteral("委托代销商品明细账 期间") + p_.start + QStringLiteral("至") + p_.end);
  show_init();
  dxDBGrid1->setFocus();
}

void Twtmxz::show_init() { shell::show_init(dxDBGrid1, kLayout); }

void Twtmxz::Button4Click() {
  // The layout is applied again afterwards so that the grid takes up the edit at once.
  shell::edit_layout(kLayout);
  show_init();
  dxDBGrid1->setFocus();
}

void Twtmxz::Button1Click() {
  // The period is read back from the window title, so FormShow's title text matters to the print.
  print(QStringLiteral("wtmxz"), {{QStringLiteral("小标题1"), partnerText_},
                                  {QStringLiteral("小标题2"), goodsText_},
                                  {QStringLiteral("期间"), views::period_variable(windowTitle(), QStringLiteral("期"))}});
  dxDBGrid1->setFocus();
}
