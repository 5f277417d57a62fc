#pragma once
// Statistics over large books read many grouped statements that do not
// depend on each other. merge_all runs them side by side, each worker on a
// read-only connection of its own to the same database, and merges their
// rows into the row set on the calling thread in the order of the sources,
// so the figures are those of merge() called source by source.
#include <QVector>

#include "statistics/common/rowset.h"

namespace db {
class Connection;
}

namespace statistics {

// Falls back to merge() one by one on `c` inside a transaction (the workers
// would not see its changes), for a database held alone, and when a worker
// cannot connect. Throws db::DbError as merge() does.
void merge_all(db::Connection& c, RowSet& rows, const QVector<Source>& sources, int workers = 4);

}  // namespace statistics
