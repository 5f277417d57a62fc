#include "shell/dialogs/batch_lines.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "shell/boxes.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/frame/goods_doc_window.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

const QString kReversed = QStringLiteral("不处理已红冲单据。");
const QString kDeferred = QStringLiteral("不处理由产品出库单出库的单据。");

// A return to stock: its quantity came into the old batch.
bool into_stock(int kind) { return kind == 5 || kind == 8; }

// The refusal of an action on the line before anything is asked; empty when
// it may go on.
QString refusal(const BatchLine& l, const QString& notByBatch) {
  if (l.reversed) return kReversed;
  // Its stock moved (or will move) through the product issue's own line and
  // batch: moving the bill's batch would post stock the bill never took.
  if (l.deferred) return kDeferred;
  if (l.cbsf != kCostByBatch) return notByBatch;
  return {};
}

// The line of the shown row, or the refusal already said: false when there
// is nothing to act on.
bool line_for_action(int kind, qint64 id, int hh, const QString& notByBatch, BatchLine& l) {
  try {
    if (!read_batch_line(kind, id, hh, l)) {
      // Removed meanwhile by another workstation's clearing or clean-up.
      if (const QString gone = document_gone(id); !gone.isEmpty()) show_info(gone);
      return false;
    }
  } catch (const db::DbError& e) {
    show_info(e.message());
    return false;
  }
  const QString why = refusal(l, notByBatch);
  if (why.isEmpty()) return true;
  show_info(why);
  return false;
}

}  // namespace

bool read_batch_line(int kind, qint64 id, int hh, BatchLine& out) {
  const QString table = split_line_table(kind);
  if (table.isEmpty()) return false;
  // The line moved its stock in the warehouse its save recorded, whatever
  // the multi-warehouse switches say now.
  db::Query q = account_db().run(
      QStringLiteral("select a.spbm,a.sl,a.cbjj,a.ph,a.scrq,%1 as ckbm,b.hcbz,b.hcd,s.spmc,s.cbsf,b.in_out_flag,a.jdzbz "
                     "from %2 a "
                     "join prindx b on b.id=a.id left join spbm s on s.spbm=a.spbm "
                     "where a.id=? and a.hh=? and b.draft=0")
          .arg(posted_warehouse_sql(table, QStringLiteral("a"), QStringLiteral("b.ckbm")), table),
      {id, hh});
  if (!q.next()) return false;
  out = BatchLine{};
  out.kind = kind;
  out.id = id;
  out.hh = hh;
  out.spbm = q.value(0).toString();
  out.sl = db::to_double(q.value(1));
  out.cbjj = db::to_double(q.value(2));
  out.ph = q.value(3).toString();
  out.scrq = q.value(4).isNull() ? QDate() : db::to_date(q.value(4));
  out.ckbm = q.value(5).toString();
  out.reversed = db::to_flag(q.value(6)) || db::to_flag(q.value(7));
  out.spmc = q.value(8).toString();
  out.cbsf = q.value(9).toString();
  out.deferred = kind == 4 && db::to_int64(q.value(10)) == 1;
  out.rule = value_rule(q.value(11));
  return true;
}

const QString kBatchLineChanged = QStringLiteral("单据已经被修改，请重新打开。  ");

BatchLine batch_line_under_lock(const BatchLine& shown) {
  lock_header();
  BatchLine now;
  if (!read_batch_line(shown.kind, shown.id, shown.hh, now)) {
    const QString gone = document_gone(shown.id);
    throw db::DbError(gone.isEmpty() ? kBatchLineChanged : gone);
  }
  if (now.reversed) throw db::DbError(kReversed);
  if (now.deferred) throw db::DbError(kDeferred);
  if (now.spbm != shown.spbm || now.ckbm != shown.ckbm || now.ph != shown.ph || now.scrq != shown.scrq ||
      text::round6(now.sl) != text::round6(shown.sl) || text::round6(now.cbjj) != text::round6(shown.cbjj))
    throw db::DbError(kBatchLineChanged);
  return now;
}

bool move_line_batch(const BatchLine& shown, const BatchTarget& to) {
  const QString table = split_line_table(shown.kind);
  if (table.isEmpty()) throw db::DbError(QStringLiteral("no line table for document kind %1").arg(shown.kind));
  db::Connection& c = account_db();
  db::Transaction t(c);
  const BatchLine l = batch_line_under_lock(shown);
  // A sale took its quantity out of the old batch: it goes back there, as
  // the sale's posting moved it, and leaves the new one. A return brought
  // it in: the other way round.
  const bool back = into_stock(l.kind);
  const bool first = back ? post_stock_out(l.spbm, l.ckbm, l.ph, l.sl, l.cbjj, l.scrq, nullptr, l.rule)
                          : post_stock_in(l.spbm, l.ckbm, l.ph, l.sl, l.cbjj, l.scrq, nullptr, l.rule);
  if (!first) return false;
  const bool second = back ? post_stock_in(l.spbm, l.ckbm, to.ph, l.sl, to.cost, to.scrq)
                           : post_stock_out(l.spbm, l.ckbm, to.ph, l.sl, to.cost, to.scrq);
  if (!second) return false;
  const double cost = as_written(to.cost);
  c.exec(QStringLiteral("update %1 set ph=?,scrq=?,cbjj=?,cbje=?,jdzbz=0 where id=? and hh=?").arg(table),
         {to.ph, stored_date(to.scrq), cost, schema::cost_amount(l.sl, cost), l.id, l.hh});
  t.commit();
  return true;
}

BatchAdjusted adjust_line_batch(int kind, qint64 id, int hh) {
  BatchAdjusted done;
  BatchLine l;
  if (!line_for_action(kind, id, hh, QStringLiteral("只调整指定批次法核算的商品成本。"), l)) return done;
  const BatchChoice b = GoodsDocWindow::pick_batch(l.ckbm, l.spbm, QStringLiteral("pcmx"));
  if (!b.chosen) return done;
  const BatchTarget to{.cost = b.price, .ph = b.ph, .scrq = b.scrq.isNull() ? QDate() : db::to_date(b.scrq)};
  try {
    if (!move_line_batch(l, to)) {
      show_info(l.spbm + kShortageRefused);
      return done;
    }
  } catch (const db::DbError& e) {
    // Rolled back whole; the rows stay as they were.
    show_info(e.message());
    return done;
  }
  done.moved = true;
  done.oldAmount = schema::cost_amount(l.sl, l.cbjj);
  done.newAmount = schema::cost_amount(l.sl, to.cost);
  return done;
}

bool split_batch_line(int kind, qint64 id, int hh) {
  BatchLine l;
  if (!line_for_action(kind, id, hh, QStringLiteral("只拆分指定批次法核算的商品数量。"), l)) return false;
  result_flag = 0;
  open_id = id;
  cfdj_para1 = kind;
  cfdj_para2 = hh;
  para1 = l.spbm;
  para2 = l.spmc;
  para3 = l.ph;
  // The production date as the batch keys take it (yyyy-MM-dd), empty for none.
  para4 = l.scrq.isValid() ? l.scrq.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  para5 = text::plain_number(l.cbjj);
  para6 = l.ckbm;
  result_price = l.sl;
  show_registered_window(QStringLiteral("Tcfdj"));
  return result_flag != 0;
}

}  // namespace shell
