/*
 * Lists consigned goods with their figures and, from the current row, opens the spread of that
 * goods item over the partners or its detail window. Windows hand each other arguments through the
 * shared para variables, which the caller must fill before the show because the receiver reads
 * them while being shown. The list copies its mode at once, since its own buttons later overwrite
 * those variables. That mode picks the titles, the opening or running figures, and whether the
 * detail button is visible.
 */
#include "stock/borrowed/twtsp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/datasetmodel.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

constexpr int kLayout = 282;
const QString kOpening = QStringLiteral("qc");

}  // namespace

Twtsp1::Twtsp1(QWidget* parent) : OpeningEdit(stock::consigned_ledger(), QStringLiteral("Twtsp1"), parent) {}

Twtsp::Twtsp(QWidget* parent)
    : OpeningList(stock::consigned_ledger(), {{"sl", "数量", -1}, {"dxje", "代销金额", 1}, {"cbje", "成本金额", 0}},
                  QStringLiteral("Twtsp"), parent) {
  setWindowTitle(QStringLiteral("期初委托商品"));
  RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
  RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
  top_->addSpacing(16);
  int n = 1;
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
    r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
    top_->addWidget(r);
    connect(r, &QRadioButton::clicked, this, &Twtsp::RadioClick);
  }
  top_->addStretch();
  const char* const captions[] = {"过滤", "修改期初", "商品分布", "委托明细", "打印预览", "配置", "退出"};
  QPushButton** buttons[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7};
  buttons_->addStretch();
  // Captions and member addresses are parallel arrays, so a new button needs an entry at the same
  // position in both and a higher loop bound. With k = 3 the loop makes BitBtn4 with the caption
  // 委托明细.
  for (int k = 0; k < 7; ++k) {
    *buttons[k] = shell::make_button(this, QStringLiteral("BitBtn%1").arg(k + 1), QString::fromUtf8(captions[k]));
    buttons_->addWidget(*buttons[k]);
  }
  editButton_ = BitBtn2;
  setTabOrder(Edit1, RadioButton1);
  setTabOrder(RadioButton3, dxDBGrid1);
  setTabOrder(dxDBGrid1, BitBtn1);

  connect(BitBtn1, &QPushButton::clicked, this, &OpeningList::filter_goods);
  connect(BitBtn2, &QPushButton::clicked, this, &OpeningList::edit_current);
  connect(BitBtn3, &QPushButton::clicked, this, &Twtsp::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Twtsp::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Twtsp::BitBtn5Click);
  connect(BitBtn6, &QPushButton::clicked, this, &Twtsp::BitBtn6Click);
  connect(BitBtn7, &QPushButton::clicked, this, &QDialog::reject);
}

void Twtsp::FormShow() {
  // Kept for the whole show: BitBtn3Click passes it on and BitBtn5Click picks the print title from
  // it, after para1 may have changed.
  mode_ = para1;
  const bool opening = mode_ == kOpening;
  setWindowTitle(opening ? QStringLiteral("期初委托商品") : QStringLiteral("委托商品库存"));
  BitBtn4->setVisible(!opening);
  BitBtn2->setEnabled(may_edit());
  // Must come before the inherited show steps, whose queries read either the opening or the
  // running columns.
  set_running(!opening);
  OpeningList::FormShow();
  shell::show_init(dxDBGrid1, kLayout);
  dxDBGrid1->setFocus();
}

void Twtsp::fill_list() {
  // The three buttons share a parent and so exclude each other: checking this one unchecks the
  // rest. No clicked signal results, so RadioClick does not run.
  RadioButton1->setChecked(true);
  OpeningList::fill_list();
}

void Twtsp::RadioClick() {
  // The two conditions are complements and test the quantity as well as both amounts. A row with
  // sl 0, cbje 0 and dxje 12 is hidden by the first and shown by the second. The parentheses keep
  // the or terms together if another condition is joined with and.
  if (RadioButton2->isChecked()) set_row_filter(QStringLiteral("sl=0 and cbje=0 and dxje=0"));
  else if (RadioButton3->isChecked()) set_row_filter(QStringLiteral("(sl<>0 or cbje<>0 or dxje<>0)"));
  else clear_filter();
}

stock::OpeningEdit* Twtsp::edit_window() { return shell::window<Twtsp1>(); }

void Twtsp::BitBtn3Click() {
  const int row = current_row();
  if (row < 0) return;
  para1 = mode_;
  para2 = ADOQuery1.text(row, QStringLiteral("spbm"));
  shell::window<Twtspfb>()->exec();
  dxDBGrid1->setFocus();
}

