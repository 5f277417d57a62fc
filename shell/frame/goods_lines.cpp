/*
 * Keeps a document's goods lines in a dataset, shows them in a grid and turns keys, edits and
 * clicks into callbacks of the window. A typed value is not written to the dataset here: the model
 * holds it, the closing editor passes it to type_cell, and the window's callback decides what is
 * stored. set_table and set_filter only prepare the query that open runs, so they come before it.
 * Goods details come from a cache beside the lines, which the window fills with remember and
 * copies into a row with show_goods. A line's numbers travel as one Line, read by line and written
 * back by put.
 */
#include "shell/frame/goods_lines.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"

namespace shell {

// open adds these as local columns and show_goods fills them, so the two must stay in step: a name
// added only here would stay empty on every line. The code spbm is not among them, since it is
// stored with the line and is the key to the cache.
const QStringList kGoodsCacheFields{
    QStringLiteral("spmc"), QStringLiteral("spgg"), QStringLiteral("spxh"), QStringLiteral("spcd"),
    QStringLiteral("jbdw"), QStringLiteral("fzdw"), QStringLiteral("dunitratio"), QStringLiteral("jbkuwei"),
    QStringLiteral("userdefinecontent1"), QStringLiteral("userdefinecontent2"), QStringLiteral("userdefinecontent3"),
    QStringLiteral("userdefinecontent4"), QStringLiteral("userdefinecontent5"), QStringLiteral("userdefinecontent6")};

// Hands typed values to the window instead of storing them.
class LinesModel : public db::DatasetModel {
 public:
  LinesModel(db::Dataset* ds, GoodsLines* lines) : db::DatasetModel(ds, lines), lines_(lines) {}
  // The window's rule can only take editing away: a column the base model holds read-only stays so
  // whatever cell_editable answers, and with no rule set the base flags stand.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = db::DatasetModel::flags(i);
    const QString field = headerData(i.column(), Qt::Horizontal, ui::FieldNameRole).toString();
    if ((f & Qt::ItemIsEditable) && lines_->cell_editable && !lines_->cell_editable(i.row(), field))
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  // Blank lines show nothing but the goods cell they wait for.
  QVariant data(const QModelIndex& i, int role) const override {
    // Only the shown and edited text is suppressed. Values that init_line put into a blank line
    // stay in the dataset and appear as soon as the line has a goods code.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && i.isValid() && !lines_->is_goods(i.row()) &&
        headerData(i.column(), Qt::Horizontal, ui::FieldNameRole).toString().compare(QLatin1String("spbm"), Qt::CaseInsensitive) != 0)
      return {};
    return db::DatasetModel::data(i, role);
  }
  // Returns true although the dataset is unchanged, so the view takes the edit as accepted. The
  // value waits in the typed_ members until the editor closes.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    const QString field = headerData(i.column(), Qt::Horizontal, ui::FieldNameRole).toString();
    typed_row = i.row();
    typed_field = field;
    typed_text = v.toString();
    return true;
  }
  // A row of -1 means that nothing waits. The closeEditor handler relies on it to tell a confirmed
  // cell from an editor closed without a commit, such as by Escape.
  int typed_row = -1;
  QString typed_field, typed_text;

 private:
  GoodsLines* lines_;
};

GoodsLines::GoodsLines(db::Dataset& ds, const QString& table, const QVector<LineColumn>& columns, QWidget* parent)
    : QObject(parent), ds_(ds), table_(table) {
  ds_.setUpdateTable(table, {});
  grid_ = new ui::Grid(parent);
  grid_->setObjectName(QStringLiteral("DBGridEh1"));
  model_ = new LinesModel(&ds_, this);
  // Kept with captions_, index for index, because set_caption has to hand the model the complete
  // column list again.
  columns_ = columns;
  QVector<db::DatasetModel::Column> cols;
  for (const LineColumn& c : columns) {
    cols.push_back({QLatin1String(c.field), QString::fromUtf8(c.caption), c.typed});
    captions_ << QString::fromUtf8(c.caption);
  }
  model_->setColumns(cols);
  grid_->setModel(model_);
  grid_->horizontalHeader()->setDefaultSectionSize(80);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click belongs to the window (pickers, serial numbers); typing
  // or F2 starts editing a cell.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  for (const LineColumn& c : columns) {
    if (c.mask) grid_->setDisplayMask(QLatin1String(c.field), QLatin1String(c.mask));
    if (c.footer) grid_->setFooterSum(QLatin1String(c.field), QLatin1String(c.footer));
  }
  // Needs at least one column, as first() may not be called on an empty list.
  grid_->setFooterText(QLatin1String(columns.first().field), QStringLiteral("   合计"));
  limit_text_cells(grid_, table);
  grid_->installEventFilter(this);

  // Every confirmed cell reaches the window once, with how it was left.
  connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (model_->typed_row < 0) return;
            const int row = model_->typed_row;
            const QString field = model_->typed_field, text = model_->typed_text;
            // Cleared before the callbacks run, and after row, field and text were copied: a
            // callback may open a dialog, and another closeEditor during it must not hand over the
            // same cell twice.
            model_->typed_row = -1;
            type_cell(row, field, text, hint == QAbstractItemDelegate::SubmitModelCache);
          });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (double_clicked) double_clicked(i.row(), grid_->columnField(i.column()));
  });
  // When the grid takes the focus from another field of the window the goods
  // code is the current column; a cell editor handing it back, the window
  // coming back from a dialog or a message, or a cell named by the window
  // (focus_cell) leaves the cell where it is.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now != grid_ || !old || old == grid_ || grid_->isAncestorOf(old) || old->window() != grid_->window()) return;
    if (keep_cell_) return;
    if (current_row() >= 0 && current_field().compare(QLatin1String("spbm"), Qt::CaseInsensitive) != 0)
      set_current(current_row(), QStringLiteral("spbm"));
  });
}

