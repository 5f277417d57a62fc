/*
 * Shows the goods whose stock lies above their upper limit or below their lower one, with the
 * amount by which they miss it. The value of para1 at show time picks the direction, which is kept
 * in a member because opening the goods details overwrites para1. Both queries return the same
 * column names, so one grid, one column builder and one print routine serve both directions. Rows
 * are loaded on show and dropped on close.
 */
#include "stock/checks/tkcbj.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/shared_state.h"
#include "stock/borrowed/opening_list.h"

namespace {

// A limit of 0 counts as not set, and stock equal to the limit raises no alarm. With stock 120 and
// limit 100 the row gives bjz 100 and cz 20.
const QString kUpperSql = QStringLiteral(
    "select spbm,spmc,spxh,spgg,kcsl,kcsx as bjz,kcsl-kcsx as cz from spbm where kcsl>kcsx and kcsx>0 order by spbm");
// The subtraction is reversed here so that cz is positive again: stock 3 with limit 10 gives 7.
const QString kLowerSql = QStringLiteral(
    "select spbm,spmc,spxh,spgg,kcsl,kcxx as bjz,kcxx-kcsl as cz from spbm where kcsl<kcxx and kcxx>0 order by spbm");

QVector<db::DatasetModel::Column> columns(const QString& limit) {
  // 商品型号 heads the spgg column and 商品规格 the spxh column, as the
  // list has always shown them.
  return {{QStringLiteral("spbm"), QStringLiteral("商品编码"), false},
          {QStringLiteral("spmc"), QStringLiteral("商品名称"), false},
          {QStringLiteral("spgg"), QStringLiteral("商品型号"), false},
          {QStringLiteral("spxh"), QStringLiteral("商品规格"), false},
          {QStringLiteral("kcsl"), QStringLiteral("库存数量"), false},
          {QStringLiteral("bjz"), limit, false},
          {QStringLiteral("cz"), QStringLiteral("调整值"), false}};
}

}  // namespace

Tkcbj::Tkcbj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tkcbj"));
  setWindowTitle(QStringLiteral("库存上限报警"));
  resize(900, 560);
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1, columns(QStringLiteral("库存上限")));
  for (const char* f : {"kcsl", "bjz", "cz"}) dxDBGrid1->setDisplayMask(QString::fromLatin1(f), QStringLiteral("0.####"));
  dxDBGrid1->setColumnWidth(1, 220);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("商品详情"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("打印预览"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  dxDBGrid1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &Tkcbj::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tkcbj::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &Tkcbj::BitBtn1Click);
}

void Tkcbj::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tkcbj::FormShow() {
  stock::place_list_window(this);
  // Any value other than sxbj selects the lower limit.
  upper_ = para1 == QLatin1String("sxbj");
  const QString title = upper_ ? QStringLiteral("库存上限报警") : QStringLiteral("库存下限报警");
  setWindowTitle(title);
  // The columns are set again on each show because the heading of bjz depends on the direction,
  // while the constructor could only give a default.
  if (auto* m = qobject_cast<db::DatasetModel*>(dxDBGrid1->model()))
    m->setColumns(columns(upper_ ? QStringLiteral("库存上限") : QStringLiteral("库存下限")));
  try {
    ADOQuery1.load(account_db(), upper_ ? kUpperSql : kLowerSql);
  } catch (const db::DbError&) {
    // Drops whatever rows the dataset holds, so a failed query shows an empty list.
    ADOQuery1.clear();
  }
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
  dxDBGrid1->setFocus();
}

void Tkcbj::BitBtn1Click() {
  if (ADOQuery1.rowCount() == 0) return;
  const QModelIndex i = dxDBGrid1->currentIndex();
  // Without a current cell the first row is used; the check above guarantees that it exists.
  const int row = i.isValid() ? i.row() : 0;
  open_mode = 3;
  para1 = ADOQuery1.text(row, QStringLiteral("spbm"));
  if (!para1.isEmpty()) show_registered_window(QStringLiteral("Tspbm1"));
  dxDBGrid1->setFocus();
}

void Tkcbj::BitBtn2Click() {
  const QString title = upper_ ? QStringLiteral("库存上限报警") : QStringLiteral("库存下限报警");
  const QString limit = upper_ ? QStringLiteral("库存上限") : QStringLiteral("库存下限");
  shell::print_rows(ADOQuery1, QStringLiteral("kcbj"),
                    {{QStringLiteral("标题"), title}, {QStringLiteral("上限下限"), limit}}, QStringLiteral("-100"),
                    {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

bool Tkcbj::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Covers both the main Enter key and the one on the keypad. Returning true consumes the key,
    // so it reaches neither the grid nor the dialog, where Enter could press a default button.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      BitBtn1Click();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tkcbj::done(int r) {
  // Accepting, rejecting and closing a dialog end up in done, so the rows are released whichever
  // way the window is left.
  ADOQuery1.clear();
  QDialog::done(r);
}
