/*
 * Builds the list window and the edit window of a code table from one FlatFamily description, and
 * carries a row from grid to boxes to database. The list owns the dataset; showEdit hands over the
 * mode through the shared open_mode and the list itself through set_list, and the edit window then
 * fills its boxes from the owner's current row. A save copies the boxes into that row and lets the
 * owner write it. Closing the edit window cancels whatever was not written. Lookups answer in the
 * shared result1 and result2, which are read right after the call.
 */
#include "masterdata/common/flat.h"

#include "shell/print/print.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/common/picker.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/focus_entry.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/engine/lookups.h"
#include "shell/engine/pinyin.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace masterdata {

namespace {
// Both Enter keys count: Key_Return is the main one, Key_Enter the one on the keypad. The type is
// tested first because the cast holds only for key events.
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

// ---- list

FlatListBase::FlatListBase(const FlatFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.listCaption));
  // Four or more columns get the wide window of 760 pixels, three or fewer get 520.
  resize(family.columns.size() > 3 ? 760 : 520, 420);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  QVector<db::DatasetModel::Column> columns;
  for (const FlatColumn& c : family.columns)
    columns.push_back({QString::fromLatin1(c.column), QString::fromUtf8(c.caption), false});
  auto* model = new db::DatasetModel(&ADOQuery1, dxDBGrid1);
  model->setColumns(columns);
  dxDBGrid1->setModel(model);
  for (const FlatColumn& c : family.columns) {
    const QString field = QString::fromLatin1(c.column);
    if (c.kind == FlatColumn::DateColumn) dxDBGrid1->setDateField(field);
    if (c.kind == FlatColumn::CheckColumn) dxDBGrid1->setCheckField(field);
    if (c.kind == FlatColumn::Money) dxDBGrid1->setDisplayMask(field, QStringLiteral("0.00"));
  }
  dxDBGrid1->verticalHeader()->hide();
  dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  QVector<ListButton> row = family.buttons;
  // Must be taken before the default row is filled in, since row is not empty afterwards. It later
  // decides whether queryAndPrint has a say in the visible buttons.
  const bool standard = row.isEmpty();
  if (standard)
    row = {{family.addCaption, ListButton::Add}, {"修改", ListButton::Edit},   {"删除", ListButton::Delete},
           {"查询", ListButton::Query},          {"打印预览", ListButton::Print}, {"返回", ListButton::Close}};
  QPushButton** btns[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6};
  auto* buttons = buttons_ = new QHBoxLayout;
  for (int i = 0; i < row.size(); ++i) {
    QPushButton* b =
        shell::make_button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(row[i].caption));
    // Position alone picks the member. A seventh button would be named BitBtn7 and work, but no
    // member would point to it.
    if (i < 6) *btns[i] = b;
    buttons->addWidget(b);
    switch (row[i].action) {
      case ListButton::Add:
        connect(b, &QPushButton::clicked, this, [this] { add_row(); });
        break;
      case ListButton::Edit:
        connect(b, &QPushButton::clicked, this, [this] { edit_row(); });
        break;
      case ListButton::Delete:
        connect(b, &QPushButton::clicked, this, &FlatListBase::delete_row);
        break;
      case ListButton::Query:
        connect(b, &QPushButton::clicked, this, [this] { query_click(); });
        // A standard row creates this button even when it is hidden, so BitBtn4 is set either way.
        // A family with its own row shows what it lists, whatever queryAndPrint says.
        b->setVisible(!standard || family.queryAndPrint);
        break;
      case ListButton::Print:
        connect(b, &QPushButton::clicked, this, [this] { print_click(); });
        b->setVisible(!standard || family.queryAndPrint);
        break;
      case ListButton::Close:
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
        break;
      case ListButton::Own:
        connect(b, &QPushButton::clicked, this, [this, i] { own_click(i); });
        break;
    }
  }
  buttons->addStretch();
  body_ = new QHBoxLayout;
  body_->addWidget(dxDBGrid1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body_, 1);
  layout->addLayout(buttons);

  dxDBGrid1->installEventFilter(this);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { edit_row(); });
}

void FlatListBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Loading again then would throw the user back to the first row.
  if (e->spontaneous()) return;
  if (family_.fillsMainArea) shell::place_in_main_area(this);
  FormShow();
}

void FlatListBase::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // The rows are dropped when the program hides the list, and the next show reads them again
  // through FormShow. Minimising keeps them.
  if (!e->spontaneous()) ADOQuery1.clear();
}

bool FlatListBase::eventFilter(QObject* o, QEvent* e) {
  // Enter is consumed here, so neither the grid nor a default button of the dialog acts on the
  // same key press.
  if (o == dxDBGrid1 && isEnter(e)) {
    edit_row();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// Goes back to the family's own statement, so conditions set earlier through open_query do not
// outlast a hide and a new show.
void FlatListBase::FormShow() {
  open_query(QString::fromUtf8(family_.select));
  dxDBGrid1->setFocus();
}

// The statement and its values are kept before the load, so reopen_at can repeat them even after a
// load that failed. A DbError does not reach the caller; the list is then empty.
void FlatListBase::open_query(const QString& sql, const QVariantList& values) {
  sql_ = sql;
  values_ = values;
  try {
    ADOQuery1.load(account_db(), sql, values);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QString::fromLatin1(family_.table), {QString::fromLatin1(family_.codeColumn)});
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

// Without a usable index in the grid the first row counts as current. Only an empty list gives -1.
int FlatListBase::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

// Rows out of range are ignored, so callers may pass rowCount() - 1 of an empty list, which is -1.
// The current index is set as well as the selection, because current_row reads the index.
void FlatListBase::select_row(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return;
  dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(row, 0));
  dxDBGrid1->selectRow(row);
}

// When applyUpdates or the commit throws, acceptUpdates is not reached, so the changes stay
// pending for another try or for cancel_changes.
void FlatListBase::write_changes() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  ADOQuery1.applyUpdates(c);
  t.commit();
  ADOQuery1.acceptUpdates();
}

// The row number is read first, because an appended row goes away with the cancel. With rows 0 to
// 4 and a new row 5 current, five rows remain and row 4 becomes current.
void FlatListBase::cancel_changes() {
  const int row = current_row();
  ADOQuery1.cancelUpdates();
  select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

// open_query has already selected row 0, so the first row stays current when the code is no longer
// among the rows.
void FlatListBase::reopen_at(const QString& code) {
  open_query(sql_, values_);
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    if (ADOQuery1.text(r, QString::fromLatin1(family_.codeColumn)) == code) {
      select_row(r);
      return;
    }
}

// The row exists only in the dataset until write_changes. Defaults are set before any edit window
// fills its boxes, so they appear there as the row's values.
int FlatListBase::append_row() {
  const int row = ADOQuery1.appendRow();
  if (family_.newRowDefaults) family_.newRowDefaults(ADOQuery1, row);
  select_row(row);
  return row;
}

// Mode and owner must be set before exec, because showing the window runs FormShow, which reads
// both. Mode 1 is a new row and 2 an existing one; the edit window treats 3 as view only. A list
// that comes through here has to override edit_window, as the base returns null.
void FlatListBase::showEdit(int mode) {
  open_mode = mode;
  FlatEditBase* e = edit_window();
  e->set_list(this);
  e->exec();
}

// The row is appended before the window opens. If the window closes without a save,
// FlatEditBase::done cancels it again.
void FlatListBase::add_row() {
  append_row();
  showEdit(1);
}

void FlatListBase::edit_row() {
  if (ADOQuery1.rowCount() == 0) return;
  showEdit(2);
}

// Deletes in the database first and settles the dataset afterwards. A code in use and a database
// error end the same way: the pending delete is cancelled, the row is selected again and the user
// is told that it cannot be deleted.
void FlatListBase::delete_row() {
  const int row = current_row();
  if (row < 0) return;
  if (!ask_confirm(QStringLiteral("确认要删除？   "))) return;
  db::Connection& c = account_db();
  const QString code = ADOQuery1.text(row, QString::fromLatin1(family_.codeColumn));
  bool done = false;
  try {
    db::Transaction t(c);
    // A row another workstation writes meanwhile waits for the delete.
    lock_uses(c, family_.kind);
    if (!code_in_use(c, family_.kind, code)) {
      ADOQuery1.deleteRow(row);
      ADOQuery1.applyUpdates(c);
      t.commit();
      done = true;
    }
  } catch (const db::DbError&) {
    done = false;
  }
  if (!done) {
    ADOQuery1.cancelUpdates();
    select_row(row);
    show_info(kUsedCannotDelete);
    return;
  }
  ADOQuery1.acceptUpdates();
  // The row that moved up takes the selection. After deleting row 4 of five, row 3 is selected;
  // after deleting the only row, select_row gets -1 and does nothing.
  select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

// ---- edit window

namespace {
constexpr const char* kCodeEmpty = "请输入编码。   ";
constexpr const char* kCodeTaken = "编码重复,请重新输入。  ";

// focusAfter skips the fields refused here, so this decides where Enter can move the focus.
bool takesEnter(const FlatField& f) {
  return f.kind != FlatField::Check && f.kind != FlatField::Shown && !f.noEnter;
}

// Formats a value for a read-only box. Null gives an empty text, a date loses its time, and text
// that reads as a number gets two decimals: 5 becomes 5.00, while A12 stays as it is.
QString shownText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return db::to_date(v).toString(QStringLiteral("yyyy-MM-dd"));
  // A date of 10 characters followed by a blank and 00:00:00 makes 19 characters, of which the
  // first 10 are kept.
  const QString t = v.toString();
  // Dates stored as text carry a time of day that nobody typed.
  if (t.size() == 19 && t.endsWith(QLatin1String(" 00:00:00"))) return t.left(10);
  bool number = false;
  const double d = t.toDouble(&number);
  return number ? QString::number(d, 'f', 2) : t;
}
}  // namespace

// Creates one box per field in field order, so an index into family.fields is also the index into
// boxes_, lookupCodes_, enteredText_ and edited_. The lambdas, the event filter and the save all
// rely on this shared index.
FlatEditBase::FlatEditBase(const FlatFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.editCaption));
  auto* grid = new QGridLayout;
  // At least 1, because the field index is divided by it below.
  const int perLine = qMax(1, family.editColumns);
  int line = 0;
  for (int i = 0; i < family.fields.size(); ++i) {
    const FlatField& f = family.fields[i];
    const int col = (i % perLine) * 3;
    line = i / perLine;
    QWidget* box = nullptr;
    QWidget* label = nullptr;
    switch (f.kind) {
      case FlatField::Check:
        box = new QCheckBox(QString::fromUtf8(f.caption), this);
        break;
      case FlatField::Date: {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        box = d;
        break;
      }
      case FlatField::OptionalDate:
        box = new ui::DateEdit(this);
        break;
      case FlatField::WholeNumber: {
        auto* n = new ui::NumberEdit(this);
        n->setDecimals(0);
        // A minus is typed only where savedata refuses it with its message.
        bool refused = false;
        for (const FlatCheck& c : family.checks)
          refused |= c.kind == FlatCheck::NotNegative && qstrcmp(c.column, f.column) == 0;
        n->setAllowNegative(refused);
        // One character more than bytes leaves room for a minus: with bytes 4, -1234 still fits.
        if (f.bytes > 0) n->setMaxLength(f.bytes + 1);
        // textEdited is emitted for the user's typing but not for setText, so filling the box does
        // not mark it as edited.
        connect(n, &QLineEdit::textEdited, this, [this, i] { edited_[i] = true; });
        box = n;
        break;
      }
      case FlatField::Lookup: {
        auto* b = new ui::ButtonEdit(this);
        connect(b, &ui::ButtonEdit::buttonClicked, this, [this, i] { pick(i); });
        box = b;
        break;
      }
      case FlatField::Shown: {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        box = e;
        break;
      }
      case FlatField::Text: {
        auto* e = new QLineEdit(this);
        if (f.bytes > 0) shell::limit_gbk_bytes(e, f.bytes);
        box = e;
        break;
      }
    }
    // A check box carries its caption itself, so its label cell stays empty.
    if (f.kind != FlatField::Check) {
      label = new QLabel(QString::fromUtf8(f.caption) + QStringLiteral("："), this);
      grid->addWidget(label, line, col);
    }
    grid->addWidget(box, line, col + 1);
    if (f.mandatoryMark) grid->addWidget(new QLabel(QStringLiteral("(必填)"), this), line, col + 2);
    box->setObjectName(QString::fromLatin1(f.objectName));
    box->installEventFilter(this);
    boxes_ << box;
  }
  lookupCodes_.resize(boxes_.size());
  enteredText_.resize(boxes_.size());
  edited_.resize(boxes_.size());
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("增加"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("确定"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // line is the index of the last line, hence the + 1. Five lines give a height of 60 + 32 * 5 =
  // 220.
  resize(perLine > 1 ? 380 * perLine : 400, 60 + 32 * (line + 1));

  connect(BitBtn1, &QPushButton::clicked, this, &FlatEditBase::addClick);
  connect(BitBtn2, &QPushButton::clicked, this, &FlatEditBase::okClick);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Ignores case, and the first match wins. -1 means that no field edits the column, which field and
// lookup_code turn into a null result.
int FlatEditBase::field_index(const QString& column) const {
  for (int i = 0; i < family_.fields.size(); ++i)
    if (column.compare(QLatin1String(family_.fields[i].column), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QWidget* FlatEditBase::field(const QString& column) const {
  const int i = field_index(column);
  return i >= 0 ? boxes_[i] : nullptr;
}

QVariant FlatEditBase::lookup_code(const QString& column) const {
  const int i = field_index(column);
  return i >= 0 ? lookupCodes_[i] : QVariant();
}

// A show event from the window system must not fill the boxes again, or values typed but not saved
// would be lost.
void FlatEditBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Watches the boxes for Enter and for focus changes. The text a box has on entry is noted, and on
// leaving it decides whether a lookup is due. Enter is always consumed, so it does not press a
// dialog button.
bool FlatEditBase::eventFilter(QObject* o, QEvent* e) {
  const int i = boxes_.indexOf(static_cast<QWidget*>(o));
  if (i >= 0) {
    const FlatField& f = family_.fields[i];
    if (isEnter(e)) {
      enterIn(i);
      return true;
    }
    if (e->type() == QEvent::FocusIn) {
      // Back from another program or the box's menu, the box goes on as it
      // was left: what was typed before still counts as typed.
      if (auto* edit = qobject_cast<QLineEdit*>(boxes_[i]);
          edit && ui::focus_entry(static_cast<QFocusEvent*>(e)) != ui::FocusEntry::Resumed)
        enteredText_[i] = edit->text();
    } else if (e->type() == QEvent::FocusOut) {
      // A picker or a message box coming up is no leaving of the box.
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        auto* edit = qobject_cast<QLineEdit*>(boxes_[i]);
        // Comparing with the text on entry spares a lookup when nothing was typed, and keeps the
        // code that pick has just stored.
        if (f.kind == FlatField::Lookup && edit->text() != enteredText_[i]) resolveLookup(i);
        if (f.kind == FlatField::WholeNumber && f.zeroWhenLeftEmpty && edit->text().trimmed().isEmpty() &&
            !edit->isReadOnly()) {
          edit->setText(QStringLiteral("0"));
          // setText does not emit textEdited, so the flag is set by hand. Without it boxValue
          // would return the stored value instead of this 0.
          edited_[i] = true;
        }
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

// Searches forward only. After the last field that takes Enter the focus goes to BitBtn1, where
// the next press can save and start another row.
void FlatEditBase::focusAfter(int i) {
  for (int j = i + 1; j < boxes_.size(); ++j)
    if (takesEnter(family_.fields[j])) {
      boxes_[j]->setFocus();
      return;
    }
  BitBtn1->setFocus();
}

void FlatEditBase::enterIn(int i) {
  const FlatField& f = family_.fields[i];
  if (f.kind == FlatField::Lookup) {
    auto* edit = static_cast<QLineEdit*>(boxes_[i]);
    switch (f.lookupEnter) {
      case FlatField::PickThenNext:
        pick(i);
        // Moves on even when the picker was closed without a choice.
        focusAfter(i);
        break;
      case FlatField::PickIfEmptyThenNext:
        if (edit->text().isEmpty()) pick(i);
        // The text is read again because pick may have filled it. Text typed by hand is not looked
        // up here; moving the focus away makes eventFilter resolve it.
        if (!edit->text().isEmpty()) focusAfter(i);
        break;
      case FlatField::PickAndStay:
        pick(i);
        break;
    }
    return;
  }
  // Enter in a check box or a noEnter field does nothing, though the key is already consumed.
  // Lookup boxes were handled above, whatever their noEnter says.
  if (!takesEnter(f)) return;
  focusAfter(i);
}

// Starts the picker with the box text. A choice stores the code, which is what gets saved, while
// the box shows only the name. Nothing happens in view mode or for a field without a picker.
void FlatEditBase::pick(int i) {
  const FlatField& f = family_.fields[i];
  if (f.kind != FlatField::Lookup || !f.picker || mode_ == 3) return;
  auto* edit = static_cast<QLineEdit*>(boxes_[i]);
  const auto chosen = run_picker(f.picker(), edit->text().trimmed());
  if (chosen) {
    lookupCodes_[i] = chosen->code;
    edit->setText(chosen->name);
  }
  // Leaving the box now must not look the name up again.
  enteredText_[i] = edit->text();
}

// Tries the typed text under "bm" first, the key setBox uses for stored codes, and under "mc" only
// if that finds nothing. On a hit result1 becomes the kept code and result2 the text shown.
// Otherwise code and text are both cleared, so unknown text cannot stay beside an older code.
void FlatEditBase::resolveLookup(int i) {
  const FlatField& f = family_.fields[i];
  auto* edit = static_cast<QLineEdit*>(boxes_[i]);
  const QString kind = QString::fromLatin1(f.lookupKind);
  const QString text = edit->text();
  if (lookup_code_name(kind, text, QStringLiteral("bm")) || lookup_code_name(kind, text, QStringLiteral("mc"))) {
    lookupCodes_[i] = result1;
    edit->setText(result2);
  } else {
    lookupCodes_[i] = QVariant();
    edit->clear();
  }
  enteredText_[i] = edit->text();
}

// open_mode is shared, so it is copied once per show. addClick later changes only this window's
// mode_.
void FlatEditBase::FormShow() {
  mode_ = open_mode;
  fill();
}

// Shows a stored value and resets the box's state with it: enteredText_ equals the text shown and
// edited_ is false, so a box just filled counts as untouched.
void FlatEditBase::setBox(int i, const QVariant& v) {
  const FlatField& f = family_.fields[i];
  switch (f.kind) {
    case FlatField::Text:
      static_cast<QLineEdit*>(boxes_[i])->setText(v.toString());
      break;
    case FlatField::Date: {
      const QDate d = db::to_date(v);
      // QDateEdit cannot be empty, so a missing or invalid date shows the login date. changed()
      // ignores this when the stored value is null.
      static_cast<QDateEdit*>(boxes_[i])->setDate(d.isValid() ? d : login_date.date());
      break;
    }
    case FlatField::OptionalDate:
      static_cast<ui::DateEdit*>(boxes_[i])->setDate(v.isNull() ? QDate() : db::to_date(v));
      break;
    case FlatField::Check:
      static_cast<QCheckBox*>(boxes_[i])->setChecked(db::to_flag(v));
      break;
    case FlatField::WholeNumber:
      // A limit never typed is shown as 0 and stays null until it is typed.
      static_cast<QLineEdit*>(boxes_[i])->setText(QString::number(v.isNull() ? 0 : db::to_int64(v)));
      break;
    case FlatField::Lookup: {
      // The code is kept even when no name is found for it. The box is then blank, but boxValue
      // still returns the code.
      lookupCodes_[i] = v.isNull() ? QVariant() : QVariant(v.toString());
      QString name;
      if (!v.isNull() && lookup_code_name(QString::fromLatin1(f.lookupKind), v.toString(), QStringLiteral("bm")))
        name = result2;
      static_cast<QLineEdit*>(boxes_[i])->setText(name);
      break;
    }
    case FlatField::Shown:
      static_cast<QLineEdit*>(boxes_[i])->setText(shownText(v));
      break;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(boxes_[i])) enteredText_[i] = edit->text();
  edited_[i] = false;
}

// Loads the owner's current row into the boxes. Later reads and writes go to the row number
// remembered here; with -1 the boxes get null values and savedata refuses to run.
void FlatEditBase::fill() {
  row_ = list_ ? list_->current_row() : -1;
  db::Dataset* ds = list_ ? &list_->rows() : nullptr;
  // The code before any editing. The Taken check leaves the row itself out by it, and savedata
  // compares with it to see whether the code was changed. It is empty in mode 1.
  loadedCode_ = mode_ != 1 && row_ >= 0 ? ds->text(row_, QString::fromLatin1(family_.codeColumn)) : QString();
  const bool view = mode_ == 3;
  for (int i = 0; i < family_.fields.size(); ++i) {
    setBox(i, row_ >= 0 ? ds->value(row_, QString::fromLatin1(family_.fields[i].column)) : QVariant());
    if (auto* edit = qobject_cast<QLineEdit*>(boxes_[i])) {
      // Shown boxes are left out, because setReadOnly(false) would open them for typing.
      if (family_.fields[i].kind != FlatField::Shown) edit->setReadOnly(view);
      if (auto* b = qobject_cast<ui::ButtonEdit*>(edit)) b->setButtonEnabled(!view);
    } else {
      // A check box has no read-only state, so boxes that are not line edits are disabled instead.
      boxes_[i]->setEnabled(!view);
    }
  }
  BitBtn1->setEnabled(!view);
  BitBtn2->setEnabled(!view);
  // A family needs at least one field, as first() may not be called on an empty vector.
  boxes_.first()->setFocus();
}

// Turns a box into the value to store. Null comes from an optional date without a valid date, a
// lookup without a code, or a stored null that nobody touched.
QVariant FlatEditBase::boxValue(int i) const {
  const FlatField& f = family_.fields[i];
  switch (f.kind) {
    case FlatField::Text: {
      const QString t = static_cast<QLineEdit*>(boxes_[i])->text();
      // Only the code is trimmed; other texts keep their blanks as typed.
      return i == field_index(QString::fromLatin1(family_.codeColumn)) ? QVariant(t.trimmed()) : QVariant(t);
    }
    case FlatField::Date:
      return db::date_text(static_cast<QDateEdit*>(boxes_[i])->date());
    case FlatField::OptionalDate: {
      const QDate d = static_cast<ui::DateEdit*>(boxes_[i])->date();
      return d.isValid() ? QVariant(db::date_text(d)) : QVariant();
    }
    case FlatField::Check:
      return static_cast<QCheckBox*>(boxes_[i])->isChecked() ? 1 : 0;
    case FlatField::WholeNumber: {
      if (!edited_[i]) return row_ >= 0 ? list_->rows().value(row_, QString::fromLatin1(f.column)) : QVariant();
      // A cleared box stores 0, not null.
      const QString t = static_cast<QLineEdit*>(boxes_[i])->text().trimmed();
      return t.isEmpty() ? qint64(0) : t.toLongLong();
    }
    case FlatField::Lookup:
      return lookupCodes_[i];
    case FlatField::Shown:
      return row_ >= 0 ? list_->rows().value(row_, QString::fromLatin1(f.column)) : QVariant();
  }
  return {};
}

bool FlatEditBase::boxEmpty(int i) const {
  // A date typed only in part is no date either.
  if (auto* date = qobject_cast<ui::DateEdit*>(boxes_[i])) return !date->date().isValid();
  if (auto* edit = qobject_cast<QLineEdit*>(boxes_[i])) return edit->text().trimmed().isEmpty();
  // Check boxes and plain date boxes end here, so a Required check on one of them passes.
  return false;
}

// Goes by the dataset's row state, not by mode_. okClick and addClick save a new row even when
// nothing was typed, so its blank boxes still meet the checks.
bool FlatEditBase::isNewRow() const {
  return list_ && row_ >= 0 && list_->rows().state(row_) == db::RowState::Inserted;
}

// Compares what boxValue would store with what the row holds. Each kind has its own comparison,
// since one value may come in different types, such as a date kept as text.
bool FlatEditBase::changed() const {
  if (!list_ || row_ < 0) return false;
  for (int i = 0; i < family_.fields.size(); ++i) {
    const FlatField& f = family_.fields[i];
    const QVariant stored = list_->rows().value(row_, QString::fromLatin1(f.column));
    const QVariant now = boxValue(i);
    switch (f.kind) {
      case FlatField::Text:
      case FlatField::Lookup:
        // toString makes null and an empty text equal, so a blank box over a null column is no
        // change.
        if (now.toString() != stored.toString()) return true;
        break;
      case FlatField::Date:
        if (!stored.isNull() && db::to_date(stored) != db::to_date(now)) return true;
        break;
      case FlatField::OptionalDate:
        if (stored.isNull() != now.isNull() || (!now.isNull() && db::to_date(stored) != db::to_date(now)))
          return true;
        break;
      case FlatField::Check:
        if (now.toInt() != (db::to_flag(stored) ? 1 : 0)) return true;
        break;
      case FlatField::WholeNumber:
        // The null states are compared first, so a 0 typed over a null counts as a change although
        // both are shown as 0.
        if (stored.isNull() != now.isNull() || (!now.isNull() && db::to_int64(stored) != db::to_int64(now)))
          return true;
        break;
      case FlatField::Shown:
        break;
    }
  }
  return false;
}

// Returns true when the check passes. A refusal shows the message and puts the focus in the box to
// correct. A check on a column without a field passes, and a database error from Taken goes up to
// savedata.
bool FlatEditBase::check(const FlatCheck& chk, const QString& code) {
  const int codeIndex = qMax(0, field_index(QString::fromLatin1(family_.codeColumn)));
  auto refuse = [this](const char* message, int focus) {
    show_info(QString::fromUtf8(message));
    boxes_[focus]->setFocus();
    return false;
  };
  switch (chk.kind) {
    case FlatCheck::Required: {
      const int i = field_index(QString::fromLatin1(chk.column));
      if (i >= 0 && boxEmpty(i)) return refuse(chk.message, i);
      return true;
    }
    case FlatCheck::NotNegative: {
      const int i = field_index(QString::fromLatin1(chk.column));
      if (i >= 0 && static_cast<QLineEdit*>(boxes_[i])->text().trimmed().startsWith(QLatin1Char('-')))
        return refuse(chk.message, i);
      return true;
    }
    case FlatCheck::Taken: {
      db::Connection& c = account_db();
      const QString table = QString::fromLatin1(family_.table);
      const QString codeColumn = QString::fromLatin1(family_.codeColumn);
      // Codes are looked up ignoring the case of letters, so two codes that
      // differ only in case would be one code to every lookup.
      QString sql = QStringLiteral("select 1 from %1 where %2").arg(table, c.ciEquals(codeColumn));
      QVariantList values{code};
      // An existing row must not clash with itself. Changing a1 to A1 finds the row's own a1,
      // because case is ignored, and this condition leaves it out.
      if (mode_ != 1) {
        sql += QStringLiteral(" and %1<>?").arg(codeColumn);
        values << loadedCode_;
      }
      // A null result means that no other row has the code.
      if (c.scalar(sql + QStringLiteral(" limit 1"), values).isNull()) return true;
      return refuse(chk.message, codeIndex);
    }
  }
  return true;
}

// Runs the checks, then copies the boxes into the row and has the owner write it. On false,
// okClick and addClick return early, so the window stays open with what was typed.
bool FlatEditBase::savedata() {
  if (!list_ || row_ < 0 || mode_ == 3) return false;
  // A lookup box typed into and not yet left is resolved as leaving it would.
  for (int i = 0; i < boxes_.size(); ++i)
    if (family_.fields[i].kind == FlatField::Lookup &&
        static_cast<QLineEdit*>(boxes_[i])->text() != enteredText_[i])
      resolveLookup(i);
  const int codeIndex = qMax(0, field_index(QString::fromLatin1(family_.codeColumn)));
  const QString code = boxValue(codeIndex).toString();
  QVector<FlatCheck> checks = family_.checks;
  // The checks stop at the first refusal, so by default a missing code is reported before a
  // duplicate one, and that before a missing name.
  if (checks.isEmpty())
    checks = {{FlatCheck::Required, family_.codeColumn, kCodeEmpty},
              {FlatCheck::Taken, nullptr, kCodeTaken},
              {FlatCheck::Required, family_.nameColumn, family_.nameMessage}};
  db::Connection& c = account_db();
  try {
    for (const FlatCheck& chk : checks)
      if (!check(chk, code)) return false;
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  // Set inside the transaction but reported after it has ended, so the message box does not wait
  // with the transaction open.
  bool used = false;
  try {
    db::Transaction t(c);
    // Documents that name the old code would lose their record. The use is
    // read under the lock the write holds, so one written meanwhile counts.
    if (mode_ == 2 && !isNewRow() && code != loadedCode_) {
      lock_uses(c, family_.kind);
      used = code_in_use(c, family_.kind, loadedCode_);
    }
    if (!used) {
      db::Dataset& ds = list_->rows();
      // Must come before the loop below, which overwrites the stored name this one is compared
      // with. The initials are made anew only for a new row or a changed name.
      if (family_.pinyinColumn) {
        const int nameIndex = field_index(QString::fromLatin1(family_.nameColumn));
        const QString name = boxValue(nameIndex).toString();
        if (isNewRow() || name != ds.text(row_, QString::fromLatin1(family_.nameColumn)))
          ds.setValue(row_, QString::fromLatin1(family_.pinyinColumn), get_pinyin(name, kPinyinKeepOther, 255));
      }
      for (int i = 0; i < family_.fields.size(); ++i) {
        if (family_.fields[i].kind == FlatField::Shown) continue;
        const QString column = QString::fromLatin1(family_.fields[i].column);
        const QVariant v = boxValue(i);
        const QVariant stored = ds.value(row_, column);
        // A value never typed stays as it is (a null limit stays null).
        if (v.isNull() && stored.isNull()) continue;
        ds.setValue(row_, column, v);
      }
      // FlatListBase::write_changes opens a transaction of its own while t is still open, so the
      // connection has to accept one inside the other.
      list_->write_changes();
      t.commit();
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  if (used) {
    show_info(family_.usedCodeMessage ? QString::fromUtf8(family_.usedCodeMessage) : kUsedCannotChangeCode);
    boxes_[codeIndex]->setFocus();
    return false;
  }
  // From now on the row is known by the new code, and later checks have to compare with that one.
  loadedCode_ = code;
  if (family_.setsReturnValue) return_value = code;
  return true;
}

// An existing row without changes closes the window without running the checks or writing.
void FlatEditBase::okClick() {
  if (mode_ == 3) return;
  if ((isNewRow() || changed()) && !savedata()) return;
  accept();
}

// Saves the row if needed and stays open on a fresh one. mode_ must be 1 before fill, which would
// otherwise take the new row's code for a loaded one.
void FlatEditBase::addClick() {
  if (mode_ == 3) return;
  if ((isNewRow() || changed()) && !savedata()) return;
  mode_ = 1;
  list_->append_row();
  fill();
}

// accept and reject both end here, so the cancel runs however the window is closed. After a save
// it has nothing left to undo.
void FlatEditBase::done(int r) {
  // Nothing unsaved survives the window: a blank row added goes again.
  if (list_) list_->cancel_changes();
  QDialog::done(r);
}

// Without a printKey nothing is printed, even when the family's own row has a Print button.
void FlatListBase::print_click() {
  if (!family_.printKey || ADOQuery1.rowCount() == 0) return;
  shell::print_rows(ADOQuery1, QString::fromLatin1(family_.printKey), {}, QStringLiteral("-100"),
                    {.view = dxDBGrid1});
}

}  // namespace masterdata
