/*
 * Raises a counter column by one and reads it back before committing, so the number returned is
 * the one this call produced.
 */
#include "masterdata/common/counter.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace masterdata {

qint64 advance_counter(db::Connection& c, const QString& column) {
  db::Transaction t(c);
  c.lockTable(QStringLiteral("xtpz"));
  c.exec(QStringLiteral("update xtpz set %1=%1+1 where id=1").arg(column));
  const qint64 n = db::to_int64(c.scalar(QStringLiteral("select %1 from xtpz where id=1").arg(column)));
  t.commit();
  return n;
}

}  // namespace masterdata
