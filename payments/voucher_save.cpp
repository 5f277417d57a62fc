/*
 * Posts and reverses vouchers and cash transfers against prindx, the partner balances and the cash
 * accounts. The check functions change the header only once every test has passed. save_voucher
 * and save_transfer work on a copy of it inside one transaction: check, move balances, insert
 * rows, commit, and only then hand the copy back. release_settlement and save_settlement are the
 * two halves of a new allocation and run in that order, since the second refuses a voucher that
 * still holds lines. Both reversals go through run_reversal and supply just the step that undoes
 * their own postings.
 */
#include "payments/voucher_save.h"

#include <QDate>

#include <functional>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace payments {

using shell::date_of;
using shell::number_of;
using shell::text_of;

namespace {

// The djlx that transfers are numbered, saved and looked up under; with another value
// reverse_transfer would no longer find the ones already saved.
constexpr int kTransfer = 23;

// The transactions below and the statements between them share this connection; a statement sent
// over another one would not be part of the commit.
db::Connection& conn() { return account_db(); }


// What a settled document's balance moves by for a line: the amount counted
// positive, a return's with its sign changed.
double balance_change(const VoucherKind& kind, int djlx, double jsje) {
  return djlx == kind.return_kind ? -jsje : jsje;
}

// Decided without formatting the amount (is_zero6): a save asks it of
// every line several times, and a voucher settles hundreds.
bool settles(const SettledLine& l) { return l.djid != 0 && !is_zero6(l.jsje); }

// The voucher's saved lines with their documents' kinds.
QList<SettledLine> saved_lines(const VoucherKind& kind, qint64 id) {
  QList<SettledLine> lines;
  // The table name is put into the text because a placeholder can stand only for a value. The left
  // join keeps a line whose document row is missing; its djlx then reads as 0.
  db::Query q = conn().run(QStringLiteral("select a.hh, a.djid, a.jsje, b.djlx from %1 a left join prindx b "
                                          "on b.id=a.djid where a.id=? order by a.hh")
                               .arg(QLatin1String(kind.line_table)),
                           {id});
  // The select yields jsje before djlx while SettledLine takes djlx first, hence column 3 ahead of
  // column 2. The ye member stays 0, so lines read here are no input for balances_as_read.
  while (q.next())
    lines << SettledLine{q.value(0).toInt(), db::to_int64(q.value(1)), q.value(3).toInt(), q.value(2).toDouble()};
  return lines;
}

// Each line that settles something takes its amount off its document's
// balance (sign -1) or gives it back (+1).
void move_balances(const VoucherKind& kind, const QList<SettledLine>& lines, int sign) {
  // One statement bound again for each line: a voucher settles hundreds.
  db::Query q = conn().prepare(QStringLiteral("update prindx set ye=ye+? where id=?"));
  for (const SettledLine& l : lines) {
    if (!settles(l)) continue;
    // Settling 30 of an ordinary document open at 100 binds -1 * 30 and leaves 70. A return stored
    // as open at 30 is shown as -30; its sign is turned twice, so -30 is bound as well and leaves
    // 0.
    q.bind(sign * balance_change(kind, l.djlx, l.jsje)).bind(l.djid).exec();
  }
}

// Under the lock: every document a line settles is still open at the
// balance the window read. Another workstation that settled one meanwhile
// (or reversed it) has changed what this allocation was made from.
bool balances_as_read(const VoucherKind& kind, const QList<SettledLine>& lines) {
  // Must run before move_balances. Two lines on one document are both compared with the one
  // untouched balance, which is what the window read for each of them.
  QVariantList ids;
  for (const SettledLine& l : lines)
    if (settles(l)) ids << l.djid;
  QHash<qint64, double> open;
  // Reversed documents and drafts drop out in the where clause, so below they look the same as
  // deleted ones: no entry in the hash.
  shell::for_rows_in(QStringLiteral("select id, djlx, ye from prindx where hcbz=0 and draft=0 and id"), ids,
                     [&](db::Query& q) {
                       const double ye = q.value(2).toDouble();
                       // Turned to the sign the window shows: a return stored with ye 50 is kept
                       // as -50 and matches a line whose ye is -50.
                       open.insert(db::to_int64(q.value(0)), q.value(1).toInt() == kind.return_kind ? -ye : ye);
                     });
  for (const SettledLine& l : lines) {
    if (!settles(l)) continue;
    const auto it = open.constFind(l.djid);
    if (it == open.constEnd() || !is_zero6(*it - l.ye)) return false;
  }
  return true;
}

// The voucher is still posted and not reversed.
bool voucher_live(const VoucherKind& kind, qint64 id) {
  return !conn()
              .scalar(QStringLiteral("select 1 from prindx where id=? and djlx=? and hcbz=0 and hcd=0 and draft=0"),
                      {id, kind.djlx})
              .isNull();
}

// The lines that settle something, the same documents by the same amounts
// in the same order.
bool same_settlement(const QList<SettledLine>& a, const QList<SettledLine>& b) {
  // Lines without effect are dropped on both sides first, because write_lines never stored them
  // while the window may still show them. After that the position counts; hh is not compared.
  QList<SettledLine> x, y;
  for (const SettledLine& l : a)
    if (settles(l)) x << l;
  for (const SettledLine& l : b)
    if (settles(l)) y << l;
  if (x.size() != y.size()) return false;
  for (qsizetype i = 0; i < x.size(); ++i)
    if (x[i].djid != y[i].djid || !is_zero6(x[i].jsje - y[i].jsje)) return false;
  return true;
}

// The lines as the shared save checks see them, in grid order; the column
// names made once for all of them.
QList<QVariantMap> line_rows(const QList<SettledLine>& lines) {
  static const QString hh = QStringLiteral("hh"), djid = QStringLiteral("djid"), jsje = QStringLiteral("jsje");
  // Lines that settle nothing are included here, unlike in write_lines, so the check sees the
  // whole grid.
  QList<QVariantMap> rows;
  rows.reserve(lines.size());
  for (const SettledLine& l : lines) rows << QVariantMap{{hh, l.hh}, {djid, l.djid}, {jsje, l.jsje}};
  return rows;
}

void write_lines(const VoucherKind& kind, qint64 id, const QList<SettledLine>& lines) {
  const QString sql =
      QStringLiteral("insert into %1 (id,hh,djid,jsje) values (?,?,?,?)").arg(QLatin1String(kind.line_table));
  db::Query q = conn().prepare(sql);
  for (const SettledLine& l : lines)
    if (settles(l)) q.bind(id).bind(l.hh).bind(l.djid).bind(l.jsje).exec();
}

// The kind is part of the condition, so an id that belongs to another kind of document comes back
// empty, and run_reversal reports it as gone.
QVariantMap read_header(qint64 id, int djlx) {
  return shell::read_row(QStringLiteral("select * from prindx where id=? and djlx=?"), {id, djlx});
}

void insert_header(const QVariantMap& h) { shell::insert_row(QStringLiteral("prindx"), shell::kHeaderColumns, h); }

}  // namespace

