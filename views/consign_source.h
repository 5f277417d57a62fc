#pragma once
// The consignment documents as the ledgers and the analysis read them: one
// line table per kind, read with its header (prindx), and which way the kind
// moves what consignees hold. A dispatch (28) raises the quantity, its cost
// and the consignment amount; a return (30) and a settlement (29) lower all
// three; a price adjustment (31) moves only the consignment amount, by its
// signed je. The direction is the kind's, whatever the line's numbers are
// (a settlement line of quantity 0 still lowers the amount).
//
// No widgets here: the analysis computes without a window.
#include <QString>

#include <array>
#include <string_view>

namespace views {

struct ConsignSource {
  std::string_view table;  // the line table (alias a; its header prindx is b)
  int kind;                // prindx.djlx
  int sign;                // +1 raises what consignees hold, −1 lowers it
  bool quantity;           // whether the line's quantity and cost move
};

// In the order the ledger reads them.
inline constexpr std::array<ConsignSource, 4> kConsignSources{{
    {"wtfh", 28, 1, true},
    {"wtth", 30, -1, true},
    {"wtjs", 29, -1, true},
    {"wttj", 31, 1, false},
}};

// SQL pieces over the aliases a (the line) and b (its header), fixed texts
// of the code only.
// "wtfh a join prindx b on b.id=a.id"
QString consign_lines(const ConsignSource& s);
// The quantity the line moves: "a.sl", or a zero for a price adjustment.
QString consign_quantity(const ConsignSource& s);
// The cost amount of the line as its posting kept it (a.cbje); a zero for a price
// adjustment and without the cost right.
QString consign_cost(const ConsignSource& s, bool costRight);
// +1 or −1 by the kind in the column (a header's djlx): "case <column> when
// 28 then 1 … end", 0 for any other kind.
QString consign_sign(const QString& kindColumn);

}  // namespace views
