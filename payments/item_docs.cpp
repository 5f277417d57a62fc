/*
 * Checks, saves and reverses documents made of item lines, with one table row per kind holding
 * what differs. A window's document goes first through check_item_doc, which also puts the total
 * into the header, and then through save_item_doc, which posts that total and writes header and
 * lines in one transaction. A reversal posts the opposite amount and writes negated lines under
 * the copy's id. The sign and balance of the kind decide what is moved and which way.
 */
#include "payments/item_docs.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace payments {

using shell::CheckFailure;
using shell::number_of;
using shell::text_of;

namespace {

// Both queries rename their columns to bm and mc, so expense and income items come in the same
// shape.
const shell::ItemList kExpenseItems{"fybm", "Tfybmcx", "select fybm as bm,fymc as mc from fybm"};
const shell::ItemList kIncomeItems{"sybm", "Tsybmcx", "select sybm as bm,symc as mc from sybm"};

db::Connection& conn() { return account_db(); }

bool moves_account(const ItemDocKind& k) { return k.balance == nullptr; }

void post(const ItemDocKind& k, const QVariantMap& h, double je) {
  // The sign gives the direction: 100 on kind 21 posts -100 to the account, on kind 24 +100 to the
  // partner's "yf". A negative je undoes an earlier posting.
  if (moves_account(k)) post_cash_balance(text_of(h, "xjyhbm"), k.sign * je);
  else post_partner_balance(text_of(h, "dwbm"), QLatin1String(k.balance), k.sign * je);
}

void write_lines(const ItemDocKind& k, qint64 id, const QList<ItemLine>& lines) {
  const QString sql = QStringLiteral("insert into %1 (id,hh,bm,je,bz) values (?,?,?,?,?)").arg(QLatin1String(k.line_table));
  int hh = 0;
  // Lines are numbered from 1 in list order, so callers drop the blank ones first to leave no
  // gaps.
  for (const ItemLine& l : lines) conn().exec(sql, {id, ++hh, l.bm, l.je, l.bz});
}

}  // namespace

const QList<ItemDocKind>& expense_kinds() {
  // The lists are static, so the pointers find_item_kind returns into them stay valid.
  static const QList<ItemDocKind> kinds{
      {21, "其它付款业务", "费用支出", "fyzc", kExpenseItems, "付款项目编码", "付款项目名称", nullptr, -1},
      {22, "其它收款业务", "其它收入", "qtsy", kIncomeItems, "收款项目编码", "收款项目名称", nullptr, +1},
  };
  return kinds;
}

const QList<ItemDocKind>& adjustment_kinds() {
  // A payable that grows or a receivable that shrinks takes expense items; the opposite two take
  // income items.
  static const QList<ItemDocKind> kinds{
      {24, "应付款增加", "应付款增加", "yfkzj", kExpenseItems, "费用项目编码", "费用项目名称", "yf", +1},
      {25, "应付款减少", "应付款减少", "yfkjs", kIncomeItems, "收入项目编码", "收入项目名称", "yf", -1},
      {26, "应收款增加", "应收款增加", "yskzj", kIncomeItems, "收入项目编码", "收入项目名称", "ys", +1},
      {27, "应收款减少", "应收款减少", "yskjs", kExpenseItems, "费用项目编码", "费用项目名称", "ys", -1},
  };
  return kinds;
}

const ItemDocKind* find_item_kind(int djlx) {
  for (const QList<ItemDocKind>* list : {&expense_kinds(), &adjustment_kinds()})
    for (const ItemDocKind& k : *list)
      if (k.djlx == djlx) return &k;
  return nullptr;
}

