#pragma once
// The frame every document window is built on: open modes, the header with
// its picker fields, the lines grid, the buttons and their state per mode,
// the reversal markers, browsing, printing and the exit prompt. A member
// window is its DocSpec row plus the hooks below; saving and red reversal are
// the hooks save_check / save_data / reverse.
//
// Modes: 1 a new document, or a draft being finished (from_draft, in the
// kinds that keep drafts); 2 opened from a query (红冲 allowed); 3 viewed.
#include <QDialog>
#include <QHash>
#include <QVector>

#include "platform/db/dataset.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/header_row.h"
#include "shell/frame/picker_field.h"
#include "shell/print/print.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {
class ButtonEdit;
class DateEdit;
class Grid;
}  // namespace ui

namespace shell {

struct CheckFailure;

// Field names reach the hooks as the layout spells them, in any case.
inline bool same_field(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The exit question of the documents without drafts.
extern const QString kSaveQuestion;

// The buttons whose state the frame keeps (Allocate and Reselect: the
// vouchers' 自动分配 and 重选单据, kept by the member).
enum class DocButton { Print, Save, Exit, History, Order, Prev, Next, Layout, Reverse, Stop, Allocate, Reselect };

struct DocButtonSpec {
  DocButton role;
  const char* name;     // object name
  const char* caption;
};

struct DocSpec {
  int djlx;
  const char* caption;      // window title of the kind ("进货入库单")
  const char* serial_word;  // serial_djlx while the window is shown
  const char* print_key;
  int layout_kind;          // lpz kind
  bool drafts;              // may be opened to finish a draft; browses drafts then
  const char* source_picker;  // picker of 选择订单 / 重选单据 (by class name), or nullptr
  QVector<DocButtonSpec> buttons;  // in the order shown
  // Orders: header in prindxdd with their own ids and numbers (make_ddbh),
  // no drafts or reversal, the order kind's right; no serial numbers.
  bool orders = false;
  // The KG switch that numbers new documents from the settings counter
  // (make_djbh_serial) instead of by day; 0: numbered by day.
  int counter_switch = 0;
  // The serial dialog on a line's quantity takes numbers out of stock
  // (Tserialinputout) rather than typing new ones (Tserialinputin).
  bool serial_out = false;
  // Stock kinds: the role of the serial rows a document owns, and the tags
  // its consumed in-stock and opening-stock rows get (0: not used).
  int serial_role = 0;
  int tag_stock_out = 0;
  int tag_opening_out = 0;
  // 前一张/后一张 walk every document of the kind, drafts included, rather
  // than the drafts or the posted ones apart.
  bool browse_every_row = false;
  // Stock kinds: the printed title.
  const char* print_title = nullptr;
  // The empty lines of a new document, and after the lines of a saved one.
  int blank_lines = 16;
  int blank_after_saved = 16;
  // Kept at its designed size in the middle of the desktop instead of being
  // placed over the main window.
  bool centred = false;
  // The header's fields in their order, three to a row; Enter walks them in
  // this order. The kinds of one window have the same boxes; a kind shown
  // puts its own labels on them.
  QVector<HeaderRow> header;
};

class DocWindow : public QDialog {
  Q_OBJECT
 public:
  DocWindow(const DocSpec& spec, QWidget* parent);
  // A window of several kinds: the row of the kind in para1 is taken at each
  // show (the first row until then); every row has the same buttons.
  DocWindow(const QList<const DocSpec*>& kinds, QWidget* parent);

  const DocSpec& spec() const { return *spec_; }
  // What a printed document is headed with: the kind's printed title, else
  // its caption.
  QString document_title() const;
  // Shows the window's row of this kind; false when it has none.
  bool use_kind(int djlx);
  // The window's copies of the form-open parameters.
  int mode() const { return mode_; }
  qint64 doc_id() const { return id_; }
  bool finishing_draft() const { return draft_; }
  // The header and lines take changes (orders: while not locked).
  virtual bool editable() const { return mode_ < 2; }

  db::Dataset ADOQuery1;  // the header: one prindx row
  ui::DateEdit* DBDateTimeEditEh1;  // 录入日期 rq
  QLineEdit* dxDBEdit3;             // 编号 djbh
  QLineEdit* dxDBEdit2;             // 说明 zy
  QLabel* Label11;                  // 已冲红
  QLabel* Label13;                  // 红字反冲
  QPushButton* button(DocButton role) const;

  // Frame steps, also run by tests.
  void FormShow();
  void append_init();
  void select_init();
  // 前一张 (false) / 后一张 (true): the nearest document of the kind; false
  // when there is none and nothing changed.
  virtual bool browse(bool forward);
  // 打印: the lines and the variables handed to the print dialog. False when
  // a document being entered failed print_check (its message shown) and
  // nothing was printed.
  bool print_document();
  // What the print button runs (a member adds its automatic save).
  virtual void print_button() { print_document(); }
  // 退出: the exit prompt; false while the window has to stay open.
  virtual bool exit_window();
  // Esc, the close box and 退出 all go through the exit prompt.
  void reject() override;
  // The header row's value.
  QVariant header(const QString& column) const;
  void set_header(const QString& column, const QVariant& v);
  PickerField* picker(const QString& column) const;
  // The frame's control of a header column (a picker field, "rq", "djbh"),
  // where a refused check puts the focus; nullptr for any other.
  QWidget* header_control(const QString& column) const;
  // The boxes of the header in the rows' order.
  QList<QWidget*> header_boxes() const;
  // A header row's box by its object name, nullptr when the kind has none.
  template <class T>
  T* header_box(const char* name) const {
    return qobject_cast<T*>(header_widget(name));
  }
  QWidget* header_widget(const char* name) const;
  // The label beside a header box.
  QLabel* header_label(const QWidget* box) const;
  // Enter's way on from a header box: the next box that takes input, after
  // the last one the lines (enter_lines).
  void focus_after(QWidget* box);

 protected:
  // A header box and its label shown or hidden together.
  void show_header_box(QWidget* box, bool shown);
  // The header grid, for buttons beside the rows.
  QGridLayout* header_layout() const { return header_; }
  // The lines area (a grid, or nothing for header-only kinds) and the row of
  // captions below it.
  void set_lines_widget(QWidget* w);
  QHBoxLayout* totals_row() const { return totals_; }
  // A widget between the reversal markers and the header (a big title).
  void add_above_header(QWidget* w);
  // Enter past the last header box: into the lines (a member may choose the
  // column), or to the save button of a document without lines.
  virtual void enter_lines();
  // A refused check: its message, then the focus on what it refused:
  // `target` when given, else the header box of its field, else the lines,
  // where a refused line's cell keeps the cursor.
  void show_refusal(const CheckFailure& f, QWidget* target = nullptr);
  // The focus on a refused line's cell (row -1: the line the cursor is on);
  // by default the lines widget.
  virtual void focus_line(const CheckFailure& f);

  // Hooks.
  // At every show, before anything is read: reset the window's own state.
  virtual void on_show() {}
  // The kind's row was taken (a window of several kinds).
  virtual void kind_chosen() {}
  // Header values of a new document (the row exists; rq, zdr, djlx are set).
  virtual void header_defaults() {}
  // The lines of a new document / of the loaded one (id).
  virtual void new_lines() = 0;
  virtual void load_lines(qint64 id) = 0;
  // After the document is on screen (new or loaded).
  virtual void after_new() {}
  virtual void after_load() {}
  // The column layout of the lines.
  virtual void apply_layout() {}
  // Header fields of the member beyond the frame's (amounts, switches).
  virtual void set_member_editable(bool editable) { Q_UNUSED(editable); }
  // The document holds something the exit prompt asks about.
  virtual bool has_content() const;
  // A new document as it came up: its header as it was given (defaults and
  // presets) and no line entered. Leaving it asks nothing.
  bool untouched() const;
  // A line holds what the user entered (goods, an item, a settled amount).
  virtual bool lines_entered() const { return false; }
  // Saving (the check, then the transaction) and the red reversal; the frame
  // calls them from the exit prompt, the save button and 红冲.
  virtual bool save_check() { return true; }
  // What a document being entered must pass before it is printed.
  virtual bool print_check() { return save_check(); }
  // The exit prompt's question, answered into post_action ("bill", "draft"
  // or "exit"; empty: no choice, the window stays); by default the three-way
  // choice of the kinds with drafts.
  virtual void ask_exit();
  // The exit question of the kinds without drafts, "单据是否保存。   ": Yes
  // "bill", No "exit", closed without a choice (Esc, the close box) none.
  void ask_save_question();
  // The exit prompt chose "bill" and the books are open: questions asked
  // before the check (是否直接入库？); false stops.
  virtual bool before_bill() { return true; }
  // The window is closing: its own state goes.
  virtual void on_close() {}
  // The window takes serial numbers: its operator's unsaved numbers and
  // ticks go at show and at close (by default: its kind has a serial word).
  virtual bool keeps_serials() const { return spec_->serial_word != nullptr; }
  virtual bool save_data() { return false; }
  // 红冲单据: the red reversal of the shown document.
  virtual void reverse_document() {}
  // The print dialog's rows and the ordered variables.
  virtual db::Dataset& print_lines() = 0;
  virtual QTableView* print_view() { return nullptr; }
  virtual PrintVars print_vars() = 0;
  // The header partner's name, address, telephone, account, tax number and
  // post code as a printed document names them (blank without a partner).
  PrintVars partner_print_vars() const;
  // Called when a header picker chose (or restored) a code.
  virtual void header_chosen(const QString& column) { Q_UNUSED(column); }

  // The info buttons: the goods record (Tspbm1) or partner record (Twldwbm1)
  // of a code in view mode; nothing for an empty code.
  void show_record(const QString& window, const QString& code);

  // The last answer of the exit prompt: "bill", "draft" or "exit".
  QString post_action;
  // Applies the button table for the mode and the loaded flags.
  void apply_state();
  // 红冲 asked: true when the shown document may be reversed and the user
  // confirmed "自动产生一张红冲票，是否继续？".
  bool confirm_reversal();
  // After the reversal ran: a refusal is shown; a document reversed meanwhile
  // elsewhere, or reversed now, is shown as it stands, and the caller is told
  // (return_value "hc") when this window reversed it.
  void reversal_done(bool ok, const QString& message, bool already_done);
  // After apply_state: the member's own buttons and their state.
  virtual void member_state() {}
  // The right to change a saved document of the kind.
  bool kind_right() const;
  // prindx, or prindxdd for orders.
  QString header_table() const;
  // Header fields read-only or not.
  void set_editable(bool editable);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void order_tab();
  void lay_out_header(const QVector<HeaderRow>& rows);
  QWidget* make_box(const HeaderRow& row);
  PickerField* add_picker(ui::ButtonEdit* edit, const QString& column, const PickerUse& use);
  void markers();
  void header_from_row();
  QList<const DocSpec*> kinds_;
  const DocSpec* spec_;
  int mode_ = 1;
  qint64 id_ = 0;
  bool draft_ = false;
  bool closing_ = false;
  QVector<PickerField*> pickers_;
  QVector<QString> picker_columns_;
  QHash<int, QPushButton*> buttons_;
  QGridLayout* header_;
  QVBoxLayout* body_;
  QHBoxLayout* totals_;
  QList<QWidget*> lines_widgets_;
  struct HeaderSlot {
    QWidget* box;
    QLabel* label;
  };
  QVector<HeaderSlot> header_slots_;  // in the rows' order
  bool tab_ordered_ = false;
  QVariantList fresh_header_;  // the header of a new document as given
};

}  // namespace shell
