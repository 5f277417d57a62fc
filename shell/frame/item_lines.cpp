/*
 * Shows and edits item lines in a grid whose typed cells never go straight into the dataset. The
 * model's setData only parks the text; when the cell editor closes, the constructor's handler
 * passes it to type_cell, which applies the column's rule and moves the cursor. Codes are resolved
 * by get_sp_info or pick, which talk to the lookup and the picker window through the shared para1,
 * result1 and result_flag. Names come from the cached names_ and fill a local column, so each
 * change of code is followed by show_name. set_kind must run before open, which builds its select
 * from the table name stored there.
 */
#include "shell/frame/item_lines.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/db/datasetmodel.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/engine/lookups.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {

namespace {
const QString kCode = QStringLiteral("bm");
const QString kName = QStringLiteral("mc");
const QString kAmount = QStringLiteral("je");
const QString kRemark = QStringLiteral("bz");
bool is(const QString& field, const QString& name) { return field.compare(name, Qt::CaseInsensitive) == 0; }
}  // namespace

// Typed cells go to the lines' rules instead of being stored as typed; blank
// lines show nothing but the code cell they wait for.
class ItemLinesModel : public db::DatasetModel {
 public:
  ItemLinesModel(db::Dataset* ds, ItemLines* lines) : db::DatasetModel(ds, lines), lines_(lines) {}
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = db::DatasetModel::flags(i);
    // With no editable callback set the lines stay open to typing. When it returns false the flag
    // goes, so setData refuses too and next_column finds no column to stop at.
    if ((f & Qt::ItemIsEditable) && lines_->editable && !lines_->editable()) f &= ~Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override {
    // Blank lines are stored with amount 0, so without this every empty row would show a zero.
    // Only the code cell passes through.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && i.isValid() && !lines_->is_item(i.row()) &&
        !is(field(i), kCode))
      return {};
    return db::DatasetModel::data(i, role);
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    // Returning true tells the delegate the value was accepted although the dataset is unchanged.
    // The typed_ fields hold it until closeEditor arrives, because only that signal says whether
    // Enter ended the edit.
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    typed_row = i.row();
    typed_field = field(i);
    typed_text = v.toString();
    return true;
  }
  QString field(const QModelIndex& i) const {
    return headerData(i.column(), Qt::Horizontal, ui::FieldNameRole).toString();
  }
  // A row of -1 means nothing is waiting.
  int typed_row = -1;
  QString typed_field, typed_text;

 private:
  ItemLines* lines_;
};

ItemLines::ItemLines(db::Dataset& ds, QWidget* parent) : QObject(parent), ds_(ds) {
  grid_ = new ui::Grid(parent);
  grid_->setObjectName(QStringLiteral("DBGridEh1"));
  model_ = new ItemLinesModel(&ds_, this);
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the triggers, so it can open the picker on the code column without
  // also starting an editor.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid_->installEventFilter(this);
  connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Qt's delegate commits before it closes, so setData has already run here. Escape
            // closes without a commit, typed_row is still -1 and the edit is dropped.
            if (model_->typed_row < 0) return;
            const int row = model_->typed_row;
            const QString field = model_->typed_field, text = model_->typed_text;
            // Cleared before type_cell, which can open the picker window: an editor closing
            // meanwhile must not replay the same text.
            model_->typed_row = -1;
            type_cell(row, field, text, hint == QAbstractItemDelegate::SubmitModelCache);
          });
  // A double click on the code opens the item picker.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (is(grid_->columnField(i.column()), kCode) && (!editable || editable())) pick(i.row());
  });
  // The grid taken from another field of the window starts at the code
  // column; coming back from a dialog or a message it stays where it was.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // A null old means the focus came from outside the application, and an old inside the grid is
    // a cell editor closing; neither moves the current cell.
    if (now != grid_ || !old || old == grid_ || grid_->isAncestorOf(old) || old->window() != grid_->window()) return;
    const int row = current_row();
    set_current(row < 0 ? 0 : row, kCode);
  });
}

