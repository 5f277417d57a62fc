/*
 * Shows the invoice records of one sales document and passes additions, edits and deletions on to
 * the transactions of invoice_records. The caller stores the document with set_values before a
 * window is shown; showEvent then runs FormShow, which reads the rows from the database.
 * Tbilltrace hands its document to Tbilltraceadd, or its current record to Tbilltraceupdate, runs
 * that dialog modally and afterwards reads its list again. The two dialogs share a base that keeps
 * the lines in a local dataset, so nothing typed reaches the database before 确定. Closing a list
 * clears its stored document, so set_values is due again before the next showing.
 */
#include "ledgers/invoices/tbilltrace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/invoices/invoice_records.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace ledgers {

QString invoice_kind_name(const QString& djlx) {
  static const QHash<int, const char*> names = {
      {1, "进货单"},     {2, "进货退货单"}, {3, "付款单"},         {4, "销售单"},     {5, "销售退货单"},
      {6, "收款单"},     {7, "POS销售单"},  {8, "POS销售退货单"},  {24, "应付款增加"}, {25, "应付款减少"},
      {26, "应收款增加"}, {27, "应收款减少"}, {29, "委托结算单"}};
  // Blanks around the number do not matter: " 4 " gives 销售单. A number without a name, such as 9,
  // an empty text or a non-numeric one comes back exactly as passed.
  bool ok = false;
  const int kind = djlx.trimmed().toInt(&ok);
  return ok && names.contains(kind) ? QString::fromUtf8(names.value(kind)) : djlx;
}

InvoiceRecordList::InvoiceRecordList(const QString& name, const QString& caption,
                                     const QVector<views::DocListColumn>& columns, QWidget* parent)
    : DocListBase(name, caption, columns, parent) {
  list.kindField.clear();
  list.reversedField.clear();
  dxDBGrid1->setDisplayMask(QStringLiteral("money"), QStringLiteral("0.##"));
  resize(560, 360);
  // Addresses of the members, so that the loop can assign them; index i ties a field to its object
  // name and caption.
  QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3};
  const char* const captions[] = {"单据日期:", "单据编号:", "单据类型:"};
  auto* header = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    *edits[i] = new QLineEdit(this);
    (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    (*edits[i])->setReadOnly(true);
    header->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
    header->addWidget(*edits[i]);
  }
  // Must stay a QVBoxLayout: the constructors of both lists cast layout() to it and append their
  // button row below the grid.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addWidget(dxDBGrid1, 1);
}

// Nothing is checked or read here, and a list already on screen does not change; the values take
// effect at the next FormShow.
bool InvoiceRecordList::set_values(const QString& date, const QString& djbh, const QString& djlx, qint64 id) {
  date_ = date;
  djbh_ = djbh;
  djlx_ = djlx;
  id_ = id;
  return true;
}

void InvoiceRecordList::clear_values() {
  date_.clear();
  djbh_.clear();
  djlx_.clear();
  id_ = 0;
}

void InvoiceRecordList::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // The window system sends spontaneous show events too, as when a minimized window is restored;
  // those must not reload the list and lose the current row.
  if (!e->spontaneous()) FormShow();
}

void InvoiceRecordList::FormShow() {
  Edit1->setText(date_);
  Edit2->setText(djbh_);
  Edit3->setText(invoice_kind_name(djlx_));
  // The sort of an earlier showing goes before the new source is set; the order by money is
  // applied after it.
  reset_sort();
  set_source(QStringLiteral("select * from billtrack where prindx_id=?"), {id_});
  try {
    list.setOrder(QStringLiteral("money"), Qt::AscendingOrder);
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
  // Makes the first record current, so 删除 and the edit have one to act on; an empty list has no
  // row to select.
  if (!empty()) select_row(0);
  dxDBGrid1->setFocus();
}

// ------------------------------------------------------------------ InvoiceLinesDialog

InvoiceLinesDialog::InvoiceLinesDialog(const QString& name, const QString& caption, const QVector<Column>& columns,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  resize(900, 400);
  // The condition 1=2 matches no row, so this fetches only the column names, before the model is
  // attached to the dataset.
  try {
    lines.load(account_db(), QStringLiteral("select * from billtrackspbm where 1=2"));
  } catch (const db::DbError&) {
    // No account set yet: the columns come with the first showing.
  }
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  auto* model = new db::DatasetModel(&lines, dxDBGrid1);
  QVector<db::DatasetModel::Column> cols;
  for (const Column& c : columns) cols.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.editable});
  model->setColumns(cols);
  dxDBGrid1->setModel(model);
  shell::limit_text_cells(dxDBGrid1, QStringLiteral("billtrackspbm"));
  // One list of fields serves both dialogs. The edit dialog has no wkpje or wkpsl, for which
  // fieldColumn is negative and no mask is set.
  for (const char* f : {"xsje", "wkpje", "kpje", "xssl", "wkpsl", "kpsl"})
    if (dxDBGrid1->fieldColumn(QString::fromLatin1(f)) >= 0) dxDBGrid1->setDisplayMask(QString::fromLatin1(f), QStringLiteral("0.##"));
  // Both buttons are only created here: the derived dialogs place them and connect 确定 to their own
  // saving, while 取消 closes without writing.
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
}

