/*
 * Fills three cross tables in memory (stock by warehouse, net sales by warehouse, stock by size
 * and model) and shows each in its own window. A window's compute_rows passes the account
 * database, its pivot and the empty results to the matching compute function. That function loads
 * the pivot's columns, then the rows, then adds each quantity where its row and column codes meet.
 * Captions and the added columns go back through Computed, along with print keys for the two goods
 * tables. Those two tables also share a base class with the non-zero filter, and the sales table
 * can open the documents behind a row.
 */
#include "ledgers/stock/distribution.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

using namespace views;

namespace ledgers {
namespace {

const QString kOther = QStringLiteral("其它");
const QString kTotal = QStringLiteral("合计");
const QString kWarehouses = QStringLiteral("select ckbm as bm,ckmc as mc from ckbm order by ckbm");
// The goods in use in code order, served by spbm_zz.
const QString kGoodsRows = QStringLiteral("select pybm,spbm as bm,spmc as mc,spgg,spxh,spcd,fl,sptm from spbm "
                                          "where zz=0 order by spbm");

// One kind of sales document: its line table, the djlx value its headers carry in prindx, and the
// sign its quantities take in the net figure. Table names are pasted into the SQL text, so they
// must stay fixed literals from this list.
struct SalesKind {
  const char* table;
  int djlx;
  double sign;
  bool consignment;
};
// Returns carry -1, so 10 sold on xsd and 3 returned on xsthd leave 7 in the warehouse's cell.
const SalesKind kSalesKinds[] = {
    {"xsd", 4, 1, false}, {"xsthd", 5, -1, false}, {"lsd", 7, 1, false}, {"lsthd", 8, -1, false}, {"wtjs", 29, 1, true}};

// One column per warehouse after the window's own, titled by its name, summed.
void warehouse_columns(const Pivot& warehouses, int width, Computed& out) {
  // The field comes from the pivot and only the title is the warehouse's name, so odd or equal
  // names cannot upset the field names.
  for (int i = 0; i < warehouses.count(); ++i)
    out.added.push_back({warehouses.column(i).field, warehouses.column(i).name, Foot::Sum, width});
}

}  // namespace

// Current stock, with no period. Each sptz row is placed by looking up its goods code among the
// rows and its warehouse code among the columns, so both must be loaded before the query is read.
void compute_stock_distribution(db::Connection& c, Pivot& warehouses, RowSet& rows, Computed& out) {
  warehouses.load(c, kWarehouses, {});
  warehouses.load_rows(c, rows, kGoodsRows, {}, QStringLiteral("bm"));
  // Stock of goods not in use, or of a warehouse deleted since, has no cell.
  db::Query q = c.run(QStringLiteral("select spbm,ckbm,sl from sptz"), {});
  while (q.next()) warehouses.add_to_column(rows, rows.find(q, 0), warehouses.find(q, 1), number_of(q, 2));
  out.caption = QStringLiteral("商品各仓库分布");
  warehouse_columns(warehouses, 120, out);
  out.printKey = QStringLiteral("spckfb");
}

// Builds one statement per sales kind, summing by goods and header warehouse in the database so
// that few rows are read back. The period is half open: an end date of 31 March becomes rq < 1
// April, which keeps documents of the last day that carry a time.
QVector<SalesStatement> sales_distribution_statements(const StatParams& p) {
  QVector<SalesStatement> out;
  for (const SalesKind& k : kSalesKinds) {
    const QString table = QString::fromLatin1(k.table);
    // Served by prindx_trade (kind, date, draft, id, …, ckbm) and the line table's (id, hh).
    out.push_back({table,
                   QStringLiteral("select sum(a.sl) as sl,a.spbm,b.ckbm from prindx b,%1 a where b.djlx=? and b.rq>=? "
                                  "and b.rq<? and b.draft=0 and a.id=b.id group by a.spbm,b.ckbm")
                       .arg(table),
                   {k.djlx, period_start(p.start()), day_after(p.end())}, k.sign, k.consignment});
  }
  return out;
}

void compute_sales_distribution(db::Connection& c, const StatParams& p, Pivot& warehouses, RowSet& rows,
                                Computed& out) {
  warehouses.load(c, kWarehouses, {});
  // The extra wtjs field is requested here because consignment settlements belong to no warehouse
  // column; the index lookup below relies on it.
  warehouses.load_rows(c, rows, kGoodsRows, {}, QStringLiteral("bm"), {QStringLiteral("wtjs")});
  const int settled = rows.columnIndex(QStringLiteral("wtjs"));
  const int total = rows.columnIndex(Pivot::total_field());
  // The five statements add into the same cells. With xsd 10, xsthd 3 and wtjs 4 for one item, the
  // warehouse shows 7, wtjs 4 and the total 11.
  for (const SalesStatement& st : sales_distribution_statements(p)) {
    db::Query q = c.run(st.sql, st.values);
    while (q.next()) {
      const int row = rows.find(q, 1);
      if (row < 0) continue;  // goods not in use
      const double sl = st.sign * number_of(q, 0);
      if (st.consignment) {
        // This branch bypasses add_to_column, so the total has to be raised by hand as well.
        rows.add(row, settled, sl);
        rows.add(row, total, sl);
      } else {
        warehouses.add_to_column(rows, row, warehouses.find(q, 2), sl);
      }
    }
  }
  out.caption = period_caption(QStringLiteral("商品销售分布 期间"), p.start(), p.end());
  warehouse_columns(warehouses, 77, out);
  out.printKey = QStringLiteral("spxsckfb");
  // Derived from the caption, which must therefore be set first.
  out.printVars = {{QStringLiteral("期间"), period_variable(out.caption)}};
}

void compute_model_stock(db::Connection& c, Pivot& models, RowSet& rows, Computed& out) {
  // A null model and an empty one share the column of the empty model.
  models.load(c,
              QStringLiteral("select coalesce(spxh,'') as bm,coalesce(spxh,'') as mc from spbm where zz=0 "
                             "group by coalesce(spxh,'') order by coalesce(spxh,'')"),
              {});
  // An empty size (规格) has its row; goods whose size (规格) is null
  // count under 其它 (the row of the empty one keeps 0 for them).
  models.load_rows(c, rows,
                   QStringLiteral("select coalesce(spgg,'') as mc from spbm where zz=0 group by coalesce(spgg,'') "
                                  "order by coalesce(spgg,'')"),
                   {}, QStringLiteral("mc"));
  // Appended after the sizes so that both stay at the bottom. The returned indexes address them
  // directly, so a size that happens to bear the same text is not mistaken for them.
  const int other = rows.append(kOther);
  const int total = rows.append(kTotal);
  // Reads spgg without coalesce, unlike the row query, because a null size must still be told
  // apart from an empty one.
  db::Query q = c.run(QStringLiteral("select spgg,spxh,kcsl from spbm where zz=0"), {});
  while (q.next()) {
    const int row = q.cell(0).kind == db::Cell::Null ? other : rows.find(q, 0);
    const int model = models.find(q, 1);
    const double sl = number_of(q, 2);
    models.add_to_column(rows, row, model, sl);
    models.add_to_column(rows, total, model, sl);
  }
  out.caption = QStringLiteral("按规格型号统计库存");
  out.titles.insert(QStringLiteral("mc"), QStringLiteral("规格/型号"));
  // No footer sums here: the 合计 row already repeats every quantity, so a sum would count it twice.
  for (int i = 0; i < models.count(); ++i) out.added.push_back({models.column(i).field, models.column(i).name, Foot::None, 100});
  out.added.push_back({Pivot::total_field(), kTotal, Foot::None, 120});
}

Handover sales_distribution_detail(const StatParams& p, const QString& goods, const QString& warehouse) {
  return {.paras = {p.start(), p.end(), QString(), goods, warehouse, QString(), QString()}, .mode = 2};
}

}  // namespace ledgers

