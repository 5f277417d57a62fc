/*
 * Runs a two-tab dialog that loads goods or partners from an Excel sheet into the books. Rows with
 * a free code go straight into the target table; rows with an empty or taken code go to a staging
 * table, where the user corrects, renumbers, deletes or moves them. A kKinds entry describes each
 * tab's tables, columns and texts, so the same methods serve both by tab index. Each page's
 * dataset mirrors its staging table: reload() fills it and save_edits() writes it back, which must
 * succeed before rows are renumbered, moved or singly deleted. Closing the dialog empties both
 * staging tables.
 */
#include "masterdata/import/texcel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "masterdata/common/use_check.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/lock_order.h"
#include "platform/db/values.h"
#include "platform/text/gbk.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/pinyin.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

namespace masterdata {
namespace {

// The widths are those of spbm and wldwbm, counted in GBK bytes.
const ImportKind kKinds[2] = {
    {"spbm", "spbm_tmp", "spbm", "spmc", "加权平均法", "00", "Tflbmcx", "商品", "商品信息",
     "选择导入的商品信息EXCEL文件：", "选择商品分类：",
     "数据格式: 商品编码 商品全名 商品简称 商品型号 商品规格 基本单位 商品产地 库存上限 库存下限 备注",
     "商品信息导入完毕", "清除成功",
     {{{"spbm", "商品编码", 20, false},
       {"spmc", "商品全名", 900, false},
       {"spjc", "商品简称", 200, false},
       {"spxh", "商品型号", 20, false},
       {"spgg", "商品规格", 20, false},
       {"jbdw", "基本单位", 20, false},
       {"spcd", "商品产地", 20, false},
       {"kcsx", "库存上限", 0, true},
       {"kcxx", "库存下限", 0, true},
       {"bz", "备注", 2000, false}}},
     10},
    {"wldwbm", "wldwbm_tmp", "dwbm", "dwmc", nullptr, "03", "Twlflbmcx", "往来", "往来信息",
     "选择导入的往来单位信息EXCEL文件：", "选择往来分类：",
     "数据格式: 往来单位编号 往来单位名称 往来单位简名 税号 电话 联系人 地址 开户行 备注",
     "往来信息导入完毕", "往来信息清除成功",
     {{{"dwbm", "单位编码", 20, false},
       {"dwmc", "单位全名", 60, false},
       {"dwjc", "单位简称", 20, false},
       {"sh", "税号", 20, false},
       {"dh", "电话", 20, false},
       {"lxr", "联系人", 10, false},
       {"dz", "地址", 60, false},
       {"khh", "开户行", 40, false},
       {"bz", "备注", 200, false},
       {"", "", 0, false}}},
     9},
};

// Stands in as the code of a staged row whose sheet cell was empty, so the row shows up in the
// grid with something to correct.
const QString kPending = QStringLiteral("待修改");
const QString kSaveFailed = QStringLiteral("保存出错！   ");

QString L(const char* s) { return QString::fromUtf8(s); }

// What is wrong with a cell's text for its column; empty when it fits.
QString cell_problem(const ImportColumn& col, const QString& text) {
  if (col.whole) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok ? QString() : QStringLiteral("不是整数");
  }
  // The limit counts GBK bytes, not characters: a Chinese character takes two, so a 20-byte column
  // holds ten of them. A limit of 0 means unchecked.
  if (col.bytes > 0 && text::gbk_length(text) > col.bytes)
    return QStringLiteral("超过%1个字节").arg(col.bytes);
  return {};
}

// The statement that checks whether a code is taken, ignoring ASCII case as
// every lookup of a typed code does.
QString taken_sql(db::Connection& c, const ImportKind& k) {
  // The caller binds one value, the code already trimmed; a null scalar then means that the code
  // is free.
  return QStringLiteral("select 1 from %1 where %2 limit 1")
      .arg(L(k.table), c.ciEquals(L(k.codeColumn)));
}

// Two columns and three rows give "(?,?),(?,?),(?,?)", so the values must be bound row after row,
// each in column order.
QString insert_sql(const QString& table, const QStringList& columns, int rows = 1) {
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  const QString row = QStringLiteral("(%1)").arg(marks.join(QLatin1Char(',')));
  QStringList all;
  for (int i = 0; i < rows; ++i) all << row;
  return QStringLiteral("insert into %1 (%2) values %3")
      .arg(table, columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
}

// A code as the case-blind lookups compare it: ASCII letters folded, every
// other character as it is.
QString folded(const QString& code) {
  // Only A to Z change, because the result is compared with keys the database folded through
  // ascii_lower; folding other letters here could make the two sides disagree.
  QString out = code;
  for (QChar& ch : out)
    if (ch.unicode() >= 'A' && ch.unicode() <= 'Z') ch = QChar(ch.unicode() + ('a' - 'A'));
  return out;
}

// Codes looked up per statement while importing.
constexpr int kLookupBatch = 500;
// Values bound per insert statement (well under every engine's limit).
constexpr int kMaxMarks = 2000;

// Adds to `taken` (folded) those of the codes that the table holds.
void find_taken(db::Connection& c, const ImportKind& k, const QStringList& codes, QSet<QString>& taken) {
  // Without this an empty list would produce "in ()", which is not valid standard SQL.
  if (codes.isEmpty()) return;
  QStringList marks;
  QVariantList values;
  for (const QString& code : codes) {
    marks << QStringLiteral("?");
    values << folded(code);
  }
  // The key of the case-blind index on the code.
  const QString key = db::ascii_lower(c.engine(), L(k.codeColumn));
  // Selects the folded key instead of the stored code, so the results go into the set in the same
  // form that folded() gives and can be matched directly.
  db::Query q = c.run(QStringLiteral("select %1 from %2 where %1 in (%3)")
                          .arg(key, L(k.table), marks.join(QLatin1Char(','))),
                      values);
  while (q.next()) taken.insert(q.value(0).toString());
}

// Rows inserted a statement at a time: each run of rows that set the same
// columns goes in as one multi-row insert, in the order the rows came.
class BatchInsert {
 public:
  BatchInsert(db::Connection& c, const QString& table) : c_(c), table_(table) {}
  void add(int row, const QStringList& columns, const QVariantList& values) {
    // Flushes before the new row would break the batch. A goods row with all cells filled has 13
    // columns, so 153 rows bind 1989 values and a 154th would make 2002, above the limit. On the
    // first call the columns differ too, but flush() returns at once with no rows.
    if (columns != columns_ || (rows_ + 1) * columns.size() > kMaxMarks) flush();
    if (rows_ == 0) {
      columns_ = columns;
      first_ = row;
    }
    values_ += values;
    ++rows_;
  }
  // Has to be called once more after the last add(), as rows still buffered are otherwise never
  // sent.
  void flush() {
    if (rows_ == 0) return;
    try {
      c_.exec(insert_sql(table_, columns_, rows_), values_);
    } catch (const db::DbError&) {
      // One statement carries many rows and the error does not tell which was refused, so the
      // first of them is recorded as the nearest known place.
      failedRow_ = first_;
      throw;
    }
    values_.clear();
    rows_ = 0;
  }
  // The first row of the statement that the database refused; -1 for none.
  int failedRow() const { return failedRow_; }

 private:
  db::Connection& c_;
  QString table_;
  QStringList columns_;
  QVariantList values_;
  int rows_ = 0;
  int first_ = 0;
  int failedRow_ = -1;
};

}  // namespace
}  // namespace masterdata