void InvoiceLinesDialog::fill(const QList<QVariantMap>& rows) {
  // Loading no rows empties the grid of the previous showing and brings the columns if the
  // constructor could not.
  lines.load(account_db(), QStringLiteral("select * from billtrackspbm where 1=2"));
  for (const QVariantMap& r : rows) {
    // Only known line columns are copied. One that the source row lacks stays as appendRow left
    // it, instead of being overwritten with an invalid value.
    const int row = lines.appendRow();
    for (const QString& c : kInvoiceLineColumns)
      if (r.contains(c)) lines.setValue(row, c, r.value(c));
  }
  if (lines.rowCount() > 0) dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(0, 0));
  dxDBGrid1->setFocus();
}

// The counterpart of fill. It reads the dataset, not the grid, so line columns without a grid
// column are returned as well, and rows the user left untouched are included.
QList<QVariantMap> InvoiceLinesDialog::rows() const {
  QList<QVariantMap> out;
  for (int r = 0; r < lines.rowCount(); ++r) {
    QVariantMap m;
    for (const QString& c : kInvoiceLineColumns) m[c] = lines.value(r, c);
    out << m;
  }
  return out;
}

}  // namespace ledgers

// ------------------------------------------------------------------ Tbilltracelist

namespace {

using views::Footer;

const QVector<views::DocListColumn> kListColumns = {{"person_name", "开票人"},
                                                      {"money", "开票金额", Footer::None, nullptr, 100},
                                                      {"checktime", "开票时间", Footer::None, nullptr, 150},
                                                      {"comment", "备注", Footer::None, nullptr, 160}};
const QVector<views::DocListColumn> kTraceColumns = {{"person_name", "开票人"},
                                                       {"money", "开票金额", Footer::None, nullptr, 100},
                                                       {"checktime", "开票时间", Footer::None, nullptr, 150}};

}  // namespace

