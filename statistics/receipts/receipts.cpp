/*
 * Builds SQL that sums posted documents and sales lines per partner or employee, merges the sums
 * into rows, and opens windows on the totals and on the documents behind a row. The tables of
 * kinds and signs at the top drive the statements, so totals and lists must agree on them. A
 * totals window passes its row on through drill; the list window then reads the shared parameters
 * para1 to para8, and for persons also open_mode, when it is shown. In every statement the values
 * are bound by position, so they are appended in the order of the question marks.
 */
#include "statistics/receipts/receipts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "platform/db/connection.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"
#include "statistics/sales/trade_stats.h"

namespace statistics {

namespace {

// One text with three uses: the code of the appended row, the key that groups without a handler
// are merged under, and the parameter by which a list asks for documents without a handler. The
// totals and handler_condition must keep using the same constant, or the row and its list come
// apart.
const QString kOther = QStringLiteral("其它");

// clang-format off
const QVector<ReceivableEffect> kEffects = {
    {2, 1, -1, 0},  {4, 1, -1, -1}, {25, 1, -1, 0}, {26, 1, -1, 0}, {29, 1, -1, 0},
    {1, -1, 1, 1},  {5, -1, 1, 0},  {24, -1, 1, 0}, {27, -1, 1, 0},
    {3, 0, 1, 0},   {6, 0, -1, 0}};
// clang-format on

// The sales lines, in reading order: returns lower the figures.
struct SalesLines {
  // Read through fromLatin1 and handed to trade_sums and trade_statement; it also names the
  // source.
  const char* table;
  double sign;
};
// The sign applies to amount and cost alike: a bill of 500 costing 300 and a return of 100 costing
// 60 give zkje 400 and cbje 240, so the margin of 160 is net of returns as well.
const SalesLines kSalesLines[] = {{"xsd", 1}, {"xsthd", -1}, {"lsd", 1}, {"lsthd", -1}, {"wtjs", 1}};

// One header kind: which amount goes where, and whether the partner totals
// read it too (expenses 21 and other income 22 count by handler only).
struct HeaderKind {
  // A kind has one entry here and so feeds one figure. The number is bound as a value and also
  // makes up the source's name, such as djlx4.
  int djlx;
  const char* amount;  // sfje or je
  // The figure in kFigures that the sum is added to. Money received goes to hkje from sfje; the
  // item amounts go to sr or fy from je.
  const char* to;
  // Negative for 5 and 8 alone. The fy kinds stay positive here because compute_receipts subtracts
  // fy when it works out lr; a negative sign would add expenses to the profit.
  double sign;
  bool partner;
};
// clang-format off
const HeaderKind kHeaderKinds[] = {
    {4, "sfje", "hkje", 1, true},  {5, "sfje", "hkje", -1, true}, {7, "sfje", "hkje", 1, true},
    {8, "sfje", "hkje", -1, true}, {29, "sfje", "hkje", 1, true}, {6, "sfje", "hkje", 1, true},
    {26, "je", "sr", 1, true},     {27, "je", "fy", 1, true},     {24, "je", "fy", 1, true},
    {25, "je", "sr", 1, true},     {21, "je", "fy", 1, false},    {22, "je", "sr", 1, false}};
// clang-format on

const QStringList kFigures{"zkje", "cbje", "ml", "sr", "fy", "lr", "hkje"};

// The rows, key and stem texts are ASCII and read with fromLatin1. The captions and titles are
// Chinese and must go through fromUtf8, or they come out garbled.
struct Dimension {
  const char* rows;  // bm, mc of the records in use, in code order
  const char* key;   // the header's column
  const char* stem;  // print key without the mode's digit
  const char* businessCaption;
  const char* receiptsCaption;
  const char* businessTitle;
  const char* receiptsTitle;
};
// The alias bm is what rows are keyed on, and header_statement gives its group column the same
// alias, so the sums find their row whatever the real column is called.
const Dimension kPartners{"select dwbm as bm,dwmc as mc from wldwbm where zz=0 order by dwbm",
                          "dwbm",
                          "dwhktj",
                          "单位经营统计  期间：",
                          "单位回款统计  期间：",
                          "单位经营统计",
                          "单位回款统计"};
// The key here is the document's handler, jsr, which may be null; those groups need the extra row
// that compute_receipts appends.
const Dimension kHandlers{"select ygbm as bm,ygmc as mc from ygbm where zz=0 order by ygbm",
                          "jsr",
                          "jsrhktj",
                          "业务员业绩查询  期间：",
                          "业务员回款查询  期间：",
                          "业务员经营统计",
                          "业务员回款统计"};

// Both tables are constants of the program, so the reference stays valid for callers that keep it.
const Dimension& dimension(ReceiptsBy by) { return by == ReceiptsBy::Partner ? kPartners : kHandlers; }

// Any mode other than 1 counts as receipts only.
bool business(const views::StatParams& p) { return p.mode == 1; }

// The period's posted headers of one kind, grouped by a column.
QString header_statement(const QString& figures, const QString& key, int djlx, const views::StatParams& p,
                         QVariantList& v) {
  // Same order as the question marks: kind, first day, day after the last. The upper bound is
  // exclusive, so a document entered at some hour of the last day still counts.
  v << djlx << views::period_start(p.start()) << views::day_after(p.end());
  // Summed from prindx_money alone (kind, draft, date, then the codes and amounts).
  return QStringLiteral("select %1,%2 as bm from prindx where djlx=? and rq >= ? and rq < ? and draft=0 group by %2")
      .arg(figures, key);
}

// A kind list for an "in (...)" of a statement: numbers from the tables above.
QString kinds(std::initializer_list<int> list) {
  // The numbers are written into the text and not bound, so the values hold only the dates and the
  // partner or person. {7, 8} gives "7,8". The list must not be empty, since "in ()" is not valid
  // SQL everywhere.
  QStringList out;
  for (int k : list) out << QString::number(k);
  return out.join(QLatin1Char(','));
}

// A handler's documents, or those without one for "其它".
void handler_condition(QString& sql, QVariantList& v, const QString& code) {
  // A comparison with null is never true in SQL, so documents without a handler need "is null",
  // and this branch adds no value. Both branches append at the end of a statement that uses the
  // alias a and already has its where clause; call it after the period's values are appended.
  if (code == kOther) {
    sql += QStringLiteral(" and a.jsr is null");
    return;
  }
  sql += QStringLiteral(" and a.jsr=?");
  v << code;
}

}  // namespace

const QVector<ReceivableEffect>& receivable_effects() { return kEffects; }

const QStringList& receipts_figures() { return kFigures; }

// One source per sales table and per header kind. Each tells which column of its result is added
// to which figure and with what sign; the statement text and its values are made together.
QVector<views::Source> receipts_sources(const db::Connection& c, const views::StatParams& p, ReceiptsBy by) {
  const Dimension& d = dimension(by);
  const QString nullKey = by == ReceiptsBy::Handler ? kOther : QString();
  // trade_statement takes the window parameters as a block of eight; only the period is filled in,
  // the other places stay empty.
  const std::array<QString, 8> period{p.start(), p.end(), {}, {}, {}, {}, {}, {}};
  const QString lineKey = QStringLiteral("b.") + QLatin1String(d.key);
  QVector<views::Source> out;
  for (const SalesLines& t : kSalesLines) {
    // Each line's cost is rounded before the sum. Three lines costing 1.004 give 1.00 each and
    // 3.00 together, where rounding the sum of 3.012 would give 3.01.
    const QString table = QString::fromLatin1(t.table);
    // A settlement's je is its amount; the cost of a line at two decimals.
    const QString figures = trade_sums(table) + QStringLiteral(",sum(round(a.cbjj*a.sl,2)) as cbje");
    views::Source s{.name = table, .key = QStringLiteral("bm"), .adds = {{"zkje", "zkje", t.sign}, {"cbje", "cbje", t.sign}},
             .nullKey = nullKey};
    // The call fills s.values, so the source is appended to the result only afterwards.
    s.sql = trade_statement(c, table, figures, lineKey, period, false, s.values);
    out << s;
  }
  for (const HeaderKind& k : kHeaderKinds) {
    if (by == ReceiptsBy::Partner && !k.partner) continue;
    const QString amount = QString::fromLatin1(k.amount);
    views::Source s{.name = QStringLiteral("djlx%1").arg(k.djlx),
             .key = QStringLiteral("bm"),
             .adds = {{amount, QString::fromLatin1(k.to), k.sign}},
             .nullKey = nullKey};
    // Both places of %1 are replaced, giving for instance "sum(sfje) as sfje"; the alias must stay
    // equal to the column named in adds.
    s.sql = header_statement(QStringLiteral("sum(%1) as %1").arg(amount), QString::fromLatin1(d.key), k.djlx, p, s.values);
    out << s;
  }
  return out;
}

// The order matters: rows first, then the merged sums, then the figures derived from them, and
// last the hiding of costs. All figures are computed in either mode; the mode decides only what is
// shown and printed.
void compute_receipts(db::Connection& c, const views::StatParams& p, ReceiptsBy by, views::RowSet& rows, views::Computed& out) {
  const Dimension& d = dimension(by);
  rows.load(c, QString::fromLatin1(d.rows), {}, QStringLiteral("bm"), kFigures);
  // Appended before the merge, so that groups without a handler have a row to go to, and after the
  // load, so that it stands last.
  if (by == ReceiptsBy::Handler) rows.append(kOther);
  merge_all(c, rows, receipts_sources(c, p, by));
  // Margin and profit come from the merged totals, not from SQL. With zkje 1000, cbje 700, sr 50
  // and fy 80, ml is 300 and lr is 300 + 50 - 80 = 270. Money received, hkje, plays no part in the
  // profit.
  for (int r = 0; r < rows.rowCount(); ++r) {
    const double ml = rows.number(r, QStringLiteral("zkje")) - rows.number(r, QStringLiteral("cbje"));
    rows.set(r, QStringLiteral("ml"), ml);
    rows.set(r, QStringLiteral("lr"), ml + rows.number(r, QStringLiteral("sr")) - rows.number(r, QStringLiteral("fy")));
  }
  // Must follow the loop above: with the cost cleared first, ml would equal the full sales amount.
  // lr is cleared too, because the cost could be worked out from it and the other columns.
  if (!p.costRight)
    for (const char* f : {"cbje", "ml", "lr"}) rows.set_all(QString::fromLatin1(f), 0.0);

  const bool all = business(p);
  // Set before the print variables, which cut the period out of this caption.
  out.caption = views::period_caption(QString::fromUtf8(all ? d.businessCaption : d.receiptsCaption), p.start(), p.end());
  for (const QString& f : kFigures) out.visible.insert(f, all || f == QLatin1String("hkje"));
  // Each view has a print key of its own: for partners dwhktj1 with all figures and dwhktj2 with
  // the receipts only.
  out.printKey = QString::fromLatin1(d.stem) + (all ? QStringLiteral("1") : QStringLiteral("2"));
  out.printVars = {{QStringLiteral("标题"), QString::fromUtf8(all ? d.businessTitle : d.receiptsTitle)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))}};
}

