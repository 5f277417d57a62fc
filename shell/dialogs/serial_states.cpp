#include "shell/dialogs/serial_states.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace serials {

namespace {

constexpr unsigned b(State s) { return bit(s); }
using S = State;

}  // namespace

// Each kind's moves. The steps named are the only functions that write the
// stock rows' tags, and each asks `moves` before it writes.
const Move kMoves[] = {
    // Opening stock (kind 0): typed numbers become opening rows; a saved
    // opening number deleted in its dialog goes when its row is saved.
    {0, false, b(S::NeverSeen), S::InStock, "stock::save_opening_row"},
    {0, true, b(S::InStock), S::NeverSeen, "stock::save_opening_row (deleted in Tserialinputqc)"},
    // Incoming documents: a number that has left the books comes in. The
    // rows a draft or a waiting receipt kept are taken as where the number
    // stands apart from them: finishing the draft, or posting the pending
    // receipt, makes the move the posting makes.
    {1, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {1, false, kLeftTheBooks, S::Waiting, "Incoming::take (Comes::Waiting)"},
    {1, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {1, true, b(S::Waiting), S::NeverSeen, "purchase::reverse_receipt"},
    {11, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed, waiting_in)"},
    {10, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {13, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {16, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {17, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {20, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Typed)"},
    {11, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {10, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {13, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {16, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {17, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    {20, true, b(S::InStock), S::NeverSeen, "give_back (Way::BroughtIn)"},
    // Outgoing documents take numbers in stock in their warehouse.
    {2, false, b(S::InStock), S::Issued, "purchase::save_return (take_serial)"},
    {2, true, b(S::Issued), S::InStock, "put_back_returned"},
    {4, false, b(S::InStock), S::Sold, "Outgoing::take"},
    {7, false, b(S::InStock), S::Sold, "Outgoing::take"},
    {40, false, b(S::InStock), S::Issued, "Outgoing::take"},
    {40, false, b(S::InStock), S::Sold, "Outgoing::take (a bill's pending issue)"},
    {9, false, b(S::InStock), S::Issued, "Outgoing::take"},
    {12, false, b(S::InStock), S::Issued, "Outgoing::take"},
    {16, false, b(S::InStock), S::Issued, "Outgoing::take"},
    {18, false, b(S::InStock), S::Borrowed, "Outgoing::take"},
    {19, false, b(S::InStock), S::Lent, "Outgoing::take"},
    {28, false, b(S::InStock), S::Consigned, "Outgoing::take"},
    {14, false, b(S::InStock), S::InStock, "Outgoing::take (move_to)"},
    {4, true, b(S::Sold), S::InStock, "give_back (Way::TookOut)"},
    {7, true, b(S::Sold), S::InStock, "give_back (Way::TookOut)"},
    {40, true, b(S::Issued) | b(S::Sold), S::InStock, "give_back (Way::TookOut)"},
    {9, true, b(S::Issued), S::InStock, "give_back (Way::TookOut)"},
    {12, true, b(S::Issued), S::InStock, "give_back (Way::TookOut)"},
    {16, true, b(S::Issued), S::InStock, "give_back (Way::TookOut)"},
    {18, true, b(S::Borrowed), S::InStock, "give_back (Way::TookOut)"},
    {19, true, b(S::Lent), S::InStock, "give_back (Way::TookOut)"},
    {28, true, b(S::Consigned), S::InStock, "give_back (Way::TookOut)"},
    {14, true, b(S::InStock), S::InStock, "give_back (Way::MovedOn)"},
    // Returns take back what was sold (a consignment return: consigned to
    // its partner) into stock; a number that has left the books otherwise
    // comes in as a received row of the return. A sales or retail return
    // refuses a number consigned, a consignment return a settled one. The
    // reversals send each back where it stood.
    {5, false, b(S::Sold), S::InStock, "Incoming::take (Comes::Sold, the sold row back in stock)"},
    {8, false, b(S::Sold), S::InStock, "Incoming::take (Comes::Sold, the sold row back in stock)"},
    {30, false, b(S::Consigned), S::InStock, "Incoming::take (Comes::Consigned, the consigned row back in stock)"},
    {5, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Sold, a received row of the return)"},
    {8, false, kLeftTheBooks, S::InStock, "Incoming::take (Comes::Sold, a received row of the return)"},
    {30, false, kLeftTheBooks & ~b(S::Settled), S::InStock,
     "Incoming::take (Comes::Consigned, a received row of the return)"},
    {5, true, b(S::InStock), S::Sold, "give_back_sold"},
    {8, true, b(S::InStock), S::Sold, "give_back_sold"},
    {30, true, b(S::InStock), S::Consigned, "give_back_consigned"},
    // The return's own received row goes: the number stands where it stood.
    {5, true, b(S::InStock), S::NeverSeen, "give_back_sold (its own row)"},
    {5, true, b(S::InStock), S::Settled, "give_back_sold (its own row)"},
    {5, true, b(S::InStock), S::Issued, "give_back_sold (its own row)"},
    {5, true, b(S::InStock), S::Borrowed, "give_back_sold (its own row)"},
    {5, true, b(S::InStock), S::Lent, "give_back_sold (its own row)"},
    {8, true, b(S::InStock), S::NeverSeen, "give_back_sold (its own row)"},
    {8, true, b(S::InStock), S::Settled, "give_back_sold (its own row)"},
    {8, true, b(S::InStock), S::Issued, "give_back_sold (its own row)"},
    {8, true, b(S::InStock), S::Borrowed, "give_back_sold (its own row)"},
    {8, true, b(S::InStock), S::Lent, "give_back_sold (its own row)"},
    {30, true, b(S::InStock), S::NeverSeen, "give_back_consigned (its own row)"},
    {30, true, b(S::InStock), S::Sold, "give_back_consigned (its own row)"},
    {30, true, b(S::InStock), S::Issued, "give_back_consigned (its own row)"},
    {30, true, b(S::InStock), S::Borrowed, "give_back_consigned (its own row)"},
    {30, true, b(S::InStock), S::Lent, "give_back_consigned (its own row)"},
    // A settlement settles numbers consigned to its partner.
    {29, false, b(S::Consigned), S::Settled, "settle"},
    {29, true, b(S::Settled), S::Consigned, "unsettle"},
};
const int kMoveCount = int(sizeof(kMoves) / sizeof(kMoves[0]));

bool moves(int kind, State from, State to, bool reversal) {
  for (const Move& m : kMoves)
    if (m.kind == kind && m.reversal == reversal && m.to == to && (m.from & bit(from)) != 0) return true;
  return false;
}

namespace {

// The kinds whose outbound copies leave the tags they share with others.
constexpr int kAssembly = 16;
constexpr int kBorrowReturn = 18;
constexpr int kLend = 19;
constexpr int kProductIssue = 40;

// What the latest outbound copy not reversed says took the number.
State taken_by(db::Connection& c, const QString& sn, const QString& spbm) {
  db::Query q = c.run(QStringLiteral("select vchtype, prindxid from serial where id=(select max(id) from serial "
                                     "where sn=? and spbm=? and update_flag=3 and tag<>-3)"),
                      {sn, spbm});
  if (!q.next()) return State::Sold;
  switch (int(db::to_int64(q.value(0)))) {
    case kAssembly: return State::Issued;
    case kBorrowReturn: return State::Borrowed;
    case kLend: return State::Lent;
    case kProductIssue:
      // The product issue that posted a bill's pending issue sold it.
      return db::to_int64(c.scalar(QStringLiteral("select yyid from prindx where id=?"), {q.value(1)})) != 0
                 ? State::Sold
                 : State::Issued;
    default: return State::Sold;
  }
}

// The partner of the latest live row of a kind and role of the number.
QString partner_of(db::Connection& c, const QString& sn, const QString& spbm, int kind, int role) {
  return c.scalar(QStringLiteral("select h.dwbm from prindx h where h.id=(select prindxid from serial where "
                                 "id=(select max(id) from serial where sn=? and spbm=? and update_flag=? and "
                                 "vchtype=? and tag<>-3))"),
                  {sn, spbm, role, kind})
      .toString();
}

// The partner a consigned number is consigned to: the one its newest
// dispatch row records, which stays when the dispatch is cleaned up. A row
// written before dispatches recorded it takes its dispatch's header, and
// names no partner once that is gone. No dispatch row at all: consigned
// before the books began, any consignee's.
void consignee(db::Connection& c, const QString& sn, const QString& spbm, Place& p) {
  db::Query q = c.run(QStringLiteral("select s.dwbm, h.dwbm from serial s left join prindx h on h.id=s.prindxid and "
                                     "h.djlx=28 where s.id=(select max(id) from serial where sn=? and spbm=? and "
                                     "update_flag=3 and vchtype=28 and tag<>-3)"),
                      {sn, spbm});
  if (!q.next()) {
    p.any_partner = true;
    return;
  }
  p.dwbm = q.value(0).toString();
  if (p.dwbm.isEmpty()) p.dwbm = q.value(1).toString();
}

}  // namespace

namespace {

// A row kept waiting (role 1): a receipt's, while the pending product
// receipt that will post it stands (also when the receipt itself was cleaned
// up). A draft's rows, and those whose pending receipt is gone, wait for
// nothing: they are typed numbers, no place.
const QString kKeptWaiting = QStringLiteral(
    "update_flag=1 and tag=0 and vchtype=1 and exists (select 1 from prindx p where p.yyid=serial.prindxid and "
    "p.djlx=11 and p.draft=3)");

}  // namespace

Place where_is(db::Connection& c, const QString& sn, const QString& spbm, qint64 besides) {
  Place p;
  {
    db::Query q = c.run(QStringLiteral("select id, update_flag, tag, ckbm from serial where id=(select max(id) from "
                                       "serial where sn=? and spbm=? and ((update_flag=2 and vchtype<>2) or "
                                       "update_flag=5) and tag<>-3)"),
                        {sn, spbm});
    if (q.next()) {
      p.row = db::to_int64(q.value(0));
      p.role = int(db::to_int64(q.value(1)));
      p.tag = int(db::to_int64(q.value(2)));
      p.ckbm = q.value(3).toString();
    }
  }
  // A receipt waiting for the warehouse keeps the number after whatever
  // held it before.
  const qint64 waiting = db::to_int64(
      c.scalar(QStringLiteral("select max(id) from serial where sn=? and spbm=? and id<>? and ") + kKeptWaiting,
               {sn, spbm, besides}));
  if (waiting > p.row) {
    p.state = State::Waiting;
    p.waiting = waiting;
    return p;
  }
  if (p.row == 0) return p;
  const bool received = p.role == 2;
  const int t = p.tag;
  if (t == (received ? 0 : -1)) {
    p.state = State::InStock;
  } else if (t == (received ? kSoldTags.received : kSoldTags.opening) || (received && t == -11)) {
    p.state = taken_by(c, sn, spbm);
  } else if (t == (received ? 9 : -12)) {
    p.state = taken_by(c, sn, spbm) == State::Sold ? State::Sold : State::Issued;
  } else if (t == (received ? kConsignedTags.received : kConsignedTags.opening)) {
    p.state = State::Consigned;
    consignee(c, sn, spbm, p);
  } else if (t == (received ? kSettledTags.received : kSettledTags.opening)) {
    p.state = State::Settled;
    p.dwbm = partner_of(c, sn, spbm, 29, 12);
  } else {
    // Requisition, loss, back to the supplier.
    p.state = State::Issued;
  }
  if (p.state == State::Lent) p.dwbm = partner_of(c, sn, spbm, kLend, 3);
  return p;
}

void keep_consignees(db::Connection& c, const QString& headers, const QVariantList& values) {
  c.exec(QStringLiteral("update serial set dwbm=(select h.dwbm from prindx h where h.id=serial.prindxid) where "
                        "vchtype=28 and dwbm='' and prindxid in (select id from prindx where djlx=28 and "
                        "coalesce(dwbm,'')<>'' and id in (%1))")
             .arg(headers),
         values);
}

bool typed_elsewhere(db::Connection& c, const QString& sn, const QString& spbm, qint64 besides) {
  return !c.scalar(QStringLiteral("select 1 from serial where sn=? and spbm=? and update_flag=1 and tag=0 and id<>? "
                                  "limit 1"),
                   {sn, spbm, besides})
              .isNull();
}

State taken_to(int kind) {
  switch (kind) {
    case 4:
    case 7: return State::Sold;
    case 14: return State::InStock;
    case 18: return State::Borrowed;
    case 19: return State::Lent;
    case 28: return State::Consigned;
    default: return State::Issued;
  }
}

QString held_refused(const QString& sn, const Place& p, const QString& partner, const QString& action) {
  QString where;
  switch (p.state) {
    case State::InStock: where = QStringLiteral("仍在库存中"); break;
    case State::Waiting: where = QStringLiteral("正等待入库"); break;
    case State::Sold: where = QStringLiteral("已售出"); break;
    case State::Consigned:
      where = !partner.isEmpty() && p.dwbm != partner ? QStringLiteral("已委托发给其他单位") : QStringLiteral("已委托发出");
      break;
    case State::Settled: where = QStringLiteral("已委托结算"); break;
    case State::Lent: where = QStringLiteral("已借出"); break;
    case State::Borrowed: where = QStringLiteral("已借进还出"); break;
    case State::Issued: where = QStringLiteral("已出库"); break;
    case State::NeverSeen: where = QStringLiteral("不存在"); break;
  }
  return sn + QLatin1Char(' ') + where + QStringLiteral("，不能") + action + QStringLiteral("。  ");
}

}  // namespace serials