std::optional<CheckFailure> check_item_doc(const ItemDocKind& kind, ItemDoc& doc) {
  QVariantMap& h = doc.header;
  // The first failure ends the check, so the order here decides which message the user sees.
  if (auto r = check_number_and_date(h)) return r;
  if (moves_account(kind)) {
    if (text_of(h, "xjyhbm").isEmpty()) return CheckFailure{QStringLiteral("账户不能为空。  "), "xjyhbm"};
  } else if (text_of(h, "dwbm").isEmpty()) {
    return CheckFailure{QStringLiteral("供货单位不能为空。  "), "dwbm"};
  }
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty()) return CheckFailure{kNoDepartment, "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty()) return CheckFailure{kNoHandler, "jsr"};
  if (kind.djlx == 21 && sys_config.KG[12] && sys_config.KG[15] && text_of(h, "project_bm").isEmpty())
    return CheckFailure{QStringLiteral("项目不能为空。  "), "project_bm"};
  double total = 0;
  int counted = 0;
  for (int row = 0; row < doc.lines.size(); ++row) {
    const ItemLine& l = doc.lines[row];
    // Blank lines are skipped but still counted by row, so a failure names the row as the window
    // shows it.
    if (l.bm.trimmed().isEmpty()) continue;
    if (text::round6(l.je) <= 0)
      return CheckFailure{QStringLiteral("单价不能小于等于0。  "), QStringLiteral("lines"), row, QStringLiteral("je")};
    total += l.je;
    ++counted;
  }
  if (counted == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), QStringLiteral("lines")};
  // save_item_doc posts this value, so the check has to run first. Lines of 30 and 12.5 with a
  // blank one between give 42.5.
  h["je"] = total;
  null_when_empty(h, "jsr");
  null_when_empty(h, "bmbm");
  if (moves_account(kind)) {
    // Only the account kinds may lack a partner; for adjustments an empty one was refused above.
    null_when_empty(h, "dwbm");
    null_when_empty(h, "project_bm");
    if (h.value("project_bm").isNull()) h["project_mc"] = QVariant();
  }
  return std::nullopt;
}

shell::SaveResult save_item_doc(const ItemDocKind& kind, ItemDoc& doc) {
  shell::SaveResult saved;
  // The work is done on a copy, and doc.header takes it over only after the commit, so a failed
  // save leaves the caller's document unchanged.
  QVariantMap h = doc.header;
  QList<ItemLine> lines;
  for (const ItemLine& l : doc.lines)
    if (!l.bm.trimmed().isEmpty()) lines << l;
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    // This return and the one after check_written leave before anything is posted and without a
    // commit.
    if (const QString refused = shell::posting_refused(); !refused.isEmpty()) {
      saved.message = refused;
      return saved;
    }
    const QString djbh = shell::make_number(kind.djlx, h);
    h["id"] = id;
    h["djbh"] = djbh;
    h["djlx"] = kind.djlx;
    h["djgs"] = QStringLiteral("自定义");
    if (h.value("ye").isNull()) h["ye"] = 0.0;
    QList<QVariantMap> rows;
    for (const ItemLine& l : doc.lines) rows << QVariantMap{{"bm", l.bm.trimmed()}, {"je", l.je}, {"bz", l.bz}};
    saved.message = shell::check_written(QStringLiteral("prindx"), h, QLatin1String(kind.line_table), rows);
    if (!saved.message.isEmpty()) return saved;
    post(kind, h, number_of(h, "je"));
    shell::insert_row(QStringLiteral("prindx"), shell::kHeaderColumns, h);
    write_lines(kind, id, lines);
    t.commit();
    doc.header = h;
    saved.ok = true;
    saved.id = id;
    saved.djbh = djbh;
  } catch (const db::DbError& e) {
    saved.message = shell::save_failed("item document save", e);
  }
  return saved;
}

shell::ReversalResult reverse_item_doc(const ItemDocKind& kind, qint64 id) {
  // Only the account kinds carry an account to copy, so xjyhbm is left out for adjustments.
  const QStringList copied = moves_account(kind)
                                 ? QStringList{"djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "dwbm"}
                                 : QStringList{"djbh", "djlx", "jsr", "bmbm", "djgs", "dwbm"};
  return run_reversal(kind.djlx, id, {"je"}, copied, [&kind, id](const QVariantMap& doc, const QVariantMap& copy) {
    // A discount document a save's 优惠金额 wrote moved no balance: its
    // reversal moves none back.
    if (!shell::is_discount_document(id)) post(kind, doc, -number_of(doc, "je"));
    QList<ItemLine> lines;
    db::Query q = conn().run(
        QStringLiteral("select bm, je, bz from %1 where id=? order by hh").arg(QLatin1String(kind.line_table)), {id});
    // The lines keep their hh order but are renumbered from 1, with amounts negated: 30 becomes
    // -30.
    while (q.next())
      if (!q.value(0).toString().trimmed().isEmpty()) lines << ItemLine{q.value(0).toString(), -q.value(1).toDouble(), q.value(2)};
    write_lines(kind, db::to_int64(copy.value("id")), lines);
  });
}

}  // namespace payments
