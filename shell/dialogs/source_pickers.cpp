/*
 * Dialogs that list one partner's documents of one kind and hand the chosen one back through
 * shared variables. The caller sets para1 (kind) and para2 (partner code) before showing the
 * dialog; showEvent copies them and calls the subclass's open_list, which passes its own SQL and
 * bound values to load. Confirming writes open_id, result1 and result_flag, and closing by either
 * button runs through done, which empties the dataset. The subclasses differ in columns, query
 * and, where documents can be viewed, the window that opens them.
 */
#include "shell/dialogs/source_pickers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace {

using Column = db::DatasetModel::Column;

const QString kAmountMask = QStringLiteral("0.##");

// The handler's name beside the document: jsr is an employee code.
const QString kHandlerJoin = QStringLiteral(" left join ygbm e on e.ygbm=a.jsr ");

}  // namespace

// ---- SourcePicker ------------------------------------------------------------

SourcePicker::SourcePicker(const QString& name, int fillers, bool view, const QVector<Column>& columns,
                           QWidget* parent)
    : QDialog(parent), fillers_(fillers) {
  setObjectName(name);
  setWindowTitle(QStringLiteral("单据引用"));
  // No close box: 确定 or 取消 ends it (Esc acts as 取消).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(680, 400);
  DBGrid1 = shell::make_list_view(this, QStringLiteral("DBGrid1"), &ADOQuery1, columns);
  // Formatting goes by field name, so a date or amount column under another name stays unformatted
  // until it is added here.
  for (const Column& c : columns) {
    if (c.field == QLatin1String("rq") || c.field == QLatin1String("jhrq")) DBGrid1->setDateField(c.field);
    if (c.field == QLatin1String("je") || c.field == QLatin1String("ye")) DBGrid1->setDisplayMask(c.field, kAmountMask);
  }
  // Made in the order Tab visits them, left to right.
  BitBtn3 = view ? shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("查看单据")) : nullptr;
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));

  auto* buttons = new QHBoxLayout;
  if (BitBtn3) buttons->addWidget(BitBtn3);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  // Kept as a member because Tdjyy later inserts its date row above the list.
  layout_ = new QVBoxLayout(this);
  layout_->addWidget(DBGrid1, 1);
  layout_->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &SourcePicker::BitBtn1Click);
  // reject ends in done with a code other than Accepted, which is where result_flag is cleared.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  if (BitBtn3) connect(BitBtn3, &QPushButton::clicked, this, &SourcePicker::BitBtn3Click);
  // Enter in the list and a double click choose.
  connect(DBGrid1, &QAbstractItemView::activated, this, &SourcePicker::BitBtn1Click);
}

void SourcePicker::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored. Reading para1 and para2 again then could pick up values meant for something else,
  // and the list would lose its selection.
  if (e->spontaneous()) return;
  kind_ = para1;
  dwbm_ = para2;
  open_list();
  DBGrid1->setFocus();
}

