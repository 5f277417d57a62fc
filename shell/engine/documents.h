#pragma once
// Document kinds and the identifiers and numbers a new document gets.
//
// Every function here runs on the account-set connection inside the caller's
// save transaction: the id functions take the exclusive lock that serialises
// workstations saving at the same time, and the number functions are called
// after it, so they see every number another workstation has committed.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

namespace shell {

// One kind of document kept in `prindx` (djlx 1 to 31 and 40).
struct DocKind {
  int djlx;
  QString key;          // purchase_receipt, sales_bill, ...
  QString prefix;       // number prefix: "JH-", "XS-", ...
  QString line_table;   // empty for the cash transfer (header only)
  QString window;       // the entry window
  QString view_window;  // the window that shows a saved document (open_document)
  int right;            // czyxx.bzN needed to reverse or change a saved document
};

// Orders, kept in `prindxdd` (djlx 1 purchase order, 2 sales order).
struct OrderKind {
  int djlx;
  QString key;
  QString prefix;      // "JHD-", "XSD-"
  QString line_table;  // jhdd, xsdd
  QString window;      // Tjhdd, Txsdd
  QString cur_djlx;    // "100", "200"
  int right;
};

const QList<DocKind>& doc_kinds();
const DocKind* find_doc_kind(int djlx);  // nullptr for an unknown kind
const QList<OrderKind>& order_kinds();
const OrderKind* find_order_kind(int djlx);

}  // namespace shell

// The header lock: the first lock of every step that writes the books (a
// save, a red reversal, a review posting, a settlement and its release, an
// invoice, a batch action on a posted line), taken before its first read of
// what it relies on and its first write. It takes with the headers the other
// named tables of the program's lock order (db::lock_precedes) up to the
// settings row, so the step may write any of them; the log and the other
// tables follow as the step needs them.
// Under it the settings that decide what the step may write are read again
// (refresh_book_settings). Held until the caller's transaction ends; outside
// one it throws db::DbError. next_prindx_id takes it too.
void lock_header();

// Next identifiers: largest id + 1 (1 for an empty table), read under the
// table's exclusive lock, which holds until the caller's transaction ends.
// Outside a transaction they throw db::DbError. Documents and orders are
// numbered above the mark keep_ids_given leaves as well.
qint64 next_prindx_id();
qint64 next_prindxdd_id();
qint64 next_prindxcg_id();
// Run by every step that deletes headers of documents ("prindx") or orders
// ("prindxdd") before it deletes them, under the table's lock and the
// settings row's: the settings row keeps the highest id the table has given
// out, and no later document or order gets an id at or below it. A window
// still showing a removed document, the serial numbers typed for it, or
// anything else keyed by its id, then never finds another document there.
// A set of a version that kept no mark gets it when it is upgraded
// (schema::raise_id_marks).
void keep_ids_given(db::Connection& c, const QString& table);
// An invoice record's id (billtrack), the same way.
qint64 next_billtrack_id();

// Number by day: prefix + yyyy-MM-dd + "-" + n, n one more than that day's
// documents of the kind (reversal copies not counted), raised further while a
// header already carries the number (a deleted draft, a document numbered on
// another day). An unknown kind throws db::DbError.
QString make_djbh(int kind, const QDate& date);
// Number from the settings counter (kinds 1 and 4): prefix + (counter + 1)
// zero-padded to the stored width when it is 1 to 10. Does not advance it.
QString make_djbh_serial(int kind);
// Advances the counter make_djbh_serial read; run inside the save transaction
// so that a rolled-back save consumes no number.
void advance_djbh_serial(int kind);
// Order number: "JHD-"/"XSD-" + yyyy-MM-dd + "-" + n, free in `prindxdd`.
QString make_ddbh(int kind, const QDate& date);

// Pending documents. A purchase receipt or sales bill whose stock movement
// waits for the warehouse's review leaves a pending product receipt (kind
// 11, lines in ccprk) or product issue (kind 40, lines in ccpck): a header
// with draft 3 and ifcheck 'f' whose yyid names the source document, which is
// how the source's reversal finds it whatever ids were drawn in between.
//
// Writes the pending header `id` of `kind` for the source header `source`
// (prindx columns by lower-case name, its own id among them): dated and
// numbered on login_date, made by czy_name, with the source's partner,
// handler, department, amount, warehouse and project. The caller writes the
// lines under the same id.
void write_pending_header(int kind, qint64 id, const QVariantMap& source);
// Removes the pending document of `kind` that holds the movement of the
// source document, with its lines. False, with nothing removed, when none is
// left pending: the warehouse has reviewed it.
bool drop_pending_document(int kind, qint64 source_id);

// Highest and lowest `prindx` id dated from start to end (both at 00:00) into
// open_id and open_id2, both 0 when there is none. Always true.
bool prindx_id_range(const QDate& start, const QDate& end);
