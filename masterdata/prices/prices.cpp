/*
 * Selling prices are listed and changed here, and the last prices per partner and goods item are
 * looked up. The price list reads goods page by page through a pager and computes each row's
 * margin itself; the single-row and formula dialogs hold no data of their own but write into the
 * list's dataset and have the list save it. The two price-history windows share one view class,
 * differing in table and columns, and their filter dialog hands its conditions back through
 * result_conditions. result_flag tells a caller whether a dialog was confirmed, so it is cleared
 * before the dialog runs and tested right after.
 */
#include "masterdata/prices/prices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "masterdata/goods/goods.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

// The type is tested before the cast, because event filters see events of every kind and only key
// events may be treated as QKeyEvent. Both the main Return key and the keypad Enter count.
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The order matches the captions in Twjgl1, which pairs the two arrays by index.
const char* const kPriceColumns[] = {"ysj1", "ysj2", "ysj3", "lsj", "zdsj"};

ui::Grid* makeGrid(QWidget* parent) {
  auto* g = new ui::Grid(parent);
  g->setObjectName(QStringLiteral("dxDBGrid1"));
  g->verticalHeader()->hide();
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

}  // namespace

// ---- Twjgl

namespace {

// select and fields are left empty: the rows come from the pager's GoodsStatement, and prices are
// edited in Twjgl1 and Twjgl2. The column names here must match those selected in reload,
// including the calculated ml.
const masterdata::FlatFamily kPriceList{
    .table = "spbm",
    .codeColumn = "spbm",
    .nameColumn = "spmc",
    .select = "",
    .kind = masterdata::CodeKind::Goods,
    .listCaption = "物价管理",
    .editCaption = "价格修改",
    .columns = {{"spbm", "商品编码"}, {"spmc", "商品名称"}, {"spgg", "规格"}, {"spxh", "型号"},
                {"spcd", "产地"}, {"jbdw", "单位"}, {"ysj1", "预售价1"}, {"ysj2", "预售价2"},
                {"ysj3", "预售价3"}, {"lsj", "零售价"}, {"zdsj", "最低售价"}, {"zxjj", "最新进价"},
                {"kcsl", "库存数量"}, {"cbjj", "成本均价"}, {"ml", "毛利(％)"}},
    .fields = {},
    .nameMessage = "",
    .queryAndPrint = true,
    .printKey = "wjgl",
    .fillsMainArea = true,
    .buttons = {{"修改售价", masterdata::ListButton::Edit},
                {"批量修改", masterdata::ListButton::Own},
                {"过滤条件", masterdata::ListButton::Query},
                {"打印预览", masterdata::ListButton::Print},
                {"退出", masterdata::ListButton::Close}},
};

}  // namespace

Twjgl::Twjgl(QWidget* parent)
    : FlatListBase(kPriceList, parent),
      pager_(&ADOQuery1, static_cast<db::DatasetModel*>(dxDBGrid1->model())) {
  setObjectName(QStringLiteral("Twjgl"));
  resize(1000, 560);
  dxDBGrid1->horizontalHeader()->setStretchLastSection(false);
  dxDBGrid1->setFrozenColumns(2);  // code and name stay while the prices scroll
  for (const char* f : {"ysj1", "ysj2", "ysj3", "lsj", "zdsj", "zxjj", "cbjj"})
    dxDBGrid1->setDisplayMask(QLatin1String(f), QStringLiteral("0.######"));
  dxDBGrid1->setDisplayMask(QStringLiteral("kcsl"), QStringLiteral("0.####"));
  dxDBGrid1->setDisplayMask(QStringLiteral("ml"), QStringLiteral("0.##"));
  // Rows arrive in batches, and their margins have to be computed on arrival. The first signal
  // notes where a batch begins, the second works from there to the end: with 100 rows loaded,
  // appendFrom_ is 100 and the earlier rows are not recomputed.
  connect(&ADOQuery1, &db::Dataset::aboutToAppendLoaded, this, [this](int first, int) { appendFrom_ = first; });
  connect(&ADOQuery1, &db::Dataset::appendedLoaded, this, [this] {
    for (int r = appendFrom_; r < ADOQuery1.rowCount(); ++r) recompute_margin(r);
  });
}