using masterdata::ImportColumn;
using masterdata::ImportKind;

Texcel::Texcel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Texcel"));
  setWindowTitle(QStringLiteral("Excel导入"));
  resize(900, 600);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  for (int t = 0; t < 2; ++t) buildPage(t);
  QueryButton = shell::make_button(this, QStringLiteral("QueryButton"), QStringLiteral("查询有问题的数据"));
  CloseButton = shell::make_button(this, QStringLiteral("CloseButton"), QStringLiteral("关闭"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(QueryButton);
  bottom->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(bottom);
  connect(QueryButton, &QPushButton::clicked, this, [this] { query_problems(PageControl1->currentIndex()); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

const ImportKind& Texcel::kind(int tab) const { return masterdata::kKinds[tab]; }

// Builds the widgets of one tab from its ImportKind. The handlers capture the tab index by value,
// so each button keeps acting on its own page whichever tab is current.
void Texcel::buildPage(int tab) {
  const ImportKind& k = kind(tab);
  Page& p = pages[tab];
  p.sheet = new QWidget(PageControl1);
  p.sheet->setObjectName(QStringLiteral("TabSheet%1").arg(tab + 1));
  PageControl1->addTab(p.sheet, masterdata::L(k.tabCaption));

  p.FileEdit = new ui::ButtonEdit(p.sheet);
  p.FileEdit->setObjectName(QStringLiteral("FileEdit"));
  p.FileEdit->setReadOnly(true);
  p.FileEdit->button()->setText(QStringLiteral("..."));
  p.CategoryEdit = new ui::ButtonEdit(p.sheet);
  p.CategoryEdit->setObjectName(QStringLiteral("CategoryEdit"));
  p.CategoryEdit->setReadOnly(true);
  p.ProgressBar = new QProgressBar(p.sheet);
  p.ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  p.ProgressBar->setValue(0);
  p.ImportButton = shell::make_button(p.sheet, QStringLiteral("ImportButton"), QStringLiteral("导入数据"));
  p.FormatLabel = new QLabel(masterdata::L(k.format), p.sheet);
  p.FormatLabel->setObjectName(QStringLiteral("FormatLabel"));
  p.ProblemLabel = new QLabel(QStringLiteral("下面是有问题的数据:"), p.sheet);
  p.ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));

  p.Grid = new ui::Grid(p.sheet);
  p.Grid->setObjectName(QStringLiteral("Grid"));
  QVector<db::DatasetModel::Column> cols{{QStringLiteral("id"), QStringLiteral("ID"), false}};
  for (int i = 0; i < k.columnCount; ++i)
    cols.push_back({masterdata::L(k.columns[i].column), masterdata::L(k.columns[i].caption), true});
  // The model reads the page's own dataset through a pointer, so reload() can refill p.rows
  // without the model being rebuilt.
  auto* model = new db::DatasetModel(&p.rows, p.Grid);
  model->setColumns(cols);
  p.Grid->setModel(model);
  p.Grid->verticalHeader()->hide();
  p.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  p.Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  // Moving to another row writes the edits made in the row left.
  connect(p.Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, tab](const QModelIndex& now, const QModelIndex& before) {
            // Moving within a row keeps its edits pending. If save_edits() refuses them, the
            // selection has still moved, but the edits stay in the dataset and are tried again at
            // the next save.
            if (before.isValid() && now.row() != before.row() && pages[tab].rows.hasChanges()) save_edits(tab);
          });

  p.DeleteRowButton = shell::make_button(p.sheet, QStringLiteral("DeleteRowButton"), QStringLiteral("删除当前行"));
  p.DeleteAllButton = shell::make_button(p.sheet, QStringLiteral("DeleteAllButton"), QStringLiteral("删除全部"));
  p.RenumberButton = shell::make_button(p.sheet, QStringLiteral("RenumberButton"), QStringLiteral("自动修改重复编号"));
  p.SaveEditsButton = shell::make_button(p.sheet, QStringLiteral("SaveEditsButton"), QStringLiteral("保存手工修改的数据"));
  p.MoveButton = shell::make_button(p.sheet, QStringLiteral("MoveButton"), QStringLiteral("把修改过的数据保存到帐套"));
  p.ClearButton = shell::make_button(p.sheet, QStringLiteral("ClearButton"), QStringLiteral("清空已导入的数据"));

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(masterdata::L(k.fileCaption), p.sheet), 0, 0);
  form->addWidget(p.FileEdit, 0, 1);
  form->addWidget(new QLabel(masterdata::L(k.categoryCaption), p.sheet), 1, 0);
  form->addWidget(p.CategoryEdit, 1, 1);
  form->addWidget(p.ProgressBar, 2, 0, 1, 2);
  form->setColumnStretch(1, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  auto* topButtons = new QVBoxLayout;
  topButtons->addWidget(p.ImportButton);
  topButtons->addWidget(p.ClearButton);
  topButtons->addStretch();
  top->addLayout(topButtons);
  auto* problemButtons = new QHBoxLayout;
  for (QPushButton* b : {p.DeleteRowButton, p.DeleteAllButton, p.RenumberButton, p.SaveEditsButton, p.MoveButton})
    problemButtons->addWidget(b);
  problemButtons->addStretch();
  // The problem area takes the room below the form when it shows.
  auto* area = new QWidget(p.sheet);
  area->setObjectName(QStringLiteral("ProblemArea"));
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  areaLayout->addWidget(p.ProblemLabel);
  areaLayout->addWidget(p.Grid, 1);
  areaLayout->addLayout(problemButtons);
  auto* layout = new QVBoxLayout(p.sheet);
  layout->addLayout(top);
  layout->addWidget(p.FormatLabel);
  layout->addWidget(area, 100);
  layout->addStretch(1);

  connect(p.FileEdit, &ui::ButtonEdit::buttonClicked, this, [this, tab] { choose_file(tab); });
  connect(p.CategoryEdit, &ui::ButtonEdit::buttonClicked, this, [this, tab] { choose_category(tab); });
  connect(p.ImportButton, &QPushButton::clicked, this, [this, tab] { import_file(tab); });
  connect(p.DeleteRowButton, &QPushButton::clicked, this, [this, tab] { delete_current(tab); });
  connect(p.DeleteAllButton, &QPushButton::clicked, this, [this, tab] { delete_all(tab); });
  connect(p.RenumberButton, &QPushButton::clicked, this, [this, tab] { renumber(tab); });
  connect(p.SaveEditsButton, &QPushButton::clicked, this, [this, tab] { save_edits(tab); });
  connect(p.MoveButton, &QPushButton::clicked, this, [this, tab] { move_to_books(tab); });
  connect(p.ClearButton, &QPushButton::clicked, this, [this, tab] { clear_imported(tab); });
}

void Texcel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Resetting the pages then would clear the chosen file and hide the problem rows in the
  // middle of the work.
  if (!e->spontaneous()) FormShow();
}

