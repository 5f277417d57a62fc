#pragma once
// The six kinds of the requisition family on the stock document window: one
// DocSpec row each (title, serial word, serial direction, role and tags,
// printed title, warehouse label), all on the column layout of kind 9 and
// printed with the key "lld".
//
//   kind  title       stock  serial word  role  tags (in stock / opening)
//   9     领料单       out    lld          3     6 / -7
//   10    退料单       in     tld          2     -
//   11    产成品入库   in     cprkd        2     -
//   40    产成品出库   out    cprcd        3     9 / -12
//   12    报损单       out    bsd          19    4 / -9
//   13    报溢单       in     byd          2     5 / -10, unused: it only brings numbers in
#include <QList>

#include "shell/frame/doc_window.h"

namespace stock {

const QList<const shell::DocSpec*>& stock_doc_specs();
// nullptr for a kind outside the family.
const shell::DocSpec* stock_doc_spec(int djlx);

// Goods leave the warehouse (kinds 9, 12, 40); the others bring them in.
inline bool issues_goods(const shell::DocSpec& s) { return s.serial_out; }
// The requisition and its return carry a project.
inline bool has_project(int djlx) { return djlx == 9 || djlx == 10; }
// How a new line is priced.
enum class NewLinePrice { Cost, AverageCost, PurchasePrice, None };
NewLinePrice new_line_price(int djlx);

}  // namespace stock
