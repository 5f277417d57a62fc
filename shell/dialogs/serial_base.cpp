#include "shell/dialogs/serial_base.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace serials {

namespace {

struct InKind {
  const char* word;
  int vchtype;
};
constexpr InKind kIncoming[] = {
    {"jhd", 1},  {"xsthd", 5},  {"lsthd", 8},     {"wtthd", 30}, {"tld", 10},
    {"cprkd", 11}, {"byd", 13}, {"zzcxd_in", 16}, {"jjd", 17},   {"jchrd", 20},
};

constexpr const char* kOutgoing[] = {"xsd", "lsd",  "jhthd",     "wtfhd", "wtjsd", "lld",
                                     "cprcd", "bsd", "chykd", "zzcxd_out", "jjhcd", "jcd"};

struct DisplayKind {
  const char* word;
  int role;
  int vchtype;  // 0: any
};
constexpr DisplayKind kDisplay[] = {
    {"jhd", 2, 0},    {"xsd", 3, 0},        {"lsd", 3, 0},       {"jhthd", 9, 2},   {"xsthd", 10, 0},
    {"lsthd", 10, 0}, {"wtfhd", 3, 28},     {"wtjsd", 12, 0},    {"wtthd", 13, 30}, {"lld", 3, 9},
    {"tld", 2, 10},   {"cprkd", 2, 11},     {"cprcd", 3, 40},    {"chykd", 18, 0},  {"bsd", 19, 0},
    {"byd", 2, 13},   {"zzcxd_out", 3, 16}, {"zzcxd_in", 2, 16}, {"jjd", 2, 17},    {"jjhcd", 3, 18},
    {"jcd", 3, 19},   {"jchrd", 2, 20},
};

}  // namespace

int incoming_vchtype(const QString& word) {
  for (const InKind& k : kIncoming)
    if (word == QLatin1String(k.word)) return k.vchtype;
  return -1;
}

bool is_outgoing_word(const QString& word) {
  for (const char* w : kOutgoing)
    if (word == QLatin1String(w)) return true;
  return false;
}

bool display_rows(const QString& word, DisplayRows* out) {
  for (const DisplayKind& k : kDisplay) {
    if (word != QLatin1String(k.word)) continue;
    *out = {k.role, k.vchtype};
    return true;
  }
  return false;
}

void forget_unsaved(db::Connection& c, const QString& operator_id) {
  db::Transaction t(c);
  c.lockTable(QStringLiteral("serial"));
  c.exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"), {operator_id});
  c.exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkczy=?"), {operator_id});
  t.commit();
}

const QString kInStock = QStringLiteral("((update_flag=2 and tag=0 and vchtype<>2) or (update_flag=5 and tag=-1))");
const QString kCountRefused = QStringLiteral("商品序列号个数与数量不符。  ");
const QString kMovedRefused = QStringLiteral("商品序列号已变动，不能红冲。  ");

const QString kNotSold = QStringLiteral(" 没有售出，不能退回。  ");
const QString kNotConsigned = QStringLiteral(" 没有委托发出，不能退回。  ");

namespace {

constexpr int kProductIssue = 40;
constexpr int kProductReceipt = 11;

// Every row that is or was a number in stock, whatever its tag now.
const QString kStockRows = QStringLiteral("((update_flag=2 and vchtype<>2) or update_flag=5)");

}  // namespace

QString Outgoing::take(const Take& t) {
  const qint64 n = qRound64(t.quantity);
  bool known = false;
  for (const Source& s : used_) known = known || (s.spbm == t.spbm && s.ckbm == t.ckbm);
  if (!known) used_.push_back({t.spbm, t.ckbm});
  if (n < 0 || text::round6(t.quantity - double(n)) != 0) return t.spbm + kCountRefused;
  // Numbers in stock, and only moves the kind makes.
  if (!moves(t.vchtype, State::InStock, taken_to(t.vchtype))) return t.spbm + kCountRefused;
  // Every number of the goods the operator ticked in the warehouse, in stock
  // or not any more.
  QList<std::pair<qint64, int>> rows;  // id, role
  {
    db::Query q = c_.run(QStringLiteral("select id, update_flag, tag from serial where checkczy=? and spbm=? and "
                                        "checkflag=1 and ckbm=? and ") +
                             kStockRows + QStringLiteral(" order by sn"),
                         {op_, t.spbm, t.ckbm});
    while (q.next()) {
      const int role = int(db::to_int64(q.value(1)));
      const int tag = int(db::to_int64(q.value(2)));
      if (tag != (role == 2 ? 0 : -1)) return t.spbm + shell::kShortageRefused;
      rows.push_back({db::to_int64(q.value(0)), role});
    }
  }
  if (rows.size() < n) return t.spbm + kCountRefused;
  for (qint64 i = 0; i < n; ++i) {
    const auto [id, role] = rows[int(i)];
    c_.exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                           "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh,checkczy) "
                           "select ?,?,vchcode,?,spbm,coalesce(nullif(?,''),dwbm),ckbm,?,serialInputId,sn,comment,0,"
                           "billdate,goodsid,?,0,?,'' from serial where id=?"),
            {t.prindxid, t.vchtype, t.vchlineno, t.dwbm, op_, t.role, t.djbh, id});
    int marked = 0;
    if (t.move_to.isEmpty()) {
      marked = c_.execAffected(QStringLiteral("update serial set tag=?, checkflag=0, checkczy='' where id=? and ") +
                                   kInStock,
                               {role == 2 ? t.stock_tag : t.opening_tag, id});
    } else if (role == 2) {
      marked = c_.execAffected(QStringLiteral("update serial set ckbm=?, checkflag=0, checkczy='' where id=? and ") +
                                   kInStock,
                               {t.move_to, id});
    } else {
      // The opening stock of the warehouse stays as entered: the number is
      // held there as moved, and in stock where it went as the transfer's.
      marked = c_.execAffected(QStringLiteral("update serial set tag=?, checkflag=0, checkczy='' where id=? and "
                                              "update_flag=5 and tag=-1"),
                               {kOpeningMoved, id});
      c_.exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                             "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh,checkczy) "
                             "select ?,?,vchcode,?,spbm,dwbm,?,?,serialInputId,sn,comment,0,billdate,goodsid,2,0,'','' "
                             "from serial where id=?"),
              {t.prindxid, t.vchtype, t.vchlineno, t.move_to, op_, id});
    }
    if (marked != 1) return t.spbm + shell::kShortageRefused;
  }
  return {};
}

