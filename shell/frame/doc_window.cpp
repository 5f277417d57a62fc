/*
 * Runs the dialog in which a document is entered, viewed, printed and closed, built from a DocSpec
 * that lists its header rows and buttons. The header row in ADOQuery1 is the state: typed text and
 * picker choices go into it through set_header, and header_from_row and the pickers show it again.
 * On showing, FormShow copies the shared opening values and either starts a blank document with
 * append_init or reads a stored one with select_init, after which apply_state sets the buttons.
 * Browsing and a finished reversal repeat select_init and apply_state. Closing passes through
 * exit_window, which may save first, and reject then resets the shared values for the next window.
 */
#include "shell/frame/doc_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/commit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/settings.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace shell {

const QString kSaveQuestion = QStringLiteral("单据是否保存。   ");

namespace {

QLabel* marker(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QLatin1String(name));
  l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; padding: 2px 8px; font-weight: bold; }"));
  l->hide();
  return l;
}
}  // namespace

DocWindow::DocWindow(const DocSpec& spec, QWidget* parent) : DocWindow(QList<const DocSpec*>{&spec}, parent) {}

// The list must not be empty, since its first kind shapes the window. The DocSpec pointers are
// kept, so the specs have to outlive the window.
DocWindow::DocWindow(const QList<const DocSpec*>& kinds, QWidget* parent)
    : QDialog(parent), kinds_(kinds), spec_(kinds.first()) {
  const DocSpec& spec = *spec_;
  setWindowTitle(QString::fromUtf8(spec.caption));
  // The update table and the column widths are set once, from the first kind. use_kind does not
  // set them again, so the kinds of one window must share a header table.
  ADOQuery1.setUpdateTable(header_table(), {QStringLiteral("id")});

  header_ = new QGridLayout;
  header_->setHorizontalSpacing(6);
  DBDateTimeEditEh1 = new ui::DateEdit(this);
  DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
  dxDBEdit3 = new QLineEdit(this);
  dxDBEdit3->setObjectName(QStringLiteral("dxDBEdit3"));
  dxDBEdit2 = new QLineEdit(this);
  dxDBEdit2->setObjectName(QStringLiteral("dxDBEdit2"));
  // What is typed is what is saved: no more than the columns hold.
  limit_to_column(dxDBEdit3, header_table(), QStringLiteral("djbh"));
  limit_to_column(dxDBEdit2, header_table(), QStringLiteral("zy"));
  // The date, number and memo boxes must exist by now, because make_box hands these three out
  // instead of creating them.
  lay_out_header(spec.header);
  Label11 = marker(this, "Label11", "已冲红");
  Label13 = marker(this, "Label13", "红字反冲");

  auto* buttons = new QHBoxLayout;
  for (const DocButtonSpec& b : spec.buttons) {
    QPushButton* p = make_button(this, QLatin1String(b.name), QString::fromUtf8(b.caption));
    buttons_.insert(static_cast<int>(b.role), p);
    buttons->addWidget(p);
  }
  buttons->addStretch();

  auto* markers = new QHBoxLayout;
  markers->addStretch();
  markers->addWidget(Label11);
  markers->addWidget(Label13);
  totals_ = new QHBoxLayout;
  body_ = new QVBoxLayout(this);
  body_->addLayout(markers);
  body_->addLayout(header_);
  body_->addLayout(totals_);
  body_->addLayout(buttons);

  // An empty date becomes the business date when the field is left.
  connect(DBDateTimeEditEh1, &QLineEdit::editingFinished, this, [this] {
    if (!editable()) return;
    DBDateTimeEditEh1->setDateIfNone(login_date.date());
    // Leaving the box unchanged is no change of the document.
    const QVariant rq = header(QStringLiteral("rq"));
    // The dates are compared as dates, not as stored text. untouched() compares the row with its
    // snapshot, so writing the same day back in another form would count as an edit.
    if (rq.isNull() || db::to_date(rq) != DBDateTimeEditEh1->date())
      set_header(QStringLiteral("rq"), db::date_text(DBDateTimeEditEh1->date()));
  });
  // textEdited fires for typing and not for setText, so filling the boxes in header_from_row does
  // not write back into the row.
  connect(dxDBEdit2, &QLineEdit::textEdited, this, [this](const QString& t) { set_header(QStringLiteral("zy"), t); });
  connect(dxDBEdit3, &QLineEdit::textEdited, this, [this](const QString& t) { set_header(QStringLiteral("djbh"), t); });

  if (QPushButton* b = button(DocButton::Prev)) connect(b, &QPushButton::clicked, this, [this] { browse(false); });
  if (QPushButton* b = button(DocButton::Next)) connect(b, &QPushButton::clicked, this, [this] { browse(true); });
  if (QPushButton* b = button(DocButton::Print)) connect(b, &QPushButton::clicked, this, [this] { print_button(); });
  if (QPushButton* b = button(DocButton::Reverse)) connect(b, &QPushButton::clicked, this, [this] { reverse_document(); });
  if (QPushButton* b = button(DocButton::Exit)) connect(b, &QPushButton::clicked, this, [this] { reject(); });
}