// The pager is closed on a real hide, before the base class does its own work; minimising leaves
// it open so that scrolling can go on afterwards.
void Twjgl::hideEvent(QHideEvent* e) {
  if (!e->spontaneous()) pager_.close();
  FlatListBase::hideEvent(e);
}

// Until a filter has been confirmed, filtered_ is false and each showing starts from an empty
// statement.
void Twjgl::FormShow() {
  // The filter last confirmed stays in force.
  if (!filtered_) st_ = masterdata::GoodsStatement();
  reload();
  dxDBGrid1->setFocus();
}

// The rights are read on each reload, so a changed operator is noticed here. The query is then
// opened, the margins filled in for the rows already loaded, and the first row selected. A failed
// read leaves an empty list.
void Twjgl::reload() {
  // Cost and margin only for holders of 成本均价查看.
  costVisible_ = shell::operator_has_right(account_db(), 28);
  // ml is selected as null merely to give the dataset a column that recompute_margin can fill.
  st_.columns = QStringLiteral(
      "spbm.spbm, spbm.spmc, spbm.spgg, spbm.spxh, spbm.spcd, spbm.jbdw, spbm.ysj1, spbm.ysj2, spbm.ysj3, "
      "spbm.lsj, spbm.zdsj, spbm.zxjj, spbm.kcsl, spbm.cbjj, null as ml");
  // The replacement searches for the exact end of the column list above. If that text is altered
  // and this one is not, nothing is replaced and the real cost is shown to operators without the
  // right.
  if (!costVisible_) st_.columns.replace(QStringLiteral("spbm.cbjj, null as ml"), QStringLiteral("0.0 as cbjj, null as ml"));
  // The condition that leaves out goods with zz set is added to a copy. Added to st_ itself, it
  // would pile up once more with each reload.
  masterdata::GoodsStatement st = st_;
  st.add({QStringLiteral("spbm.zz=0"), {}});
  try {
    pager_.open(account_db(), st);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QStringLiteral("spbm"), {QStringLiteral("spbm")});
  // ml is no column of spbm, and cbjj may be the constant 0.0 instead of the stored cost, so
  // neither may be written back like an ordinary field.
  ADOQuery1.setCalculatedColumns({QStringLiteral("ml"), QStringLiteral("cbjj")});
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) recompute_margin(r);
  updateFooter();
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
}

// The stock total is asked of the pager, not summed from ADOQuery1, which may hold only the
// batches read so far. If the query fails the footer shows 0.
void Twjgl::updateFooter() {
  dxDBGrid1->setFooterText(QStringLiteral("spbm"), QStringLiteral("合计"));
  double stock = 0;
  try {
    stock = db::to_double(pager_.aggregate(QStringLiteral("sum(spbm.kcsl)")));
  } catch (const db::DbError&) {
  }
  dxDBGrid1->setFooterText(QStringLiteral("kcsl"), text::format_mask(stock, QStringLiteral("0.####")));
}

// The margin is a percentage of ysj1, the first selling price, not of the cost: price 125 and cost
// 100 give (125 - 100) / 125 * 100 = 20. A zero price gives 0 to avoid the division, and a null
// price leaves the margin null. Without the cost right it is 0 throughout, since cbjj is then not
// the real cost.
void Twjgl::recompute_margin(int row) {
  const QVariant price = ADOQuery1.value(row, QStringLiteral("ysj1"));
  QVariant ml;
  if (!costVisible_) ml = 0.0;
  else if (!price.isNull()) {
    const double p = db::to_double(price);
    ml = p == 0 ? 0.0 : (p - ADOQuery1.number(row, QStringLiteral("cbjj"))) / p * 100;
  }
  ADOQuery1.setValue(row, QStringLiteral("ml"), ml);
}