void ItemLines::set_kind(const QString& table, const ItemList& items, const QString& code_caption,
                         const QString& name_caption) {
  table_ = table;
  items_ = items;
  ds_.setUpdateTable(table, {});
  // The columns come first because the footer, mask and resize calls below find theirs by field
  // name.
  model_->setColumns({{kCode, code_caption, true},
                      {kName, name_caption, false},
                      {kAmount, QStringLiteral("金额"), true},
                      {kRemark, QStringLiteral("备注"), true}});
  grid_->horizontalHeader()->setDefaultSectionSize(120);
  grid_->clearFooters();
  grid_->setDisplayMask(kAmount, QStringLiteral("#.##"));
  grid_->setCellAction(kCode, QStringLiteral("选择") + code_caption, [this](int) { return !editable || editable(); });
  grid_->setFooterSum(kAmount, QStringLiteral("#.##"));
  grid_->setFooterText(kCode, QStringLiteral("   合计"));
  limit_text_cells(grid_, table);
  grid_->horizontalHeader()->setSectionResizeMode(grid_->fieldColumn(kRemark), QHeaderView::Stretch);
  reload_items();
}

void ItemLines::reload_items() {
  // Emptied before the early return, so names of the previous kind cannot survive a switch. A
  // failed query is only logged: the lines stay usable, with blank names for the codes not read.
  names_.clear();
  if (!items_.names || !account_db().isOpen()) return;  // built before a set is open
  try {
    db::Query q = account_db().run(QString::fromLatin1(items_.names));
    while (q.next()) names_.insert(q.value(0).toString().toLower(), q.value(1).toString());
  } catch (const db::DbError& e) {
    qWarning("item names: %s", e.what());
  }
  for (int row = 0; row < ds_.rowCount(); ++row) show_name(row);
}

QString ItemLines::item_name(const QString& code) const { return names_.value(code.toLower()); }

void ItemLines::open(qint64 id, int blanks) {
  // The impossible condition returns no rows but still the table's columns, which the blank lines
  // need to store their values.
  if (id == 0) ds_.load(account_db(), QStringLiteral("select * from %1 where 1=2").arg(table_));
  else ds_.load(account_db(), QStringLiteral("select * from %1 where id=? order by hh").arg(table_), {id});
  // The name is not a column of the line table, so it is added after the load and before show_name
  // writes to it.
  ds_.addLocalColumns({kName});
  for (int row = 0; row < ds_.rowCount(); ++row) show_name(row);
  append_blanks(blanks);
  if (ds_.rowCount() > 0) set_current(0, kCode);
}

void ItemLines::append_blanks(int n) {
  for (int i = 0; i < n; ++i) {
    const int row = ds_.appendRow();
    ds_.setValue(row, kCode, QString());
    ds_.setValue(row, kAmount, 0.0);
  }
}

void ItemLines::delete_blank_lines() { ds_.deleteEmptyRows(kCode); }

bool ItemLines::is_item(int row) const {
  // A code of spaces counts as blank, and a row out of range gives false, so callers may ask about
  // row -1.
  return row >= 0 && row < ds_.rowCount() && !ds_.text(row, kCode).trimmed().isEmpty();
}

QString ItemLines::code(int row) const { return ds_.text(row, kCode); }

double ItemLines::amount(int row) const { return ds_.number(row, kAmount); }

int ItemLines::current_row() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void ItemLines::set_current(int row, const QString& field) {
  const int c = grid_->fieldColumn(field);
  // A row or column that does not exist is ignored, leaving the current cell where it was.
  if (c >= 0 && row >= 0 && row < model_->rowCount()) grid_->setCurrentIndex(model_->index(row, c));
}

void ItemLines::show_name(int row) {
  ds_.setValue(row, kName, is_item(row) ? QVariant(item_name(code(row))) : QVariant());
}

void ItemLines::set_code(int row, const QString& code) {
  ds_.setValue(row, kCode, code);
  // An item the list did not know yet (added meanwhile) is read again.
  if (!code.isEmpty() && !names_.contains(code.toLower())) reload_items();
  // Still needed after a reload, since reload_items returns early, without showing names, when
  // there is no list or no open set.
  show_name(row);
}