QString Outgoing::finish() {
  for (const Source& s : used_) {
    const QVariant left = c_.scalar(QStringLiteral("select 1 from serial where checkczy=? and spbm=? and checkflag=1 "
                                                   "and ckbm=? and ") +
                                        kInStock + QStringLiteral(" limit 1"),
                                    {op_, s.spbm, s.ckbm});
    if (!left.isNull()) return s.spbm + kCountRefused;
  }
  return {};
}

namespace {

struct Deferred {
  qint64 row;
  QString spbm, ckbm;
};
QList<Deferred>& deferred() {
  static QList<Deferred> rows;
  return rows;
}

}  // namespace

void defer_opening_delete(qint64 row, const QString& spbm, const QString& ckbm) {
  for (const Deferred& d : deferred())
    if (d.row == row) return;
  deferred().push_back({row, spbm, ckbm});
}

QList<qint64> deferred_opening_deletes(const QString& spbm, const QString& ckbm) {
  QList<qint64> rows;
  for (const Deferred& d : deferred())
    if (d.spbm == spbm && d.ckbm == ckbm) rows << d.row;
  return rows;
}

void forget_opening_deletes(const QString& spbm, const QString& ckbm) {
  deferred().removeIf([&](const Deferred& d) { return d.spbm == spbm && (ckbm.isEmpty() || d.ckbm == ckbm); });
}

void apply_opening_deletes(db::Connection& c, const QString& spbm, const QString& ckbm) {
  // Only a number still in opening stock there: one sold meanwhile stays.
  for (const qint64 row : deferred_opening_deletes(spbm, ckbm))
    if (moves(0, State::InStock, State::NeverSeen, true))
      c.exec(QStringLiteral("delete from serial where id=? and update_flag=5 and tag=-1 and spbm=? and ckbm=?"),
             {row, spbm, ckbm});
}

namespace {

// A number's latest stock row: the received or opening row its latest
// movements concern (a number sold, returned to its supplier and received
// again has an older row that stays out of stock).
struct StockRow {
  bool found = false;
  qint64 id = 0;
  int role = 0;
  int tag = 0;
  QString ckbm;
  bool in_stock() const { return found && tag == (role == 2 ? 0 : -1); }
};
const QString kLatestStockRow = QStringLiteral(
    "(select max(id) from serial where sn=? and spbm=? and ((update_flag=2 and vchtype<>2) or update_flag=5) and "
    "tag<>-3)");

StockRow latest_stock_row(db::Connection& c, const QString& sn, const QString& spbm) {
  StockRow r;
  db::Query q = c.run(QStringLiteral("select update_flag, tag, ckbm, id from serial where id=") + kLatestStockRow,
                      {sn, spbm});
  if (!q.next()) return r;
  r.found = true;
  r.id = db::to_int64(q.value(3));
  r.role = int(db::to_int64(q.value(0)));
  r.tag = int(db::to_int64(q.value(1)));
  r.ckbm = q.value(2).toString();
  return r;
}

struct OwnRow {
  qint64 id;
  QString sn;
  int tag;
  QString ckbm;  // where the number was when the document moved it
};

QList<OwnRow> own_rows(db::Connection& c, const Moved& m) {
  QList<OwnRow> rows;
  db::Query q = c.run(QStringLiteral("select id, sn, tag, ckbm from serial where prindxid=? and spbm=? and vchtype=? "
                                     "and update_flag=? order by id"),
                      {m.prindxid, m.spbm, m.vchtype, m.role});
  while (q.next())
    rows.push_back({db::to_int64(q.value(0)), q.value(1).toString(), int(db::to_int64(q.value(2))),
                    q.value(3).toString()});
  return rows;
}

}  // namespace