// All the amounts of a kind go into the single figure je, weighted by its effect. A kind 4
// document with je 100, sfje 60 and yhje 5 adds 100 - 60 - 5 = 35 to its handler; a kind 1
// document with the same amounts takes 35 off.
QVector<views::Source> receivable_sources(const views::StatParams& p) {
  QVector<views::Source> out;
  for (const ReceivableEffect& e : kEffects) {
    views::Source s{.name = QStringLiteral("djlx%1").arg(e.djlx), .key = QStringLiteral("bm"), .nullKey = kOther};
    // Kinds 3 and 6 have no je effect and move the figure by sfje alone, though their statement
    // still selects the sum of je.
    if (e.je != 0) s.adds.push_back({QStringLiteral("je"), QStringLiteral("je"), e.je});
    s.adds.push_back({QStringLiteral("sfje"), QStringLiteral("je"), e.sfje});
    QString sums = QStringLiteral("sum(je) as je,sum(sfje) as sfje");
    // The discount is read only for the kinds it affects, 4 and 1. A document with a null yhje
    // does no harm here, since sum skips nulls.
    if (e.yhje != 0) {
      s.adds.push_back({QStringLiteral("yhje"), QStringLiteral("je"), e.yhje});
      sums += QStringLiteral(",sum(yhje) as yhje");
    }
    s.sql = header_statement(sums, QStringLiteral("jsr"), e.djlx, p, s.values);
    out << s;
  }
  return out;
}