// Switches the window to another of its kinds; an unknown number returns false and leaves the
// current kind. The boxes stay as the first kind built them and just their labels change, matched
// by position, so the kinds must list their header rows in the same order.
bool DocWindow::use_kind(int djlx) {
  for (const DocSpec* s : kinds_)
    if (s->djlx == djlx) {
      spec_ = s;
      setWindowTitle(QString::fromUtf8(s->caption));
      for (qsizetype i = 0; i < header_slots_.size() && i < s->header.size(); ++i)
        header_slots_[i].label->setText(QString::fromUtf8(s->header[i].label));
      kind_chosen();
      return true;
    }
  return false;
}

QString DocWindow::document_title() const {
  return QString::fromUtf8(spec_->print_title ? spec_->print_title : spec_->caption);
}

// Gives null for a role this kind has no button for, so callers test the result before using it.
QPushButton* DocWindow::button(DocButton role) const { return buttons_.value(static_cast<int>(role)); }

// Three rows to a line, each a label and its box; a row sharing the cell of
// the one before stands on it.
void DocWindow::lay_out_header(const QVector<HeaderRow>& rows) {
  int cell = 0, row_at = 0, col_at = 0;
  for (const HeaderRow& r : rows) {
    QWidget* box = make_box(r);
    auto* l = new QLabel(QString::fromUtf8(r.label), this);
    l->setBuddy(box);
    // Each cell takes two grid columns, label and box: cells 0, 1 and 2 go to columns 0, 2 and 4
    // of row 0, and cell 3 starts row 1 at column 0. A sharing row reuses the last position
    // without counting a cell; the very first row has nothing to share and takes its own.
    if (!r.shares_cell || header_slots_.isEmpty()) {
      row_at = cell / 3;
      col_at = (cell % 3) * 2;
      ++cell;
    }
    header_->addWidget(l, row_at, col_at, Qt::AlignRight);
    header_->addWidget(box, row_at, col_at + 1);
    header_slots_.push_back({box, l});
  }
}

QWidget* DocWindow::make_box(const HeaderRow& r) {
  switch (r.box) {
    case HeaderBox::EntryDate:
      return DBDateTimeEditEh1;
    case HeaderBox::DocNumber:
      return dxDBEdit3;
    case HeaderBox::Memo:
      return dxDBEdit2;
    case HeaderBox::Date: {
      auto* d = new ui::DateEdit(this);
      d->setObjectName(QLatin1String(r.name));
      return d;
    }
    case HeaderBox::Number: {
      auto* e = new ui::NumberEdit(this);
      e->setObjectName(QLatin1String(r.name));
      e->setDecimals(r.decimals);
      if (r.negative) e->setAllowNegative(true);
      // With 2 shown decimals the mask is "0.##", which drops trailing zeros; the decimals that
      // can be typed are set separately above.
      e->setDisplayMask(QStringLiteral("0.") + QString(r.shown_decimals, QLatin1Char('#')));
      return e;
    }
    case HeaderBox::Picker: {
      auto* edit = new ui::ButtonEdit(this);
      edit->setObjectName(QLatin1String(r.name));
      add_picker(edit, QLatin1String(r.column), r.use);
      return edit;
    }
  }
  return nullptr;
}

