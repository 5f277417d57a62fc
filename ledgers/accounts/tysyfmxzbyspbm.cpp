/*
 * Lists the sales bills of a period that hold one goods item and opens a bill or its invoice
 * records from the list. FormShow copies the shared parameters into members and sets the filter
 * controls, then read_dj builds the query from those copies. The filter handlers work on the
 * loaded source through set_filter, without building the query again. Closing clears the shared
 * parameters, so titles, query and printing rely on the copies.
 */
#include "ledgers/accounts/tysyfmxzbyspbm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/accounts/bill_invoices.h"
#include "ledgers/accounts/ledger_controls.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

// The fields must match the names kStatement gives its results: zjje is the bill's je, and wkpje
// is je-kpje, so a bill of 100 with 30 invoiced shows 70 there.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"djlx", "单据类型", Footer::None, nullptr, 90},
    {"zy", "摘要", Footer::None, nullptr, 180},
    {"zjje", "销售金额", Footer::Sum, "0.##", 110},
    {"dzbz", "对帐标志", Footer::None, nullptr, 70},
    {"kpje", "开票金额", Footer::Sum, "0.##", 110},
    {"wkpje", "未开票金额", Footer::Sum, "0.##", 110}};

// Each bill once however many lines of the goods it holds, drafts
// included; the amounts are the whole bill's.
const QString kStatement = QStringLiteral(
    "select a.id,a.djlx,a.hcbz,a.hcd,a.rq,a.djbh,a.zy,a.je,a.je as zjje,a.sfje,a.sfje as jsje,a.kpje,"
    "a.je-a.kpje as wkpje,a.dzbz from prindx a "
    "where a.djlx=4 and a.rq>=? and a.rq<? and a.hcbz<>1 and a.id in (select b.id from xsd b where b.spbm=?)");

}  // namespace

Tysyfmxzbyspbm::Tysyfmxzbyspbm(QWidget* parent)
    : DocListBase(QStringLiteral("Tysyfmxzbyspbm"), QStringLiteral("商品销售单"), kColumns, parent) {
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  CheckBox1 = ledgers::make_reversed_check(this);
  ComboBox1 = ledgers::make_reconciled_combo(this);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("查看单据"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("保存退出"));
  for (const char* f : {"rq"}) dxDBGrid1->setDateField(QString::fromLatin1(f));
  dxDBGrid1->setCheckField(QStringLiteral("dzbz"));

  ledgers::lay_out_ledger(this, {Button1, Button2, Button3}, {Label1, Label2}, CheckBox1, ComboBox1, dxDBGrid1);

  // The base opens the bill on a double click; this list looks at the column first.
  disconnect(dxDBGrid1, SIGNAL(doubleClicked(QModelIndex)), this, nullptr);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { cell_double_clicked(i.column()); });
  connect(Button1, &QPushButton::clicked, this, [this] { open_current(3); });
  connect(Button2, &QPushButton::clicked, this, &Tysyfmxzbyspbm::printClick);
  // Writes nothing in spite of its caption: accept just ends the dialog by way of done.
  connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
  // clicked and activated fire on user action only, so FormShow can set both controls without
  // running the handlers before read_dj has set the source.
  connect(CheckBox1, &QCheckBox::clicked, this, &Tysyfmxzbyspbm::reversed_filter_changed);
  connect(ComboBox1, &QComboBox::activated, this, &Tysyfmxzbyspbm::reconciled_filter_changed);
}

void Tysyfmxzbyspbm::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; they must not reset the filters and the sort.
  if (!e->spontaneous()) FormShow();
}

void Tysyfmxzbyspbm::FormShow() {
  place();
  start_ = para1;
  end_ = para2;
  spbm_ = para3;
  spmc_ = para5;
  Label1->setText(QStringLiteral("商品编码：") + spbm_);
  Label2->setText(QStringLiteral("商品名称：") + spmc_);
  setWindowTitle(QStringLiteral("商品销售 期间") + start_ + QStringLiteral("至") + end_);
  reset_sort();
  // Set before read_dj, which reads this box for its initial filter; combo index 0 agrees with the
  // empty condition set passed there.
  CheckBox1->setChecked(true);
  ComboBox1->setCurrentIndex(0);
  read_dj();
  dxDBGrid1->setFocus();
}

void Tysyfmxzbyspbm::read_dj() {
  // The texts must be in yyyy-MM-dd form, or the dates are invalid. A period of 2024-01-01 to
  // 2024-01-31 asks for rq from January 1 up to, but not including, February 1.
  const QDate start = QDate::fromString(start_, QStringLiteral("yyyy-MM-dd"));
  const QDate end = QDate::fromString(end_, QStringLiteral("yyyy-MM-dd"));
  // The end date is inclusive: bills of the whole end day are listed.
  set_source(kStatement, {db::date_text(start), db::date_text(end.addDays(1)), spbm_}, QStringLiteral("id"), {},
             CheckBox1->isChecked());
}

// Passes an empty condition set, so the combo box's choice takes no part in this filter.
void Tysyfmxzbyspbm::reversed_filter_changed() { set_filter({}, CheckBox1->isChecked()); }

void Tysyfmxzbyspbm::reconciled_filter_changed() {
  shell::ConditionSet f;
  // Index 0 adds no condition and lists all bills; index 1 asks for dzbz 0 (not reconciled), index
  // 2 for dzbz 1.
  if (ComboBox1->currentIndex() > 0) f.add(QStringLiteral("dzbz"), shell::Match::Exact, ComboBox1->currentIndex() == 1 ? 0 : 1);
  set_filter(f, false);
}

void Tysyfmxzbyspbm::cell_double_clicked(int column) {
  if (empty()) return;
  if (dxDBGrid1->columnField(column).compare(QLatin1String("kpje"), Qt::CaseInsensitive) != 0) {
    open_current(3);
    return;
  }
  const int row = current_row();
  // The date is passed as the grid's cell text, the other three as values of the current row. The
  // call comes back true when records changed, and only then are the rows read again.
  if (ledgers::show_bill_invoices(dxDBGrid1->cellText(row, QStringLiteral("rq")),
                                  current_value(QStringLiteral("djbh")).toString(),
                                  current_value(QStringLiteral("djlx")).toString(),
                                  db::to_int64(current_value(QStringLiteral("id")))))
    reload();  // the records moved the bill's invoiced amount
  dxDBGrid1->setFocus();
}

void Tysyfmxzbyspbm::printClick() {
  // FormShow's title has its first 期 at the start of 期间, so the cut drops 商品销售 and prints the
  // period alone, at most 200 characters.
  const QString caption = windowTitle();
  print(QStringLiteral("ysyfmxzbyspbm"),
        {{QStringLiteral("期间"), caption.mid(caption.indexOf(QStringLiteral("期"))).left(200)},
         {QStringLiteral("类型"), spmc_},
         {QStringLiteral("小标题"), QStringLiteral("商品编码：") + spbm_}});
}

// accept and reject both end here, so the shared parameters are emptied whichever way the window
// closes.
void Tysyfmxzbyspbm::done(int r) {
  for (QString* p : {&para1, &para2, &para3, &para4, &para5}) p->clear();
  DocListBase::done(r);
}