void Texcel::FormShow() {
  PageControl1->setCurrentIndex(Goods);
  for (int t = 0; t < 2; ++t) {
    pages[t].FileEdit->clear();
    showProblems(t, false);
  }
  pages[Goods].FileEdit->setFocus();
}

// QDialog's accept() and reject() both end here, so the staging tables are emptied whichever way
// the dialog is closed.
void Texcel::done(int r) {
  discard_staging();
  QDialog::done(r);
}

// Staged rows live only as long as the dialog: this drops them for both tabs, from memory and from
// the database. A database error is swallowed so that it cannot keep the dialog from closing.
void Texcel::discard_staging() {
  for (Page& p : pages) p.rows.clear();
  try {
    db::Connection& c = account_db();
    if (!c.isOpen()) return;
    db::Transaction t(c);
    c.exec(QStringLiteral("delete from spbm_tmp"));
    c.exec(QStringLiteral("delete from wldwbm_tmp"));
    t.commit();
  } catch (const db::DbError&) {
  }
}

void Texcel::showProblems(int tab, bool visible) {
  Page& p = pages[tab];
  for (QWidget* w : std::initializer_list<QWidget*>{p.ProblemLabel, p.Grid, p.DeleteRowButton, p.DeleteAllButton,
                                                    p.RenumberButton, p.SaveEditsButton, p.MoveButton})
    w->setVisible(visible);
  // The parent is the container built in buildPage(); hiding only its children would leave it
  // holding its large share of the layout.
  p.ProblemLabel->parentWidget()->setVisible(visible);
}

