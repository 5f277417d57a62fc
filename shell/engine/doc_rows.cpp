#include "shell/engine/doc_rows.h"

#include <QHash>
#include <QPair>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"

namespace shell {

const QString kShortageRefused = QStringLiteral("商品库存数量不够。");

const QStringList kHeaderColumns = {
    "id",   "rq",   "dwbm",  "djbh",  "djlx",  "zy",         "jsr",        "bmbm",
    "je",   "zdr",  "hcd",   "hcbz",  "djgs",  "xjyhbm",     "sfje",       "ye",
    "ckbm", "skrq", "ckbm2", "hh",    "dj",    "dzbz",       "kpje",       "kh",
    "draft", "ifcheck", "project_bm", "project_mc", "yhje", "taxje", "zhekou", "in_out_flag"};

// The value under a column name given in ASCII, found without building the
// name on the heap: a save reads several of every line. Null when missing.
QVariant value_of(const QVariantMap& m, const char* key) {
  char16_t name[64];
  qsizetype n = 0;
  while (key[n] && n < qsizetype(std::size(name))) {
    name[n] = char16_t(uchar(key[n]));
    ++n;
  }
  if (key[n]) return m.value(QLatin1String(key));
  const auto it = m.constFind(QString::fromRawData(reinterpret_cast<const QChar*>(name), n));
  return it == m.cend() ? QVariant() : it.value();
}

QString text_of(const QVariantMap& m, const char* key) { return value_of(m, key).toString().trimmed(); }
double number_of(const QVariantMap& m, const char* key) { return value_of(m, key).toDouble(); }
bool has_goods(const QVariantMap& line) {
  const auto it = line.constFind(QStringLiteral("spbm"));
  if (it == line.cend()) return false;
  // Read in place: every step of a save asks this of every line.
  if (it->typeId() == QMetaType::QString) {
    for (QChar c : *static_cast<const QString*>(it->constData()))
      if (!c.isSpace()) return true;
    return false;
  }
  for (QChar c : it->toString())
    if (!c.isSpace()) return true;
  return false;
}

QVariant null_if_empty(const QVariant& v) {
  return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

QDate date_of(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QVariant stored_date(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

QString moment(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

namespace {

// An insert statement as a whole: the table, the column list and which of
// its columns are bound. Two lists of one table (a header written by two
// steps, in two column orders) are two statements. A list is told by its
// data, as the saves name their columns in a few fixed lists: hashing every
// name of a line's list for each line it writes cost more than the insert's
// binding. The kept copy holds on to the list's data, so no other list can
// come to the address it is found by.
struct InsertShape {
  QString table;
  const QString* columns;
  quint64 present;
  bool operator==(const InsertShape&) const = default;
};

size_t qHash(const InsertShape& k, size_t seed = 0) {
  return qHashMulti(seed, k.table, quintptr(k.columns), k.present);
}

// The statement text for one table and one set of non-null columns, made once:
// documents write many lines with the same columns.
const QString& insert_text(const QString& table, const QStringList& columns, quint64 present) {
  struct Made {
    QStringList columns;  // kept
    QString text;
  };
  static QHash<InsertShape, Made> made;
  InsertShape key{table, columns.constData(), present};
  auto it = made.constFind(key);
  if (it != made.constEnd()) return it->text;
  if (made.size() >= 1024) made.clear();  // lists made on the fly, never seen again
  QStringList names, marks;
  for (int i = 0; i < columns.size(); ++i)
    if (present & (quint64(1) << i)) {
      names << columns[i];
      marks << QStringLiteral("?");
    }
  return made
      .insert(std::move(key), {columns, QStringLiteral("insert into %1 (%2) values (%3)")
                                            .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))})
      ->text;
}

// Each column's place in a list of columns, made once per list: the saves
// name their columns in a few fixed lists. The kept copy holds on to the
// list's data, so no other list can come to the address it is found by.
struct Places {
  QStringList columns;
  QHash<QString, int> at;
  // The places of names the code gives as literals, by their address: a
  // name looked up as text would be copied into a string each time.
  QHash<const char*, int> literal;
  int of(const char* name) {
    auto it = literal.constFind(name);
    if (it == literal.constEnd()) it = literal.insert(name, at.value(QLatin1String(name), -1));
    return *it;
  }
};

Places& places_of(const QStringList& columns) {
  static QHash<const QString*, Places> made;
  auto it = made.find(columns.constData());
  if (it != made.end()) return *it;
  if (made.size() >= 256) made.clear();  // lists made on the fly, never seen again
  Places p{columns, {}, {}};
  for (int i = 0; i < columns.size(); ++i) p.at.insert(columns[i], i);
  return *made.insert(columns.constData(), p);
}

// A list of a stock line's columns with its cost amount after them, made
// once per list (as places_of keeps them).
const QStringList& with_cost_amount(const QStringList& columns) {
  static QHash<const QString*, std::pair<QStringList, QStringList>> made;  // kept list, extended list
  auto it = made.constFind(columns.constData());
  if (it != made.constEnd()) return it->second;
  if (made.size() >= 256) made.clear();
  QStringList extended = columns;
  extended << QStringLiteral("cbje");
  return made.insert(columns.constData(), {columns, extended})->second;
}

}  // namespace

void insert_values(const QString& table, const QStringList& columns, const QVariantList& values) {
  Q_ASSERT(columns.size() <= 64 && values.size() == columns.size());
  // A stock line that carries its cost is written with the cost amount of
  // its quantity and unit cost, whatever the caller read or left out.
  const QStringList* written = &columns;
  double costAmount = 0;
  if (schema::carries_cost_amount(table)) {
    Places& at = places_of(columns);
    const int sl = at.of("sl"), cbjj = at.of("cbjj");
    if (sl >= 0 && cbjj >= 0 && at.of("cbje") < 0) {
      written = &with_cost_amount(columns);
      costAmount = schema::cost_amount(db::to_double(values[sl]), db::to_double(values[cbjj]));
    }
  }
  Q_ASSERT(written->size() <= 64);
  quint64 present = 0;
  QVariantList bound;
  bound.reserve(written->size());
  for (int i = 0; i < values.size(); ++i) {
    if (values[i].isNull()) continue;
    present |= quint64(1) << i;
    bound << values[i];
  }
  if (written != &columns) {
    present |= quint64(1) << values.size();
    bound << costAmount;
  }
  account_db().exec(insert_text(table, *written, present), bound);
}

void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values) {
  insert_row(table, columns, values, {});
}

void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values,
                std::initializer_list<Given> given) {
  // One walk over the values, each put in its column's place: looking every
  // column up in the map costs a string comparison per level of it.
  QVariantList ordered(columns.size());
  Places& places = places_of(columns);
  const QHash<QString, int>& at = places.at;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const auto place = at.constFind(it.key());
    if (place != at.cend()) ordered[*place] = it.value();
  }
  for (const Given& g : given)
    if (const int place = places.of(g.first); place >= 0) ordered[place] = g.second;
  insert_values(table, columns, ordered);
}