PickerField* DocWindow::add_picker(ui::ButtonEdit* edit, const QString& column, const PickerUse& use) {
  auto* f = new PickerField(edit, use, this);
  // Asked anew at each call, so the picker follows the window as it moves between entering and
  // viewing.
  f->may_edit = [this] { return editable(); };
  // After a choice, or Enter with nothing chosen, the next box.
  f->next_focus = [this, edit]() -> QWidget* {
    focus_after(edit);
    // focus_after has already moved the focus, so no widget is handed back.
    return nullptr;
  };
  f->store = [this, column](const QString& code, const QString& name) {
    set_header(column, code);
    // A document keeps the project's name beside its code: both or neither.
    if (column == QLatin1String("project_bm"))
      set_header(QStringLiteral("project_mc"), code.isEmpty() ? QVariant() : QVariant(name));
    // Called after the row holds the new code, and the project name with it, so the handler can
    // read both through header().
    header_chosen(column);
  };
  // pickers_ and picker_columns_ are parallel lists: index i in one belongs to index i in the
  // other, and picker(), append_init and select_init rely on it.
  pickers_ << f;
  picker_columns_ << column;
  return f;
}

QWidget* DocWindow::header_widget(const char* name) const {
  for (const HeaderSlot& s : header_slots_)
    if (s.box->objectName() == QLatin1String(name)) return s.box;
  return nullptr;
}

QLabel* DocWindow::header_label(const QWidget* box) const {
  for (const HeaderSlot& s : header_slots_)
    if (s.box == box) return s.label;
  return nullptr;
}

void DocWindow::show_header_box(QWidget* box, bool shown) {
  box->setVisible(shown);
  if (QLabel* l = header_label(box)) l->setVisible(shown);
}

PickerField* DocWindow::picker(const QString& column) const {
  const int i = picker_columns_.indexOf(column);
  return i < 0 ? nullptr : pickers_[i];
}

// Maps a column named by a failed check to its box. Null means the header has no such box, and
// show_refusal then turns to the lines.
QWidget* DocWindow::header_control(const QString& column) const {
  if (column == QLatin1String("rq")) return DBDateTimeEditEh1;
  if (column == QLatin1String("djbh")) return dxDBEdit3;
  const PickerField* f = picker(column);
  return f ? f->edit() : nullptr;
}

bool DocWindow::confirm_reversal() {
  const QPushButton* b = button(DocButton::Reverse);
  // The button's enabled state carries apply_state's tests (posted, not yet flagged, right held),
  // so they apply here too however this is called.
  if (mode_ != 2 || !b || !b->isEnabled()) return false;
  return ask_confirm_no(QStringLiteral("自动产生一张红冲票，是否继续？"));
}

// A success and a document found already reversed both reload the row, so that the markers and
// buttons show its stored state. Another failure leaves the window as it was after the message,
// and just a success sets return_value.
void DocWindow::reversal_done(bool ok, const QString& message, bool already_done) {
  if (!ok && !message.isEmpty()) show_info(message);
  if (!ok && !already_done) return;
  if (ok) return_value = QStringLiteral("hc");
  select_init();
  apply_state();
}

void DocWindow::set_lines_widget(QWidget* w) {
  // Inserting right before the totals keeps several widgets in the order they were added; the
  // stretch of 1 gives them the spare height.
  body_->insertWidget(body_->indexOf(totals_), w, 1);
  lines_widgets_ << w;
}