// The statement starts afresh, so a new filter replaces the old one instead of narrowing it.
// reload supplies the columns.
void Twjgl::apply_conditions(const shell::ConditionSet& set) {
  st_ = masterdata::GoodsStatement();
  st_.add(masterdata::goods_condition(account_db(), set));
  filtered_ = true;
  reload();
}

void Twjgl::filterClick() {
  result_flag = 0;
  shell::window<Tspbmgl>()->exec();
  if (result_flag == 1) apply_conditions(result_conditions);
  dxDBGrid1->setFocus();
}

void Twjgl::editClick() {
  if (ADOQuery1.rowCount() == 0) return;
  shell::window<Twjgl1>()->exec();
}

void Twjgl::formulaClick() {
  if (ADOQuery1.rowCount() == 0) return;
  shell::window<Twjgl2>()->exec();
}

// Printing works on the dataset, so the batches not yet scrolled to are read first; otherwise the
// printout would stop at the last loaded row.
void Twjgl::printClick() {
  if (ADOQuery1.rowCount() == 0) return;
  pager_.readAll();
  shell::print_rows(ADOQuery1, QStringLiteral("wjgl"), {}, QStringLiteral("-100"), {.view = dxDBGrid1});
}

// The row number is noted before the changes are dropped and selected again afterwards if it still
// exists. With nothing pending the grid is left alone.
void Twjgl::cancel_changes() {
  if (!ADOQuery1.hasChanges()) return;
  const int row = current_row();
  ADOQuery1.cancelUpdates();
  if (row >= 0 && row < ADOQuery1.rowCount()) dxDBGrid1->selectRow(row);
}

// Sets target to source combined with constant for each row of the filtered list, then saves. op
// follows the order of the dialog's box: 0 adds, 1 subtracts, 2 multiplies, anything else divides.
// decimals affects only the last two: 10 divided by 3 with 2 decimals gives 3.33, while 10 plus
// 0.125 stays 10.125. constant must not be 0 for a division; Twjgl2 ends before calling in that
// case.
void Twjgl::apply_formula(const QString& target, const QString& source, int op, double constant, int decimals) {
  // The loop below sees only loaded rows, so the remaining batches must be in the dataset first.
  pager_.readAll();
  const QString mask = text::decimals_mask(decimals);
  // The real cost even where it is shown as 0.
  QHash<QString, double> cost;
  if (source == QLatin1String("cbjj") && !costVisible_) {
    db::Query q = account_db().run(QStringLiteral("select spbm, cbjj from spbm where zz=0"));
    while (q.next()) cost.insert(q.value(0).toString(), db::to_double(q.value(1)));
  }
  dxDBGrid1->setUpdatesEnabled(false);
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
    // An empty hash means that the row's own value is used. It is filled only when the cost is the
    // source and the operator may not see it, and is then searched by goods code.
    const QVariant sv = cost.isEmpty() ? ADOQuery1.value(r, source)
                                       : QVariant(cost.value(ADOQuery1.text(r, QStringLiteral("spbm"))));
    QVariant result;
    const double s = db::to_double(sv);
    switch (op) {
      case 0:
        // A null source leaves result null here, and the target then keeps its present price.
        if (!sv.isNull()) result = s + constant;
        break;
      case 1:
        if (!sv.isNull()) result = s - constant;
        break;
      case 2:
        // Formatting with the mask and reading the text back rounds the number to the chosen
        // decimals.
        result = text::format_mask(s * constant, mask).toDouble();
        break;
      default:
        result = text::format_mask(s / constant, mask).toDouble();
        break;
    }
    if (!result.isNull()) ADOQuery1.setValue(r, target, result);
    // The target may be ysj1, on which the margin rests.
    recompute_margin(r);
  }
  try {
    write_changes();
  } catch (const db::DbError& e) {
    // A refused save drops the computed prices of all rows. The error is shown and not passed on,
    // so the grid's updates are switched on again below in either case.
    cancel_changes();
    show_message(e.message(), true);
  }
  dxDBGrid1->setUpdatesEnabled(true);
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
}

