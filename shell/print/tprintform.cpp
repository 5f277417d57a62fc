/*
 * Runs a modal dialog that lists the report templates stored under print_key and sends the
 * caller's rows through the chosen one to a printer, a preview or the designer. preview_rows skips
 * the list and previews the rows with an automatic template. The shared print state and the
 * dialog's dataset and view must be set before exec(), since FormShow loads the list and locks the
 * caller's grid from them. Import, design and delete change only ADOQuery1 in memory; FormClose,
 * reached through done(), writes the result to the report table. The printer chooser and the
 * designer are process-wide callbacks, not tied to one dialog.
 */
#include "shell/print/tprintform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "shell/app_paths.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/print/print.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

namespace {

const QString kSystemTemplate = QStringLiteral("系统提供模板");
const QString kBadTemplate = QStringLiteral("模板文件格式不对！   ");
const int kNameWidth = 50;  // report.reportname

// A function-local static is built on the first call, so a chooser can be installed at any point
// of start-up. The reference lets set_printer_chooser assign to it.
Tprintform::PrinterChooser& chooser() {
  static Tprintform::PrinterChooser c;
  return c;
}

Tprintform::Designer& designer() {
  static Tprintform::Designer d;
  return d;
}

// An installed chooser replaces the dialog entirely. False means cancelled, and the caller must
// then not print.
bool choosePrinter(QPrinter& printer) {
  if (chooser()) return chooser()(printer);
  QPrintDialog d(&printer, shell::window_parent());
  d.setOption(QAbstractPrintDialog::PrintPageRange);
  return d.exec() == QDialog::Accepted;
}

// The report column may arrive as binary or as text: binary passes unchanged, text becomes UTF-8,
// and null gives an empty array.
QByteArray bytesOf(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return v.toString().toUtf8();
}

// Creates the folder on demand, so the file dialogs have a place to open in.
QString repFolder() {
  const QString dir = shell::temp_dir();
  QDir().mkpath(dir);
  return dir;
}

// The preview, its printer and its files going through the dialogs of the shell.
void showPreview(const report::Template& t, const report::RowSource& rows, const report::Variables& vars,
                 const QVector<report::Column>& columns, const QString& caption, QWidget* parent) {
  report::Preview preview(t, rows, vars, columns, parent);
  preview.setTitle(caption);
  preview.choosePrinter = [](QPrinter& p) { return choosePrinter(p); };
  preview.askPdfFile = [] {
    return shell::prompter().saveFileName(QStringLiteral("存为PDF"), repFolder(), QStringLiteral("PDF (*.pdf)"));
  };
  preview.askXlsxFile = [] {
    return shell::prompter().saveFileName(QStringLiteral("存为Excel"), repFolder(), QStringLiteral("Excel (*.xlsx)"));
  };
  // Blocks until the preview closes, so callers may pass rows and templates that live on their own
  // stack.
  preview.exec();
}

}  // namespace

namespace shell {

void preview_rows(db::Dataset& ds, const QString& heading, const PrintOptions& options) {
  if (!print_right) return;
  // print_variables() reads as many pairs as the smallest of the count and the two lists, so all
  // three are replaced together. Variables left by an earlier print thus do not reach this
  // preview.
  print_var_names = QStringList{QStringLiteral("标题")};
  print_var_values = QStringList{heading};
  print_var_count = 1;
  report::Template t = report::automatic_template(kSystemTemplate);
  const DatasetRows rows(&ds);
  const QString caption = !options.title.isEmpty() ? options.title
                          : options.view      ? options.view->window()->windowTitle()
                                              : heading;
  showPreview(t, rows, print_variables(), options.columns.isEmpty() ? visible_columns(options.view) : options.columns,
              caption,
              options.view ? options.view->window() : nullptr);
}

}  // namespace shell

