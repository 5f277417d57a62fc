#pragma once
// What the document saves share: the values the window hands over (a header
// and its grid lines as maps by lower-case column name), read back as text,
// number or date, and written as rows that name their columns; the answers of
// a check, a save and a red reversal; the number a new document gets. They
// run on the account-set connection.
#include <functional>
#include <initializer_list>
#include <utility>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Query;
}

namespace shell {

// prindx in its column order; every insert names its columns.
extern const QStringList kHeaderColumns;

// The value under a column name given in ASCII, found without building the
// name on the heap; null when missing.
QVariant value_of(const QVariantMap& m, const char* key);
QString text_of(const QVariantMap& m, const char* key);
double number_of(const QVariantMap& m, const char* key);
bool has_goods(const QVariantMap& line);
// Blank text counts as none.
QVariant null_if_empty(const QVariant& v);
// A date column's value (date, date-time or "yyyy-MM-dd..." text); invalid
// for none.
QDate date_of(const QVariant& v);
// A production date as the line tables store it: midnight of the date, or
// null for none.
QVariant stored_date(const QDate& d);
// The saving moment as the price history keeps it.
QString moment(const QDateTime& t);

// Inserts a row naming its columns. `values` are in the order of `columns`
// (at most 64); a null value leaves the column to its default (null where it
// has none), so a header row read from a window never overrides a not-null
// default. The statement text of each set of columns is made once.
void insert_values(const QString& table, const QStringList& columns, const QVariantList& values);
// The same from values by column name; names missing count as null.
void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values);
// The same with a few columns' values given in place of the row's own (a
// line's document id, its date as stored), so the row need not be copied.
// The names are literals of the code: their places are kept by address.
using Given = std::pair<const char*, QVariant>;
void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values,
                std::initializer_list<Given> given);
// The first row of a query as a map by lower-case column name (empty: none).
QVariantMap read_row(const QString& sql, const QVariantList& values);
// Rows of a query as maps by lower-case column name.
QList<QVariantMap> read_rows(const QString& sql, const QVariantList& values);
// The rows of `select_where` + " in (...)" over `values` ("select id, ye
// from prindx where id"), read a few hundred values a statement.
// The same rows handed over one by one as the query holds them, no map made.
void for_rows_in(const QString& select_where, const QVariantList& values, const std::function<void(db::Query&)>& row);
QList<QVariantMap> read_rows_in(const QString& select_where, const QVariantList& values);
// Values an "in (...)" list takes at most.
inline constexpr int kInListChunk = 256;
// The marks "?,?,..." of an in list over values[from, from + n), n at most
// kInListChunk, whose values are appended to `bound`: padded with the last
// value to a power of two, so that lists come in a few sizes and the
// statements prepared stay few.
QString in_list_marks(const QVariantList& values, qsizetype from, qsizetype n, QVariantList& bound);
bool uses_serials(const QString& spbm);

// A refused check: its message and the header field (or "lines") the focus
// goes to; for a line, its grid row and column when the check names them.
struct CheckFailure {
  QString message;
  QString field;
  int row = -1;
  QString column;
};

struct SaveResult {
  bool ok = false;
  QString message;  // why it was refused, or kSaveFailed after a database error
  qint64 id = 0;
  QString djbh;
};

struct ReversalResult {
  bool ok = false;
  QString message;            // why it was refused, or kReversalFailed
  bool already_done = false;  // reversed meanwhile (another workstation): reload
  qint64 copy_id = 0;
};

// A posting refused for stock, after the goods code.
extern const QString kShortageRefused;  // "商品库存数量不够。"

// The number of a new document of kind djlx, made inside the save's lock: the
// typed one when numbers are typed (djbh_modify); from the settings counter,
// advanced at once, when the KG switch `counter_switch` (0: none) is on; else
// by the header's date (make_djbh).
QString make_number(int djlx, const QVariantMap& header, int counter_switch = 0);
// The red reversal's claim on a document, right after next_prindx_id took
// the lock: its hcbz set when it is neither reversed nor a reversal copy.
// False, with nothing written, when another workstation reversed it
// meanwhile (`r.already_done`: the caller rolls back and shows the document
// as it now stands).
bool claim_reversal(qint64 id, ReversalResult& r);
// The header of a red reversal's copy of `doc`: the columns named in
// `copied` as the document has them, those in `negated` with the sign changed
// (a null amount stays null), dated the business date, the memo
// "（红字反冲）", entered by this operator, hcd and hcbz 1, under the
// document's project (none when it has none). Every kind names the other
// columns it carries over; the rest keep the table's defaults.
QVariantMap reversal_header(const QVariantMap& doc, qint64 copy_id, const QStringList& copied,
                            const QStringList& negated);
// Another workstation reversed the document first; said with already_done.
extern const QString kAlreadyReversed;  // "该单据已经被红冲，不能再红冲。  "
// A document another workstation removed meanwhile (clearing the account
// set, the data clean-up): every step on a saved document (a red reversal,
// opening it from a list, a batch change or split of its line, the review of
// a pending one, finishing a draft) refuses with this, nothing written.
extern const QString kDocumentGone;  // "单据已经被删除。  "
// kDocumentGone when no header row carries the id (asked under the step's
// lock), else empty.
QString document_gone(qint64 id);
// The same for a pending product receipt or issue, which its posting moves
// to a new id: kDocumentGone when no document of the kind is left from the
// source document `source` (its yyid as the window read it), pending or
// posted; empty for none (0).
QString pending_gone(int kind, qint64 source);
// A posted header other than own_id carries the number.
bool number_posted(const QString& djbh, qint64 own_id);

// A discount taken on a document (a purchase receipt, a voucher) booked as an
// expense document: a kind 21 header numbered on login_date with `amount` as
// its je and yhje, and one fyzc line of item 1000 of that amount with the
// remark `memo`. It takes the source header's date, partner, handler,
// department, maker, form, account ('1' when it has none), paid amount,
// balance, warehouses, card and project; its id is one above the next free
// id, as the source's own header is written after it. Returns that id.
qint64 write_discount_document(const QVariantMap& source, double amount, const QString& memo, const QString& zy);
// Whether the document is such a discount document (a kind 21 with a line
// of item 1000): it moved no balance at its save.
bool is_discount_document(qint64 id);

}  // namespace shell
