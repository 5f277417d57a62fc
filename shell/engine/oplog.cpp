/*
 * Appends one operator line to the log table, numbering it under the table lock so that reading
 * the largest id and inserting the next cannot interleave with another workstation.
 */
#include "shell/engine/oplog.h"

#include <QDateTime>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

namespace {
constexpr qint64 kLastLogId = 20000;
}

bool write_log(const QString& title) {
  db::Connection& c = account_db();
  // Two workstations logging at once would both read the same largest id.
  db::Transaction t(c);
  c.lockTable(QStringLiteral("sjlog"));
  const QVariant last = c.scalar(QStringLiteral("select max(id) as dd from sjlog"));
  const qint64 n = last.isNull() ? 1 : db::to_int64(last) + 1;
  if (n <= kLastLogId) {
    QDateTime now = QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped: 14:35:48 is stored as 14:35:00.
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    c.exec(QStringLiteral("insert into sjlog (id, czy, title, rq) values (?, ?, ?, ?)"),
           {n, czy_name, title, now});
  }
  t.commit();
  return true;
}
