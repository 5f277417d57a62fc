#include "shell/admin/clearing.h"

#include <QHash>

#include "platform/db/lock_order.h"
#include "platform/db/values.h"
#include "shell/dialogs/serial_states.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"

namespace shell {

namespace {

// A statement on one table. Tables of documents not built into this set yet
// are passed over: there is nothing in them to clear.
struct Step {
  const char* table;
  const char* sql;
};

class TableCheck {
 public:
  explicit TableCheck(db::Connection& c) : c_(c) {}
  bool exists(const QString& table) {
    auto it = known_.find(table.toLower());
    if (it == known_.end()) it = known_.insert(table.toLower(), c_.tableExists(table));
    return *it;
  }

 private:
  db::Connection& c_;
  QHash<QString, bool> known_;
};

void run_steps(db::Connection& c, TableCheck& tables, std::initializer_list<Step> steps) {
  for (const Step& s : steps)
    if (tables.exists(QString::fromLatin1(s.table))) c.exec(QString::fromLatin1(s.sql));
}

// Like every write of the books: the header lock first, then each table of
// the lock order the step writes, before its first write there. Saves on
// other workstations wait until the step commits, and none is left with a
// header whose lines were deleted under it.
void lock_for_deleting(db::Connection& c, TableCheck& tables, QStringList ordered) {
  ordered.removeIf([&tables](const QString& t) { return !tables.exists(t); });
  db::lock_tables(c, ordered);
}

}  // namespace

void clear_account_set(db::Connection& c, bool clearOpening) {
  TableCheck tables(c);
  db::Transaction t(c);
  lock_for_deleting(c, tables,
                    {QStringLiteral("prindx"), QStringLiteral("billtrack"), QStringLiteral("prindxdd"),
                     QStringLiteral("prindxcg"), QStringLiteral("serial"), QStringLiteral("xtpz"),
                     QStringLiteral("sjlog")});
  if (clearOpening) {
    run_steps(c, tables,
              {{"spbm", "update spbm set qckcsl=0,qccbjj=0,qckcje=0"},
               {"sptz", "update sptz set qcsl=0"},
               {"sppctz", "update sppctz set qcsl=0"},
               {"jcsptz", "update jcsptz set qcsl=0"},
               {"jjsptz", "update jjsptz set qcsl=0"},
               {"wtdxtz", "update wtdxtz set qcsl=0"},
               {"wldwbm", "update wldwbm set qcys=0,qcyf=0"},
               {"xjyhbm", "update xjyhbm set qcye=0"},
               // Every opening number, also those sold since: the restore of
               // stock below would otherwise put sold numbers back with no
               // opening quantity behind them.
               {"serial", "delete from serial where update_flag in (5,6)"},
               {"xtpz", "update xtpz set okflag=0"}});
  }
  // The ids given out so far stay given: the next document is not the
  // first again.
  keep_ids_given(c, QStringLiteral("prindx"));
  keep_ids_given(c, QStringLiteral("prindxdd"));
  static const char* const kDocumentTables[] = {
      "jhdd",  "jhd",   "jhthd", "fkd",   "xsdd",  "xsd",   "xsthd",    "skd",      "lsd",
      "lsthd", "wtfh",  "wtjs",  "wtth",  "wttj",  "lld",   "tld",      "ccprk",    "ccpck",
      "bsd",   "byd",   "chyk",  "chtj",  "zzcx",  "jjd",   "jjhcd",    "jcd",      "jchrd",
      "fyzc",  "qtsy",  "yfkzj", "yfkjs", "yskzj", "yskjs", "prindx",   "prindxcg", "prindxdd",
      "lsdcg", "sjlog", "pricetrack", "pricetracktuihuo", "billtrack", "billtrackspbm",
      "billtrackspbmsumtable"};
  for (const char* table : kDocumentTables) {
    const QString name = QString::fromLatin1(table);
    if (tables.exists(name)) c.exec(QStringLiteral("delete from %1").arg(name));
  }
  run_steps(c, tables,
            {{"sptz", "update sptz set sl=qcsl"},
             {"sptz", "delete from sptz where qcsl=0"},
             {"sppctz", "update sppctz set sl=qcsl,gzbz=0"},
             {"sppctz", "delete from sppctz where qcsl=0"},
             {"spbm", "update spbm set kcsl=qckcsl,cbjj=qccbjj,kcje=qckcje,gzbz=0,kpje=0,xsje=0,zxjj=0"},
             {"wldwbm", "update wldwbm set qmys=qcys,qmyf=qcyf"},
             {"xjyhbm", "update xjyhbm set qmye=qcye"},
             {"jjsptz", "update jjsptz set sl=qcsl,cbjj=qccbjj,cbje=qccbje,gzbz=0"},
             {"jjsptz", "delete from jjsptz where qcsl=0"},
             {"jcsptz", "update jcsptz set sl=qcsl,cbjj=qccbjj,cbje=qccbje,gzbz=0"},
             {"jcsptz", "delete from jcsptz where qcsl=0"},
             {"wtdxtz", "update wtdxtz set sl=qcsl,cbjj=qccbjj,cbje=qccbje,dxjj=qcdxjj,dxje=qcdxje"},
             {"wtdxtz", "delete from wtdxtz where qcsl=0"},
             {"serial", "update serial set tag=-1 where update_flag=5"},
             {"serial", "update serial set checkflag=0,checkczy='' where checkflag=1"},
             {"serial", "delete from serial where update_flag<>5"},
             {"xtpz", "update xtpz set sys3='10000' where id=1"},
             {"xtpz", "update xtpz set jhd_djbh_serial=0 where id=1"},
             {"xtpz", "update xtpz set xsd_djbh_serial=0 where id=1"},
             {"xtpz", "update xtpz set okflag=0 where id=1"}});
  // The warehouses' running totals follow the stock rows set back above.
  recount_warehouse_stock(c);
  t.commit();
}

const QList<CleanupKind>& cleanup_kinds() {
  static const QList<CleanupKind> kinds = {
      {QStringLiteral("进货订单"), 1, true},      {QStringLiteral("进货单"), 1, false},
      {QStringLiteral("付款单"), 3, false},        {QStringLiteral("进货退货单"), 2, false},
      {QStringLiteral("销售订单"), 2, true},      {QStringLiteral("销售单"), 4, false},
      {QStringLiteral("收款单"), 6, false},        {QStringLiteral("销售退货单"), 5, false},
      {QStringLiteral("销售（POS）单"), 7, false, false}, {QStringLiteral("销售退货（POS）"), 8, false, false},
      {QStringLiteral("委托发货单"), 28, false},  {QStringLiteral("委托结算单"), 29, false},
      {QStringLiteral("委托退货单"), 30, false},  {QStringLiteral("委托调价单"), 31, false},
      {QStringLiteral("领料单"), 9, false},        {QStringLiteral("退料单"), 10, false},
      {QStringLiteral("产品入库单"), 11, false},  {QStringLiteral("报损单"), 12, false},
      {QStringLiteral("报溢单"), 13, false},       {QStringLiteral("存货移库单"), 14, false},
      {QStringLiteral("存货调价单"), 15, false},  {QStringLiteral("组装拆卸单"), 16, false},
      {QStringLiteral("借进单"), 17, false},       {QStringLiteral("借进还出单"), 18, false},
      {QStringLiteral("借出单"), 19, false},       {QStringLiteral("借出还入"), 20, false},
      {QStringLiteral("费用支出单"), 21, false},  {QStringLiteral("其它收入单"), 22, false},
      {QStringLiteral("银行存取"), 23, false},    {QStringLiteral("应收款增加"), 26, false},
      {QStringLiteral("应收款减少"), 27, false},  {QStringLiteral("应付款增加"), 24, false},
      {QStringLiteral("应付款减少"), 25, false},
  };
  return kinds;
}

namespace {

void lock_clean_up(db::Connection& c, TableCheck& tables) {
  lock_for_deleting(c, tables,
                    {QStringLiteral("prindx"), QStringLiteral("billtrack"), QStringLiteral("prindxdd"),
                     QStringLiteral("serial"), QStringLiteral("xtpz")});
}

}  // namespace

void lock_for_clean_up(db::Connection& c) {
  TableCheck tables(c);
  lock_clean_up(c, tables);
}

void clean_up_documents(db::Connection& c, const QDate& from, const QDate& to,
                        const QList<int>& kinds) {
  TableCheck tables(c);
  const QString a = db::date_text(from), b = db::date_text(to);
  const bool invoices = tables.exists(QStringLiteral("billtrack"));
  db::Transaction t(c);
  lock_clean_up(c, tables);
  // A removed document's or order's id is not given to the next one.
  bool documents = false, orders = false;
  for (int i : kinds)
    if (i >= 0 && i < cleanup_kinds().size()) (cleanup_kinds().at(i).order ? orders : documents) = true;
  if (documents) keep_ids_given(c, QStringLiteral("prindx"));
  if (orders) keep_ids_given(c, QStringLiteral("prindxdd"));
  bool invoicesGone = false;
  for (int i = 0; i < cleanup_kinds().size(); ++i) {
    if (!kinds.contains(i)) continue;
    const CleanupKind& k = cleanup_kinds().at(i);
    if (k.order) {
      const OrderKind* ok = find_order_kind(k.djlx);
      if (ok && tables.exists(ok->line_table))
        c.exec(QStringLiteral("delete from %1 where id in (select id from prindxdd where djlx=? "
                              "and rq >= ? and rq <= ?)").arg(ok->line_table),
               {k.djlx, a, b});
      c.exec(QStringLiteral("delete from prindxdd where djlx=? and rq >= ? and rq <= ?"), {k.djlx, a, b});
      continue;
    }
    const DocKind* dk = find_doc_kind(k.djlx);
    const QString lines = dk ? dk->line_table : QString();
    const QString headers = QStringLiteral("select id from prindx where djlx=? and rq >= ? and rq <= ?");
    const QVariantList range{k.djlx, a, b};
    // What hangs on the documents goes with them: their invoice records
    // with their lines, and the settlement lines of vouchers naming them
    // (an id given out again would otherwise be settled by them). A
    // pending product receipt or issue a document left waiting for the
    // warehouse stays until its own kind is cleaned up (the issues have no
    // box), and with it the numbers a receipt keeps waiting for it: its
    // review moves the goods the document was billed or paid for.
    if (invoices) {
      c.exec(QStringLiteral("delete from billtrackspbm where billtrack_id in (select id from billtrack "
                            "where prindx_id in (%1))").arg(headers),
             range);
      invoicesGone = c.execAffected(QStringLiteral("delete from billtrack where prindx_id in (%1)").arg(headers),
                                    range) > 0 || invoicesGone;
    }
    for (const char* settled : {"fkd", "skd"})
      if (tables.exists(QLatin1String(settled)) && QLatin1String(settled) != lines)
        c.exec(QStringLiteral("delete from %1 where djid in (%2)").arg(QLatin1String(settled), headers), range);
    if (!lines.isEmpty() && tables.exists(lines))
      c.exec(QStringLiteral("delete from %1 where id in (%2)").arg(lines, headers), range);
    // No serial row goes: a dispatch's numbers stay consigned, to the
    // partner their rows name.
    serials::keep_consignees(c, headers, range);
    c.exec(QStringLiteral("delete from prindx where djlx=? and rq >= ? and rq <= ?"), range);
  }
  // The invoiced totals, amount and quantity, are the sums of the invoice
  // lines left, as every invoice step recounts them.
  if (invoicesGone)
    c.exec(QStringLiteral("update billtrackspbmsumtable set kpje=coalesce((select sum(s.kpje) from "
                          "billtrackspbm s where s.ckbm=billtrackspbmsumtable.ckbm and "
                          "s.spbm=billtrackspbmsumtable.spbm),0), kpsl=coalesce((select sum(s.kpsl) from "
                          "billtrackspbm s where s.ckbm=billtrackspbmsumtable.ckbm and "
                          "s.spbm=billtrackspbmsumtable.spbm),0)"));
  t.commit();
}

}  // namespace shell
