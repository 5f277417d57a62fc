/*
 * Shows the ledger of one partner and goods item: an opening quantity, then the document lines
 * that raise or lower it, with the balance after them. FormShow copies the parameters into p_
 * first, because mode() and the statement builders read them from there. The opening is worked out
 * backwards, as the balance now less the movements since the start date. The lines come from
 * rows_sql, and balances() tells the base how a line changes the running column.
 */
#include "ledgers/borrowed/tjjjcmxz.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/borrowed/borrow_modes.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "views/statwindow.h"

namespace {

using views::Footer;

// kcsl is not selected by rows_sql but computed through balances(); as a running balance it has no
// meaningful total, hence no footer.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 130},
    {"djlx", "类别", Footer::None, nullptr, 90},
    {"zy", "摘要", Footer::None, nullptr, 180},
    {"rksl", "增加数量", Footer::Sum, "0.####", 100},
    {"cksl", "减少数量", Footer::Sum, "0.####", 100},
    {"kcsl", "余量", Footer::None, nullptr, 100}};

QString latin(const char* s) { return QString::fromLatin1(s); }

}  // namespace

Tjjjcmxz::Tjjjcmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Tjjjcmxz"), QStringLiteral("借进借出明细账"), kColumns, parent) {
  resize(893, 602);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  // The goods under the partner, above the opening line.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(1, Label3);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  // kcsl has no mask in kColumns, so it gets the one the two quantity columns use.
  dxDBGrid1->setDisplayMask(QStringLiteral("kcsl"), QStringLiteral("0.####"));
}

void Tjjjcmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

const ledgers::BorrowMode& Tjjjcmxz::mode() const { return ledgers::borrow_mode(p_.mode); }

QString Tjjjcmxz::rows_sql(QVariantList& values) const {
  const ledgers::BorrowMode& m = mode();
  // Lines in document order (a document is of one kind, so of one table),
  // then by line number; the end day whole, whatever time a document carries.
  const QString select = QStringLiteral(
      "select ((a.id*2+%1)*32768+coalesce(a.hh,0)) as lkey,a.id,a.hh,b.djlx,b.hcbz,b.rq,b.djbh,b.zy,"
      "%2 as rksl,%3 as cksl from %4 a join prindx b on b.id=a.id "
      "where b.dwbm=? and b.djlx=? and b.rq>=? and b.rq<? and b.draft=0 and a.spbm=?");
  const QVariant from = views::period_start(p_.start), to = views::day_after(p_.end);
  // The builder appends five values for each half of the union, in the order of the ? marks in its
  // where clause: partner, kind, start, end, goods.
  values << p_.partner << m.increaseKind << from << to << p_.goods;
  values << p_.partner << m.decreaseKind << from << to << p_.goods;
  // Each half fills one quantity column and puts 0.0 in the other, so both have the same columns
  // and rksl-cksl holds for any line.
  return select.arg(QStringLiteral("0"), QStringLiteral("a.sl"), QStringLiteral("0.0"), latin(m.increases)) +
         QStringLiteral(" union all ") +
         select.arg(QStringLiteral("1"), QStringLiteral("0.0"), QStringLiteral("a.sl"), latin(m.decreases));
}

QString Tjjjcmxz::balance_sql(QVariantList& values) const {
  values << p_.partner << p_.goods;
  return QStringLiteral("select sum(sl) from %1 where dwbm=? and spbm=?").arg(latin(mode().balances));
}

// There is no upper date: the balance it is taken from is today's, so movements after the ledger's
// end must be undone too. With 12 now, and 5 in and 3 out since the start, it gives 2 and the
// opening is 10. The conditions on partner, kind, goods and draft must stay the same as in
// rows_sql, or opening and lines would disagree. Without coalesce a side with no lines would turn
// the whole difference into NULL.
QString Tjjjcmxz::movement_sql(QVariantList& values) const {
  const ledgers::BorrowMode& m = mode();
  const QString sum = QStringLiteral(
      "coalesce((select sum(a.sl) from %1 a join prindx b on b.id=a.id "
      "where b.dwbm=? and b.djlx=? and b.rq>=? and b.draft=0 and a.spbm=?),0)");
  const QVariant from = views::period_start(p_.start);
  values << p_.partner << m.increaseKind << from << p_.goods << p_.partner << m.decreaseKind << from << p_.goods;
  return QStringLiteral("select %1-%2").arg(sum.arg(latin(m.increases)), sum.arg(latin(m.decreases)));
}

QVector<views::Balance> Tjjjcmxz::balances() const {
  // A line's effect on the balance: 5 in counts as 5-0=5, 3 out as 0-3=-3. The expression depends
  // on the names rksl and cksl given in rows_sql.
  return {{QStringLiteral("kcsl"), QStringLiteral("lb_r.rksl-lb_r.cksl"), true}};
}

void Tjjjcmxz::FormShow() {
  // Centres the window over the main form; with no main form it stays where it is.
  if (mainform) move(mainform->geometry().center() - rect().center());
  p_ = Params{para1, para2, para3, para4, para5};
  const ledgers::BorrowMode& m = mode();

  // The partner's balance now and the names are read with the movements, so
  // the opening agrees with the lines whatever was posted since the list was read.
  QString partnerName, goodsName;
  double now = 0, moved = 0;
  try {
    db::Connection& c = account_db();
    partnerName = c.scalar(QStringLiteral("select dwmc from wldwbm where dwbm=?"), {p_.partner}).toString();
    goodsName = c.scalar(QStringLiteral("select spmc from spbm where spbm=?"), {p_.goods}).toString();
    QVariantList values;
    QString sql = balance_sql(values);
    now = db::to_double(c.scalar(sql, values));
    // The builders append to the list, so the two values of the balance query must go before the
    // eight of the movements are added.
    values.clear();
    sql = movement_sql(values);
    moved = db::to_double(c.scalar(sql, values));
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
  Label1->setText(QStringLiteral("单位：") + partnerName);
  Label3->setText(QStringLiteral("商品：") + goodsName);
  // At the 6 decimals the numbers keep, so that sums of fractions leave no
  // trace such as -5.55E-17 in the opening line.
  const double opening = text::round6(now - moved);
  set_opening(QStringLiteral("期初数量：") + text::plain_number(opening), opening);

  QVariantList values;
  const QString sql = rows_sql(values);
  set_rows(sql, values, QStringLiteral("lkey"));
  setWindowTitle(QString::fromUtf8(m.ledgerPrefix) + p_.start + QStringLiteral("至") + p_.end);
  dxDBGrid1->setFocus();
}

void Tjjjcmxz::Button1Click() {
  const QString caption = windowTitle();
  const qsizetype at = caption.indexOf(QStringLiteral("期"));
  // The title's first 期 begins 期间, so the mode's caption is left out. The test for a negative
  // position matters because mid would then return the beginning of the title instead of nothing.
  print(QStringLiteral("jjjcmxz"), {{QStringLiteral("小标题1"), Label1->text()},
                                    {QStringLiteral("小标题2"), Label3->text()},
                                    {QStringLiteral("借进借出"), QString::fromUtf8(mode().word)},
                                    {QStringLiteral("期间"), at < 0 ? QString() : caption.mid(at, 200)}});
}
