/*
 * Prepares the books and sample lines that the benchmarks share, and replays on a raw connection
 * the statements that open a document. The lines from document_lines() feed both add_masters(),
 * which creates their goods and stock, and goods_codes(), whose list CodeRead turns into one
 * combined query. log_in() sets the shared session state, and writes to the account set only if it
 * is already open.
 */
#include "bench/support/documents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"

namespace bench {

std::vector<Line> document_lines(int count, int batches, double base) {
  std::vector<Line> lines;
  for (int i = 1; i <= count; ++i) {
    // The last `batches` lines carry batch P1: with 5 lines and 2 batches, those are G04 and G05.
    const bool batch = i > count - batches;
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", base + i % 3, 1.25 * i,
                     QDate()});
  }
  return lines;
}

void add_masters(db::Connection& c, const std::vector<Line>& lines, double stock) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P1", "单位"});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  for (const Line& l : lines) {
    c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)",
           {l.spbm, "商品" + l.spbm, l.ph.isEmpty() ? QString("加权平均法") : kCostByBatch});
    // Stock goes in only when it is above 0, and after the good's own row. A refusal ends the
    // program before the commit.
    if (stock > 0 && !post_stock_in(l.spbm, "W1", l.ph, stock, l.cost, {})) {
      std::fprintf(stderr, "stock refused\n");
      std::exit(1);
    }
  }
  t.commit();
}

void log_in(const QDate& day) {
  // Every save reads whether the books are opened from the set itself.
  sys_config.okflag = true;
  if (account_db().isOpen()) account_db().exec("update xtpz set okflag=1 where id=1");
  login_date = QDateTime(day, QTime(0, 0));
  min_rq = QDateTime(QDate(day.year(), 1, 1), QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
}

// Leaves the transaction open, for the caller to write the document and commit.
RawDocument raw_open_document(Raw& r, bool sqlite, int djlx, const char* prefix, const QDate& day, bool posted) {
  const QString date = day.toString("yyyy-MM-dd");
  r.direct(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
  // The header lock as the layer takes it: the tables of the lock order a
  // step may write, in that order in one statement, then the settings the
  // step decides by.
  if (!sqlite) r.direct("LOCK TABLE prindx, billtrack, prindxdd, prindxcg, serial, xtpz IN EXCLUSIVE MODE");
  Row row;
  r.run(kSettingsRead, {}, &row);
  r.run("select max(id) as num from prindx", {}, &row);
  // The maximum is null in an empty table, and the first id is then 1.
  RawDocument d{row.null[0] ? 1 : row.num[0] + 1, {}};
  r.run("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?", {double(djlx), date + " 00:00:00"},
        &row);
  // With two such documents on the day, prefix XS gives XS-2026-12-10-3.
  d.number = QString("%1-%2-%3").arg(QLatin1String(prefix), date).arg(qint64(row.num[0]) + 1);
  r.run("select count(*) from prindx where djbh=?", {d.number}, &row);
  if (posted) r.run("select 1 from prindx where djbh = ? and draft = 0 and id <> ? limit 1", {d.number, d.id}, &row);
  return d;
}

CodeRead::CodeRead(const std::vector<CodeList>& lists) {
  for (const CodeList& l : lists) {
    // Rounds the number of placeholders up to a power of two and fills the rest with the last
    // code: 3 codes become 4 values. Lists of similar length thus share one statement text. Each
    // list needs at least one code.
    size_t size = 1;
    while (size < l.codes.size()) size *= 2;
    if (!sql_.isEmpty()) sql_ += " union all ";
    sql_ += QString("select %1, %2 from %3 where %2 in (").arg(l.kind).arg(l.column, l.table).toUtf8();
    for (size_t i = 0; i < size; ++i) {
      sql_ += i == 0 ? "?" : ",?";
      values_.push_back(l.codes[std::min(i, l.codes.size() - 1)]);
    }
    sql_ += ")";
  }
}

void CodeRead::run(Raw& r) const {
  Row row;
  r.run(sql_.constData(), values_, &row);
}

CodeList goods_codes(const std::vector<Line>& lines) {
  CodeList l{10, "spbm", "spbm", {}};
  for (const Line& line : lines) l.codes.push_back(line.spbm);
  return l;
}

}  // namespace bench
