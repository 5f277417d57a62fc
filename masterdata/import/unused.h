#pragma once
// Deleting every goods item or partner that nothing uses, for the clearing
// button of the workbook import: a record named by any document, order,
// stock, batch, serial, borrow/lend/consignment or price-history row stays.
namespace db {
class Connection;
}

namespace masterdata {

// Both run inside the caller's transaction; they throw db::DbError.
int delete_unused_goods(db::Connection& c);
int delete_unused_partners(db::Connection& c);

}  // namespace masterdata