// ---- Twjgl1

Twjgl1::Twjgl1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Twjgl1"));
  setWindowTitle(QStringLiteral("价格修改"));
  static const char* const captions[] = {"预售价1", "预售价2", "预售价3", "零售价", "最低售价"};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    prices[i] = new ui::NumberEdit(this);
    prices[i]->setObjectName(QLatin1String(kPriceColumns[i]));
    prices[i]->setDecimals(6);
    prices[i]->setAllowNegative(true);
    prices[i]->setDisplayMask(QStringLiteral("0.######"));
    // The boxes pass their key presses to this dialog first, which lets Enter walk from one to the
    // next.
    prices[i]->installEventFilter(this);
    grid->addWidget(new QLabel(QString::fromUtf8(captions[i]) + QStringLiteral("："), this), i, 0);
    grid->addWidget(prices[i], i, 1);
  }
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Twjgl1::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Twjgl1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Enter moves from box 0 to 1 and so on, and from the last box, index 4, to the OK button.
// Returning true consumes the key; otherwise it could reach the dialog, where Enter presses the
// default button.
bool Twjgl1::eventFilter(QObject* o, QEvent* e) {
  if (isEnter(e)) {
    for (int i = 0; i < 5; ++i)
      if (o == prices[i]) {
        if (i < 4) prices[i + 1]->setFocus();
        else BitBtn1->setFocus();
        return true;
      }
  }
  return QDialog::eventFilter(o, e);
}

// The list's current row is kept in row_, so okClick writes to the row that was shown. With no row
// the boxes are emptied.
void Twjgl1::FormShow() {
  Twjgl* list = shell::window<Twjgl>();
  row_ = list->current_row();
  for (int i = 0; i < 5; ++i)
    prices[i]->setValue(row_ >= 0 ? list->ADOQuery1.value(row_, QLatin1String(kPriceColumns[i])) : QVariant());
  prices[0]->setFocus();
}

// The row is checked again before writing because the list may have changed since it was read. An
// empty box is stored as 0, not as null. On a refused save the list's changes are undone and false
// is returned with the dialog still open, so the typed prices can be corrected.
bool Twjgl1::okClick() {
  Twjgl* list = shell::window<Twjgl>();
  if (row_ < 0 || row_ >= list->ADOQuery1.rowCount()) return false;
  for (int i = 0; i < 5; ++i)
    list->ADOQuery1.setValue(row_, QLatin1String(kPriceColumns[i]),
                             prices[i]->isEmpty() ? 0.0 : db::to_double(prices[i]->value()));
  list->recompute_margin(row_);
  try {
    list->write_changes();
  } catch (const db::DbError& e) {
    list->cancel_changes();
    show_message(e.message(), true);
    return false;
  }
  accept();
  return true;
}

// ---- Twjgl2

