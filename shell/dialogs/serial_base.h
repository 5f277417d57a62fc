#pragma once
// What the serial-number dialogs share: the kind words of the documents, the
// list of numbers (行号, 序列号, 序列号说明 and, when choosing, 选择) with the
// entry box above it, and the connection and operator the dialog works as.
//
// Ownership: rows typed for a document (roles 0 and 6) belong to the operator
// in `employee`, ticks to the operator in `checkczy`; a dialog lists, counts,
// ticks and clears only its own operator's rows, so two workstations entering
// the same goods never count or clear each other's numbers.
#include <QDialog>
#include <QString>
#include <QSet>
#include <QVariantList>

#include <functional>

#include "platform/db/dataset.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dialogs/serial_states.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
}

namespace serials {

// Incoming kind words and the kind number their typed rows get; -1 for a word
// that is not an incoming kind.
int incoming_vchtype(const QString& word);
bool is_outgoing_word(const QString& word);

// What the read-only display lists for a kind word: the role and, when not 0,
// the document kind the rows must carry. False for a word with no rows to show.
struct DisplayRows {
  int role;
  int vchtype;
};
bool display_rows(const QString& word, DisplayRows* out);

// What a document window does when it is shown and when it is left: drops the
// operator's typed rows not saved yet and the operator's ticks, never another
// operator's.
void forget_unsaved(db::Connection& c, const QString& operator_id);

// A number in stock: a received row (role 2, tag 0) other than a purchase
// return's copy of its receipt's row (kind 2), or an opening row (role 5,
// tag -1).
extern const QString kInStock;

// After the goods code: an outgoing line whose ticked numbers are not as many
// as its quantity; a reversal refused because a number the document moved has
// moved again since.
extern const QString kCountRefused;  // "商品序列号个数与数量不符。  "
extern const QString kMovedRefused;  // "商品序列号已变动，不能红冲。  "

// One outgoing line's numbers taken by a document save.
struct Take {
  QString spbm;
  QString ckbm;         // the warehouse the line issues from
  double quantity = 0;  // the line takes exactly this many numbers
  qint64 prindxid = 0;
  int vchtype = 0;
  int vchlineno = 0;
  int role = 3;          // role of the outbound copies
  int stock_tag = 8;     // new tag of a taken in-stock row (role 2)
  int opening_tag = -2;  // new tag of a taken opening-stock row (role 5)
  QString djbh;          // carried by the copies (sales bills only)
  // A dispatch: the partner its copies record in place of the stock row's
  // own `dwbm`, so that the number keeps its consignee when the dispatch is
  // cleaned up.
  QString dwbm;
  // A transfer: the numbers taken move, in stock, to this warehouse instead
  // of leaving stock. A received number's row moves; an opening number stays
  // in the opening stock of its warehouse (tag kOpeningMoved) and the
  // transfer gets a received row of it in this warehouse.
  QString move_to;
};

// The outgoing lines of one save, inside its transaction: each line takes, in
// number order, exactly its quantity of the operator's ticked numbers of the
// goods in stock in its warehouse; the copies are rows of the line (with the
// taken row's own columns), the numbers are marked taken and unticked. Every
// answer is empty, or the refusal's message after which the save rolls back:
// a ticked number no longer in stock (taken or reversed by another
// workstation since) gives the goods code and "商品库存数量不够。", fewer
// numbers than the quantity, or a quantity that is not whole, the goods code
// and kCountRefused.
class Outgoing {
 public:
  Outgoing(db::Connection& c, const QString& operator_id) : c_(c), op_(operator_id) {}
  QString take(const Take& t);
  // After the last line: ticked numbers left over in a warehouse some line of
  // the goods issued from are refused as well (the goods code and
  // kCountRefused).
  QString finish();

