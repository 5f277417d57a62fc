#pragma once
// The one guard of every step that writes opening data: the opening stock
// rows and batches and their deletion, the serial numbers typed for them,
// the goods lent, borrowed or consigned before the books were opened, and
// the partners' and accounts' opening money. Opening data is written only
// while the books are in their opening state; another workstation may open
// them after a window read the state, so each step asks again in its own
// transaction.
#include <QString>

namespace db {
class Connection;
}

namespace shell {

extern const QString kBooksOpened;  // "系统已经开帐，不能修改期初数据。  "

// First thing inside the step's transaction: takes the header lock, the
// serial numbers' and the settings lock, in the lock order (opening the books
// writes the settings row, so it waits for the step, or the step for it),
// and reads okflag again under them. False when the books are opened: the
// step then writes nothing and refuses with kBooksOpened.
bool lock_openings(db::Connection& c);

}  // namespace shell