// Only reveals columns, never hides them. A document whose one goods line has zk 0.9 and sll 0
// gets the three discount columns and leaves the tax columns as they were. Blank lines are
// skipped, so their values cannot reveal anything.
void GoodsLines::show_saved_columns() {
  bool discount = false, tax = false;
  for (int row = 0; row < ds_.rowCount(); ++row) {
    if (!is_goods(row)) continue;
    discount = discount || ds_.number(row, QStringLiteral("zk")) != 1;
    tax = tax || ds_.number(row, QStringLiteral("sll")) != 0;
  }
  if (discount && !grid_->isFieldVisible(QStringLiteral("zk")))
    for (const char* f : {"zk", "zkdj", "zkje"}) grid_->setFieldVisible(QLatin1String(f), true);
  if (tax && !grid_->isFieldVisible(QStringLiteral("sll")))
    for (const char* f : {"sll", "sj", "hsdj", "hsje"}) grid_->setFieldVisible(QLatin1String(f), true);
}

// Both values are reset before recalc runs, so it sees the final line and runs once for it. With
// both groups hidden, a line of zk 0.9 and sll 13 becomes zk 1 and sll 0, then is recomputed one
// time. Lines that already agree are left alone, and recalc must be callable.
void GoodsLines::reset_hidden_columns(const std::function<void(int row)>& recalc) {
  const bool no_discount = !grid_->isFieldVisible(QStringLiteral("zk"));
  const bool no_tax = !grid_->isFieldVisible(QStringLiteral("sll"));
  for (int row = 0; row < ds_.rowCount(); ++row) {
    if (!is_goods(row)) continue;
    bool reset = false;
    if (no_discount && ds_.number(row, QStringLiteral("zk")) != 1) {
      ds_.setValue(row, QStringLiteral("zk"), 1.0);
      reset = true;
    }
    if (no_tax && ds_.number(row, QStringLiteral("sll")) != 0) {
      ds_.setValue(row, QStringLiteral("sll"), 0.0);
      reset = true;
    }
    if (reset) recalc(row);
  }
}

// The goods code leaves early and never moves the cursor here: where it goes depends on whether
// the code is resolved, so that is left to the callback, which can use goods_done.
void GoodsLines::type_cell(int row, const QString& field, const QString& text, bool enter) {
  if (row < 0 || row >= ds_.rowCount()) return;
  if (field.compare(QLatin1String("spbm"), Qt::CaseInsensitive) == 0) {
    if (enter) {
      if (goods_entered) goods_entered(row, text);
    } else if (goods_confirmed) {
      goods_confirmed(row, text);
    }
    return;
  }
  if (cell_confirmed) cell_confirmed(row, field, text);
  // Moves after cell_confirmed has run, so the search for the next column sees the cell rules as
  // the callback left them.
  if (enter) next_column();
}