 private:
  struct Source {
    QString spbm, ckbm;
  };
  db::Connection& c_;
  QString op_;
  QList<Source> used_;
};

// How an incoming line's numbers come in.
enum class Comes {
  Typed,      // numbers not in stock anywhere: the line's rows are their stock rows
  Waiting,    // a receipt waiting for the warehouse: the line's rows wait, in no stock
  Sold,       // a sales or retail return: numbers a bill sold, whichever step issued them
  Consigned,  // a consignment return: numbers dispatched on consignment, from any warehouse
};

// One incoming line's numbers taken by a document save.
struct Bring {
  QString spbm;
  QString ckbm;         // the warehouse the line brings its goods into
  double quantity = 0;  // the line takes exactly this many numbers
  qint64 prindxid = 0;
  int vchtype = 0;
  int vchlineno = 0;
  int role = 2;  // role of the line's rows
  Comes comes = Comes::Typed;
  QString djbh;  // when not empty, the line's rows carry it
  QString dwbm;  // a consignment return: the partner the numbers come back from
  // The purchase receipt takes only the numbers typed under the number its
  // window showed.
  bool by_number = false;
  QString typed_under;
  // Rows of an earlier document that come first: a draft's own rows when it
  // is finished, the numbers a receipt keeps waiting when its pending
  // receipt is posted (role 1 of kind 1 with this id).
  qint64 waiting_in = 0;
  // The review of a pending receipt: the numbers waiting in `waiting_in`
  // when the receipt kept any, else only the numbers typed.
  bool waiting_else_typed = false;
};

// The incoming lines of one save, inside its transaction: each line takes,
// in number order, exactly its quantity of the operator's typed numbers of
// the goods (after the waiting rows it names), and they become the line's
// rows; a receipt waiting for the warehouse (Comes::Waiting) takes either
// that or, when none of the goods' numbers were typed, none. Returns put the
// numbers they take back (sold; a consignment return: consigned to its
// partner) in stock in the line's warehouse and mark the sale's copy
// returned; any other number that has left the books (never seen, settled,
// issued, lent, given back to its lender; a consignment return: sold) comes
// in as a received row (role 2) of the return, and so does an opening
// number taken back into another warehouse (its opening row stays in its
// own, held as kOpeningMoved). Every answer is empty, or the refusal after
// which the save rolls back: fewer numbers than the quantity, or a quantity
// that is not whole, gives the goods code and kCountRefused; a typed number
// in stock, or typed on a draft or a waiting receipt, "<sn> 已经存在"; one
// consigned and not settled held_refused ("… 已委托发出，不能入库。  "); a
// returned number in stock or waiting, a sales or retail return of a number
// consigned, a consignment return of a number settled or consigned to
// another partner, held_refused.
class Incoming {
 public:
  Incoming(db::Connection& c, const QString& operator_id) : c_(c), op_(operator_id) {}
  QString take(const Bring& b);
  // After the last line: numbers of the goods left over (typed, or waiting
  // in the named document) are refused as well.
  QString finish();

