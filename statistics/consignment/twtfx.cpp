/*
 * Works out the consignment figures of a period, one row per goods item, and shows them in a
 * statistics window. consignment_analysis() loads the goods, adds the balances of now, then
 * reverses the effect of documents dated after the period while summing those of the period into
 * their own columns. Averages come last, as they need the finished sums. compute_rows() calls it
 * with the window's parameters and sets the caption and print variables, and after_compute()
 * resets the two filter boxes.
 */
#include "statistics/consignment/twtfx.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <limits>
#include <utility>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"
#include "views/consign_source.h"

using namespace statistics;
using namespace views;

namespace {

// Shared by show_init() and configure(), so that the layout being edited is the one the grid uses.
constexpr int kLayout = 285;
// Above every document identifier.
constexpr qint64 kNoId = std::numeric_limits<qint64>::max();

// The names must match the columns consignment_analysis() loads. The two averages have no footer,
// since a sum of averages would mean nothing.
const QVector<StatColumn> kColumns = {
    {"spbm", "商品编码", Foot::Total, nullptr, 90},
    {"spmc", "商品名称", Foot::Count, nullptr, 150},
    {"fhsl", "发货数量", Foot::Sum, "0.####", 70},
    {"fhjj", "发货均价", Foot::None, "0.##", 70},
    {"fhje", "发货金额", Foot::Sum, "0.##", 80},
    {"thsl", "退货数量", Foot::Sum, "0.####", 70},
    {"thje", "退货金额", Foot::Sum, "0.##", 80},
    {"jssl", "结算数量", Foot::Sum, "0.####", 70},
    {"jsjj", "结算均价", Foot::None, "0.##", 70},
    {"jsje", "结算金额", Foot::Sum, "0.##", 80},
    {"sl", "结存数量", Foot::Sum, "0.####", 70},
    {"dxje", "未结算金额", Foot::Sum, "0.##", 80},
    {"cbje", "成本金额", Foot::Sum, "0.##", 80},
};

// Where a kind's quantity and amount of the period go; a price adjustment
// counts in no period column.
struct PeriodColumns {
  int kind;
  const char* sl;
  const char* je;
};
// Kind 28 sends psl to fhsl and pje to fhje. A kind not listed here still changes the balances.
constexpr PeriodColumns kPeriod[] = {{28, "fhsl", "fhje"}, {30, "thsl", "thje"}, {29, "jssl", "jsje"}};

}  // namespace

namespace statistics {

// Gives false when the identifier range has no first document. The rows then hold the goods with
// the balances of now, and the period columns and averages stay at zero. Without costRight, cbje
// stays at zero too.
bool consignment_analysis(db::Connection& c, const QString& start, const QString& end, const QString& partner,
                          bool costRight, RowSet& rows) {
  rows.load(c, QStringLiteral("select spbm,spmc from spbm where zz=0 order by spbm"), {}, QStringLiteral("spbm"),
            {QStringLiteral("fhsl"), QStringLiteral("fhjj"), QStringLiteral("fhje"), QStringLiteral("thsl"),
             QStringLiteral("thje"), QStringLiteral("jssl"), QStringLiteral("jsjj"), QStringLiteral("jsje"),
             QStringLiteral("sl"), QStringLiteral("dxje"), QStringLiteral("cbje")});
  // The balances of now, of the partner or of every partner.
  {
    Source now;
    now.name = QStringLiteral("wtdxtz");
    now.sql = QStringLiteral("select spbm,sum(sl) as sl,sum(cbje) as cbje,sum(dxje) as dxje from wtdxtz");
    if (!partner.isEmpty()) {
      now.sql += QStringLiteral(" where dwbm=?");
      now.values << partner;
    }
    now.sql += QStringLiteral(" group by spbm");
    now.adds = {{QStringLiteral("sl"), QStringLiteral("sl")}, {QStringLiteral("dxje"), QStringLiteral("dxje")}};
    if (costRight) now.adds.push_back({QStringLiteral("cbje"), QStringLiteral("cbje")});
    merge(c, rows, now);
  }

  const QDate from = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
  prindx_id_range(from, to);
  // open_id2 and open_id are shared state, so they are copied right after prindx_id_range() and
  // the locals are used from there on.
  const qint64 firstId = open_id2;
  if (firstId <= 0) return false;

  const qint64 lastId = open_id;

  // The period ends before this day rather than at end, so a document with a time of day on the
  // last day still counts in the period.
  const QVariant after = day_after(end);
  QVector<Source> sources;
  for (const views::ConsignSource& k : views::kConsignSources) {
    const QString qty = views::consign_quantity(k), cost = views::consign_cost(k, costRight);
    Source s;
    s.name = QString::fromLatin1(k.table.data(), static_cast<qsizetype>(k.table.size()));
    // The kind's headers by identifier (prindx_browse), then their lines.
    s.sql = QStringLiteral(
                "select a.spbm,sum(case when b.rq<? then %1 else 0 end) as psl,"
                "sum(case when b.rq<? then a.je else 0 end) as pje,"
                "sum(case when b.rq>=? then %1 else 0 end) as lsl,"
                "sum(case when b.rq>=? then %2 else 0 end) as lcb,"
                "sum(case when b.rq>=? then a.je else 0 end) as lje from prindx b cross join %3 a "
                "where a.id=b.id and b.djlx=? and b.draft=0 and b.id>=? and b.id<=? and b.rq>=?")
                .arg(qty, cost, s.name);
    // Values go in the order of the placeholders: five times the day after for the five sums, then
    // the kind. The identifier range, the start and the partner are added for each part below.
    s.values = {after, after, after, after, after, k.kind};
    if (!partner.isEmpty()) {
      s.sql += QStringLiteral(" and b.dwbm=?");
    }
    s.sql += QStringLiteral(" group by a.spbm");
    for (const PeriodColumns& pc : kPeriod)
      if (pc.kind == k.kind) {
        s.adds.push_back({QStringLiteral("psl"), QLatin1String(pc.sl)});
        s.adds.push_back({QStringLiteral("pje"), QLatin1String(pc.je)});
      }
    // A document after the period is taken back from the balances.
    const double back = -k.sign;
    if (k.quantity) {
      s.adds.push_back({QStringLiteral("lsl"), QStringLiteral("sl"), back});
      if (costRight) s.adds.push_back({QStringLiteral("lcb"), QStringLiteral("cbje"), back});
    }
    s.adds.push_back({QStringLiteral("lje"), QStringLiteral("dxje"), back});
    // Two ranges of identifiers: up to the period's last document, and those
    // entered after it; the statements run side by side.
    for (const auto& [from, to] : {std::pair<qint64, qint64>{firstId, lastId}, {lastId + 1, kNoId}}) {
      Source part = s;
      // The start also applies to the second range: a document entered late but dated before the
      // period is neither counted in it nor taken out of the balances.
      part.values << from << to << period_start(start);
      if (!partner.isEmpty()) part.values << partner;
      sources.push_back(std::move(part));
    }
  }
  merge_all(c, rows, sources);

  // Has to follow the merge, which completes the sums. An amount of 300 over a quantity of 40
  // gives 7.5, and a quantity of zero gives 0.
  for (int r = 0; r < rows.rowCount(); ++r) {
    rows.set(r, QStringLiteral("fhjj"),
             average(rows.number(r, QStringLiteral("fhje")), rows.number(r, QStringLiteral("fhsl")), 2));
    rows.set(r, QStringLiteral("jsjj"),
             average(rows.number(r, QStringLiteral("jsje")), rows.number(r, QStringLiteral("jssl")), 2));
  }
  return true;
}

}  // namespace statistics