// These constants are used outside this file. The extern declarations in the header give them
// external linkage; a const object at namespace scope would otherwise be private to this file.
const QString kNoDepartment = QStringLiteral("部门不能为空。  ");
const QString kBalanceChanged = QStringLiteral("单据余额已经被修改，请重新结算。  ");
const QString kNoHandler = QStringLiteral("经手人不能为空。  ");

std::optional<CheckFailure> check_number_and_date(const QVariantMap& h) {
  if (text_of(h, "djbh").isEmpty()) return CheckFailure{QStringLiteral("单据编号不能为空。  "), "djbh"};
  const QDate rq = date_of(h.value("rq"));
  // A limit that is not set is skipped. A document dated on the limit itself passes, only an
  // earlier day is refused.
  if (min_rq.isValid() && rq < min_rq.date()) return CheckFailure{QStringLiteral("单据日期不能小于开帐日期。  "), "rq"};
  if (min_rq2.isValid() && rq < min_rq2.date())
    return CheckFailure{QStringLiteral("单据日期不能小于上次月结日期。  "), "rq"};
  return std::nullopt;
}

void null_when_empty(QVariantMap& h, const char* key) {
  if (text_of(h, key).isEmpty()) h[QLatin1String(key)] = QVariant();
}

// The first failing test decides the message and the focus field, so the order of the lines is the
// order in which the user meets them. The header stays as it was until all tests have passed.
std::optional<CheckFailure> check_voucher(const VoucherKind& kind, QVariantMap& h) {
  if (auto r = check_number_and_date(h)) return r;
  if (text_of(h, "dwbm").isEmpty()) return CheckFailure{QStringLiteral("供货单位不能为空。  "), "dwbm"};
  // Department and handler are required only when their switches, KG[8] and KG[7], are on;
  // otherwise a blank one passes and is stored as null.
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty()) return CheckFailure{kNoDepartment, "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty()) return CheckFailure{kNoHandler, "jsr"};
  if (text::round6(number_of(h, "sfje")) == 0) return CheckFailure{QStringLiteral("付款金额不能为0。  "), "sfje"};
  if (text_of(h, "xjyhbm").isEmpty()) return CheckFailure{QStringLiteral("付款账户不能为空。  "), "xjyhbm"};
  null_when_empty(h, "jsr");
  null_when_empty(h, "bmbm");
  if (kind.djlx == receipt_voucher().djlx) null_when_empty(h, "xjyhbm");
  return std::nullopt;
}

