/*
 * Keeps the lines of a settlement, where each line names an open document by djid and carries the
 * amount jsje settled against it. A line is filled from two sources: its own table holds djid and
 * jsje, while the date, number, summary, amount and balance come from items_, a lookup by document
 * id that is emptied at every opening. A document therefore has to go through keep before
 * show_item can fill its line. Typing in the grid reaches the dataset through SettlementModel and
 * type_amount, which apply the editing rule, whereas set_amount writes directly.
 */
#include "shell/frame/settlement_lines.h"

#include <QAbstractItemView>
#include <QHeaderView>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"

namespace shell {

namespace {
// Added to the dataset after each load and filled by show_item. djlx is carried on the line but
// has no grid column.
const QStringList kShownFields{QStringLiteral("rq"), QStringLiteral("djbh"), QStringLiteral("zy"),
                               QStringLiteral("je"), QStringLiteral("ye"), QStringLiteral("djlx")};
}  // namespace

// Only the settlement amount is typed, and only while the window allows it;
// what is typed goes through the lines' own rule.
class SettlementModel : public db::DatasetModel {
 public:
  SettlementModel(db::Dataset* ds, SettlementLines* lines) : db::DatasetModel(ds, lines), lines_(lines) {}
  // The column setting decides first; the editable callback can only take the right away. With no
  // callback set, jsje stays editable.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = db::DatasetModel::flags(i);
    if ((f & Qt::ItemIsEditable) && lines_->editable && !lines_->editable()) f &= ~Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    return lines_->type_amount(i.row(), v.toString());
  }

 private:
  SettlementLines* lines_;
};

// ds is held by reference, so it must outlive this object.
SettlementLines::SettlementLines(db::Dataset& ds, const QString& table, int return_kind, QWidget* parent)
    : QObject(parent), ds_(ds), table_(table), return_kind_(return_kind) {
  ds_.setUpdateTable(table, {});
  grid_ = new ui::Grid(parent);
  grid_->setObjectName(QStringLiteral("DBGridEh1"));
  model_ = new SettlementModel(&ds_, this);
  model_->setColumns({{QStringLiteral("rq"), QStringLiteral("日期"), false},
                      {QStringLiteral("djbh"), QStringLiteral("单据编号"), false},
                      {QStringLiteral("zy"), QStringLiteral("摘要"), false},
                      {QStringLiteral("je"), QStringLiteral("票据金额"), false},
                      {QStringLiteral("ye"), QStringLiteral("余额"), false},
                      {QStringLiteral("jsje"), QStringLiteral("结算金额"), true}});
  grid_->setModel(model_);
  grid_->horizontalHeader()->setDefaultSectionSize(110);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the edit triggers because it is passed to the double_clicked
  // callback instead.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid_->setDateField(QStringLiteral("rq"));
  for (const char* f : {"je", "ye", "jsje"}) {
    grid_->setDisplayMask(QLatin1String(f), QStringLiteral("0.##"));
    grid_->setFooterSum(QLatin1String(f), QStringLiteral("0.##"));
  }
  grid_->setFooterText(QStringLiteral("rq"), QStringLiteral("合计"));
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (double_clicked) double_clicked(i.row());
  });
}

void SettlementLines::open_new(int blanks) {
  items_.clear();
  // The condition is never true: the load brings the table's columns without any rows.
  ds_.load(account_db(), QStringLiteral("select * from %1 where 1=2").arg(table_));
  ds_.addLocalColumns(kShownFields);
  append_blanks(blanks);
  grid_->setCurrentIndex(model_->index(0, grid_->fieldColumn(QStringLiteral("jsje"))));
}

void SettlementLines::open_saved(qint64 id, int blanks) {
  items_.clear();
  ds_.load(account_db(), QStringLiteral("select * from %1 where id=? order by hh").arg(table_), {id});
  ds_.addLocalColumns(kShownFields);
  // Blank lines have djid 0 and normally match nothing here. Row order doesn't matter, since the
  // results are looked up by id.
  db::Query q = account_db().run(
      QStringLiteral("select b.id, b.rq, b.djbh, b.zy, b.je, b.ye, b.djlx from %1 a, prindx b "
                     "where a.id=? and b.id=a.djid")
          .arg(table_),
      {id});
  while (q.next()) {
    OpenDocument it;
    it.id = db::to_int64(q.value(0));
    it.rq = db::to_datetime(q.value(1));
    it.djbh = q.value(2).toString();
    it.zy = q.value(3).toString();
    it.je = q.value(4).toDouble();
    it.ye = q.value(5).toDouble();
    it.djlx = q.value(6).toInt();
    keep(it);
  }
  for (int row = 0; row < ds_.rowCount(); ++row) show_item(row);
  append_blanks(blanks);
  grid_->setCurrentIndex(model_->index(0, grid_->fieldColumn(QStringLiteral("jsje"))));
}