Twtfx::Twtfx(QWidget* parent)
    : StatWindowBase(QStringLiteral("Twtfx"), QStringLiteral("委托代销往来分析"), kColumns, QStringLiteral("Txzrq2"), 3,
                     parent) {
  // The analysis reads no selector: 期间 leaves open_mode alone.
  pickerSetsMode_ = false;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示发货商品"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("只显示未结算商品"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  top_row()->addWidget(CheckBox1);
  top_row()->addWidget(CheckBox2);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("往来明细"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("商品详情"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("期间"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("配置"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  // clicked comes from the user's action and not from setChecked(), so resetting a box in code
  // does not run its filter.
  connect(CheckBox1, &QCheckBox::clicked, this, &Twtfx::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &Twtfx::CheckBox2Click);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { ledger(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn4, &QPushButton::clicked, this, &Twtfx::configure);
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty para[2] stands for all partners. The caption is set before printVars, which takes the
// period from it. result2 is read only after lookup_code_name() has reported success; otherwise
// the name stays blank. When the analysis gives false a message appears, but the rows loaded so
// far remain.
void Twtfx::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  const QString partner = p.para[2];
  out.caption = period_caption(QStringLiteral("委托代销往来分析 期间"), p.start(), p.end());
  if (partner.isEmpty()) out.label = QStringLiteral("全部单位");
  else
    out.label = QStringLiteral("单位名称：") +
                (lookup_code_name(QStringLiteral("wldw"), partner, QStringLiteral("bm")) ? result2 : QString());
  out.printKey = QStringLiteral("wtfx");
  out.printVars = {{QStringLiteral("小标题"), out.label}, {QStringLiteral("期间"), period_variable(out.caption)}};
  if (!consignment_analysis(account_db(), p.start(), p.end(), partner, p.costRight, rows))
    show_info(QStringLiteral("没有符合条件的记录。  "));
}

void Twtfx::after_compute() {
  // Each computation starts with every goods item shown.
  for (QCheckBox* b : {CheckBox1, CheckBox2}) {
    // Keeps the unticking from reaching anything connected to the box.
    const QSignalBlocker block(b);
    b->setChecked(false);
    b->setEnabled(true);
  }
  show_init();
}

void Twtfx::show_init() { shell::show_init(dxDBGrid1, kLayout); }

// The two boxes exclude each other: ticking one disables the other, so a single filter is in force
// at a time. Unticking clears the filter and frees the other box.
void Twtfx::CheckBox1Click() {
  CheckBox2->setEnabled(!CheckBox1->isChecked());
  if (CheckBox1->isChecked()) filter_nonzero({QStringLiteral("fhsl")});
  else clear_filter();
}

void Twtfx::CheckBox2Click() {
  CheckBox1->setEnabled(!CheckBox2->isChecked());
  if (CheckBox2->isChecked()) filter_nonzero({QStringLiteral("dxje")});
  else clear_filter();
}

// Takes the period and partner from kept(), and adds the code of the current row between them, so
// the order here is start, end, goods, partner.
bool Twtfx::ledger() {
  return drill(QStringLiteral("Twtmxz"), {.paras = {kept().start(), kept().end(), current_code(), kept().para[2]}});
}

// The layout is applied again after editing so that the open grid picks up the changes.
void Twtfx::configure() {
  shell::edit_layout(kLayout);
  show_init();
}
