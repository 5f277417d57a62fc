#pragma once
// The operation log `sjlog`: one line per window opened or notable action.
#include <QString>

// Appends a line with the operator, the title and the time to the minute. The
// log stops growing at id 20000 (nothing written, still true). Joins the
// caller's transaction when there is one; database errors propagate.
bool write_log(const QString& title);