QString moved_since(db::Connection& c, const Moved& m) {
  const QString moved = m.spbm + kMovedRefused;
  const QString shortage = m.spbm + shell::kShortageRefused;
  for (const OwnRow& own : own_rows(c, m)) {
    if (own.tag != 0) return m.way == Way::BroughtIn ? shortage : moved;
    const StockRow s = m.way == Way::BroughtIn ? StockRow{} : latest_stock_row(c, own.sn, m.spbm);
    switch (m.way) {
      case Way::BroughtIn:
        break;
      case Way::TookOut:
        // Put back in stock where it was taken from: the reversal's stock
        // goes there.
        if (!s.found || s.in_stock() || s.ckbm != own.ckbm) return moved;
        break;
      case Way::MovedOn:
        if (!s.in_stock() || s.role != 2 || s.ckbm != m.ckbm) return moved;
        break;
      case Way::TookBack:
        // A number the system never held was typed on the return: it moved
        // nothing in stock.
        if (s.found && !s.in_stock()) return shortage;
        if (s.found && s.ckbm != m.ckbm) return moved;
        break;
    }
    // Every document that moves a number leaves a row of it; one made after
    // this document's and not reversed moved the number on. Rows still being
    // entered (typed, copied for a return, drafts) and opening rows move
    // nothing.
    const QVariant later = c.scalar(QStringLiteral("select 1 from serial where sn=? and spbm=? and id>? and "
                                                   "prindxid<>0 and prindxid<>? and update_flag not in (0,1,5,6) "
                                                   "and tag<>-3 limit 1"),
                                    {own.sn, m.spbm, own.id, m.prindxid});
    if (!later.isNull()) return moved;
  }
  return {};
}

QString drop_waiting(db::Connection& c, qint64 receipt_id) {
  QList<std::tuple<qint64, QString, QString>> rows;  // id, sn, spbm
  {
    db::Query q = c.run(QStringLiteral("select id, sn, spbm from serial where prindxid=? and vchtype=1 and "
                                       "update_flag=1 and tag=0 order by id"),
                        {receipt_id});
    while (q.next()) rows.push_back({db::to_int64(q.value(0)), q.value(1).toString(), q.value(2).toString()});
  }
  for (const auto& [row, sn, spbm] : rows) {
    const Place p = where_is(c, sn, spbm);
    if (p.state != State::Waiting || p.waiting != row || !moves(1, State::Waiting, State::NeverSeen, true))
      return spbm + kMovedRefused;
  }
  c.exec(QStringLiteral("update serial set tag=-3 where prindxid=? and vchtype=1 and update_flag=1"), {receipt_id});
  return {};
}

bool put_back_returned(db::Connection& c, const QString& sn, const QString& spbm, const QString& comment) {
  return c.execAffected(QStringLiteral("update serial set tag=0, comment=? where id=") + kLatestStockRow +
                            QStringLiteral(" and update_flag=2 and tag=1 and comment='已退货'"),
                        {comment, sn, spbm}) == 1;
}

QString give_back(db::Connection& c, const Moved& m) {
  const bool known = m.way == Way::BroughtIn  ? moves(m.vchtype, State::InStock, State::NeverSeen, true)
                     : m.way == Way::MovedOn ? moves(m.vchtype, State::InStock, State::InStock, true)
                     : m.way == Way::TookOut ? moves(m.vchtype, taken_to(m.vchtype), State::InStock, true)
                                             : false;
  if (!known) return m.spbm + kMovedRefused;
  if (const QString refused = moved_since(c, m); !refused.isEmpty()) return refused;
  for (const OwnRow& own : own_rows(c, m)) {
    int undone = 1;
    if (m.way == Way::TookOut)
      undone = c.execAffected(QStringLiteral("update serial set tag=case when update_flag=2 then 0 else -1 end "
                                             "where id=") +
                                  kLatestStockRow + QStringLiteral(" and ((update_flag=2 and tag=?) or "
                                                                   "(update_flag=5 and tag=?))"),
                              {own.sn, m.spbm, m.stock_tag, m.opening_tag});
    else if (m.way == Way::MovedOn) {
      // An opening number the document moved is held by its own received
      // row: that row goes and the opening row is in stock again.
      const StockRow s = latest_stock_row(c, own.sn, m.spbm);
      const QVariant own_row = c.scalar(QStringLiteral("select 1 from serial where id=? and prindxid=? and vchtype=? "
                                                       "and update_flag=2"),
                                        {s.id, m.prindxid, m.vchtype});
      if (!own_row.isNull()) {
        c.exec(QStringLiteral("delete from serial where id=?"), {s.id});
        undone = c.execAffected(QStringLiteral("update serial set tag=-1 where id=(select max(id) from serial where "
                                               "sn=? and spbm=? and update_flag=5) and tag=? and ckbm=?"),
                                {own.sn, m.spbm, kOpeningMoved, m.back_to});
      } else {
        undone = c.execAffected(QStringLiteral("update serial set ckbm=? where id=? and ckbm=?"),
                                {m.back_to, s.id, m.ckbm});
      }
    }
    // A number taken with another document's tag was not left by this one.
    if (undone != 1) return m.spbm + kMovedRefused;
  }
  c.exec(QStringLiteral("update serial set tag=-3 where prindxid=? and spbm=? and vchtype=? and update_flag=?"),
         {m.prindxid, m.spbm, m.vchtype, m.role});
  return {};
}