void Twtsp::BitBtn4Click() {
  const int row = current_row();
  if (row < 0) return;
  const QString spbm = ADOQuery1.text(row, QStringLiteral("spbm"));
  // Cleared first so that a value left by an earlier window cannot pass for a confirmed choice in
  // this one.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    // The results are copied into the parameters only now, after the first window has closed. An
    // empty para4 stands for all partners.
    para1 = result1;
    para2 = result2;
    para3 = spbm;
    para4 = dwbm();
    show_registered_window(QStringLiteral("Twtmxz"));
  }
  dxDBGrid1->setFocus();
}

void Twtsp::BitBtn5Click() {
  print_list(QStringLiteral("wtsp"),
             {{QStringLiteral("标题"), mode_ == kOpening ? QStringLiteral("期初委托库存") : QStringLiteral("委托商品库存")},
              {QStringLiteral("小标题"), QStringLiteral("单位：") + partner_text()}});
}

void Twtsp::BitBtn6Click() {
  shell::edit_layout(kLayout);
  shell::show_init(dxDBGrid1, kLayout);
  dxDBGrid1->setFocus();
}

// ---------------------------------------------------------------------------

Twtspfb::Twtspfb(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Twtspfb"));
  resize(560, 400);
  Label1 = new QLabel(QStringLiteral("商品名称："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1, {});
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("退出"));
  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(Label2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void Twtspfb::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows come from the window system, such as restoring a minimized window, and must
  // not reload the list.
  if (!e->spontaneous()) FormShow();
}

void Twtspfb::FormShow() {
  const bool opening = para1 == kOpening;
  const QString spbm = para2;
  setWindowTitle(opening ? QStringLiteral("期初委托数量分布") : QStringLiteral("委托数量分布"));
  db::Connection& c = account_db();
  // Stays false if the rights query fails, so the cost column then shows 0 instead of the real
  // figures.
  bool costRight = false;
  try {
    costRight = shell::operator_has_right(c, 28);
  } catch (const db::DbError&) {
  }
  const QString q = opening ? QStringLiteral("qc") : QString();
  // The prefix switches the columns: opening mode reads a.qcsl, a.qcdxje and, with the cost right,
  // a.qccbje; otherwise a.sl, a.dxje and a.cbje. The aliases stay the same, so the grid setup
  // below serves both modes. Partners whose quantity is 0 or negative are left out.
  const QString sql =
      QStringLiteral(
          "select b.dwmc,a.%1sl as sl,%2 as cbje,a.%1dxje as dxje from wtdxtz a,wldwbm b "
          "where a.dwbm=b.dwbm and a.%1sl>0 and a.spbm=? order by a.dwbm")
          .arg(q, costRight ? QStringLiteral("a.%1cbje").arg(q) : QStringLiteral("0"));
  try {
    ADOQuery1.load(c, sql, {spbm});
  } catch (const db::DbError& e) {
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  auto* model = static_cast<db::DatasetModel*>(dxDBGrid1->model());
  model->setColumns({{QStringLiteral("dwmc"), QStringLiteral("单位名称"), false},
                     {QStringLiteral("sl"), opening ? QStringLiteral("期初数量") : QStringLiteral("数量"), false},
                     {QStringLiteral("dxje"), QStringLiteral("代销金额"), false},
                     {QStringLiteral("cbje"), QStringLiteral("成本金额"), false}});
  dxDBGrid1->setDisplayMask(QStringLiteral("sl"), QStringLiteral("#.######"));
  dxDBGrid1->setDisplayMask(QStringLiteral("dxje"), QStringLiteral("0.##"));
  dxDBGrid1->setDisplayMask(QStringLiteral("cbje"), QStringLiteral("0.##"));
  dxDBGrid1->setFooterText(QStringLiteral("dwmc"), QStringLiteral("     合计"));
  dxDBGrid1->setFooterSum(QStringLiteral("sl"), QStringLiteral("0.######"));
  dxDBGrid1->setFooterSum(QStringLiteral("dxje"), QStringLiteral("0.##"));
  dxDBGrid1->setFooterSum(QStringLiteral("cbje"), QStringLiteral("0.##"));
  // Removes the name from the previous show, which would otherwise remain if the lookup finds
  // nothing or fails.
  Label2->clear();
  try {
    if (lookup_goods(spbm, QStringLiteral("bm"))) Label2->setText(sp_info.spmc);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
  dxDBGrid1->setFocus();
}

void Twtspfb::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}
