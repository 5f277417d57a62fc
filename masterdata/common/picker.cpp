/*
 * Runs the dialogs that pick one master record by code and name. A show loads rows into ADOQuery1;
 * a model and a filtering proxy carry them to the grid, and a choice goes out through the shared
 * globals, with result_flag telling the caller whether there was one. The caller must set para1
 * before showing, since the preset is consumed during the show or by the first search, and hiding
 * empties the rows. The categorized variant queries the table when its grid is empty, narrows
 * loaded rows otherwise, and adds a category tree.
 */
#include "masterdata/common/picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "masterdata/common/category_tree.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace masterdata {

namespace {

// Rows whose shown columns (or the named dataset columns) contain the text,
// ASCII letters in either case.
class ContainsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // An empty column list makes the filter look at the columns the grid shows. invalidateFilter()
  // makes the proxy ask filterAcceptsRow() again for the source rows.
  void setText(const QString& t, const QStringList& columns) {
    text_ = t;
    columns_ = columns;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    if (text_.isEmpty()) return true;
    if (!columns_.isEmpty()) {
      // The cast relies on the GridPickerBase constructor, which gives this proxy a DatasetModel
      // as its source. Reading the dataset itself lets a search match columns the grid doesn't
      // show.
      const db::Dataset* ds = static_cast<db::DatasetModel*>(sourceModel())->dataset();
      for (const QString& c : columns_)
        if (ds && contains(ds->text(row, c))) return true;
      return false;
    }
    for (int col = 0; col < sourceModel()->columnCount(); ++col)
      if (contains(sourceModel()->index(row, col).data().toString())) return true;
    return false;
  }

 private:
  // Only ASCII letters fold, as in the database's searches.
  bool contains(const QString& s) const {
    // Tries every start position; the loop bound keeps s[i + k] inside the string. For "ab" in
    // "xAB", i=0 fails on x, i=1 matches both letters and k reaches 2. Letters beyond ASCII must
    // match exactly.
    if (s.size() < text_.size()) return false;
    for (int i = 0; i + text_.size() <= s.size(); ++i) {
      int k = 0;
      for (; k < text_.size(); ++k) {
        QChar a = s[i + k], b = text_[k];
        if (a.unicode() < 128) a = a.toLower();
        if (b.unicode() < 128) b = b.toLower();
        if (a != b) break;
      }
      if (k == text_.size()) return true;
    }
    return false;
  }
  QString text_;
  QStringList columns_;
};

}  // namespace

// spec_ is a reference, so the spec has to outlive the dialog.
GridPickerBase::GridPickerBase(const PickerSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
  setWindowTitle(QString::fromUtf8(spec.caption));
  resize(420, 420);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  SpeedButton1 = shell::make_button(this, QStringLiteral("SpeedButton1"), QStringLiteral("查找"));
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  auto* model = new db::DatasetModel(&ADOQuery1, this);
  model->setColumns({{QString::fromLatin1(spec.codeColumn), QString::fromUtf8(spec.codeCaption), false},
                     {QString::fromLatin1(spec.nameColumn), QString::fromUtf8(spec.nameCaption), false}});
  // The proxy stands between model and grid, so grid row numbers are proxy rows and must go
  // through mapToSource() before they index ADOQuery1.
  proxy_ = new ContainsFilter(this);
  proxy_->setSourceModel(model);
  dxDBGrid1->setModel(proxy_);
  if (!spec.headers) dxDBGrid1->horizontalHeader()->hide();
  dxDBGrid1->verticalHeader()->hide();
  dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
  dxDBGrid1->setColumnWidth(0, 140);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("选中"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("新增"));

  // The search row and the body are kept as members because CategorizedPickerBase inserts its mode
  // box and tree into them.
  top_ = new QHBoxLayout;
  top_->addWidget(Edit1, 1);
  top_->addWidget(SpeedButton1);
  body_ = new QHBoxLayout;
  body_->addWidget(dxDBGrid1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top_);
  layout->addLayout(body_, 1);
  layout->addLayout(buttons);

  Edit1->installEventFilter(this);
  dxDBGrid1->installEventFilter(this);
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { search(); });
  connect(BitBtn1, &QPushButton::clicked, this, &GridPickerBase::choose);
  connect(BitBtn2, &QPushButton::clicked, this, &GridPickerBase::cancel);
  connect(BitBtn3, &QPushButton::clicked, this, &GridPickerBase::add_new);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &GridPickerBase::choose);
  preset_focus_ = dxDBGrid1;
}

void GridPickerBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, as when a minimized window is restored;
  // reloading then would lose the user's search and position.
  if (!e->spontaneous()) FormShow();
}

void GridPickerBase::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) ADOQuery1.clear();
}