Twjgl2::Twjgl2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Twjgl2"));
  setWindowTitle(QStringLiteral("修改公式"));
  ComboBox1 = new QComboBox(this);
  // okClick translates positions in these boxes through its own arrays, so an entry added or moved
  // here must be moved there as well. The same holds for ComboBox3, whose positions are the op
  // numbers of apply_formula.
  ComboBox1->addItems({"预售价1", "预售价2", "预售价3", "零售价", "最低售价"});
  ComboBox2 = new QComboBox(this);
  ComboBox2->addItems({"成本均价", "最新进价", "零售价", "预售价1", "预售价2", "预售价3"});
  ComboBox2->setCurrentIndex(-1);
  ComboBox3 = new QComboBox(this);
  ComboBox3->addItems({"加", "减", "乘", "除"});
  Edit1 = new ui::NumberEdit(this);
  Edit1->setDecimals(6);
  Edit1->setAllowNegative(true);
  Edit1->setMaxLength(12);
  ComboBox4 = new QComboBox(this);
  // The entries run from 0 to 6, so an entry's index is also the number of decimals; index 2
  // preselects two.
  for (int d = 0; d <= 6; ++d) ComboBox4->addItem(QString::number(d));
  ComboBox4->setCurrentIndex(2);
  int n = 1;
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4})
    w->setObjectName(QStringLiteral("ComboBox%1").arg(n++));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  auto* formula = new QHBoxLayout;
  formula->addWidget(ComboBox1);
  formula->addWidget(new QLabel(QStringLiteral("等于"), this));
  formula->addWidget(ComboBox2);
  formula->addWidget(ComboBox3);
  formula->addWidget(Edit1);
  auto* decimals = new QHBoxLayout;
  decimals->addWidget(new QLabel(QStringLiteral("小数点保留位数"), this));
  decimals->addWidget(ComboBox4);
  decimals->addStretch();
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(formula);
  layout->addLayout(decimals);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Twjgl2::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Twjgl2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) ComboBox1->setFocus();
}

// An empty or zero constant closes the dialog without touching a price, for all four operations,
// which also keeps a division by zero out of apply_formula. Declining the question leaves the
// dialog open with its entries.
void Twjgl2::okClick() {
  static const char* const targets[] = {"ysj1", "ysj2", "ysj3", "lsj", "zdsj"};
  static const char* const sources[] = {"cbjj", "zxjj", "lsj", "ysj1", "ysj2", "ysj3"};
  const double constant = Edit1->isEmpty() ? 0 : db::to_double(Edit1->value());
  if (constant == 0) {
    accept();
    return;
  }
  if (!ask_confirm(QStringLiteral("计算结果要影响检索到的所有商品，继续吗？"))) return;
  // A box with nothing chosen reports -1, which qMax turns into the first entry. The two arrays
  // differ in order: 零售价 is index 3 among the targets but index 2 among the sources.
  const int target = qMax(0, ComboBox1->currentIndex());
  const int source = qMax(0, ComboBox2->currentIndex());
  shell::window<Twjgl>()->apply_formula(QLatin1String(targets[target]), QLatin1String(sources[source]),
                                        qMax(0, ComboBox3->currentIndex()), constant,
                                        qMax(0, ComboBox4->currentIndex()));
  accept();
}

// ---- price tracking

PriceTrackView::PriceTrackView(const char* table, bool discounts, QWidget* parent)
    : QDialog(parent), table_(table) {
  resize(1000, 560);
  dxDBGrid1 = makeGrid(this);
  auto* model = new db::DatasetModel(&ADOQuery1, dxDBGrid1);
  QVector<db::DatasetModel::Column> columns{{"wldwbm", "往来编码"}, {"wldwmc", "往来单位名称"},
                                            {"spbm", "商品编码"}, {"spmc", "商品名称"}};
  if (discounts)
    columns << db::DatasetModel::Column{"buyprice", "最近进价"} << db::DatasetModel::Column{"buydiscount", "进货折扣"}
            << db::DatasetModel::Column{"buydatetime", "最近进货时间"} << db::DatasetModel::Column{"saleprice", "最近售价"}
            << db::DatasetModel::Column{"salediscount", "销售折扣"}
            << db::DatasetModel::Column{"saledatetime", "最近销售时间"};
  else
    columns << db::DatasetModel::Column{"buyprice", "最近进货退货价"}
            << db::DatasetModel::Column{"buydatetime", "最近进货退货时间"}
            << db::DatasetModel::Column{"saleprice", "最近销售退货价"}
            << db::DatasetModel::Column{"saledatetime", "最近销售退货时间"};
  model->setColumns(columns);
  // Sorting happens in the proxy, so a click on a heading rearranges only the display and leaves
  // the dataset in the order of the query.
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model);
  dxDBGrid1->setModel(proxy_);
  dxDBGrid1->setFrozenColumns(2);  // the partner stays while the prices scroll
  dxDBGrid1->horizontalHeader()->setSectionsClickable(true);
  connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &PriceTrackView::sort_by);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("过滤条件"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(dxDBGrid1, 1);
  connect(BitBtn1, &QPushButton::clicked, this, &PriceTrackView::filterClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The window is placed and loaded on a real showing only; coming back from minimised keeps its
// rows and sort order.
void PriceTrackView::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  shell::place_in_main_area(this);
  FormShow();
}

void PriceTrackView::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) ADOQuery1.clear();
}