// ------------------------------------------------------------------ windows

namespace {

const QVector<StatColumn> kStockColumns = {
    {"bm", "商品编码", Foot::Total}, {"mc", "商品名称", Foot::Count}, {"hj", "合计", Foot::Sum}};
// The wtjs field must match the extra field that compute_sales_distribution requests.
const QVector<StatColumn> kSalesColumns = {{"bm", "商品编码", Foot::Total},
                                           {"mc", "商品名称", Foot::Count},
                                           {"hj", "合计", Foot::Sum},
                                           {"wtjs", "委托代销", Foot::Sum}};
// Only the row heading is fixed; the model columns and the total are added by each computation.
const QVector<StatColumn> kModelColumns = {{"mc", "规格/型号"}};

}  // namespace

GoodsDistributionWindow::GoodsDistributionWindow(const QString& objectName, const QString& caption,
                                                 const QVector<StatColumn>& columns, const QString& picker,
                                                 const QString& heading, QWidget* parent)
    : StatWindowBase(objectName, caption, columns, picker, picker.isEmpty() ? 0 : 2, parent), heading_(heading) {
  sortable_ = false;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  // Connected to clicked, not toggled: setChecked emits no clicked, so the calls in after_compute
  // and nonzero_toggled do not run this handler again.
  connect(CheckBox1, &QCheckBox::clicked, this, &GoodsDistributionWindow::nonzero_toggled);
}

