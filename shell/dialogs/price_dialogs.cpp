/*
 * Builds three dialogs that take their input from shared variables and are opened by registered
 * name. Showing one runs its FormShow, which clears or loads its contents. Tjgck and Tsrhykh
 * answer through result_flag plus result_price or result1, so a caller sets the inputs before
 * opening and reads the answer before another dialog overwrites it. Tfkgc answers nothing: it
 * lists settlements and opens the voucher behind a row. The two grid dialogs empty their datasets
 * on closing.
 */
#include "shell/dialogs/price_dialogs.h"

#include <memory>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

// The leading stretch pushes both buttons to the right. The row has no parent until the caller's
// addLayout takes ownership of it.
QHBoxLayout* button_row(QPushButton* a, QPushButton* b) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(a);
  row->addWidget(b);
  return row;
}

}  // namespace

// ---- Tjgck ---------------------------------------------------------------

Tjgck::Tjgck(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tjgck"));
  setWindowTitle(QStringLiteral("价格参考"));
  // No close box: 确定 or 取消 ends it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(320, 300);
  DBGridEh1 = shell::make_list_view(this, QStringLiteral("DBGridEh1"), &ADOQuery1,
                                    {{QStringLiteral("lb"), QStringLiteral("价格类别"), false},
                                     {QStringLiteral("jg"), QStringLiteral("价格"), false}});
  DBGridEh1->setDisplayMask(QStringLiteral("jg"), QStringLiteral("0.######"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGridEh1, 1);
  layout->addLayout(button_row(BitBtn1, BitBtn2));
  connect(BitBtn1, &QPushButton::clicked, this, &Tjgck::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Activating a row confirms it just as 确定 does, since both end in BitBtn1Click.
  connect(DBGridEh1, &QAbstractItemView::activated, this, &Tjgck::BitBtn1Click);
}

void Tjgck::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window. Reloading on those would lose the selected row and reset the result.
  if (!e->spontaneous()) FormShow();
}

void Tjgck::FormShow() {
  result_flag = 0;
  db::Connection& c = account_db();
  const bool cost = shell::operator_has_right(c, 28);
  const bool buy = shell::operator_has_right(c, 1);
  const bool sale = shell::operator_has_right(c, 2);
  // The condition is false for every row, so this loads no data and only gives the dataset its lb
  // and jg columns, which the rows appended below fill.
  ADOQuery1.load(c, QStringLiteral("select '' as lb, 0.0 as jg where 1=2"));
  // These zeros stand when the goods code has no row in spbm, so the list still shows its full set
  // of categories.
  double ysj1 = 0, ysj2 = 0, ysj3 = 0, lsj = 0, cbjj = 0;
  db::Query g = c.run(QStringLiteral("select ysj1, ysj2, ysj3, lsj, cbjj from spbm where spbm=?"), {jgck_spbm});
  if (g.next()) {
    ysj1 = db::to_double(g.value(0));
    ysj2 = db::to_double(g.value(1));
    ysj3 = db::to_double(g.value(2));
    lsj = db::to_double(g.value(3));
    cbjj = db::to_double(g.value(4));
  }
  double buyprice = 0, saleprice = 0;
  // The last prices are kept per goods and partner; without a row for this pair both stay 0.
  db::Query t = c.run(QStringLiteral("select buyprice, saleprice from pricetrack where spbm=? and wldwbm=?"),
                      {jgck_spbm, sel_dwbm});
  if (t.next()) {
    buyprice = db::to_double(t.value(0));
    saleprice = db::to_double(t.value(1));
  }
  // A missing right blanks the value but keeps the row. Without right 1, a buyprice of 8.5 is
  // listed as 0, and choosing that row answers result_price 0 with result_flag 1. The three
  // presale prices and the retail price are shown whatever the rights.
  const QList<QPair<QString, double>> rows{{QStringLiteral("预售价1"), ysj1},
                                           {QStringLiteral("预售价2"), ysj2},
                                           {QStringLiteral("预售价3"), ysj3},
                                           {QStringLiteral("零售价"), lsj},
                                           {QStringLiteral("最近进价"), buy ? buyprice : 0.0},
                                           {QStringLiteral("最近售价"), sale ? saleprice : 0.0},
                                           {QStringLiteral("成本均价"), cost ? cbjj : 0.0}};
  for (const auto& r : rows) {
    const int i = ADOQuery1.appendRow();
    ADOQuery1.setValue(i, QStringLiteral("lb"), r.first);
    ADOQuery1.setValue(i, QStringLiteral("jg"), r.second);
  }
  select_row(0);
  DBGridEh1->setFocus();
}

void Tjgck::select_row(int row) { DBGridEh1->selectRow(row); }

void Tjgck::BitBtn1Click() {
  const QModelIndex i = DBGridEh1->currentIndex();
  // Without a current row the first one is taken; -1 is left only for an empty dataset, which ends
  // as a cancel.
  const int row = i.isValid() ? i.row() : (ADOQuery1.rowCount() > 0 ? 0 : -1);
  if (row < 0) {
    result_flag = 0;
    reject();
    return;
  }
  // The price must be read before accept(), because accept() runs done(), which clears the
  // dataset.
  result_price = ADOQuery1.number(row, QStringLiteral("jg"));
  result_flag = 1;
  accept();
}

// Both accept() and reject() pass through here, so Esc and 取消 also leave result_flag at 0.
void Tjgck::done(int r) {
  if (r != QDialog::Accepted) result_flag = 0;
  ADOQuery1.clear();
  QDialog::done(r);
}

// ---- Tsrhykh -------------------------------------------------------------

Tsrhykh::Tsrhykh(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tsrhykh"));
  setWindowTitle(QStringLiteral("请输入会员卡卡号"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit1);
  layout->addLayout(button_row(BitBtn1, BitBtn2));
  connect(BitBtn1, &QPushButton::clicked, this, &Tsrhykh::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsrhykh::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tsrhykh::FormShow() {
  result_flag = 0;
  Edit1->clear();
  Edit1->setFocus();
}

// Blank input also closes with accept(), so callers have to test result_flag and not the dialog
// code. Trimming serves only the test: " 123 " is stored with its blanks. On blank input result1
// keeps its earlier value.
void Tsrhykh::BitBtn1Click() {
  if (!Edit1->text().trimmed().isEmpty()) {
    result1 = Edit1->text();
    result_flag = 1;
  } else {
    result_flag = 0;
  }
  accept();
}

// ---- Tfkgc ---------------------------------------------------------------

Tfkgc::Tfkgc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tfkgc"));
  resize(640, 360);
  DBGridEh1 = shell::make_list_view(this, QStringLiteral("DBGridEh1"), &ADOQuery1,
                                    {{QStringLiteral("rq"), QStringLiteral("日期"), false},
                                     {QStringLiteral("djbh"), QStringLiteral("单据号"), false},
                                     {QStringLiteral("zy"), QStringLiteral("摘要"), false},
                                     {QStringLiteral("sfje"), QStringLiteral("总金额"), false},
                                     {QStringLiteral("jsje"), QStringLiteral("结算金额"), false}});
  DBGridEh1->setDateField(QStringLiteral("rq"));
  DBGridEh1->setDisplayMask(QStringLiteral("sfje"), QStringLiteral("0.##"));
  DBGridEh1->setDisplayMask(QStringLiteral("jsje"), QStringLiteral("0.##"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGridEh1);
  connect(DBGridEh1, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { open_row(i.row()); });
}

void Tfkgc::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tfkgc::FormShow() {
  // Taken before any row is opened, since open_row puts a voucher's id in open_id.
  const qint64 id = open_id;
  const bool pay = para1 == QLatin1String("1");
  setWindowTitle(pay ? QStringLiteral("付款过程") : QStringLiteral("收款过程"));
  // Here a.djid is the settled document and a.id the voucher that settled it, whose date, number
  // and total come from prindx. So a voucher of 1000 that put 300 towards this document shows sfje
  // 1000 and jsje 300. Only one of two fixed table names goes into the text; the id is bound as a
  // parameter.
  const QString sql = QStringLiteral(
                          "select a.id, b.rq, b.djbh, b.zy, b.sfje, a.jsje, b.djlx from %1 a, prindx b "
                          "where a.id=b.id and a.djid=? order by b.id")
                          .arg(pay ? QStringLiteral("fkd") : QStringLiteral("skd"));
  ADOQuery1.load(account_db(), sql, {id});
  // Ten filler rows follow the real ones: three payments give 13 rows, of which rows 3 to 12 carry
  // id 0. They also ensure that row 0 exists when nothing has been settled.
  for (int i = 0; i < 10; ++i) ADOQuery1.setValue(ADOQuery1.appendRow(), QStringLiteral("id"), 0);
  DBGridEh1->selectRow(0);
}

void Tfkgc::open_row(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return;
  const qint64 id = db::to_int64(ADOQuery1.value(row, QStringLiteral("id")));
  // Filler rows end here.
  if (id == 0) return;
  const int kind = db::to_int64(ADOQuery1.value(row, QStringLiteral("djlx")));
  // The voucher's djlx picks the window, not the list being shown: 3 opens Tfkd, 6 opens Tskd, and
  // other kinds open nothing.
  const QString window = kind == 3 ? QStringLiteral("Tfkd") : kind == 6 ? QStringLiteral("Tskd") : QString();
  if (window.isEmpty()) return;
  // The voucher opens beside this list, which stays open; the document
  // window below gets its kind, partner and goods state back when the
  // voucher closes.
  auto keep = std::make_shared<SharedStateKeeper>();
  open_mode = 2;
  open_id = id;
  // The callback owns a copy of keep, so the keeper outlives this function and is released when
  // the callback runs. It is mutable because reset() changes the captured copy. If the window does
  // not open, the local reference is dropped at once.
  if (!open_registered_window(window, [keep]() mutable { keep.reset(); })) keep.reset();
}

void Tfkgc::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}

namespace shell {

// The dialogs are fetched when opened, not at registration. exec() blocks until the dialog closes,
// so the shared results are ready when the opener returns.
void register_price_dialogs() {
  register_window_show(QStringLiteral("Tjgck"), [] { window<Tjgck>()->exec(); });
  register_window_show(QStringLiteral("Tsrhykh"), [] { window<Tsrhykh>()->exec(); });
  register_window_show(QStringLiteral("Tfkgc"), [] { window<Tfkgc>()->exec(); });
}

}  // namespace shell
