#include "ledgers/stock/tkcmxz.h"

#include <QLabel>
#include <QShowEvent>

#include <array>
#include <functional>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "views/movement_source.h"
#include "views/statwindow.h"

namespace {

using views::Footer;
using views::MovementSource;

constexpr int kCostRight = 28;
const QString kNoBatch = QStringLiteral("@@@@@@");

// The ledger's sources, in the order it reads them: every stock movement.
constexpr const auto& kSources = views::kMovementSources;
// The key orders the rows by document, then source, then line number (a
// smallint): lkey = (id * 32 + source) * 32768 + hh.
static_assert(kSources.size() < 32);

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 140},
    {"djlx", "类别", Footer::None, nullptr, 80},
    {"zy", "摘要", Footer::None, nullptr, 150},
    {"rksl", "入库数量", Footer::Sum, "0.####"},
    {"cksl", "出库数量", Footer::Sum, "0.####"},
    {"kcsl", "库存余量", Footer::Sum, "0.####"},
    {"cbjj", "价格"},
    {"je", "库存金额", Footer::Sum, "0.##"}};

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QVariant date_value(const QString& ymd) {
  const QDate d = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? QVariant(db::date_text(d)) : QVariant(ymd.trimmed());
}

}  // namespace

Tkcmxz::Tkcmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Tkcmxz"), QStringLiteral("库存商品明细账"), kColumns, parent) {
  resize(893, 602);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
}

void Tkcmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

bool Tkcmxz::checkcbjj() const { return shell::operator_has_right(account_db(), kCostRight); }

QString Tkcmxz::rows_sql(QVariantList& values) const {
  // Up to the day after the end: the end date's documents count whatever
  // time of day they carry, as in every other ledger.
  const QVariant from = date_value(p_.start), to = views::day_after(p_.end.trimmed());
  // SQLite reads each source's lines with their headers, branch by branch.
  // PostgreSQL would plan a header lookup per branch, which took most of a
  // showing's time: there the lines of the goods item are read from each
  // line table first and joined with their headers once, and what depends on
  // the header is chosen by the row's source.
  const bool joinOnce = account_db().engine() == db::Engine::PostgreSQL;
  // Sources reading the same lines without a condition of their own (both
  // sides of a transfer, of a price adjustment) share one branch: each line
  // is read once and gives a row per side (k.s the source).
  std::array<bool, kSources.size()> taken{};
  QStringList parts;
  for (int i = 0; i < int(kSources.size()); ++i) {
    if (taken[i]) continue;
    QVector<int> sides{i};
    if (kSources[i].extra.empty())
      for (int j = i + 1; j < int(kSources.size()); ++j)
        if (kSources[j].table == kSources[i].table && kSources[j].extra.empty()) sides << j;
    for (int j : sides) taken[j] = true;
    // An expression per side: the side's own, or a choice by k.s.
    auto per_side = [&](const std::function<QString(const MovementSource&)>& expr) {
      if (sides.size() == 1) return expr(kSources[i]);
      QString out = QStringLiteral("case k.s");
      for (int j : sides) out += QStringLiteral(" when %1 then %2").arg(j).arg(expr(kSources[j]));
      return out + QStringLiteral(" end");
    };
    const QString source = sides.size() == 1 ? QString::number(i) : QStringLiteral("k.s");
    QString from_sql = joinOnce ? latin(kSources[i].table) + QStringLiteral(" a") : views::line_table(kSources[i]);
    if (sides.size() > 1) {
      QStringList keys;
      for (int j : sides) keys << QStringLiteral("select %1 as s").arg(j);
      from_sql += QStringLiteral(" cross join (%1) k").arg(keys.join(QStringLiteral(" union all ")));
    }
    const QString price = per_side([this](const MovementSource& m) {
      return costRight_ ? views::shown_price(m.price) : QStringLiteral("0");
    });
    QString sql;
    if (joinOnce) {
      // The side's quantity in its column; dfr 1 for a side whose header may
      // leave its movement to a pending document; where it moved: lwh as the
      // line recorded it, else (null) the header's warehouse whk names, 0 the
      // first, 1 the second.
      sql = QStringLiteral(
                "select %1 as s,a.id,a.hh,%2 as rksl,%3 as cksl,%4 as cbjj,%5 as dfr,%6 as whk,%7 as lwh from %8 "
                "where a.spbm=?")
                .arg(source,
                     per_side([](const MovementSource& m) {
                       return m.direction == views::Direction::In ? QStringLiteral("a.sl") : QStringLiteral("0");
                     }),
                     per_side([](const MovementSource& m) {
                       return m.direction == views::Direction::Out ? QStringLiteral("a.sl") : QStringLiteral("0");
                     }),
                     price,
                     per_side([](const MovementSource& m) {
                       return views::deferrable(m) ? QStringLiteral("1") : QStringLiteral("0");
                     }),
                     per_side([](const MovementSource& m) {
                       return m.warehouse == views::Warehouse::Header ? QStringLiteral("0") : QStringLiteral("1");
                     }),
                     per_side(views::posted_line_warehouse),
                     from_sql);
      values << p_.goods;
    } else {
      sql = QStringLiteral(
                "select ((a.id*32+%1)*32768+coalesce(a.hh,0)) as lkey,a.id,a.hh,b.djlx,b.hcbz,b.hcd,b.rq,b.djbh,"
                "b.zy,%2 as rksl,%3 as cksl,%4 as cbjj from %5 where a.spbm=? and b.rq>=? and b.rq<? and b.draft=0")
                .arg(source,
                     per_side([](const MovementSource& m) {
                       return m.direction == views::Direction::In ? views::moved_quantity(m) : QStringLiteral("0");
                     }),
                     per_side([](const MovementSource& m) {
                       return m.direction == views::Direction::Out ? views::moved_quantity(m)
                                                                     : QStringLiteral("0");
                     }),
                     price, from_sql);
      values << p_.goods << from << to;
      // One warehouse: each line where its save posted it, whatever the
      // multi-warehouse switches say now, so that the rows add up to the
      // warehouse's stock. All warehouses: no warehouse test, so both sides
      // of a transfer or an assembly are listed.
      if (!p_.warehouse.isEmpty()) {
        sql += QStringLiteral(" and %1=?").arg(per_side(views::posted_warehouse));
        values << p_.warehouse;
      }
    }
    if (batch_mode()) {
      sql += QStringLiteral(" and %1=? and a.ph=?").arg(per_side([](const MovementSource& m) {
        return views::price_column(m.price);
      }));
      values << p_.price << p_.batch;
      if (p_.made.isEmpty()) {
        sql += QStringLiteral(" and a.scrq is null");
      } else {
        sql += QStringLiteral(" and a.scrq=?");
        values << date_value(p_.made);
      }
    }
    parts << sql + latin(kSources[i].extra);
  }
  if (!joinOnce) return parts.join(QStringLiteral(" union all "));

  // A deferrable side moves nothing when its header left the movement to a
  // pending document (see moved_quantity).
  QString sql = QStringLiteral(
      "select ((r.id*32+r.s)*32768+coalesce(r.hh,0)) as lkey,r.id,r.hh,b.djlx,b.hcbz,b.hcd,b.rq,b.djbh,b.zy,"
      "case when r.dfr=1 and %2 then 0 else r.rksl end as rksl,"
      "case when r.dfr=1 and %2 then 0 else r.cksl end as cksl,r.cbjj from (%1) r "
      "join prindx b on b.id=r.id where b.rq>=? and b.rq<? and b.draft=0")
      .arg(parts.join(QStringLiteral(" union all ")), views::left_to_pending());
  values << from << to;
  if (!p_.warehouse.isEmpty()) {
    sql += QStringLiteral(" and coalesce(r.lwh,case r.whk when 0 then b.ckbm else b.ckbm2 end)=?");
    values << p_.warehouse;
  }
  return sql;
}

