#include "statistics/stock/doc_stats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

// clang-format off
const DocStatKind kIssueKinds[] = {
    {1, "lld",   9,  "领料单统计 期间",     "领料单统计",     "出库", "出库数量", "出库金额"},
    {2, "tld",   10, "退料单统计 期间",     "退料单统计",     "入库", "入库数量", "入库金额"},
    {3, "ccprk", 11, "产品入库单统计 期间", "产品入库单统计", "入库", "入库数量", "入库金额"},
    {4, "byd",   13, "报溢单统计 期间",     "报溢单统计",     "入库", "入库数量", "入库金额"},
    {5, "bsd",   12, "报损单统计 期间",     "报损单统计",     "出库", "出库数量", "出库金额"},
};
const DocStatKind kBorrowKinds[] = {
    {1, "jjd",   17, "借进单统计 期间",   "借进单统计",     "借进", "借进数量", "借进金额"},
    {2, "jjhcd", 18, "借进还出统计 期间", "借进还出单统计", "还出", "还出数量", "还出金额"},
    {3, "jcd",   19, "借出单统计 期间",   "借出单统计",     "借出", "借出数量", "借出金额"},
    {4, "jchrd", 20, "借出还入统计 期间", "借出还入单统计", "还入", "还入数量", "还入金额"},
};
const DocStatKind kTransferKinds[] = {
    {1, "chyk", 14, "移库单统计 期间",     "移库单统计",     nullptr, nullptr, nullptr},
    {2, "zzcx", 16, "组装拆卸单统计 期间", "组装拆卸单统计", nullptr, nullptr, nullptr},
};
const DocStatKind kPriceKinds[] = {
    {0, "chtj", 15, "调价单统计 期间", nullptr, nullptr, nullptr, nullptr},
};

const DocStatMember kMembers[] = {
    {"Tlldjtj",   "领料退料等单统计", "lldjtj",   DocStatShape::Plain,    false, kIssueKinds,    5},
    {"Tjjjcdjtj", "借进借出单统计",   "jjjcdjtj", DocStatShape::Plain,    true,  kBorrowKinds,   4},
    {"Tykdjtj",   "移库主组装单统计", "ykdjtj",   DocStatShape::Transfer, false, kTransferKinds, 2},
    {"Ttjdjtj",   "调价单统计",       "tjdjtj",   DocStatShape::Price,    false, kPriceKinds,    1},
};

const QVector<views::StatColumn> kPlainColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "数量", views::Foot::Sum},                     {"je", "金额", views::Foot::Sum, "0.##"}};
const QVector<views::StatColumn> kTransferColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"cksl", "出库数量", views::Foot::Sum},               {"ckje", "出库金额", views::Foot::Sum, "0.##"},
    {"rksl", "入库数量", views::Foot::Sum},               {"rkje", "入库金额", views::Foot::Sum, "0.##"}};
const QVector<views::StatColumn> kPriceColumns = {
    {"bm", "商品编码", views::Foot::Total, nullptr, 100}, {"mc", "商品名称", views::Foot::Count, nullptr, 200},
    {"sl", "调价数量", views::Foot::Sum},                 {"qje", "调价前金额", views::Foot::Sum, "0.##"},
    {"hje", "调价后金额", views::Foot::Sum, "0.##"},      {"cje", "差额", views::Foot::Sum, "0.##"}};
// clang-format on

const QVector<views::StatColumn>& columns_of(DocStatShape s) {
  switch (s) {
    case DocStatShape::Transfer: return kTransferColumns;
    case DocStatShape::Price: return kPriceColumns;
    case DocStatShape::Plain: break;
  }
  return kPlainColumns;
}

// One side of a kind: what it selects, the warehouse column its condition
// tests, the assembly side it takes and where its figures go.
struct Pass {
  const char* select;
  const char* warehouse;
  const char* rkckbz;  // nullptr: every line
  QVector<views::Add> adds;
};