// Tab walks the header in Enter's order, then the lines, then the buttons,
// whatever order the member built them in.
void DocWindow::order_tab() {
  tab_ordered_ = true;
  QWidget* previous = nullptr;
  for (QWidget* w : header_boxes()) {
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
    // Enter in a header box other than a picker's moves on, after the box's
    // own handling of the key.
    if (!qobject_cast<ui::ButtonEdit*>(w)) w->installEventFilter(this);
  }
  QList<QWidget*> lines;
  for (QWidget* w : lines_widgets_)
    if (w->focusPolicy() & Qt::TabFocus) lines << w;
  if (lines.isEmpty() || spec_->buttons.isEmpty()) return;
  const auto in_lines = [&lines](QWidget* w) {
    for (QWidget* l : lines)
      if (w == l || l->isAncestorOf(w)) return true;
    return false;
  };
  // Walks back from the first button to the nearest widget that takes Tab and is not part of the
  // lines, and hangs the lines behind it. setTabOrder places each one directly after its
  // predecessor, which leaves the buttons following the last. The focus chain is a ring, so the
  // walk also stops on reaching the window itself, and then the order is left alone.
  QWidget* before = button(spec_->buttons.first().role);
  do {
    before = before ? before->previousInFocusChain() : nullptr;
  } while (before && before != this && (in_lines(before) || !(before->focusPolicy() & Qt::TabFocus)));
  if (!before || before == this) return;
  for (QWidget* l : lines) {
    QWidget::setTabOrder(before, l);
    before = l;
  }
}

namespace {

// A read-only line edit can still hold the focus, but Enter should not stop there, so it is ruled
// out along with hidden and disabled boxes.
bool takes_input(const QWidget* w) {
  if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
  const auto* e = qobject_cast<const QLineEdit*>(w);
  return !e || !e->isReadOnly();
}

}  // namespace

QList<QWidget*> DocWindow::header_boxes() const {
  QList<QWidget*> out;
  for (const HeaderSlot& s : header_slots_) out << s.box;
  return out;
}

// Enter walks the header in the rows' order over every box that takes input
// now, and then goes into the lines.
void DocWindow::focus_after(QWidget* box) {
  const QList<QWidget*> boxes = header_boxes();
  // A box outside the header has index -1, so i starts at 0, the loop is skipped and the focus
  // goes straight to the lines. For the box at index 2 the search starts at 3.
  for (qsizetype i = boxes.indexOf(box) + 1; i > 0 && i < boxes.size(); ++i)
    if (takes_input(boxes[i])) {
      boxes[i]->setFocus(Qt::TabFocusReason);
      return;
    }
  enter_lines();
}

void DocWindow::enter_lines() {
  for (QWidget* w : lines_widgets_)
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  // A document of header fields only: on to its save.
  if (QPushButton* b = button(DocButton::Save); b && b->isVisible() && b->isEnabled()) b->setFocus(Qt::TabFocusReason);
}

// A given target wins over the field's own box, and with neither the failure is taken to concern a
// line. An empty message moves the focus without showing anything.
void DocWindow::show_refusal(const CheckFailure& f, QWidget* target) {
  if (!f.message.isEmpty()) show_info(f.message);
  if (!target) target = header_control(f.field);
  if (!target) {
    focus_line(f);
    return;
  }
  if (target->isEnabled() && target->isVisible()) target->setFocus();
}

// Goes to the first usable lines widget; the failure itself, and so the line it concerns, is not
// looked at here.
void DocWindow::focus_line(const CheckFailure&) {
  for (QWidget* w : lines_widgets_)
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus();
      return;
    }
}

