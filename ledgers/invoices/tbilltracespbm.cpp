/*
 * Compares, per goods item, what was sold with what was invoiced and shows the difference as still
 * open. The category tree, the warehouse picker and the filter dialog each set one member
 * (category_, ckbm_, goods_); statement() turns these into a single SQL text with bound values,
 * and set_source runs it. A new category or warehouse drops the row filter, and choosing an amount
 * button drops the goods filter. Dialogs opened from here exchange data through shared fields such
 * as sel_ckbm, result_flag and para1, which are set before a window opens and read after it
 * closes.
 */
#include "ledgers/invoices/tbilltracespbm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "masterdata/common/category_tree.h"
#include "masterdata/common/picker.h"
#include "masterdata/goods/goods_query.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

// ------------------------------------------------------------------ Tspbmglbilltracespbm1

Tspbmglbilltracespbm1::Tspbmglbilltracespbm1(QWidget* parent) : Tspbmgl(parent) {
  // Set after the base constructor has run, so this dialog carries its own object name instead of
  // the one of Tspbmgl.
  setObjectName(QStringLiteral("Tspbmglbilltracespbm1"));
  Edit9->hide();
  // The label is found by its object name; if there is none, nothing is hidden.
  if (auto* label = findChild<QLabel*>(QStringLiteral("Label9"))) label->hide();
}

// ------------------------------------------------------------------ Tbilltracespbm

namespace {

using views::Footer;

// Only a text for display and printing; what selects all warehouses is an empty ckbm_.
const QString kAllWarehouses = QStringLiteral("全部仓库");

const QVector<views::DocListColumn> kColumns = {
    {"spbm", "商品编码", Footer::Text, "    合计", 110},
    {"spmc", "商品名称", Footer::Count, nullptr, 180},
    {"spgg", "规格"},
    {"xsje", "销售金额", Footer::Sum, "0.##"},
    {"xssl", "销售数量", Footer::Sum, "0.##"},
    {"kpje", "开票金额", Footer::Sum, "0.##"},
    {"kpsl", "开票数量", Footer::Sum, "0.##"},
    {"wkpje", "未开票金额", Footer::Sum, "0.##"},
    {"wkpsl", "未开票数量", Footer::Sum, "0.##"}};

// The list's key: goods code, then warehouse, below every character a code
// holds, so the list reads in goods order and a goods item's rows by warehouse.
const QString kSeparator = QString(QChar(1));

// The rows listed: every totals row, or those of a category's own goods in
// use (of the warehouse, when one is chosen).
QString listed(const QString& t, const QString& category, const QString& ckbm, QVariantList& values) {
  // The condition 1=1 lets callers append " and ..." in both cases. Without a category the
  // warehouse does not narrow the rows, only the figures in statement(), so goods not sold or
  // invoiced there are listed with 0.
  if (category.isEmpty()) return QStringLiteral(" from billtrackspbmsumtable %1 where 1=1").arg(t);
  // The alias also names the goods table (t gives g_t, t2 gives g_t2), so the text can be nested
  // inside itself without a clash.
  QString sql = QStringLiteral(" from billtrackspbmsumtable %1, spbm g_%1 where g_%1.spbm=%1.spbm and g_%1.zz=0 "
                               "and g_%1.fl=?")
                    .arg(t);
  // Values are appended in the order their question marks appear in the text; the callers rely on
  // that.
  values << category;
  if (!ckbm.isEmpty()) {
    sql += QStringLiteral(" and %1.ckbm=?").arg(t);
    values << ckbm;
  }
  return sql;
}

// The statement of the list: each listed row with the figures of its goods
// when it is the goods' first row, 0 otherwise. Sales lines count rounded to
// cents, from every bill not reversed, of the warehouse when one is chosen;
// the invoiced side likewise from the totals rows.
QString statement(const QString& category, const QString& ckbm, const shell::ConditionSet& goods,
                  QVariantList& values) {
  QVariantList first;
  // With goods A in warehouses 01 and 02, the row of 01 has the smaller key and carries the
  // figures, and the row of 02 gets 0. This way the footer sums count a goods item once. The same
  // category and warehouse apply inside, so "first" means first among the rows listed.
  const QString firstSql = QStringLiteral("not exists (select 1") + listed(QStringLiteral("t2"), category, ckbm, first) +
                           QStringLiteral(" and t2.spbm=t.spbm and t2.spbm || ? || t2.ckbm < t.spbm || ? || t.ckbm)");
  // These belong to the two keys compared at the end of the text, so they follow the values added
  // by listed().
  first << kSeparator << kSeparator;
  const QString sales = QStringLiteral(" from xsd c, prindx b where c.spbm=t.spbm and b.id=c.id and b.hcbz<>1") +
                        (ckbm.isEmpty() ? QString() : QStringLiteral(" and b.ckbm=?"));
  const QString totals = QStringLiteral(" from billtrackspbmsumtable s where s.spbm=t.spbm") +
                         (ckbm.isEmpty() ? QString() : QStringLiteral(" and s.ckbm=?"));
  QVariantList own;
  if (!ckbm.isEmpty()) own << ckbm;
  // Amounts are rounded line by line before the sum: two lines of 1.004 give 2.00, where rounding
  // the sum would give 2.01. Quantities are summed as stored. The entries refer to the strings
  // sales and totals, which must outlive the loop.
  const struct {
    const char* sum;
    const QString& from;
    const char* as;
  } figures[] = {{"round(c.zkje,2)", sales, "xsje"},
                 {"c.sl", sales, "xssl"},
                 {"round(s.kpje,2)", totals, "kpje"},
                 {"s.kpsl", totals, "kpsl"}};
  QString sql = QStringLiteral("select t.ckbm,t.spbm,t.spmc,t.spgg,t.spbm || ? || t.ckbm as lkey");
  values << kSeparator;
  for (const auto& f : figures) {
    // The coalesce turns the null sum of goods without matching lines into 0, so the subtraction
    // below never meets a null.
    sql += QStringLiteral(",case when %1 then coalesce((select sum(%2)%3),0) else 0 end as %4")
               .arg(firstSql, QLatin1String(f.sum), f.from, QLatin1String(f.as));
    // Repeated per figure because its text repeats the question marks. With a category and a
    // warehouse that is 4 + 1 values for each of four figures; with the separator before and the
    // two of the outer rows after, 23 in all.
    values << first << own;
  }
  sql += listed(QStringLiteral("t"), category, ckbm, values);
  // An outer select is needed because a select list cannot use its own aliases. Sold 100 and
  // invoiced 30 gives 70 open; the later rows of a goods item give 0.
  sql = QStringLiteral("select q.*,q.xsje-q.kpje as wkpje,q.xssl-q.kpsl as wkpsl from (%1) q").arg(sql);
  // The condition is written for the table spbm, hence the exists. It depends on the goods code
  // alone, so all rows of a goods item stay or go together and the one with the figures is not
  // lost.
  if (!goods.isEmpty()) {
    const shell::SqlCondition w = masterdata::goods_condition(account_db(), goods);
    sql += QStringLiteral(" where exists (select 1 from spbm where spbm.spbm=q.spbm and ") + w.text +
           QLatin1Char(')');
    values << w.values;
  }
  return sql;
}

}  // namespace