// The rows are keyed on ygbm while the sources deliver bm; each side names its own key column, so
// the two need not match. As with the receipts, the row without a handler is appended before the
// merge.
void compute_employee_receivables(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  rows.load(c, QStringLiteral("select ygbm,ygmc from ygbm where zz=0 order by ygbm"), {}, QStringLiteral("ygbm"),
            {QStringLiteral("je")});
  rows.append(kOther);
  merge_all(c, rows, receivable_sources(p));
  out.caption = views::period_caption(QStringLiteral("当期产生应收款金额 期间"), p.start(), p.end());
  out.printKey = QStringLiteral("jsrysk");
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)}};
}

// Lists the same kinds, with the same signs, as those that feed hkje, so a change to kHeaderKinds
// for received money must be repeated here. Documents with sfje 0 are left out, as they add
// nothing to that figure.
ReceiptList partner_receipt_list(const std::array<QString, 8>& para) {
  ReceiptList out;
  // The partner comes first because its condition stands before the dates in the statement.
  out.values << para[2] << views::period_start(para[0]) << views::day_after(para[1]);
  // Served by prindx_partner_kind (partner, kind, date).
  out.sql = QStringLiteral(
                "select a.id as id,a.djlx as djlx,a.hcbz as hcbz,a.rq as rq,a.djbh as djbh,a.zy as zy,"
                "case when a.djlx in (5,8) then -a.sfje else a.sfje end as je,b.dwmc as dwmc,c.mc as mc "
                "from prindx a join wldwbm b on a.dwbm=b.dwbm join xjyhbm c on a.xjyhbm=c.bm "
                "where a.dwbm=? and a.djlx in (%1) and a.rq >= ? and a.rq < ? and a.sfje<>0 and a.draft=0")
                .arg(kinds({4, 5, 6, 7, 8, 29}));
  // A successful lookup leaves the name in the shared result2, which is read at once, before
  // another lookup can replace it. Without a partner or a match the label stays empty. It is set
  // before the print variables, which take it over.
  if (!para[2].isEmpty() && lookup_code_name(QStringLiteral("wldw"), para[2], QStringLiteral("bm")))
    out.label = QStringLiteral("单位名称：") + result2;
  out.caption = QStringLiteral("回款明细");
  out.amountTitle = QStringLiteral("回款金额");
  // The period as the receipts totals' caption gives it.
  out.printVars = {{QStringLiteral("小标题"), out.label},
                   {QStringLiteral("期间"), views::period_variable(views::period_caption(QString::fromUtf8(kPartners.receiptsCaption),
                                                                          para[0], para[1]),
                                                            QStringLiteral("期"))}};
  return out;
}

