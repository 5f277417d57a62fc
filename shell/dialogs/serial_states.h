#pragma once
// The states a serial number can be in and the step of each document kind
// that moves it from one to another. A number's state is read from its rows
// alone: its latest stock row (a received row, role 2, or an opening row,
// role 5, not reversed) and the tag on it, the outbound copy that took it
// last, the settlement that holds it, a receipt that keeps it waiting. Every
// step that writes `serial` rows asks this table which moves it may make.
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace serials {

enum class State {
  NeverSeen,  // no row of these books holds it (or only reversed ones)
  InStock,    // in stock in a warehouse
  Waiting,    // kept by a purchase receipt whose pending product receipt will post it
  Sold,       // sold by a bill (its own issue or the product issue of its pending issue)
  Consigned,  // dispatched on consignment to a partner, not settled
  Settled,    // consigned and settled by a settlement of that partner
  Lent,       // lent out (借出)
  Borrowed,   // a borrowed number given back to its lender (借进还出)
  Issued,     // gone out by a stock document: requisition, loss, product issue,
              // assembly, or back to the supplier by a purchase return
};

// Where one number of the goods is. Only rows of posted documents place it:
// the rows a draft keeps typed are no place (an incoming document refuses
// them as typed, see typed_elsewhere). `besides`: a row kept waiting (of a
// receipt, or of a draft being finished) that is not counted, to find where
// the number stands apart from it.
struct Place {
  State state = State::NeverSeen;
  qint64 row = 0;  // the stock row (role 2 or 5) holding the state; 0: none
  int role = 0;
  int tag = 0;
  QString ckbm;  // the warehouse of that row: where it is, or where it left from
  QString dwbm;  // Consigned, Settled, Lent: the partner
  bool any_partner = false;  // Consigned before the books began: any consignee's
  qint64 waiting = 0;  // Waiting: the receipt's row
};
Place where_is(db::Connection& c, const QString& sn, const QString& spbm, qint64 besides = 0);

// Before documents are deleted (数据清理): the dispatches among them (kind
// 28) write their partner on those of their serial rows that carry none
// (rows an older program wrote, before dispatches recorded it), so that
// their numbers keep the consignee once the header is gone, as the
// consignee is read. `headers` selects the ids of the documents about to
// go, with `values` bound in it. Inside the caller's transaction, which has
// locked `serial`.
void keep_consignees(db::Connection& c, const QString& headers, const QVariantList& values);

// Whether the number is typed on a saved document other than in row
// `besides`: kept by a draft or by a receipt waiting for the warehouse,
// whether that document still stands or not (the incoming dialog's duplicate
// check counts these rows as typed, and nothing else does).
bool typed_elsewhere(db::Connection& c, const QString& sn, const QString& spbm, qint64 besides);

// The tags a stock row carries in a state (role 2, role 5). The states taken
// by several kinds (Issued, Sold) have the tags of the kind that took them.
struct Tags {
  int received;
  int opening;
};
constexpr Tags kInStockTags{0, -1};
constexpr Tags kSoldTags{8, -2};
constexpr Tags kConsignedTags{7, -4};
constexpr Tags kSettledTags{3, -5};

constexpr unsigned bit(State s) { return 1u << unsigned(s); }
// The states of a number that has left the books (or never was in them): a
// number an incoming document may type as new, and a return brings in as a
// received row of its own. A lent number is one of them: the lend's rows
// keep their tags, the number stands in stock by the new row. A number
// consigned and not settled is not: its consignee can still settle, that is
// sell, it.
constexpr unsigned kLeftTheBooks = bit(State::NeverSeen) | bit(State::Sold) | bit(State::Settled) |
                                   bit(State::Borrowed) | bit(State::Issued) | bit(State::Lent);

// One step of a kind: the states it takes a number from and the state it
// leaves it in. `kind` is the document kind (djlx); 0 the opening stock.
struct Move {
  int kind;
  bool reversal;  // the kind's 红冲
  unsigned from;  // bits of State
  State to;
  const char* step;  // the function that makes the move
};
extern const Move kMoves[];
extern const int kMoveCount;

// True when the kind's step (or its reversal) moves a number from `from`
// to `to`.
bool moves(int kind, State from, State to, bool reversal = false);

// The refusal of a number held in a state the step does not take: the
// number, then its state ("… 仍在库存中，不能退回。  "); a number consigned to
// a partner other than `partner` (when given) says so.
QString held_refused(const QString& sn, const Place& p, const QString& partner = {},
                     const QString& action = QStringLiteral("退回"));

// The state an outgoing kind's step leaves the numbers it takes in.
State taken_to(int kind);

}  // namespace serials
