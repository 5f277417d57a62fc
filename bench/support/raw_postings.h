#pragma once
// The raw-driver side of the posting benchmarks: bound statements through
// sqlite3 / libpq with a statement cache, and the statements the shared stock
// postings run for one line, with the same decisions.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "shell/engine/posting.h"

namespace benchraw {

struct Line {
  QString spbm;
  QString ph;
  double qty;
  double cost;
  QDate scrq;
};

// A bound value: null, a double or text.
struct Param {
  enum Kind { Null, Double, Text } kind;
  double d = 0;
  QByteArray t;
  Param() : kind(Null) {}
  Param(double v) : kind(Double), d(v) {}
  Param(const QString& s) : kind(Text), t(s.toUtf8()) {}
  Param(const char* s) : kind(Text), t(s) {}
};
using Params = std::vector<Param>;

// The first row of a result: for each column whether it is null and its value.
struct Row {
  std::vector<bool> null;
  std::vector<double> num;
  std::vector<QByteArray> text;
};

class Raw {
 public:
  virtual ~Raw() = default;
  virtual void direct(const char* sql) = 0;
  // Runs a cached prepared statement; fills row with the first row when asked.
  // Returns whether there was a row.
  virtual bool run(const char* sql, const Params& p, Row* row) = 0;
  long statements = 0;
};

class RawSqlite : public Raw {
 public:
  explicit RawSqlite(sqlite3* db, bool owns = false) : db_(db), owns_(owns) {}
  ~RawSqlite() override {
    for (sqlite3_stmt* s : cache_) sqlite3_finalize(s);
    if (owns_) sqlite3_close(db_);
  }
  void direct(const char* sql) override { bench::sqlite_exec(db_, sql); }
  bool run(const char* sql, const Params& p, Row* row) override {
    ++statements;
    sqlite3_stmt*& st = cache_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
    for (int i = 0; i < int(p.size()); ++i) {
      if (p[i].kind == Param::Double) sqlite3_bind_double(st, i + 1, p[i].d);
      else if (p[i].kind == Param::Text) sqlite3_bind_text(st, i + 1, p[i].t.constData(), int(p[i].t.size()), SQLITE_STATIC);
      else sqlite3_bind_null(st, i + 1);
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(sql);
    const bool hasRow = rc == SQLITE_ROW;
    if (hasRow && row) {
      const int n = sqlite3_column_count(st);
      row->null.assign(n, false);
      row->num.assign(n, 0);
      row->text.assign(n, {});
      for (int i = 0; i < n; ++i) {
        row->null[i] = sqlite3_column_type(st, i) == SQLITE_NULL;
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          row->text[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        else
          row->num[i] = sqlite3_column_double(st, i);
      }
    }
    sqlite3_reset(st);
    return hasRow;
  }

 private:
  void fail(const char* sql) {
    std::fprintf(stderr, "sqlite: %s in %s\n", sqlite3_errmsg(db_), sql);
    std::exit(1);
  }
  sqlite3* db_;
  bool owns_;
  QHash<const char*, sqlite3_stmt*> cache_;
};

class RawPg : public Raw {
 public:
  explicit RawPg(PGconn* c, bool owns = false) : c_(c), owns_(owns) {}
  ~RawPg() override {
    if (owns_) PQfinish(c_);
  }
  void direct(const char* sql) override { bench::pg_exec(c_, sql); }
  bool run(const char* sql, const Params& p, Row* row) override {
    ++statements;
    QByteArray& name = cache_[sql];
    if (name.isEmpty()) {
      name = "s" + QByteArray::number(cache_.size());
      QByteArray text;
      int n = 0;
      for (const char* s = sql; *s; ++s) {
        if (*s == '?') text += "$" + QByteArray::number(++n);
        else text += *s;
      }
      check(PQprepare(c_, name.constData(), text.constData(), n, nullptr), sql);
    }
    std::vector<QByteArray> values(p.size());
    std::vector<const char*> ptrs(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      if (p[i].kind == Param::Double) values[i] = QByteArray::number(p[i].d, 'g', 17);
      else values[i] = p[i].t;
      ptrs[i] = p[i].kind == Param::Null ? nullptr : values[i].constData();
    }
    PGresult* r = PQexecPrepared(c_, name.constData(), int(p.size()), ptrs.data(), nullptr, nullptr, 0);
    check(r, sql, false);
    const bool hasRow = PQntuples(r) > 0;
    if (hasRow && row) {
      const int n = PQnfields(r);
      row->null.assign(n, false);
      row->num.assign(n, 0);
      row->text.assign(n, {});
      for (int i = 0; i < n; ++i) {
        row->null[i] = PQgetisnull(r, 0, i);
        row->text[i] = QByteArray(PQgetvalue(r, 0, i));
        row->num[i] = std::strtod(PQgetvalue(r, 0, i), nullptr);
      }
    }
    PQclear(r);
    return hasRow;
  }

 private:
  void check(PGresult* r, const char* sql, bool clear = true) {
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "pg: %s in %s\n", PQerrorMessage(c_), sql);
      std::exit(1);
    }
    if (clear) PQclear(r);
  }
  PGconn* c_;
  bool owns_;
  QHash<const char*, QByteArray> cache_;
};

// A raw connection of its own to the account set of this code, closed with it.
inline std::unique_ptr<Raw> open_raw(bool sqlite, const QString& folder, const QString& code) {
  if (sqlite) return std::make_unique<RawSqlite>(bench::open_sqlite(schema::sqlite_file(folder + "/data", code)), true);
  return std::make_unique<RawPg>(bench::open_pg(schema::pg_database(code)), true);
}

// The statements of the shared postings, run with the same decisions.
const char* const kReadForReceipt =
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?),"
    "(select b.kcsx-b.kczl from ckbm b where b.ckbm=? and b.kcsx is not null)"
    " from spbm s where s.spbm=?";
