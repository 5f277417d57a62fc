#include "ledgers/invoices/invoice_records.h"

#include <QHash>
#include <QSet>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace ledgers {

const QStringList kInvoiceLineColumns = {
    QStringLiteral("billtrack_id"), QStringLiteral("ckbm"),  QStringLiteral("spbm"),      QStringLiteral("spmc"),
    QStringLiteral("spgg"),         QStringLiteral("person_id"), QStringLiteral("person_name"), QStringLiteral("xsje"),
    QStringLiteral("xssl"),         QStringLiteral("kpje"),  QStringLiteral("kpsl"),      QStringLiteral("wkpje"),
    QStringLiteral("wkpsl"),        QStringLiteral("checktime"), QStringLiteral("comment"),
    QStringLiteral("hh")};

namespace {

QString stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

using Pair = QPair<QString, QString>;

QList<Pair> pairs_of(const QList<QVariantMap>& lines) {
  QList<Pair> out;
  QSet<Pair> seen;
  for (const QVariantMap& l : lines) {
    const Pair p{l.value("ckbm").toString(), l.value("spbm").toString()};
    if (!seen.contains(p)) {
      seen.insert(p);
      out << p;
    }
  }
  return out;
}

void write_lines(qint64 record_id, const QList<QVariantMap>& lines) {
  for (QVariantMap l : lines) {
    l["billtrack_id"] = record_id;
    for (const char* k : {"xsje", "xssl", "kpje", "kpsl", "wkpje", "wkpsl"}) l[k] = shell::number_of(l, k);
    for (const char* k : {"ckbm", "spbm", "spmc", "spgg", "person_name", "checktime", "comment"})
      l[k] = shell::text_of(l, k);
    l["hh"] = l.value("hh").toInt();
    shell::insert_row(QStringLiteral("billtrackspbm"), kInvoiceLineColumns, l);
  }
}

double sum_kpje(const QList<QVariantMap>& lines) {
  double total = 0;
  for (const QVariantMap& l : lines) total += shell::number_of(l, "kpje");
  return total;
}

// The totals rows of the lines' warehouses and goods, made when missing (the
// goods' name and model as the line has them), then recounted.
void recount_totals(const QList<QVariantMap>& lines, const QDateTime& now) {
  db::Connection& c = account_db();
  for (const Pair& p : pairs_of(lines)) {
    if (c.scalar(QStringLiteral("select count(*) from billtrackspbmsumtable where ckbm=? and spbm=?"),
                 {p.first, p.second})
            .toLongLong() == 0) {
      QVariantMap named;
      for (const QVariantMap& l : lines)
        if (l.value("ckbm").toString() == p.first && l.value("spbm").toString() == p.second) {
          named = l;
          break;
        }
      c.exec(QStringLiteral("insert into billtrackspbmsumtable (ckbm,spbm,spmc,spgg,xsje,kpje,cjsj,xssl,kpsl) "
                            "values (?,?,?,?,0,0,?,0,0)"),
             {p.first, p.second, shell::text_of(named, "spmc"), shell::text_of(named, "spgg"), stamp(now)});
    }
    shell::recount_invoiced_total(p.first, p.second);
  }
}

// The locks of every invoice step, in the program's order: the header lock
// that a bill's reversal takes before it deletes the bill's invoices, then
// the invoice records.
void lock_invoices() {
  lock_header();
  account_db().lockTable(QStringLiteral("billtrack"));
}

// What a step writes passes the save check; amounts are recorded as entered
// (beyond what is open, negative or 0). Empty when the step may write.
QString check_invoice(double total, const QList<QVariantMap>& lines) {
  return shell::check_written(QStringLiteral("billtrack"), {{"money", total}}, QStringLiteral("billtrackspbm"), lines);
}

// A new record's bill, read again under the locks: the entry's lines were
// read from a bill not reversed, so a bill reversed (or deleted) since takes
// none of them, kBillNotLive. An entry without lines (a reversed bill's)
// records its 0.
QString bill_still_there(qint64 prindx_id, const QList<QVariantMap>& lines) {
  const QVariant hcbz = account_db().scalar(QStringLiteral("select hcbz from prindx where id=?"), {prindx_id});
  if (hcbz.isNull() || (!lines.isEmpty() && hcbz.toInt() != 0)) return kBillNotLive;
  return QString();
}

// The record a list showed, as it stands now: matched by its id, its bill
// and its recording time, so a record that took a removed one's id is not
// taken for it. Its money, or an empty map when it is gone.
const QString kShownRecord =
    QStringLiteral("select money from billtrack where id=? and prindx_id=? and checktime=?");

QVariantList shown_values(const InvoiceRecord& record) {
  return {record.id, record.prindx_id, record.checktime};
}

// An edit or delete of the record: under the locks its money is read into
// `found`, and what is written is checked; kDocumentGone when the record is
// gone.
QString lock_record(const InvoiceRecord& record, QVariantMap& found, double total, const QList<QVariantMap>& lines) {
  lock_invoices();
  found = shell::read_row(kShownRecord, shown_values(record));
  if (found.isEmpty()) return shell::kDocumentGone;
  return check_invoice(total, lines);
}

}  // namespace

const QString kBillNotLive = QStringLiteral("单据已红冲，不能开票。  ");

