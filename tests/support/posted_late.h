#pragma once
// A draft finished or a pending document posted in place posts under the id
// it was given before, and a line of goods kept in batches moved to another
// batch (调整批次成本) posts again when it is moved; the books do not tell
// when. The books check places them by a table of such postings (its
// postedLate: id, posted_after, and for a moved line hh and the cost jj it
// had before, numbered n in the order recorded), each with the newest
// document posted before it. A test that finishes a draft, posts a pending
// document or moves or splits a posted line and then checks the books
// records the step here.
#include <QString>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/engine/documents.h"

namespace test {

// Makes the table when it is missing.
inline void posted_late_table(db::Connection& c, const QString& table) {
  if (!c.tableExists(table))
    c.exec(QStringLiteral("create table %1 (id bigint, posted_after bigint, hh integer, jj double precision, n integer)")
               .arg(table));
}

// Records a posting of document `id` (line `hh` moved from cost `jj`, or
// with hh null the document) after the newest other document posted, under
// the caller's header lock.
inline void record_late(db::Connection& c, const QString& table, qint64 id, const QVariant& hh = {},
                        const QVariant& jj = {}) {
  c.exec(QStringLiteral("insert into %1 (id, posted_after, hh, jj, n) select ?, (select max(p.id) from prindx p where "
                        "p.draft=0 and p.id<>?), ?, ?, (select coalesce(max(n),0)+1 from %1)")
             .arg(table),
         {id, id, hh, jj});
}

// Runs `save` (anything whose result has `ok`) and records document `id`
// in `table` when it posted, with the newest document posted before it,
// read under the header lock the save takes, held on here until the record
// is written with it.
template <typename Save>
auto record_posted_late(db::Connection& c, const QString& table, qint64 id, const Save& save) {
  posted_late_table(c, table);
  db::Transaction t(c);
  lock_header();
  auto result = save();
  if (!result.ok) return result;  // rolled back: nothing posted
  if (db::to_int64(c.scalar(QStringLiteral("select count(*) from prindx where id=? and draft=0"), {id})) > 0)
    record_late(c, table, id);
  t.commit();
  return result;
}

// After a batch action on line `hh` of document `id` in `lineTable`, which
// had cost `before` when last seen: a move to another cost is recorded
// (under the header lock, taken here), and a split's new part (`newPart`,
// its number, when it now stands) takes the moves of the line it came from.
inline void record_batch_action(db::Connection& c, const QString& table, const QString& lineTable, qint64 id, int hh,
                                double before, int newPart = 0) {
  posted_late_table(c, table);
  db::Transaction t(c);
  lock_header();
  const QVariant now = c.scalar(QStringLiteral("select cbjj from %1 where id=? and hh=?").arg(lineTable), {id, hh});
  if (!now.isNull() && db::to_double(now) != before) record_late(c, table, id, hh, before);
  if (newPart > 0 && !c.scalar(QStringLiteral("select 1 from %1 where id=? and hh=?").arg(lineTable), {id, newPart}).isNull() &&
      c.scalar(QStringLiteral("select 1 from %1 where id=? and hh=?").arg(table), {id, newPart}).isNull())
    c.exec(QStringLiteral("insert into %1 (id, posted_after, hh, jj, n) select id, posted_after, ?, jj, n from %1 "
                          "where id=? and hh=?").arg(table),
           {newPart, id, hh});
  t.commit();
}

}  // namespace test