bool DocWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
      // The box's own key handling can run a member's code that destroys the box, so it is held by
      // a guarded pointer and tested again afterwards.
      QPointer<QWidget> box = static_cast<QWidget*>(o);
      // A picker box (a member may watch its keys too) is its field's.
      if (!qobject_cast<ui::ButtonEdit*>(box.data()) && header_boxes().contains(box.data())) {
        // The box's own Enter first (a member's handler may move the focus);
        // a date box refusing what was typed keeps it (it takes the key).
        e->ignore();
        static_cast<QObject*>(box.data())->event(e);
        const bool refused = qobject_cast<ui::DateEdit*>(box.data()) && e->isAccepted();
        // The focus advances only if it is still on the box; a handler that has already moved it
        // keeps its choice.
        if (box && !refused && focusWidget() == box) focus_after(box);
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

void DocWindow::add_above_header(QWidget* w) { body_->insertWidget(body_->indexOf(header_), w); }

PrintVars DocWindow::partner_print_vars() const {
  QString dwmc, dz, dh, khh, sh, yb;
  db::Query q = account_db().run(QStringLiteral("select dwmc, dz, dh, khh, sh, yb from wldwbm where dwbm=?"),
                                 {header(QStringLiteral("dwbm")).toString()});
  if (q.next()) {
    dwmc = q.value(0).toString();
    dz = q.value(1).toString();
    dh = q.value(2).toString();
    khh = q.value(3).toString();
    sh = q.value(4).toString();
    yb = q.value(5).toString();
  }
  // The six names are returned even when the partner is not found, with empty values, so a layout
  // using them still gets its variables.
  return {{QStringLiteral("单位名称"), dwmc}, {QStringLiteral("单位地址"), dz}, {QStringLiteral("单位电话"), dh},
          {QStringLiteral("单位帐号"), khh},  {QStringLiteral("单位税号"), sh}, {QStringLiteral("单位邮编"), yb}};
}

// Null stands for a missing row and a missing column as well as for a null value, so callers
// cannot tell these apart.
QVariant DocWindow::header(const QString& column) const {
  if (ADOQuery1.rowCount() == 0 || !ADOQuery1.hasColumn(column)) return {};
  return ADOQuery1.value(0, column);
}

void DocWindow::set_header(const QString& column, const QVariant& v) {
  // A column the loaded header table lacks is skipped silently, so common code can set a column
  // without asking which of the two tables it works on.
  if (ADOQuery1.rowCount() == 0 || !ADOQuery1.hasColumn(column)) return;
  ADOQuery1.setValue(0, column, v);
}

void DocWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Done at the first showing and not in the constructor, because the lines widgets are added
  // through set_lines_widget after this constructor has run.
  if (!tab_ordered_) order_tab();
  // A spontaneous show comes from the window system, such as restoring a minimised window. Running
  // FormShow then would replace the document being entered.
  if (!e->spontaneous()) FormShow();
}

void DocWindow::FormShow() {
  closing_ = false;
  if (spec_->centred) {
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  } else {
    place_in_main_area(this, QSize(640, 480));
  }
  post_action.clear();
  jgck_spbm.clear();
  // A window of several kinds finds its kind number in para1. This comes before the code below
  // that reads spec_, such as the draft test; text that is no number gives 0, and an unknown
  // number keeps the present kind.
  if (kinds_.size() > 1) use_kind(para1.trimmed().toInt());
  dxDBEdit3->setReadOnly(!sys_config.djbh_modify);
  // Copied into members because the shared values change while a window is open: show_record, for
  // one, sets open_mode to 3 for the window it shows.
  mode_ = open_mode;
  id_ = open_id;
  // Mode 1 covers both a new document and a reopened draft; from_draft tells them apart, for kinds
  // that have drafts.
  draft_ = spec_->drafts && mode_ == 1 && from_draft == 1;
  on_show();
  if (keeps_serials()) {
    if (spec_->serial_word) serial_djlx = QString::fromLatin1(spec_->serial_word);
    // Numbers this operator typed for a document never saved, and the ticks
    // this operator left, go; another workstation's stay.
    db::Connection& c = account_db();
    const QString me = QString::number(czy_id);
    c.exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"), {me});
    c.exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkczy=?"), {me});
  }
  apply_layout();
  set_editable(editable());
  Label11->hide();
  Label13->hide();
  if (mode_ == 1 && !draft_) append_init();
  else select_init();
  if (!editable()) sp_info.spbm.clear();
  apply_state();
  if (!pickers_.isEmpty() && pickers_.first()->edit()->isEnabled()) pickers_.first()->edit()->setFocus();
}