SaveResult save_voucher(const VoucherKind& kind, Voucher& v) {
  SaveResult saved;
  // All changes go to this copy. On a refusal or an error v.header still holds the payment as
  // typed, and the next attempt computes from the right figure.
  QVariantMap h = v.header;
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = shell::posting_refused(); !refused.isEmpty()) {
      saved.message = refused;
      return saved;
    }
    const QString djbh = shell::make_number(kind.djlx, h);
    const double payment = number_of(h, "sfje");
    const double discount = number_of(h, "yhje");
    // With sfje 100 and yhje 5 typed, 95 goes into both je and sfje and 5 stays in yhje. The
    // partner's balance then moves by -95, the account by 95 and the discount document takes 5,
    // the last two with the sign the kind gives.
    const double stored = payment - discount;
    h["id"] = id;
    h["djbh"] = djbh;
    h["djlx"] = kind.djlx;
    h["je"] = stored;
    h["sfje"] = stored;
    h["yhje"] = discount;
    // In SQL null plus an amount stays null, so a null ye could never be moved by an update of the
    // form ye=ye+?.
    if (h.value("ye").isNull()) h["ye"] = 0.0;
    saved.message = shell::check_written(QStringLiteral("prindx"), h, QLatin1String(kind.line_table), line_rows(v.lines));
    // Last test before the first posting. From here on the balances are changed, so a new check
    // belongs above this point.
    if (saved.message.isEmpty() && !balances_as_read(kind, v.lines)) saved.message = kBalanceChanged;
    if (!saved.message.isEmpty()) return saved;
    move_balances(kind, v.lines, -1);
    post_partner_balance(text_of(h, "dwbm"), QLatin1String(kind.balance), -stored);
    // A discount as large as the payment leaves 0 here, and the account is then not touched.
    if (text::round6(stored) != 0) post_cash_balance(text_of(h, "xjyhbm"), kind.cash_sign * stored);
    if (text::round6(discount) > 0) {
      // A second copy, so that the blank djgs filled in for the discount document does not end up
      // in the voucher's own header.
      QVariantMap source = h;
      if (source.value("djgs").isNull()) source["djgs"] = QString();
      // The discount document takes over the voucher's zy; if that is null or empty it gets the
      // new number followed by the fixed text.
      const QString zy = h.value("zy").isNull() || h.value("zy").toString().isEmpty()
                             ? djbh + QStringLiteral("优惠金额")
                             : h.value("zy").toString();
      shell::write_discount_document(source, kind.discount_sign * discount, QStringLiteral("优惠金额"), zy);
    }
    insert_header(h);
    write_lines(kind, id, v.lines);
    t.commit();
    // Only after the commit: were the header replaced earlier and the commit then failed, the
    // caller would hold an id and a number that were not saved.
    v.header = h;
    saved.ok = true;
    saved.id = id;
    saved.djbh = djbh;
  } catch (const db::DbError& e) {
    saved.message = shell::save_failed("voucher save", e);
  }
  return saved;
}

