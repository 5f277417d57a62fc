/*
 * Maps a mode code to one of two constant descriptions of tables, document kinds and texts; the
 * returned reference stays valid between calls.
 */
#include "ledgers/borrowed/borrow_modes.h"

namespace ledgers {

const BorrowMode& borrow_mode(const QString& code) {
  static const BorrowMode kBorrowed{"jj",    "jjsptz", "借进商品查询",       "借进数量", "jjd", 17, "jjhcd", 18,
                                    "借进商品查询 期间", "借进"};
  static const BorrowMode kLent{"jc",    "jcsptz", "借出商品查询",       "借出数量", "jcd", 19, "jchrd", 20,
                                "借出商品查询 期间", "借出"};
  return code == QLatin1String("jj") ? kBorrowed : kLent;
}

}  // namespace ledgers