bool GridPickerBase::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter in the search box searches and hands the grid the focus,
      // where Enter chooses.
      if (o == Edit1) {
        search();
        dxDBGrid1->setFocus();
      } else {
        choose();
      }
      // Consuming the key stops it from travelling on to keyPressEvent(), which would choose a row
      // as well.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void GridPickerBase::keyPressEvent(QKeyEvent* e) {
  // Taken before QDialog sees it, because QDialog answers Enter by clicking its default button.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    choose();
    return;
  }
  QDialog::keyPressEvent(e);
}

void GridPickerBase::FormShow() {
  load();
  result_flag = 0;
  Edit1->clear();
  search();
  // 新增 opens master lists: only for holders of 基础资料.
  BitBtn3->setEnabled(shell::operator_has_right(account_db(), 20));
  // An exact code or name just gets selected. Otherwise the preset becomes a filter, and if that
  // hides every row, the whole list returns with the preset left in the box; that last setText()
  // comes after search() so that it isn't applied.
  if (!para1.isEmpty() && !locate(para1)) {
    Edit1->setText(para1);
    search();
    if (visible_count() == 0) {
      Edit1->clear();
      search();
      Edit1->setText(para1);
    }
  }
  // Comes last because search() moves the focus to the grid.
  preset_focus_->setFocus();
}

void GridPickerBase::load() {
  try {
    ADOQuery1.load(account_db(), QString::fromUtf8(spec_.sql));
  } catch (const db::DbError&) {
    // A failed read shows as an empty list without a message; choose() then closes with no choice.
    ADOQuery1.clear();
  }
}

void GridPickerBase::set_filter(const QString& text, const QStringList& columns) {
  static_cast<ContainsFilter*>(proxy_)->setText(text, columns);
  select_visible(0);
}

void GridPickerBase::search() {
  set_filter(Edit1->text().trimmed());
  dxDBGrid1->setFocus();
}

// The whole column value must equal the cut preset, in either case. With presetCode 4 and
// presetName 20, "0012 Acme" is tried as code "0012", then as name "0012 Acme". The code pass
// covers all visible rows before names are tried, so a code match wins.
bool GridPickerBase::locate(const QString& preset) {
  const QString code = preset.left(spec_.presetCode);
  const QString name = preset.left(spec_.presetName);
  const QString codeColumn = QString::fromLatin1(spec_.codeColumn);
  const QString nameColumn = QString::fromLatin1(spec_.nameColumn);
  for (const auto& [column, value] : {std::pair{codeColumn, code}, std::pair{nameColumn, name}}) {
    for (int v = 0; v < visible_count(); ++v) {
      const int row = proxy_->mapToSource(proxy_->index(v, 0)).row();
      if (ADOQuery1.text(row, column).compare(value, Qt::CaseInsensitive) == 0) {
        select_visible(v);
        return true;
      }
    }
  }
  return false;
}

void GridPickerBase::select_visible(int visibleRow) {
  if (visibleRow < 0 || visibleRow >= visible_count()) {
    dxDBGrid1->setCurrentIndex(QModelIndex());
    return;
  }
  dxDBGrid1->setCurrentIndex(proxy_->index(visibleRow, 0));
  dxDBGrid1->selectRow(visibleRow);
}

int GridPickerBase::visible_count() const { return proxy_->rowCount(); }

int GridPickerBase::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  // With no current cell the first visible row counts as current, so Enter chooses it.
  if (!i.isValid()) return visible_count() > 0 ? proxy_->mapToSource(proxy_->index(0, 0)).row() : -1;
  return proxy_->mapToSource(i).row();
}

QString GridPickerBase::current_code() const {
  const int row = current_row();
  return row >= 0 ? ADOQuery1.text(row, QString::fromLatin1(spec_.codeColumn)) : QString();
}

void GridPickerBase::choose() {
  const int row = current_row();
  if (visible_count() == 0 || row < 0) {
    result_flag = 0;
    reject();
    return;
  }
  // Copied out before accept(), because hiding the dialog empties ADOQuery1.
  const QString code = ADOQuery1.text(row, QString::fromLatin1(spec_.codeColumn));
  const QString name = ADOQuery1.text(row, QString::fromLatin1(spec_.nameColumn));
  switch (spec_.answer) {
    case PickerSpec::Results:
      result1 = code;
      result2 = name;
      break;
    case PickerSpec::Partner:
      sel_dwbm = code;
      sel_dwmc = name;
      break;
    case PickerSpec::Warehouse:
      sel_ckbm = code;
      sel_ckmc = name;
      break;
  }
  // Callers test for a value above 0. It is set only after the answer slots are filled, and
  // cancel() puts it back to 0.
  result_flag = 2;
  accept();
}

void GridPickerBase::cancel() {
  result_flag = 0;
  reject();
}