bool ItemLines::get_sp_info(int row) {
  const QString typed = code(row).trimmed();
  const QString kind = QString::fromLatin1(items_.lookup);
  // The name is tried only when the code finds nothing. On success result1 holds the item's code,
  // so a typed name is replaced by its code; on failure the line is untouched.
  if (!lookup_code_name(kind, typed, QStringLiteral("bm")) && !lookup_code_name(kind, typed, QStringLiteral("mc")))
    return false;
  set_code(row, result1);
  return true;
}

void ItemLines::set_row_null(int row) {
  // The code goes first: show_name looks at it to decide that the name must be cleared.
  ds_.setValue(row, kCode, QString());
  ds_.setValue(row, kAmount, 0.0);
  ds_.setValue(row, kRemark, QVariant());
  show_name(row);
}

bool ItemLines::pick(int row) {
  if (row < 0 || row >= ds_.rowCount()) return false;
  para1 = code(row);
  // Reset so that a choice left over from an earlier window is not taken for one made here.
  result_flag = 0;
  show_registered_window(QString::fromLatin1(items_.picker));
  const bool chosen = result_flag > 0;
  result_flag = 0;
  if (chosen) {
    set_code(row, result1);
    set_current(row, kAmount);
  } else if (!get_sp_info(row)) {
    set_row_null(row);
  }
  return chosen;
}

void ItemLines::type_cell(int row, const QString& field, const QString& text, bool enter) {
  if (row < 0 || row >= ds_.rowCount() || (editable && !editable())) return;
  if (is(field, kCode)) {
    // Text left in the code cell without Enter is dropped, and the cell shows the stored code
    // again because setData wrote nothing.
    if (!enter) {
      // Only Enter or the picker change a line's item; an emptied code
      // empties the line.
      if (text.trimmed().isEmpty()) set_row_null(row);
      return;
    }
    // Stored before it is resolved, because get_sp_info and pick both read the code from the row.
    ds_.setValue(row, kCode, text.trimmed());
    if (get_sp_info(row)) set_current(row, kAmount);
    else pick(row);
    return;
  }
  if (is(field, kAmount)) {
    const QString t = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is no number, or out of range, keeps the old amount. With an item 12.346 is stored
    // as 12.35; without one any valid number becomes 0.
    if (ok && text::number_in_range(v))
      ds_.setValue(row, kAmount, is_item(row) ? text::format_mask(v, QStringLiteral("0.##")).toDouble() : 0.0);
  } else if (is(field, kRemark)) {
    if (is_item(row)) ds_.setValue(row, kRemark, text);
  }
  if (enter) next_column();
}

// Enter goes on to the next column that takes typing, from the remark to the
// code of the next line (a new one after the last line with an item).
void ItemLines::next_column() {
  const QModelIndex i = grid_->currentIndex();
  if (!i.isValid()) return;
  // From the code this passes over the name, which is not editable, and stops at the amount.
  for (int c = i.column() + 1; c < model_->columnCount(); ++c) {
    if (grid_->isColumnHidden(c) || !(model_->flags(model_->index(i.row(), c)) & Qt::ItemIsEditable)) continue;
    grid_->setCurrentIndex(model_->index(i.row(), c));
    return;
  }
  if (i.row() + 1 >= model_->rowCount()) {
    // Enter on a blank last line adds nothing, so repeated Enter cannot pile up empty lines.
    if (!is_item(i.row())) return;
    append_blanks(1);
  }
  set_current(i.row() + 1, kCode);
}

bool ItemLines::eventFilter(QObject* o, QEvent* e) {
  // While a cell editor has the focus, Enter belongs to it and arrives through closeEditor
  // instead.
  if (o == grid_ && e->type() == QEvent::KeyPress && QApplication::focusWidget() == grid_) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const QModelIndex i = grid_->currentIndex();
      if (i.isValid()) {
        if (is(grid_->columnField(i.column()), kCode)) {
          if (!editable || editable()) pick(i.row());
        } else {
          next_column();
        }
      }
      // Enter is swallowed even without a current cell, so neither the grid nor its parents act on
      // it.
      return true;
    }
  }
  return QObject::eventFilter(o, e);
}

}  // namespace shell