namespace {

// Where the copies come from and what they become: the source's rows of a
// role, copied as rows of the return's kind and a role of their own.
struct SourceCopy {
  int vchtype;      // the return's kind
  int source_role;  // receipts brought numbers in (2), sales bills took them out (3)
  int copy_role;    // purchase returns tick role-2 copies, sales returns get typed rows (0)
  // Copies among the typed rows: no document number, and told from the rows
  // typed by hand by their tick.
  bool typed = false;
};

SourceCopy source_copy(shell::SourceKind source) {
  if (source == shell::SourceKind::SalesBill) return {5, 3, 0, true};
  return {2, 2, 2};
}

QString me() { return QString::number(czy_id); }

}  // namespace

void copy_source_serials(shell::SourceKind source, qint64 source_id) {
  const SourceCopy how = source_copy(source);
  db::Connection& c = account_db();
  db::Transaction t(c);
  c.lockTable(QStringLiteral("serial"));
  drop_source_serials(source);
  const QString copy = QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                                      "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh,"
                                      "checkczy) select 0,?,vchcode,vchlineno,spbm,dwbm,ckbm,?,serialInputId,sn,"
                                      "comment,tag,billdate,goodsid,?,1,%1,? from serial where prindxid=? and "
                                      "update_flag=?%2")
                           .arg(how.typed ? QStringLiteral("''") : QStringLiteral("djbh"),
                                how.typed ? QStringLiteral(" and tag=0") : QString());
  c.exec(copy, {how.vchtype, me(), how.copy_role, me(), source_id, how.source_role});
  // A bill whose issue waited for the warehouse sold the numbers its
  // product issue took (only those still sold are returned); a receipt
  // whose receipt waited brought in the numbers its product receipt posted.
  {
    const bool bill = source == shell::SourceKind::SalesBill;
    db::Query q = c.run(QStringLiteral("select id from prindx where yyid=? and djlx=? and draft=0 and hcbz=0"),
                        {source_id, bill ? kProductIssue : kProductReceipt});
    QList<qint64> issues;
    while (q.next()) issues << db::to_int64(q.value(0));
    for (const qint64 issue : issues)
      c.exec(copy, {how.vchtype, me(), how.copy_role, me(), issue, how.source_role});
  }
  t.commit();
}

void drop_source_serials(shell::SourceKind source) {
  const SourceCopy how = source_copy(source);
  const QString sql = QStringLiteral("delete from serial where employee=? and update_flag=? and vchtype=?");
  if (how.typed)
    account_db().exec(sql + QStringLiteral(" and checkflag=1 and checkczy=?"),
                      {me(), how.copy_role, how.vchtype, me()});
  else
    account_db().exec(sql, {me(), how.copy_role, how.vchtype});
}

namespace {

// A number's latest outbound copy (role 3): the step that last took it out.
struct Copy {
  bool found = false;
  qint64 id = 0;
  int vchtype = 0;
  qint64 prindxid = 0;
  int tag = 0;
  QString ckbm;
};
Copy latest_copy(db::Connection& c, const QString& sn, const QString& spbm, const QString& condition = {}) {
  Copy r;
  db::Query q = c.run(QStringLiteral("select id, vchtype, prindxid, tag, ckbm from serial where id=(select max(id) "
                                     "from serial where sn=? and spbm=? and update_flag=3") +
                          condition + QStringLiteral(")"),
                      {sn, spbm});
  if (!q.next()) return r;
  r.found = true;
  r.id = db::to_int64(q.value(0));
  r.vchtype = int(db::to_int64(q.value(1)));
  r.prindxid = db::to_int64(q.value(2));
  r.tag = int(db::to_int64(q.value(3)));
  r.ckbm = q.value(4).toString();
  return r;
}


}  // namespace

QList<qint64> Incoming::candidates(const Bring& b) {
  QList<qint64> ids;
  auto add = [&](db::Query q) {
    while (q.next()) {
      const qint64 id = db::to_int64(q.value(0));
      if (!taken_.contains(id)) ids << id;
    }
  };
  if (b.waiting_in != 0) {
    add(c_.run(QStringLiteral("select id from serial where prindxid=? and spbm=? and vchtype=1 and update_flag=1 "
                              "and tag=0 order by vchlineno, sn"),
               {b.waiting_in, b.spbm}));
    if (b.waiting_else_typed) {
      if (!ids.isEmpty()) waited_.insert(b.spbm);
      if (waited_.contains(b.spbm)) return ids;
    }
  }
  // The copies a settlement ticks from its dispatch are not typed numbers.
  QString sql = QStringLiteral("select id from serial where employee=? and update_flag=0 and spbm=? and vchtype<>29");
  QVariantList values{op_, b.spbm};
  if (b.by_number) {
    sql += QStringLiteral(" and djbh=?");
    values << b.typed_under;
  }
  add(c_.run(sql + QStringLiteral(" order by sn"), values));
  return ids;
}