SaveResult release_settlement(const VoucherKind& kind, qint64 id, const QList<SettledLine>& shown) {
  SaveResult released;
  try {
    db::Transaction t(conn());
    // The lock of the save that follows: of two workstations releasing one
    // voucher, the second reads what the first left.
    lock_header();
    // Read under the lock and used for the amounts given back. The caller's lines serve only for
    // the comparison, since the stored ones are what the balances were really moved by.
    const QList<SettledLine> stored = saved_lines(kind, id);
    if (!voucher_live(kind, id) || !same_settlement(stored, shown)) {
      released.message = kBalanceChanged;
      return released;
    }
    // Has to use the lines read before the delete, as they are the only record of what each
    // document is owed. The header row is left alone, so the voucher stays posted without lines
    // until save_settlement.
    move_balances(kind, stored, +1);
    conn().exec(QStringLiteral("delete from %1 where id=?").arg(QLatin1String(kind.line_table)), {id});
    t.commit();
    released.ok = true;
    released.id = id;
  } catch (const db::DbError& e) {
    released.message = shell::save_failed("voucher reselection", e);
  }
  return released;
}

SaveResult save_settlement(const VoucherKind& kind, qint64 id, const QList<SettledLine>& lines) {
  SaveResult saved;
  try {
    db::Transaction t(conn());
    // The lock of every save: what is read below stays as read.
    lock_header();
    // The header is not written again here, so the table name and header are passed empty and only
    // the lines are handed over for checking.
    saved.message = shell::check_written(QString(), {}, QLatin1String(kind.line_table), line_rows(lines));
    // The voucher as the release left it: not reversed, no lines (another
    // workstation's allocation saved meanwhile has its own), and every
    // document settled at the balance the window read.
    if (saved.message.isEmpty() &&
        (!voucher_live(kind, id) || !saved_lines(kind, id).isEmpty() || !balances_as_read(kind, lines)))
      saved.message = kBalanceChanged;
    if (!saved.message.isEmpty()) return saved;
    // Only documents and lines change. The partner's balance and the account were posted by
    // save_voucher and do not depend on which documents the voucher settles.
    move_balances(kind, lines, -1);
    write_lines(kind, id, lines);
    t.commit();
    saved.ok = true;
    saved.id = id;
  } catch (const db::DbError& e) {
    saved.message = shell::save_failed("voucher settlement", e);
  }
  return saved;
}

ReversalResult reverse_voucher(const VoucherKind& kind, qint64 id) {
  return run_reversal(kind.djlx, id, {"je", "sfje", "ye", "yhje"},
                      {"dwbm", "djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm"},
                      [&kind, id](const QVariantMap& doc, const QVariantMap& copy) {
                        // Runs before the delete below, which removes the lines it reads.
                        move_balances(kind, saved_lines(kind, id), +1);
                        conn().exec(QStringLiteral("delete from %1 where id=?").arg(QLatin1String(kind.line_table)),
                                    {id});
                        // Taken from the copy, so already negated. A voucher stored with 95 gives
                        // paid = -95: the partner's balance moves by +95 and the account by
                        // cash_sign * -95, the exact opposite of save_voucher.
                        const double paid = copy.value("sfje").toDouble();
                        post_partner_balance(text_of(doc, "dwbm"), QLatin1String(kind.balance), -paid);
                        if (text::round6(paid) != 0) post_cash_balance(text_of(doc, "xjyhbm"), kind.cash_sign * paid);
                      });
}

