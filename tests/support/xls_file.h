#pragma once
// Small .xls workbooks for tests: one sheet in the BIFF8 format inside a
// compound file, text cells through the shared string table, numbers as
// NUMBER records. Enough for a reader to open; nothing else.
#include <QString>
#include <QVariant>
#include <QVector>

namespace test {

// rows[r][c]: a QString becomes a text cell, a number a numeric cell, an
// empty or null value no cell. False when the file cannot be written.
bool write_xls(const QString& path, const QVector<QVariantList>& rows);

}  // namespace test
