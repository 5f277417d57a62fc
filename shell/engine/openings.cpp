#include "shell/engine/openings.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace shell {

const QString kBooksOpened = QStringLiteral("系统已经开帐，不能修改期初数据。  ");

bool lock_openings(db::Connection& c) {
  c.lockTable(QStringLiteral("xtpz"));
  return db::to_int64(c.scalar(QStringLiteral("select okflag from xtpz where id=1"))) == 0;
}

}  // namespace shell
