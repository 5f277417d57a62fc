#pragma once
// What must always hold in the books, read in plain SQL from the stored rows
// alone, without any of the saving code: the running ledgers against the
// documents that moved them, settlements and invoices within their bounds,
// whole documents and reversal pairs. Every rule that fails gives one
// violation per goods, partner, account or document it concerns; an empty
// list means the books agree. Figures are compared at 6 decimals.
//
// What is taken as a movement:
//  - stock: every posted line (draft 0) of the goods kinds, by the kind's
//    direction, in the warehouse recorded on the line (gzckbm; on a line
//    without one, the line's own when it names one, else the header's); a
//    purchase receipt or sales bill whose movement waits in a pending
//    document (in_out_flag 1) moves nothing itself. Transfers and assemblies
//    leave ckbm (or the line's recorded one) and enter ckbm2.
//  - partners: the open amount each posted document raises (bills
//    je - sfje - yhje, returns -(je - sfje), vouchers -sfje, adjustments
//    +/-je, consignment settlements je - sfje).
//  - accounts: what each posted document paid or received (sfje), item
//    documents' je (a discount document, booked as item 1000, moves none),
//    transfers out of xjyhbm into ckbm2.
// A reversal copy carries the negated figures, line by line those of its
// original, so it takes its original's movement back by the same formulas:
// the pair is compared by the header amounts its kind negates (je; sfje of
// the kinds that move money; yhje of the bills and vouchers: null stays
// null) and each line's goods, batch, prices and unit costs, posted
// warehouse, mark jdzbz, and negated quantity and amounts (je, zkje, sj,
// hsje, cbje, kpje where the table keeps them). ye is not compared: the
// vouchers move it. Every line that carries its unit cost (cbjj) carries
// the amount of it (cbje), sl × cbjj at 2 decimals.
//
// Value and cost: the check replays every posting in the order of the
// postings (documents by id, a document's postings in the order its save
// makes them: its lines by number, an assembly's consumed lines before its
// produced ones, a transfer line's issue before its receipt), from the
// openings: per goods the quantity, the value and the moving average, per
// warehouse the quantity. A posting moves the value by its line's quantity
// at the unit cost the line stores (the column its batch would be keyed
// by), rounded to 4 decimals, up into stock and down out of it, a negative
// cost included, a line marked jdzbz issued by the absolute amount; the
// average becomes the new value over the new quantity at 6 decimals, at a
// receipt that leaves no stock its cost, at an issue that leaves none the
// one before, 0 whenever the value is 0. A retail sale that takes its
// warehouse below zero (worked out from the replayed quantity, not from the
// line's mark) sets the value to 0 after its own movement and leaves the
// average; its line says so ("出现过负库存"), and a line that says so
// without it, or the other way, is reported ("retail reset"), as is a sale
// whose lines do not keep (qlje) the value its reset found, or keep one
// where it reset nothing (a marked line saved before lines kept it, null,
// is not judged). Its reversal copy, keeping that negated, takes it back
// just after its own movement. Goods at the
// moving average are worth the replayed value, and their stored average is
// the replayed one (the opening's, as the opening window or the clearing of
// the books left it, until one posts; with a value of 0 and an average of 0
// a cost typed for the goods may stand until the next posting). A line of a
// kind that issues at the average found under the lock (sales bill, retail
// bill, consignment dispatch, requisition, lend, the issuing side of a
// transfer, of a price adjustment and an assembly's consumed lines) stores
// the replayed average there, at 6 decimals ("issue cost"); not judged: a
// line posted while the average is 0 (a cost typed for the goods), goods
// kept in batches, a price adjustment's later lines of one goods (they
// take the average before its first), a reversal copy, a line an older
// program posted (no recorded warehouse, or marked jdzbz), and a line whose
// cost the caller typed (`typedCost`: id, hh of each such line). A bill whose
// goods wait for a pending issue is judged at its own place, where it took
// the average, and moves nothing there; its pending issue posts at the
// line's cost where it is posted. Each line of a pending document carries
// the price its source's line (of the same number) posted at: a pending
// product receipt the price after discount of its receipt's line, a pending
// product issue the cost its bill's line took ("pending price"). A
// transfer's line arrives at the cost it left at: its dj is its cbjj
// ("transfer cost"). Averages are compared at 6 decimals and at what the
// rounding of the value's sums of doubles (at the size of what moved it)
// makes of the value over the quantity. A receipt or bill finished from its draft
// and a pending document posted in place post under an id given before, and
// a posted line of goods kept in batches moved to another batch
// (调整批次成本) posts again when it is moved, back in at its old cost and
// out at the new; the books do not tell when. Every caller that finishes a
// draft, posts a pending document or moves or splits such a line names a
// table (`postedLate`: id, posted_after, hh, jj, n) of each such document
// (hh null) or move of line hh from cost jj, with the largest id posted
// before it, read under the lock of its posting, numbered n in the order
// recorded; a split's new part takes the moves of its line
// (tests/support/posted_late.h writes them). Goods kept in batches are
// worth their batches' quantity × cost (each movement's amount rounded to 4
// decimals, each opening batch's to 2), less twice the amount of every line
// issued at a negative unit cost by its absolute amount (marked jdzbz:
// posted before issues moved the value at cost, it lowered the value while
// the batch's quantity × cost rose), until a retail sale sets their value
// to 0; from then on they are worth the replayed value. Each batch holds its
// opening quantity and what the lines naming it moved (by warehouse, goods,
// unit cost, batch number and date). The goods partners hold (borrowed,
// lent, consigned) keep quantity, cost and consignment amounts of their
// openings and lines, their unit values at 6 decimals (the opening's as
// typed while the row stands at it). The opening totals of the goods are
// those of their warehouses and batches.
//
// Orders: each order line has delivered (jhsl) what the posted receipts
// (purchase orders) or sales bills (sales orders) naming it (yyid, yyhh)
// hold, reversed ones and their copies left aside.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace test {