QString Incoming::bring_back(const Bring& b, const QString& sn, qint64 typed) {
  const Place p = where_is(c_, sn, b.spbm);
  const bool consigned = b.comes == Comes::Consigned;
  if (p.state == State::InStock || p.state == State::Waiting) return held_refused(sn, p, b.dwbm);
  // A number a draft keeps typed is refused as the entry dialog refuses it,
  // except on a sales return filled from its bill (the dialog checks those
  // copies only against each other).
  {
    db::Query q = c_.run(QStringLiteral("select vchtype, checkflag from serial where id=?"), {typed});
    const bool copied = q.next() && db::to_int64(q.value(0)) == 5 && db::to_int64(q.value(1)) == 1;
    if (!copied && typed_elsewhere(c_, sn, b.spbm, typed)) return sn + QStringLiteral(" 已经存在");
  }
  // A number consigned before the books began is any consignee's; one whose
  // dispatch names no partner any more is no one's.
  const bool ours = !consigned || p.state != State::Consigned || p.any_partner || p.dwbm == b.dwbm;
  if (!ours || !moves(b.vchtype, p.state, State::InStock)) return held_refused(sn, p, b.dwbm);
  // What the return takes back is in stock again by the row that held it;
  // any other number comes in as a received row of the return, the rows of
  // the step that took it keeping their tags.
  const bool takes_back = consigned ? p.state == State::Consigned : p.state == State::Sold;
  if (p.state == State::Sold && takes_back) {
    // The sale's copy is marked returned: a bill's, or the product issue's
    // that posted a bill's pending issue.
    const Copy sold = latest_copy(c_, sn, b.spbm);
    if (sold.found && sold.tag == 0 && (sold.vchtype == 4 || sold.vchtype == 7 || sold.vchtype == kProductIssue))
      c_.exec(QStringLiteral("update serial set tag=2, comment=? where id=?"), {QStringLiteral("已退货"), sold.id});
  }
  if (takes_back && (p.role == 2 || p.ckbm == b.ckbm)) {
    c_.exec(QStringLiteral("update serial set tag=?, ckbm=? where id=?"),
            {p.role == 2 ? kInStockTags.received : kInStockTags.opening, b.ckbm, p.row});
    return {};
  }
  // An opening number taken back into another warehouse: its opening row
  // stays where it was entered, held as moved.
  if (takes_back) c_.exec(QStringLiteral("update serial set tag=? where id=?"), {kOpeningMoved, p.row});
  c_.exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                         "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh,checkczy) "
                         "select ?,?,vchcode,?,spbm,dwbm,?,?,serialInputId,sn,comment,0,billdate,goodsid,2,0,'','' "
                         "from serial where id=?"),
          {b.prindxid, b.vchtype, b.vchlineno, b.ckbm, op_, typed});
  return {};
}

QString Incoming::take(const Bring& b) {
  bool known = false;
  for (const Bring& u : used_)
    known = known || (u.spbm == b.spbm && u.waiting_in == b.waiting_in && u.by_number == b.by_number &&
                      u.typed_under == b.typed_under);
  if (!known) used_.push_back(b);
  const qint64 n = qRound64(b.quantity);
  if (n < 0 || text::round6(b.quantity - double(n)) != 0) return b.spbm + kCountRefused;
  const QList<qint64> ids = candidates(b);
  // A receipt waiting for the warehouse may leave its numbers to the review:
  // goods of which no number was typed take none.
  if (b.comes == Comes::Waiting && ids.isEmpty() && !brought_.contains(b.spbm)) return {};
  if (ids.size() < n) return b.spbm + kCountRefused;
  if (n > 0) brought_.insert(b.spbm);
  for (qint64 i = 0; i < n; ++i) {
    const qint64 id = ids[int(i)];
    taken_.insert(id);
    const QString sn = c_.scalar(QStringLiteral("select sn from serial where id=?"), {id}).toString();
    if (b.comes == Comes::Typed || b.comes == Comes::Waiting) {
      // As the entry dialog refuses: a number in stock, or typed on another
      // saved document (a draft, a receipt waiting for the warehouse). The
      // rows a draft or a waiting receipt kept are this line's own: the
      // number is checked where it stands apart from them.
      const Place p = where_is(c_, sn, b.spbm, id);
      const State to = b.comes == Comes::Waiting ? State::Waiting : State::InStock;
      if (p.state == State::InStock || p.state == State::Waiting || typed_elsewhere(c_, sn, b.spbm, id))
        return sn + QStringLiteral(" 已经存在");
      // A number consigned and not settled is refused naming where it is.
      if (!moves(b.vchtype, p.state, to)) return held_refused(sn, p, {}, QStringLiteral("入库"));
      // A number in no stock row yet may still be in stock as an opening
      // row of the goods (each number is in stock at most once).
      const QVariant held = c_.scalar(QStringLiteral("select 1 from serial where sn=? and spbm=? and ") + kInStock +
                                          QStringLiteral(" limit 1"),
                                      {sn, b.spbm});
      if (!held.isNull()) return sn + QStringLiteral(" 已经存在");
    } else if (const QString refused = bring_back(b, sn, id); !refused.isEmpty()) {
      return refused;
    }
    c_.exec(QStringLiteral("update serial set update_flag=?, prindxid=?, vchtype=?, vchlineno=?, ckbm=?, employee=?, "
                           "tag=0, checkflag=0, checkczy='' where id=?"),
            {b.role, b.prindxid, b.vchtype, b.vchlineno, b.ckbm, op_, id});
    if (!b.djbh.isEmpty()) c_.exec(QStringLiteral("update serial set djbh=? where id=?"), {b.djbh, id});
  }
  return {};
}

