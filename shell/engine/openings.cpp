#include "shell/engine/openings.h"

#include "platform/db/connection.h"
#include "platform/db/lock_order.h"
#include "platform/db/values.h"

namespace shell {

const QString kBooksOpened = QStringLiteral("系统已经开帐，不能修改期初数据。  ");

bool lock_openings(db::Connection& c) {
  // The header lock first, as every write of the books; then the serial
  // numbers, which an opening row of serial goods writes, before the
  // settings row: typing an opening number takes them in the same order.
  db::lock_tables(c, {QStringLiteral("prindx"), QStringLiteral("serial"), QStringLiteral("xtpz")});
  return db::to_int64(c.scalar(QStringLiteral("select okflag from xtpz where id=1"))) == 0;
}

}  // namespace shell
