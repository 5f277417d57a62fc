// The customer list and one customer's follow-up.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "masterdata/customers/customers.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/excel/xlsx_writer.h"
#include "platform/text/files.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

// Year first and zero-padded, so text in this form sorts in date order. The same format serves for
// display, for bound values and for parsing what was stored, so these have to change together.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QDateEdit* date_picker(QWidget* parent, const QString& name) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(kDateFormat);
  ui::limit_date_range(d);
  return d;
}

// With editable false the text can only be one of the items, which find() depends on when it
// compares captions; editable boxes also take free text.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

QLineEdit* line(QWidget* parent, const QString& name, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(readOnly);
  return e;
}

// The order here is the column order of both the grid and the exported sheet. In the customer
// table add1 is the mobile number, whereas in contact the same column name holds the time of day.
const QVector<db::DatasetModel::Column> kListColumns = {
    {QStringLiteral("namefull"), QStringLiteral("客户全称")}, {QStringLiteral("keyman"), QStringLiteral("负责人")},
    {QStringLiteral("step"), QStringLiteral("成交状态")},     {QStringLiteral("city"), QStringLiteral("地区")},
    {QStringLiteral("calling"), QStringLiteral("行业")},      {QStringLiteral("tel"), QStringLiteral("电话")},
    {QStringLiteral("add1"), QStringLiteral("手机")},         {QStringLiteral("fax"), QStringLiteral("传真")},
    {QStringLiteral("email"), QStringLiteral("邮址")},        {QStringLiteral("website"), QStringLiteral("网址")},
    {QStringLiteral("address"), QStringLiteral("地址")},
};

}  // namespace

// ---------------------------------------------------------------------------
// TFclient_track