QVariantMap read_row(const QString& sql, const QVariantList& values) {
  QVariantMap out;
  db::Query q = account_db().run(sql, values);
  if (!q.next()) return out;
  for (int i = 0; i < q.columnCount(); ++i) out.insert(q.columnName(i).toLower(), q.value(i));
  return out;
}

QList<QVariantMap> read_rows(const QString& sql, const QVariantList& values) {
  QList<QVariantMap> out;
  db::Query q = account_db().run(sql, values);
  // The names once for every row: a settlement reads hundreds.
  QStringList names;
  while (q.next()) {
    if (names.isEmpty())
      for (int i = 0; i < q.columnCount(); ++i) names << q.columnName(i).toLower();
    QVariantMap row;
    for (int i = 0; i < names.size(); ++i) row.insert(names[i], q.value(i));
    out << row;
  }
  return out;
}

QString in_list_marks(const QVariantList& values, qsizetype from, qsizetype n, QVariantList& bound) {
  qsizetype size = 1;
  while (size < n) size *= 2;
  bound.reserve(bound.size() + size);
  for (qsizetype i = 0; i < size; ++i) bound << values[from + std::min(i, n - 1)];
  // A few sizes only (powers of two up to the chunk): each list made once.
  static QHash<qsizetype, QString> made;
  auto it = made.constFind(size);
  if (it == made.constEnd()) {
    QString marks;
    for (qsizetype i = 0; i < size; ++i) marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    it = made.insert(size, marks);
  }
  return *it;
}

void for_rows_in(const QString& select_where, const QVariantList& values, const std::function<void(db::Query&)>& row) {
  for (qsizetype from = 0; from < values.size(); from += kInListChunk) {
    QVariantList bound;
    const QString marks =
        in_list_marks(values, from, std::min<qsizetype>(kInListChunk, values.size() - from), bound);
    db::Query q = account_db().run(select_where + QStringLiteral(" in (") + marks + QLatin1Char(')'), bound);
    while (q.next()) row(q);
  }
}

QList<QVariantMap> read_rows_in(const QString& select_where, const QVariantList& values) {
  QList<QVariantMap> out;
  for (qsizetype from = 0; from < values.size(); from += kInListChunk) {
    QVariantList bound;
    const QString marks =
        in_list_marks(values, from, std::min<qsizetype>(kInListChunk, values.size() - from), bound);
    out << read_rows(select_where + QStringLiteral(" in (") + marks + QLatin1Char(')'), bound);
  }
  return out;
}

QString make_number(int djlx, const QVariantMap& header, int counter_switch) {
  if (sys_config.djbh_modify) return text_of(header, "djbh");
  if (counter_switch > 0 && sys_config.KG[counter_switch]) {
    const QString n = make_djbh_serial(djlx);
    advance_djbh_serial(djlx);
    return n;
  }
  return make_djbh(djlx, date_of(header.value("rq")));
}