struct BooksViolation {
  QString rule;     // "stock", "serials", "partner", ...
  QString subject;  // "goods A in W1", "document 12 (XS-2026-12-10-1)", ...
  QString detail;   // the figures that disagree
};

// Negative stock is a violation unless the settings (xtpz KG10) allow it, a
// posted document one while the books are not opened (okflag). Negative
// stock is switched off whatever the stock, and no posting moves a row
// below zero while it is off: a row the switch found below zero may stand
// so. The books do not tell when the switch was made; a caller that
// switches it names a table of the rows below zero at the last switch
// (`leftBelowZero`: ledger 'w' with ckbm, spbm, or 'b' with the batch row's
// id in bid, and sl), each of which may stand below zero with that quantity.
//
// A set an older version wrote before it was upgraded holds the serial
// states that version made, which the rules may not hold for; the books do
// not tell them apart either. A caller names a table of the ids of the
// serial rows the set held when it was upgraded (`olderSerials`): a serial
// rule's violation of goods (or of a number) those rows name is reported
// apart, under "older " + the rule ("older serials", "older settled
// serials", "older opening serials", "older lent serials", "older borrowed
// serials").
//
// 数据清理 deletes documents and keeps every balance they moved, so a figure
// the check compares is then explained in part by documents no longer
// stored. A caller that cleans up names a table (`cleanedUp`: k text, v
// double) of what the deleted documents had explained, and runs each
// clean-up through clean_up_carried, inside a transaction holding the
// clean-up's locks: it works out from the documents, before they go, what
// each adds to the expected side of the figures that stay (stock, batches,
// goods values with their postings in place, sales totals, the goods
// partners hold, partners, accounts, the open amounts vouchers settle, and
// the negative amounts a return's line took off what its voucher settles),
// and carries what the deleted ones had added; a reversal pair it splits is
// not reported. What the clean-up writes itself is judged as any other write.
// Of the rules of serial numbers only the consigned numbers read documents
// (settlements and returns): what those added is carried the same way. The
// invoiced totals are recounted by the clean-up and carry nothing.
QList<BooksViolation> check_books(db::Connection& c, const QString& leftBelowZero = {},
                                  const QString& olderSerials = {}, const QString& cleanedUp = {},
                                  const QString& postedLate = {}, const QString& typedCost = {});
void clean_up_carried(db::Connection& c, const QString& cleanedUp, const std::function<void()>& cleanUp);
// Those two rules alone, read in one statement: cheap enough to ask after
// every step of a walk while other workstations write.
QList<BooksViolation> check_setting_rules(db::Connection& c, const QString& leftBelowZero = {});
// The serial rules alone: per goods and warehouse the stock is the numbers
// in stock, per partner and goods the consigned quantity the numbers
// consigned and not settled, per goods the quantities lent out and borrowed
// in the numbers the lends and borrowings moved less those their returns
// moved back, and a settled number stays settled.
QList<BooksViolation> check_serial_books(db::Connection& c, const QString& olderSerials = {});
// A numeric column of the tables the saves write: the rules of the check
// that read it (a comma and a blank apart), or, with none, why it holds no
// balance to check.
struct BooksColumn {
  QString table;
  QString column;
  QString rules;
  QString why;
};
QList<BooksColumn> books_columns();
// Every rule the check gives violations under.
QStringList books_rules();
// The tables of an account set outside the books, each with why.
QMap<QString, QString> tables_outside_books();

// The violations one per line, for a failure message.
QString books_text(const QList<BooksViolation>& v);

}  // namespace test