QList<QVariantMap> invoice_entry_lines(qint64 prindx_id, const QString& djlx, const QDateTime& opened) {
  const QList<QVariantMap> sales = shell::read_rows(
      QStringLiteral("select a.ckbm,b.hh,b.spbm,c.spmc,c.spgg,b.zkje as xsje,b.sl as xssl from prindx a,xsd b,spbm c "
                     "where a.id=b.id and a.hcbz<>1 and b.spbm=c.spbm and a.id=? and a.djlx=? order by b.hh"),
      {prindx_id, djlx.trimmed().toInt()});
  // What the document's invoices took of each of its lines: two lines of
  // one goods item keep their own open amount and quantity.
  QHash<int, QVariantMap> invoiced;
  for (const QVariantMap& d : shell::read_rows(
           QStringLiteral("select b.hh,coalesce(sum(b.kpje),0) as sumkpje,coalesce(sum(b.kpsl),0) as sumkpsl "
                          "from billtrack a,billtrackspbm b where a.id=b.billtrack_id and a.prindx_id=? group by b.hh"),
           {prindx_id}))
    invoiced.insert(d.value("hh").toInt(), d);
  QList<QVariantMap> rows;
  for (const QVariantMap& s : sales) {
    const int hh = s.value("hh").toInt();
    const QVariantMap done = invoiced.value(hh);
    QVariantMap r;
    r["billtrack_id"] = 0;
    r["hh"] = hh;
    for (const char* k : {"ckbm", "spbm", "spmc", "spgg"}) r[k] = shell::text_of(s, k);
    r["person_id"] = czy_id;
    r["person_name"] = czy_name;
    r["xsje"] = shell::number_of(s, "xsje");
    r["kpje"] = 0.0;
    r["wkpje"] = shell::number_of(s, "xsje") - shell::number_of(done, "sumkpje");
    r["xssl"] = shell::number_of(s, "xssl");
    r["kpsl"] = 0.0;
    r["wkpsl"] = shell::number_of(s, "xssl") - shell::number_of(done, "sumkpsl");
    r["checktime"] = stamp(opened);
    r["comment"] = QString();
    rows << r;
  }
  return rows;
}

shell::SaveResult record_invoice(qint64 prindx_id, const QList<QVariantMap>& lines, const QDateTime& now) {
  shell::SaveResult r;
  try {
    db::Connection& c = account_db();
    db::Transaction t(c);
    const double total = sum_kpje(lines);
    lock_invoices();
    r.message = bill_still_there(prindx_id, lines);
    if (r.message.isEmpty()) r.message = check_invoice(total, lines);
    if (!r.message.isEmpty()) return r;
    const qint64 id = next_billtrack_id();
    write_lines(id, lines);
    c.exec(QStringLiteral("insert into billtrack (id,prindx_id,person_id,person_name,money,checktime,comment) "
                          "values (?,?,?,?,?,?,'')"),
           {id, prindx_id, czy_id, czy_name, total, stamp(now)});
    c.exec(QStringLiteral("update prindx set kpje=kpje+? where id=?"), {total, prindx_id});
    recount_totals(lines, now);
    t.commit();
    r.ok = true;
    r.id = id;
  } catch (const db::DbError& e) {
    r.message = shell::save_failed("invoice record", e);
  }
  return r;
}

InvoiceRecord invoice_record(const QVariantMap& row) {
  return {row.value("id").toLongLong(), row.value("prindx_id").toLongLong(), row.value("checktime").toString()};
}

bool invoice_gone(const InvoiceRecord& record) {
  return shell::read_row(kShownRecord, shown_values(record)).isEmpty();
}

QList<QVariantMap> invoice_lines(const InvoiceRecord& record) {
  return shell::read_rows(QStringLiteral("select s.* from billtrack b, billtrackspbm s where b.id=? and b.prindx_id=? "
                                         "and b.checktime=? and s.billtrack_id=b.id order by s.hh"),
                          shown_values(record));
}

shell::SaveResult update_invoice(const InvoiceRecord& record, const QList<QVariantMap>& lines) {
  shell::SaveResult r;
  try {
    db::Connection& c = account_db();
    db::Transaction t(c);
    const double total = sum_kpje(lines);
    QVariantMap found;
    r.message = lock_record(record, found, total, lines);
    if (!r.message.isEmpty()) return r;
    const QList<QVariantMap> before = invoice_lines(record);
    c.exec(QStringLiteral("delete from billtrackspbm where billtrack_id=?"), {record.id});
    write_lines(record.id, lines);
    c.exec(QStringLiteral("update billtrack set money=? where id=?"), {total, record.id});
    c.exec(QStringLiteral("update prindx set kpje=kpje+? where id=?"),
           {total - shell::number_of(found, "money"), record.prindx_id});
    recount_totals(before + lines, QDateTime::currentDateTime());
    t.commit();
    r.ok = true;
    r.id = record.id;
  } catch (const db::DbError& e) {
    r.message = shell::save_failed("invoice edit", e);
  }
  return r;
}

shell::SaveResult delete_invoice(const InvoiceRecord& record) {
  shell::SaveResult r;
  try {
    db::Connection& c = account_db();
    db::Transaction t(c);
    QVariantMap found;
    r.message = lock_record(record, found, 0, {});
    if (!r.message.isEmpty()) return r;
    const QList<QVariantMap> lines = invoice_lines(record);
    c.exec(QStringLiteral("delete from billtrack where id=?"), {record.id});
    c.exec(QStringLiteral("update prindx set kpje=kpje-? where id=?"),
           {shell::number_of(found, "money"), record.prindx_id});
    c.exec(QStringLiteral("delete from billtrackspbm where billtrack_id=?"), {record.id});
    for (const Pair& p : pairs_of(lines)) shell::recount_invoiced_total(p.first, p.second);
    t.commit();
    r.ok = true;
    r.id = record.id;
  } catch (const db::DbError& e) {
    r.message = shell::save_failed("invoice delete", e);
  }
  return r;
}

}  // namespace ledgers
