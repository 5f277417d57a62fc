#pragma once
// Master rows, saves and ledger snapshots shared by the posting tests.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"

namespace stocktest {

inline const QString kAverage = QStringLiteral("加权平均法");

inline void add_goods(const QString& code, const QString& cbsf) {
  account_db().exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)", {code, "商品" + code, cbsf});
}

// capacity: null for a warehouse without limit.
inline void add_warehouse(const QString& code, const QVariant& capacity = {}) {
  account_db().exec("insert into ckbm (ckbm,ckmc,kcsx) values (?,?,?)", {code, "仓库" + code, capacity});
}

inline double number(const QString& sql, const QVariantList& values = {}) {
  return db::to_double(account_db().scalar(sql, values));
}

// One save: the postings run inside a transaction that is committed when fn
// says yes and rolled back otherwise, as a document window does.
inline bool save(const std::function<bool()>& fn) {
  db::Transaction t(account_db());
  if (!fn()) return false;
  t.commit();
  return true;
}

// The rows of each query as text, one line per row, the queries apart.
inline QString rows_text(const QStringList& queries) {
  QString out;
  for (const QString& sql : queries) {
    db::Query q = account_db().run(sql);
    while (q.next()) {
      for (int i = 0; i < q.columnCount(); ++i) out += q.value(i).toString() + QLatin1Char('|');
      out += QLatin1Char('\n');
    }
    out += QStringLiteral("--\n");
  }
  return out;
}

// Every stock and balance ledger row, as text, so that a refused posting can
// be shown to have written nothing.
inline QString snapshot() {
  static const QStringList queries = {
      "select spbm,kcsl,kcje,cbjj,gzbz from spbm order by spbm",
      "select ckbm,spbm,sl from sptz order by ckbm,spbm",
      "select ckbm,kczl from ckbm order by ckbm",
      "select ckbm,spbm,jj,ph,scrq,sl,gzbz from sppctz order by ckbm,spbm,jj,ph,scrq",
      "select dwbm,spbm,sl,cbje,cbjj,gzbz from jjsptz order by dwbm,spbm",
      "select dwbm,spbm,sl,cbje,cbjj,gzbz from jcsptz order by dwbm,spbm",
      "select dwbm,spbm,sl,cbje,cbjj,dxje,dxjj,gzbz from wtdxtz order by dwbm,spbm",
      "select dwbm,qmys,qmyf from wldwbm order by dwbm",
      "select bm,qmye from xjyhbm order by bm",
  };
  return rows_text(queries);
}

}  // namespace stocktest