// One statement serves four kinds of list. The mode picks the document kinds and the texts, and
// decides whether para3 is compared with the handler or with the operator's name.
ReceiptList person_receipt_list(const db::Connection& c, const std::array<QString, 8>& para, int mode) {
  struct Mode {
    std::initializer_list<int> kinds;
    const char* caption;
    const char* label;
    const char* title;
    const char* type;
    // Filled for the handler list alone; the operator lists print an empty value for it.
    const char* person;
  };
  static const Mode kModes[] = {
      {{4, 5, 6, 7, 8, 29}, "业务员回款明细", "业务员：", "回款金额", "回款", "业务员"},
      {{4, 5, 6, 29}, "收款员收款明细", "收款员：", "收款金额", "收款", ""},
      {{7, 8}, "收款员收款明细", "收款员：", "收款金额", "收款", ""},
      {{1, 2, 3}, "付款明细", "付款：", "付款金额", "付款", ""},
  };
  // Mode 2 takes the second entry. A mode outside 1 to 4 falls back to the first, and the test
  // further down treats such a mode as the handler list too; the two must stay in step, or a
  // handler's code would be compared with operator names.
  const Mode& m = kModes[mode >= 1 && mode <= 4 ? mode - 1 : 0];
  const QString& person = para[2];
  ReceiptList out;
  // The period is appended first; the person's condition is added at the end of the statement, so
  // its value must come last.
  out.values << views::period_start(para[0]) << views::day_after(para[1]);
  // A document without a partner record is listed too, so that the footer
  // gives the person's total. Served by prindx_money, or prindx_jsr.
  out.sql = QStringLiteral(
                "select a.id as id,a.djlx as djlx,a.hcbz as hcbz,a.rq as rq,a.djbh as djbh,a.zy as zy,"
                "case when a.djlx in (2,5,8) then -a.sfje else a.sfje end as je,b.dwmc as dwmc,c.mc as mc "
                "from prindx a left join wldwbm b on a.dwbm=b.dwbm join xjyhbm c on a.xjyhbm=c.bm "
                "where a.djlx in (%1) and a.rq >= ? and a.rq < ? and a.sfje<>0 and a.draft=0")
                .arg(kinds(m.kinds));
  // For an operator, and for the row without a handler, the label shows the parameter itself. A
  // handler's code is replaced by the name found, or by nothing when the lookup fails.
  QString name = person;
  if (mode == 1 || mode < 1 || mode > 4) {
    handler_condition(out.sql, out.values, person);
    if (person != kOther) name = lookup_code_name(QStringLiteral("ygbm"), person, QStringLiteral("bm")) ? result2 : QString();
  } else {
    // The operator's name as the daily report matches it, letters in any case.
    out.sql += QStringLiteral(" and ") + c.ciEquals(QStringLiteral("a.zdr"));
    out.values << person;
  }
  out.caption = views::period_caption(QString::fromUtf8(m.caption) + QStringLiteral(" 期间"), para[0], para[1]);
  out.label = QString::fromUtf8(m.label) + name;
  out.amountTitle = QString::fromUtf8(m.title);
  out.printVars = {{QStringLiteral("类型"), QString::fromUtf8(m.type)},
                   {QStringLiteral("员工类型"), QString::fromUtf8(m.person)},
                   {QStringLiteral("期间"), views::period_variable(out.caption)},
                   {QStringLiteral("小标题"), out.label}};
  return out;
}

