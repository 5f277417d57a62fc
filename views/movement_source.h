#pragma once
// The stock movements of the books, one row per source: a line table read
// with its header (prindx), the kind it belongs to, whether its quantity goes
// into stock or out of it, which price the line carries, and the warehouse it
// moves in. Every window that tells the stock at a date from the movements
// (the stock ledger, the stock statistics, the best and slow sellers) reads
// all of these rows, each line by what it moved (moved below), and builds its
// own statement from them.
//
// No widgets here: statistics compute without a window.
#include <QString>

#include <array>
#include <string_view>

namespace views {

enum class Direction { In, Out };

// The line's price, and the amount that goes with it.
enum class Price {
  Discounted,  // a.zkdj, amount a.zkje: what a purchase receipt paid
  Cost,        // a.cbjj, amount a.cbje (sl × cbjj at 2 decimals, kept with the line): the cost the line carries
  Line,        // a.dj, amount a.je: the line's own price
};

// The header's warehouse of the line's side. The line itself records the
// warehouse its save posted it in (see posted_warehouse below), except on the
// arriving side of a transfer, whose line records the side it left.
enum class Warehouse {
  Header,    // b.ckbm
  Second,    // b.ckbm2: the products of an assembly
  Arriving,  // b.ckbm2: the arriving side of a transfer
};

struct MovementSource {
  std::string_view source;  // the row's name: a line table, or chyk1/chyk2, chtj1/chtj2, zzcx1/zzcx2
  std::string_view table;   // the line table (alias a; its header prindx is b)
  int kind;                 // prindx.djlx
  Direction direction;
  Price price;
  Warehouse warehouse;
  std::string_view extra;  // a further condition on the line, "" or " and a.rkckbz='0'"
  // Its lines keep what a reset of the goods value wrote off (a retail
  // sale below zero) or took back (its reversal): kWrittenOff.
  bool writesOff = false;
};

// Every stock movement, in the order the ledger reads them. Consignment
// settlements (29), consignment price adjustments (31) and money documents
// move no stock and have no row.
inline constexpr std::array<MovementSource, 24> kMovementSources{{
    {"jhd", "jhd", 1, Direction::In, Price::Discounted, Warehouse::Header, ""},
    {"jhthd", "jhthd", 2, Direction::Out, Price::Cost, Warehouse::Header, ""},
    {"xsd", "xsd", 4, Direction::Out, Price::Cost, Warehouse::Header, ""},
    {"xsthd", "xsthd", 5, Direction::In, Price::Cost, Warehouse::Header, ""},
    {"lsd", "lsd", 7, Direction::Out, Price::Cost, Warehouse::Header, "", true},
    {"lsthd", "lsthd", 8, Direction::In, Price::Cost, Warehouse::Header, ""},
    {"lld", "lld", 9, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"tld", "tld", 10, Direction::In, Price::Line, Warehouse::Header, ""},
    {"ccprk", "ccprk", 11, Direction::In, Price::Line, Warehouse::Header, ""},
    {"ccpck", "ccpck", 40, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"bsd", "bsd", 12, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"byd", "byd", 13, Direction::In, Price::Line, Warehouse::Header, ""},
    {"chyk1", "chyk", 14, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"chyk2", "chyk", 14, Direction::In, Price::Line, Warehouse::Arriving, ""},
    {"chtj1", "chtj", 15, Direction::Out, Price::Cost, Warehouse::Header, ""},
    {"chtj2", "chtj", 15, Direction::In, Price::Line, Warehouse::Header, ""},
    {"zzcx1", "zzcx", 16, Direction::Out, Price::Line, Warehouse::Header, " and a.rkckbz='0'"},
    {"zzcx2", "zzcx", 16, Direction::In, Price::Line, Warehouse::Second, " and a.rkckbz='1'"},
    {"jjd", "jjd", 17, Direction::In, Price::Line, Warehouse::Header, ""},
    {"jjhcd", "jjhcd", 18, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"jcd", "jcd", 19, Direction::Out, Price::Line, Warehouse::Header, ""},
    {"jchrd", "jchrd", 20, Direction::In, Price::Line, Warehouse::Header, ""},
    {"wtfh", "wtfh", 28, Direction::Out, Price::Cost, Warehouse::Header, ""},
    {"wtth", "wtth", 30, Direction::In, Price::Cost, Warehouse::Header, ""},
}};

// The row of that name; nullptr for a name that is none.
constexpr const MovementSource* find_movement(std::string_view source) {
  for (const MovementSource& m : kMovementSources)
    if (m.source == source) return &m;
  return nullptr;
}

// The row of that name, for the fixed lists of the code (a wrong name does not compile).
consteval const MovementSource& movement(std::string_view source) {
  const MovementSource* m = find_movement(source);
  if (!m) throw "no such stock movement";
  return *m;
}

// +1 into stock, −1 out of it.
constexpr int sign(Direction d) { return d == Direction::In ? 1 : -1; }

// A purchase receipt or sales bill whose goods were left to the warehouse's
// review: its movement belongs to the pending product receipt or issue, which
// moves stock when it is posted. Such a header has prindx.in_out_flag 1.
constexpr bool deferrable(const MovementSource& m) { return m.kind == 1 || m.kind == 4; }

// SQL pieces over the aliases a (the line) and b (its header), fixed texts
// of the code only.
QString line_table(const MovementSource& m);  // "jhd a join prindx b on b.id=a.id"
// The column the price is stored in ("a.zkdj", "a.cbjj", "a.dj"): a batch is
// told by it.
QString price_column(Price p);
// The price shown as the line's ("a.zkdj", "abs(a.cbjj)", "a.dj").
QString shown_price(Price p);
// The line's amount ("a.zkje", "a.cbje", "a.je").
QString amount_sql(Price p);
// The header's warehouse of the side, "b.ckbm" or "b.ckbm2".
QString header_warehouse(const MovementSource& m);
// The warehouse the line's quantity moved in, as its save recorded it
// (posted_warehouse_sql over the side's header warehouse); the arriving side
// of a transfer moved in b.ckbm2. The multi-warehouse switches never decide
// it: the stock ledger places lines by it, and the stock statistics take
// the movements from the stock table by it.
QString posted_warehouse(const MovementSource& m);
// The part of posted_warehouse the line alone gives, null where the header
// decides: for a statement that joins the header later (and then takes
// coalesce(that, header_warehouse(m))).
QString posted_line_warehouse(const MovementSource& m);
// The condition on the header b under which a deferrable source's lines
// moved nothing: their movement is the pending document's, counted once that
// is posted (draft 0) and never before.
QString left_to_pending();
// What a line of the source moved: `value` (its quantity, or an amount that
// goes with it), or 0 for a deferrable source whose header left its movement
// to a pending document.
QString moved(const MovementSource& m, const QString& value);
// The quantity that moved: moved(m, "a.sl").
QString moved_quantity(const MovementSource& m);
// The stock value that moved, by the direction's sign as the quantity: the
// line's amount, and on a line that keeps it what its sale's reset wrote
// off (its reversal's line what it took back). The goods value at a date,
// rolled back from the current one, passes through the resets with it.
QString moved_value(const MovementSource& m);

}  // namespace views