std::optional<CheckFailure> check_transfer(QVariantMap& h, const QString& from_name, const QString& to_name) {
  if (auto r = check_number_and_date(h)) return r;
  if (text_of(h, "xjyhbm").isEmpty()) return CheckFailure{QStringLiteral("取款账户不能为空。  "), "xjyhbm"};
  if (text_of(h, "ckbm2").isEmpty()) return CheckFailure{QStringLiteral("存款账户不能为空。  "), "ckbm2"};
  // Compares the names the fields show, not the codes in xjyhbm and ckbm2.
  if (from_name == to_name) return CheckFailure{QStringLiteral("账户不能一样。  "), "xjyhbm"};
  // Direction is carried by the two accounts, so the amount must be positive; check_voucher by
  // contrast refuses only 0.
  if (text::round6(number_of(h, "je")) <= 0) return CheckFailure{QStringLiteral("账户金额不能小于等于0。  "), "je"};
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty()) return CheckFailure{kNoDepartment, "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty()) return CheckFailure{kNoHandler, "jsr"};
  null_when_empty(h, "jsr");
  null_when_empty(h, "bmbm");
  return std::nullopt;
}

SaveResult save_transfer(QVariantMap& header) {
  SaveResult saved;
  QVariantMap h = header;
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = shell::posting_refused(); !refused.isEmpty()) {
      saved.message = refused;
      return saved;
    }
    const QString djbh = shell::make_number(kTransfer, h);
    h["id"] = id;
    h["djbh"] = djbh;
    h["djlx"] = kTransfer;
    if (h.value("ye").isNull()) h["ye"] = 0.0;
    saved.message = shell::check_written(QStringLiteral("prindx"), h);
    if (!saved.message.isEmpty()) return saved;
    const double je = number_of(h, "je");
    // For je 200 the first account moves by -200 and the second by +200, so the sum over all
    // accounts stays the same.
    post_cash_balance(text_of(h, "xjyhbm"), -je);
    post_cash_balance(text_of(h, "ckbm2"), je);
    insert_header(h);
    t.commit();
    header = h;
    saved.ok = true;
    saved.id = id;
    saved.djbh = djbh;
  } catch (const db::DbError& e) {
    saved.message = shell::save_failed("transfer save", e);
  }
  return saved;
}

ReversalResult reverse_transfer(qint64 id) {
  return run_reversal(kTransfer, id, {"je"}, {"djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm2"},
                      [](const QVariantMap& doc, const QVariantMap& copy) {
                        // The copy's je is negated, so the two postings read as in save_transfer
                        // and yet run backwards: -200 puts 200 back on xjyhbm and takes 200 off
                        // ckbm2.
                        const double je = copy.value("je").toDouble();
                        post_cash_balance(text_of(doc, "xjyhbm"), -je);
                        post_cash_balance(text_of(doc, "ckbm2"), je);
                      });
}

// `undo` gets the original for its accounts and the copy for the negated amounts. It runs inside
// the transaction, so it must report failure by throwing: a DbError from it ends in the catch
// below, with nothing committed.
ReversalResult run_reversal(int djlx, qint64 id, const QStringList& negated, const QStringList& copied,
                            const std::function<void(const QVariantMap& doc, const QVariantMap& copy)>& undo) {
  ReversalResult r;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap doc = read_header(id, djlx);
    if (doc.isEmpty()) {
      r.message = shell::document_gone(id);
      return r;
    }
    const qint64 copy_id = next_prindx_id();
    // Of two workstations reversing one document, the second finds it
    // reversed.
    if (!shell::claim_reversal(id, r)) return r;
    // Only columns named in `copied` or `negated` are asked for from the original, so a new column
    // that a reversal should carry has to be added to the caller's lists.
    const QVariantMap copy = shell::reversal_header(doc, copy_id, copied, negated);
    // Comes after claim_reversal, so the postings are undone only by the one caller that got the
    // claim, and before the copy's own header is inserted.
    undo(doc, copy);
    insert_header(copy);
    t.commit();
    r.ok = true;
    r.copy_id = copy_id;
  } catch (const db::DbError& e) {
    r.message = shell::reversal_failed("money document reversal", e);
  }
  return r;
}

}  // namespace payments