// Splits each document's effect into an increase and a decrease, by two case expressions built
// from kEffects. A kind 4 document with je 100, yhje 5 and sfje 60 shows 95 on the left and 60 on
// the right; the difference of 35 is what receivable_sources counts for it.
ReceiptList receivable_list(const std::array<QString, 8>& para) {
  // 增加金额 and 减少金额 by the receivable rule: what adds to the receivable
  // on the left, what lowers it on the right.
  QString up = QStringLiteral("case a.djlx"), down = QStringLiteral("case a.djlx"), all, settled;
  for (const ReceivableEffect& e : kEffects) {
    // As the kind lists and the case branches all come from this loop, a kind added to kEffects
    // reaches the totals and this list together.
    const QString k = QString::number(e.djlx);
    // A discount comes off the amount it was given on.
    const QString je = e.yhje != 0 ? QStringLiteral("a.je-coalesce(a.yhje,0)") : QStringLiteral("a.je");
    const QString sfje = QStringLiteral("a.sfje");
    // The amount with the positive effect goes left, the one with the negative effect right. Kind
    // 1 is the mirror of kind 4: sfje on the left, je less discount on the right. Kind 3 fills
    // only the left, kind 6 only the right.
    const QString plus = e.je > 0 ? je : e.sfje > 0 ? sfje : QStringLiteral("0");
    const QString minus = e.je < 0 ? je : e.sfje < 0 ? sfje : QStringLiteral("0");
    up += QStringLiteral(" when %1 then %2").arg(k, plus);
    down += QStringLiteral(" when %1 then %2").arg(k, minus);
    all += (all.isEmpty() ? QString() : QStringLiteral(",")) + k;
    // Collects 3 and 6, the kinds moved by sfje alone. The statement exempts them from the test of
    // je against sfje, which says nothing about their effect.
    if (e.je == 0) settled += (settled.isEmpty() ? QString() : QStringLiteral(",")) + k;
  }
  up += QStringLiteral(" else 0 end");
  down += QStringLiteral(" else 0 end");
  ReceiptList out;
  out.values << views::period_start(para[0]) << views::day_after(para[1]);
  // A document settled in full at once adds nothing and is left out;
  // payments and receipts always count. Served by prindx_jsr.
  out.sql = QStringLiteral(
                "select a.id as id,a.djlx as djlx,a.hcbz as hcbz,a.rq as rq,a.djbh as djbh,a.zy as zy,"
                "%1 as zjje,%2 as jsje,b.dwmc as dwmc from prindx a left join wldwbm b on a.dwbm=b.dwbm "
                "where a.djlx in (%3) and a.rq >= ? and a.rq < ? and a.draft=0 and (a.djlx in (%4) or a.je<>a.sfje)")
                .arg(up, down, all, settled);
  // Appended after the two dates, as the condition is the last one in the statement.
  handler_condition(out.sql, out.values, para[2]);
  out.caption = views::period_caption(QStringLiteral("应收款明细 期间"), para[0], para[1]);
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)}};
  return out;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