void GoodsDistributionWindow::after_compute() { CheckBox1->setChecked(false); }

// Setting the box keeps it in step when this is called directly. The test is on the total alone,
// so goods with 5 in one warehouse and -5 in another are hidden too.
void GoodsDistributionWindow::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero({Pivot::total_field()});
  else clear_filter();
}

bool GoodsDistributionWindow::filter() { return filter_dimension(true); }

void GoodsDistributionWindow::grid_preview() { preview_grid(heading_); }

Tspckfb::Tspckfb(QWidget* parent)
    : GoodsDistributionWindow(QStringLiteral("Tspckfb"), QStringLiteral("商品各仓库分布"), kStockColumns, QString(),
                              QStringLiteral("商品仓库分布"), parent) {
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("打印预览"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("表格预览"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("过滤"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("商品详情"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { grid_preview(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Tspckfb::compute_rows(const StatParams&, RowSet& rows, Computed& out) {
  ledgers::compute_stock_distribution(account_db(), warehouses_, rows, out);
}

Tspxsckfb::Tspxsckfb(QWidget* parent)
    : GoodsDistributionWindow(QStringLiteral("Tspxsckfb"), QStringLiteral("商品销售分布"), kSalesColumns,
                              QStringLiteral("Txzrq"), QStringLiteral("商品销售分布"), parent) {
  pickerSetsMode_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("打印预览"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("表格预览"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("过滤"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("商品详情"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("明细"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("期间"));
  BitBtn7 = add_button(QStringLiteral("BitBtn7"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { grid_preview(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { filter(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn7, &QPushButton::clicked, this, &QDialog::reject);
}

void Tspxsckfb::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  ledgers::compute_sales_distribution(account_db(), p, warehouses_, rows, out);
}

// Returns false when no row is shown, as there is no goods item to list. Leaving the picker
// without a choice does not stop the listing; it then covers all warehouses.
bool Tspxsckfb::detail() {
  if (shown_count() == 0) return false;
  const QString goods = current_code();
  // The picker answers through shared variables, so they are reset first; otherwise an earlier
  // choice could pass for this one.
  result_flag = 0;
  para1.clear();
  sel_ckbm.clear();
  show_registered_window(QStringLiteral("Tckbmcx"));
  // Copied before the shared variables are cleared again below.
  const QString warehouse = result_flag > 0 ? sel_ckbm : QString();
  sel_ckbm.clear();
  sel_ckmc.clear();
  return drill(QStringLiteral("Tjhxsmx"), ledgers::sales_distribution_detail(kept(), goods, warehouse));
}

Tspggxpxhtj::Tspggxpxhtj(QWidget* parent)
    : StatWindowBase(QStringLiteral("Tspggxpxhtj"), QStringLiteral("按规格型号统计库存"), kModelColumns,
                     QStringLiteral("Txzrq"), 2, parent) {
  pickerSetsMode_ = false;
  // 其它 and 合计 stay last.
  sortable_ = false;
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// The parameters are ignored: the figures are the stock held in spbm now, whatever period was
// picked.
void Tspggxpxhtj::compute_rows(const StatParams&, RowSet& rows, Computed& out) {
  ledgers::compute_model_stock(account_db(), models_, rows, out);
}

// QDialog routes accept, reject and the close button through done, so every such way out clears
// the shared parameters and the next window does not read this one's values.
void Tspggxpxhtj::done(int r) {
  for (QString* p : {&para1, &para2, &para3, &para4, &para5, &para6}) p->clear();
  StatWindowBase::done(r);
}