void Texcel::setProblemLabel(int tab, int count) {
  pages[tab].ProblemLabel->setText(
      QStringLiteral("下面是有问题的%1数据,共 %2 条").arg(masterdata::L(kind(tab).word)).arg(count));
}

// Replaces the page's rows with what the staging table holds, so edits not yet saved are lost.
// Callers that must keep them run save_edits() first.
void Texcel::reload(int tab) {
  const ImportKind& k = kind(tab);
  // tmpid is not shown in the grid but is loaded as the key by which updates find their row. pybm
  // is loaded so that save_edits() can adjust it when a name changes.
  QStringList cols{QStringLiteral("tmpid"), QStringLiteral("id")};
  for (int i = 0; i < k.columnCount; ++i) cols << masterdata::L(k.columns[i].column);
  cols << QStringLiteral("pybm");
  Page& p = pages[tab];
  p.rows.load(account_db(), QStringLiteral("select %1 from %2 order by tmpid")
                                .arg(cols.join(QLatin1Char(',')), masterdata::L(k.staging)));
  p.rows.setUpdateTable(masterdata::L(k.staging), {QStringLiteral("tmpid")});
  // Column 0 is the id, so the cursor starts on column 1, the code, which is the cell that usually
  // needs correcting.
  if (p.rows.rowCount() > 0) p.Grid->setCurrentIndex(p.Grid->model()->index(0, 1));
}

void Texcel::choose_file(int tab) {
  const QString file = shell::prompter().openFileName(QStringLiteral("打开"), QString(),
                                                      QStringLiteral("Excel 文件 (*.xls *.xlsx)"));
  if (!file.isEmpty()) pages[tab].FileEdit->setText(file);
}