Tprintform::Tprintform(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tprintform"));
  setWindowTitle(QStringLiteral("打印预览"));
  resize(420, 320);

  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("reportname"), QStringLiteral("报表名称"), false}});
  auto* buttons = new QVBoxLayout;
  // captions and fields are paired by index, and the object names count along with them: index 3
  // gives BitBtn4 with 从文件导入. Keep both arrays in the same order.
  const char* const captions[] = {"  打印", "  预览", "设计报表", "从文件导入", "导出为文件", "删除", "返回"};
  QPushButton** fields[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7};
  for (int i = 0; i < 7; ++i) {
    *fields[i] = shell::make_button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]), i == 0);
    buttons->addWidget(*fields[i]);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tprintform::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tprintform::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tprintform::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tprintform::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Tprintform::BitBtn5Click);
  connect(BitBtn6, &QPushButton::clicked, this, &Tprintform::BitBtn6Click);
  connect(BitBtn7, &QPushButton::clicked, this, &Tprintform::BitBtn7Click);
  connect(dxDBGrid1, &QTableView::doubleClicked, this, [this] { BitBtn2Click(); });
}

void Tprintform::set_printer_chooser(PrinterChooser c) { chooser() = std::move(c); }
void Tprintform::set_designer(Designer d) { designer() = std::move(d); }
bool Tprintform::has_designer() { return static_cast<bool>(designer()); }

void Tprintform::install_designer() {
  set_designer([](report::Template& t, const report::RowSource& rows, const report::Variables& vars,
                  const QVector<report::Column>& columns) {
    // Above the print dialog that opened it.
    QWidget* parent = QApplication::activeModalWidget();
    report::Designer d(t, rows, vars, columns, parent ? parent : shell::window_parent());
    const QString caption = shell::window<Tprintform>()->caller_caption;
    // Capturing by reference holds because d.exec() below returns before any of these locals goes
    // away.
    d.showPreview = [&](const report::Template& shown) { showPreview(shown, rows, vars, columns, caption, &d); };
    d.setWindowState(Qt::WindowMaximized);
    d.exec();
    // The edited template is copied back however the designer was closed; BitBtn3Click asks
    // afterwards whether to keep it.
    t = d.result();
  });
}

void Tprintform::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Running FormShow again then would reload ADOQuery1 and lose the changes not yet
  // written.
  if (!e->spontaneous()) FormShow();
}

void Tprintform::FormShow() {
  if (!print_right) {
    show_info(QStringLiteral("您没有打印权限!"));
    // The rejection waits for the event loop because the dialog is still in the middle of being
    // shown. The rest of FormShow runs first, so done() finds open_ set and FormClose unlocks the
    // caller's grid.
    QTimer::singleShot(0, this, [this] { reject(); });
  }
  db::Dataset* rows = RMDBDataSet1.data();
  const bool dropped = rows && shell::drop_blank_rows(*rows, cur_djlx);
  // The caller's grid keeps its row and is locked while the dialog is open.
  callerRow_ = -1;
  callerColumn_ = 0;
  if (caller_view) {
    const QModelIndex i = caller_view->currentIndex();
    // Dropping blank lines can shift row numbers, so the remembered row is given up for the first
    // one. -1 means there was no current row, and FormClose then leaves the selection alone.
    callerRow_ = dropped ? 0 : (i.isValid() ? i.row() : -1);
    callerColumn_ = i.isValid() ? i.column() : 0;
    caller_view->setEnabled(false);
  }
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select * from report where form=? order by id"), {print_key});
  } catch (const db::DbError&) {
    // A failed load leaves an empty list rather than the rows of the previous key.
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QStringLiteral("report"), {QStringLiteral("form"), QStringLiteral("id")});
  open_ = true;
  if (ADOQuery1.rowCount() > 0) select_row(0);
  // Checked at each showing, since a designer can be installed after the window was built.
  BitBtn3->setEnabled(has_designer());
  BitBtn1->setFocus();
}

void Tprintform::done(int r) {
  // accept(), reject() and the close box all end here. open_ makes FormClose run once per showing,
  // and not at all for a dialog that was never shown.
  if (open_) FormClose();
  QDialog::done(r);
}

