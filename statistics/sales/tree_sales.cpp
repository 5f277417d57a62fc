/*
 * Totals the sales of a period per item and rolls the items up into the nodes of a code tree, so
 * that a parent's figures contain those of its children. One table of groupings supplies the
 * statements and titles for the three modes, and the computation runs in a fixed order: items,
 * their sales, the cost right, the nodes, the roll-up. The summary window keeps the items
 * afterwards. Its detail picks from them by code and leaves rows and titles in two members, which
 * the detail window copies instead of querying again, so they must be filled before it opens.
 */
#include "statistics/sales/tree_sales.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "masterdata/trees/code_tree.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "statistics/sales/ranking.h"

namespace statistics {

namespace {

// Codes of the two rows behind the tree's nodes. Later steps recognise these rows by their code,
// so the same constants must serve for appending and for testing.
const QString kOther = QStringLiteral("其它");
const QString kTotal = QStringLiteral("合计");
// Code of the extra department item. It is both the row appended to the items and the key given to
// sales without a department; the two must stay equal for those sales to meet their row.
const QString kBlank = QStringLiteral(" ");

// clang-format off
const TreeGrouping kGroupings[] = {
    {1, "select spbm as bm,spmc as mc,fl as bm1 from spbm where zz=0 order by spbm", "a.spbm", false,
     "select flbm as bm,flmc as mc from flbm order by flbm", "分类编码", "分类名称", "分类销售统计 期间",
     "分类销售统计", "分类", "分类销售明细", "分类：", "商品编码", "商品名称", "商品"},
    {2, "select dwbm as bm,dwmc as mc,dq as bm1 from wldwbm where zz=0 order by dwbm", "b.dwbm", false,
     "select dqbm as bm,dqmc as mc from dqbm order by dqbm", "地区编码", "地区名称", "地区销售统计 期间",
     "地区销售统计", "地区", "地区销售明细", "地区：", "单位编码", "单位名称", "单位"},
    {3, "select bmbm as bm,bmmc as mc,bmbm as bm1 from bmbm order by bmbm", "b.bmbm", true,
     "select bmbm as bm,bmmc as mc from bmbm order by bmbm", "部门编码", "部门名称", "部门销售统计 期间",
     "部门销售统计", "部门", "部门销售明细", "部门：", "部门编码", "部门名称", "部门"},
};

// No column has a footer: a parent already contains its children and 合计 is a row of its own, so
// adding up the rows would count an item several times. The titles of bm and mc are those of mode
// 1; each grouping supplies its own through Computed::titles.
const QVector<views::StatColumn> kSummaryColumns = {
    {"bm", "分类编码", views::Foot::None, nullptr, 100}, {"mc", "分类名称", views::Foot::None, nullptr, 200},
    {"sl", "销售数量", views::Foot::None, "0.######"},   {"zkje", "金额", views::Foot::None, "0.##"},
    {"se", "税额", views::Foot::None, "0.##"},           {"hsje", "含税金额", views::Foot::None, "0.##"},
    {"cbje", "成本", views::Foot::None, "0.##"},         {"lr", "利润", views::Foot::None, "0.##"}};
// Items do not contain one another as nodes do, so here the footers can add up the rows.
const QVector<views::StatColumn> kDetailColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "销售数量", views::Foot::Sum},                 {"zkje", "金额", views::Foot::Sum, "0.##"},
    {"se", "税额", views::Foot::Sum, "0.##"},             {"hsje", "含税金额", views::Foot::Sum, "0.##"},
    {"cbje", "成本", views::Foot::Sum, "0.##"},           {"lr", "利润", views::Foot::Sum, "0.##"}};
// clang-format on

const QStringList kValues{"sl", "zkje", "se", "hsje", "cbje", "lr"};

// A department is its own node, since its bm1 is its own code.
QString node_code(const views::RowSet& items, int row) { return items.value(row, QStringLiteral("bm1")).toString(); }

}  // namespace

// Modes index the table from 1, so the order of kGroupings must follow the mode numbers, and the
// bound 3 must grow with the table.
const TreeGrouping* tree_grouping(int mode) { return mode >= 1 && mode <= 3 ? &kGroupings[mode - 1] : nullptr; }