namespace {

// The field names must match bm, mc and the names in kFigures, since compute_receipts fills the
// cells and sets the visible columns by them. Only the first two titles differ between partners
// and handlers.
QVector<StatColumn> receipts_columns(const char* code, const char* name) {
  return {{"bm", code, Foot::Total, nullptr, 100},
          {"mc", name, Foot::Count, nullptr, 200},
          {"zkje", "销售金额", Foot::Sum, "0.##"},
          {"cbje", "成本金额", Foot::Sum, "0.##"},
          {"ml", "毛利", Foot::Sum, "0.##"},
          {"sr", "其它收入", Foot::Sum, "0.##"},
          {"fy", "费用", Foot::Sum, "0.##"},
          {"lr", "利润", Foot::Sum, "0.##"},
          {"hkje", "回款金额", Foot::Sum, "0.##"}};
}

}  // namespace

// ------------------------------------------------------------------ Tdwhktj, Tjsrhktj

ReceiptsWindow::ReceiptsWindow(const QString& objectName, const QString& caption, ReceiptsBy by, QWidget* parent)
    : StatWindowBase(objectName, caption,
                     by == ReceiptsBy::Partner ? receipts_columns("单位编码", "单位名称")
                                               : receipts_columns("业务员编码", "业务员姓名"),
                     QStringLiteral("Txzrq"), 2, parent),
      by_(by) {
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  // Bound to clicked, which Qt emits for the user's click but not for setChecked. The box can
  // therefore be set from code without running the filter again.
  connect(CheckBox1, &QCheckBox::clicked, this, &ReceiptsWindow::nonzero_toggled);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("回款明细"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
}

void ReceiptsWindow::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_receipts(account_db(), p, by_, rows, out);
}