// Replaces whatever was open. Lines are numbered from 1 in the order given and start with nothing
// settled.
void SettlementLines::list(const QVector<OpenDocument>& items, int fill) {
  open_new(0);
  int hh = 0;
  for (const OpenDocument& it : items) {
    keep(it);
    const int row = ds_.appendRow();
    ds_.setValue(row, QStringLiteral("hh"), ++hh);
    ds_.setValue(row, QStringLiteral("djid"), it.id);
    ds_.setValue(row, QStringLiteral("jsje"), 0.0);
    show_item(row);
  }
  // With 3 documents and fill 10, 7 blank lines follow; with 12 documents, none.
  if (ds_.rowCount() < fill) append_blanks(fill - ds_.rowCount());
  grid_->setCurrentIndex(model_->index(0, grid_->fieldColumn(QStringLiteral("jsje"))));
}

void SettlementLines::append_blanks(int n) {
  for (int i = 0; i < n; ++i) {
    const int row = ds_.appendRow();
    ds_.setValue(row, QStringLiteral("djid"), 0);
    ds_.setValue(row, QStringLiteral("jsje"), 0.0);
  }
}

// Also drops lines that hold a document but settle nothing at six decimals, such as 0.0000004. It
// runs from the bottom up so that a deletion does not shift rows still to be checked. The
// remaining hh values are not renumbered.
void SettlementLines::delete_blank_lines() {
  for (int row = ds_.rowCount() - 1; row >= 0; --row)
    if (!holds_document(row) || text::round6(amount(row)) == 0) ds_.deleteRow(row);
}

bool SettlementLines::holds_document(int row) const { return document(row) != 0; }

// 0 stands for both a blank line and a row out of range, so callers need no range check of their
// own.
qint64 SettlementLines::document(int row) const {
  if (row < 0 || row >= ds_.rowCount()) return 0;
  return db::to_int64(ds_.value(row, QStringLiteral("djid")));
}

OpenDocument SettlementLines::item(int row) const { return items_.value(document(row)); }

double SettlementLines::amount(int row) const { return ds_.number(row, QStringLiteral("jsje")); }

// Stores the figure as given: unlike type_amount, it neither rounds nor checks that the line holds
// a document.
void SettlementLines::set_amount(int row, double jsje) { ds_.setValue(row, QStringLiteral("jsje"), jsje); }

// False leaves the old amount in place. Empty text counts as 0, and 12.3456789 is stored as
// 12.345679. On a blank line a valid number is accepted but stored as 0, so an amount typed there
// never enters the total.
bool SettlementLines::type_amount(int row, const QString& text) {
  if (row < 0 || row >= ds_.rowCount()) return false;
  bool ok = false;
  const QString t = text.trimmed();
  const double v = t.isEmpty() ? 0.0 : t.toDouble(&ok);
  if (!t.isEmpty() && (!ok || !text::number_in_range(v))) return false;
  set_amount(row, holds_document(row) ? text::round6(v) : 0.0);
  return true;
}

// Returns are held with reversed signs, so a return of 100 counts as -100 and reduces the footer
// sums. Pass figures as they come from the database: an item already kept would have its sign
// turned back.
void SettlementLines::keep(OpenDocument it) {
  if (it.djlx == return_kind_) {
    it.je = -it.je;
    it.ye = -it.ye;
  }
  items_.insert(it.id, it);
}

// A line without a known document gets null values rather than zeros, which also clears anything
// shown there before.
void SettlementLines::show_item(int row) {
  const auto it = items_.constFind(document(row));
  const bool found = it != items_.constEnd();
  ds_.setValue(row, QStringLiteral("rq"), found ? QVariant(db::datetime_text(it->rq)) : QVariant());
  ds_.setValue(row, QStringLiteral("djbh"), found ? QVariant(it->djbh) : QVariant());
  ds_.setValue(row, QStringLiteral("zy"), found ? QVariant(it->zy) : QVariant());
  ds_.setValue(row, QStringLiteral("je"), found ? QVariant(it->je) : QVariant());
  ds_.setValue(row, QStringLiteral("ye"), found ? QVariant(it->ye) : QVariant());
  ds_.setValue(row, QStringLiteral("djlx"), found ? QVariant(it->djlx) : QVariant());
}

}  // namespace shell
