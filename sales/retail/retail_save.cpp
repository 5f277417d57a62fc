/*
 * Checks, posts and parks the bills of the retail counters. check_retail numbers the goods lines
 * and fills the totals, ask_missing_costs fills zero costs, and save_retail relies on both when it
 * moves stock, serial numbers, cash and card totals and writes header and lines in one
 * transaction. A held bill touches none of those balances: hold_bill copies it to prindxcg and
 * lsdcg, held_bills lists it, and a recall uses read_held and drop_held together, counting only
 * when drop_held succeeds.
 */
#include "sales/retail/retail_save.h"

#include <QUuid>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/boxes.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/line_math.h"
#include "shell/shared_state.h"

namespace sales {

using namespace shell;

namespace {

const QString kNegativeStock = QStringLiteral("出现过负库存");

// The line columns each table stores; a retail line also keeps the bill's
// warehouse, which a reversal of the bill issues back into.
const QStringList kRetailLineColumns = {"id", "hh",   "spbm", "scrq", "ph",   "sl",   "dj", "je",   "zk",
                                        "zkdj", "zkje", "sll", "sj",   "hsdj", "hsje", "bz", "kpje", "cbjj",
                                        "yyid", "yyhh", "fzsl", "ckbm", "gzckbm", kWrittenOff};
// Unlike a sale's line, a return's line has no ckbm and no written-off column; its warehouse is
// kept in gzckbm alone.
const QStringList kReturnLineColumns = {"id",   "hh", "spbm", "scrq", "ph",   "sl",   "dj",   "je",
                                        "zk",   "zkdj", "zkje", "sll", "sj",  "hsdj", "hsje", "bz",
                                        "kpje", "cbjj", "yyid", "yyhh", "fzsl", "gzckbm"};
const QStringList kHeldHeaderColumns = {"id",  "rq",   "dwbm", "djbh", "djlx",   "zy",   "jsr", "bmbm", "je",  "zdr",
                                        "hcbz", "hcd", "djgs", "xjyhbm", "sfje", "ye", "ckbm", "kh", "gdbs"};
const QStringList kHeldLineColumns = {"id",   "hh",   "spbm", "scrq", "ph", "sl",   "dj",   "cbjj", "je",
                                      "zk",   "zkdj", "zkje", "sll",  "sj", "hsdj", "hsje", "bz",   "kpje"};

db::Connection& conn() { return account_db(); }

// Works on a copy, so the bill on the screen keeps its own id and dates while the held copy gets
// the new ones.
QVariantMap stored_line(const QVariantMap& line, qint64 id) {
  QVariantMap out = line;
  out["id"] = id;
  out["scrq"] = stored_date(date_of(line.value("scrq")));
  for (const char* key : {"ph", "bz"})
    if (out.value(key).isNull()) out.remove(key);
  for (const char* key : {"yyid", "yyhh"})
    if (out.value(key).isNull()) out[key] = 0;
  return out;
}

// A sold or returned line as its save leaves it: a sale keeps the bill's
// warehouse, the cost it left at, and a note when it took the stock below
// zero with the value that reset wrote off.
struct StoredLine {
  // The index in the bill's lines, not the line number: with goods, a blank line and goods again,
  // the rows are 0 and 2 while the numbers are 1 and 2.
  qsizetype row;
  bool negative;
  double cbjj;
  double writtenOff = 0;
};

// A line stored under the document id as stored_line() makes it, with what
// the save leaves on it, without copying it: posted in `posted`, a sale's
// line keeping `ckbm` as its own. A reference the line lacks takes the
// column's default, 0.
void insert_line(const QString& table, const QStringList& columns, const QVariantMap& line, qint64 id,
                 const QString& ckbm, const QString& posted, const StoredLine& saved) {
  const QVariant scrq = stored_date(date_of(value_of(line, "scrq")));
  const QVariant warehouse = ckbm.isEmpty() ? value_of(line, "ckbm") : QVariant(ckbm);
  // The two calls differ in bz: a line that went below zero has its own remark replaced by the
  // note, any other line keeps what was typed.
  if (saved.negative)
    insert_row(table, columns, line,
               {{"id", id}, {"scrq", scrq}, {"ckbm", warehouse}, {"gzckbm", posted}, {"cbjj", saved.cbjj},
                {"bz", kNegativeStock}, {kWrittenOff, saved.writtenOff}});
  else
    insert_row(table, columns, line,
               {{"id", id}, {"scrq", scrq}, {"ckbm", warehouse}, {"gzckbm", posted}, {"cbjj", saved.cbjj},
                {kWrittenOff, 0.0}});
}

bool has_card(const QVariantMap& h) { return !text_of(h, "kh").isEmpty(); }

}  // namespace

// Stops at the first failure and changes the bill as it goes, so lines before the failing one may
// already carry new numbers.
std::optional<CheckFailure> check_retail(Bill& b, int kind) {
  QVariantMap& h = b.header;
  if (auto failure = check_priced_header(h, 0, false)) return failure;
  int n = 0;
  double total = 0, due = 0;
  for (int row = 0; row < b.lines.size(); ++row) {
    QVariantMap& line = b.lines[row];
    if (!has_goods(line)) continue;
    // Compared after round6, so an arithmetic remainder too small to survive the rounding counts
    // as zero and is refused.
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines", row, "sl"};
    if (text::round6(number_of(line, "dj")) <= 0)
      return CheckFailure{QStringLiteral("单价不能小于等于0。  "), "lines", row, "dj"};
    // Blank lines get no number. save_retail counts lineno by the same has_goods test, so the line
    // number given to the serial records equals the stored hh.
    line["hh"] = ++n;
    total += number_of(line, "zkje");
    due += number_of(line, "hsje");
  }
  if (n == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  // je adds up zkje while the amount due adds up hsje: lines of 10 and 20 with hsje 11.3 and 22.6
  // give a je of 30 and a due of 33.9 before counter_amount_due.
  h["je"] = text::round6(total);
  h["ye"] = 0.0;
  // Replaces the tendered amount the till keeps in sfje, so save_retail books the amount due to
  // the cash account and not what the customer handed over. A caller that still needs the tendered
  // amount must read it before this check.
  h["sfje"] = counter_amount_due(due);
  return std::nullopt;
}

// Must run before save_retail, which takes cbjj from the lines. An answer of zero refuses the
// bill, and costs typed for earlier lines stay on it.
std::optional<QString> ask_missing_costs(Bill& b) {
  for (QVariantMap& line : b.lines) {
    if (!has_goods(line) || text::round6(number_of(line, "cbjj")) != 0) continue;
    const QString name = text_of(line, "spmc");
    const double cost = input_number(QStringLiteral("商品 ") + name + QStringLiteral(" 均价为0,请输入均价"));
    if (text::round6(cost) == 0) return no_average_cost(name);
    line["cbjj"] = cost;
    // Lets later steps tell a cost typed here from one the line already had.
    line[kCostTyped] = true;
  }
  return std::nullopt;
}

// Works on a copy of the header and leaves b untouched until the commit, so a refused bill can be
// corrected and tried again. Each refusal returns without reaching t.commit(), so stock already
// moved for earlier lines is not kept.
SaveResult save_retail(Bill& b, int kind) {
  SaveResult result;
  const bool ret = kind == kRetailReturnKind;
  QVariantMap h = b.header;
  // The lines are only read until the save is done, so none is copied.
  const QList<QVariantMap>& lines = b.lines;
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = posting_refused(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    h["id"] = id;
    h["djbh"] = make_number(kind, h);
    while (!sys_config.djbh_modify && number_posted(text_of(h, "djbh"), id)) h["djbh"] = make_number(kind, h);
    h["djlx"] = kind;
    h["draft"] = 0;
    h["hcbz"] = 0;
    h["hcd"] = 0;
    h["in_out_flag"] = 0;
    const QString ckbm = text_of(h, "ckbm");
    const QString me = QString::number(czy_id);
    // Comes before the line loop, so a bill refused here has moved no stock.
    if (const QString refused = check_written(QStringLiteral("prindx"), h, ret ? QStringLiteral("lsthd") : QStringLiteral("lsd"), lines);
        !refused.isEmpty()) {
      result.message = refused;
      return result;
    }

    // Collects what the posting decides for each line, since the rows are inserted only after the
    // loop, when cost and negative stock are known.
    QList<StoredLine> stored;
    int lineno = 0;
    serials::Outgoing numbers(conn(), me);
    serials::Incoming returned(conn(), me);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QVariantMap& line = lines[i];
      bool negative = false;
      double writtenOff = 0;
      if (!has_goods(line)) continue;
      ++lineno;
      const QString spbm = text_of(line, "spbm");
      const double sl = number_of(line, "sl");
      double cbjj = number_of(line, "cbjj");
      const QDate scrq = date_of(value_of(line, "scrq"));
      // The posting's own read of the goods tells the stock before the sale
      // and whether the goods carry serial numbers.
      StockFound found;
      if (ret) {
        if (!post_stock_in(spbm, ckbm, text_of(line, "ph"), sl, cbjj, scrq, &found)) {
          result.message = spbm + kShortageRefused;
          return result;
        }
        if (found.serials) {
          const serials::Bring back{.spbm = spbm, .ckbm = ckbm, .quantity = sl, .prindxid = id,
                                    .vchtype = kRetailReturnKind, .vchlineno = lineno, .role = 10,
                                    .comes = serials::Comes::Sold};
          if (const QString refused = returned.take(back); !refused.isEmpty()) {
            result.message = refused;
            return result;
          }
        }
      } else {
        const Issued out =
            post_issue(spbm, ckbm, text_of(line, "ph"), sl, cbjj, bill_issue_cost(line, cbjj), scrq, &found);
        if (!out.posted) {
          // An issue fails for one of two reasons: a text in no_cost explains a missing cost and
          // is shown as it is, otherwise the stock was short.
          result.message = out.no_cost.isEmpty() ? spbm + kShortageRefused : out.no_cost;
          return result;
        }
        // The cost the issue was posted at replaces the line's own, and is what gets stored and
        // later shown on the bill.
        cbjj = out.cost;
        if (found.serials) {
          const serials::Take take{.spbm = spbm, .ckbm = ckbm, .quantity = sl, .prindxid = id,
                                   .vchtype = kRetailKind, .vchlineno = lineno};
          if (const QString refused = numbers.take(take); !refused.isEmpty()) {
            result.message = refused;
            return result;
          }
        }
        // Uses the stock as it stood before this line: 2 in the warehouse and 3 sold gives -1, so
        // the line is marked and the value written off; 3 and 3 gives 0 and is not. With the same
        // goods on two lines, the second starts from what the first left.
        if (below_zero6(found.warehouseBefore - sl)) {
          negative = true;
          writtenOff = write_off_goods_value(spbm);
        }
      }
      stored << StoredLine{i, negative, cbjj, writtenOff};
    }
    // Both finish() calls run before either answer is looked at, because the list is built first.
    // The one that does not fit the kind has taken nothing.
    for (const QString& refused : {numbers.finish(), returned.finish()}) {
      if (refused.isEmpty()) continue;
      result.message = refused;
      return result;
    }

    const double je = number_of(h, "je");
    const double sfje = number_of(h, "sfje");
    // A return pays money out, so 33.9 is booked as -33.9; an amount of zero leaves the cash
    // account alone.
    if (text::round6(sfje) != 0) post_cash_balance(text_of(h, "xjyhbm"), ret ? -sfje : sfje);
    if (has_card(h))
      conn().exec(QStringLiteral("update hyk set scrq=?, scje=?, ljje=ljje+? where kh=?"),
                  {login_date.date(), ret ? -je : je, ret ? -je : je, text_of(h, "kh")});
    // Empty codes are stored as NULL, and b.header takes over the same nulls after the commit.
    for (const char* key : {"jsr", "xjyhbm", "bmbm", "kh"}) h[key] = null_if_empty(h.value(key));
    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    const QString table = ret ? QStringLiteral("lsthd") : QStringLiteral("lsd");
    for (const StoredLine& l : stored)
      insert_line(table, ret ? kReturnLineColumns : kRetailLineColumns, lines.at(l.row), id, ret ? QString() : ckbm,
                  ckbm, l);
    t.commit();
    b.header = h;
    // Only a sale changes its lines while posting; a return keeps the cost it came with, so there
    // is nothing to copy back.
    if (!ret) {
      for (const StoredLine& l : stored) {
        QVariantMap& line = b.lines[l.row];
        if (l.negative) line["bz"] = kNegativeStock;
        line["ckbm"] = ckbm;
        line["cbjj"] = l.cbjj;
      }
    }
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    // A ticked serial number another workstation took first.
    result.message = e.message().endsWith(kShortageRefused) ? e.message() : save_failed("retail posting", e);
    return result;
  }
}

// The kind is fixed to the retail sale. refused may be null when the caller does not want the
// reason.
bool hold_bill(const Bill& b, QString* refused) {
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindxcg_id();
    QVariantMap h = b.header;
    h["id"] = id;
    // An id can be taken again once a held bill is gone, so this fresh identifier is what tells
    // two held bills with the same id apart.
    h["gdbs"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    h["djlx"] = kRetailKind;
    // held_bills filters on this name, so an operator's list shows the bills held under it.
    h["zdr"] = czy_name;
    for (const char* key : {"hcbz", "hcd"})
      if (h.value(key).isNull()) h[key] = 0;
    if (const QString message = check_written(QStringLiteral("prindxcg"), h, QStringLiteral("lsdcg"), b.lines);
        !message.isEmpty()) {
      if (refused) *refused = message;
      return false;
    }
    insert_row(QStringLiteral("prindxcg"), kHeldHeaderColumns, h);
    int hh = 0;
    for (const QVariantMap& line : b.lines) {
      if (!has_goods(line)) continue;
      QVariantMap held = stored_line(line, id);
      held["hh"] = ++hh;
      insert_row(QStringLiteral("lsdcg"), kHeldLineColumns, held);
    }
    t.commit();
    return true;
  } catch (const db::DbError& e) {
    if (refused) *refused = save_failed("retail hold", e);
    return false;
  }
}

// The join leaves out a held bill whose dwbm has no row in wldwbm, and an invalid date is shown as
// empty text.
QList<HeldBill> held_bills(const QString& zdr) {
  QList<HeldBill> out;
  for (const QVariantMap& r :
       read_rows(QStringLiteral("select a.id, a.gdbs, a.rq, a.djbh, b.dwmc, a.zy from prindxcg a, wldwbm b "
                                "where a.djlx=? and a.dwbm=b.dwbm and a.zdr=? order by a.id"),
                 {kRetailKind, zdr})) {
    const QDate rq = date_of(r.value("rq"));
    out << HeldBill{r.value("id").toLongLong(), r.value("gdbs").toString(),
                    rq.isValid() ? rq.toString(QStringLiteral("yyyy-MM-dd")) : QString(), text_of(r, "djbh"),
                    text_of(r, "dwmc"), text_of(r, "zy")};
  }
  return out;
}

Bill read_held(const HeldBill& shown) {
  Bill b;
  const QVariantMap held =
      read_row(QStringLiteral("select * from prindxcg where id=? and gdbs=?"), {shown.id, shown.gdbs});
  // A bill that is gone comes back with an empty header and no lines.
  if (held.isEmpty()) return b;
  // The held id, gdbs and djbh are not copied; save_retail gives the recalled bill its own id and
  // number.
  for (const char* key :
       {"rq", "dwbm", "zy", "jsr", "bmbm", "je", "zdr", "djgs", "xjyhbm", "sfje", "ye", "ckbm", "kh"})
    b.header[key] = held.value(key);
  // Read apart from the header: when another bill took the id meanwhile,
  // these may be its lines, but then drop_held finds this one gone and the
  // recall keeps nothing it read.
  b.lines = read_rows(QStringLiteral("select * from lsdcg where id=? order by hh"), {shown.id});
  return b;
}

bool drop_held(const HeldBill& shown) {
  try {
    db::Transaction t(conn());
    conn().lockTable(QStringLiteral("prindxcg"));
    // Two workstations recalling one held bill: the second finds it gone;
    // so does a list that shows a held bill whose id another took since.
    if (conn().execAffected(QStringLiteral("delete from prindxcg where id=? and gdbs=?"), {shown.id, shown.gdbs}) != 1)
      return false;
    conn().exec(QStringLiteral("delete from lsdcg where id=?"), {shown.id});
    t.commit();
    return true;
  } catch (const db::DbError& e) {
    // A database error is only logged; to the caller it looks the same as a bill already taken.
    qWarning("retail recall: %s", e.what());
    return false;
  }
}

}  // namespace sales