QString Incoming::finish() {
  for (const Bring& b : used_)
    if (!candidates(b).isEmpty()) return b.spbm + kCountRefused;
  return {};
}

namespace {

// The undoing of a return, after moved_since: each number it brought back
// leaves stock again with the tags `tags` gives for it, and goes to `where`
// (empty: stays in the return's warehouse).
struct Undo {
  std::function<std::pair<int, int>(const OwnRow&)> tags;  // role 2, role 5
  std::function<QString(const OwnRow&)> where;
};

QString undo_return(db::Connection& c, const Moved& m, const Undo& u) {
  if (const QString refused = moved_since(c, m); !refused.isEmpty()) return refused;
  for (const OwnRow& r : own_rows(c, m)) {
    const StockRow s = latest_stock_row(c, r.sn, m.spbm);
    if (!s.in_stock() || s.ckbm != m.ckbm) continue;
    // A number the return brought in as its own received row: the row goes,
    // and the number stands where it stood before (left the books, or an
    // opening number out of stock again in its own warehouse).
    const bool own = !c.scalar(QStringLiteral("select 1 from serial where id=? and prindxid=? and vchtype=? and "
                                              "update_flag=2"),
                               {s.id, m.prindxid, m.vchtype})
                          .isNull();
    if (own) {
      c.exec(QStringLiteral("delete from serial where id=?"), {s.id});
      const StockRow before = latest_stock_row(c, r.sn, m.spbm);
      if (before.found && before.role == 5 && before.tag == kOpeningMoved) {
        const State back = m.vchtype == 30 ? State::Consigned : State::Sold;
        if (!moves(m.vchtype, State::InStock, back, true)) return m.spbm + kMovedRefused;
        c.exec(QStringLiteral("update serial set tag=? where id=?"), {u.tags(r).second, before.id});
      } else if (!moves(m.vchtype, State::InStock, where_is(c, r.sn, m.spbm).state, true)) {
        return m.spbm + kMovedRefused;
      }
      continue;
    }
    const auto [received, opening] = u.tags(r);
    const QString to = u.where ? u.where(r) : QString();
    c.exec(QStringLiteral("update serial set tag=?, ckbm=? where id=?"),
           {s.role == 2 ? received : opening, to.isEmpty() ? s.ckbm : to, s.id});
  }
  c.exec(QStringLiteral("update serial set tag=-3 where prindxid=? and spbm=? and vchtype=? and update_flag=?"),
         {m.prindxid, m.spbm, m.vchtype, m.role});
  return {};
}

}  // namespace

QString settle(db::Connection& c, const QString& operator_id, const QString& spbm, const QString& dwbm,
               double quantity, qint64 id, int line) {
  const qint64 n = qRound64(quantity);
  if (n < 0 || text::round6(quantity - double(n)) != 0) return spbm + kCountRefused;
  QList<std::pair<qint64, QString>> copies;
  {
    db::Query q = c.run(QStringLiteral("select id, sn from serial where employee=? and update_flag=0 and spbm=? and "
                                       "vchtype=29 and checkflag=1 and checkczy=? order by sn"),
                        {operator_id, spbm, operator_id});
    while (q.next()) copies.push_back({db::to_int64(q.value(0)), q.value(1).toString()});
  }
  if (copies.size() < n) return spbm + kCountRefused;
  for (qint64 i = 0; i < n; ++i) {
    const auto& [copy, sn] = copies[int(i)];
    const Place p = where_is(c, sn, spbm);
    if (p.state != State::Consigned || p.dwbm != dwbm || !moves(29, p.state, State::Settled))
      return held_refused(sn, p, dwbm, QStringLiteral("结算"));
    c.exec(QStringLiteral("update serial set tag=? where id=?"),
           {p.role == 2 ? kSettledTags.received : kSettledTags.opening, p.row});
    c.exec(QStringLiteral("update serial set update_flag=12, prindxid=?, vchlineno=?, checkflag=0, checkczy='' "
                          "where id=?"),
           {id, line, copy});
  }
  return {};
}