Tbilltracespbm::Tbilltracespbm(QWidget* parent)
    : DocListBase(QStringLiteral("Tbilltracespbm"), QStringLiteral("商品开票查询"), kColumns, parent) {
  list.kindField.clear();
  list.reversedField.clear();
  dxDBGrid1->setFrozenColumns(1);
  TreeView1 = new ui::TreeList(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  // Read by code: the siblings come in ascending order of it.
  TreeView1->setColumns({QStringLiteral("分类编码"), QStringLiteral("分类名称")}, 0, Qt::AscendingOrder);
  TreeView1->setMaximumWidth(260);
  cxButtonEdit1 = new ui::ButtonEdit(this);
  cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
  // Not typed into: the warehouse comes from the picker behind the button, which supplies code and
  // name together.
  cxButtonEdit1->setReadOnly(true);
  Label1 = new QLabel(kAllWarehouses, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so eventFilter catches the mouse release on it and returns to
  // all warehouses.
  Label1->installEventFilter(this);
  QRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3};
  const char* const radioCaptions[] = {"全部开票金额", "开票金额金额为0", "开票金额不为0"};
  for (int i = 0; i < 3; ++i) {
    *radios[i] = new QRadioButton(QString::fromUtf8(radioCaptions[i]), this);
    (*radios[i])->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    connect(*radios[i], &QRadioButton::clicked, this, &Tbilltracespbm::radio_changed);
  }
  RadioButton1->setChecked(true);
  QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4};
  const char* const captions[] = {"打  印", "退  出", "查看单据", "过  滤"};
  auto* buttonRow = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = shell::make_button(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(captions[i]));
  }
  // The display order differs from the numbering, and the tab order is taken from the display.
  for (QPushButton* b : {Button3, Button4, Button1, Button2}) buttonRow->addWidget(b);
  ui::tab_in_layout_order(buttonRow);
  buttonRow->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(cxButtonEdit1);
  top->addSpacing(20);
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) top->addWidget(r);
  top->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(top);
  right->addWidget(dxDBGrid1, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(TreeView1);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttonRow);
  layout->addLayout(body, 1);

  connect(TreeView1, &ui::TreeList::nodeChosen, this, &Tbilltracespbm::tree_click);
  connect(cxButtonEdit1, &ui::ButtonEdit::buttonClicked, this, &Tbilltracespbm::warehouseClick);
  connect(Button1, &QPushButton::clicked, this, &Tbilltracespbm::printClick);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button3, &QPushButton::clicked, this, &Tbilltracespbm::viewClick);
  connect(Button4, &QPushButton::clicked, this, &Tbilltracespbm::filterClick);
}

void Tbilltracespbm::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // Restoring a minimized window must not reset the chosen category and warehouse.
  if (!e->spontaneous()) FormShow();
}