void DocWindow::set_editable(bool on) {
  for (PickerField* f : pickers_) {
    f->edit()->setReadOnly(!on);
    f->edit()->setButtonEnabled(on);
  }
  DBDateTimeEditEh1->setReadOnly(!on);
  dxDBEdit2->setReadOnly(!on);
  // The document number needs two permissions: an editable document and the setting that lets
  // numbers be typed.
  dxDBEdit3->setReadOnly(!on || !sys_config.djbh_modify);
  set_member_editable(on);
}

void DocWindow::append_init() {
  new_lines();
  // The condition is never true, so the load brings the columns without rows, and appendRow then
  // adds the single blank header row.
  ADOQuery1.load(account_db(), QStringLiteral("select * from %1 where 1=2").arg(header_table()));
  ADOQuery1.appendRow();
  set_header(QStringLiteral("rq"), db::date_text(login_date.date()));
  set_header(QStringLiteral("djgs"), QStringLiteral("自定义"));
  set_header(QStringLiteral("djlx"), spec_->djlx);
  set_header(QStringLiteral("sfje"), 0.0);
  set_header(QStringLiteral("zdr"), czy_name);
  // With typed numbers each new document starts empty: the user types its own.
  QString djbh;
  // The first match decides: orders use their own numbering, then a kind whose counter switch is
  // on in KG takes a serial number, and the rest are numbered by kind and date. A counter_switch
  // of 0 means the kind has no such switch.
  if (!sys_config.djbh_modify) {
    if (spec_->orders) djbh = make_ddbh(spec_->djlx, login_date.date());
    else if (spec_->counter_switch > 0 && sys_config.KG[spec_->counter_switch]) djbh = make_djbh_serial(spec_->djlx);
    else djbh = make_djbh(spec_->djlx, login_date.date());
  }
  set_header(QStringLiteral("djbh"), djbh);
  for (int i = 0; i < pickers_.size(); ++i) {
    pickers_[i]->clear();
    set_header(picker_columns_[i], QString());
  }
  // Runs after the pickers are emptied, so defaults it sets are not wiped, and before
  // header_from_row, so the boxes show them.
  header_defaults();
  header_from_row();
  setWindowTitle(QStringLiteral("制单：") + czy_name);
  after_new();
  // The snapshot is taken last, after after_new(), so that values the window filled in itself do
  // not count as the user's changes in untouched().
  fresh_header_.clear();
  for (int c = 0; c < ADOQuery1.columnCount(); ++c) fresh_header_ << ADOQuery1.value(0, c);
}

// True for a new document whose header still equals the snapshot and which has no lines entered. A
// draft or a viewed document is not counted as untouched.
bool DocWindow::untouched() const {
  if (mode_ != 1 || draft_ || ADOQuery1.rowCount() == 0 || fresh_header_.size() != ADOQuery1.columnCount())
    return false;
  for (int c = 0; c < ADOQuery1.columnCount(); ++c)
    if (ADOQuery1.value(0, c) != fresh_header_[c]) return false;
  return !lines_entered();
}

void DocWindow::select_init() {
  // An empty snapshot no longer matches the column count, so untouched() returns false for a
  // document read from the database.
  fresh_header_.clear();
  ADOQuery1.load(account_db(), QStringLiteral("select * from %1 where id=?").arg(header_table()), {id_});
  sel_id = id_;
  load_lines(id_);
  for (int i = 0; i < pickers_.size(); ++i) {
    pickers_[i]->show_code(header(picker_columns_[i]).toString());
  }
  header_from_row();
  setWindowTitle(QStringLiteral("制单：") + header(QStringLiteral("zdr")).toString());
  markers();
  after_load();
}