// Each new computation starts with the box unticked. The button for the documents is hidden in
// mode 1, where detail refuses to open a list.
void ReceiptsWindow::after_compute() {
  CheckBox1->setChecked(false);
  BitBtn2->setVisible(kept().mode != 1);
}

// Sets the box itself, so that a direct call from code leaves it in step with the filter; after a
// click this changes nothing.
void ReceiptsWindow::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero(receipts_figures());
  else clear_filter();
}

bool ReceiptsWindow::detail() {
  if (kept().mode == 1) return false;
  // The places match what the lists read: start, end, then the partner's or handler's code.
  Handover h{.paras = {kept().start(), kept().end(), current_code()}};
  if (by_ == ReceiptsBy::Handler) {
    // Mode 1 selects the handler list in person_receipt_list; the other modes would take the code
    // for an operator's name.
    h.mode = 1;
    return drill(QStringLiteral("Tjsrhkmxz"), h);
  }
  return drill(QStringLiteral("Tdwhkmxz"), h);
}

void ReceiptsWindow::grid_enter() {
  if (kept().mode != 1) detail();
}

// The base constructor has already added its two buttons, so these follow them.
Tdwhktj::Tdwhktj(QWidget* parent)
    : ReceiptsWindow(QStringLiteral("Tdwhktj"), QStringLiteral("单位回款统计"), ReceiptsBy::Partner, parent) {
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("过滤"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("单位详情"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn5, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { show_partner(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

// The box is cleared only once filter_codes has succeeded. Clearing it emits no clicked, so
// nonzero_toggled does not run and the filter just set is not removed.
bool Tdwhktj::filter() {
  if (!filter_codes()) return false;
  CheckBox1->setChecked(false);
  return true;
}

bool Tdwhktj::show_partner() {
  return drill(QStringLiteral("Twldwbm1"), {.paras = {current_code()}, .mode = 3});
}

Tjsrhktj::Tjsrhktj(QWidget* parent)
    : ReceiptsWindow(QStringLiteral("Tjsrhktj"), QStringLiteral("经手人回款统计"), ReceiptsBy::Handler, parent) {
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

// ------------------------------------------------------------------ Tjsrysk

Tjsrysk::Tjsrysk(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tjsrysk"), QStringLiteral("当期产生应收款金额"),
                     {{"ygbm", "业务员编码", Foot::Total, nullptr, 100},
                      {"ygmc", "业务员姓名", Foot::Count, nullptr, 200},
                      {"je", "当期应收款", Foot::Sum, "0.##"}},
                     QStringLiteral("Txzrq"), 2, parent) {
  pickerSetsMode_ = false;
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("期间"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjsrysk::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_employee_receivables(account_db(), p, rows, out);
}

// Hands over no mode, as receivable_list knows a single form: the period and the handler's code.
bool Tjsrysk::detail() {
  return drill(QStringLiteral("Tjsrysmxz"), {.paras = {kept().start(), kept().end(), current_code()}});
}

// ------------------------------------------------------------------ the lists

namespace {

// clang-format off
QVector<views::DocListColumn> receipt_list_columns() {
  // The fields are the aliases of the statements. The title of je is only a default, which
  // FormShow replaces by the list's own; id and hcbz are selected without having a column here.
  return {{"rq", "日期", views::Footer::Text, "合计", 90},
          {"djbh", "编号", views::Footer::Count, nullptr, 130},
          {"djlx", "单据类型", views::Footer::None, nullptr, 90},
          {"zy", "摘要", views::Footer::None, nullptr, 200},
          {"je", "回款金额", views::Footer::Sum, "0.##", 100},
          {"dwmc", "往来单位", views::Footer::None, nullptr, 200},
          {"mc", "账户", views::Footer::None, nullptr, 120}};
}

// Two amount columns instead of je, each with its own sum, so the net receivable is the difference
// of the two footers.
QVector<views::DocListColumn> receivable_list_columns() {
  return {{"rq", "日期", views::Footer::Text, "合计", 90},
          {"djbh", "编号", views::Footer::Count, nullptr, 130},
          {"djlx", "单据类型", views::Footer::None, nullptr, 90},
          {"zy", "摘要", views::Footer::None, nullptr, 200},
          {"zjje", "增加金额", views::Footer::Sum, "0.##", 100},
          {"jsje", "减少金额", views::Footer::Sum, "0.##", 100},
          {"dwmc", "往来单位", views::Footer::None, nullptr, 200}};
}
// clang-format on

std::array<QString, 8> shared_paras() { return {para1, para2, para3, para4, para5, para6, para7, para8}; }

}  // namespace

// No data is read here: read_list is pure virtual and the derived class is not built yet. The
// columns are kept as well as passed to the base, because FormShow needs them to set the titles
// anew.
ReceiptListWindow::ReceiptListWindow(const QString& objectName, const QString& caption, const QString& printKey,
                                     const QVector<views::DocListColumn>& columns, QWidget* parent)
    : DocListBase(objectName, caption, columns, parent), printKey_(printKey), columns_(columns) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  const DetailListControls controls = lay_out_detail_list(this);
  Label1 = controls.label;
  CheckBox1 = controls.hideReversed;
  BitBtn1 = controls.open;
  BitBtn2 = controls.print;
  BitBtn3 = controls.close;
  // shown_ is read when the button is clicked, so the print variables are those of the list last
  // loaded.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    print(printKey_, shown_.printVars);
    dxDBGrid1->setFocus();
  });
}

void ReceiptListWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. They are skipped, so the list is not read again and the user's sorting is kept.
  if (!e->spontaneous()) FormShow();
}

// Takes caption, label, titles and statement from one read_list call, so they belong to the same
// parameters. The box and the sorting are reset before the new source is set, so that nothing
// chosen at an earlier showing carries over.
void ReceiptListWindow::FormShow() {
  place();
  shown_ = read_list();
  setWindowTitle(shown_.caption);
  Label1->setText(shown_.label);
  QVector<db::ChunkedModel::Column> cols;
  for (const views::DocListColumn& c : columns_) {
    // Compares the text of the field name, not the pointers. The receivable list has no je column
    // and leaves amountTitle empty, so its titles stay as declared.
    const bool amount = QLatin1String(c.field) == QLatin1String("je") && !shown_.amountTitle.isEmpty();
    cols.push_back({QString::fromLatin1(c.field), amount ? shown_.amountTitle : QString::fromUtf8(c.caption)});
  }
  list.setColumns(cols);
  CheckBox1->setChecked(false);
  reset_sort();
  set_source(shown_.sql, shown_.values);
  dxDBGrid1->setFocus();
}

Tdwhkmxz::Tdwhkmxz(QWidget* parent)
    : ReceiptListWindow(QStringLiteral("Tdwhkmxz"), QStringLiteral("回款明细"), QStringLiteral("dwhkmx"),
                        receipt_list_columns(), parent) {}

ReceiptList Tdwhkmxz::read_list() const { return partner_receipt_list(shared_paras()); }

Tjsrhkmxz::Tjsrhkmxz(QWidget* parent)
    : ReceiptListWindow(QStringLiteral("Tjsrhkmxz"), QStringLiteral("回款明细"), QStringLiteral("jsrhkmx"),
                        receipt_list_columns(), parent) {}

// open_mode must still hold the caller's mode when the window is shown, since it decides both the
// document kinds and the meaning of para3.
ReceiptList Tjsrhkmxz::read_list() const { return person_receipt_list(account_db(), shared_paras(), open_mode); }

Tjsrysmxz::Tjsrysmxz(QWidget* parent)
    : ReceiptListWindow(QStringLiteral("Tjsrysmxz"), QStringLiteral("应收明细"), QStringLiteral("jsrysmxz"),
                        receivable_list_columns(), parent) {}

ReceiptList Tjsrysmxz::read_list() const { return receivable_list(shared_paras()); }