 private:
  QList<qint64> candidates(const Bring& b);
  QString bring_back(const Bring& b, const QString& sn, qint64 typed);
  db::Connection& c_;
  QString op_;
  QList<Bring> used_;
  QSet<qint64> taken_;
  QSet<QString> brought_;  // goods of which a line took numbers
  QSet<QString> waited_;   // goods whose numbers waited in the reviewed receipt
};
extern const QString kNotSold;       // " 没有售出，不能退回。  "
extern const QString kNotConsigned;  // " 没有委托发出，不能退回。  "

// The tag an opening number gets while a transfer holds it in another
// warehouse as a received row of the transfer.
constexpr int kOpeningMoved = -14;

// The reversal of a purchase return, for one number it returned: the
// number's latest stock row, when that is the one a purchase return marked
// returned, is in stock again with the note `comment`. Only that row: the
// same number returned before, received again since, stays returned.
// False when the latest stock row is not a returned one.
bool put_back_returned(db::Connection& c, const QString& sn, const QString& spbm, const QString& comment);

// Saved opening numbers deleted in the opening dialog (Tserialinputqc): they
// go when the opening row of their goods and warehouse is saved
// (apply_opening_deletes, in its transaction) and stay when its entry is
// left (forget_opening_deletes).
void defer_opening_delete(qint64 row, const QString& spbm, const QString& ckbm);
QList<qint64> deferred_opening_deletes(const QString& spbm, const QString& ckbm);
void forget_opening_deletes(const QString& spbm, const QString& ckbm = {});
void apply_opening_deletes(db::Connection& c, const QString& spbm, const QString& ckbm);

// How a document moved one goods item's numbers, for its reversal.
enum class Way {
  BroughtIn,  // its rows (role 2) are the numbers it brought into stock
  TookOut,    // its rows are copies of the numbers it took out of stock
  MovedOn,    // its rows are copies of the numbers it moved to another warehouse
  TookBack,   // its rows are numbers a return took back into stock `ckbm`
};
struct Moved {
  QString spbm;
  qint64 prindxid = 0;
  int vchtype = 0;
  int role = 0;      // the document's own rows of the goods
  Way way = Way::TookOut;
  QString ckbm;      // MovedOn, TookBack: where the numbers went
  QString back_to;   // MovedOn: the warehouse they came from
  int stock_tag = 0;    // TookOut: the tags the taken numbers got
  int opening_tag = 0;
};
// Inside a reversal's transaction, before anything of the goods is undone:
// empty when every number the document moved is still where the document left
// it, and no later document has moved it since; else the refusal. A number
// the document brought into stock that has left stock gives the goods code
// and "商品库存数量不够。"; any other change the goods code and kMovedRefused.
QString moved_since(db::Connection& c, const Moved& m);
// The same check, then the undoing: the numbers taken out are in stock again,
// the numbers moved on are back where they came from, and the document's own
// rows are marked reversed (-3). A return (TookBack) undoes its own way after
// moved_since.
QString give_back(db::Connection& c, const Moved& m);

// The reversal of a receipt waiting for the warehouse, inside its
// transaction: the numbers it keeps waiting leave it and stand where they
// stood before it. Empty, or the goods code and kMovedRefused, nothing
// written, when one of them is no longer kept by it.
QString drop_waiting(db::Connection& c, qint64 receipt_id);

// A return's source document (原进货单 PurchaseReceipt, 原销售单 SalesBill):
// the numbers the source moved (a sales bill's: those its pending issue
// issued as well) are copied, ticked, as the operator's rows of
// the return, to be taken back by its save. They live only while the return
// is entered: the next copy, the save and leaving the window drop them, and
// only the operator's own copies. A sales bill's copies are typed rows of the
// return (role 0, no document number, as the entry dialog of a sales return
// lists them) told from the numbers typed by hand by their tick: dropping
// them leaves the typed ones.
void copy_source_serials(shell::SourceKind source, qint64 source_id);
void drop_source_serials(shell::SourceKind source);

// A consignment settlement's line, inside its save: exactly its quantity of
// the operator's ticked copies of its dispatch's numbers (kind 29, role 0),
// in number order, each still consigned to the partner `dwbm` and settled by
// no live settlement, become the line's rows (role 12) and the numbers are
// settled. The refusal: a quantity not whole or more than the ticked copies
// the goods code and kCountRefused; a number no longer consigned to the
// partner held_refused. settle_left after the last line refuses ticked
// copies no line took (the goods code and kCountRefused).
QString settle(db::Connection& c, const QString& operator_id, const QString& spbm, const QString& dwbm,
               double quantity, qint64 id, int line);
QString settle_left(db::Connection& c, const QString& operator_id, const QStringList& goods);
// The reversal of a settlement, for the goods: its numbers are consigned
// again; refused (the goods code and kMovedRefused) when one is no longer
// settled by it.
QString unsettle(db::Connection& c, qint64 id, const QString& spbm);
// The copies a settlement taken from a dispatch offers: the dispatch's
// numbers still consigned to its partner, ticked for the operator. A number
// the operator holds a copy of already (the dispatch taken again, or a
// number dispatched twice) is offered once.
void copy_dispatch_numbers(db::Connection& c, const QString& operator_id, qint64 dispatch_id);

// The reversal of a sales or retail return (kind 5 or 8, role 10), for the
// goods: the refusal of moved_since, with nothing written, when a number it
// brought back has moved since; else its rows are marked reversed (-3), the
// numbers are out of stock again with the tags of the step that issued them,
// and the sold copy each one marked returned is sold again.
QString give_back_sold(db::Connection& c, int vchtype, qint64 id, const QString& spbm, const QString& ckbm);
// The same for a consignment return (kind 30, role 13): the numbers are
// consigned again from the warehouse that dispatched them.
QString give_back_consigned(db::Connection& c, qint64 id, const QString& spbm, const QString& ckbm);

}  // namespace serials

class SerialDialog : public QDialog {
  Q_OBJECT
 public:
  QLabel* Label1 = nullptr;     // 录入
  QLineEdit* Edit1 = nullptr;   // the serial number typed
  ui::Grid* DBGrid1 = nullptr;  // 行号, 序列号, 序列号说明 (, 选择)
  db::Dataset ADOQuery1;

  // The connection and operator the next use works as; by default the
  // account set and the logged-in operator (tests run two workstations).
  void use_connection(db::Connection* c, const QString& operator_id);
  // Runs what Enter in the entry box runs.
  void type_sn(const QString& text);
  int current_row() const;
  void select_row(int row);

 protected:
  enum class Shape { Entry, Choice, Display };
  SerialDialog(QWidget* parent, const QString& name, const QString& caption, Shape shape);

  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  virtual void FormShow() = 0;
  virtual void enter_sn(const QString& sn) { Q_UNUSED(sn); }
  // Closing by anything but 确 定 (取 消, the close box, Esc).
  virtual void cancelled() {}

  db::Connection& conn();
  const QString& op() const { return op_; }
  // Loads the list: "select * from serial where " + where + order.
  void list(const QString& where, const QVariantList& values, const QString& order);
  // Running numbers 1 … n in list order, written back to the rows.
  void renumber();
  int count(const QString& where, const QVariantList& values);
  int max_input_id(const QString& where, const QVariantList& values);
  // Writes pending edits of the list (notes, deleted rows).
  void write_list();
  // Deletes the first listed row carrying the current row's number.
  void delete_current();
  // Runs database work; a failure shows the database's message and leaves
  // the dialog open. False on failure.
  bool guarded(const std::function<void()>& f);
  QPushButton* button(const QString& name, const QString& caption);

 private:
  db::Connection* conn_ = nullptr;
  QString op_;
  bool fixedConnection_ = false;
};
