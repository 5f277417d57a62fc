#include "ledgers/queries/draft_delete.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/save_steps.h"

namespace ledgers {

bool delete_draft(qint64 id) {
  db::Connection& c = account_db();
  db::Transaction t(c);
  // The lock of every step that writes documents (its invoices go too).
  lock_header();
  const shell::DocKind* kind =
      shell::find_doc_kind(c.scalar(QStringLiteral("select djlx from prindx where id=? and draft=1"), {id}).toInt());
  if (!kind) return false;
  keep_ids_given(c, QStringLiteral("prindx"));
  // Only a row that is still a draft goes: one posted meanwhile stays whole.
  if (c.execAffected(QStringLiteral("delete from prindx where id=? and draft=1"), {id}) != 1) return false;
  if (!kind->line_table.isEmpty()) c.exec(QStringLiteral("delete from %1 where id=?").arg(kind->line_table), {id});
  c.exec(QStringLiteral("delete from serial where prindxid=?"), {id});
  // Invoices recorded against the draft go with it, and the invoiced totals
  // of its warehouses and goods are what the invoices left count.
  shell::drop_invoice_records(id);
  t.commit();
  return true;
}

}  // namespace ledgers
