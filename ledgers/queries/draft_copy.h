#pragma once
// 复制草稿: a posted purchase receipt (kind 1) or sales bill (kind 4), or a
// draft of one, copied into a new draft with its lines, numbered on the
// login date. One transaction under the header id lock; the copy is no
// reversal and carries no invoicing (hcd, hcbz, dzbz, kpje and the lines'
// kpje 0), has moved no goods (in_out_flag 0) and takes no lines from an
// order (yyid, yyhh 0); missing dates stay empty, so does a missing account
// (a document without payment names none); serial numbers are not copied.
#include <QString>

namespace ledgers {

struct DraftCopy {
  qint64 id = 0;  // 0: the kind is not copied, nothing was written
  QString djbh;
};

// Throws db::DbError (nothing written).
DraftCopy copy_to_draft(qint64 source);

}  // namespace ledgers