const QString kAlreadyReversed = QStringLiteral("该单据已经被红冲，不能再红冲。  ");

bool claim_reversal(qint64 id, ReversalResult& r) {
  db::Connection& c = account_db();
  // A voucher settling the document keeps its lines: its 重选单据 or
  // reversal releases them.
  if (c.execAffected(QStringLiteral("update prindx set hcbz=1 where id=? and hcbz=0 and hcd=0"), {id}) != 1) {
    r.already_done = true;
    r.message = kAlreadyReversed;
    return false;
  }
  return true;
}

QVariantMap reversal_header(const QVariantMap& doc, qint64 copy_id, const QStringList& copied,
                            const QStringList& negated) {
  QVariantMap c;
  for (const QString& k : copied) c[k] = doc.value(k);
  for (const QString& k : negated) c[k] = doc.value(k).isNull() ? QVariant() : QVariant(-doc.value(k).toDouble());
  // The copy stays under the document's project, whatever the kind, so that
  // the two cancel in every list and total narrowed by project.
  for (const char* k : {"project_bm", "project_mc"}) c[k] = doc.value(QLatin1String(k));
  c["id"] = copy_id;
  c["rq"] = login_date;
  c["zy"] = QStringLiteral("（红字反冲）");
  c["zdr"] = czy_name;
  c["hcd"] = 1;
  c["hcbz"] = 1;
  return c;
}

const QString kDocumentGone = QStringLiteral("单据已经被删除。  ");

QString document_gone(qint64 id) {
  return account_db().scalar(QStringLiteral("select 1 from prindx where id=?"), {id}).isNull() ? kDocumentGone
                                                                                               : QString();
}

QString pending_gone(int kind, qint64 source) {
  if (source == 0) return {};
  return account_db()
                 .scalar(QStringLiteral("select 1 from prindx where djlx=? and yyid=? limit 1"), {kind, source})
                 .isNull()
             ? kDocumentGone
             : QString();
}

bool number_posted(const QString& djbh, qint64 own_id) {
  return !account_db()
              .scalar(QStringLiteral("select 1 from prindx where djbh = ? and draft = 0 and id <> ? limit 1"),
                      {djbh, own_id})
              .isNull();
}

bool uses_serials(const QString& spbm) {
  return account_db().scalar(QStringLiteral("select isusesn from spbm where spbm = ?"), {spbm}).toInt() != 0;
}

qint64 write_discount_document(const QVariantMap& source, double amount, const QString& memo, const QString& zy) {
  constexpr int kExpense = 21;
  const qint64 id = next_prindx_id() + 1;
  QVariantMap d;
  d["id"] = id;
  d["rq"] = source.value("rq");
  d["dwbm"] = source.value("dwbm");
  d["djbh"] = make_djbh(kExpense, login_date.date());
  d["djlx"] = kExpense;
  d["zy"] = zy;
  d["jsr"] = null_if_empty(source.value("jsr"));
  d["bmbm"] = null_if_empty(source.value("bmbm"));
  d["je"] = amount;
  d["zdr"] = source.value("zdr");
  d["hcd"] = 0;
  d["hcbz"] = 0;
  d["djgs"] = source.value("djgs");
  // Bound as text: an account code such as "01" stays as it is.
  d["xjyhbm"] = null_if_empty(source.value("xjyhbm")).isNull() ? QStringLiteral("1")
                                                                : source.value("xjyhbm").toString();
  d["sfje"] = source.value("sfje");
  d["ye"] = source.value("ye");
  d["ckbm"] = null_if_empty(source.value("ckbm"));
  d["skrq"] = source.value("skrq");
  d["ckbm2"] = source.value("ckbm2").isNull() ? QVariant(QString()) : source.value("ckbm2");
  const int hh = source.value("hh").toInt();
  d["hh"] = source.value("hh").isNull() || hh > 32767 ? 1 : hh;
  d["dj"] = source.value("dj").isNull() ? 0.0 : source.value("dj").toDouble();
  d["dzbz"] = 0;
  d["kpje"] = 0;
  d["kh"] = source.value("kh").isNull() ? QVariant(QString()) : source.value("kh");
  d["draft"] = 0;
  d["ifcheck"] = QStringLiteral("t");
  d["project_bm"] = null_if_empty(source.value("project_bm"));
  d["project_mc"] = null_if_empty(source.value("project_mc"));
  d["yhje"] = amount;
  d["taxje"] = 0;
  d["zhekou"] = 100;
  d["in_out_flag"] = 0;
  insert_row(QStringLiteral("prindx"), kHeaderColumns, d);
  account_db().exec(QStringLiteral("insert into fyzc (id,hh,bm,je,bz) values (?,1,'1000',?,?)"), {id, amount, memo});
  return id;
}

bool is_discount_document(qint64 id) {
  return db::to_int64(account_db().scalar(
             QStringLiteral("select count(*) from prindx p join fyzc f on f.id=p.id where p.id=? and p.djlx=21 and "
                            "f.bm='1000'"),
             {id})) > 0;
}

}  // namespace shell