TFclient_track::TFclient_track(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFclient_track"));
  setWindowTitle(QStringLiteral("客户跟踪"));
  resize(1000, 600);

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("新增客户"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("跟踪客户"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("删除客户"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("导出EXCEL"));
  BitBtn5 = shell::make_button(this, QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  auto* toolbar = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) toolbar->addWidget(b);
  toolbar->addStretch();

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // find() compares these captions literally to decide the condition, so a caption changed here
  // must be changed there too.
  ComboBox1 = combo(this, QStringLiteral("ComboBox1"),
                    {QStringLiteral("回访日期"), QStringLiteral("最近联系日期"), QStringLiteral("已联系"),
                     QStringLiteral("未联系")},
                    false);
  DateTimePicker1 = date_picker(this, QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = date_picker(this, QStringLiteral("DateTimePicker2"));
  Edit1 = line(this, QStringLiteral("Edit1"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral(">>>"));
  ComboBox2 = combo(this, QStringLiteral("ComboBox2"), customers::relations(), true);
  ComboBox3 = combo(this, QStringLiteral("ComboBox3"), {}, true);
  Edit2 = line(this, QStringLiteral("Edit2"));
  Edit3 = line(this, QStringLiteral("Edit3"));
  ComboBox4 = combo(this, QStringLiteral("ComboBox4"), customers::states(), true);
  Edit4 = line(this, QStringLiteral("Edit4"));
  // Hidden from the user, but find() still reads it: any text in it limits the list by add2.
  Edit4->hide();
  BitBtn6 = shell::make_button(this, QStringLiteral("BitBtn6"), QStringLiteral("查找"), true);

  auto* search = new QGridLayout;
  search->addWidget(CheckBox1, 0, 0);
  search->addWidget(ComboBox1, 0, 1);
  search->addWidget(new QLabel(QStringLiteral("从"), this), 0, 2);
  search->addWidget(DateTimePicker1, 0, 3);
  search->addWidget(new QLabel(QStringLiteral("到"), this), 0, 4);
  search->addWidget(DateTimePicker2, 0, 5);
  search->addWidget(new QLabel(QStringLiteral("客户分类"), this), 0, 6);
  auto* category = new QHBoxLayout;
  category->addWidget(Edit1);
  category->addWidget(Button1);
  search->addLayout(category, 0, 7);
  search->addWidget(new QLabel(QStringLiteral("客户关系"), this), 0, 8);
  search->addWidget(ComboBox2, 0, 9);
  search->addWidget(new QLabel(QStringLiteral("地区"), this), 1, 0);
  search->addWidget(ComboBox3, 1, 1);
  search->addWidget(new QLabel(QStringLiteral("客户名称"), this), 1, 2);
  search->addWidget(Edit2, 1, 3);
  search->addWidget(new QLabel(QStringLiteral("电    话"), this), 1, 4);
  search->addWidget(Edit3, 1, 5);
  search->addWidget(new QLabel(QStringLiteral("状态"), this), 1, 6);
  search->addWidget(ComboBox4, 1, 7);
  search->addWidget(BitBtn6, 1, 9);

  // The list shows ADOQuery1 without a filter in between, so a grid row number is used directly as
  // a dataset row, unlike in the pickers.
  DBGrid1 = shell::make_list_view(this, QStringLiteral("DBGrid1"), &ADOQuery1, kListColumns);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addLayout(search);
  layout->addWidget(DBGrid1, 1);
  layout->addWidget(Label1);

  connect(BitBtn1, &QPushButton::clicked, this, &TFclient_track::add_customer);
  connect(BitBtn2, &QPushButton::clicked, this, &TFclient_track::track);
  connect(BitBtn3, &QPushButton::clicked, this, &TFclient_track::delete_customer);
  connect(BitBtn4, &QPushButton::clicked, this, &TFclient_track::export_click);
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn6, &QPushButton::clicked, this, &TFclient_track::find);
  connect(Button1, &QPushButton::clicked, this, &TFclient_track::choose_category);
  connect(DBGrid1, &QTableView::doubleClicked, this, &TFclient_track::track);
}

void TFclient_track::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show asked for by the program resets the dates and regions; one coming from the window
  // system, such as a restore after minimizing, leaves the form alone.
  if (!e->spontaneous()) FormShow();
}

void TFclient_track::FormShow() {
  // Over the main window's client area, below its toolbar.
  shell::place_in_main_area(this, QSize(400, 300));
  // The range is set back on each show to run from seven days ago to today. Because "between"
  // includes both ends, that covers eight calendar days. No search is run here, so the previous
  // list stays until the user asks.
  DateTimePicker1->setDate(QDate::currentDate().addDays(-7));
  DateTimePicker2->setDate(QDate::currentDate());
  // clear() would drop the region typed or chosen earlier, so it is remembered and put back after
  // the names are read afresh. The box is editable, so a region no longer in the list still
  // returns as text. The blank first item lets the user lift the condition.
  const QString region = ComboBox3->currentText();
  ComboBox3->clear();
  ComboBox3->addItem(QString());
  ComboBox3->addItems(customers::region_names());
  ComboBox3->setCurrentText(region);
}

// Turns the search fields into one SQL text and its list of values, then leaves the reading to
// refresh(). Both are kept in members, so the same search can be repeated after a deletion or a
// saved contact without looking at the fields again.
void TFclient_track::find() {
  db::Connection& c = account_db();
  QStringList where;
  QVariantList v;
  // The date box decides whether ComboBox1 counts at all. The two date captions use the range; 已联系
  // and 未联系 only ask whether any contact row exists and ignore the dates.
  if (CheckBox1->isChecked()) {
    const QString cond = ComboBox1->currentText();
    const QString from = DateTimePicker1->date().toString(kDateFormat);
    const QString to = DateTimePicker2->date().toString(kDateFormat);
    if (cond == QStringLiteral("回访日期")) {
      where << QStringLiteral("backdate between ? and ?");
      v << from << to;
    } else if (cond == QStringLiteral("最近联系日期")) {
      where << QStringLiteral("lastdate between ? and ?");
      v << from << to;
    } else if (cond == QStringLiteral("已联系")) {
      where << QStringLiteral("exists (select 1 from contact where contact.custID = customer.custID)");
    } else if (cond == QStringLiteral("未联系")) {
      where << QStringLiteral("not exists (select 1 from contact where contact.custID = customer.custID)");
    }
  }
  // A blank field adds no condition. The column name is joined into the SQL, so it must come from
  // the code, while the user's text is only ever bound as a value.
  auto equal = [&](const QString& column, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    where << column + QStringLiteral("=?");
    v << text.trimmed();
  };
  // Each helper adds its condition and its value in the same call. The values are matched to the
  // question marks by position, so adding to one list without the other would shift all later
  // ones.
  equal(QStringLiteral("step"), ComboBox4->currentText());
  equal(QStringLiteral("city"), ComboBox3->currentText());
  equal(QStringLiteral("sort"), Edit1->text());
  equal(QStringLiteral("relation"), ComboBox2->currentText());
  equal(QStringLiteral("add2"), Edit4->text());
  // Like equal(), but finds the text anywhere in the column; used for the name and telephone,
  // where users type only a part.
  auto contains = [&](const QString& column, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    where << c.ciLike(column);
    v << db::like_contains(text.trimmed());
  };
  contains(QStringLiteral("namefull"), Edit2->text());
  contains(QStringLiteral("tel"), Edit3->text());
  where << QStringLiteral("1=1");
  // The constant condition keeps the statement valid when every field is blank. With a state and a
  // part of the name filled in, it reads: step=?, then the name condition, then 1=1, all joined by
  // "and", with two values bound.
  sql_ = QStringLiteral("select * from customer where ") + where.join(QStringLiteral(" and ")) +
         QStringLiteral(" order by custID");
  values_ = v;
  refresh();
}

void TFclient_track::refresh() {
  // Empty until the first find(), so a refresh before any search does nothing.
  if (sql_.isEmpty()) return;
  // Taken before the load, which replaces the rows the grid's position refers to.
  const int row = current_row();
  try {
    ADOQuery1.load(account_db(), sql_, values_);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  // Set only after a successful load; track() and delete_customer() refuse to work without it, and
  // the follow-up window checks it before asking for a refresh.
  loaded_ = true;
  Label1->setText(QStringLiteral("   录数：%1").arg(ADOQuery1.rowCount()));
  // Ten widths for eleven columns: the last one, the address, is left as it is. The loop count
  // must not exceed the length of this array.
  static const int widths[] = {150, 60, 60, 60, 60, 120, 120, 70, 120, 120};
  for (int i = 0; i < 10; ++i) DBGrid1->setColumnWidth(i, widths[i]);
  // Returns to about the same place. If row 4 of five rows was deleted, four remain and 4 is
  // bounded to 3, the new last row. A remembered -1 becomes 0.
  if (ADOQuery1.rowCount() > 0) DBGrid1->selectRow(qBound(0, row, ADOQuery1.rowCount() - 1));
}

int TFclient_track::current_row() const {
  const QModelIndex i = DBGrid1->currentIndex();
  // An index left from a longer list could point past the end, so it is checked against the rows
  // now loaded. Without a usable index the first row counts as current, and -1 means the list is
  // empty.
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void TFclient_track::track() {
  const int r = current_row();
  if (!loaded_ || r < 0) return;
  auto t = [&](const char* col) { return ADOQuery1.text(r, QString::fromLatin1(col)).trimmed(); };
  // Filled by position, so the order must follow the fields of Handover. It has to be complete
  // before exec(), because TFcus_track::FormShow() reads it from this window while showing.
  handover = {ADOQuery1.text(r, QStringLiteral("custID")), t("nameshort"), t("followstep"), t("namefull"),
              t("keyman"), t("add1"), t("tel"), t("fax"), t("email")};
  shell::window<TFcus_track>()->exec();
}

void TFclient_track::add_customer() { shell::window<TFnewcustomer>()->exec(); }

void TFclient_track::choose_category() {
  TFkhfl* w = shell::window<TFkhfl>();
  w->Label3->setText(QStringLiteral("1"));
  w->exec();
}

void TFclient_track::delete_customer() {
  const int r = current_row();
  if (!loaded_ || r < 0) {
    customers::tell(QStringLiteral("没有选中，不能被删除！"));
    return;
  }
  if (!shell::prompter().question(shell::BoxIcon::Question, customers::kDeleteCaption,
                                  QStringLiteral("  确定要删除当前记录吗?如果删除了将不能恢复!"), true))
    return;
  // The customer's contacts stay in the contact table.
  try {
    // custID is bound as a number, not as the text shown.
    account_db().exec(QStringLiteral("delete from customer where custID=?"),
                      {db::to_int64(ADOQuery1.value(r, QStringLiteral("custID")))});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
  // Runs after a failure too, so the list shows what the database really holds.
  refresh();
}

bool TFclient_track::export_to(const QString& path, QString* error) {
  excel::XlsxWriter w(path);
  w.addSheet(QStringLiteral("客户"));
  // Headings and columns come from the grid's model, so the sheet follows kListColumns, including
  // its order.
  const auto* model = DBGrid1->model();
  const int columns = model->columnCount();
  // Row 0 takes the headings, which is why data row r is written to sheet row r + 1 below.
  for (int c = 0; c < columns; ++c) w.writeHeading(0, c, model->headerData(c, Qt::Horizontal).toString());
  // Each cell as the grid shows it, as text (a telephone's leading zeros stay).
  for (int r = 0; r < model->rowCount(); ++r)
    for (int c = 0; c < columns; ++c) w.write(r + 1, c, DBGrid1->cellText(r, DBGrid1->columnField(c)));
  // The outcome is known only on closing; a false result leaves its reason in error for the caller
  // to show.
  return w.close(error);
}

void TFclient_track::export_click() {
  const QString path = shell::prompter().saveFileName(QStringLiteral("导出EXCEL"), QString(),
                                                      QStringLiteral("Excel 文件 (*.xlsx)"));
  // An empty path means the user cancelled the file dialog.
  if (path.isEmpty()) return;
  // The cells are read through the grid while writing, so it is disabled until the export is done.
  DBGrid1->setEnabled(false);
  QString error;
  // "list" becomes "list.xlsx", "list.XLSX" stays as typed, and "list.xls" becomes
  // "list.xls.xlsx", since only the exact extension counts.
  const QString file = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".xlsx");
  const bool ok = export_to(file, &error);
  DBGrid1->setEnabled(true);
  if (!ok) show_message(text::cannot_write(file, error), true);
  refresh();
}

// ---------------------------------------------------------------------------
// TFcus_track

TFcus_track::TFcus_track(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFcus_track"));
  setWindowTitle(QStringLiteral("跟踪客户记录"));
  resize(820, 600);

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存记录"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消重填"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("删除客户"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("给此客户发EMAIL"));
  BitBtn5 = shell::make_button(this, QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  auto* toolbar = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) toolbar->addWidget(b);
  toolbar->addStretch();

  // The header is read-only and filled from the handover; save_record() reads the customer and
  // contact person back from it for the new row.
  Edit1 = line(this, QStringLiteral("Edit1"), true);
  Edit2 = line(this, QStringLiteral("Edit2"), true);
  Edit3 = line(this, QStringLiteral("Edit3"), true);
  Edit4 = line(this, QStringLiteral("Edit4"), true);
  Edit5 = line(this, QStringLiteral("Edit5"), true);
  Edit6 = line(this, QStringLiteral("Edit6"), true);
  auto* header = new QGridLayout;
  const std::pair<const char*, QLineEdit*> heads[] = {{"客  户", Edit1}, {"联系人", Edit2}, {"电  话", Edit3},
                                                      {"手  机", Edit4}, {"传  真", Edit5}, {"e-mail", Edit6}};
  // Three caption and field pairs per row. The fifth, i = 4, lands in row 1 with its caption in
  // column 2 and its field in column 3.
  int i = 0;
  for (const auto& [caption, edit] : heads) {
    header->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 3, (i % 3) * 2);
    header->addWidget(edit, i / 3, (i % 3) * 2 + 1);
    ++i;
  }

  Memo1 = new QTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Tab leaves the memo for the next field instead of being typed into the text.
  Memo1->setTabChangesFocus(true);
  Memo1->setMaximumHeight(80);
  ComboBox1 = combo(this, QStringLiteral("ComboBox1"), {}, true);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("<<"));
  // A fixed list of ready phrases. Its choice is not saved itself: Button1 copies it into
  // ComboBox1, whose text goes into the record.
  ComboBox2 = combo(this, QStringLiteral("ComboBox2"), customers::typical_results(), false);
  ComboBox3 = combo(this, QStringLiteral("ComboBox3"), customers::call_lengths(), true);
  // Filling a combo box selects its first item; clearing the text keeps an unasked-for call length
  // out of the record.
  ComboBox3->setCurrentText(QString());
  Edit7 = new ui::DateEdit(this);
  Edit7->setObjectName(QStringLiteral("Edit7"));
  DateButton = new QToolButton(this);
  DateButton->setObjectName(QStringLiteral("DateButton"));
  DateButton->setText(QStringLiteral("..."));
  auto* entry = new QGridLayout;
  entry->addWidget(new QLabel(QStringLiteral("联系记录"), this), 0, 0);
  entry->addWidget(Memo1, 0, 1, 1, 5);
  entry->addWidget(new QLabel(QStringLiteral("联系结果"), this), 1, 0);
  entry->addWidget(ComboBox1, 1, 1);
  entry->addWidget(Button1, 1, 2);
  entry->addWidget(ComboBox2, 1, 3);
  entry->addWidget(new QLabel(QStringLiteral("通话时长 (分钟)"), this), 2, 0);
  entry->addWidget(ComboBox3, 2, 1);
  entry->addWidget(new QLabel(QStringLiteral("下次回访日期"), this), 2, 2);
  auto* next = new QHBoxLayout;
  next->addWidget(Edit7);
  next->addWidget(DateButton);
  entry->addLayout(next, 2, 3);
  entry->setColumnStretch(1, 1);
  entry->setColumnStretch(3, 2);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Here add1 is the time of the contact and xsdb the operator who recorded it, as save_record()
  // writes them.
  DBGrid1 = shell::make_list_view(this, QStringLiteral("DBGrid1"), &ADOQuery1,
                                   {{QStringLiteral("contactdate"), QStringLiteral("联系日期")},
                                    {QStringLiteral("add1"), QStringLiteral("联系时间")},
                                    {QStringLiteral("contactman"), QStringLiteral("联系人")},
                                    {QStringLiteral("saywords"), QStringLiteral("记录内容")},
                                    {QStringLiteral("calltime"), QStringLiteral("通话时长")},
                                    {QStringLiteral("result"), QStringLiteral("联系结果")},
                                    {QStringLiteral("xsdb"), QStringLiteral("建档人")}});
  PageControl1->addTab(DBGrid1, QStringLiteral("   联系历史记录   "));
  // This page is tab 1 and the history tab 0. show_detail(), save_detail() and delete_record() use
  // these numbers, so the order of the tabs matters.
  auto* detail = new QWidget(PageControl1);
  detail->setObjectName(QStringLiteral("TabSheet2"));
  DateTimePicker2 = date_picker(detail, QStringLiteral("DateTimePicker2"));
  Edit8 = line(detail, QStringLiteral("Edit8"));
  // The mask asks for digits but doesn't check their range: 25:00:00 can be typed. save_detail()
  // parses the text again before storing it.
  Edit8->setInputMask(QStringLiteral("99:99:99"));
  Edit9 = line(detail, QStringLiteral("Edit9"));
  ComboBox4 = combo(detail, QStringLiteral("ComboBox4"), customers::call_lengths(), true);
  Edit10 = line(detail, QStringLiteral("Edit10"));
  Memo2 = new QTextEdit(detail);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setTabChangesFocus(true);
  Button2 = shell::make_button(detail, QStringLiteral("Button2"), QStringLiteral("保存<<"));
  auto* form = new QFormLayout(detail);
  auto* when = new QHBoxLayout;
  when->addWidget(DateTimePicker2);
  when->addWidget(new QLabel(QStringLiteral("时间"), detail));
  when->addWidget(Edit8);
  form->addRow(QStringLiteral("联系日期"), when);
  form->addRow(QStringLiteral("联 系 人"), Edit9);
  form->addRow(QStringLiteral("通话时长"), ComboBox4);
  form->addRow(QStringLiteral("联系结果"), Edit10);
  form->addRow(QStringLiteral("联系内容"), Memo2);
  form->addRow(QString(), Button2);
  PageControl1->addTab(detail, QStringLiteral("  具体内容  "));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addLayout(header);
  layout->addLayout(entry);
  layout->addWidget(PageControl1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, &TFcus_track::save_record);
  connect(BitBtn2, &QPushButton::clicked, this, &TFcus_track::clear_entry);
  connect(BitBtn3, &QPushButton::clicked, this, &TFcus_track::delete_record);
  connect(BitBtn4, &QPushButton::clicked, this, &TFcus_track::send_mail);
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, &TFcus_track::copy_result);
  connect(Button2, &QPushButton::clicked, this, &TFcus_track::save_detail);
  connect(DateButton, &QToolButton::clicked, this, &TFcus_track::pick_date);
  connect(DBGrid1, &QTableView::doubleClicked, this, &TFcus_track::show_detail);
}

void TFcus_track::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFcus_track::FormShow() {
  // The customer arrives through the list window's handover, so track() must have filled it before
  // this window is shown.
  const TFclient_track::Handover& h = shell::window<TFclient_track>()->handover;
  PageControl1->setCurrentIndex(0);
  custID = h.custID.trimmed();
  Edit1->setText(h.nameshort);
  Edit2->setText(h.keyman);
  Edit3->setText(h.tel);
  Edit4->setText(h.add1);
  Edit5->setText(h.fax);
  Edit6->setText(h.email);
  db::Connection& c = account_db();
  // An empty or unreadable backdate gives an invalid QDate, which this window treats as no visit
  // planned.
  try {
    // The next visit already planned, if any.
    Edit7->setDate(QDate::fromString(
        c.scalar(QStringLiteral("select backdate from customer where custID=?"), {custID.toLongLong()}).toString(),
        kDateFormat));
    // Ordered by id, because save_record() selects the last row after adding one.
    ADOQuery1.load(c, QStringLiteral("select * from contact where custID=? order by id"), {custID.toLongLong()});
  } catch (const db::DbError& e) {
    // Without this, a failed read would leave the previous customer's contacts under the new
    // customer's name.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  // Names the table and the key by which applyUpdates() writes the edits and deletions made in
  // save_detail() and delete_record().
  ADOQuery1.setUpdateTable(QStringLiteral("contact"), {QStringLiteral("id")});
}

// Uses a menu as a popup window around the calendar. exec() blocks until it closes, which is why
// the handlers may capture the local menu by reference. Dismissing it without picking a day leaves
// Edit7 unchanged.
void TFcus_track::pick_date() {
  QMenu menu(this);
  auto* calendar = new QCalendarWidget(&menu);
  // Opens on the date already entered, or on today when Edit7 has none.
  calendar->setSelectedDate(Edit7->date().isValid() ? Edit7->date() : QDate::currentDate());
  auto* action = new QWidgetAction(&menu);
  action->setDefaultWidget(calendar);
  menu.addAction(action);
  connect(calendar, &QCalendarWidget::activated, &menu, [&](const QDate& d) {
    Edit7->setDate(d);
    menu.close();
  });
  connect(calendar, &QCalendarWidget::clicked, &menu, [&](const QDate& d) {
    Edit7->setDate(d);
    menu.close();
  });
  // The lower left corner of Edit7 in screen coordinates, so the calendar drops down beneath the
  // field.
  menu.exec(Edit7->mapToGlobal(QPoint(0, Edit7->height())));
}

void TFcus_track::save_record() {
  if (Memo1->toPlainText().isEmpty()) {
    customers::tell(QStringLiteral("联系记录不能为空"));
    return;
  }
  const TFclient_track::Handover& h = shell::window<TFclient_track>()->handover;
  // Read once, so the contact's date and time and the customer's lastdate agree even when the save
  // runs across midnight.
  const QDateTime now = QDateTime::currentDateTime();
  db::Connection& c = account_db();
  try {
    // The new contact and the customer's dates belong together: commit comes only after both
    // statements have succeeded.
    db::Transaction t(c);
    // Nine columns and nine values, matched by position; the time goes into add1 and the date into
    // contactdate.
    c.exec(QStringLiteral("insert into contact (custID,nameshort,contactman,saywords,result,calltime,xsdb,add1,"
                          "contactdate) values (?,?,?,?,?,?,?,?,?)"),
           {custID.toLongLong(), Edit1->text(), Edit2->text(), Memo1->toPlainText(), ComboBox1->currentText(),
            ComboBox3->currentText(), czy_name.trimmed(), now.toString(QStringLiteral("hh:mm:ss")),
            now.date().toString(kDateFormat)});
    // With no valid date in Edit7 a null string is bound to backdate, replacing the visit planned
    // before. followstep is written with the value the handover brought.
    const QDate next = Edit7->date();
    c.exec(QStringLiteral("update customer set backdate=?, followstep=?, lastdate=? where custID=?"),
           {next.isValid() ? next.toString(kDateFormat) : QString(), h.followstep, now.date().toString(kDateFormat),
            custID.toLongLong()});
    t.commit();
    ADOQuery1.load(c, QStringLiteral("select * from contact where custID=? order by id"), {custID.toLongLong()});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  // The rows come in id order, so the last one is taken for the contact just added.
  if (ADOQuery1.rowCount() > 0) DBGrid1->selectRow(ADOQuery1.rowCount() - 1);
  TFclient_track* list = shell::window<TFclient_track>();
  // Repeats the list's last search, as the new visit dates may move the customer into or out of
  // its result. A list that has never been read is left alone.
  if (list->loaded()) list->refresh();
}

// Leaves Edit7 as it is, so clearing the entry doesn't drop the next visit date.
void TFcus_track::clear_entry() {
  Memo1->clear();
  ComboBox1->setCurrentText(QString());
  ComboBox3->setCurrentText(QString());
}

void TFcus_track::copy_result() { ComboBox1->setCurrentText(ComboBox2->currentText()); }

// Copies the current contact into the fields of the second tab and turns to it. Nothing is written
// until save_detail() takes the same fields back into the row.
void TFcus_track::show_detail() {
  const QModelIndex i = DBGrid1->currentIndex();
  if (!i.isValid() || ADOQuery1.rowCount() == 0) return;
  const int r = i.row();
  PageControl1->setCurrentIndex(1);
  DateTimePicker2->setDate(QDate::fromString(ADOQuery1.text(r, QStringLiteral("contactdate")), kDateFormat));
  Edit8->setText(ADOQuery1.text(r, QStringLiteral("add1")));
  Edit9->setText(ADOQuery1.text(r, QStringLiteral("contactman")));
  ComboBox4->setCurrentText(ADOQuery1.text(r, QStringLiteral("calltime")));
  Edit10->setText(ADOQuery1.text(r, QStringLiteral("result")));
  Memo2->setPlainText(ADOQuery1.text(r, QStringLiteral("saywords")));
}

// Writes the detail fields into the grid's current row in memory, then sends the change to the
// database. The row is read from the grid at this moment, so it must still be the one shown.
void TFcus_track::save_detail() {
  const QModelIndex i = DBGrid1->currentIndex();
  if (!i.isValid() || i.row() >= ADOQuery1.rowCount()) return;
  const int r = i.row();
  // A text that isn't a real time, such as 25:00:00, parses as invalid and a null string is stored
  // in its place.
  const QTime time = QTime::fromString(Edit8->text(), QStringLiteral("hh:mm:ss"));
  ADOQuery1.setValue(r, QStringLiteral("contactdate"), DateTimePicker2->date().toString(kDateFormat));
  ADOQuery1.setValue(r, QStringLiteral("add1"), time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString());
  ADOQuery1.setValue(r, QStringLiteral("contactman"), Edit9->text());
  ADOQuery1.setValue(r, QStringLiteral("calltime"), ComboBox4->currentText());
  ADOQuery1.setValue(r, QStringLiteral("result"), Edit10->text());
  ADOQuery1.setValue(r, QStringLiteral("saywords"), Memo2->toPlainText());
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    ADOQuery1.applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    // The row was already altered in memory, so a failed write has to be cancelled there as well,
    // or the grid would show values the table doesn't hold.
    ADOQuery1.cancelUpdates();
    show_message(e.message(), true);
    return;
  }
  // Only after the commit: until then the pending changes are needed for cancelUpdates().
  ADOQuery1.acceptUpdates();
  PageControl1->setCurrentIndex(0);
}

// Removes the contact selected in the history; the customer's own record is not touched.
void TFcus_track::delete_record() {
  const QModelIndex i = DBGrid1->currentIndex();
  // Refused on the detail tab, where the history list and its selection are out of sight.
  if (ADOQuery1.rowCount() == 0 || PageControl1->currentIndex() == 1 || !i.isValid()) {
    customers::tell(QStringLiteral("没有选中，不能被删除！"));
    return;
  }
  if (!shell::prompter().question(shell::BoxIcon::Question, customers::kDeleteCaption,
                                  QStringLiteral(" 确定要删除当前记录吗?"), true))
    return;
  db::Connection& c = account_db();
  // Marks the deletion in the dataset first; applyUpdates() then carries it to the table, and a
  // failure is undone by cancelUpdates().
  ADOQuery1.deleteRow(i.row());
  try {
    db::Transaction t(c);
    ADOQuery1.applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    ADOQuery1.cancelUpdates();
    show_message(e.message(), true);
    return;
  }
  ADOQuery1.acceptUpdates();
}

// Returns an empty string when the address fails the check, which send_mail() takes as nothing to
// open. The address is joined in without escaping, so the check must let through only what can
// stand in a mailto URL as it is; a question mark there would begin header fields.
QString TFcus_track::mail_url() const {
  const QString address = Edit6->text().trimmed();
  if (!customers::plain_mail_address(address)) return {};
  return QStringLiteral("mailto:") + address;
}

void TFcus_track::send_mail() {
  const QString url = mail_url();
  // Hands the URL to the program the desktop has set for mail; no message is sent from here and
  // nothing is recorded as a contact.
  if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
}
