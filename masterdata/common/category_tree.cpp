/*
 * Turns the rows of a category table into tree nodes and finds a category's code by its name. Both
 * functions treat a database error as no result, giving an empty tree or an empty string.
 */
#include "masterdata/common/category_tree.h"

#include "platform/db/dataset.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"

namespace masterdata {

// The table name goes into the SQL text itself, so it must be a fixed name from the program. Set
// the tree's columns before the call, since their number decides whether codes are shown.
void load_category_tree(db::Dataset& ds, ui::TreeList* tree, const char* table, bool byCode, bool expand) {
  try {
    ds.load(account_db(), QStringLiteral("select * from %1%2")
                              .arg(QLatin1String(table), byCode ? QStringLiteral(" order by flbm") : QString()));
  } catch (const db::DbError&) {
    ds.clear();
  }
  const bool withCode = tree->columnCount() > 1;
  QVector<ui::TreeList::Row> rows;
  for (int r = 0; r < ds.rowCount(); ++r) {
    QStringList texts{ds.text(r, QStringLiteral("flmc"))};
    if (withCode) texts.prepend(ds.text(r, QStringLiteral("flbm")));
    // Both keys are trimmed so that padding blanks can't keep a child from matching its parent.
    rows << ui::TreeList::Row{ds.text(r, QStringLiteral("id")).trimmed(), ds.text(r, QStringLiteral("parent")).trimmed(),
                              texts, r};
  }
  // Read by code, a parent always comes before its children.
  tree->setRows(rows, true);
  if (!expand) tree->collapseAll();
}

QString category_code_by_name(const char* table, const QString& name) {
  try {
    return account_db()
        .scalar(QStringLiteral("select flbm from %1 where flmc=? order by flbm limit 1").arg(QLatin1String(table)),
                {name})
        .toString();
  } catch (const db::DbError&) {
    return {};
  }
}

}  // namespace masterdata
