#pragma once
// Row keys of the category trees come from counters in the settings row.
#include <QString>

namespace db {
class Connection;
}

namespace masterdata {

// Advances the counter column of `xtpz` row 1 and returns the new value, in
// one short transaction under the write lock, so two workstations never get
// one number. `column` is one of the fixed counter names.
qint64 advance_counter(db::Connection& c, const QString& column);

}  // namespace masterdata