views::StatParams tree_params(const views::StatParams& p) {
  views::StatParams out = p;
  // para is 0-based: para[3] holds the goods code and para[2] the partner code.
  if (p.mode == 1) out.para[3].clear();
  if (p.mode == 2) out.para[2].clear();
  return out;
}

QVector<views::Source> tree_sources(const db::Connection& c, const views::StatParams& p) {
  const TreeGrouping* g = tree_grouping(p.mode);
  if (!g) return {};
  // A department left empty is stored as NULL: it counts under the blank item.
  return sales_sources(c, tree_params(p).para, QString::fromLatin1(g->key), g->blankItem ? kBlank : QString());
}

// An item with code 0102 and sl 5, where nodes 01 and 0102 exist, adds 5 to 0102 as its own node,
// 5 to 合计, and 5 to 01 through its leading parts. The parts 0 and 010 have no node and are passed
// over.
void roll_up(const views::RowSet& items, views::RowSet& nodes, int other, int total, const QStringList& figures) {
  // Column positions are looked up once per figure; each figure must exist under the same name in
  // both row sets.
  QVector<int> from, to;
  for (const QString& f : figures) {
    from << items.columnIndex(f);
    to << nodes.columnIndex(f);
  }
  const auto add = [&](int item, int node) {
    for (int k = 0; k < from.size(); ++k) nodes.add(node, to[k], db::to_double(items.value(item, from[k])));
  };
  // Rows from `other` on are no nodes, so a code equal to one of theirs counts as having no node.
  // An empty code is not looked up at all.
  const auto node_of = [&](const QString& code) {
    const int r = code.isEmpty() ? -1 : nodes.find(code);
    return r >= 0 && r < other ? r : -1;
  };
  for (int i = 0; i < items.rowCount(); ++i) {
    const QString code = node_code(items, i);
    const int own = node_of(code);
    add(i, own < 0 ? other : own);
    // Fed from the items and not from the nodes, so an item counts once here however many nodes
    // contain it.
    add(i, total);
    // Every leading part of the code, whatever the level width, so that a
    // node totals what its detail lists.
    for (const QString& lead : masterdata::tree::parent_codes(code, 1))
      if (const int r = node_of(lead); r >= 0 && r != own) add(i, r);
  }
}

void compute_tree_sales(db::Connection& c, const views::StatParams& p, views::RowSet& items, views::RowSet& nodes, views::Computed& out) {
  const TreeGrouping* g = tree_grouping(p.mode);
  if (!g) {
    items.clear();
    nodes.clear();
    return;
  }
  const views::StatParams kept = tree_params(p);
  items.load(c, QString::fromLatin1(g->items), {}, QStringLiteral("bm"), kValues);
  // Has to be there before the sales are merged in. Its node code is empty, so its figures roll up
  // into 其它.
  if (g->blankItem) items.append(kBlank);
  for (int i = 0; i < items.rowCount(); ++i) {
    if (items.value(i, QStringLiteral("bm1")).isNull()) items.set(i, QStringLiteral("bm1"), QString());
    if (items.value(i, QStringLiteral("mc")).isNull()) items.set(i, QStringLiteral("mc"), QString());
  }
  merge_all(c, items, tree_sources(c, kept));
  // Zeroed in the items before the roll-up, so that the nodes, 合计 and the detail take over the
  // zeros.
  if (!p.costRight) {
    items.set_all(QStringLiteral("cbje"), 0.0);
    items.set_all(QStringLiteral("lr"), 0.0);
  }

  nodes.load(c, QString::fromLatin1(g->nodes), {}, QStringLiteral("bm"), kValues);
  // Must directly follow the loaded nodes: roll_up takes the rows before this index for nodes.
  const int other = nodes.append(kOther);
  const int total = nodes.append(kTotal);
  for (int r : {other, total}) nodes.set(r, QStringLiteral("mc"), QString());
  roll_up(items, nodes, other, total, kValues);

  out.caption = views::period_caption(QString::fromUtf8(g->caption), p.start(), p.end());
  out.titles = {{QStringLiteral("bm"), QString::fromUtf8(g->codeTitle)},
                {QStringLiteral("mc"), QString::fromUtf8(g->nameTitle)}};
  // Built from the reduced parameters, so a condition the grouping ignores is not shown as
  // applied.
  out.label = views::condition_label(kept.para, false, true);
  out.printKey = QStringLiteral("fldqtj");
  out.printVars = {{QStringLiteral("标题"), QString::fromUtf8(g->printTitle)},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(g->printType)},
                   {QStringLiteral("小标题"), out.label}};
}