QString settle_left(db::Connection& c, const QString& operator_id, const QStringList& goods) {
  for (const QString& spbm : goods) {
    const QVariant left = c.scalar(QStringLiteral("select 1 from serial where employee=? and update_flag=0 and "
                                                  "spbm=? and vchtype=29 and checkflag=1 and checkczy=? limit 1"),
                                   {operator_id, spbm, operator_id});
    if (!left.isNull()) return spbm + kCountRefused;
  }
  return {};
}

QString unsettle(db::Connection& c, qint64 id, const QString& spbm) {
  QList<QString> sns;
  {
    db::Query q = c.run(QStringLiteral("select sn from serial where prindxid=? and spbm=? and vchtype=29 and "
                                       "update_flag=12 and tag=0 order by id"),
                        {id, spbm});
    while (q.next()) sns << q.value(0).toString();
  }
  for (const QString& sn : sns) {
    const Place p = where_is(c, sn, spbm);
    const qint64 by = db::to_int64(c.scalar(QStringLiteral("select max(id) from serial where sn=? and spbm=? and "
                                                           "update_flag=12 and vchtype=29 and tag<>-3"),
                                            {sn, spbm}));
    const qint64 own = db::to_int64(c.scalar(QStringLiteral("select max(id) from serial where sn=? and spbm=? and "
                                                            "update_flag=12 and prindxid=?"),
                                             {sn, spbm, id}));
    if (p.state != State::Settled || by != own || !moves(29, p.state, State::Consigned, true))
      return spbm + kMovedRefused;
    c.exec(QStringLiteral("update serial set tag=? where id=?"),
           {p.role == 2 ? kConsignedTags.received : kConsignedTags.opening, p.row});
  }
  c.exec(QStringLiteral("update serial set tag=-3 where vchtype=29 and prindxid=? and spbm=? and update_flag=12"),
         {id, spbm});
  return {};
}

void copy_dispatch_numbers(db::Connection& c, const QString& operator_id, qint64 dispatch_id) {
  const QString dwbm = c.scalar(QStringLiteral("select dwbm from prindx where id=?"), {dispatch_id}).toString();
  QList<std::tuple<qint64, QString, QString>> rows;  // id, sn, spbm
  {
    db::Query q = c.run(QStringLiteral("select id, sn, spbm from serial where prindxid=? and vchtype=28 and "
                                       "update_flag=3 order by id"),
                        {dispatch_id});
    while (q.next()) rows.push_back({db::to_int64(q.value(0)), q.value(1).toString(), q.value(2).toString()});
  }
  for (const auto& [row, sn, spbm] : rows) {
    const Place p = where_is(c, sn, spbm);
    if (p.state != State::Consigned || p.dwbm != dwbm) continue;
    const QVariant copied = c.scalar(QStringLiteral("select 1 from serial where sn=? and spbm=? and update_flag=0 and "
                                                    "vchtype=29 and employee=? limit 1"),
                                     {sn, spbm, operator_id});
    if (!copied.isNull()) continue;
    c.exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                          "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,checkczy) "
                          "select 0,29,vchcode,vchlineno,spbm,dwbm,ckbm,?,serialInputId,sn,comment,tag,billdate,"
                          "goodsid,0,1,? from serial where id=?"),
           {operator_id, operator_id, row});
  }
}

QString give_back_sold(db::Connection& c, int vchtype, qint64 id, const QString& spbm, const QString& ckbm) {
  const Moved m{.spbm = spbm, .prindxid = id, .vchtype = vchtype, .role = 10, .way = Way::TookBack, .ckbm = ckbm};
  QString soldFrom;  // the warehouse of the sold copy, found by `tags` (asked first)
  return undo_return(c, m,
                     {.tags =
                          [&](const OwnRow& r) {
                            // The sold copy this return marked is sold again, and
                            // the number takes the tags of the step that issued it.
                            const Copy sold = latest_copy(c, r.sn, spbm, QStringLiteral(" and tag=2"));
                            soldFrom = sold.ckbm;
                            if (sold.found)
                              c.exec(QStringLiteral("update serial set tag=0, comment='' where id=?"), {sold.id});
                            return sold.found && sold.vchtype == kProductIssue ? std::pair{9, -12}
                                                                               : std::pair{8, -2};
                          },
                      // Sold again from the warehouse that sold it, whichever
                      // warehouse the return brought it into: the reversal of
                      // that sale puts it in stock there, with its goods.
                      .where = [&](const OwnRow&) { return soldFrom; }});
}

QString give_back_consigned(db::Connection& c, qint64 id, const QString& spbm, const QString& ckbm) {
  const Moved m{.spbm = spbm, .prindxid = id, .vchtype = 30, .role = 13, .way = Way::TookBack, .ckbm = ckbm};
  return undo_return(c, m,
                     {.tags = [](const OwnRow&) { return std::pair{7, -4}; },
                      .where =
                          [&](const OwnRow& r) {
                            // Consigned again from the warehouse of the dispatch
                            // still holding it (not one reversed since).
                            return latest_copy(c, r.sn, spbm, QStringLiteral(" and vchtype=28 and tag<>-3")).ckbm;
                          }});
}

}  // namespace serials

