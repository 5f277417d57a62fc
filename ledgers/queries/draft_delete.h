#pragma once
// 删除 of the draft query: a draft goes with its lines, serial-number rows and
// invoice records (the invoiced totals recounted), in one transaction, only
// while it is still a draft.
#include <QtGlobal>

namespace ledgers {

// False, with nothing deleted, when `id` is no longer a draft (another
// workstation posted or deleted it meanwhile). Throws db::DbError (nothing
// deleted).
bool delete_draft(qint64 id);

}  // namespace ledgers