// Enter moves to the next column the user may type in, and from the last one
// to the goods code of the next line (a new one after the last).
void GoodsLines::next_column() {
  const QModelIndex i = grid_->currentIndex();
  if (!i.isValid()) return;
  for (int c = i.column() + 1; c < model_->columnCount(); ++c) {
    // Asks the model's flags and not the column's typed mark, so cells the window has locked on
    // this line are passed over too.
    if (grid_->isColumnHidden(c) || !(model_->flags(model_->index(i.row(), c)) & Qt::ItemIsEditable)) continue;
    grid_->setCurrentIndex(model_->index(i.row(), c));
    return;
  }
  // Past the last line, while the goods may be typed, a new blank line
  // follows (as the 16 given), so a long document goes on.
  if (i.row() + 1 >= model_->rowCount()) {
    // A blank last line, or a document whose goods code is locked, ends the move here and the
    // cursor stays. Otherwise, from row 15 of 16 rows counted from 0, a row 16 is appended and
    // takes the cursor.
    if (!is_goods(i.row()) || !cell_editable || !cell_editable(i.row(), QStringLiteral("spbm"))) return;
    append_blanks(1);
  }
  set_current(i.row() + 1, QStringLiteral("spbm"));
}

bool GoodsLines::eventFilter(QObject* o, QEvent* e) {
  // Only while the grid itself has the focus: Enter in a cell editor reaches
  // the grid too, after the editor, and is the editor's.
  if (o == grid_ && e->type() == QEvent::KeyPress && QApplication::focusWidget() == grid_) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const QModelIndex i = grid_->currentIndex();
      if (i.isValid()) {
        const QString field = grid_->columnField(i.column());
        if (field.compare(QLatin1String("spbm"), Qt::CaseInsensitive) == 0 && enter_cell) enter_cell(i.row(), field);
        else next_column();
      }
      // Enter is consumed even with no current cell, so the grid's own handling of the key never
      // runs beside this one.
      return true;
    }
  }
  return QObject::eventFilter(o, e);
}

// Lines already loaded stay as they are; the new table and its local columns show at the next
// open.
void GoodsLines::set_table(const QString& table, const QStringList& local) {
  table_ = table;
  local_ = local;
  ds_.setUpdateTable(table, {});
  limit_text_cells(grid_, table);
}

void GoodsLines::open(qint64 id, int blanks) {
  // The condition is never true, so the query brings the table's columns without rows and the
  // blank lines of a new document have the right fields.
  if (id == 0) ds_.load(account_db(), QStringLiteral("select * from %1 where 1=2").arg(table_));
  else if (filter_column_.isEmpty())
    ds_.load(account_db(), QStringLiteral("select * from %1 where id=? order by hh").arg(table_), {id});
  else
    ds_.load(account_db(), QStringLiteral("select * from %1 where %2=? and id=? order by hh").arg(table_, filter_column_),
             {filter_value_, id});
  // Must come before the blank lines are appended, so that init_line can already set these
  // columns.
  ds_.addLocalColumns(kGoodsCacheFields + local_);
  append_blanks(blanks);
  if (ds_.rowCount() > 0) set_current(0, QStringLiteral("spbm"));
}

// Takes effect at the next open; an empty column name turns the filter off.
void GoodsLines::set_filter(const QString& column, const QString& value) {
  filter_column_ = column;
  filter_value_ = value;
}

void GoodsLines::append_blanks(int n) {
  for (int i = 0; i < n; ++i) {
    // The row is in the dataset before init_line is called, so the callback can set its fields by
    // row number.
    const int row = ds_.appendRow();
    if (init_line) init_line(row);
  }
}

// Rows below a removed one move up, so row numbers taken before this call may no longer fit.
void GoodsLines::delete_blank_lines() { ds_.deleteEmptyRows(QStringLiteral("spbm")); }

// Any row number may be passed: one out of range, such as the -1 of current_row, counts as no
// goods, and so does a code of spaces only.
bool GoodsLines::is_goods(int row) const {
  return row >= 0 && row < ds_.rowCount() && !ds_.text(row, QStringLiteral("spbm")).trimmed().isEmpty();
}

int GoodsLines::current_row() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

QString GoodsLines::current_field() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() ? grid_->columnField(i.column()) : QString();
}

// An unknown field or a row out of range leaves the cursor where it was.
void GoodsLines::set_current(int row, const QString& field) {
  const int c = grid_->fieldColumn(field);
  if (c >= 0 && row >= 0 && row < model_->rowCount()) grid_->setCurrentIndex(model_->index(row, c));
}

void GoodsLines::focus_cell(int row, const QString& field) {
  keep_cell_ = true;
  grid_->setFocus(Qt::OtherFocusReason);
  keep_cell_ = false;
  // Comes after the focus change, so the named cell is the last one set.
  set_current(row, field);
}

void GoodsLines::goods_done(int row) {
  const int sl = grid_->fieldColumn(QStringLiteral("sl"));
  if (sl >= 0 && !grid_->isColumnHidden(sl)) {
    set_current(row, QStringLiteral("sl"));
    return;
  }
  // The search in next_column starts from the current cell, so the cursor is first put on the
  // goods code of this row, wherever it stood before.
  set_current(row, QStringLiteral("spbm"));
  next_column();
}