void DocWindow::header_from_row() {
  const QVariant rq = header(QStringLiteral("rq"));
  // A null date becomes an invalid QDate, which is passed on so that the previous document's date
  // does not stay in the box.
  DBDateTimeEditEh1->setDate(rq.isNull() ? QDate() : db::to_date(rq));
  dxDBEdit3->setText(header(QStringLiteral("djbh")).toString());
  dxDBEdit2->setText(header(QStringLiteral("zy")).toString());
}

// hcbz alone marks a document that has been reversed, and hcbz together with hcd marks the
// reversing one. At most one marker shows, and hcd without hcbz shows neither.
void DocWindow::markers() {
  const bool hcd = db::to_flag(header(QStringLiteral("hcd")));
  const bool hcbz = db::to_flag(header(QStringLiteral("hcbz")));
  Label13->setVisible(hcd && hcbz);
  Label11->setVisible(hcbz && !hcd);
}

// Recomputes the buttons from the mode and the loaded row, so it has to follow each load. Roles
// without a button are passed over, and member_state() comes last so that a member's settings
// prevail over these.
void DocWindow::apply_state() {
  const bool fresh = mode_ == 1 && !draft_;
  const bool flagged = db::to_flag(header(QStringLiteral("hcbz")));
  const bool right = kind_right();
  auto set = [this](DocButton r, bool on) {
    if (QPushButton* b = button(r)) b->setEnabled(on);
  };
  set(DocButton::Prev, !fresh);
  set(DocButton::Next, !fresh);
  set(DocButton::Save, fresh);
  set(DocButton::Layout, mode_ == 1);
  // The source picker's button stays off until that picker is registered.
  set(DocButton::Order, fresh && spec_->source_picker &&
                            window_show_registered(QString::fromLatin1(spec_->source_picker)));
  set(DocButton::History, mode_ >= 2 && !flagged);
  // Only a posted document is reversed: a draft or a pending row reached by
  // 前一张/后一张 is not.
  const bool posted = db::to_int64(header(QStringLiteral("draft"))) == 0;
  set(DocButton::Reverse, mode_ == 2 && posted && !flagged && right);
  member_state();
}

bool DocWindow::kind_right() const {
  int right = 0;
  if (spec_->orders) {
    if (const OrderKind* k = find_order_kind(spec_->djlx)) right = k->right;
  } else if (const DocKind* k = find_doc_kind(spec_->djlx)) {
    right = k->right;
  }
  // A right of 0 means that none is required; a kind found in neither table ends up here with 0 as
  // well.
  return right == 0 || current_rights().has(right);
}

QString DocWindow::header_table() const {
  return spec_->orders ? QStringLiteral("prindxdd") : QStringLiteral("prindx");
}

// Moves to the nearest document of the same kind by id: among 3, 7 and 9, standing on 7, forward
// gives 9 and back gives 3. With none left, min or max yields null, and the window stays on its
// document and returns false.
bool DocWindow::browse(bool forward) {
  QVariant v;
  if (spec_->orders) {
    v = account_db().scalar(forward ? QStringLiteral("select min(id) from prindxdd where djlx=? and id>?")
                                    : QStringLiteral("select max(id) from prindxdd where djlx=? and id<?"),
                            {spec_->djlx, id_});
  } else if (spec_->browse_every_row) {
    v = account_db().scalar(forward ? QStringLiteral("select min(id) from prindx where djlx=? and id>?")
                                    : QStringLiteral("select max(id) from prindx where djlx=? and id<?"),
                            {spec_->djlx, id_});
  } else {
    // Drafts are browsed among drafts and posted documents among posted ones; the branch above
    // applies no such filter.
    const int draft = draft_ ? 1 : 0;
    v = account_db().scalar(forward ? QStringLiteral("select min(id) from prindx where djlx=? and draft=? and id>?")
                                    : QStringLiteral("select max(id) from prindx where djlx=? and draft=? and id<?"),
                            {spec_->djlx, draft, id_});
  }
  if (v.isNull()) return false;
  id_ = db::to_int64(v);
  select_init();
  apply_state();
  return true;
}