void Tprintform::FormClose() {
  open_ = false;
  if (caller_view) {
    caller_view->setEnabled(true);
    const int n = caller_view->model() ? caller_view->model()->rowCount() : 0;
    // The grid may have fewer rows by now, so the row is clamped: remembered row 7 with 5 rows
    // left selects row 4.
    if (callerRow_ >= 0 && n > 0)
      caller_view->setCurrentIndex(caller_view->model()->index(qMin(callerRow_, n - 1), callerColumn_));
  }
  // Number the templates 1 … n in list order, then write every change at once.
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    if (db::to_int64(ADOQuery1.value(r, QStringLiteral("id"))) != r + 1)
      ADOQuery1.setValue(r, QStringLiteral("id"), r + 1);
  if (ADOQuery1.hasChanges()) {
    db::Connection& c = account_db();
    try {
      db::Transaction t(c);
      ADOQuery1.applyUpdates(c);
      t.commit();
      // Only after the commit are the changes marked as stored; an exception skips this line.
      ADOQuery1.acceptUpdates();
    } catch (const db::DbError& e) {
      show_info(shell::with_cause(QStringLiteral("保存出错！   "), e));
    }
  }
  ADOQuery1.clear();
}

// Falls back to the first row when nothing is current, and gives -1 only for an empty list. The
// button handlers rely on -1 to stop or, in BitBtn3Click, to start a new template.
int Tprintform::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Tprintform::select_row(int row) { dxDBGrid1->selectRow(row); }

bool Tprintform::loadTemplate(int row, report::Template& t) {
  if (report::parse(bytesOf(ADOQuery1.value(row, QStringLiteral("report"))), t)) return true;
  show_info(kBadTemplate);
  return false;
}

// 打印: straight to the printer, then the dialog closes.
void Tprintform::BitBtn1Click() {
  const int row = current_row();
  if (row < 0 || !print_right) return;
  report::Template t;
  if (loadTemplate(row, t)) {
    const shell::DatasetRows rows(RMDBDataSet1.data());
    report::Document doc = report::build(t, rows, variables(), columns);
    doc.title = caller_caption;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ADOQuery1.text(row, QStringLiteral("reportname")));
    // Presets the page range to the whole document, so a report of 5 pages offers 1 to 5. The
    // document must therefore be built before the printer is chosen.
    printer.setFromTo(1, doc.pageCount());
    if (choosePrinter(printer)) report::print(doc, printer);
  }
  // Closes the dialog also when the printer choice was cancelled or the template could not be
  // read.
  accept();
}

// 预览
void Tprintform::BitBtn2Click() {
  const int row = current_row();
  if (row < 0 || !print_right) return;
  report::Template t;
  if (!loadTemplate(row, t)) return;
  // A name stored inside the template wins here; BitBtn3Click instead always overwrites it with
  // the name in the list.
  if (t.name.isEmpty()) t.name = ADOQuery1.text(row, QStringLiteral("reportname"));
  const shell::DatasetRows rows(RMDBDataSet1.data());
  showPreview(t, rows, variables(), columns, caller_caption, this);
  dxDBGrid1->setFocus();
}

// 设计报表
void Tprintform::BitBtn3Click() {
  if (!has_designer()) return;
  const shell::DatasetRows rows(RMDBDataSet1.data());
  const report::Variables vars = variables();
  const int row = current_row();
  // With no template stored, the designer starts from the automatic one. If kept, it becomes row
  // 0, which BitBtn6Click refuses to delete.
  if (row < 0) {
    report::Template t = report::automatic_template(kSystemTemplate);
    designer()(t, rows, vars, columns);
    if (!ask_confirm_no(QStringLiteral("再次确认，是否保存修改?"))) return;
    appendTemplate(kSystemTemplate, report::serialize(t));
    return;
  }
  report::Template t;
  if (!loadTemplate(row, t)) return;
  t.name = ADOQuery1.text(row, QStringLiteral("reportname"));
  designer()(t, rows, vars, columns);
  if (!ask_confirm(QStringLiteral("再次确认，是否保存修改?    "))) return;
  ADOQuery1.setValue(row, QStringLiteral("report"), report::serialize(t));
}