// Each opening starts unfiltered, and with the flag false the first click on a heading sorts
// descending.
void PriceTrackView::FormShow() {
  nextAscending_ = false;
  open({});
  dxDBGrid1->setFocus();
}

// Loads the history rows that match the set, with prices limited by the operator's rights. The
// columns a right hides are selected as constants under the same names, so the result has the same
// shape for each operator and the grid needs no second layout. The select list is the same for
// both history tables.
void PriceTrackView::open(const shell::ConditionSet& set) {
  db::Connection& c = account_db();
  // The rights as stored now: a change of operator shows at the next opening.
  buy_ = shell::operator_has_right(c, 1);
  sale_ = shell::operator_has_right(c, 2);
  QString sql = QStringLiteral("select spbm,spmc,wldwbm,wldwmc,");
  sql += buy_ ? QStringLiteral("buyprice,buydiscount,buydatetime,")
              : QStringLiteral("0.0 as buyprice,0.0 as buydiscount,'' as buydatetime,");
  sql += sale_ ? QStringLiteral("saleprice,salediscount,saledatetime")
               : QStringLiteral("0.0 as saleprice,0.0 as salediscount,'' as saledatetime");
  const shell::SqlCondition where = shell::render_sql(c, set);
  sql += QStringLiteral(" from %1").arg(QLatin1String(table_)) + where.where() +
         QStringLiteral(" order by spbm,wldwbm");
  // Sorting by column -1 returns the proxy to the order of its source, so new rows appear by spbm
  // and wldwbm, not by the heading clicked last.
  proxy_->sort(-1);
  try {
    ADOQuery1.load(c, sql, where.values);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
}

void PriceTrackView::apply_conditions(const shell::ConditionSet& set) { open(set); }

void PriceTrackView::filterClick() {
  result_flag = 0;
  shell::window<Tzkgzgl>()->exec();
  if (result_flag == 1) apply_conditions(result_conditions);
  dxDBGrid1->setFocus();
}

// One flag serves all the columns: after a descending sort by one heading, the next click sorts
// ascending, even on another heading.
void PriceTrackView::sort_by(int column) {
  proxy_->sort(column, nextAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  nextAscending_ = !nextAscending_;
}

Tzkgz::Tzkgz(QWidget* parent) : PriceTrackView("pricetrack", true, parent) {
  setObjectName(QStringLiteral("Tzkgz"));
  setWindowTitle(QStringLiteral("价格折扣跟踪"));
}

// Passing false selects the headings for returns and leaves both discount columns out of the grid.
Ttuihuozkgz::Ttuihuozkgz(QWidget* parent) : PriceTrackView("pricetracktuihuo", false, parent) {
  setObjectName(QStringLiteral("Ttuihuozkgz"));
  setWindowTitle(QStringLiteral("退货价格折扣跟踪"));
}

// ---- Tzkgzgl

Tzkgzgl::Tzkgzgl(QWidget* parent) : ConditionsWindow(parent) {
  setObjectName(QStringLiteral("Tzkgzgl"));
  setWindowTitle(QStringLiteral("过滤条件"));
  Edit1 = new ui::ButtonEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = new ui::ButtonEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Label1 = new QLabel(QStringLiteral("往来单位："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("商    品："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  auto* ok = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  auto* cancel = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(380, 140);
  // A QLabel has no clicked signal, so the labels are watched for mouse releases, and the boxes
  // for Enter.
  for (QObject* o : std::initializer_list<QObject*>{Edit1, Edit2, Label1, Label2}) o->installEventFilter(this);
  connect(Edit1, &ui::ButtonEdit::buttonClicked, this, &Tzkgzgl::partnerPick);
  connect(Edit2, &ui::ButtonEdit::buttonClicked, this, &Tzkgzgl::goodsPick);
  connect(ok, &QPushButton::clicked, this, &Tzkgzgl::okClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tzkgzgl::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// The codes are cleared along with the visible text, because okClick builds the filter from the
// codes and would otherwise reuse the previous ones.
void Tzkgzgl::FormShow() {
  result_flag = 0;
  Edit1->clear();
  Edit2->clear();
  partnerCode.clear();
  goodsCode.clear();
  Edit1->setFocus();
}

bool Tzkgzgl::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    // Each label empties its own box.
    if (o == Label1) {
      Edit1->clear();
      partnerCode.clear();
      return true;
    }
    if (o == Label2) {
      Edit2->clear();
      goodsCode.clear();
      return true;
    }
  }
  if (isEnter(e)) {
    if (o == Edit1) {
      partnerEnter();
      return true;
    }
    if (o == Edit2) {
      goodsEnter();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// The text is tried as a code first and as a name only if that fails, so a text that is both
// counts as a code. A hit leaves code and name in result1 and result2, which are copied at once
// because they are shared. Without a hit the picker opens.
void Tzkgzgl::partnerEnter() {
  const QString t = Edit1->text().trimmed();
  if (lookup_code_name(QStringLiteral("wldw"), t, QStringLiteral("bm")) ||
      lookup_code_name(QStringLiteral("wldw"), t, QStringLiteral("mc"))) {
    partnerCode = result1;
    Edit1->setText(result2);
    Edit2->setFocus();
    return;
  }
  partnerPick();
}

// The typed text is handed to the picker in para1. A cancelled picker leaves box and code as they
// were; after a choice the shared sel_ values are emptied so that they do not linger for another
// window.
void Tzkgzgl::partnerPick() {
  para1 = Edit1->text();
  result_flag = 0;
  show_registered_window(QStringLiteral("Twldwbmcx"));
  if (result_flag > 0) {
    partnerCode = sel_dwbm;
    Edit1->setText(sel_dwmc);
    sel_dwbm.clear();
    sel_dwmc.clear();
  }
}

void Tzkgzgl::goodsEnter() {
  const QString t = Edit2->text().trimmed();
  if (lookup_code_name(QStringLiteral("spbm"), t, QStringLiteral("bm")) ||
      lookup_code_name(QStringLiteral("spbm"), t, QStringLiteral("mc"))) {
    goodsCode = result1;
    Edit2->setText(result2);
    // The OK button is a local variable of the constructor, so it has to be found by its object
    // name; renaming it there would break this line.
    findChild<QPushButton*>(QStringLiteral("BitBtn1"))->setFocus();
    return;
  }
  goodsPick();
}

// This picker takes the typed text in para2, with para1 emptied, and answers in result1 and
// result2, unlike the partner picker.
void Tzkgzgl::goodsPick() {
  para1.clear();
  para2 = Edit2->text();
  result_flag = 0;
  shell::window<Tspbmcx>()->exec();
  if (result_flag > 0) {
    goodsCode = result1;
    Edit2->setText(result2);
    result1.clear();
    result2.clear();
  }
}

// The filter uses the codes, not the text in the boxes. They are matched as contained text, so 01
// also finds A013. Conditions and flag are set before accept because the calling view reads them
// as soon as exec returns.
void Tzkgzgl::okClick() {
  shell::ConditionSet set;
  set.add(QStringLiteral("spbm"), shell::Match::Contains, goodsCode)
      .add(QStringLiteral("wldwbm"), shell::Match::Contains, partnerCode);
  result_conditions = set;
  result1.clear();
  result_flag = 1;
  accept();
}
