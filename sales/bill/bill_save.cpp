#include "sales/bill/bill_save.h"

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/boxes.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"

namespace sales {

using namespace shell;

const QString kPendingIssueReviewed = QStringLiteral("产品出库单已审核，不能红冲。  ");

namespace {

constexpr int kSalesBill = 4;
constexpr int kRetailBill = 7;
constexpr int kProductIssue = 40;
constexpr int kSalesOrder = 2;
constexpr int kLineWarehouses = 23;  // KG23: each line has its own warehouse

const QStringList kBillColumns = {"id",   "hh",   "spbm", "ph",   "scrq", "sl",   "fzsl", "dj",   "je",
                                  "zk",   "zkdj", "zkje", "sll",  "sj",   "hsdj", "hsje", "bz",   "kpje",
                                  "cbjj", "yyid", "yyhh", "sptm", "ckbm", "ckmc", "taxflag", "gzckbm"};
const QStringList kRetailColumns = {"id",   "hh",   "spbm", "scrq", "ph", "sl",   "dj",   "je",
                                    "zk",   "zkdj", "zkje", "sll",  "sj", "hsdj", "hsje", "bz",
                                    "kpje", "cbjj", "yyid", "yyhh", "fzsl", "ckbm", "ckmc", "gzckbm"};
// A reversal copy's lines also keep the rule their originals' issues were
// posted under; a retail copy's, what it takes back of the value its
// original's reset wrote off.
const QStringList kBillCopyColumns = kBillColumns + QStringList{kAbsoluteIssue};
const QStringList kRetailCopyColumns = kRetailColumns + QStringList{kAbsoluteIssue, kWrittenOff};

db::Connection& conn() { return account_db(); }

// A line as the save leaves it: the cost it was posted at and the warehouse
// it was posted in (none on a draft).
struct SavedLine {
  const QVariantMap* line;
  double cbjj;
  QVariant gzckbm;
};

// A line stored under the document id: the columns the line holds, the
// production date as a date; what it lacks (or holds null) takes the table's
// default.
void insert_line(const SavedLine& l, qint64 id) {
  insert_row(QStringLiteral("xsd"), kBillColumns, *l.line,
             {{"id", id},
              {"scrq", stored_date(date_of(l.line->value(QStringLiteral("scrq"))))},
              {"cbjj", l.cbjj},
              {"gzckbm", l.gzckbm}});
}

// The warehouse a new bill's line issues from: its own with KG23, the
// header's when it names none (a line typed, or a draft saved, while the
// switch was off).
QString warehouse_of(const QVariantMap& header, const QVariantMap& line) {
  const QString own = sys_config.KG[kLineWarehouses] ? text_of(line, "ckbm") : QString();
  return own.isEmpty() ? text_of(header, "ckbm") : own;
}

bool has_card(const QVariantMap& h) { return !text_of(h, "kh").isEmpty(); }

}  // namespace

std::optional<CheckFailure> check_bill(Bill& b, const QHash<QString, CachedPrices>& cached) {
  QVariantMap& h = b.header;
  if (auto failure = check_priced_header(h, kLineWarehouses)) return failure;
  int goods = 0;
  for (int row = 0; row < b.lines.size(); ++row) {
    const QVariantMap& line = b.lines[row];
    if (!has_goods(line)) continue;
    const QString spbm = text_of(line, "spbm");
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines", row, "sl"};
    const auto it = cached.constFind(spbm);
    if (it != cached.constEnd()) {
      const double zkdj = number_of(line, "zkdj");
      if (text::round6(zkdj - it->cbjj) < 0 &&
          !ask_confirm(text_of(line, "spmc") + QStringLiteral("售价低于成本均价是否继续？")))
        return CheckFailure{QString(), "lines", row, "zkdj"};
      if (text::round6(zkdj - it->zdsj) < 0 &&
          !ask_confirm(spbm + QStringLiteral("商品低于最低售价") + text::plain_number(it->zdsj) +
                       QStringLiteral("是否继续？")))
        return CheckFailure{QString(), "lines", row, "zkdj"};
      if (sys_config.KG[14] && text::round6(zkdj - it->zgsj) > 0 &&
          !ask_confirm(spbm + QStringLiteral("商品高于最高售价") + text::plain_number(it->zgsj) +
                       QStringLiteral("是否继续？")))
        return CheckFailure{QString(), "lines", row, "zkdj"};
    }
    ++goods;
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  fill_bill(b);
  const double ye = number_of(h, "ye");

  if (ye > 0) {
    // Credit is given: the customer's credit days and limit.
    const QVariantMap customer =
        read_row(QStringLiteral("select skqx, ysksx, qmys-qmyf as ye from wldwbm where dwbm=?"), {text_of(h, "dwbm")});
    if (!customer.isEmpty()) {
      const int days = customer.value("skqx").toInt();
      const QDate rq = date_of(h.value("rq"));
      const QDate due = date_of(h.value("skrq"));
      if (days > 0 && rq.isValid() && due.isValid() && rq.daysTo(due) > days &&
          !ask_confirm_no(QStringLiteral("收款日期超出了规定的期限,是否继续？")))
        return CheckFailure{QString(), "skrq"};
      const double owed = text::round6(number_of(customer, "ye") + ye);
      if (sys_config.edhint && owed > text::round6(number_of(customer, "ysksx")) &&
          !ask_confirm_no(QStringLiteral("应收款已超过受信额度，累计应收款为") + text::plain_number(owed) +
                          QStringLiteral(",是否继续？")))
        return CheckFailure{QString(), "sfje"};
    }
  }
  return std::nullopt;
}

void fill_bill(Bill& b) {
  int n = 0;
  double sum = 0;
  for (QVariantMap& line : b.lines)
    if (has_goods(line)) {
      line["hh"] = ++n;
      sum += number_of(line, "zkje");
    }
  QVariantMap& h = b.header;
  sum = text::round6(sum);
  h["je"] = sum;
  h["ye"] = text::round6(sum - number_of(h, "sfje") - number_of(h, "yhje"));
  for (const char* key : {"jsr", "xjyhbm", "bmbm"}) h[key] = null_if_empty(h.value(key));
}

SaveResult save_bill(Bill& b, const BillSaveOptions& o) {
  SaveResult result;
  const QVariantMap before = b.header;
  QVariantMap h = b.header;
  const QString stamp = moment(o.now.isValid() ? o.now : QDateTime::currentDateTime());
  const bool bill = !o.draft;
  const QString me = QString::number(czy_id);
  auto refuse = [&](const QString& message) {
    result.message = message;
    b.header = before;
    return result;
  };
  try {
    db::Transaction t(conn());
    const qint64 new_id = next_prindx_id();
    if (const QString refused = posting_refused(); bill && !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    if (sys_config.KG[kLineWarehouses] && text_of(h, "ckbm").isEmpty()) h["ckbm"] = QVariant();
    if (!o.finishing_draft) {
      h["id"] = new_id;
      h["djbh"] = make_number(kSalesBill, h, kBillCounterSwitch);
      // A made number is made again while a posted document carries it; a
      // typed one is kept as typed.
      while (!sys_config.djbh_modify && number_posted(text_of(h, "djbh"), new_id))
        h["djbh"] = make_number(kSalesBill, h, kBillCounterSwitch);
    }
    const qint64 id = h.value("id").toLongLong();
    const QString djbh = text_of(h, "djbh");
    h["djlx"] = kSalesBill;
    h["draft"] = bill ? 0 : 1;
    h["ifcheck"] = !bill ? QStringLiteral("f") : sys_config.xsd_outflag ? QStringLiteral("j") : QStringLiteral("t");
    h["in_out_flag"] = 0;
    if (const QString refused = check_written(QStringLiteral("prindx"), h, QStringLiteral("xsd"), b.lines);
        !refused.isEmpty())
      return refuse(refused);

    // With a warehouse per line the bill always issues at once; a pending
    // issue holds one warehouse.
    const bool pending =
        bill && sys_config.xsd_outflag && !sys_config.KG[kLineWarehouses] && !o.direct_issue;
    const qint64 pending_id = new_id + 1;
    if (pending) {
      h["in_out_flag"] = 1;
      write_pending_header(kProductIssue, pending_id, h);
    }

    QList<SavedLine> lines;
    int ordinal = 0;
    serials::Outgoing numbers(conn(), me);
    for (const QVariantMap& line : b.lines) {
      if (!has_goods(line)) continue;
      ++ordinal;
      const QString spbm = text_of(line, "spbm");
      const double sl = number_of(line, "sl");
      const double zkdj = number_of(line, "zkdj");
      double cbjj = number_of(line, "cbjj");
      const QString warehouse = warehouse_of(h, line);
      // Stock is never posted to a warehouse without a code.
      if (bill && warehouse.isEmpty()) return refuse(QStringLiteral("仓库不能为空。  "));
      if (bill) {
        StockFound found;  // the posting's read: whether the goods carry numbers
        if (pending) {
          // The goods leave later at the cost the line stores: the one an
          // immediate issue would leave at now.
          const Issued out = issue_cost(spbm, cbjj, bill_issue_cost(line, cbjj));
          if (!out.posted) return refuse(out.no_cost);
          cbjj = out.cost;
          write_pending_line(kProductIssue, pending_id, line, cbjj);
        } else {
          const Issued out = post_issue(spbm, warehouse, text_of(line, "ph"), sl, cbjj, bill_issue_cost(line, cbjj),
                                        date_of(line.value("scrq")), &found);
          if (!out.no_cost.isEmpty()) return refuse(out.no_cost);
          if (!out.posted) return refuse(spbm + kShortageRefused);
          cbjj = out.cost;
        }
        const bool priced = text::round6(zkdj) > 0;
        if (sys_config.KG[3] && priced)
          conn().exec(QStringLiteral("update spbm set ysj1=? where spbm=?"), {zkdj, spbm});
        conn().exec(QStringLiteral("update spbm set xsje=xsje+? where spbm=?"), {sl * zkdj, spbm});
        if (priced)
          record_last_price(PriceSide::Sale, spbm, text_of(line, "spmc"), o.partner_code, o.partner_name, zkdj,
                            number_of(line, "zk"), stamp);
        const qint64 order = line.value("yyid").toLongLong();
        if (order > 0 && !credit_order_line(kSalesOrder, order, line.value("yyhh").toInt(), spbm, sl))
          return refuse(kOrderChanged);
        // The numbers leave with the goods: a pending issue takes them when
        // it is posted.
        if (!pending && found.serials) {
          const serials::Take take{.spbm = spbm, .ckbm = warehouse, .quantity = sl, .prindxid = id,
                                   .vchtype = kSalesBill, .vchlineno = ordinal, .djbh = djbh};
          if (const QString refused = numbers.take(take); !refused.isEmpty()) return refuse(refused);
        }
      }
      lines << SavedLine{&line, cbjj, bill ? QVariant(warehouse) : QVariant()};
    }
    if (const QString refused = numbers.finish(); !refused.isEmpty()) return refuse(refused);

    if (bill) {
      const double je = number_of(h, "je");
      const double sfje = number_of(h, "sfje");
      const double yhje = number_of(h, "yhje");
      post_partner_balance(text_of(h, "dwbm"), QStringLiteral("ys"), je - sfje - yhje);
      if (text::round6(sfje) != 0) post_cash_balance(text_of(h, "xjyhbm"), sfje);
      if (text::round6(yhje) != 0) {
        const QString zy = h.value("zy").isNull() ? djbh + QStringLiteral("优惠金额") : h.value("zy").toString();
        write_discount_document(h, yhje, QStringLiteral("优惠金额"), zy);
      }
      if (has_card(h))
        conn().exec(QStringLiteral("update hyk set scrq=?, scje=?, ljje=ljje+? where kh=?"),
                    {login_date.date(), je, je, text_of(h, "kh")});
    }

    // A draft saved again is rewritten under its id; another workstation
    // that saved it meanwhile leaves no draft row to rewrite. Invoices
    // recorded on the draft since the window read it stay in its kpje.
    if (o.finishing_draft) {
      const QVariant kpje = conn().scalar(QStringLiteral("select kpje from prindx where id=? and draft=1"), {id});
      if (!kpje.isNull()) h["kpje"] = kpje;
      if (!drop_finished_draft(kSalesBill, id)) return refuse(finished_draft_refusal(id));
    }
    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const SavedLine& line : lines) insert_line(line, id);
    t.commit();
    b.header = h;
    // The window shows the cost each line left at.
    for (qsizetype i = 0, row = 0; i < lines.size(); ++i) {
      while (row < b.lines.size() && &b.lines[row] != lines[i].line) ++row;
      if (row < b.lines.size()) b.lines[row]["cbjj"] = lines[i].cbjj;
    }
    result.ok = true;
    result.id = id;
    result.djbh = djbh;
    return result;
  } catch (const db::DbError& e) {
    // A ticked serial number another workstation took first.
    if (e.message().endsWith(kShortageRefused)) return refuse(e.message());
    return refuse(save_failed("sales bill save", e));
  }
}

ReversalResult reverse_bill(qint64 bill_id) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap bill =
        read_row(QStringLiteral("select * from prindx where id=? and djlx in (4,7) and draft=0"), {bill_id});
    if (bill.isEmpty()) {
      result.message = document_gone(bill_id);
      return result;
    }
    if (bill.value("hcbz").toInt() != 0 || bill.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    const int kind = bill.value("djlx").toInt();
    const bool retail = kind == kRetailBill;
    const QString table = retail ? QStringLiteral("lsd") : QStringLiteral("xsd");
    QList<QVariantMap> lines;
    for (const QVariantMap& line :
         read_rows(QStringLiteral("select * from %1 where id=? order by hh").arg(table), {bill_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one bill, the
    // second finds it reversed.
    if (!claim_reversal(bill_id, result)) return result;
    const bool issued = bill.value("in_out_flag").toInt() == 0;
    // The goods wait in a pending product issue: it goes with the reversal,
    // unless the warehouse has reviewed it already.
    if (!issued && !drop_pending_document(kProductIssue, bill_id)) {
      result.message = kPendingIssueReviewed;
      return result;
    }
    drop_invoice_records(bill_id);

    QVariantMap copy = reversal_header(bill, copy_id,
                                       {"dwbm", "djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm",
                                        "in_out_flag"},
                                       {"je", "sfje", "yhje"});
    const double je = number_of(bill, "je");
    const double sfje = number_of(bill, "sfje");
    const double yhje = number_of(bill, "yhje");
    // A retail bill raised no receivable, so its reversal takes none back.
    copy["ye"] = retail ? 0.0 : -(je - sfje - yhje);

    QSet<QString> serial_goods;
    for (QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      const double sl = number_of(line, "sl");
      // Back where the bill took it from, whatever the switches say now.
      const QString warehouse = posted_warehouse(line, text_of(bill, "ckbm"));
      if (issued && !post_stock_out(spbm, warehouse, text_of(line, "ph"), -sl, number_of(line, "cbjj"),
                                    date_of(line.value("scrq")), nullptr, value_rule(line))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      // A retail sale below zero wrote the goods value off after its issue:
      // that comes back with the quantity.
      if (issued && retail) take_back_written_off(spbm, number_of(line, kWrittenOff));
      if (!serial_goods.contains(spbm) && uses_serials(spbm)) {
        serial_goods.insert(spbm);
        // The bill's outgoing rows become reversed, the numbers they took are
        // in stock again, unless one has come back or moved on since.
        const serials::Moved moved{.spbm = spbm, .prindxid = bill_id, .vchtype = kind, .role = 3,
                                   .way = serials::Way::TookOut, .stock_tag = 8, .opening_tag = -2};
        if (const QString refused = serials::give_back(conn(), moved); !refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      }
      const qint64 order = line.value("yyid").toLongLong();
      if (order > 0) undo_order_line(kSalesOrder, order, line.value("yyhh").toInt(), sl);
      // The goods' sales total counts sales bills only: a retail bill never
      // raised it.
      if (!retail)
        conn().exec(QStringLiteral("update spbm set xsje=xsje-? where spbm=?"), {sl * number_of(line, "zkdj"), spbm});

      QVariantMap negated;
      for (const char* key : {"hh", "spbm", "scrq", "ph", "dj", "cbjj", "zk", "zkdj", "sll", "hsdj", "bz", "yyid",
                              "yyhh", "ckbm", "ckmc", kAbsoluteIssue})
        negated[key] = line.value(key);
      negated["gzckbm"] = warehouse;
      for (const char* key : {"sl", "je", "zkje", "sj", "hsje", "kpje"}) negated[key] = -number_of(line, key);
      // What the sale wrote off, taken back: null (a line saved before it
      // was kept) stays null.
      if (retail && !line.value(kWrittenOff).isNull()) negated[kWrittenOff] = -number_of(line, kWrittenOff);
      negated["id"] = copy_id;
      line = negated;
    }

    if (!retail) post_partner_balance(text_of(bill, "dwbm"), QStringLiteral("ys"), -(je - sfje - yhje));
    if (text::round6(sfje) != 0) post_cash_balance(text_of(bill, "xjyhbm"), -sfje);
    if (has_card(bill))
      conn().exec(QStringLiteral("update hyk set ljje=ljje-? where kh=?"), {je, text_of(bill, "kh")});
    if (text::round6(yhje) != 0) {
      const QString zy = bill.value("zy").isNull() ? text_of(bill, "djbh") + QStringLiteral("优惠金额")
                                                   : bill.value("zy").toString();
      write_discount_document(bill, -yhje, QStringLiteral("红冲销售单优惠金额"), zy);
    }
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantMap& line : lines)
      insert_row(table, retail ? kRetailCopyColumns : kBillCopyColumns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("sales bill reversal", e);
    return result;
  }
}

}  // namespace sales
