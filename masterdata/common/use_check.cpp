#include "masterdata/common/use_check.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/lock_order.h"

namespace masterdata {

const QString kUsedCannotDelete = QStringLiteral("已使用不能删除。   ");
const QString kUsedCannotChangeCode = QStringLiteral("该编码已经被使用,不能修改编码");

bool code_in_use(db::Connection& c, CodeKind kind, const QString& code) {
  for (const Use& u : uses()) {
    if (u.kind != kind) continue;
    const QString sql = QStringLiteral("select 1 from %1 where %2 = ?%3 limit 1")
                            .arg(QLatin1String(u.table), QLatin1String(u.column), shell::use_condition(u));
    if (!c.scalar(sql, {code}).isNull()) return true;
  }
  return false;
}

void lock_uses(db::Connection& c, CodeKind kind) {
  if (c.engine() != db::Engine::PostgreSQL) {
    c.lockTable(QLatin1String(master(kind).table));  // refuses outside a transaction
    return;
  }
  // The header tables a document save locks before it writes anything, then
  // every table that names the code: all in the program's lock order, so a
  // delete never waits for a save that waits for it.
  QStringList tables{QStringLiteral("prindx"), QStringLiteral("prindxdd"), QStringLiteral("prindxcg")};
  for (const Use& u : uses())
    if (u.kind == kind && !tables.contains(QLatin1String(u.table))) tables << QLatin1String(u.table);
  if (!tables.contains(QLatin1String(master(kind).table))) tables << QLatin1String(master(kind).table);
  db::lock_tables(c, tables);
}

int delete_unused(db::Connection& c, CodeKind kind) {
  lock_uses(c, kind);
  const Master& m = master(kind);
  // One anti-join over the codes in use: each using table is read once,
  // whatever the number of records.
  QStringList used;
  for (const Use& u : uses()) {
    if (u.kind != kind) continue;
    used << QStringLiteral("select %1 from %2 where %1 is not null%3")
                .arg(QLatin1String(u.column), QLatin1String(u.table), shell::use_condition(u));
  }
  QString sql = QStringLiteral("delete from %1").arg(QLatin1String(m.table));
  if (!used.isEmpty())
    sql += QStringLiteral(" where %1 not in (%2)")
               .arg(QLatin1String(m.codeColumn), used.join(QStringLiteral(" union ")));
  return c.execAffected(sql);
}

}  // namespace masterdata