// Appends fillers_ rows with id 0 after the documents found: three orders in Tddyy give 3 + 14 =
// 17 rows. The button handlers take id 0 as no document, so a filler row can be selected but never
// returned.
void SourcePicker::load(const QString& sql, const QVariantList& values) {
  try {
    ADOQuery1.load(account_db(), sql, values);
  } catch (const db::DbError& e) {
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  // Without columns (the query failed) there is nothing to show or choose.
  if (ADOQuery1.columnCount() > 0)
    for (int i = 0; i < fillers_; ++i) ADOQuery1.setValue(ADOQuery1.appendRow(), QStringLiteral("id"), 0);
  // Numbers differ at their end: they show whole.
  const int number = DBGrid1->fieldColumn(QStringLiteral("djbh"));
  if (number >= 0) DBGrid1->resizeColumnToContents(number);
  select_row(0);
}

// Falls back to the first row when the list has no valid current index; -1 means the dataset has
// no rows at all.
int SourcePicker::current_row() const {
  const QModelIndex i = DBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

// A row out of range is ignored, which lets load ask for row 0 even when the list is empty.
void SourcePicker::select_row(int row) {
  if (row >= 0 && row < ADOQuery1.rowCount()) DBGrid1->selectRow(row);
}

// Confirming a filler row or an empty list still closes the dialog as accepted, but with
// result_flag 0. Callers must therefore test result_flag for 2 and not rely on the dialog's return
// code.
void SourcePicker::BitBtn1Click() {
  const int row = current_row();
  const qint64 id = row < 0 ? 0 : db::to_int64(ADOQuery1.value(row, QStringLiteral("id")));
  if (id == 0) {
    result_flag = 0;
  } else {
    // The id and number have to be copied out before accept, because done clears ADOQuery1.
    open_id = id;
    result1 = ADOQuery1.text(row, QStringLiteral("djbh"));
    result_flag = 2;
  }
  accept();
}

void SourcePicker::BitBtn3Click() {
  const int row = current_row();
  const qint64 id = row < 0 ? 0 : db::to_int64(ADOQuery1.value(row, QStringLiteral("id")));
  const QString window = view_window();
  if (id == 0 || window.isEmpty()) return;
  {
    // The block bounds the life of keep: the shared variables changed for the viewing window,
    // including those set_view_parameters writes, are changed while it exists.
    SharedStateKeeper keep;
    open_mode = 2;
    open_id = id;
    set_view_parameters();
    // Nothing happens when that window is not part of this program.
    show_registered_window(window);
  }
  // Set again once keep is gone, so open_id names the viewed document even if the picker is then
  // cancelled; only result_flag tells a choice from a look.
  open_id = id;
  DBGrid1->setFocus();
}

void SourcePicker::done(int r) {
  // Clears a 2 left from an earlier choice; open_id and result1 keep their values.
  if (r != QDialog::Accepted) result_flag = 0;
  ADOQuery1.clear();
  QDialog::done(r);
}

// ---- Tddyy ---------------------------------------------------------------

Tddyy::Tddyy(QWidget* parent)
    : SourcePicker(QStringLiteral("Tddyy"), 14, true,
                   {{QStringLiteral("rq"), QStringLiteral("日期")},
                    {QStringLiteral("djbh"), QStringLiteral("单据号")},
                    {QStringLiteral("zy"), QStringLiteral("摘要")},
                    {QStringLiteral("je"), QStringLiteral("总金额")},
                    {QStringLiteral("jhrq"), QStringLiteral("交货日期")},
                    {QStringLiteral("jsrmc"), QStringLiteral("经手人")}},
                   parent) {}

// The left join keeps orders whose jsr matches no employee, with an empty name. The placeholders
// take partner, then kind, in the order open_list binds them.
QString Tddyy::list_sql() {
  return QStringLiteral("select a.id,a.rq,a.djbh,a.zy,a.je,a.jsr,a.djlx,a.jhrq,e.ygmc as jsrmc from prindxdd a") +
         kHandlerJoin + QStringLiteral("where a.dwbm=? and a.djlx=? and a.wcbz=0 order by a.id");
}

void Tddyy::open_list() { load(list_sql(), {dwbm_, kind_.toInt()}); }

// An empty name for other kinds makes BitBtn3Click return without doing anything.
QString Tddyy::view_window() const {
  if (kind_ == QLatin1String("1")) return QStringLiteral("Tjhdd");
  if (kind_ == QLatin1String("2")) return QStringLiteral("Txsdd");
  return {};
}

// ---- Tdjyy ---------------------------------------------------------------

Tdjyy::Tdjyy(QWidget* parent)
    : SourcePicker(QStringLiteral("Tdjyy"), 12, true,
                   {{QStringLiteral("rq"), QStringLiteral("日期")},
                    {QStringLiteral("djbh"), QStringLiteral("单据号")},
                    {QStringLiteral("zy"), QStringLiteral("摘要")},
                    {QStringLiteral("je"), QStringLiteral("总金额")},
                    {QStringLiteral("ye"), QStringLiteral("未结算金额")},
                    {QStringLiteral("ckmc"), QStringLiteral("仓库")}},
                   parent) {
  DateEdit1 = new ui::DateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new ui::DateEdit(this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  DateEdit1->installEventFilter(this);
  DateEdit2->installEventFilter(this);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  SpeedButton1->setAccessibleName(QStringLiteral("查询"));
  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("开始日期："), this));
  dates->addWidget(DateEdit1);
  dates->addWidget(new QLabel(QStringLiteral("结束日期："), this));
  dates->addWidget(DateEdit2);
  dates->addWidget(SpeedButton1);
  dates->addStretch();
  layout_->insertLayout(0, dates);
  // The base constructor has already made the list and buttons, so without these calls Tab would
  // reach the date row last.
  setTabOrder(DateEdit1, DateEdit2);
  setTabOrder(DateEdit2, SpeedButton1);
  setTabOrder(SpeedButton1, DBGrid1);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tdjyy::SpeedButton1Click);
}