void GridPickerBase::add_new() {
  if (!shell::operator_has_right(account_db(), 20)) return;
  show_list();
  // A search in force stays in force.
  const QString keep = current_code();
  load();
  search();
  // search() has selected the first visible row, so the selection is moved back to the code
  // remembered before the reload. If that code is gone or filtered out, the first row stays
  // selected.
  for (int v = 0; v < visible_count() && !keep.isEmpty(); ++v)
    if (ADOQuery1.text(proxy_->mapToSource(proxy_->index(v, 0)).row(), QString::fromLatin1(spec_.codeColumn)) ==
        keep)
      select_visible(v);
}

// ---- categorized

CategorizedPickerBase::CategorizedPickerBase(const PickerSpec& spec, const CategorizedPicker& picker,
                                             QWidget* parent)
    : GridPickerBase(spec, parent), picker_(picker) {
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems(picker.modes);
  top_->insertWidget(0, ComboBox1);
  TreeView1 = new ui::TreeList(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setColumns({QString::fromUtf8(picker.treeCaption)}, 0, Qt::AscendingOrder);
  TreeView1->setHeaderHidden(true);
  body_->insertWidget(0, TreeView1, 1);
  // The tree now sits at index 0 and the grid at 1, giving widths of one to two.
  body_->setStretch(1, 2);
  connect(TreeView1, &ui::TreeList::nodeChosen, this, &CategorizedPickerBase::tree_click);
}

// Replaces the base version without calling it: the preset is not located, and the focus starts in
// the search box.
void CategorizedPickerBase::FormShow() {
  result_flag = 0;
  ComboBox1->setCurrentIndex(picker_.firstMode);
  Edit1->clear();
  if (picker_.presetInBox) {
    // Nothing is searched until the user asks.
    Edit1->setText(para1);
    para1.clear();
  }
  load();
  set_filter(QString());
  load_category_tree(tree_, TreeView1, picker_.categoryTable, picker_.treeByCode, picker_.treeExpanded);
  BitBtn3->setEnabled(shell::operator_has_right(account_db(), 20));
  Edit1->setFocus();
}

void CategorizedPickerBase::search() {
  // The caller's text is taken by the first search of a showing.
  if (!picker_.presetInBox && !para1.isEmpty()) {
    Edit1->setText(para1);
    para1.clear();
  }
  // A combo box with nothing selected reports -1, which becomes mode 0. modeColumns needs at least
  // one entry.
  const int mode = qBound(0, ComboBox1->currentIndex(), static_cast<int>(picker_.modeColumns.size()) - 1);
  const QStringList& columns = picker_.modeColumns[mode];
  const QString text = Edit1->text().trimmed().toUpper();
  // Counts loaded rows, not visible ones: a filter that hides everything still leads to narrowing
  // next time. Each narrowing replaces the last one, so an empty text brings back all loaded rows.
  if (ADOQuery1.rowCount() == 0) {
    if (!text.isEmpty() || picker_.emptySearchReads) {
      db::Connection& c = account_db();
      QStringList parts;
      QVariantList values;
      for (const QString& col : columns) {
        // One placeholder and one value per column, added together so they stay in step; two
        // columns give two conditions joined by "or", with the same text bound twice.
        parts << c.ciLike(col);
        values << db::like_contains(text);
      }
      try {
        ADOQuery1.load(c, QStringLiteral("select * from %1 where %2 order by %3")
                              .arg(QLatin1String(picker_.table), parts.join(QStringLiteral(" or ")),
                                   QLatin1String(spec_.codeColumn)),
                       values);
      } catch (const db::DbError&) {
        ADOQuery1.clear();
      }
      // The query has already matched the text, so a filter left from an earlier search must go or
      // it would hide results.
      set_filter(QString());
    }
  } else {
    // A second search narrows the rows already loaded.
    set_filter(text, columns);
  }
  Edit1->clear();
  dxDBGrid1->setFocus();
}

void CategorizedPickerBase::tree_click(int row) {
  if (row < 0 || row >= tree_.rowCount()) return;
  // The tree shows category names while the records carry the category's code in fl, hence the
  // lookup.
  const QString code =
      category_code_by_name(picker_.categoryTable, tree_.text(row, QStringLiteral("flmc")));
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select * from %1 where fl=? order by %2")
                                     .arg(QLatin1String(picker_.table), QLatin1String(spec_.codeColumn)),
                   {code});
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  set_filter(QString());
}

void CategorizedPickerBase::hideEvent(QHideEvent* e) {
  GridPickerBase::hideEvent(e);
  if (e->spontaneous()) return;
  // tree_ and TreeView1 are emptied together because tree_click() uses the node's number as a row
  // of tree_.
  tree_.clear();
  TreeView1->clear();
}

std::optional<CodeName> run_picker(QDialog* picker, const QString& preset) {
  result_flag = 0;
  // Set before exec(), which blocks until the dialog closes; the picker reads it while showing.
  para1 = preset;
  picker->exec();
  if (result_flag <= 0) return std::nullopt;
  // Reads only result1 and result2, so this suits pickers whose spec answers with Results.
  return CodeName{result1, result2};
}

}  // namespace masterdata
