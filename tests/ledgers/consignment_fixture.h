#pragma once
// The consignment books the ledger, customer and analysis tests share: the
// four kinds (28 dispatch, 29 settlement, 30 return, 31 price adjustment)
// dated before, in and after March 2026, with a reversed dispatch and its
// copy, a settlement of quantity 0 with an amount, a negative price
// adjustment and a draft; wtdxtz holds what the posted documents leave now.
//
// Goods G at P1, per document in id order (quantity, cost amount, amount):
//   d1  02-10 dispatch     10, 30, 50       (before the period)
//   d2  03-05 dispatch      6, 18, 30
//   d3  03-08 adjustment    0,  0, -4
//   d8  03-10 dispatch (P2) 7, 21, 35
//   d10 03-11 dispatch (P2, goods K) 3, 3, 10
//   d4  03-12 settlement    5, 15, 25
//   d5  03-15 return        2,  6, 10
//   d9  03-18 settlement    0,  0,  6
//   d6  03-20 dispatch      3,  9, 15       reversed, and its copy −3, −9, −15
//   d12 03-25 dispatch    100, 300, 100     a draft: never counted
//   d7  04-05 settlement    4, 12, 20       (after the period)
//   d11 04-10 dispatch      1,  3,  5       (after the period)
// P2 also holds goods H (1, 2, 5) from its opening.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace consign_test {

// The operator's cost right (bz28), as stored (the ledgers read it) and as
// logged in (the statistics read it).
inline void cost_right(db::Connection& c, bool on) {
  c.exec("update czyxx set bz28=? where id=7", {on ? 1 : 0});
  shell::OperatorRights r = shell::all_rights();
  r.bz[28] = on;
  shell::set_current_rights(r);
}

// Operator 7 logged in with every right, printing included.
inline void log_in(db::Connection& c) {
  c.exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
  czy_id = 7;
  print_right = true;
  cost_right(c, true);
}

struct Books {
  db::Connection& c;
  qint64 nextId = 100;
  // What the posted documents leave per partner and goods: sl, cbje, dxje.
  QHash<QString, std::array<double, 3>> held;

  static const char* table(int kind) {
    switch (kind) {
      case 28: return "wtfh";
      case 29: return "wtjs";
      case 30: return "wtth";
      default: return "wttj";
    }
  }

  // One document of one line; returns its id.
  qint64 doc(int kind, const QString& rq, const QString& dwbm, const QString& spbm, double sl, double cbjj, double je,
             int hcbz = 0, int hcd = 0, int draft = 0) {
    const qint64 id = nextId++;
    c.exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,hcbz,hcd,draft) values (?,?,?,?,?,?,?,?,?,?)",
           {id, db::date_text(QDate::fromString(rq, "yyyy-MM-dd")), dwbm, QStringLiteral("WT-%1").arg(id), kind,
            QStringLiteral("摘要%1").arg(id), je, hcbz, hcd, draft});
    c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je,cbjj) values (?,1,?,?,?,?,?)").arg(table(kind)),
           {id, spbm, sl, sl == 0 ? 0.0 : je / sl, je, cbjj});
    // The cost amount the posting keeps with a line that carries one.
    if (schema::carries_cost_amount(table(kind)))
      c.exec(QStringLiteral("update %1 set cbje=? where id=?").arg(table(kind)), {schema::cost_amount(sl, cbjj), id});
    if (draft == 0) {
      const double sign = kind == 28 || kind == 31 ? 1 : -1;
      auto& h = held[dwbm + "|" + spbm];
      if (kind != 31) {
        h[0] += sign * sl;
        h[1] += sign * sl * cbjj;
      }
      h[2] += sign * je;
    }
    return id;
  }

  void opening(const QString& dwbm, const QString& spbm, double sl, double cbje, double dxje) {
    auto& h = held[dwbm + "|" + spbm];
    h[0] += sl;
    h[1] += cbje;
    h[2] += dxje;
  }

  void write_balances() {
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
      const QStringList k = it.key().split('|');
      c.exec("insert into wtdxtz (dwbm,spbm,sl,cbje,dxje) values (?,?,?,?,?)",
             {k[0], k[1], it.value()[0], it.value()[1], it.value()[2]});
    }
  }

  // The books described above, with partners P1, P2, P3 (no balances), P4
  // (a balance that is 0 at 6 decimals) and P9 (not in use), and goods G, H,
  // K and Z (not in use).
  void build() {
    c.exec("insert into wldwbm (dwbm,dwmc,zz,dh,lxr) values ('P1','华联超市',0,'111','王'),('P2','百货大楼',0,'222','李'),"
           "('P3','东方商店',0,'',''),('P4','西城商行',0,'',''),('P9','旧客户',1,'','')");
    c.exec("insert into spbm (spbm,spmc,zz) values ('G','毛巾',0),('H','牙刷',0),('K','香皂',0),('Z','停用品',1)");
    doc(28, "2026-02-10", "P1", "G", 10, 3, 50);
    doc(28, "2026-03-05", "P1", "G", 6, 3, 30);
    doc(31, "2026-03-08", "P1", "G", 0, 0, -4);
    doc(28, "2026-03-10", "P2", "G", 7, 3, 35);
    doc(28, "2026-03-11", "P2", "K", 3, 1, 10);
    doc(29, "2026-03-12", "P1", "G", 5, 3, 25);
    doc(30, "2026-03-15", "P1", "G", 2, 3, 10);
    doc(29, "2026-03-18", "P1", "G", 0, 3, 6);
    doc(28, "2026-03-20", "P1", "G", 3, 3, 15, 1, 0);
    doc(28, "2026-03-20", "P1", "G", -3, 3, -15, 1, 1);
    doc(28, "2026-03-25", "P1", "G", 100, 3, 100, 0, 0, 1);
    doc(29, "2026-04-05", "P1", "G", 4, 3, 20);
    doc(28, "2026-04-10", "P1", "G", 1, 3, 5);
    opening("P2", "H", 1, 2, 5);
    opening("P4", "H", 0, 0, 1e-9);
    write_balances();
  }
};

}  // namespace consign_test