QVector<views::Balance> Tkcmxz::balances() const {
  // Each row's signed quantity, valued at its price over all warehouses only.
  const QString signedQty = QStringLiteral("case when lb_r.cksl<>0 then -lb_r.cksl else lb_r.rksl end");
  return {{QStringLiteral("kcsl"), signedQty},
          {QStringLiteral("je"), p_.warehouse.isEmpty() ? QStringLiteral("(%1)*lb_r.cbjj").arg(signedQty)
                                                        : QStringLiteral("0.0")}};
}

void Tkcmxz::FormShow() {
  if (mainform) move(mainform->geometry().center() - rect().center());
  p_ = Params{};
  p_.start = para1;
  p_.end = para2;
  p_.goods = para3;
  p_.warehouse = para4;
  if (para5 != kNoBatch) {
    p_.batch = para5;
    p_.made = para6.trimmed();
    p_.price = result_price;
  }
  costRight_ = checkcbjj();

  QString line;
  if (lookup_goods(p_.goods, QStringLiteral("bm"))) line = QStringLiteral("商品名称：") + sp_info.spmc;
  if (p_.warehouse.isEmpty()) line += QStringLiteral("  全部仓库");
  else if (lookup_code_name(QStringLiteral("ckbm"), p_.warehouse, QStringLiteral("bm")))
    line += QStringLiteral("  仓库名称：") + result2;
  Label1->setText(line);

  // The opening stock of the books, whatever the start date; a batch starts at 0.
  double q0 = 0;
  try {
    if (batch_mode())
      q0 = 0;
    else if (!p_.warehouse.isEmpty())
      q0 = db::to_double(account_db().scalar(QStringLiteral("select sum(qcsl) from sptz where spbm=? and ckbm=?"),
                                             {p_.goods, p_.warehouse}));
    else
      q0 = db::to_double(account_db().scalar(QStringLiteral("select qckcsl from spbm where spbm=?"), {p_.goods}));
  } catch (const db::DbError&) {
    q0 = 0;
  }

  QVariantList values;
  const QString sql = rows_sql(values);
  set_rows(sql, values, QStringLiteral("lkey"));
  set_opening(QStringLiteral("期初数量：") + text::format_mask(q0, QStringLiteral("0.####")), q0);
  dxDBGrid1->setFieldVisible(QStringLiteral("je"), p_.warehouse.isEmpty());
  dxDBGrid1->setFieldVisible(QStringLiteral("cbjj"), !batch_mode());
  const QString period = QStringLiteral(" 期间") + p_.start + QStringLiteral("至") + p_.end;
  if (batch_mode())
    setWindowTitle(QStringLiteral("批次商品明细账") + period + QStringLiteral(" 进价") + text::plain_number(p_.price) +
                   QStringLiteral(" 批号") + p_.batch + QStringLiteral(" 生产日期") + p_.made);
  else
    setWindowTitle(QStringLiteral("库存商品明细账") + period);
  dxDBGrid1->setFocus();
}

QString Tkcmxz::print_key() const {
  return p_.warehouse.isEmpty() ? QStringLiteral("kcmxz") : QStringLiteral("kcmxzck");
}

void Tkcmxz::Button1Click() {
  const QString caption = windowTitle();
  const qsizetype at = caption.indexOf(QStringLiteral("期"));
  print(print_key(), {{QStringLiteral("小标题1"), Label1->text()},
                      {QStringLiteral("小标题2"), at < 0 ? QString() : caption.mid(at, 200)}});
}
