/*
 * Edits one row of the operator list directly in the list's own dataset, without a copy. set_row
 * must be called before the window is shown; FormShow then copies the row into the fields, and 确定
 * writes the fields back and has the list save them. Whatever way the window closes, done decides
 * by saved_ whether the pending changes stay or are dropped.
 */
#include "shell/operators/tczyxx1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "shell/boxes.h"
#include "shell/login/widgets.h"
#include "shell/operators/tczyxx.h"
#include "shell/password.h"
#include "shell/shared_state.h"

namespace {

// One right: its number k is both the column bz<k> and the box CheckBox<k>. A box that is not
// shown still exists and is loaded and saved with the others, so the stored right passes through
// the window.
struct RightBox {
  int right;
  const char* caption;
  bool shown;
};

// bz31 and bz32 have no box; bz3 and bz30 have one that is not shown.
const RightBox kBoxes[] = {
    {1, "进货、进货退货单", true},  {2, "销售、销售退货单", true},
    {3, "零售、零售退货单", false}, {4, "付款单", true},
    {5, "收款单", true},            {6, "借进借出", true},
    {7, "应收应付调整", true},      {8, "委托代销发货、退货", true},
    {9, "有关存货单", true},        {10, "业务单据查询", true},
    {11, "库存查询", true},         {12, "进货查询", true},
    {13, "销售查询", true},         {14, "应收应付查询", true},
    {15, "现金银行", true},         {16, "其它收入费用查询", true},
    {17, "借进借出查询", true},     {18, "委托代销查询", true},
    {19, "单据查询", true},         {20, "基础资料", true},
    {21, "帐套备份、恢复", true},   {22, "操作员授权", true},
    {23, "上机日志", true},         {24, "管理工具", true},
    {25, "管理会员卡", true},       {26, "物价管理", true},
    {27, "期初建帐", true},         {28, "成本均价查看", true},
    {29, "商品销售开票查询", true}, {30, "数据导入", false},
    {33, "打印", true},
};

QString bz(int k) { return QStringLiteral("bz%1").arg(k); }

}  // namespace

Tczyxx1::Tczyxx1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tczyxx1"));
  setWindowTitle(QStringLiteral("修改及授权"));

  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  // The limit counts GBK bytes, not characters: 20 bytes hold ten Chinese characters or twenty
  // ASCII letters.
  shell::limit_gbk_bytes(dxEdit1, 20);
  dxEdit2 = new QLineEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  shell::make_password_field(dxEdit2);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("操作员姓名："), this), 0, 0);
  fields->addWidget(dxEdit1, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0);
  fields->addWidget(dxEdit2, 1, 1);

  auto* rights = new QGridLayout;
  // Counts only the visible boxes, so hidden ones leave no gap in the three columns. Rights 1 and
  // 2 take columns 0 and 1 of the first row, right 4 takes column 2, and right 5 starts the second
  // row.
  int shown = 0;
  for (const RightBox& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.caption), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(b.right));
    boxes_.insert(b.right, box);
    if (!b.shown) {
      box->hide();
      continue;
    }
    rights->addWidget(box, shown / 3, shown % 3);
    ++shown;
  }

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("全选"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("全消"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn3);
  buttons->addWidget(BitBtn4);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(rights);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tczyxx1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tczyxx1::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tczyxx1::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tczyxx1::BitBtn4Click);
}

void Tczyxx1::set_row(Tczyxx* list, int row) {
  list_ = list;
  row_ = row;
}

void Tczyxx1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tczyxx1::FormShow() {
  // Taken over once per showing, because open_mode is shared with other windows. From here on the
  // window goes by mode_ alone.
  mode_ = open_mode;
  saved_ = false;
  // A stored digest is never shown; editing keeps the password as it is.
  dxEdit2->clear();
  dxEdit2->setEnabled(mode_ == 1);
  if (!list_ || row_ < 0) return;
  const db::Dataset& ds = list_->ADOQuery1;
  dxEdit1->setText(ds.text(row_, QStringLiteral("name")));
  // Only the value 1 ticks a box. Any other number shows as unticked and is written back as 0 on
  // 确定, so a stored 2 would become 0.
  for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
    it.value()->setChecked(db::to_int64(ds.value(row_, bz(it.key()))) == 1);
  dxEdit1->setFocus();
}

// Writes all 33 columns into the pending row at once, since bz31 and bz32 have no box through
// which 确定 could save them. The boxes are set as well, because 确定 writes their state over the
// columns. Nothing reaches the database before 确定, and leaving the window otherwise undoes it.
void Tczyxx1::setAll(int value) {
  if (list_ && row_ >= 0)
    for (int k = 1; k <= 33; ++k) list_->ADOQuery1.setValue(row_, bz(k), value);
  for (QCheckBox* b : boxes_) b->setChecked(value == 1);
}

void Tczyxx1::BitBtn3Click() { setAll(1); }
void Tczyxx1::BitBtn4Click() { setAll(0); }

void Tczyxx1::BitBtn1Click() {
  if (dxEdit1->text().trimmed().isEmpty()) {
    show_info(QStringLiteral("请输入姓名。   "));
    dxEdit1->setFocus();
    return;
  }
  // Checked before the row is touched, because password_digest gives an empty string for such a
  // password. When editing, the field is disabled and needs no check.
  if (mode_ == 1 && !password_encodable(dxEdit2->text())) {
    show_info(password_not_encodable_message());
    dxEdit2->setFocus();
    return;
  }
  if (!list_ || row_ < 0) return;
  db::Dataset& ds = list_->ADOQuery1;
  ds.setValue(row_, QStringLiteral("name"), dxEdit1->text());
  for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
    ds.setValue(row_, bz(it.key()), it.value()->isChecked() ? 1 : 0);
  // Written only for a new operator. When editing, the field is empty, and its digest would wipe
  // out the existing password.
  if (mode_ == 1) ds.setValue(row_, QStringLiteral("mm"), password_digest(dxEdit2->text()));
  if (!list_->save_list()) return;  // stays open with the changes
  // Must precede accept, which ends in done; with saved_ still false, done would call
  // cancel_changes.
  saved_ = true;
  accept();
}

void Tczyxx1::BitBtn2Click() { reject(); }

// accept, reject, Esc and the window's close button all end here, so this one place covers each
// way out. It also clears up after a failed save that the user then gives up.
void Tczyxx1::done(int r) {
  // Leaving without 确定 drops what was changed, the added row included.
  if (!saved_ && list_) list_->cancel_changes();
  QDialog::done(r);
}