SerialDialog::SerialDialog(QWidget* parent, const QString& name, const QString& caption, Shape shape)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  resize(shape == Shape::Choice ? 520 : 460, 420);
  auto* layout = new QVBoxLayout(this);
  if (shape != Shape::Display) {
    Label1 = new QLabel(QStringLiteral("录入"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
  }
  QVector<db::DatasetModel::Column> cols{
      {QStringLiteral("serialInputId"), QStringLiteral("行号"), false},
      {QStringLiteral("sn"), QStringLiteral("序列号"), false},
      // Notes are typed in the entry dialogs only.
      {QStringLiteral("comment"), QStringLiteral("序列号说明"), shape == Shape::Entry}};
  if (shape == Shape::Choice) cols.push_back({QStringLiteral("checkflag"), QStringLiteral("选择"), false});
  DBGrid1 = shell::make_list_view(this, QStringLiteral("DBGrid1"), &ADOQuery1, cols);
  if (shape == Shape::Entry)
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  if (shape == Shape::Choice) DBGrid1->setCheckField(QStringLiteral("checkflag"));
  DBGrid1->setColumnWidth(0, 50);
  DBGrid1->setColumnWidth(1, 180);
  layout->addWidget(DBGrid1, 1);
}

void SerialDialog::use_connection(db::Connection* c, const QString& operator_id) {
  conn_ = c;
  op_ = operator_id;
  fixedConnection_ = c != nullptr;
}

db::Connection& SerialDialog::conn() { return conn_ ? *conn_ : account_db(); }

QPushButton* SerialDialog::button(const QString& name, const QString& caption) {
  return shell::make_button(this, name, caption);
}

void SerialDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  if (!fixedConnection_) {
    conn_ = nullptr;
    op_ = QString::number(czy_id);
  }
  guarded([this] { FormShow(); });
  if (Edit1) Edit1->setFocus();
}

void SerialDialog::done(int r) {
  if (r != QDialog::Accepted) {
    ADOQuery1.cancelUpdates();
    guarded([this] { cancelled(); });
  }
  ADOQuery1.clear();
  sp_info.spbm.clear();
  serial_n = 0;
  QDialog::done(r);
}

bool SerialDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      type_sn(Edit1->text());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void SerialDialog::type_sn(const QString& text) {
  // A number is compared and stored without the blanks around it; an empty
  // one adds and ticks nothing.
  const QString sn = text.trimmed();
  if (!sn.isEmpty()) guarded([&] { enter_sn(sn); });
  if (Edit1) {
    Edit1->clear();
    Edit1->setFocus();
  }
}

int SerialDialog::current_row() const {
  const QModelIndex i = DBGrid1->currentIndex();
  return i.isValid() && i.row() < ADOQuery1.rowCount() ? i.row() : -1;
}

void SerialDialog::select_row(int row) { DBGrid1->selectRow(row); }

void SerialDialog::list(const QString& where, const QVariantList& values, const QString& order) {
  ADOQuery1.load(conn(), QStringLiteral("select * from serial where ") + where + QStringLiteral(" order by ") + order,
                 values);
  ADOQuery1.setUpdateTable(QStringLiteral("serial"), {QStringLiteral("id")});
}

void SerialDialog::renumber() {
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    if (db::to_int64(ADOQuery1.value(r, QStringLiteral("serialInputId"))) != r + 1)
      ADOQuery1.setValue(r, QStringLiteral("serialInputId"), r + 1);
  write_list();
}

void SerialDialog::write_list() {
  if (!ADOQuery1.hasChanges()) return;
  try {
    db::Transaction t(conn());
    conn().lockTable(QStringLiteral("serial"));  // before its first write, as the lock order asks
    ADOQuery1.applyUpdates(conn());
    t.commit();
  } catch (...) {
    ADOQuery1.cancelUpdates();
    throw;
  }
  ADOQuery1.acceptUpdates();
}

int SerialDialog::count(const QString& where, const QVariantList& values) {
  return int(db::to_int64(conn().scalar(QStringLiteral("select count(*) from serial where ") + where, values)));
}

int SerialDialog::max_input_id(const QString& where, const QVariantList& values) {
  return int(db::to_int64(
      conn().scalar(QStringLiteral("select max(serialInputId) maxserialInputId from serial where ") + where, values)));
}

void SerialDialog::delete_current() {
  const int row = current_row();
  if (row < 0) return;
  const QString sn = ADOQuery1.text(row, QStringLiteral("sn"));
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
    if (ADOQuery1.text(r, QStringLiteral("sn")) != sn) continue;
    ADOQuery1.deleteRow(r);
    break;
  }
  write_list();
  if (ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

bool SerialDialog::guarded(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
}
