#include "shell/engine/documents.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/lock_order.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"

namespace shell {

const QList<DocKind>& doc_kinds() {
  static const QList<DocKind> kinds = {
      {1, "purchase_receipt", "JH-", "jhd", "Tjhd", "Tjhd", 1},
      {2, "purchase_return", "JT-", "jhthd", "Tjhthd", "Tjhthd", 1},
      {3, "payment", "FK-", "fkd", "Tfkd", "Tfkd", 4},
      {4, "sales_bill", "XS-", "xsd", "Txsd", "Txsd", 2},
      {5, "sales_return", "XT-", "xsthd", "Txsthd", "Txsthd", 2},
      {6, "receipt", "SK-", "skd", "Tskd", "Tskd", 5},
      {7, "retail_bill", "LS-", "lsd", "Tlsd", "Txsd", 3},
      {8, "retail_return", "LT-", "lsthd", "Tlsthd", "Txsthd", 3},
      {9, "requisition", "LL-", "lld", "Tlld", "Tlld", 9},
      {10, "requisition_return", "TL-", "tld", "Tlld", "Tlld", 9},
      {11, "product_receipt", "RC-", "ccprk", "Tlld", "Tlld", 9},
      {12, "loss_report", "BS-", "bsd", "Tlld", "Tlld", 9},
      {13, "overage_report", "BY-", "byd", "Tlld", "Tlld", 9},
      {14, "stock_transfer", "YK-", "chyk", "Tchyk", "Tchyk", 13},
      {15, "price_adjustment", "TJ-", "chtj", "Tchyk", "Tchyk", 9},
      {16, "assembly", "ZC-", "zzcx", "Tzzcx", "Tzzcx", 9},
      {17, "borrow_in", "JJ-", "jjd", "Tjjjc", "Tjjjc", 6},
      {18, "borrow_return", "JJH-", "jjhcd", "Tjjjc", "Tjjjc", 6},
      {19, "lend_out", "JC-", "jcd", "Tjjjc", "Tjjjc", 6},
      {20, "lend_return", "JCH-", "jchrd", "Tjjjc", "Tjjjc", 6},
      {21, "expense", "FY-", "fyzc", "Tfyzc", "Tfyzc", 4},
      {22, "other_income", "SR-", "qtsy", "Tfyzc", "Tfyzc", 5},
      {23, "cash_transfer", "YX-", "", "Tyhcq", "Tyhcq", 15},
      {24, "payable_increase", "YFZ-", "yfkzj", "Tyfys", "Tyfys", 7},
      {25, "payable_decrease", "YFJ-", "yfkjs", "Tyfys", "Tyfys", 7},
      {26, "receivable_increase", "YSZ-", "yskzj", "Tyfys", "Tyfys", 7},
      {27, "receivable_decrease", "YSJ-", "yskjs", "Tyfys", "Tyfys", 7},
      {28, "consign_dispatch", "WF-", "wtfh", "Twtfh", "Twtfh", 8},
      {29, "consign_settlement", "WJ-", "wtjs", "Twtfh", "Twtfh", 8},
      {30, "consign_return", "WT-", "wtth", "Twtfh", "Twtfh", 8},
      {31, "consign_price_adjust", "WTJ-", "wttj", "Twtfh", "Twtfh", 8},
      {40, "product_issue", "CC-", "ccpck", "Tlld", "Tlld", 9},
  };
  return kinds;
}

namespace {
template <class Kind>
const Kind* find_kind(const QList<Kind>& kinds, int djlx) {
  for (const Kind& k : kinds)
    if (k.djlx == djlx) return &k;
  return nullptr;
}
}  // namespace

const DocKind* find_doc_kind(int djlx) { return find_kind(doc_kinds(), djlx); }

const QList<OrderKind>& order_kinds() {
  static const QList<OrderKind> kinds = {
      {1, "purchase_order", "JHD-", "jhdd", "Tjhdd", "100", 1},
      {2, "sales_order", "XSD-", "xsdd", "Txsdd", "200", 2},
  };
  return kinds;
}

const OrderKind* find_order_kind(int djlx) { return find_kind(order_kinds(), djlx); }

}  // namespace shell

