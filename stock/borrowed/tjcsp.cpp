/*
 * Two list windows share one class here and differ only in a constant record (ledger, window name,
 * caption, print key) and in the edit dialog they supply. The class adds a check box and four
 * buttons to the inherited list, which does the querying, filtering and editing. On show, the edit
 * button is set before the inherited steps run.
 */
#include "stock/borrowed/tjcsp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"

namespace stock {
namespace {

// Each window keeps a reference to its record, so the records need static lifetime. The ledger is
// a function pointer, called when a window is built and not during static initialization.
const BorrowLendKind kLent{&lent_ledger, "Tjcsp", "期初借出商品", "jcsp"};
const BorrowLendKind kBorrowed{&borrowed_ledger, "Tjrsp", "期初借进商品", "jrsp"};

}  // namespace

BorrowLendList::BorrowLendList(const BorrowLendKind& kind, QWidget* parent)
    : OpeningList(kind.ledger(), {{"sl", "数量", -1}, {"je", "金额", 0}}, QString::fromLatin1(kind.window), parent),
      kind_(kind) {
  setWindowTitle(QString::fromUtf8(kind.caption));
  CheckBox1 = new QCheckBox(QStringLiteral("只显示数量不为0的记录"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_->addSpacing(16);
  top_->addWidget(CheckBox1);
  top_->addStretch();
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("过滤"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("修改"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  buttons_->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) buttons_->addWidget(b);
  editButton_ = BitBtn2;
  setTabOrder(Edit1, CheckBox1);
  setTabOrder(CheckBox1, dxDBGrid1);
  setTabOrder(dxDBGrid1, BitBtn1);

  connect(CheckBox1, &QCheckBox::clicked, this, &BorrowLendList::CheckBox1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &OpeningList::filter_goods);
  connect(BitBtn2, &QPushButton::clicked, this, &OpeningList::edit_current);
  connect(BitBtn3, &QPushButton::clicked, this, &BorrowLendList::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void BorrowLendList::FormShow() {
  BitBtn2->setEnabled(may_edit());
  OpeningList::FormShow();
}

void BorrowLendList::fill_list() {
  // setChecked does not emit clicked, so CheckBox1Click is not run from here; the box is only
  // brought in line with the filters that the inherited fill drops next.
  CheckBox1->setChecked(false);
  OpeningList::fill_list();
}

void BorrowLendList::CheckBox1Click() {
  // Of the quantities 5, 0 and -2 this keeps 5 and -2.
  if (CheckBox1->isChecked()) set_row_filter(QStringLiteral("sl<>0"));
  else clear_filter();
}

void BorrowLendList::BitBtn3Click() {
  print_list(QString::fromLatin1(kind_.printKey), {{QStringLiteral("小标题"), partner_text()}});
}

}  // namespace stock

Tjcsp1::Tjcsp1(QWidget* parent) : OpeningEdit(stock::lent_ledger(), QStringLiteral("Tjcsp1"), parent) {}

Tjrsp1::Tjrsp1(QWidget* parent) : OpeningEdit(stock::borrowed_ledger(), QStringLiteral("Tjrsp1"), parent) {}

Tjcsp::Tjcsp(QWidget* parent) : BorrowLendList(stock::kLent, parent) {}

stock::OpeningEdit* Tjcsp::edit_window() { return shell::window<Tjcsp1>(); }

Tjrsp::Tjrsp(QWidget* parent) : BorrowLendList(stock::kBorrowed, parent) {}

stock::OpeningEdit* Tjrsp::edit_window() { return shell::window<Tjrsp1>(); }