const char* const kReadForIssue =
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?) from spbm s where s.spbm=?";
const char* const kBatchRead = "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq=?";
const char* const kBatchReadUndated =
    "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq is null";
const char* const kBatchUpdate =
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq=?";
const char* const kBatchUpdateUndated =
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq is null";
const char* const kBatchInsert = "insert into sppctz (ckbm,spbm,sl,jj,ph,scrq) values (?,?,?,?,?,?)";
const char* const kWarehouseInsert = "insert into sptz (ckbm,spbm,sl) values (?,?,?)";
const char* const kWarehouseUpdate = "update sptz set sl=sl+? where ckbm=? and spbm=?";
const char* const kWarehouseTotal = "update ckbm set kczl=kczl+? where ckbm=?";
const char* const kGoodsAverage =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else round((kcje+?)/(kcsl+?),6) end where spbm=?";
const char* const kGoodsCostOfReceipt =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cast(? as double precision) end where spbm=?";
const char* const kGoodsCostKept =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cbjj end where spbm=?";

inline void raw_line(Raw& r, const Line& l, bool receive, const QString& wh = "W1") {
  const double qty = l.qty;
  const double delta = receive ? qty : -qty;
  Row row;
  if (receive) r.run(kReadForReceipt, {wh, l.spbm, wh, l.spbm}, &row);
  else r.run(kReadForIssue, {wh, l.spbm, l.spbm}, &row);
  const bool byBatch = row.text[0] == kCostByBatch.toUtf8();
  const double kcsl = row.num[1];
  const bool warehouseFound = !row.null[2];
  const QString date = l.scrq.isValid() ? l.scrq.toString("yyyy-MM-dd") + " 00:00:00" : QString();
  if (byBatch) {
    Params key{wh, l.spbm, l.cost, l.ph};
    if (l.scrq.isValid()) key.emplace_back(date);
    Row b;
    const bool found = r.run(l.scrq.isValid() ? kBatchRead : kBatchReadUndated, key, &b);
    if (found) {
      Params v{delta};
      v.insert(v.end(), key.begin(), key.end());
      r.run(l.scrq.isValid() ? kBatchUpdate : kBatchUpdateUndated, v, nullptr);
    } else {
      r.run(kBatchInsert, {wh, l.spbm, delta, l.cost, l.ph, l.scrq.isValid() ? Param(date) : Param()}, nullptr);
    }
  }
  if (warehouseFound) r.run(kWarehouseUpdate, {delta, wh, l.spbm}, nullptr);
  else r.run(kWarehouseInsert, {wh, l.spbm, delta}, nullptr);
  r.run(kWarehouseTotal, {delta, wh}, nullptr);
  const double amount = text::round_to(l.cost * l.qty, 4);
  const double valueDelta = receive ? amount : -amount;
  if (!is_zero6(kcsl + delta))
    r.run(kGoodsAverage, {delta, valueDelta, valueDelta, valueDelta, delta, l.spbm}, nullptr);
  else if (receive)
    r.run(kGoodsCostOfReceipt, {delta, valueDelta, valueDelta, l.cost, l.spbm}, nullptr);
  else
    r.run(kGoodsCostKept, {delta, valueDelta, valueDelta, l.spbm}, nullptr);
}

}  // namespace benchraw