QVector<Pass> passes(DocStatShape shape, const QString& table) {
  const char* const plain = "sum(a.sl) as sl,sum(a.je) as je";
  switch (shape) {
    case DocStatShape::Plain: return {{plain, "ckbm", nullptr, {{"sl", "sl"}, {"je", "je"}}}};
    case DocStatShape::Transfer: {
      // The out side leaves the header's warehouse, the in side enters its
      // target warehouse; assembly parts go out, products come in.
      const bool assembly = table == QLatin1String("zzcx");
      return {{plain, "ckbm", assembly ? "0" : nullptr, {{"sl", "cksl"}, {"je", "ckje"}}},
              {plain, "ckbm2", assembly ? "1" : nullptr, {{"sl", "rksl"}, {"je", "rkje"}}}};
    }
    case DocStatShape::Price:
      // The value before is the cost amount kept with the line.
      return {{"sum(a.sl) as sl,sum(a.cbje) as qje,sum(a.je) as hje,"
               "sum(round(a.je-a.sl*a.cbjj,2)) as cje",
               "ckbm",
               nullptr,
               {{"sl", "sl"}, {"qje", "qje"}, {"hje", "hje"}, {"cje", "cje"}}}};
  }
  return {};
}

QString partner_of(const DocStatMember& m, const views::StatParams& p) { return m.partner ? p.para[2] : QString(); }

// The condition line: each condition that is set and whose record is found.
QString condition_label(const DocStatMember& m, const views::StatParams& p) {
  QString label;
  const QString goods = p.para[3];
  if (!goods.isEmpty() && lookup_goods(goods, QStringLiteral("bm"))) label += QStringLiteral("商品：") + sp_info.spmc;
  struct Part {
    QString code;
    const char* kind;
    const char* text;
  };
  const Part parts[] = {{partner_of(m, p), "wldw", "  单位："},
                        {p.para[4], "ckbm", "  仓库："},
                        {p.para[5], "ygbm", "  经手："},
                        {p.para[6], "bmbm", "  部门："}};
  for (const Part& part : parts)
    if (!part.code.isEmpty() && lookup_code_name(QString::fromLatin1(part.kind), part.code, QStringLiteral("bm")))
      label += QString::fromUtf8(part.text) + result2;
  return label;
}

}  // namespace

const DocStatMember* doc_stat_member(const QString& name) {
  for (const DocStatMember& m : kMembers)
    if (name == QLatin1String(m.name)) return &m;
  return nullptr;
}

const DocStatKind* doc_stat_kind(const DocStatMember& m, int selector) {
  if (m.kindCount == 1 && m.kinds[0].selector == 0) return &m.kinds[0];
  for (int i = 0; i < m.kindCount; ++i)
    if (m.kinds[i].selector == selector) return &m.kinds[i];
  return nullptr;
}

QStringList doc_stat_values(DocStatShape shape) {
  QStringList out;
  for (const views::StatColumn& c : columns_of(shape))
    if (c.footer == views::Foot::Sum) out << QString::fromLatin1(c.field);
  return out;
}

QVector<views::Source> doc_stat_sources(const db::Connection& c, const DocStatMember& m, const views::StatParams& p) {
  QVector<views::Source> out;
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  if (!kind) return out;  // a selector the window does not know reads no kind
  const QString table = QString::fromLatin1(kind->table);
  for (const Pass& pass : passes(m.shape, table)) {
    // The kind narrows the headers to those of the line table, which lets
    // the kind and date index find the period's documents.
    QString sql = QStringLiteral("select %1,a.spbm as bm from %2 a,prindx b where a.id=b.id and b.djlx=? "
                                 "and b.rq >= ? and b.rq < ?")
                      .arg(QString::fromLatin1(pass.select), table);
    QVariantList v{kind->djlx, views::period_start(p.start()), views::day_after(p.end())};
    if (pass.rkckbz) {
      sql += QStringLiteral(" and a.rkckbz=?");
      v << QString::fromLatin1(pass.rkckbz);
    }
    const struct {
      QString column;
      QString value;
    } equal[] = {{QStringLiteral("a.spbm"), p.para[3]},
                 {QStringLiteral("b.dwbm"), partner_of(m, p)},
                 {QStringLiteral("b.") + QString::fromLatin1(pass.warehouse), p.para[4]},
                 {QStringLiteral("b.jsr"), p.para[5]}};
    for (const auto& e : equal)
      if (!e.value.isEmpty()) {
        sql += QStringLiteral(" and %1=?").arg(e.column);
        v << e.value;
      }
    if (!p.para[6].isEmpty()) {
      sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.bmbm"));
      v << db::like_prefix(p.para[6]);
    }
    sql += QStringLiteral(" group by a.spbm");
    out.push_back({.name = table, .sql = sql, .values = v, .key = QStringLiteral("bm"), .adds = pass.adds,
                   .nullKey = QStringLiteral("其它")});
  }
  return out;
}