// The picker window answers through shared variables, not a return value. result_flag is reset
// first so that a choice left by an earlier window is not taken for this one when the user picks
// nothing.
void Texcel::choose_category(int tab) {
  para1.clear();
  result_flag = 0;
  if (!show_registered_window(masterdata::L(kind(tab).picker))) return;
  if (result_flag > 0) {
    // result1 is what the import writes into fl, while result2 is only the text displayed.
    pages[tab].category = result1;
    pages[tab].CategoryEdit->setText(result2);
  }
}

// Reads the sheet, then handles all its rows in a single transaction: a cell that does not fit, a
// missing name or a refused statement cancels the whole import. An empty or taken code is no
// error; such a row is staged for correction.
void Texcel::import_file(int tab) {
  const ImportKind& k = kind(tab);
  Page& p = pages[tab];
  const QString path = p.FileEdit->text().trimmed();
  int problems = 0;
  if (!path.isEmpty()) {
    excel::WorkbookReader book;
    // Columns past the layout are ignored, so only the layout's are kept.
    excel::WorkbookLimits readLimits = limits;
    readLimits.keepColumns = qMin(readLimits.keepColumns, k.columnCount);
    const excel::WorkbookReader::Status status = book.read(path, readLimits);
    if (status != excel::WorkbookReader::Status::Ok) {
      QString why;
      switch (status) {
        case excel::WorkbookReader::Status::CannotOpen:
          why = QStringLiteral("无法打开文件“%1”。").arg(QFileInfo(path).fileName());
          break;
        case excel::WorkbookReader::Status::TooLarge:
          // The heading row counts towards maxRows, so one fewer is named as the data limit. The
          // shift by 20 turns bytes into megabytes: 20971520 becomes 20.
          why = QStringLiteral("文件太大（最多 %1 行、%2 MB），不能导入。")
                    .arg(limits.maxRows - 1)
                    .arg(limits.maxFileBytes >> 20);
          break;
        default:
          why = QStringLiteral("“%1”不是可以导入的Excel文件（.xls 或 .xlsx），或者文件已损坏。")
                    .arg(QFileInfo(path).fileName());
      }
      show_message(why, true);
      p.ProgressBar->setValue(0);
      return;
    }
    // Not a cell with anything in it (not even the heading row).
    if (book.rowCount() == 0) {
      show_message(QStringLiteral("“%1”的工作表是空的，没有可以导入的数据。").arg(QFileInfo(path).fileName()), true);
      return;
    }

    db::Connection& c = account_db();
    const QString fl = p.category.isEmpty() ? masterdata::L(k.defaultCategory) : p.category;
    const int rows = book.rowCount();
    p.ProgressBar->setRange(0, qMax(rows, 1));
    // Declared outside the try block, as are the two batches below, because the catch block needs
    // them to tell which row failed. It starts at 1 to skip the heading row.
    int row = 1;
    QString failure;
    masterdata::BatchInsert direct(c, masterdata::L(k.table));
    masterdata::BatchInsert staging(c, masterdata::L(k.staging));
    try {
      db::Transaction t(c);
      // Codes (folded) that the books hold or that this import put in: a
      // row with one of them is staged.
      QSet<QString> taken;
      for (; row < rows; ++row) {
        // Asks the database about 500 codes at a time instead of once per row: at row 1 for rows 1
        // to 500, at row 501 for the next 500, and so on. Codes already known to be taken are left
        // out of the question.
        if ((row - 1) % masterdata::kLookupBatch == 0) {
          QStringList codes;
          for (int r = row; r < qMin(rows, row + masterdata::kLookupBatch); ++r) {
            const QString code = book.text(r, 0).trimmed();
            if (!code.isEmpty() && !taken.contains(masterdata::folded(code))) codes << code;
          }
          masterdata::find_taken(c, k, codes, taken);
        }
        QStringList columns;
        QVariantList values;
        QString name;
        for (int i = 0; i < k.columnCount; ++i) {
          const ImportColumn& col = k.columns[i];
          // A cell with no value to read (a formula whose result the file
          // does not store, an error) refuses the file, naming the cell.
          if (!book.readable(row, i)) {
            failure = QStringLiteral("第%1列（%2）的值无法读取").arg(QChar(u'A' + i)).arg(masterdata::L(col.caption));
            throw db::DbError(failure);
          }
          // A text column takes the text the sheet shows; a number column
          // the number the cell holds, whatever its format dresses it in.
          const QString cell = col.whole ? book.value(row, i) : book.text(row, i);
          // A cell that is blank after trimming leaves its column unset.
          if (cell.trimmed().isEmpty()) continue;
          // Runs for the code as well, before the loop skips it, so a code that is too long
          // refuses the file even if its row would have been staged. The untrimmed text is
          // measured, so surrounding spaces count.
          const QString problem = masterdata::cell_problem(col, cell);
          if (!problem.isEmpty()) {
            failure = QStringLiteral("%1%2").arg(masterdata::L(col.caption), problem);
            throw db::DbError(failure);
          }
          if (i == 1) name = cell;
          if (i == 0) continue;  // the code is set below
          // Columns and values grow in step. As blank cells add nothing, rows can differ in their
          // column lists, and BatchInsert starts a new statement wherever they do.
          columns << masterdata::L(col.column);
          values << (col.whole ? QVariant(cell.trimmed().toInt()) : QVariant(cell));
        }
        const QString rawCode = book.text(row, 0);
        const QString code = rawCode.trimmed();
        const bool isTaken = !code.isEmpty() && taken.contains(masterdata::folded(code));
        columns << QStringLiteral("pybm");
        values << (name.isEmpty() ? QString() : get_pinyin(name));
        columns << QStringLiteral("fl");
        values << fl;
        // id numbers the staged rows 1, 2, 3 in sheet order, and its last value is the count shown
        // above the grid.
        if (isTaken || code.isEmpty()) {
          columns.prepend(masterdata::L(k.codeColumn));
          values.prepend(code.isEmpty() ? masterdata::kPending : rawCode);
          columns << QStringLiteral("id");
          values << ++problems;
          staging.add(row, columns, values);
        } else {
          // A name is demanded only of rows that go straight into the target table; a staged row
          // may lack one.
          if (name.isEmpty()) {
            failure = masterdata::L(k.columns[1].caption) + QStringLiteral("不能为空");
            throw db::DbError(failure);
          }
          columns.prepend(masterdata::L(k.codeColumn));
          values.prepend(rawCode);
          // Goods carry a cost method and partners have a null pointer here, so cbsf is written
          // only for goods.
          if (k.costMethod) {
            columns << QStringLiteral("cbsf");
            values << masterdata::L(k.costMethod);
          }
          direct.add(row, columns, values);
          // Makes the file's own duplicates show: with "A1" in row 2 and "a1" in row 9, row 2 is
          // inserted and row 9 finds "a1" in the set and is staged. It also covers rows still
          // waiting in the batch, which no query could see yet.
          taken.insert(masterdata::folded(code));
        }
        // Every 256 rows the window gets a chance to repaint. User input is held back, since a
        // click could otherwise start another action on the same connection while this transaction
        // is open.
        if ((row & 255) == 0) {
          p.ProgressBar->setValue(row);
          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
      }
      // The last rows of both batches are still in memory here; committing first would leave them
      // out of the transaction.
      direct.flush();
      staging.flush();
      t.commit();
    } catch (const db::DbError& e) {
      // Checks made in the loop have set failure already; it is empty only when the database
      // itself raised the error.
      if (failure.isEmpty()) failure = e.message();
      // A refused insert is told by the first row of its statement.
      for (const masterdata::BatchInsert* b : {&direct, &staging})
        if (b->failedRow() >= 0) row = b->failedRow();
      p.ProgressBar->setValue(0);
      // row counts from 0 with the heading as 0, so 1 is added. If a batch that began at row 1 is
      // refused while row 154 is being added, the message names row 2.
      show_message(QStringLiteral("第%1行%2，导入已取消，没有导入任何数据。").arg(row + 1).arg(failure), true);
      return;
    }
    p.ProgressBar->setValue(0);
  }
  show_message(masterdata::L(k.doneMessage));
  if (problems > 0) {
    showProblems(tab, true);
    setProblemLabel(tab, problems);
    // The import is committed by now, so a failure to show the staged rows must not be reported as
    // a failed import.
    try {
      reload(tab);
    } catch (const db::DbError&) {
    }
  }
  // The category holds for one import only; the next falls back to the default unless it is chosen
  // again.
  p.category.clear();
  p.CategoryEdit->clear();
}

void Texcel::query_problems(int tab) {
  try {
    reload(tab);
    showProblems(tab, true);
    setProblemLabel(tab, pages[tab].rows.rowCount());
  } catch (const db::DbError&) {
  }
}

// Checks all changed rows before writing any, then writes them in one transaction. Returns true
// also when there was nothing to save, so callers can simply stop on false; the edits then remain
// pending in the grid.
bool Texcel::save_edits(int tab) {
  const ImportKind& k = kind(tab);
  Page& p = pages[tab];
  if (!p.rows.hasChanges()) return true;
  for (int r = 0; r < p.rows.rowCount(); ++r) {
    if (p.rows.state(r) == db::RowState::Unchanged) continue;
    for (int i = 0; i < k.columnCount; ++i) {
      const ImportColumn& col = k.columns[i];
      const QString cell = p.rows.text(r, masterdata::L(col.column));
      // The staged code may be longer than the target takes: the move leaves
      // such rows staged until they are corrected.
      const QString problem = i == 0 ? QString() : masterdata::cell_problem(col, cell);
      if (!problem.isEmpty()) {
        show_info(QStringLiteral("第%1行%2%3，修改没有保存。")
                      .arg(r + 1)
                      .arg(masterdata::L(col.caption), problem));
        return false;
      }
    }
    // The mnemonic follows a corrected name.
    const QString name = p.rows.text(r, masterdata::L(k.nameColumn));
    const QString pybm = name.isEmpty() ? QString() : get_pinyin(name);
    // Sets the value only if it differs, so an unchanged name adds no further column change to the
    // row.
    if (p.rows.text(r, QStringLiteral("pybm")) != pybm) p.rows.setValue(r, QStringLiteral("pybm"), pybm);
    for (const ImportColumn& col : k.columns)
      if (col.whole && p.rows.text(r, masterdata::L(col.column)).trimmed().isEmpty())
        p.rows.setValue(r, masterdata::L(col.column), 0);
  }
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    p.rows.applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
    return false;
  }
  // Comes after the commit: had the rows been marked as saved earlier, a failed commit would leave
  // edits that no later save would write.
  p.rows.acceptUpdates();
  return true;
}