// Keeps the empty grid_enter of the base, so a double click on a record opens nothing.
Tbilltracelist::Tbilltracelist(QWidget* parent)
    : InvoiceRecordList(QStringLiteral("Tbilltracelist"), QStringLiteral("开票查询"), kListColumns, parent) {
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

// Accepting, rejecting and closing a dialog all pass through done, so the document is cleared
// whichever way it ends; document_id() is 0 once exec returns.
void Tbilltracelist::done(int r) {
  clear_values();
  InvoiceRecordList::done(r);
}

// ------------------------------------------------------------------ Tbilltrace

Tbilltrace::Tbilltrace(QWidget* parent)
    : InvoiceRecordList(QStringLiteral("Tbilltrace"), QStringLiteral("开票记录"), kTraceColumns, parent) {
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("退出"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("删除"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("增加"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Shown as 增加, 删除, 退出, the reverse of their creation; the tab order is then taken from this
  // layout.
  for (QPushButton* b : {Button3, Button2, Button1}) buttons->addWidget(b);
  ui::tab_in_layout_order(buttons);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button2, &QPushButton::clicked, this, &Tbilltrace::deleteClick);
  connect(Button3, &QPushButton::clicked, this, &Tbilltrace::addClick);
}

void Tbilltrace::addClick() {
  Tbilltraceadd* w = shell::window<Tbilltraceadd>();
  // Has to come before exec, because showing the dialog is what reads its lines. The list is
  // reloaded even after a cancel, which also picks up changes from other workstations.
  w->set_values(date_, djbh_, djlx_, id_);
  w->exec();
  reload();
  dxDBGrid1->setFocus();
}

// Callers check empty() first. The time goes along because an id can be reused: if record 12 is
// deleted elsewhere and a new invoice becomes 12, the id still matches but the recording time
// tells the two apart.
ledgers::InvoiceRecord Tbilltrace::shown_record() const {
  return {db::to_int64(current_value(QStringLiteral("id"))), id_, current_value(QStringLiteral("checktime")).toString()};
}

// A record another workstation deleted or replaced since the list was read
// is said gone and the list read again, instead of an empty edit.
void Tbilltrace::editClick() {
  if (empty()) return;
  const ledgers::InvoiceRecord shown = shown_record();
  // Spares the user an empty window. The record can still vanish while the dialog is open;
  // update_invoice answers that case itself.
  if (ledgers::invoice_gone(shown)) {
    show_info(shell::kDocumentGone);
  } else {
    Tbilltraceupdate* w = shell::window<Tbilltraceupdate>();
    w->set_values(QString::number(shown.id), shown.prindx_id, shown.checktime);
    w->exec();
  }
  reload();
  dxDBGrid1->setFocus();
}

void Tbilltrace::deleteClick() {
  if (empty()) return;
  // A record already gone comes back as a message rather than an exception, and the reload below
  // then removes it from the list.
  const shell::SaveResult r = ledgers::delete_invoice(shown_record());
  if (!r.message.isEmpty()) show_info(r.message);
  reload();
  dxDBGrid1->setFocus();
}

void Tbilltrace::done(int r) {
  list.clear();
  clear_values();
  InvoiceRecordList::done(r);
}

// ------------------------------------------------------------------ Tbilltraceadd

namespace {

const QVector<ledgers::InvoiceLinesDialog::Column>& add_columns() {
  static const QVector<ledgers::InvoiceLinesDialog::Column> c = {
      {"spbm", "商品编码", false},  {"spmc", "商品名称", false},  {"xsje", "销售金额", false},
      {"wkpje", "未开票金额", true}, {"kpje", "开票金额", true},   {"xssl", "销售数量", false},
      {"wkpsl", "未开票数量", true}, {"kpsl", "开票数量", true},   {"comment", "备注", true}};
  return c;
}

const QVector<ledgers::InvoiceLinesDialog::Column>& update_columns() {
  // Built once, on the first call. Unlike the entry columns there is no open amount or quantity:
  // an existing record is edited by its own figures.
  static const QVector<ledgers::InvoiceLinesDialog::Column> c = {
      {"spbm", "商品编码", false}, {"spmc", "商品名称", false}, {"xsje", "销售金额", false},
      {"kpje", "开票金额", true},  {"xssl", "销售数量", false}, {"kpsl", "开票数量", true},
      {"comment", "备注", true}};
  return c;
}

}  // namespace

Tbilltraceadd::Tbilltraceadd(QWidget* parent)
    : InvoiceLinesDialog(QStringLiteral("Tbilltraceadd"), QStringLiteral("开票"), add_columns(), parent) {
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("按销售金额开"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn3);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  // Connected to okClick instead of accept, so the dialog closes only after the invoice was
  // recorded.
  connect(BitBtn1, &QPushButton::clicked, this, &Tbilltraceadd::okClick);
  connect(BitBtn3, &QPushButton::clicked, this, &Tbilltraceadd::wholeClick);
}

// Takes the same arguments as the lists' set_values, but uses just the kind and the id, which
// invoice_entry_lines needs.
bool Tbilltraceadd::set_values(const QString&, const QString&, const QString& djlx, qint64 id) {
  djlx_ = djlx;
  id_ = id;
  return true;
}

void Tbilltraceadd::showEvent(QShowEvent* e) {
  InvoiceLinesDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tbilltraceadd::FormShow() {
  // Reset so that recorded_id() is 0 after a cancel and does not report the invoice of an earlier
  // showing.
  recorded_ = 0;
  // One time for all entry rows; record_invoice gets a separate one, taken when 确定 is pressed.
  opened_ = QDateTime::currentDateTime();
  try {
    fill(ledgers::invoice_entry_lines(id_, djlx_, opened_));
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
}

// Fills in the whole sale of a line, not what is still open: with 100 sold and 30 invoiced before,
// kpje becomes 100, not 70. Figures already typed are overwritten; nothing is saved yet.
void Tbilltraceadd::wholeClick() {
  for (int r = 0; r < lines.rowCount(); ++r) {
    lines.setValue(r, QStringLiteral("kpje"), lines.number(r, QStringLiteral("xsje")));
    lines.setValue(r, QStringLiteral("kpsl"), lines.number(r, QStringLiteral("xssl")));
  }
}

bool Tbilltraceadd::okClick() {
  const shell::SaveResult r = ledgers::record_invoice(id_, rows(), QDateTime::currentDateTime());
  // A refusal leaves the dialog open with the entered rows, so they can be corrected and sent
  // again.
  if (!r.ok) {
    show_info(r.message);
    return false;
  }
  recorded_ = r.id;
  accept();
  return true;
}

// ------------------------------------------------------------------ Tbilltraceupdate

Tbilltraceupdate::Tbilltraceupdate(QWidget* parent)
    : InvoiceLinesDialog(QStringLiteral("Tbilltraceupdate"), QStringLiteral("商品开票查看"), update_columns(), parent) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Tbilltraceupdate::okClick);
}

bool Tbilltraceupdate::set_values(const QString& record_id, qint64 prindx_id, const QString& checktime) {
  // Text that is no number becomes id 0.
  record_ = {record_id.trimmed().toLongLong(), prindx_id, checktime};
  return true;
}

void Tbilltraceupdate::showEvent(QShowEvent* e) {
  InvoiceLinesDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tbilltraceupdate::FormShow() {
  try {
    // A record that is gone yields no lines, so the grid stays empty and 确定 reports it.
    fill(ledgers::invoice_lines(record_));
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
}

bool Tbilltraceupdate::okClick() {
  const shell::SaveResult r = ledgers::update_invoice(record_, rows());
  // Tested on the message, not on ok, so a notice that comes with a successful save is shown too.
  if (!r.message.isEmpty()) show_info(r.message);
  // The record gone meanwhile (deleted, or its id given to a new one):
  // nothing written, and the list, read again, shows it gone.
  if (r.ok || r.message == shell::kDocumentGone) accept();
  // For a vanished record the window has closed and the result is still false: a closed window
  // does not prove that something was written.
  return r.ok;
}
