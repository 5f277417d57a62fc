#pragma once
// What the money document tests share: documents to settle, and rows read
// back as text.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"

namespace moneytest {

// Rows of a query as "a|b;" text, numbers at 6 decimals, null as "null".
inline QString rows(const QString& sql, const QVariantList& values = {}) {
  QString out;
  db::Query q = account_db().run(sql, values);
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < q.columnCount(); ++i) {
      const QVariant v = q.value(i);
      const int t = v.typeId();
      const bool number = t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong ||
                          t == QMetaType::Short || t == QMetaType::Float;
      cells << (v.isNull() ? QStringLiteral("null")
                : number   ? text::format_mask(v.toDouble(), QStringLiteral("0.######"))
                           : v.toString());
    }
    out += cells.join('|') + ';';
  }
  return out;
}

// A posted document of a partner dated 2026-11-01, numbered "D-" + id, with
// its amount and open balance.
inline void add_document(qint64 id, int djlx, const QString& dwbm, double je, double ye, int hcd = 0, int hcbz = 0,
                         int draft = 0) {
  account_db().exec("insert into prindx (id, rq, dwbm, djbh, djlx, zy, je, sfje, ye, hcd, hcbz, draft, zdr) "
                    "values (?, '2026-11-01 00:00:00', ?, ?, ?, '', ?, 0, ?, ?, ?, ?, '管理员')",
                    {id, dwbm, QString("D-%1").arg(id), djlx, je, ye, hcd, hcbz, draft});
}

}  // namespace moneytest