void Texcel::delete_current(int tab) {
  Page& p = pages[tab];
  const QModelIndex i = p.Grid->currentIndex();
  // Guards against an empty grid and against an index beyond the rows now loaded.
  if (!i.isValid() || i.row() >= p.rows.rowCount()) return;
  // Edits in other rows must be written first, because the reload below would drop them. Saving
  // does not reload, so the row number taken above still points to the same row.
  if (!save_edits(tab)) return;
  const qint64 tmpid = db::to_int64(p.rows.value(i.row(), QStringLiteral("tmpid")));
  try {
    account_db().exec(QStringLiteral("delete from %1 where tmpid=?").arg(masterdata::L(kind(tab).staging)), {tmpid});
    reload(tab);
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
  }
  setProblemLabel(tab, p.rows.rowCount());
}

// Needs no save_edits() first, since the edits belong to rows that are being deleted anyway.
void Texcel::delete_all(int tab) {
  try {
    account_db().exec(QStringLiteral("delete from %1").arg(masterdata::L(kind(tab).staging)));
    setProblemLabel(tab, 0);
    reload(tab);
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
  }
}

// Appends a running number to the code of every staged row, not just the duplicates. With the
// counter at 10000, two rows "A1" become "A1-10000" and "A1-10001", and 10002 is stored for the
// next run.
void Texcel::renumber(int tab) {
  const ImportKind& k = kind(tab);
  Page& p = pages[tab];
  if (!save_edits(tab)) return;
  db::Connection& c = account_db();
  const QString code = masterdata::L(k.codeColumn);
  try {
    db::Transaction t(c);
    // The counter is shared with the other tab and other workstations.
    c.lockTable(QStringLiteral("xtpz"));
    bool ok = false;
    qint64 n = c.scalar(QStringLiteral("select sys3 from xtpz where id=1")).toString().trimmed().toLongLong(&ok);
    // An empty or non-numeric counter starts at 10000, the value clear_imported() also resets it
    // to.
    if (!ok) n = 10000;
    for (int r = 0; r < p.rows.rowCount(); ++r) {
      p.rows.setValue(r, code, p.rows.text(r, code) + QLatin1Char('-') + QString::number(n));
      ++n;
    }
    // The counter and the new codes are committed together, so a failure leaves neither a used
    // number unrecorded nor codes half renumbered.
    c.exec(QStringLiteral("update xtpz set sys3=? where id=1"), {QString::number(n)});
    p.rows.applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    // Takes the suffixes off again in memory; otherwise the grid would show codes that were never
    // stored, and another try would append a second number.
    p.rows.cancelUpdates();
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
    return;
  }
  try {
    reload(tab);
  } catch (const db::DbError&) {
  }
}

