#pragma once
// Installing the tables of an account set and of the registry, and making a new
// account set from the template file.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>

#include "platform/db/connection.h"

namespace schema {

// A change to the tables after account sets were first made: a column added
// to a table, with the script that adds it (and its index), or, with no
// column, a table added whole, made by its statements in the installed
// scripts (its indexes with it) and given the seed scripts' rows for it.
struct SchemaChange {
  const char* table;
  const char* column;
  const char* script;
  bool retype = false;
  // Fills the column added for the rows already there (after the script, in
  // its transaction); none when its default is right.
  void (*fill)(db::Connection& c, const char* table) = nullptr;
};

// The stock lines that carry the cost at which their goods moved (cbjj) keep
// its amount beside it (cbje): sl × cbjj at 2 decimals, rounded half away from
// zero on the product's 15 significant digits (text::round_to), the same on
// both engines, so that the statistics sum it instead of rounding every line
// as they read. The database keeps it: a trigger on each table sets it
// whenever a line is written or its sl or cbjj change, whoever writes (an
// older program, another tool). This program's own steps write it with the
// line as well (shell::insert_values and the batch and split steps), which
// spares the embedded engine the correction.
inline constexpr const char* kCostAmountTables[] = {"jhthd", "xsd", "xsthd", "lsd", "lsthd",
                                                    "chtj",  "wtfh", "wtjs", "wtth"};
bool carries_cost_amount(const QString& table);
double cost_amount(double sl, double cbjj);
// cost_amount as an SQL expression of the engine over two number expressions,
// in built-in functions alone (any program's connection runs the triggers).
QString cost_amount_sql(db::Engine engine, const QString& sl, const QString& cbjj);
// Sets cbje of every line of the table from its sl and cbjj where it differs.
void fill_cost_amounts(db::Connection& c, const char* table);
// Makes the cost-amount triggers of the tables that lack them and sets the
// amounts of those tables' lines (written meanwhile without them). `starting`
// runs once before the first change, when there is one.
void keep_cost_amounts(db::Connection& c, const std::function<void()>& starting = {});
// Takes the triggers off: a step that replaces every line at once (a
// restore) copies them faster without, and then keeps the amounts again.
void drop_cost_amount_triggers(db::Connection& c);
// Marks (jdzbz 1) the lines of a goods line table that a posted document
// issued at a negative unit cost while issues lowered the stock value by the
// absolute amount whatever the cost's sign: a set of that time keeps them
// apart from the lines posted at cost since. Tables that only receive hold
// none.
void mark_absolute_issues(db::Connection& c, const char* table);
// Raises the settings row's id marks (prindx_lastid, prindxdd_lastid) above
// every document or order id a stored row still names: the serial rows, the
// lines (their own id and the source their yyid names), the pending
// documents, the invoice records and the settlement lines of vouchers. A set
// (or a backup) of a version that kept no mark, or kept it only from its own
// deletions on, may hold such rows of a document it deleted at the top; its
// id is then not given out again. A mark is never lowered.
void raise_id_marks(db::Connection& c, const char* table);
// Gives each reversal copy (hcd 1) without a project the project of its
// original: the reversed document (hcd 0, hcbz 1) of the same kind and
// number whose amount is the copy's negated. Older programs wrote copies
// without it, so a project's figures and lists did not cancel the pair. A
// copy is left as it is where no such original is left (cleared away), or
// where the originals it may be (numbers typed alike) are not all of one
// project.
void give_copies_their_project(db::Connection& c, const char* table);
// In the order they were made; each raises the version of the tables by one.
// Version 0 is a backup written before backups recorded their version,
// version 1 the tables before the first change. Every backup records the
// version it was made from, and restore brings an older backup up through
// these same steps, as opening brings an older set. A new table of the
// scripts is listed here, or older sets and backups would lack it. A column
// whose type changed (made wider) is a change with `retype` set: its script
// runs on every set older than the change and may run again harmlessly.
inline constexpr SchemaChange kSchemaChanges[] = {
    {"prindx", "yyid",
     "alter table prindx add column yyid BIGINT;\n"
     "create index prindx_yyid on prindx (yyid);\n"},
    {"lld", nullptr, nullptr},
    {"tld", nullptr, nullptr},
    {"ccpck", nullptr, nullptr},
    {"bsd", nullptr, nullptr},
    {"byd", nullptr, nullptr},
    {"xsd", nullptr, nullptr},
    {"lsd", nullptr, nullptr},
    {"xsdd", nullptr, nullptr},
    {"jjd", nullptr, nullptr},
    {"jjhcd", nullptr, nullptr},
    {"jcd", nullptr, nullptr},
    {"jchrd", nullptr, nullptr},
    {"chyk", nullptr, nullptr},
    {"chtj", nullptr, nullptr},
    {"zzcx", nullptr, nullptr},
    {"wtfh", nullptr, nullptr},
    {"wtjs", nullptr, nullptr},
    {"wtth", nullptr, nullptr},
    {"wttj", nullptr, nullptr},
    {"billtrack", nullptr, nullptr},
    {"billtrackspbm", nullptr, nullptr},
    {"billtrackspbmsumtable", nullptr, nullptr},
    {"lsthd", nullptr, nullptr},
    {"lsdcg", nullptr, nullptr},
    {"xsthd", nullptr, nullptr},
    {"fyzc", "bz", "--@pg alter table fyzc alter column bz type varchar(2000);\n", true},
    {"qtsy", nullptr, nullptr},
    {"yfkzj", nullptr, nullptr},
    {"yfkjs", nullptr, nullptr},
    {"yskzj", nullptr, nullptr},
    {"yskjs", nullptr, nullptr},
    {"checkbill", nullptr, nullptr},
    {"fxqj", nullptr, nullptr},
    // Invoice lines recorded before they named their bill line: each goes to
    // the line of its goods whose amount and quantity it recorded, each line
    // of the bill taken once by a record, in line order (rows alike in all
    // these taken in the order they were written); a row no line matches
    // goes to the first line of its goods.
    {"billtrackspbm", "hh",
     "alter table billtrackspbm add column hh integer not null default 0;\n"
     "--@sqlite update billtrackspbm set hh=coalesce((select x.hh from billtrack b, xsd x where b.id=billtrackspbm.billtrack_id and x.id=b.prindx_id and x.spbm=billtrackspbm.spbm and abs(x.zkje-billtrackspbm.xsje)<0.005 and abs(x.sl-billtrackspbm.xssl)<0.0000005 and (select count(*) from xsd y where y.id=x.id and y.hh<x.hh and y.spbm=billtrackspbm.spbm and abs(y.zkje-billtrackspbm.xsje)<0.005 and abs(y.sl-billtrackspbm.xssl)<0.0000005)=(select count(*) from billtrackspbm o where o.billtrack_id=billtrackspbm.billtrack_id and o.spbm=billtrackspbm.spbm and abs(o.xsje-billtrackspbm.xsje)<0.005 and abs(o.xssl-billtrackspbm.xssl)<0.0000005 and o.rowid<billtrackspbm.rowid)),(select min(x.hh) from billtrack b, xsd x where b.id=billtrackspbm.billtrack_id and x.id=b.prindx_id and x.spbm=billtrackspbm.spbm),0);\n"
     "--@pg update billtrackspbm set hh=coalesce((select x.hh from billtrack b, xsd x where b.id=billtrackspbm.billtrack_id and x.id=b.prindx_id and x.spbm=billtrackspbm.spbm and abs(x.zkje-billtrackspbm.xsje)<0.005 and abs(x.sl-billtrackspbm.xssl)<0.0000005 and (select count(*) from xsd y where y.id=x.id and y.hh<x.hh and y.spbm=billtrackspbm.spbm and abs(y.zkje-billtrackspbm.xsje)<0.005 and abs(y.sl-billtrackspbm.xssl)<0.0000005)=(select count(*) from billtrackspbm o where o.billtrack_id=billtrackspbm.billtrack_id and o.spbm=billtrackspbm.spbm and abs(o.xsje-billtrackspbm.xsje)<0.005 and abs(o.xssl-billtrackspbm.xssl)<0.0000005 and o.ctid<billtrackspbm.ctid)),(select min(x.hh) from billtrack b, xsd x where b.id=billtrackspbm.billtrack_id and x.id=b.prindx_id and x.spbm=billtrackspbm.spbm),0);\n"},
    // Project names as long as the project record holds them. Asked first:
    // changing the type would hold the busiest table at every sign-in.
    {"prindx", "project_mc",
     "--@pg do $$ begin if (select character_maximum_length from information_schema.columns where "
     "table_schema=current_schema() and table_name='prindx' and column_name='project_mc')<60 then "
     "alter table prindx alter column project_mc type varchar(60); end if; end $$;\n",
     true},
    // Each line's cost amount kept with it (kCostAmountTables); the amounts
    // are set when the table gets its triggers (keep_cost_amounts).
    {"jhthd", "cbje", "alter table jhthd add column cbje FLOAT not null default 0;\n"},
    {"xsd", "cbje", "alter table xsd add column cbje FLOAT not null default 0;\n"},
    {"xsthd", "cbje", "alter table xsthd add column cbje FLOAT not null default 0;\n"},
    {"lsd", "cbje", "alter table lsd add column cbje FLOAT not null default 0;\n"},
    {"lsthd", "cbje", "alter table lsthd add column cbje FLOAT not null default 0;\n"},
    {"chtj", "cbje", "alter table chtj add column cbje FLOAT not null default 0;\n"},
    {"wtfh", "cbje", "alter table wtfh add column cbje FLOAT not null default 0;\n"},
    {"wtjs", "cbje", "alter table wtjs add column cbje FLOAT not null default 0;\n"},
    {"wtth", "cbje", "alter table wtth add column cbje FLOAT not null default 0;\n"},
    // The warehouse each goods line was posted in (shell::posted_warehouse).
    {"jhd", "gzckbm", "alter table jhd add column gzckbm varchar(10);\n"},
    {"jhthd", "gzckbm", "alter table jhthd add column gzckbm varchar(10);\n"},
    {"xsd", "gzckbm", "alter table xsd add column gzckbm varchar(10);\n"},
    {"xsthd", "gzckbm", "alter table xsthd add column gzckbm varchar(10);\n"},
    {"lsd", "gzckbm", "alter table lsd add column gzckbm varchar(10);\n"},
    {"lsthd", "gzckbm", "alter table lsthd add column gzckbm varchar(10);\n"},
    {"wtfh", "gzckbm", "alter table wtfh add column gzckbm varchar(10);\n"},
    {"wtth", "gzckbm", "alter table wtth add column gzckbm varchar(10);\n"},
    {"ccprk", "gzckbm", "alter table ccprk add column gzckbm varchar(10);\n"},
    {"lld", "gzckbm", "alter table lld add column gzckbm varchar(10);\n"},
    {"tld", "gzckbm", "alter table tld add column gzckbm varchar(10);\n"},
    {"ccpck", "gzckbm", "alter table ccpck add column gzckbm varchar(10);\n"},
    {"bsd", "gzckbm", "alter table bsd add column gzckbm varchar(10);\n"},
    {"byd", "gzckbm", "alter table byd add column gzckbm varchar(10);\n"},
    {"chyk", "gzckbm", "alter table chyk add column gzckbm varchar(10);\n"},
    {"chtj", "gzckbm", "alter table chtj add column gzckbm varchar(10);\n"},
    {"zzcx", "gzckbm", "alter table zzcx add column gzckbm varchar(10);\n"},
    {"jjd", "gzckbm", "alter table jjd add column gzckbm varchar(10);\n"},
    {"jjhcd", "gzckbm", "alter table jjhcd add column gzckbm varchar(10);\n"},
    {"jcd", "gzckbm", "alter table jcd add column gzckbm varchar(10);\n"},
    {"jchrd", "gzckbm", "alter table jchrd add column gzckbm varchar(10);\n"},
    // The highest document and order ids given out before rows were deleted
    // (shell::keep_ids_given); 0 where nothing was deleted since.
    {"xtpz", "prindx_lastid", "alter table xtpz add column prindx_lastid BIGINT not null default 0;\n"},
    {"xtpz", "prindxdd_lastid", "alter table xtpz add column prindxdd_lastid BIGINT not null default 0;\n"},
    // The lines issued at a negative unit cost by the absolute amount
    // (mark_absolute_issues).
    {"jhd", "jdzbz", "alter table jhd add column jdzbz smallint not null default 0;\n"},
    {"jhthd", "jdzbz", "alter table jhthd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"xsd", "jdzbz", "alter table xsd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"xsthd", "jdzbz", "alter table xsthd add column jdzbz smallint not null default 0;\n"},
    {"lsd", "jdzbz", "alter table lsd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"lsthd", "jdzbz", "alter table lsthd add column jdzbz smallint not null default 0;\n"},
    {"wtfh", "jdzbz", "alter table wtfh add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"wtth", "jdzbz", "alter table wtth add column jdzbz smallint not null default 0;\n"},
    {"ccprk", "jdzbz", "alter table ccprk add column jdzbz smallint not null default 0;\n"},
    {"lld", "jdzbz", "alter table lld add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"tld", "jdzbz", "alter table tld add column jdzbz smallint not null default 0;\n"},
    {"ccpck", "jdzbz", "alter table ccpck add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"bsd", "jdzbz", "alter table bsd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"byd", "jdzbz", "alter table byd add column jdzbz smallint not null default 0;\n"},
    {"chyk", "jdzbz", "alter table chyk add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"chtj", "jdzbz", "alter table chtj add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"zzcx", "jdzbz", "alter table zzcx add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"jjd", "jdzbz", "alter table jjd add column jdzbz smallint not null default 0;\n"},
    {"jjhcd", "jdzbz", "alter table jjhcd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"jcd", "jdzbz", "alter table jcd add column jdzbz smallint not null default 0;\n", false, mark_absolute_issues},
    {"jchrd", "jdzbz", "alter table jchrd add column jdzbz smallint not null default 0;\n"},
    // Present once the id marks stand above every id a stored row names
    // (raise_id_marks); nothing reads its value. Sets that had the marks
    // from their deletions on get the raise too.
    {"xtpz", "lastid_named", "alter table xtpz add column lastid_named smallint not null default 1;\n", false,
     raise_id_marks},
    // Each held retail bill's own mark, read with its id by the recall list;
    // bills held before it carry none.
    {"prindxcg", "gdbs", "alter table prindxcg add column gdbs varchar(36) not null default '';\n"},
    // What a retail sale's reset of the goods value wrote off, kept on its
    // line for its reversal (kWrittenOff); lines saved before keep
    // null, as nothing tells what theirs wrote off.
    {"lsd", "qlje", "alter table lsd add column qlje FLOAT;\n"},
    // Present once older reversal copies carry their original's project
    // (give_copies_their_project); nothing reads its value.
    {"prindx", "hcxm", "alter table prindx add column hcxm smallint not null default 1;\n", false,
     give_copies_their_project},
};
constexpr int kAccountSetVersion = 1 + int(std::size(kSchemaChanges));
// Brings the tables of an account set (of either engine) of version `from` up
// to the current ones: the tables and columns added since, the cost-amount
// triggers and any index of the scripts the set lacks; what is there already
// is left as it is, so a set of unknown version can pass 0. Each step in its
// own transaction (nested in the caller's when there is one); throws
// db::DbError when it fails. `starting` runs once before the first step that
// changes the set, when one does (a set already up to date: never).
void upgrade_account_set(db::Connection& c, int from = 0, const std::function<void()>& starting = {});

// The table scripts of an account set, in the order they are installed.
QStringList account_set_scripts();
void install_account_set(db::Connection& c);
void seed_account_set(db::Connection& c);
// Creates the registry table in the maintenance database when it is missing.
void install_master(db::Connection& master);

// A column of an account set's table as the scripts declare it: text of a
// width (varchar or char: the width a value may take, counted in GBK bytes
// wherever it is checked, which PostgreSQL's count of characters never
// exceeds), a floating-point number, or anything else. Read from the scripts
// once; names in any case.
struct ColumnType {
  enum Kind { Other, Text, Number, Date };
  Kind kind = Other;
  int width = 0;  // Text only
};
ColumnType column_type(const QString& table, const QString& column);
// The text, number and date columns of a table by lower-case name (empty for a
// table the scripts do not make).
const QHash<QString, ColumnType>& table_columns(const QString& table);

// Writes a fresh template account set (a SQLite file) to path.
bool build_template(const QString& path, QString* error);

// Where an account set's data lives: the SQLite file or the PostgreSQL database.
QString sqlite_file(const QString& dataDir, const QString& code);
QString pg_database(const QString& code);
// The database name as a quoted identifier: codes such as SELECT or USER are
// reserved words of the server's SQL.
QString pg_identifier(const QString& name);

// Creates the account set `code` from the template file: on SQLite a copy of
// the file in dataDir, on PostgreSQL a new database on master's server with the
// template's rows copied table by table. Never overwrites an existing set.
//
// The set is built under a temporary name and appears under its own only when
// complete, so a creation cut short (a crash, a lost server) leaves no half-made
// set behind; what it left under the temporary name goes at the next creation.
// `enroll`, when given, runs on master inside the transaction that brings the
// set into place (PostgreSQL) or right after it (SQLite) and registers it; when
// it returns false the set is not kept and the result is false.
bool create_account_set(db::Connection& master, const QString& templateFile,
                        const QString& dataDir, const QString& code, QString* error,
                        const std::function<bool(db::Connection&)>& enroll = {});
// Its steps are crash points "create-set-" + cleared, created, filled, placed,
// enrolled, done.
// Connection parameters of the account set `code` on master's server.
db::ConnectParams account_set_params(const db::ConnectParams& master, const QString& dataDir,
                                     const QString& code);

}  // namespace schema
