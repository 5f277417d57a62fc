/*
 * Dialogs for emptying the account set, deleting documents by kind and date, and viewing,
 * filtering or deleting the operation log. The first two ask for confirmation and then hand over
 * to clear_account_set or clean_up_documents; both do their work in one transaction, so a database
 * error leaves the window open with nothing changed. The log list and its condition window share
 * one SQL condition builder, so filtering and deleting select rows by the same rules. The list
 * passes the chosen mode through the global open_mode, which must be set before the condition
 * window is shown.
 */
#include "shell/admin/maintenance_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "shell/admin/clearing.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

const QString kAgain = QStringLiteral("请再次确认，是否继续？ ");

// The leading stretch takes up the spare width and keeps the buttons at the right edge. The row is
// returned without a parent, so the caller has to add it to a layout, which then owns it.
QHBoxLayout* button_row(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

}  // namespace

// ------------------------------------------------------------ Txtcj

Txtcj::Txtcj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Txtcj"));
  setWindowTitle(QStringLiteral("帐套清空"));
  CheckBox1 = new QCheckBox(QStringLiteral("清除期初数据"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("确定"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("返回"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("1.系统将删除所有单据和明细账；"), this));
  layout->addWidget(new QLabel(QStringLiteral("2.并且保留基本资料；"), this));
  layout->addWidget(CheckBox1);
  layout->addLayout(button_row({Button1, Button2}));
  // toggled also fires when code changes the box, so unticking it after a successful clearing puts
  // qc_clear back to 0.
  connect(CheckBox1, &QCheckBox::toggled, this, [](bool on) { qc_clear = on ? 1 : 0; });
  connect(Button1, &QPushButton::clicked, this, &Txtcj::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Answering no closes the window with nothing cleared. The scope of the clearing is read from the
// global qc_clear, not from the box itself.
void Txtcj::Button1Click() {
  if (!ask_confirm_no(kAgain)) {
    reject();
    return;
  }
  try {
    shell::clear_account_set(account_db(), qc_clear == 1);
  } catch (const db::DbError&) {
    return;  // rolled back; the window stays open
  }
  // Only once the set really is back in its opening state.
  sys_config.okflag = false;
  // clear_account_set has written okflag=0 to xtpz whether or not the opening data went too. The
  // copy in memory is set to match before the switches are applied, the same order as in
  // open_books and take_back_opening.
  shell::apply_set_switches();
  show_info(QStringLiteral("重建成功！ "));
  CheckBox1->setChecked(false);
  accept();
}

// ------------------------------------------------------------ Tsjql

Tsjql::Tsjql(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tsjql"));
  setWindowTitle(QStringLiteral("数据清理"));
  auto* warn = new QGroupBox(QStringLiteral("特别提示"), this);
  auto* wl = new QVBoxLayout(warn);
  wl->addWidget(new QLabel(QStringLiteral("数据清理是将符合条件的单据从系统中删除，删除后不可恢复，"), warn));
  wl->addWidget(new QLabel(QStringLiteral("所以，数据清理之前一定要做好数据备份。"), warn));

  DateEdit1 = new ui::DateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new ui::DateEdit(this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  DateEdit1->installEventFilter(this);
  DateEdit2->installEventFilter(this);
  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("开始日期："), this));
  dates->addWidget(DateEdit1);
  dates->addWidget(new QLabel(QStringLiteral("结束日期："), this));
  dates->addWidget(DateEdit2);

  auto* grid = new QGridLayout;
  const auto& kinds = shell::cleanup_kinds();
  int cell = 0;
  // The position in boxes must equal the index in cleanup_kinds(), because Button1Click passes
  // these positions on as kinds. Hidden kinds therefore still get a box in the list, but take no
  // grid cell: with indexes 8 and 9 hidden, index 10 is named CheckBox11 and lands in cell 8,
  // which is row 2, column 0.
  for (int i = 0; i < kinds.size(); ++i) {
    auto* box = new QCheckBox(kinds[i].caption, this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    boxes << box;
    if (!kinds[i].shown) {
      box->hide();
      continue;
    }
    grid->addWidget(box, cell / 4, cell % 4);
    ++cell;
  }
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("确认"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("返回"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warn);
  layout->addLayout(dates);
  layout->addLayout(grid);
  layout->addLayout(button_row({Button1, Button2}));
  connect(Button1, &QPushButton::clicked, this, &Tsjql::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsjql::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; skipping them keeps the user's ticks.
  if (!e->spontaneous()) FormShow();
}

// The refill dates lie further back than those FormShow sets: 730 and 365 days before the login
// day, against 365 days before and one day after. The event is always passed on, so the date box
// still handles its own loss of focus.
bool Tsjql::eventFilter(QObject* o, QEvent* e) {
  // An emptied date is refilled when the box is left.
  if (e->type() == QEvent::FocusOut) {
    const QDate today = login_date.date();
    if (o == DateEdit1 && DateEdit1->isEmpty()) DateEdit1->setDate(today.addDays(-730));
    if (o == DateEdit2 && DateEdit2->isEmpty()) DateEdit2->setDate(today.addDays(-365));
  }
  return QDialog::eventFilter(o, e);
}

// Dates already present are kept, but the ticks are cleared at each showing, so no kind is deleted
// on the strength of an earlier choice. The end defaults to the day after login because
// clean_up_documents compares with 00:00 of the end date; that way the whole login day is
// included.
void Tsjql::FormShow() {
  const QDate today = login_date.date();
  if (DateEdit1->isEmpty()) DateEdit1->setDate(today.addDays(-365));
  if (DateEdit2->isEmpty()) DateEdit2->setDate(today.addDays(1));
  for (QCheckBox* b : boxes) b->setChecked(false);
}

void Tsjql::Button1Click() {
  if (!ask_confirm_no(kAgain)) {
    reject();
    return;
  }
  // A missing date stops here with the window still open. A start later than the end is not
  // refused, but matches no document.
  if (!DateEdit1->date().isValid() || !DateEdit2->date().isValid()) return;
  QList<int> chosen;
  for (int i = 0; i < boxes.size(); ++i)
    if (boxes[i]->isChecked()) chosen << i;
  try {
    shell::clean_up_documents(account_db(), DateEdit1->date(), DateEdit2->date(), chosen);
  } catch (const db::DbError&) {
    return;  // rolled back; the window stays open
  }
  show_info(QStringLiteral("恭喜！数据清理成功。 "));
  accept();
}

// ------------------------------------------------------------ Tsjlog

namespace shell {

// Each part adds its placeholder and its value together, so values stays in the order of the
// question marks; the caller should pass an empty list. The constant 1=1 lets every part begin
// with "and". An empty condition selects the whole log, also when the text is put behind a delete.
QString sjlog_condition_sql(const Tsjlog::Condition& c, QVariantList& values) {
  QString sql = QStringLiteral(" where 1=1");
  if (!c.czy.isEmpty()) {
    sql += QStringLiteral(" and czy=?");
    values << c.czy;
  }
  if (c.from.isValid()) {
    sql += QStringLiteral(" and rq >= ?");
    values << db::date_text(c.from);
  }
  if (c.to.isValid()) {
    // The end day itself belongs to the range.
    sql += QStringLiteral(" and rq < ?");
    // With an end of 3 March the bound value is 4 March, so an entry made on 3 March at 15:20
    // still matches.
    values << db::date_text(c.to.addDays(1));
  }
  return sql;
}

}  // namespace shell

Tsjlog::Tsjlog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tsjlog"));
  setWindowTitle(QStringLiteral("上机日志"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The window is created as a local variable, so Qt must not delete it on closing.
  setAttribute(Qt::WA_DeleteOnClose, false);
  ADOQuery1.setParent(this);
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                    {{QStringLiteral("title"), QStringLiteral("内容")},
                                     {QStringLiteral("czy"), QStringLiteral("操作员")},
                                     {QStringLiteral("rq"), QStringLiteral("时间")}});
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("过滤"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("删除"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("打印"), true);
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("返回"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1);
  layout->addLayout(button_row({Button1, Button2, Button3, Button4}));
  resize(720, 480);
  connect(Button1, &QPushButton::clicked, this, &Tsjlog::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tsjlog::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &Tsjlog::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsjlog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Each opening starts from the unfiltered log.
void Tsjlog::FormShow() {
  condition = {};
  reopen();
}

// Tsjlog1 also calls this after changing the condition or deleting rows. The id settles the order
// of entries with the same time, newest first.
void Tsjlog::reopen() {
  QVariantList values;
  const QString where = shell::sjlog_condition_sql(condition, values);
  ADOQuery1.load(account_db(),
                 QStringLiteral("select id,title,czy,rq from sjlog") + where +
                     QStringLiteral(" order by rq desc,id desc"),
                 values);
}

void Tsjlog::Button1Click() {
  // Tsjlog1 copies the mode when it is shown, so this has to come before exec. Mode 1 filters the
  // list.
  open_mode = 1;
  Tsjlog1 w(this, this);
  w.exec();
}

void Tsjlog::Button2Click() {
  // Mode 2 opens the same window, but its confirm button deletes the matching entries.
  open_mode = 2;
  Tsjlog1 w(this, this);
  w.exec();
}

void Tsjlog::Button3Click() {
  shell::print_rows(ADOQuery1, QStringLiteral("sjlog"), {}, QStringLiteral("-100"), {.view = dxDBGrid1});
}

// ------------------------------------------------------------ Tsjlog1

Tsjlog1::Tsjlog1(Tsjlog* list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName(QStringLiteral("Tsjlog1"));
  setWindowTitle(QStringLiteral("过滤条件"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  DateEdit1 = new ui::DateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new ui::DateEdit(this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("确定"), true);
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("取消"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("操作员姓名："), this), 0, 0);
  grid->addWidget(ComboBox1, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("日期范围："), this), 1, 0);
  grid->addWidget(DateEdit1, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("—"), this), 1, 2);
  grid->addWidget(DateEdit2, 1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(button_row({Button1, Button2}));
  connect(Button1, &QPushButton::clicked, this, &Tsjlog1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsjlog1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tsjlog1::FormShow() {
  mode_ = open_mode;
  if (DateEdit1->isEmpty()) {
    DateEdit1->setDate(login_date.date().addDays(-30));
    DateEdit2->setDate(login_date.date());
  }
  ComboBox1->clear();
  // This entry must stay first: Button1Click takes index 0 to mean no restriction on the operator.
  ComboBox1->addItem(QStringLiteral("全体人员"));
  db::Query q = account_db().run(QStringLiteral("select id,name from czyxx order by id"));
  while (q.next()) ComboBox1->addItem(q.value(1).toString());
}

// The operator is matched by name, as sjlog.czy is compared with the text of the box. In mode 1
// the condition is stored in the list; otherwise the rows are deleted and the list's own condition
// is untouched. A list filtered to one operator thus still shows that operator after another's
// entries are deleted.
void Tsjlog1::Button1Click() {
  Tsjlog::Condition c;
  if (ComboBox1->currentIndex() > 0) c.czy = ComboBox1->currentText();
  c.from = DateEdit1->date();
  c.to = DateEdit2->date();
  if (mode_ == 1) {
    list_->condition = c;
  } else {
    QVariantList values;
    const QString where = shell::sjlog_condition_sql(c, values);
    account_db().exec(QStringLiteral("delete from sjlog") + where, values);
  }
  list_->reopen();
  accept();
}

namespace shell {

void register_maintenance_windows() {
  register_window_show(QStringLiteral("Txtcj"), [] { shell::window<Txtcj>()->exec(); });
  register_window_show(QStringLiteral("Tsjql"), [] { shell::window<Tsjql>()->exec(); });
  // Made for each opening and freed when it closes.
  register_window_show(QStringLiteral("Tsjlog"), [] {
    Tsjlog w(mainform);
    w.exec();
  });
}

}  // namespace shell