void Texcel::move_to_books(int tab) {
  const ImportKind& k = kind(tab);
  Page& p = pages[tab];
  // The rows are read back from the staging table and not from the grid, so pending edits have to
  // be there first.
  if (!save_edits(tab)) return;
  db::Connection& c = account_db();
  QStringList cols;
  for (int i = 0; i < k.columnCount; ++i) cols << masterdata::L(k.columns[i].column);
  cols << QStringLiteral("pybm") << QStringLiteral("fl");
  if (k.costMethod) cols << QStringLiteral("cbsf");
  const QString takenSql = masterdata::taken_sql(c, k);
  const QString insert = masterdata::insert_sql(masterdata::L(k.table), cols);
  int moved = 0;
  try {
    db::Transaction t(c);
    db::Query q = c.run(QStringLiteral("select tmpid,%1 from %2 order by tmpid")
                            .arg(cols.join(QLatin1Char(',')), masterdata::L(k.staging)));
    // All rows are fetched before the first is moved, because the loop deletes from the very table
    // the query reads.
    QList<std::pair<qint64, QVariantList>> rows;
    while (q.next()) {
      QVariantList v;
      // Shifted by one because tmpid comes first in the select. values then lines up with cols, so
      // values[0] is the code and the list can be bound to the insert as it is.
      for (int i = 0; i < cols.size(); ++i) v << q.value(i + 1);
      rows.push_back({db::to_int64(q.value(0)), v});
    }
    for (const auto& [tmpid, values] : rows) {
      const QString code = values[0].toString();
      // A code that is empty, taken or longer than the target holds stays.
      if (code.trimmed().isEmpty() || text::gbk_length(code) > k.columns[0].bytes) continue;
      // Asked afresh for each row inside the transaction, so it also sees rows moved a moment ago:
      // of two staged rows with the same code the first moves and the second stays.
      if (!c.scalar(takenSql, {code.trimmed()}).isNull()) continue;
      c.exec(insert, values);
      // Insert and delete share the transaction, so a row cannot end up in both tables or in
      // neither.
      c.exec(QStringLiteral("delete from %1 where tmpid=?").arg(masterdata::L(k.staging)), {tmpid});
      ++moved;
    }
    t.commit();
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
    return;
  }
  show_message(QStringLiteral("%1 条%2数据已经成功保存到帐套").arg(moved).arg(masterdata::L(k.word)));
  try {
    reload(tab);
  } catch (const db::DbError&) {
  }
  // What is left are the rows that were skipped, so the label now counts those still to be
  // corrected.
  setProblemLabel(tab, p.rows.rowCount());
}