QVector<int> tree_detail_rows(const views::RowSet& items, const views::RowSet& nodes, int row) {
  QVector<int> out;
  if (row < 0 || row >= nodes.rowCount()) return out;
  const QString code = nodes.code(row);
  if (code == kTotal) return out;
  const bool other = code == kOther;
  // Both codes pass through code_key and so are compared in the same form. The match is on leading
  // characters, as in roll_up: node 01 lists items of 01, 0102 and also 013.
  const QString lead = views::code_key(code);
  for (int i = 0; i < items.rowCount(); ++i) {
    const QString own = views::code_key(node_code(items, i));
    if (other ? own.isEmpty() : own.startsWith(lead)) out << i;
  }
  return out;
}

views::Computed tree_detail(const views::StatParams& p, const views::RowSet& nodes, int row, const QString& summaryCaption) {
  views::Computed out;
  const TreeGrouping* g = tree_grouping(p.mode);
  if (!g || row < 0 || row >= nodes.rowCount()) return out;
  const QString code = nodes.code(row);
  // The name of 其它 was blanked in the nodes, so its code stands in for it.
  const QString name = code == kOther ? kOther : nodes.value(row, QStringLiteral("mc")).toString();
  out.caption = QString::fromUtf8(g->detailCaption);
  out.label = QString::fromUtf8(g->detailPrefix) + name;
  out.titles = {{QStringLiteral("bm"), QString::fromUtf8(g->detailCodeTitle)},
                {QStringLiteral("mc"), QString::fromUtf8(g->detailNameTitle)}};
  out.printKey = QStringLiteral("fldqtj1");
  // The detail's own caption holds no period; the printed one is cut from the summary's caption.
  out.printVars = {{QStringLiteral("标题"), QString::fromUtf8(g->detailCaption)},
                   {QStringLiteral("期间"), views::period_variable(summaryCaption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(g->detailType)},
                   {QStringLiteral("小标题"), out.label}};
  return out;
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Tfldqtj

Tfldqtj::Tfldqtj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tfldqtj"), QStringLiteral("分类地区销售统计"), kSummaryColumns,
                     QStringLiteral("Txzrq3"), 7, parent) {
  // The rows stay as computed: nodes in code order, then 其它 and 合计.
  sortable_ = false;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("打印预览"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  connect(CheckBox1, &QCheckBox::clicked, this, &Tfldqtj::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfldqtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  // The last detail belongs to the old figures and is dropped before items_ is filled anew.
  detailItems_.clear();
  detailComputed_ = Computed();
  compute_tree_sales(account_db(), p, items_, rows, out);
}

// setChecked does not emit clicked, so resetting the box does not run nonzero_toggled.
void Tfldqtj::after_compute() { CheckBox1->setChecked(false); }

void Tfldqtj::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero(kValues);
  else clear_filter();
}

bool Tfldqtj::detail() {
  const int row = current_row();
  if (shown_count() == 0 || row < 0 || rows().code(row) == kTotal) return false;
  // Both members must be set before drill, because Tfldqtj1 reads them while it computes its rows.
  detailItems_.take(items_, tree_detail_rows(items_, rows(), row));
  detailComputed_ = tree_detail(kept(), rows(), row, computed().caption);
  return drill(QStringLiteral("Tfldqtj1"), {.mode = kept().mode});
}

// ------------------------------------------------------------------ Tfldqtj1

Tfldqtj1::Tfldqtj1(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tfldqtj1"), QStringLiteral("分类地区销售明细"), kDetailColumns, QString(), 0,
                     parent) {
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("打印预览"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfldqtj1::compute_rows(const StatParams&, RowSet& rows, Computed& out) {
  // Needs the summary window that opened it; its own parameters are not used. The rows are copied,
  // so what this window does to them leaves the summary's untouched.
  const Tfldqtj* summary = shell::window<Tfldqtj>();
  rows = summary->detail_items();
  out = summary->detail_computed();
}