namespace {

// The settings column that keeps the highest id a header table gave out
// before rows of it were deleted: documents and orders; none for held retail
// bills and invoice records.
QString id_mark_of(const QString& table) {
  if (table == QLatin1String("prindx")) return QStringLiteral("prindx_lastid");
  if (table == QLatin1String("prindxdd")) return QStringLiteral("prindxdd_lastid");
  return {};
}

// The header tables an id is drawn from; only these names reach the SQL text.
// Above the largest id and above the mark: an id once given out is never
// given again, though its row was deleted. Both reads are answered by a
// primary key.
qint64 next_id(const QString& table) {
  db::Connection& c = account_db();
  c.lockTable(table);
  const QString mark = id_mark_of(table);
  if (mark.isEmpty()) {
    const QVariant v = c.scalar(QStringLiteral("select max(id) as num from %1").arg(table));
    return v.isNull() ? 1 : db::to_int64(v) + 1;
  }
  db::Query q = c.run(
      QStringLiteral("select (select max(id) from %1) as num, (select %2 from xtpz where id=1) as mark").arg(table, mark));
  qint64 top = 0;
  if (q.next()) {
    if (!q.value(0).isNull()) top = db::to_int64(q.value(0));
    if (!q.value(1).isNull()) top = std::max(top, db::to_int64(q.value(1)));
  }
  return top + 1;
}

// prefix + date + "-" + n with n from count + 1 upwards, the first not yet
// carried by a row of the table: counting alone repeats a number once a row
// of that day is gone or was numbered on another day.
QString free_day_number(const QString& table, const QString& prefix, const QDate& date,
                        qint64 count) {
  db::Connection& c = account_db();
  const QString stem = prefix + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-');
  const QString taken = QStringLiteral("select count(*) from %1 where djbh=?").arg(table);
  for (qint64 n = count + 1;; ++n) {
    const QString number = stem + QString::number(n);
    if (db::to_int64(c.scalar(taken, {number})) == 0) return number;
  }
}

struct Counter {
  QString prefix, counter, width;
};

// Only purchase receipts and sales bills keep a counter in the settings row.
Counter counter_of(int kind) {
  if (kind == 1 || kind == 4) {
    const QString stem = kind == 1 ? QStringLiteral("jhd_djbh_serial") : QStringLiteral("xsd_djbh_serial");
    return {shell::find_doc_kind(kind)->prefix, stem, stem + QStringLiteral("_bit")};
  }
  throw db::DbError(QStringLiteral("no numbering counter for document kind %1").arg(kind));
}

}  // namespace

void lock_header() {
  // With the headers, every other table of the lock order a step of the
  // books may write (invoices, orders, held bills, serial numbers, the
  // settings row): the steps are one at a time under the header lock
  // anyway, and none then writes a table it has not locked in order.
  db::lock_tables(account_db(), {QStringLiteral("prindx"), QStringLiteral("billtrack"), QStringLiteral("prindxdd"),
                                 QStringLiteral("prindxcg"), QStringLiteral("serial"), QStringLiteral("xtpz")});
  // What the step may write is decided by the settings as they stand now,
  // not as they stood at this workstation's login; a switch of them takes
  // this lock too, so they hold until the step commits.
  refresh_book_settings();
}

qint64 next_prindx_id() {
  lock_header();
  return next_id(QStringLiteral("prindx"));
}
qint64 next_prindxdd_id() { return next_id(QStringLiteral("prindxdd")); }
qint64 next_prindxcg_id() { return next_id(QStringLiteral("prindxcg")); }
qint64 next_billtrack_id() { return next_id(QStringLiteral("billtrack")); }

void keep_ids_given(db::Connection& c, const QString& table) {
  const QString mark = id_mark_of(table);
  if (mark.isEmpty()) throw db::DbError(QStringLiteral("no id mark for table %1").arg(table));
  // Written only when it rises: the mark of an earlier deletion may stand
  // above every id left.
  c.exec(QStringLiteral("update xtpz set %2=(select max(id) from %1) where id=1 and %2<(select max(id) from %1)")
             .arg(table, mark));
}

QString make_djbh(int kind, const QDate& date) {
  const shell::DocKind* k = shell::find_doc_kind(kind);
  if (!k) throw db::DbError(QStringLiteral("unknown document kind %1").arg(kind));
  const qint64 num = db::to_int64(account_db().scalar(
      QStringLiteral("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?"),
      {kind, date}));
  return free_day_number(QStringLiteral("prindx"), k->prefix, date, num);
}