bool Tbilltracespbm::eventFilter(QObject* o, QEvent* e) {
  if (o == Label1 && e->type() == QEvent::MouseButtonRelease) {
    set_warehouse({}, {});
    // The click is used up here; other events go on to the base class.
    return true;
  }
  return DocListBase::eventFilter(o, e);
}

void Tbilltracespbm::FormShow() {
  place();
  reset_sort();
  masterdata::load_category_tree(tree_, TreeView1, "flbm", true, true);
  // Cleared before set_warehouse, which ends by running the query with the current category.
  category_.clear();
  set_warehouse({}, {});
}

void Tbilltracespbm::set_warehouse(const QString& code, const QString& name) {
  ckbm_ = code;
  ckmc_ = name;
  // The shared copy is what dialogs opened from this window read; it has to follow each change of
  // ckbm_.
  sel_ckbm = code;
  sel_ckmc = name;
  cxButtonEdit1->setText(code.isEmpty() ? kAllWarehouses : name);
  recompute();
}

void Tbilltracespbm::recompute() {
  // Setting the button by code emits no clicked signal, so radio_changed does not run and the
  // query is sent once.
  RadioButton1->setChecked(true);
  goods_ = {};
  QVariantList values;
  const QString sql = statement(category_, ckbm_, goods_, values);
  set_source(sql, values, QStringLiteral("lkey"));
}

void Tbilltracespbm::warehouseClick() {
  // A cancelled picker returns nothing and the warehouse stays as it was.
  if (auto chosen = masterdata::run_picker(shell::window<Tckbmcx>(), QString())) set_warehouse(chosen->code, chosen->name);
  dxDBGrid1->setFocus();
}

void Tbilltracespbm::tree_click(int treeRow) {
  // Ignores a row outside the loaded tree, such as -1 for no node.
  if (treeRow < 0 || treeRow >= tree_.rowCount()) return;
  // The category by its code: two categories may share a name.
  category_ = tree_.text(treeRow, QStringLiteral("flbm"));
  recompute();
}

void Tbilltracespbm::radio_changed() {
  using shell::Match;
  // Stays empty for the first button, which means no restriction on the amount.
  shell::ConditionSet f;
  if (RadioButton2->isChecked()) f.add(QStringLiteral("kpje"), Match::Exact, 0.0);
  else if (RadioButton3->isChecked()) f.add(QStringLiteral("kpje"), Match::Differs, 0.0);
  // One row filter at a time: the amount replaces the goods filter.
  if (!goods_.isEmpty()) {
    // The goods filter is part of the SQL text, so dropping it takes a new statement. The amount
    // filter goes along with it, which makes set_filter unnecessary on this path.
    goods_ = {};
    QVariantList values;
    const QString sql = statement(category_, ckbm_, goods_, values);
    set_source(sql, values, QStringLiteral("lkey"), f);
    return;
  }
  // Without a goods filter the statement is still right and only the row filter changes.
  set_filter(f, false);
}

// Keeps the chosen category and warehouse; an empty set gives the unfiltered list.
void Tbilltracespbm::apply_goods_filter(const shell::ConditionSet& set) {
  goods_ = set;
  QVariantList values;
  const QString sql = statement(category_, ckbm_, goods_, values);
  set_source(sql, values, QStringLiteral("lkey"));
}

void Tbilltracespbm::filterClick() {
  // The dialog's serial number is looked up in this window's warehouse.
  sel_ckbm = ckbm_;
  // Reset first, or a 1 left by an earlier dialog would make a cancelled one look confirmed.
  result_flag = 0;
  shell::window<Tspbmglbilltracespbm1>()->exec();
  if (result_flag == 1) apply_goods_filter(result_conditions);
  dxDBGrid1->setFocus();
}

void Tbilltracespbm::viewClick() {
  const QString code = current_value(QStringLiteral("spbm")).toString();
  if (code.isEmpty()) {
    show_message(QStringLiteral("请选择一个商品"));
    return;
  }
  const QString name = current_value(QStringLiteral("spmc")).toString();
  // Stays 0 when Txzrq is left without a choice, and then no second window opens. Otherwise its
  // two results are copied to para1 and para2 before the next window is shown, since that one
  // takes its input from the shared fields.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    para1 = result1;
    para2 = result2;
    para3 = code;
    para4 = QStringLiteral("ys");
    para5 = name;
    show_registered_window(QStringLiteral("Tysyfmxzbyspbm"));
  }
  dxDBGrid1->setFocus();
}

void Tbilltracespbm::printClick() {
  // The warehouse is printed as the field shows it, so 全部仓库 when none is chosen.
  print(QStringLiteral("billtracespbm"),
        {{QStringLiteral("标题"), QStringLiteral("商品开票查询")}, {QStringLiteral("仓库"), cxButtonEdit1->text()}});
}

void Tbilltracespbm::done(int r) {
  list.clear();
  ckbm_.clear();
  ckmc_.clear();
  // Shared with other windows, so the warehouse chosen here must not remain for the next one. The
  // category is left alone, as FormShow clears it.
  sel_ckbm.clear();
  sel_ckmc.clear();
  para1.clear();
  DocListBase::done(r);
}
