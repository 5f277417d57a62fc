#pragma once
// The category pane beside a list or a picker of goods, partners or
// warehouses, and the category pickers' own tree: the tree of a category
// table, and the category a clicked node stands for.
#include <QString>

namespace db {
class Dataset;
}
namespace ui {
class TreeList;
}

namespace masterdata {

// Reads every row of the category table (flbm, wlflbm, ckflbm) into ds, by code or
// in the table's own order, and builds the tree by id and parent in that
// order (a row read before its parent stays at the top). Each node's tag is
// its row in ds. A node shows the category's name; in a tree of two columns,
// its code and then its name.
void load_category_tree(db::Dataset& ds, ui::TreeList* tree, const char* table, bool byCode, bool expand);

// The code of the first category (by code) with the name a node shows; two
// categories of one name both stand for the first.
QString category_code_by_name(const char* table, const QString& name);

}  // namespace masterdata