QString make_djbh_serial(int kind) {
  const Counter ct = counter_of(kind);
  db::Connection& c = account_db();
  db::Query q = c.run(QStringLiteral("select %1 as serial, %2 as width from xtpz where id=1")
                          .arg(ct.counter, ct.width));
  if (!q.next()) throw db::DbError(QStringLiteral("the settings row is missing"));
  const qint64 n = db::to_int64(q.value(QStringLiteral("serial"))) + 1;
  const qint64 w = db::to_int64(q.value(QStringLiteral("width")));
  QString digits = QString::number(n);
  if (w >= 1 && w <= 10) digits = digits.rightJustified(static_cast<int>(w), QLatin1Char('0'));
  return ct.prefix + digits;
}

void advance_djbh_serial(int kind) {
  const Counter ct = counter_of(kind);
  account_db().exec(QStringLiteral("update xtpz set %1=%1+1 where id=1").arg(ct.counter));
}

QString make_ddbh(int kind, const QDate& date) {
  const shell::OrderKind* k = shell::find_order_kind(kind);
  if (!k) throw db::DbError(QStringLiteral("unknown order kind %1").arg(kind));
  const qint64 num = db::to_int64(account_db().scalar(
      QStringLiteral("select count(*) as num from prindxdd where djlx=? and rq=?"), {kind, date}));
  return free_day_number(QStringLiteral("prindxdd"), k->prefix, date, num);
}

void write_pending_header(int kind, qint64 id, const QVariantMap& source) {
  auto text_or_null = [&source](const char* key) {
    const QVariant v = source.value(QLatin1String(key));
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
  };
  account_db().exec(
      QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,djgs,xjyhbm,sfje,ye,"
                     "ckbm,skrq,ckbm2,hh,dj,dzbz,kpje,kh,draft,ifcheck,project_bm,project_mc,yhje,taxje,zhekou,"
                     "in_out_flag,yyid) values (?,?,?,?,?,'',?,?,?,?,0,0,'自定义','1',0,0,?,null,'',1,0,0,0,'',3,'f',"
                     "?,?,0,0,100,0,?)"),
      {id, login_date, source.value(QStringLiteral("dwbm")), make_djbh(kind, login_date.date()), kind,
       text_or_null("jsr"), text_or_null("bmbm"), source.value(QStringLiteral("je")), czy_name,
       source.value(QStringLiteral("ckbm")), text_or_null("project_bm"), text_or_null("project_mc"),
       source.value(QStringLiteral("id"))});
}

bool drop_pending_document(int kind, qint64 source_id) {
  const shell::DocKind* k = shell::find_doc_kind(kind);
  if (!k || k->line_table.isEmpty()) throw db::DbError(QStringLiteral("no pending document of kind %1").arg(kind));
  db::Connection& c = account_db();
  const QVariant id = c.scalar(
      QStringLiteral("select id from prindx where yyid=? and djlx=? and draft=3 and ifcheck='f' and hcbz=0"),
      {source_id, kind});
  if (id.isNull()) return false;
  keep_ids_given(c, QStringLiteral("prindx"));
  c.exec(QStringLiteral("delete from prindx where id=?"), {id});
  c.exec(QStringLiteral("delete from %1 where id=?").arg(k->line_table), {id});
  return true;
}

bool prindx_id_range(const QDate& start, const QDate& end) {
  // The count keeps PostgreSQL from answering max and min by walking the id
  // index until a row of the period turns up, which for an early period means
  // most of the table; this way only the period's part of the date index is read.
  db::Query q = account_db().run(
      QStringLiteral("select max(id) as num1, min(id) as num2, count(*) as num from prindx "
                     "where rq>=? and rq<=?"),
      {start, end});
  if (q.next() && !q.value(QStringLiteral("num1")).isNull()) {
    open_id = db::to_int64(q.value(QStringLiteral("num1")));
    open_id2 = db::to_int64(q.value(QStringLiteral("num2")));
  } else {
    open_id = 0;
    open_id2 = 0;
  }
  return true;
}