// Takes the highest id plus one, so the new template sorts last: ids 1, 2 and 5 give 6, which
// FormClose renumbers to 4. The row belongs to print_key, so that must not change while the dialog
// is open.
void Tprintform::appendTemplate(const QString& name, const QByteArray& bytes) {
  qint64 id = 0;
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    id = qMax(id, db::to_int64(ADOQuery1.value(r, QStringLiteral("id"))));
  const int row = ADOQuery1.appendRow();
  ADOQuery1.setValue(row, QStringLiteral("id"), id + 1);
  ADOQuery1.setValue(row, QStringLiteral("form"), print_key);
  // Cut to the column's width; a name of 60 characters keeps its first 50.
  ADOQuery1.setValue(row, QStringLiteral("reportname"), name.left(kNameWidth));
  ADOQuery1.setValue(row, QStringLiteral("report"), bytes);
  select_row(row);
}

// Only the name is compared, so a 标题 the caller gave with an empty value still keeps the caption
// out.
report::Variables Tprintform::variables() const {
  report::Variables vars = shell::print_variables();
  const QString title = QStringLiteral("标题");
  for (const report::Variable& v : vars)
    if (v.name == title) return vars;
  if (!caller_caption.isEmpty()) vars.push_back({title, caller_caption});
  return vars;
}

// 从文件导入: only a template of our own format is taken.
void Tprintform::BitBtn4Click() {
  const QString path = shell::prompter().openFileName(QStringLiteral("从文件导入"), repFolder(),
                                                      QStringLiteral("Report Files (*.rep);;All Files (*)"));
  if (path.isEmpty()) return;
  QFile f(path);
  report::Template t;
  // The order matters: the file is opened before its size is asked, and the 4 MiB limit is checked
  // before the whole content is read into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > 4 * 1024 * 1024 || !report::parse(f.readAll(), t)) {
    show_info(kBadTemplate);
    return;
  }
  // Keeps the part before the first dot, so "sales.v2.rep" is listed as "sales".
  const QString name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
  appendTemplate(name, report::serialize(t));
}

// 导出为文件
void Tprintform::BitBtn5Click() {
  const int row = current_row();
  if (row < 0) return;
  // The stored bytes are exported as they are, without parsing, so an unreadable template can
  // still be written out. A row with no content ends silently.
  const QByteArray bytes = bytesOf(ADOQuery1.value(row, QStringLiteral("report")));
  if (bytes.isEmpty()) return;
  const QString proposed = repFolder() + QLatin1Char('/') + ADOQuery1.text(row, QStringLiteral("reportname"));
  QString path = shell::prompter().saveFileName(QStringLiteral("导出为文件"), proposed, QStringLiteral("Report Files (*.rep)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) {
    // The dialog asked about the name as typed, not about the one written.
    path += QStringLiteral(".rep");
    if (QFileInfo::exists(path) && !ask_confirm_no(QStringLiteral("文件已存在，是否覆盖？"))) return;
  }
  QFile f(path);
  // Truncate keeps the tail of a longer old file from staying behind the new template. A write of
  // fewer bytes than asked counts as a failure.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    show_info(QStringLiteral("导出出错！   "));
    return;
  }
  f.close();
  show_info(QStringLiteral("导出完毕!"));
}

// 删除
void Tprintform::BitBtn6Click() {
  const int row = current_row();
  if (row < 0) return;
  // The rule goes by position, not by name: the row with the lowest id is kept, even one imported
  // into an empty list.
  if (row == 0) {
    show_info(QStringLiteral("系统提供的模板不能删除!    "));
    return;
  }
  if (!ask_confirm_no(QStringLiteral("确定要删除所选择的报表吗?    "))) return;
  ADOQuery1.deleteRow(row);
  // Row 0 is never deleted, so at least one row remains. Deleting the last of 3 rows selects
  // min(2, 1) = 1; deleting the middle one selects the row that moved up.
  select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

void Tprintform::BitBtn7Click() { reject(); }