// Only fills in a missing date; the event still goes on to the base class.
bool Tdjyy::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (o == DateEdit1) default_date(DateEdit1);
    else if (o == DateEdit2) default_date(DateEdit2);
  }
  return SourcePicker::eventFilter(o, e);
}

// The range is counted from the login date, not the system clock: a login on 31 March gives 1
// March to 31 March.
void Tdjyy::default_date(ui::DateEdit* edit) {
  const QDate today = login_date.date();
  edit->setDateIfNone(edit == DateEdit1 ? today.addDays(-30) : today);
}

// Searches with the kind and partner saved at showing time, whatever para1 and para2 hold by now.
void Tdjyy::SpeedButton1Click() {
  open_list();
  DBGrid1->setFocus();
}

void Tdjyy::open_list() {
  // Dates from an earlier use stay; empty ones (and any that is no date) get
  // their defaults.
  default_date(DateEdit1);
  default_date(DateEdit2);
  // Both bounds count whole days, whatever time a document carries.
  load(list_sql(),
       {dwbm_, kind_.toInt(), db::date_text(DateEdit1->date()), db::date_text(DateEdit2->date().addDays(1))});
}

// The upper bound is exclusive and bound as the day after the end date: with 5 May chosen, a
// document of 5 May 18:00 is listed and one of 6 May 00:00 is not. The inner join drops documents
// whose ckbm has no warehouse row, and a null draft or ifcheck also fails its test.
QString Tdjyy::list_sql() {
  return QStringLiteral(
      "select a.id,a.rq,a.djbh,a.zy,a.je,a.ye,a.djlx,b.ckmc from prindx a join ckbm b on b.ckbm=a.ckbm "
      "where a.dwbm=? and a.djlx=? and a.rq>=? and a.rq<? and a.hcbz=0 and a.draft<>1 and a.ifcheck<>'f' "
      "order by a.id");
}

QString Tdjyy::view_window() const {
  if (kind_ == QLatin1String("1")) return QStringLiteral("Tjhd");
  if (kind_ == QLatin1String("4")) return QStringLiteral("Txsd");
  return {};
}

// Overwrites para1 for kind 4, one reason later searches use kind_ instead.
void Tdjyy::set_view_parameters() {
  cur_djlx = kind_;
  if (kind_ == QLatin1String("4")) para1 = kind_;
}

// ---- Twtfhyy -------------------------------------------------------------

Twtfhyy::Twtfhyy(QWidget* parent)
    : SourcePicker(QStringLiteral("Twtfhyy"), 14, false,
                   {{QStringLiteral("rq"), QStringLiteral("日期")},
                    {QStringLiteral("djbh"), QStringLiteral("单据号")},
                    {QStringLiteral("zy"), QStringLiteral("摘要")},
                    {QStringLiteral("je"), QStringLiteral("总金额")},
                    {QStringLiteral("jhrq"), QStringLiteral("交货日期")},
                    {QStringLiteral("jsrmc"), QStringLiteral("经手人")}},
                   parent) {}

// Only dispatches that stand: reversed ones, reversal copies, drafts and
// pending ones are no settlement source. The delivery column shows the
// dispatch date.
QString Twtfhyy::list_sql() {
  // The alias jhrq matches the declared column, so the constructor's date formatting applies to it
  // too.
  return QStringLiteral("select a.id,a.rq,a.djbh,a.zy,a.je,a.rq as jhrq,a.jsr,a.djlx,e.ygmc as jsrmc from prindx a") +
         kHandlerJoin +
         QStringLiteral("where a.dwbm=? and a.djlx=? and a.hcbz=0 and a.draft<>1 and a.ifcheck<>'f' order by a.id");
}

// The kind is not fixed here: it comes from para1 like the others, and text that is no number
// becomes 0.
void Twtfhyy::open_list() { load(list_sql(), {dwbm_, kind_.toInt()}); }