// After a confirmation, deletes through delete_unused(), empties this tab's staging table and
// resets the renumbering counter, all in one transaction. delete_unused() is given only the kind
// of code, nothing that tells imported records from others.
void Texcel::clear_imported(int tab) {
  const ImportKind& k = kind(tab);
  if (!ask_confirm_no(QStringLiteral("确实要删除吗?    "))) return;
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    // The settings row's import counter is written below: its lock comes
    // after the headers' and before the master records', as the lock order
    // has them (deleting the records locks the headers and the serial numbers
    // first on a server).
    db::lock_tables(c, {QStringLiteral("prindx"), QStringLiteral("prindxdd"), QStringLiteral("prindxcg"),
                        QStringLiteral("serial"), QStringLiteral("xtpz")});
    masterdata::delete_unused(c, tab == Goods ? masterdata::CodeKind::Goods : masterdata::CodeKind::Partner);
    c.exec(QStringLiteral("delete from %1").arg(masterdata::L(k.staging)));
    // The counter is shared by both tabs, so clearing either one restarts the suffixes for both.
    c.exec(QStringLiteral("update xtpz set sys3='10000' where id=1"));
    t.commit();
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(masterdata::kSaveFailed, e));
    return;
  }
  show_message(masterdata::L(k.clearedMessage));
  try {
    reload(tab);
  } catch (const db::DbError&) {
  }
  setProblemLabel(tab, 0);
}
