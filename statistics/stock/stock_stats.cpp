#include "statistics/stock/stock_stats.h"

#include <functional>
#include <string_view>

#include "views/movement_source.h"
#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"

namespace statistics::stock {

using namespace views;

namespace {

using views::MovementSource;

QString text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// The goods in use, keyed by code, with the current stock of the chosen
// warehouse (or of all) added to kcsl.
Source current_stock(const QString& warehouse) {
  Source s{.name = QStringLiteral("sptz"), .adds = {{QStringLiteral("sl"), QStringLiteral("kcsl")}}};
  if (warehouse.isEmpty()) {
    s.sql = QStringLiteral("select spbm,sum(sl) as sl from sptz group by spbm");
  } else {
    s.sql = QStringLiteral("select spbm,sum(sl) as sl from sptz where ckbm=? group by spbm");
    s.values = {warehouse};
  }
  return s;
}

enum class Span { Period, Later };

QString warehouse_label(const QString& warehouse) {
  if (!warehouse.isEmpty() && lookup_code_name(QStringLiteral("ckbm"), warehouse, QStringLiteral("bm")))
    return QStringLiteral("仓库：") + result2;
  return {};
}

// ---------------------------------------------------------------- in, out, balance

// Purchases and sales of the period: the source's amount goes to the purchase
// or the sales amount; a sale also carries its cost; returns subtract.
struct Trade {
  std::string_view table;
  int kind;
  bool sale;
  double sign;
  std::string_view amount;  // the amount column after discount, or je
};
constexpr Trade kTrades[] = {
    {"jhd", 1, false, 1, "a.zkje"},  {"jhthd", 2, false, -1, "a.zkje"}, {"xsd", 4, true, 1, "a.zkje"},
    {"xsthd", 5, true, -1, "a.zkje"}, {"lsd", 7, true, 1, "a.zkje"},     {"lsthd", 8, true, -1, "a.zkje"},
    // A consignment settlement is a sale; it moves no stock.
    {"wtjs", 29, true, 1, "a.je"},
};

// SQL with its bound values, in the order of its marks.
struct Piece {
  QString sql;
  QVariantList values;
};

// What picks a side's lines among its table's: the chosen warehouse where
// the line moved (as its save posted it, whatever the multi-warehouse
// switches say now, so that the stock rolled back is the one the stock table
// holds), and the side's own condition (an assembly's grid).
Piece side_condition(const MovementSource& m, const QString& warehouse) {
  Piece c;
  QStringList parts;
  if (!warehouse.isEmpty()) {
    parts << views::posted_warehouse(m) + QStringLiteral("=?");
    c.values << warehouse;
  }
  const QString extra = text(m.extra);  // " and a.rkckbz='0'"
  if (!extra.isEmpty()) parts << extra.mid(extra.indexOf(QLatin1String("and ")) + 4);
  c.sql = parts.join(QStringLiteral(" and "));
  return c;
}

// A value summed by one statement: what it adds to, the span of dates it
// counts (the period, or after its end) and the lines of its side (the
// warehouse in the side's column, an assembly's grid).
struct Summed {
  QString value;
  Span span;
  Piece side;
  QVector<Add> adds;  // `from` is set to the value's column
};

// One statement over a line table (a) and its headers (b), the posted
// documents of the kind dated from the period's start on (or after its end
// when nothing of the period is asked): each value summed over the lines of
// its span and side, so that the table is read once for both spans and every
// side (a transfer's, price adjustment's and assembly's two): each line
// gives each value once and the bucket of its span and sides, which tells the
// totals it counts in. PostgreSQL totals the lines by goods and bucket;
// SQLite would sort every line to do so, and leaves the totalling to the
// program (Source::lines).
Source read_once(const QString& table, int kind, const QVector<Summed>& parts, const StatParams& p, db::Engine engine) {
  bool period = false, later = false;
  for (const Summed& part : parts) (part.span == Span::Period ? period : later) = true;
  bool shared = true;  // every part takes the same lines
  for (const Summed& part : parts)
    shared = shared && part.side.sql == parts.first().side.sql && part.side.values == parts.first().side.values;
  const QVariant end = day_after(p.end());

  const bool sqlite = engine == db::Engine::SQLite;
  Source s{.name = table, .lines = sqlite};
  QStringList columns;
  QVariantList columnValues;
  QHash<QString, QString> aliases;  // a value read once for every part that sums it
  const auto alias_of = [&](const QString& expr, const QVariantList& values) {
    QString& alias = aliases[expr];
    if (alias.isEmpty()) {
      alias = QStringLiteral("c%1").arg(columns.size());
      columns << (s.lines ? expr : QStringLiteral("sum(%1)").arg(expr)) + QStringLiteral(" as ") + alias;
      columnValues << values;
    }
    return alias;
  };
  {
    // The bucket: bit 1 a line after the end (when both spans are read),
    // then a bit for each side condition the parts differ by.
    QStringList bucket;
    int laterBit = 0, next = 1;
    if (period && later) {
      // Tested on every line. SQLite would give the bound date text the
      // column's numeric affinity, trying to read it as a number, at each
      // test; the date without its affinity ("+b.rq") compares as text
      // straight away, with the same outcome.
      bucket << (sqlite ? QStringLiteral("case when +b.rq>=? then 1 else 0 end")
                        : QStringLiteral("case when b.rq>=? then 1 else 0 end"));
      columnValues << end;
      laterBit = next;
      next <<= 1;
    }
    QVector<Piece> sides;  // the side conditions with a bit, in bit order
    QVector<int> sideBits;
    for (const Summed& part : parts) {
      if (shared || part.side.sql.isEmpty()) continue;
      bool known = false;
      for (const Piece& side : sides) known = known || (side.sql == part.side.sql && side.values == part.side.values);
      if (known) continue;
      sides << part.side;
      sideBits << next;
      bucket << QStringLiteral("case when %1 then %2 else 0 end").arg(part.side.sql).arg(next);
      columnValues << part.side.values;
      next <<= 1;
    }
    Q_ASSERT(next <= views::kBuckets);
    for (const Summed& part : parts) {
      int sideBit = 0;
      if (!shared && !part.side.sql.isEmpty())
        for (int i = 0; i < sides.size(); ++i)
          if (sides[i].sql == part.side.sql && sides[i].values == part.side.values) sideBit = sideBits[i];
      quint32 mask = 0;
      for (int b = 0; b < next; ++b) {
        const bool spanIn = laterBit == 0 || ((b & laterBit) != 0) == (part.span == Span::Later);
        const bool sideIn = sideBit == 0 || (b & sideBit) != 0;
        if (spanIn && sideIn) mask |= 1u << b;
      }
      const QString alias = alias_of(part.value, {});
      for (Add a : part.adds) {
        a.from = alias;
        a.buckets = mask;
        s.adds << a;
      }
    }
    if (!bucket.isEmpty()) {
      columns << bucket.join(QStringLiteral(" + ")) + QStringLiteral(" as bk");
      s.bucket = QStringLiteral("bk");
    }
  }

  s.sql = QStringLiteral("select a.spbm,") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + table +
          QStringLiteral(" a,prindx b where a.id=b.id and b.djlx=? and b.rq>=?");
  s.values = columnValues;
  s.values << kind << (period ? period_start(p.start()) : end);
  if (period && !later) {
    s.sql += QStringLiteral(" and b.rq<?");
    s.values << end;
  }
  if (shared) {
    if (!parts.first().side.sql.isEmpty()) {
      s.sql += QStringLiteral(" and ") + parts.first().side.sql;
      s.values << parts.first().side.values;
    }
  } else {
    // The lines of any side (all of them when a side takes all).
    QStringList any;
    QVariantList anyValues;
    for (const Summed& part : parts) {
      if (part.side.sql.isEmpty()) {
        any.clear();
        break;
      }
      const QString one = QStringLiteral("(") + part.side.sql + QStringLiteral(")");
      if (any.contains(one)) continue;
      any << one;
      anyValues << part.side.values;
    }
    if (!any.isEmpty()) {
      s.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
      s.values << anyValues;
    }
  }
  s.sql += QStringLiteral(" and b.draft=0");
  if (!s.lines) s.sql += s.bucket.isEmpty() ? QStringLiteral(" group by a.spbm") : QStringLiteral(" group by a.spbm,bk");
  return s;
}

// What one stock movement moved after the end, rolled back from the current
// stock: into stock raises rkck0/rkckje0, out of it lowers them.
QVector<Summed> rolled_back(const MovementSource& m, const QString& warehouse) {
  const double sign = views::sign(m.direction);
  const Piece side = side_condition(m, warehouse);
  return {{views::moved_quantity(m), Span::Later, side, {{{}, QStringLiteral("rkck0"), sign}}},
          {views::moved_value(m), Span::Later, side, {{{}, QStringLiteral("rkckje0"), sign}}}};
}

// The lines of a trade in the chosen warehouse: by the header's, as the
// purchase and sales columns count them.
Piece trade_side(const QString& warehouse) {
  if (warehouse.isEmpty()) return {};
  return {QStringLiteral("b.ckbm=?"), {warehouse}};
}

// What a trade brought in or sold in the period, in the header's warehouse.
QVector<Summed> trade_parts(const Trade& t, const QString& warehouse) {
  const Piece side = trade_side(warehouse);
  if (!t.sale)
    return {{QStringLiteral("a.sl"), Span::Period, side, {{{}, QStringLiteral("jh1"), t.sign}}},
            {text(t.amount), Span::Period, side, {{{}, QStringLiteral("jhje1"), t.sign}}}};
  return {{QStringLiteral("a.sl"), Span::Period, side, {{{}, QStringLiteral("xs1"), t.sign}}},
          {text(t.amount), Span::Period, side, {{{}, QStringLiteral("xsje1"), t.sign}}},
          {QStringLiteral("a.cbje"), Span::Period, side, {{{}, QStringLiteral("cbje"), t.sign}}}};
}

// Each line table once, in the order of the trades, then of the other
// movements: the parts of the period's trade it holds and of the movements
// it holds (both sides of a transfer, an assembly) in one statement.
QVector<Source> per_table(const StatParams& p, db::Engine engine,
                          const std::function<QVector<Summed>(const Trade&)>& traded,
                          const std::function<QVector<Summed>(const MovementSource&)>& moved) {
  QVector<Source> out;
  QVector<const MovementSource*> movements;
  for (const MovementSource& m : views::kMovementSources) movements << &m;
  for (const Trade& t : kTrades) {
    QVector<Summed> parts = traded(t);
    for (int i = 0; i < movements.size(); ++i) {
      if (movements[i]->source != t.table) continue;
      parts << moved(*movements[i]);
      movements.remove(i);
      break;
    }
    out << read_once(text(t.table), t.kind, parts, p, engine);
  }
  while (!movements.isEmpty()) {
    const MovementSource& first = *movements.front();
    QVector<Summed> parts;
    for (int i = 0; i < movements.size();) {
      if (movements[i]->table != first.table) {
        ++i;
        continue;
      }
      parts << moved(*movements[i]);
      movements.remove(i);
    }
    out << read_once(text(first.table), first.kind, parts, p, engine);
  }
  return out;
}

}  // namespace

QVector<Source> jxctj_sources(const StatParams& p, db::Engine engine) {
  const QString& warehouse = p.para[2];
  // The trades of the period and the movements after its end.
  return QVector<Source>{current_stock(warehouse)} +
         per_table(
             p, engine, [&](const Trade& t) { return trade_parts(t, warehouse); },
             [&](const MovementSource& m) { return rolled_back(m, warehouse); });
}

QVector<Source> jxctj_sources(const StatParams& p) { return jxctj_sources(p, account_db().engine()); }

QVector<Source> qnjxctj_sources(const StatParams& p, db::Engine engine) {
  const QString& warehouse = p.para[2];
  QVector<Source> out{current_stock(warehouse)};
  // Each line table once, for every side it holds, in the period (under the
  // side's columns and the in or out totals) and after its end (rolled back
  // from the current stock).
  QVector<Summed> parts;
  const MovementSource* first = nullptr;
  for (const MovementSource& each : views::kMovementSources) {
    const MovementSource* m = &each;
    if (first && first->table != m->table) {
      out << read_once(text(first->table), first->kind, parts, p, engine);
      parts.clear();
    }
    if (parts.isEmpty()) first = m;
    const Piece side = side_condition(*m, warehouse);
    const QString name = text(m->source);
    const bool in = m->direction == views::Direction::In;
    parts << Summed{views::moved_quantity(*m), Span::Period, side,
                    {{{}, name}, {{}, in ? QStringLiteral("rk1") : QStringLiteral("ck1")}}}
          << Summed{views::moved(*m, views::amount_sql(m->price)), Span::Period, side,
                    {{{}, name + QStringLiteral("je")}, {{}, in ? QStringLiteral("rkje1") : QStringLiteral("ckje1")}}}
          << rolled_back(*m, warehouse);
  }
  out << read_once(text(first->table), first->kind, parts, p, engine);
  return out;
}

QVector<Source> qnjxctj_sources(const StatParams& p) { return qnjxctj_sources(p, account_db().engine()); }

QVector<Source> sellers_sources(const StatParams& p, db::Engine engine) {
  const QString& warehouse = p.para[2];
  // The quantities the trades of the period bought or sold (settlements
  // included, which move no stock), and what every movement moved in the
  // period and after its end.
  return QVector<Source>{current_stock(warehouse)} +
         per_table(
             p, engine,
             [&](const Trade& t) {
               return QVector<Summed>{{QStringLiteral("a.sl"), Span::Period, trade_side(warehouse),
                                       {{{}, t.sale ? QStringLiteral("xs1") : QStringLiteral("jh1"), t.sign}}}};
             },
             [&](const MovementSource& m) {
               const double sign = views::sign(m.direction);
               const Piece side = side_condition(m, warehouse);
               const QString moved = views::moved_quantity(m);
               return QVector<Summed>{{moved, Span::Period, side, {{{}, QStringLiteral("rkck1"), sign}}},
                                      {moved, Span::Later, side, {{{}, QStringLiteral("rkck0"), sign}}}};
             });
}

QVector<Source> sellers_sources(const StatParams& p) { return sellers_sources(p, account_db().engine()); }

void compute_jxctj(db::Connection& c, const StatParams& p, RowSet& rows, Computed& out) {
  const QString& warehouse = p.para[2];
  rows.load(c,
            p.mode == 2 ? QStringLiteral("select spbm,spmc,kcje from spbm where zz=0 and tjbz=1 order by spbm")
                        : QStringLiteral("select spbm,spmc,kcje from spbm where zz=0 order by spbm"),
            {}, QStringLiteral("spbm"),
            {QStringLiteral("kcsl"), QStringLiteral("rkck0"), QStringLiteral("rkckje0"), QStringLiteral("xs1"),
             QStringLiteral("xsje1"), QStringLiteral("jh1"), QStringLiteral("jhje1"), QStringLiteral("jhjj"),
             QStringLiteral("xsjj"), QStringLiteral("kcjj"), QStringLiteral("cbje"), QStringLiteral("ml")});
  merge_all(c, rows, jxctj_sources(p, c.engine()));

  // Each column found once, not for every row.
  const auto column = [&rows](const char* name) { return rows.columnIndex(QLatin1String(name)); };
  const int jhjj = column("jhjj"), jhje1 = column("jhje1"), jh1 = column("jh1"), xsjj = column("xsjj"),
            xsje1 = column("xsje1"), xs1 = column("xs1"), kcslColumn = column("kcsl"), rkck0 = column("rkck0"),
            kcjeColumn = column("kcje"), rkckje0 = column("rkckje0"), ml = column("ml"), cbje = column("cbje"),
            kcjj = column("kcjj");
  for (int r = 0; r < rows.rowCount(); ++r) {
    rows.set(r, jhjj, average(rows.number(r, jhje1), rows.number(r, jh1)));
    rows.set(r, xsjj, average(rows.number(r, xsje1), rows.number(r, xs1)));
    const double kcsl = rows.number(r, kcslColumn) - rows.number(r, rkck0);
    const double kcje = rows.number(r, kcjeColumn) - rows.number(r, rkckje0);
    rows.set(r, kcslColumn, kcsl);
    rows.set(r, kcjeColumn, kcje);
    rows.set(r, ml, rows.number(r, xsje1) - rows.number(r, cbje));
    rows.set(r, kcjj, average(kcje, kcsl));
  }
  if (!p.costRight)
    for (const char* f : {"cbje", "ml", "kcje", "kcjj"}) rows.set_all(QString::fromLatin1(f), 0.0);

  out = {};
  out.caption = period_caption(QStringLiteral("商品进销存统计 期间"), p.start(), p.end());
  out.label = warehouse_label(warehouse);
  out.printKey = stock_print_key(QStringLiteral("jxctj"), warehouse);
  out.printVars = {{QStringLiteral("小标题"), out.label}, {QStringLiteral("期间"), period_variable(out.caption)}};
  // The goods' amount is a total over all warehouses.
  out.visible = {{QStringLiteral("kcje"), warehouse.isEmpty()}, {QStringLiteral("kcjj"), warehouse.isEmpty()}};
}

void compute_qnjxctj(db::Connection& c, const StatParams& p, RowSet& rows, Computed& out) {
  const QString& warehouse = p.para[2];
  QStringList accumulators{QStringLiteral("kcsl0"), QStringLiteral("kcsl"), QStringLiteral("rkck0"),
                           QStringLiteral("rkckje0"), QStringLiteral("rk1"), QStringLiteral("rkje1"),
                           QStringLiteral("ck1"), QStringLiteral("ckje1")};
  for (const MovementSource& m : views::kMovementSources)
    accumulators << text(m.source) << text(m.source) + QStringLiteral("je");
  rows.load(c,
            QStringLiteral("select pybm,spbm,spmc,spgg,spxh,spcd,sptm,fl,qckcje as kcje0,kcje from spbm where zz=0 "
                           "order by spbm"),
            {}, QStringLiteral("spbm"), accumulators);
  merge_all(c, rows, qnjxctj_sources(p, c.engine()));

  // Each column found once, not for every row.
  const auto column = [&rows](const char* name) { return rows.columnIndex(QLatin1String(name)); };
  const int kcslColumn = column("kcsl"), rkck0 = column("rkck0"), kcje = column("kcje"), rkckje0 = column("rkckje0"),
            kcsl0 = column("kcsl0"), rk1 = column("rk1"), ck1 = column("ck1");
  for (int r = 0; r < rows.rowCount(); ++r) {
    const double kcsl = rows.number(r, kcslColumn) - rows.number(r, rkck0);
    rows.set(r, kcslColumn, kcsl);
    rows.set(r, kcje, rows.number(r, kcje) - rows.number(r, rkckje0));
    rows.set(r, kcsl0, kcsl - rows.number(r, rk1) + rows.number(r, ck1));
  }
  if (!p.costRight) {
    // Every amount here is a stock value.
    for (const QString& f : rows.columns())
      if (f.endsWith(QStringLiteral("je"), Qt::CaseInsensitive) || f.startsWith(QStringLiteral("kcje"), Qt::CaseInsensitive) ||
          f.compare(QStringLiteral("rkje1"), Qt::CaseInsensitive) == 0 || f.compare(QStringLiteral("ckje1"), Qt::CaseInsensitive) == 0)
        rows.set_all(f, 0.0);
  }

  out = {};
  out.caption = period_caption(QStringLiteral("商品进销存统计 期间"), p.start(), p.end());
  const QString label = warehouse_label(warehouse);
  out.label = label.isEmpty() ? QStringLiteral("全部仓库") : label;
  out.printKey = stock_print_key(QStringLiteral("qnjxctj"), warehouse);
  out.printVars = {{QStringLiteral("小标题1"), out.label},
                   {QStringLiteral("小标题2"), period_variable(out.caption, QStringLiteral("期"))}};
  out.visible = {{QStringLiteral("kcje"), warehouse.isEmpty()}, {QStringLiteral("kcje0"), warehouse.isEmpty()}};
}

}  // namespace statistics::stock
