#include "schema/schema.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUuid>

#include "platform/db/crash_point.h"
#include "platform/db/script.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

namespace schema {
namespace {

QString readResource(const QString& name) {
  QFile f(QStringLiteral(":/schema/") + name);
  if (!f.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("missing script %1").arg(name));
  return QString::fromUtf8(f.readAll());
}

QStringList scriptsMatching(bool seeds) {
  QStringList names = QDir(QStringLiteral(":/schema")).entryList(QDir::Files, QDir::Name);
  QStringList out;
  // The shell's tables first: later scripts may rely on them.
  for (const QString& n : names) {
    if (!n.endsWith(QLatin1String(".sql")) || n == QLatin1String("master.sql")) continue;
    if (n.startsWith(QLatin1String("seed")) != seeds) continue;
    if (n == QLatin1String("shell.sql") || n == QLatin1String("seed.sql")) out.prepend(n);
    else out << n;
  }
  return out;
}

bool safeIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
  return re.match(s).hasMatch();
}

// Read from the catalogue: a statement over the table itself, kept prepared,
// would outlive the change of its columns. On PostgreSQL from the system
// tables rather than the standard views, which take far longer to plan.
bool hasColumn(db::Connection& c, const QString& table, const QString& column) {
  const QString sql =
      c.engine() == db::Engine::PostgreSQL
          ? QStringLiteral("select count(*) from pg_attribute a join pg_class t on t.oid=a.attrelid "
                           "where t.relnamespace=cast(current_schema() as regnamespace) and t.relkind in ('r','p','v','f') "
                           "and t.relname=cast(cast(? as text) as name) and a.attname=cast(cast(? as text) as name) "
                           "and a.attnum>0 and not a.attisdropped")
          : QStringLiteral("select count(*) from pragma_table_info(?) where name=?");
  return db::to_int64(c.scalar(sql, {table, column})) > 0;
}

// A table or index the installed scripts make, with the statement making it;
// names in lower case.
struct Made {
  bool index;
  QString name;
  QString table;
  QString sql;
};

QList<Made> made_by_scripts(db::Engine engine) {
  static const QRegularExpression table(QStringLiteral("^create\\s+table\\s+(\\w+)"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression index(
      QStringLiteral("^create\\s+(?:unique\\s+)?index\\s+(\\w+)\\s+on\\s+(\\w+)"),
      QRegularExpression::CaseInsensitiveOption);
  QList<Made> out;
  for (const QString& n : scriptsMatching(false))
    for (const QString& sql : db::script_statements(readResource(n), engine)) {
      if (const auto m = table.match(sql); m.hasMatch())
        out.push_back({false, m.captured(1).toLower(), m.captured(1).toLower(), sql});
      else if (const auto i = index.match(sql); i.hasMatch())
        out.push_back({true, i.captured(1).toLower(), i.captured(2).toLower(), sql});
    }
  return out;
}

// The seed scripts' statements that insert into the table.
QStringList seed_rows(const QString& table, db::Engine engine) {
  static const QRegularExpression insert(QStringLiteral("^insert\\s+into\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const QString& n : scriptsMatching(true))
    for (const QString& sql : db::script_statements(readResource(n), engine))
      if (const auto m = insert.match(sql); m.hasMatch() && m.captured(1).compare(table, Qt::CaseInsensitive) == 0)
        out << sql;
  return out;
}

// The tables, or the indexes, of the set, in lower case.
QSet<QString> lower_names(db::Connection& c, bool indexes) {
  // On PostgreSQL the catalogue itself: the standard views cost more to plan
  // in a new session than the whole read.
  db::Query q =
      c.engine() == db::Engine::PostgreSQL
          ? c.run(QStringLiteral("select relname from pg_class where relnamespace=cast(current_schema() as regnamespace) "
                                 "and relkind in (?,?)"),
                  indexes ? QVariantList{QStringLiteral("i"), QStringLiteral("I")}
                          : QVariantList{QStringLiteral("r"), QStringLiteral("p")})
          : c.run(QStringLiteral("select name from sqlite_master where type=?"),
                  {indexes ? QStringLiteral("index") : QStringLiteral("table")});
  QSet<QString> out;
  while (q.next()) out.insert(q.value(0).toString().toLower());
  return out;
}

// Two workstations bringing one set up at once: the second waits here and then
// finds the table or index made. (SQLite: the write transaction holds the file.)
void lock_for_changes(db::Connection& c) { c.lockTable(QStringLiteral("xtpz")); }

// Taken while the registry of account sets is made on a server.
constexpr qint64 kRegistryLock = 0x74616c6c7972LL;

}  // namespace

QStringList account_set_scripts() { return scriptsMatching(false); }

const QHash<QString, ColumnType>& table_columns(const QString& table) {
  static const QHash<QString, QHash<QString, ColumnType>> declared = [] {
    static const QRegularExpression text(QStringLiteral("^(\\w+)\\s+n?(?:var)?char\\s*\\(\\s*(\\d+)\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("^(\\w+)\\s+(?:float|real|double)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("^(\\w+)\\s+(?:datetime|date|timestamp)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QHash<QString, ColumnType>> out;
    for (const Made& m : made_by_scripts(db::Engine::SQLite)) {
      if (m.index) continue;
      const qsizetype open = m.sql.indexOf(QLatin1Char('('));
      if (open < 0) continue;
      QHash<QString, ColumnType>& columns = out[m.table];
      // One column to a line, as every script writes them.
      for (const QString& line : m.sql.mid(open + 1).split(QLatin1Char('\n'))) {
        const QString def = line.trimmed();
        if (const auto t = text.match(def); t.hasMatch())
          columns.insert(t.captured(1).toLower(), {ColumnType::Text, t.captured(2).toInt()});
        else if (const auto n = number.match(def); n.hasMatch())
          columns.insert(n.captured(1).toLower(), {ColumnType::Number, 0});
        else if (const auto d = date.match(def); d.hasMatch())
          columns.insert(d.captured(1).toLower(), {ColumnType::Date, 0});
      }
    }
    return out;
  }();
  static const QHash<QString, ColumnType> none;
  const auto it = declared.constFind(table.toLower());
  return it == declared.constEnd() ? none : *it;
}

ColumnType column_type(const QString& table, const QString& column) {
  return table_columns(table).value(column.toLower());
}

bool carries_cost_amount(const QString& table) {
  for (const char* t : kCostAmountTables)
    if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
  return false;
}

double cost_amount(double sl, double cbjj) { return text::round_to(sl * cbjj, 2); }

QString cost_amount_sql(db::Engine engine, const QString& sl, const QString& cbjj) {
  if (engine == db::Engine::PostgreSQL) {
    // The product as a decimal takes its 15 significant digits, and rounds
    // half away from zero.
    return QStringLiteral("cast(round(cast(coalesce(%1*%2,0) as numeric),2) as double precision)").arg(sl, cbjj);
  }
  // The engine's own round() works on the binary value. Away from a half
  // cent (and below 10^9) the binary product and its 15 significant digits
  // round alike: whole cents, divided by 100, give the double the decimal
  // text reads as. Near one, and for larger amounts, the 15 significant
  // digits are rounded as text (below 0.001 nothing is left, from 10^15 on
  // there are no cents to round).
  const QString p = QStringLiteral("coalesce(%1*%2,0)").arg(sl, cbjj);
  const QString asText = QStringLiteral(
      "(select case when instr(t,'e')>0 then case when a<1 then 0.0 else s*cast(t as real) end "
      "else s*(cast(substr(u,1,instr(u,'.')-1)||substr(u,instr(u,'.')+1,2) as integer)+"
      "(substr(u,instr(u,'.')+3,1)>='5'))/100.0 end "
      "from (select t,a,s,t||case when instr(t,'.')=0 then '.' else '' end||'00' as u "
      "from (select printf('%.15g',abs(v)) as t,abs(v) as a,case when v<0 then -1 else 1 end as s "
      "from (select %1 as v))))").arg(p);
  return QStringLiteral("(case when abs(%1)<1000000000 and abs(abs(%1)*100-cast(abs(%1)*100 as integer)-0.5)>0.001 "
                        "then cast(%1*100+case when %1<0 then -0.5 else 0.5 end as integer)/100.0 else %2 end)")
      .arg(p, asText);
}

void fill_cost_amounts(db::Connection& c, const char* table) {
  const QString amount = cost_amount_sql(c.engine(), QStringLiteral("sl"), QStringLiteral("cbjj"));
  const QString differs = c.engine() == db::Engine::PostgreSQL ? QStringLiteral("is distinct from") : QStringLiteral("is not");
  c.exec(QStringLiteral("update %1 set cbje=%2 where cbje %3 %2").arg(QLatin1String(table), amount, differs));
}

void mark_absolute_issues(db::Connection& c, const char* table) {
  // Each table's issuing lines and the cost they left at; an assembly issues
  // its consumed lines only. A sales bill whose goods wait in a product issue
  // moved nothing itself.
  struct Issuing {
    const char* table;
    const char* cost;
    const char* which;
  };
  static constexpr Issuing kIssuing[] = {
      {"jhthd", "cbjj", ""}, {"xsd", "cbjj", ""},  {"lsd", "cbjj", ""},   {"wtfh", "cbjj", ""},
      {"chyk", "cbjj", ""},  {"chtj", "cbjj", ""}, {"lld", "dj", ""},     {"bsd", "dj", ""},
      {"jjhcd", "dj", ""},   {"jcd", "dj", ""},    {"ccpck", "dj", ""},   {"zzcx", "dj", " and coalesce(rkckbz,'')<>'1'"}};
  for (const Issuing& i : kIssuing) {
    if (qstrcmp(i.table, table) != 0) continue;
    c.exec(QStringLiteral("update %1 set jdzbz=1 where %2<=-0.0000005%3 and id in "
                          "(select id from prindx where draft=0 and coalesce(in_out_flag,0)=0)")
               .arg(QLatin1String(i.table), QLatin1String(i.cost), QLatin1String(i.which)));
  }
}

void raise_id_marks(db::Connection& c, const char*) {
  // Each column naming a document or an order by id, with the mark kept
  // above it. The headers' own ids are not listed: the id source reads the
  // largest beside the mark.
  struct Naming {
    const char* table;
    const char* column;
    const char* mark;
  };
  static constexpr Naming kNaming[] = {
      // What names a document: its serial rows, the pending product receipt
      // or issue of a receipt or bill, invoice records, the settlement lines
      // of vouchers, the returns' source lines and every line table's own id.
      {"serial", "prindxid", "prindx_lastid"}, {"prindx", "yyid", "prindx_lastid"},
      {"billtrack", "prindx_id", "prindx_lastid"}, {"fkd", "djid", "prindx_lastid"},
      {"skd", "djid", "prindx_lastid"},      {"jhthd", "yyid", "prindx_lastid"},
      {"xsthd", "yyid", "prindx_lastid"},    {"lsthd", "yyid", "prindx_lastid"},
      {"jhd", "id", "prindx_lastid"},        {"jhthd", "id", "prindx_lastid"},
      {"fkd", "id", "prindx_lastid"},        {"xsd", "id", "prindx_lastid"},
      {"xsthd", "id", "prindx_lastid"},      {"skd", "id", "prindx_lastid"},
      {"lsd", "id", "prindx_lastid"},        {"lsthd", "id", "prindx_lastid"},
      {"lld", "id", "prindx_lastid"},        {"tld", "id", "prindx_lastid"},
      {"ccprk", "id", "prindx_lastid"},      {"ccpck", "id", "prindx_lastid"},
      {"bsd", "id", "prindx_lastid"},        {"byd", "id", "prindx_lastid"},
      {"chyk", "id", "prindx_lastid"},       {"chtj", "id", "prindx_lastid"},
      {"zzcx", "id", "prindx_lastid"},       {"jjd", "id", "prindx_lastid"},
      {"jjhcd", "id", "prindx_lastid"},      {"jcd", "id", "prindx_lastid"},
      {"jchrd", "id", "prindx_lastid"},      {"fyzc", "id", "prindx_lastid"},
      {"qtsy", "id", "prindx_lastid"},       {"yfkzj", "id", "prindx_lastid"},
      {"yfkjs", "id", "prindx_lastid"},      {"yskzj", "id", "prindx_lastid"},
      {"yskjs", "id", "prindx_lastid"},      {"wtfh", "id", "prindx_lastid"},
      {"wtjs", "id", "prindx_lastid"},       {"wtth", "id", "prindx_lastid"},
      {"wttj", "id", "prindx_lastid"},
      // What names an order: the receipt, bill and retail lines taken from
      // it, and its own lines.
      {"jhd", "yyid", "prindxdd_lastid"},    {"xsd", "yyid", "prindxdd_lastid"},
      {"lsd", "yyid", "prindxdd_lastid"},    {"jhdd", "id", "prindxdd_lastid"},
      {"xsdd", "id", "prindxdd_lastid"},
  };
  for (const char* mark : {"prindx_lastid", "prindxdd_lastid"}) {
    qint64 top = 0;
    for (const Naming& n : kNaming) {
      if (qstrcmp(n.mark, mark) != 0) continue;
      const QVariant v = c.scalar(QStringLiteral("select max(%1) from %2").arg(QLatin1String(n.column), QLatin1String(n.table)));
      if (!v.isNull()) top = std::max(top, db::to_int64(v));
    }
    c.exec(QStringLiteral("update xtpz set %1=? where id=1 and %1<?").arg(QLatin1String(mark)), {top, top});
  }
}

void give_copies_their_project(db::Connection& c, const char*) {
  // The originals a copy may be, found by number (prindx_djbh): the kind is
  // compared as an expression (+djlx), which no index of the kind serves,
  // so that an engine without statistics does not read all of a kind's
  // documents for each copy.
  const QString originals = QStringLiteral(
      "from prindx o where o.djbh=prindx.djbh and +o.djlx=prindx.djlx and o.hcd=0 and o.hcbz=1 "
      "and abs(coalesce(o.je,0)+coalesce(prindx.je,0))<0.005");
  // Every such original names the same project: the least and the greatest
  // code and name agree, and the code is not empty.
  const QString one = QStringLiteral(
      "(select min(coalesce(o.project_bm,'')) %1)<>'' and "
      "(select min(coalesce(o.project_bm,'')) %1)=(select max(coalesce(o.project_bm,'')) %1) and "
      "(select min(coalesce(o.project_mc,'')) %1)=(select max(coalesce(o.project_mc,'')) %1)")
                          .arg(originals);
  c.exec(QStringLiteral("update prindx set project_bm=(select max(o.project_bm) %1), "
                        "project_mc=(select max(o.project_mc) %1) "
                        "where hcd=1 and coalesce(project_bm,'')='' and djbh is not null and %2")
             .arg(originals, one));
}

namespace {

// The triggers of a table by name: "<table>_cbje" on PostgreSQL (one for
// both writes), "<table>_cbje_new" and "<table>_cbje_set" on SQLite.
QString trigger_name(const char* table, const char* suffix = "") {
  return QLatin1String(table) + QStringLiteral("_cbje") + QLatin1String(suffix);
}

// The triggers of the set, in lower case.
QSet<QString> trigger_names(db::Connection& c) {
  db::Query q = c.engine() == db::Engine::PostgreSQL
                    ? c.run(QStringLiteral("select t.tgname from pg_trigger t join pg_class r on r.oid=t.tgrelid where "
                                           "r.relnamespace=cast(current_schema() as regnamespace) and not t.tgisinternal"))
                    : c.run(QStringLiteral("select name from sqlite_master where type='trigger'"));
  QSet<QString> out;
  while (q.next()) out.insert(q.value(0).toString().toLower());
  return out;
}

bool has_cost_triggers(const QSet<QString>& triggers, db::Engine engine, const char* table) {
  if (engine == db::Engine::PostgreSQL) return triggers.contains(trigger_name(table));
  return triggers.contains(trigger_name(table, "_new")) && triggers.contains(trigger_name(table, "_set"));
}

void make_cost_triggers(db::Connection& c, const char* table) {
  const QString name = QLatin1String(table);
  if (c.engine() == db::Engine::PostgreSQL) {
    // Set before the row is written: no second write of it.
    c.execDirect(QStringLiteral(
        "create or replace function keep_cost_amount() returns trigger language plpgsql as $$ begin "
        "new.cbje := %1; return new; end $$")
                     .arg(cost_amount_sql(db::Engine::PostgreSQL, QStringLiteral("new.sl"), QStringLiteral("new.cbjj"))));
    c.execDirect(QStringLiteral("drop trigger if exists %1 on %2").arg(trigger_name(table), name));
    c.execDirect(QStringLiteral("create trigger %1 before insert or update of sl, cbjj on %2 for each row "
                                "execute function keep_cost_amount()")
                     .arg(trigger_name(table), name));
    return;
  }
  // SQLite changes a row only after it is written: the row is corrected by
  // its rowid, and only when the writer left another amount (this program
  // writes the right one). The correction sets cbje alone, which fires
  // neither trigger again.
  const QString amount = cost_amount_sql(db::Engine::SQLite, QStringLiteral("new.sl"), QStringLiteral("new.cbjj"));
  for (const auto& [suffix, event] : {std::pair{"_new", "insert"}, std::pair{"_set", "update of sl, cbjj"}}) {
    c.execDirect(QStringLiteral("drop trigger if exists %1").arg(trigger_name(table, suffix)));
    c.execDirect(QStringLiteral("create trigger %1 after %2 on %3 for each row when new.cbje is not %4 begin "
                                "update %3 set cbje=%4 where rowid=new.rowid; end")
                     .arg(trigger_name(table, suffix), QLatin1String(event), name, amount));
  }
}

}  // namespace

void drop_cost_amount_triggers(db::Connection& c) {
  const bool pg = c.engine() == db::Engine::PostgreSQL;
  for (const char* table : kCostAmountTables) {
    if (pg) {
      c.execDirect(QStringLiteral("drop trigger if exists %1 on %2").arg(trigger_name(table), QLatin1String(table)));
      continue;
    }
    for (const char* suffix : {"_new", "_set"})
      c.execDirect(QStringLiteral("drop trigger if exists %1").arg(trigger_name(table, suffix)));
  }
}

void keep_cost_amounts(db::Connection& c, const std::function<void()>& starting) {
  const QSet<QString> present = trigger_names(c);
  bool started = false;
  for (const char* table : kCostAmountTables) {
    if (has_cost_triggers(present, c.engine(), table)) continue;
    if (!started && starting) starting();
    started = true;
    // Two workstations opening the set at once: the second finds the
    // triggers made under the lock.
    db::Transaction t(c);
    c.lockTable(QLatin1String(table));
    if (!has_cost_triggers(trigger_names(c), c.engine(), table)) {
      make_cost_triggers(c, table);
      fill_cost_amounts(c, table);
    }
    t.commit();
  }
}

void upgrade_account_set(db::Connection& c, int from, const std::function<void()>& starting) {
  bool started = false;
  auto changing = [&] {
    if (!started && starting) starting();
    started = true;
  };
  const QList<Made> made = made_by_scripts(c.engine());
  // Every sign-in passes here: the set's tables are read once, not asked
  // after one by one.
  const QSet<QString> present = lower_names(c, false);
  // Version 0 (a backup that recorded none) predates every change.
  for (int i = std::max(from, 1) - 1; i < int(std::size(kSchemaChanges)); ++i) {
    const SchemaChange& a = kSchemaChanges[i];
    const QString table = QLatin1String(a.table);
    if (!a.column) {
      // Made as the scripts make it today, so with every column added since.
      if (present.contains(table.toLower())) continue;
      changing();
      db::Transaction t(c);
      lock_for_changes(c);
      if (!c.tableExists(table)) {
        bool found = false;
        for (const Made& m : made)
          if (!m.index && m.name.compare(table, Qt::CaseInsensitive) == 0) {
            c.execDirect(m.sql);
            found = true;
          }
        if (!found) throw db::DbError(QStringLiteral("no script makes table %1").arg(table));
        // The rows a new set starts with in it (the ageing periods).
        for (const QString& sql : seed_rows(table, c.engine())) c.execDirect(sql);
      }
      t.commit();
      continue;
    }
    if (a.retype) {
      db::Transaction t(c);
      c.lockTable(table);
      db::run_script(c, QString::fromLatin1(a.script));
      t.commit();
      continue;
    }
    if (hasColumn(c, table, QLatin1String(a.column))) continue;
    changing();
    // Two workstations opening an old set at once: the second finds the
    // column added under the lock.
    db::Transaction t(c);
    c.lockTable(table);
    if (!hasColumn(c, table, QLatin1String(a.column))) {
      db::run_script(c, QString::fromLatin1(a.script));
      if (a.fill) a.fill(c, a.table);
    }
    t.commit();
  }
  keep_cost_amounts(c, changing);
  // Indexes added to the scripts since the set was made: lookups stay served
  // by an index on older sets too.
  auto missing = [&] {
    const QSet<QString> tables = lower_names(c, false);
    const QSet<QString> indexes = lower_names(c, true);
    QList<const Made*> out;
    for (const Made& m : made)
      if (m.index && tables.contains(m.table) && !indexes.contains(m.name)) out << &m;
    return out;
  };
  if (missing().isEmpty()) return;
  changing();
  db::Transaction t(c);
  lock_for_changes(c);
  for (const Made* m : missing()) c.execDirect(m->sql);
  t.commit();
}

void install_account_set(db::Connection& c) {
  for (const QString& n : account_set_scripts()) db::run_script(c, readResource(n));
  for (const char* table : kCostAmountTables) make_cost_triggers(c, table);
}

void seed_account_set(db::Connection& c) {
  for (const QString& n : scriptsMatching(true)) db::run_script(c, readResource(n));
}

void install_master(db::Connection& master) {
  const QString registry = QStringLiteral("erp_ztmc");
  if (master.tableExists(registry)) return;
  // Workstations starting on a new server at once: one makes the registry,
  // the others wait and find it made. There is no table to lock yet; on
  // SQLite the write transaction holds the file.
  db::Transaction t(master);
  if (master.engine() == db::Engine::PostgreSQL)
    master.scalar(QStringLiteral("select pg_advisory_xact_lock(?)"), {kRegistryLock});
  if (!master.tableExists(registry)) db::run_script(master, readResource(QStringLiteral("master.sql")));
  t.commit();
}

bool build_template(const QString& path, QString* error) {
  const QString tmp = path + QStringLiteral(".tmp");
  QFile::remove(tmp);
  {
    db::Connection c(QStringLiteral("template-") + QUuid::createUuid().toString());
    db::ConnectParams p;
    p.database = tmp;
    if (!c.open(p, error)) return false;
    try {
      // The template is a single file: no write-ahead log beside it.
      c.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
      db::Transaction t(c);
      install_account_set(c);
      seed_account_set(c);
      t.commit();
    } catch (const db::DbError& e) {
      if (error) *error = e.message() + QStringLiteral(": ") + e.sql();
      c.close();
      QFile::remove(tmp);
      return false;
    }
    c.close();
  }
  QFile::remove(path);
  if (!QFile::rename(tmp, path)) {
    if (error) *error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

QString sqlite_file(const QString& dataDir, const QString& code) {
  return QDir(dataDir).filePath(code + QStringLiteral(".db"));
}

QString pg_database(const QString& code) { return code.toLower(); }

QString pg_identifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

db::ConnectParams account_set_params(const db::ConnectParams& master, const QString& dataDir,
                                     const QString& code) {
  db::ConnectParams p = master;
  p.database = master.engine == db::Engine::SQLite ? sqlite_file(dataDir, code) : pg_database(code);
  return p;
}

namespace {

// Databases under construction carry this prefix; no set code maps to it,
// since codes hold no underscore.
const QString kBuilding = QStringLiteral("tallyra_new_");
// Creations on one server take turns under this session lock, so whatever
// carries the prefix while it is held was left by a creation that died.
constexpr qint64 kCreationLock = 0x74616c6c797261LL;

bool takeCreationLock(db::Connection& master, QString* error) {
  QElapsedTimer clock;
  clock.start();
  while (!master.scalar(QStringLiteral("select pg_try_advisory_lock(?)"), {kCreationLock}).toBool()) {
    if (clock.elapsed() > 60000) {
      if (error) *error = QStringLiteral("another account set is being created");
      return false;
    }
    QThread::msleep(50);
  }
  return true;
}

void dropLeftovers(db::Connection& master) {
  QStringList names;
  {
    db::Query q = master.run(QStringLiteral("select datname from pg_database where datname like ? escape '\\'"),
                             {db::like_prefix(kBuilding)});
    while (q.next()) names << q.value(0).toString();
  }
  for (const QString& n : names) {
    if (!safeIdentifier(n)) continue;
    // A client that died may still have its session on the server for a moment.
    master.execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pg_identifier(n)));
  }
}

bool createSqlite(db::Connection& master, const QString& templateFile, const QString& dataDir,
                  const QString& code, QString* error,
                  const std::function<bool(db::Connection&)>& enroll) {
  const QString target = sqlite_file(dataDir, code);
  if (QFileInfo::exists(target)) {
    if (error) *error = QStringLiteral("%1 exists").arg(target);
    return false;
  }
  QDir().mkpath(dataDir);
  const QString tmp = target + QStringLiteral(".new");
  QFile::remove(tmp);
  db::crash_point("create-set-cleared");
  if (!QFile::copy(templateFile, tmp)) {
    QFile::remove(tmp);
    if (error) *error = QStringLiteral("cannot write %1").arg(tmp);
    return false;
  }
  QFile(tmp).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::WriteGroup);
  db::crash_point("create-set-filled");
  // Placed before it is registered: a crash in between leaves an unregistered
  // file, which the next creation of the code clears; never a registered set
  // without its file.
  if (!QFile::rename(tmp, target)) {
    QFile::remove(tmp);
    if (error) *error = QStringLiteral("cannot write %1").arg(target);
    return false;
  }
  db::crash_point("create-set-placed");
  try {
    db::Transaction t(master);
    if (enroll && !enroll(master)) {
      QFile::remove(target);
      return false;
    }
    db::crash_point("create-set-enrolled");
    t.commit();
  } catch (const db::DbError& e) {
    QFile::remove(target);
    if (error) *error = e.message();
    return false;
  }
  db::crash_point("create-set-done");
  return true;
}

}  // namespace

bool create_account_set(db::Connection& master, const QString& templateFile,
                        const QString& dataDir, const QString& code, QString* error,
                        const std::function<bool(db::Connection&)>& enroll) {
  if (!QFileInfo::exists(templateFile)) {
    if (error) *error = QStringLiteral("template %1 is missing").arg(templateFile);
    return false;
  }
  if (master.engine() == db::Engine::SQLite)
    return createSqlite(master, templateFile, dataDir, code, error, enroll);

  const QString dbName = pg_database(code);
  const QString building = kBuilding + dbName;
  if (!safeIdentifier(dbName) || !safeIdentifier(building)) {
    if (error) *error = QStringLiteral("invalid database name %1").arg(dbName);
    return false;
  }
  // The creation lock is the session's: a session lost meanwhile is not
  // replaced under the steps that rely on it.
  db::SessionHold session(master);
  if (!takeCreationLock(master, error)) return false;
  bool ok = false;
  try {
    dropLeftovers(master);
    db::crash_point("create-set-cleared");
    // An existing database of the name is never touched: creation fails.
    if (db::to_int64(master.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"),
                                   {dbName})) > 0)
      throw db::DbError(QStringLiteral("database %1 exists").arg(dbName));
    master.execDirect(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                          .arg(pg_identifier(building)));
    db::crash_point("create-set-created");
    {
      db::ConnectParams p = master.params();
      p.database = building;
      db::Connection target(QStringLiteral("newset-") + QUuid::createUuid().toString());
      db::Connection tmpl(QStringLiteral("tmpl-") + QUuid::createUuid().toString());
      db::ConnectParams tp;
      tp.database = templateFile;
      tp.readOnly = true;
      QString why;
      if (!target.open(p, &why) || !tmpl.open(tp, &why)) throw db::DbError(why);
      db::Transaction t(target);
      install_account_set(target);
      for (const QString& table : db::table_names(tmpl)) db::copy_table(tmpl, target, table);
      t.commit();
    }
    db::crash_point("create-set-filled");
    {
      // Registered and renamed in one transaction of the server: the set
      // appears under its code complete and registered, or not at all.
      db::Transaction t(master);
      if (enroll && !enroll(master)) throw db::DbError(QString());
      master.execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                            .arg(pg_identifier(building), pg_identifier(dbName)));
      db::crash_point("create-set-enrolled");
      t.commit();
    }
    ok = true;
    db::crash_point("create-set-done");
  } catch (const db::DbError& e) {
    if (error && !e.message().isEmpty()) *error = e.message();
  }
  try {
    if (!ok) master.execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pg_identifier(building)));
    master.scalar(QStringLiteral("select pg_advisory_unlock(?)"), {kCreationLock});
  } catch (const db::DbError&) {
    // The server drops the lock with the session.
  }
  return ok;
}

}  // namespace schema