void GoodsLines::set_caption(const QString& field, const QString& caption) {
  bool changed = false;
  QVector<db::DatasetModel::Column> cols;
  for (int i = 0; i < columns_.size(); ++i) {
    if (field.compare(QLatin1String(columns_[i].field), Qt::CaseInsensitive) == 0 && captions_[i] != caption) {
      captions_[i] = caption;
      changed = true;
    }
    cols.push_back({QLatin1String(columns_[i].field), captions_[i], columns_[i].typed});
  }
  if (!changed) return;
  QVector<bool> hidden;
  // setColumns replaces the whole column set, so the hidden state is noted first and put back
  // after it. The order of columns does not change, so the indexes still match.
  for (int c = 0; c < cols.size(); ++c) hidden << grid_->isColumnHidden(c);
  model_->setColumns(cols);
  for (int c = 0; c < cols.size(); ++c) grid_->setColumnHidden(c, hidden[c]);
}

void GoodsLines::remember(const SpInfo& g) { cache_.insert(g.spbm.toLower(), g); }

bool GoodsLines::cached(const QString& spbm) const { return cache_.contains(spbm.toLower()); }

// The pointer leads into the cache itself: use it at once, and do not keep it across remember or
// forget_goods.
const SpInfo* GoodsLines::cached_info(const QString& spbm) const {
  const auto it = cache_.constFind(spbm.toLower());
  return it == cache_.constEnd() ? nullptr : &*it;
}

// For a code not in the cache, nulls are written instead of the defaults of an empty SpInfo, so
// details of the goods that stood on the line before do not linger.
void GoodsLines::show_goods(int row) {
  const auto it = cache_.constFind(ds_.text(row, QStringLiteral("spbm")).toLower());
  const bool found = it != cache_.constEnd() && is_goods(row);
  const SpInfo g = found ? *it : SpInfo();
  auto put_text = [&](const char* f, const QString& v) { ds_.setValue(row, QLatin1String(f), found ? QVariant(v) : QVariant()); };
  put_text("spmc", g.spmc);
  put_text("spgg", g.spgg);
  put_text("spxh", g.spxh);
  put_text("spcd", g.spcd);
  put_text("jbdw", g.jbdw);
  put_text("fzdw", g.fzdw);
  put_text("jbkuwei", g.jbkuwei);
  for (int i = 1; i <= 6; ++i)
    ds_.setValue(row, QStringLiteral("userdefinecontent%1").arg(i), found ? QVariant(g.userdefinecontent[i]) : QVariant());
  ds_.setValue(row, QStringLiteral("dunitratio"), found ? QVariant(g.dunitratio) : QVariant());
}

// Reads the column that show_goods fills, so that must have run for the row first.
double GoodsLines::ratio(int row) const { return ds_.number(row, QStringLiteral("dunitratio")); }

namespace {
// The line's numbers and the columns that hold them.
const std::pair<const char*, double Line::*> kLineNumbers[] = {
    {"sl", &Line::sl},     {"dj", &Line::dj},   {"je", &Line::je},     {"zk", &Line::zk},
    {"zkdj", &Line::zkdj}, {"zkje", &Line::zkje}, {"sll", &Line::sll}, {"sj", &Line::sj},
    {"hsdj", &Line::hsdj}, {"hsje", &Line::hsje}, {"fzsl", &Line::fzsl}};
}  // namespace

// A number whose column the table lacks keeps the default that Line gives it.
Line GoodsLines::line(int row) const {
  Line l;
  // Stock lines hold no discount or tax columns.
  for (const auto& [field, member] : kLineNumbers)
    if (ds_.hasColumn(QLatin1String(field))) l.*member = ds_.number(row, QLatin1String(field));
  l.dunitratio = ratio(row);
  return l;
}

void GoodsLines::put(int row, const Line& l) {
  for (const auto& [field, member] : kLineNumbers)
    if (ds_.hasColumn(QLatin1String(field))) ds_.setValue(row, QLatin1String(field), l.*member);
}

// A "no" is remembered as well as a "yes", so each code costs one query, whatever its letter case.
// A change to the goods record shows only after forget_serial_goods.
bool GoodsLines::serial_goods(const QString& spbm) {
  const QString key = spbm.toLower();
  auto it = serial_cache_.constFind(key);
  if (it != serial_cache_.constEnd()) return *it;
  const bool on = db::to_flag(account_db().scalar(QStringLiteral("select isusesn from spbm where spbm=?"), {spbm}));
  serial_cache_.insert(key, on);
  return on;
}

}  // namespace shell
