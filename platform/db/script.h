#pragma once
// Runs a schema script written once for both engines.
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace db {

// Statements end with ';' at the end of a line. Lines starting with "--@pg " or
// "--@sqlite " belong to that engine only; other "--" lines are comments. The
// type words DATETIME, FLOAT, BIT and BLOB are mapped to each engine's own, and
// ASCII_LOWER(column) to the case-blind key of db::ascii_lower (for indexes).
QStringList script_statements(const QString& text, Engine engine);
void run_script(Connection& c, const QString& text);

// Copies every row of a table between connections (columns by name).
void copy_table(Connection& from, Connection& to, const QString& table);
// After rows were copied with their ids: a PostgreSQL serial id's sequence
// continues after the largest id (nothing to do on SQLite).
void follow_id_sequence(Connection& c, const QString& table);
// User tables of a connection, in name order.
QStringList table_names(Connection& c);

}  // namespace db