void compute_doc_stats(db::Connection& c, const DocStatMember& m, const views::StatParams& p, views::RowSet& rows,
                       views::Computed& out) {
  const QStringList values = doc_stat_values(m.shape);
  rows.load(c, QStringLiteral("select pybm,spbm as bm,spmc as mc,spgg,spxh,sptm,spcd,fl from spbm where zz=0 "
                              "order by spbm"),
            {}, QStringLiteral("bm"), values);
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  if (!kind) {
    out.caption = QString::fromUtf8(m.design);
    return;
  }
  merge_all(c, rows, doc_stat_sources(c, m, p));
  // Stock documents carry stock values: without the cost right they show 0.
  if (!p.costRight)
    for (const QString& f : values)
      if (f != QLatin1String("sl") && f != QLatin1String("cksl") && f != QLatin1String("rksl")) rows.set_all(f, 0.0);

  if (m.shape == DocStatShape::Plain) {
    out.titles.insert(QStringLiteral("sl"), QString::fromUtf8(kind->qty));
    out.titles.insert(QStringLiteral("je"), QString::fromUtf8(kind->amount));
  }
  out.caption = views::period_caption(QString::fromUtf8(kind->caption), p.start(), p.end());
  out.label = condition_label(m, p);
  out.printKey = QString::fromLatin1(m.printKey);
  out.printVars = {{QStringLiteral("期间"), views::period_variable(out.caption)}, {QStringLiteral("小标题"), out.label}};
  if (kind->type) out.printVars.push_back({QStringLiteral("类型"), QString::fromUtf8(kind->type)});
  if (kind->title) out.printVars.push_back({QStringLiteral("标题"), QString::fromUtf8(kind->title)});
}

views::Handover doc_stats_detail(const DocStatMember& m, const views::StatParams& p) {
  const DocStatKind* kind = doc_stat_kind(m, p.mode);
  return {.paras = {p.para[0], p.para[1], partner_of(m, p), QString(), p.para[4], p.para[5], p.para[6],
                    kind ? QString::number(kind->djlx) : QString()}};
}

// ------------------------------------------------------------------ DocStatWindow

DocStatWindow::DocStatWindow(const DocStatMember& m, QWidget* parent)
    : StatWindowBase(QString::fromLatin1(m.name), QString::fromUtf8(m.design), columns_of(m.shape),
                     QStringLiteral("Txzrq3"), 7, parent),
      m_(m) {
  // The price adjustment window reads no selector and sets none.
  pickerSetsMode_ = m.shape != DocStatShape::Price;
  CheckBox1 = new QCheckBox(QStringLiteral("只显示不为0"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  top_row()->addWidget(CheckBox1);
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("查看明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("商品详情"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("过滤"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
  BitBtn6 = add_button(QStringLiteral("BitBtn6"), QStringLiteral("退出"));
  connect(CheckBox1, &QCheckBox::clicked, this, &DocStatWindow::nonzero_toggled);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { detail(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { show_goods(); });
  connect(BitBtn4, &QPushButton::clicked, this, &DocStatWindow::goods_filter);
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void DocStatWindow::compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  compute_doc_stats(account_db(), m_, p, rows, out);
}

void DocStatWindow::after_compute() { CheckBox1->setChecked(false); }

void DocStatWindow::nonzero_toggled(bool on) {
  CheckBox1->setChecked(on);
  if (on) filter_nonzero(doc_stat_values(m_.shape));
  else clear_filter();
}

void DocStatWindow::goods_filter() {
  filter_goods({{QStringLiteral("spbm"), QStringLiteral("bm")}, {QStringLiteral("spmc"), QStringLiteral("mc")}});
}

bool DocStatWindow::detail() { return drill(QStringLiteral("Tmldjcx"), doc_stats_detail(m_, kept())); }

}  // namespace statistics

Tlldjtj::Tlldjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tlldjtj")), parent) {}
Tjjjcdjtj::Tjjjcdjtj(QWidget* parent)
    : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tjjjcdjtj")), parent) {}
Tykdjtj::Tykdjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Tykdjtj")), parent) {}
Ttjdjtj::Ttjdjtj(QWidget* parent) : DocStatWindow(*statistics::doc_stat_member(QStringLiteral("Ttjdjtj")), parent) {}