void DocWindow::show_record(const QString& window, const QString& code) {
  if (code.trimmed().isEmpty()) return;
  // para1 and open_mode are how the other window learns what to show, so both are set before it is
  // shown.
  para1 = code;
  open_mode = 3;
  show_registered_window(window);
}

// Content means that some picker shows a name; the memo, the amounts and the lines are not looked
// at.
bool DocWindow::has_content() const {
  for (PickerField* f : pickers_)
    if (!f->name().trimmed().isEmpty()) return true;
  return false;
}

bool DocWindow::print_document() {
  // The check applies while entering, drafts included; a document opened for viewing prints
  // without it.
  if (mode_ == 1 && !print_check()) return false;
  db::Dataset& lines = print_lines();
  // The kind the print dialog drops blank lines by ("100" for purchase orders).
  const OrderKind* order = spec_->orders ? find_order_kind(spec_->djlx) : nullptr;
  const QString kind = order ? order->cur_djlx : QString::number(spec_->djlx);
  if (mode_ >= 2 || draft_) drop_blank_rows(lines, kind);
  print_rows(lines, QString::fromLatin1(spec_->print_key), print_vars(), kind,
             {.view = print_view(), .title = document_title()});
  if (!pickers_.isEmpty() && pickers_.first()->edit()->isEnabled()) pickers_.first()->edit()->setFocus();
  return true;
}

// False keeps the window open. After the question post_action decides: "bill" and "draft" must
// save successfully, "exit" drops the unsaved serial numbers, and anything else returns to the
// document.
bool DocWindow::exit_window() {
  // What is asked about, and saved, is what the boxes show.
  if (mode_ == 1 && editable() && !ui::commit_screen(this)) return false;
  if (mode_ == 1 && has_content() && !untouched()) {
    ask_exit();
    if (post_action == QLatin1String("bill")) {
      // Rereads the settings row, so books opened or closed on another workstation count. The
      // draft branch does without this test and without before_bill().
      if (!books_opened()) {
        show_info(kOkflagRefused);
        return false;
      }
      if (!before_bill() || !save_check() || !save_data()) return false;
    } else if (post_action == QLatin1String("draft")) {
      if (!save_check() || !save_data()) return false;
    } else if (post_action == QLatin1String("exit")) {
      account_db().exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"),
                        {QString::number(czy_id)});
    } else {
      return false;  // closed without a choice: back to the document
    }
  }
  return true;
}

void DocWindow::ask_exit() { ask_post_action(QString(), post_action); }

void DocWindow::ask_save_question() {
  const std::optional<bool> save = ask_confirm_or_stay(kSaveQuestion);
  // Yes gives "bill" and no gives "exit"; staying leaves the action empty, which exit_window takes
  // as going back to the document.
  post_action = !save ? QString() : *save ? QStringLiteral("bill") : QStringLiteral("exit");
}

void DocWindow::reject() {
  // With closing_ set, a repeated call goes through without asking again; FormShow clears it for
  // the next showing.
  if (!closing_ && !exit_window()) return;
  closing_ = true;
  // The ticks are released only while the connection is open, so the window can still close once
  // the account set has been disconnected.
  if (keeps_serials() && account_db().isOpen())
    account_db().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkczy=?"),
                      {QString::number(czy_id)});
  // What the window leaves behind for the next document window. An order
  // window is also shown over a document being entered (the order picker's
  // 查看单据), whose partner and goods values stay.
  if (!spec_->orders) {
    sp_info = SpInfo();
    jgck_spbm.clear();
    sel_dwbm.clear();
    sel_dwmc.clear();
    from_draft = 0;
  }
  post_action.clear();
  cur_djlx = QStringLiteral("-100");
  on_close();
  QDialog::reject();
}

}  // namespace shell
