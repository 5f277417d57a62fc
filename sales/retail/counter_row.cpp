#include "sales/retail/counter_row.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace sales {
namespace {

// The system row is never an operator's, whatever its czyid says.
const QString kFindRow =
    QStringLiteral("select id from xtpz where czyid=? and id<>1 order by id limit 1");

qint64 find_row(db::Connection& c, qint64 czyid) {
  const QVariant v = c.scalar(kFindRow, {czyid});
  return v.isNull() ? 0 : db::to_int64(v);
}

}  // namespace

qint64 ensure_counter_row(db::Connection& c, qint64 czyid) {
  if (const qint64 id = find_row(c, czyid)) return id;
  db::Transaction t(c);
  c.lockTable(QStringLiteral("xtpz"));
  // Another workstation of the same operator may have made it while this
  // one waited for the lock.
  if (const qint64 id = find_row(c, czyid)) {
    t.commit();
    return id;
  }
  const qint64 id = qMax<qint64>(db::to_int64(c.scalar(QStringLiteral("select max(id) from xtpz"))), 1) + 1;
  c.exec(QStringLiteral(
             "insert into xtpz (ID,SFKZ,CBHSFF,DJXS,SLL,SLXS,KG1,KG2,KG3,KG4,KG5,KG6,KG7,KG8,KG9,KG10,"
             "KG11,XGRQ,XGDW,XGCK,XGZH,XGZK,JRBBJ,DWBM,CKBM,ZHBM,SBMWS,SBM,TMWS,SJWS,ZLWS,dz,dh,czyid) "
             "values (?,1,?,4,4,4,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,'','','',1,'22',2,3,4,'','',?)"),
         {id, QStringLiteral("加权平均法"), czyid});
  t.commit();
  return id;
}

CounterSettings read_counter_settings(db::Connection& c, qint64 czyid) {
  CounterSettings s;
  db::Query q = c.run(QStringLiteral("select XGRQ,XGDW,XGCK,XGZK,XGZH,JRBBJ,DWBM,CKBM,ZHBM,dz,dh "
                                     "from xtpz where czyid=? and id<>1 order by id limit 1"),
                      {czyid});
  if (!q.next()) {
    // No right without a row of one's own; the bill still has the system's
    // partner, warehouse and account to start from.
    db::Query sys = c.run(QStringLiteral("select DWBM,CKBM,ZHBM from xtpz where id=1"));
    if (sys.next()) {
      s.dwbm = sys.value(0).toString();
      s.ckbm = sys.value(1).toString();
      s.zhbm = sys.value(2).toString();
    }
    return s;
  }
  s.found = true;
  s.xgrq = db::to_flag(q.value(0));
  s.xgdw = db::to_flag(q.value(1));
  s.xgck = db::to_flag(q.value(2));
  s.xgzk = db::to_flag(q.value(3));
  s.xgzh = db::to_flag(q.value(4));
  s.jrbbj = db::to_flag(q.value(5));
  s.dwbm = q.value(6).toString();
  s.ckbm = q.value(7).toString();
  s.zhbm = q.value(8).toString();
  s.dz = q.value(9).toString();
  s.dh = q.value(10).toString();
  return s;
}

}  // namespace sales
