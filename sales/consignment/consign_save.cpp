#include "sales/consignment/consign_save.h"

#include <QSet>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/doc_window.h"
#include "shell/shared_state.h"

namespace sales {

using namespace shell;

namespace {

const QVector<DocButtonSpec> kButtons{{DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                      {DocButton::Print, "BitBtn1", "打印(&P)"},
                                      {DocButton::Order, "BitBtn5", "委托发货单"},
                                      {DocButton::Layout, "BitBtn6", "配置"},
                                      {DocButton::Reverse, "BitBtn7", "红冲"},
                                      {DocButton::Prev, "BitBtn11", "前一张"},
                                      {DocButton::Next, "BitBtn12", "后一张"},
                                      {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

DocSpec spec(int djlx, const char* title, const char* word, const char* key, bool out, int role,
             const char* warehouse) {
  DocSpec s{djlx, title, word, key, 28, false, djlx == 29 ? "Twtfhyy" : nullptr, kButtons};
  s.serial_out = out;
  s.serial_role = role;
  if (djlx == 28) {
    s.tag_stock_out = 7;
    s.tag_opening_out = -4;
  }
  s.browse_every_row = true;
  s.print_title = title;
  // The settlement has neither warehouse nor project: its account and amount
  // take their cells rather than a line of their own.
  s.header = {shell::required(shell::partner_row("dxButtonEdit1", "往来单位(必填)")),
              shell::warehouse_row("dxButtonEdit2", warehouse),
              shell::in_shared_cell(shell::account_row("dxButtonEdit5", "收款账户")),
              shell::entry_date_row(),
              shell::number_row(),
              shell::dept_row("dxButtonEdit3", "部  门"),
              shell::handler_row("dxButtonEdit4"),
              shell::memo_row(),
              shell::project_row("dxButtonEdit6"),
              shell::in_shared_cell(shell::amount_row("dxDBCurrencyEdit1", "收款金额", "sfje", 2, 2))};
  return s;
}

const DocSpec kDispatch = spec(28, "委托发货单", "wtfhd", "wtfh", true, 3, "发货仓库");
const DocSpec kSettlement = spec(29, "委托结算单", "wtjsd", "wtjs", true, 12, nullptr);
const DocSpec kReturn = spec(30, "委托退货单", "wtthd", "wtth", false, 13, "入货仓库");
const DocSpec kPriceAdjustment = spec(31, "委托调价单", nullptr, "wttj", false, 0, nullptr);

const QStringList kLineColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "cbjj", "fzsl", "gzckbm"};
// The settlement and the price adjustment move no stock.
const QStringList kLedgerLineColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "cbjj", "fzsl"};
const QString kLedgerRefused = QStringLiteral("委托代销台帐数量不能为负值。");

db::Connection& conn() { return account_db(); }
QString me() { return QString::number(czy_id); }

QString line_table(int djlx) {
  const DocKind* k = find_doc_kind(djlx);
  return k ? k->line_table : QString();
}

bool has_warehouse(int djlx) { return djlx == 28 || djlx == 30; }

const QStringList& line_columns(int djlx) { return has_warehouse(djlx) ? kLineColumns : kLedgerLineColumns; }
// A reversal copy's stock lines also keep the rule their originals' issues
// were posted under.
const QStringList kCopyColumns = kLineColumns + QStringList{kAbsoluteIssue};
const QStringList& copy_columns(int djlx) { return has_warehouse(djlx) ? kCopyColumns : kLedgerLineColumns; }

QVariantList stored_line(const QStringList& columns, const QVariantMap& line, qint64 id, int hh) {
  QVariantList v{id, hh};
  for (int i = 2; i < columns.size(); ++i) {
    const QString& c = columns[i];
    if (c == QLatin1String("scrq")) v << stored_date(date_of(line.value(c)));
    else if (c == QLatin1String("gzckbm")) v << line.value(c);
    else if (c == QLatin1String(kAbsoluteIssue)) v << line.value(c).toInt();
    else if (c == QLatin1String("spbm")) v << text_of(line, "spbm");
    else if (c == QLatin1String("ph") || c == QLatin1String("bz"))
      v << (line.value(c).isNull() ? QString() : line.value(c).toString());
    else v << (line.value(c).isNull() ? 0.0 : line.value(c).toDouble());
  }
  return v;
}

double amount(double q, double price) { return text::round_to(q * price, 2); }

// One line of quantity q through stock (a dispatch out of, a return into the
// warehouse `ckbm`) and the consignment ledger; the refusal's message, or
// empty. A new dispatch's line leaves at the average the posting finds
// (`issue`), which its cbjj becomes; a reversal takes it back at its own,
// by the rule it was posted under.
QString post_line(int djlx, const QVariantMap& header, QVariantMap& line, double q, const QString& ckbm,
                  bool issue = false) {
  const QString spbm = text_of(line, "spbm");
  const QString dwbm = text_of(header, "dwbm");
  const QString ph = text_of(line, "ph");
  const QDate scrq = date_of(line.value("scrq"));
  bool stock = true;
  if (djlx == 28 && issue) {
    const Issued out = post_issue(spbm, ckbm, ph, q, number_of(line, "cbjj"), IssueCost::Average, scrq);
    stock = out.posted;
    line["cbjj"] = out.cost;
  } else if (djlx == 28) {
    stock = post_stock_out(spbm, ckbm, ph, q, number_of(line, "cbjj"), scrq, nullptr, value_rule(line));
  } else if (djlx == 30) {
    stock = post_stock_in(spbm, ckbm, ph, q, number_of(line, "cbjj"), scrq);
  }
  if (!stock) return spbm + kShortageRefused;
  if (has_warehouse(djlx)) line["gzckbm"] = ckbm;
  const double cost = amount(q, number_of(line, "cbjj")), consign = amount(q, number_of(line, "dj"));
  bool ledger = true;
  switch (djlx) {
    case 28: ledger = post_consign_in(spbm, dwbm, q, cost, consign); break;
    case 29:
    case 30: ledger = post_consign_out(spbm, dwbm, q, cost, consign); break;
    case 31: ledger = post_consign_in(spbm, dwbm, 0, 0, consign); break;
  }
  return ledger ? QString() : spbm + kLedgerRefused;
}

// A settlement's money: the open amount on the partner's receivable, what was
// received on the account.
void post_money(const QVariantMap& h) {
  post_partner_balance(text_of(h, "dwbm"), QStringLiteral("ys"), number_of(h, "ye"));
  if (text::round6(number_of(h, "sfje")) != 0) post_cash_balance(text_of(h, "xjyhbm"), number_of(h, "sfje"));
}

}  // namespace

const QList<const DocSpec*>& consign_specs() {
  static const QList<const DocSpec*> all{&kDispatch, &kSettlement, &kReturn, &kPriceAdjustment};
  return all;
}

const DocSpec* consign_spec(int djlx) {
  for (const DocSpec* s : consign_specs())
    if (s->djlx == djlx) return s;
  return nullptr;
}

const QStringList& consign_line_columns() { return kLedgerLineColumns; }

std::optional<CheckFailure> check_consignment(stock::StockDocument& d, const DocSpec& kind) {
  QVariantMap& h = d.header;
  if (text_of(h, "djbh").isEmpty()) return CheckFailure{QStringLiteral("单据编号不能为空。  "), "djbh"};
  const QDate rq = date_of(h.value("rq"));
  if (min_rq.isValid() && rq < min_rq.date())
    return CheckFailure{QStringLiteral("单据日期不能小于开帐日期。  "), "rq"};
  if (min_rq2.isValid() && rq < min_rq2.date())
    return CheckFailure{QStringLiteral("单据日期不能小于上次月结日期。  "), "rq"};
  if (text_of(h, "dwbm").isEmpty()) return CheckFailure{QStringLiteral("供货单位不能为空。  "), "dwbm"};
  if (has_warehouse(kind.djlx) && text_of(h, "ckbm").isEmpty())
    return CheckFailure{QStringLiteral("仓库不能为空。  "), "ckbm"};
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty())
    return CheckFailure{QStringLiteral("部门不能为空。  "), "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty())
    return CheckFailure{QStringLiteral("经手人不能为空。  "), "jsr"};
  const double sfje = kind.djlx == 29 ? number_of(h, "sfje") : 0.0;
  if (text::round6(sfje) < 0) return CheckFailure{QStringLiteral("付款金额不能小于0。  "), "sfje"};
  if (text::round6(sfje) != 0 && text_of(h, "xjyhbm").isEmpty())
    return CheckFailure{QStringLiteral("付款账户不能为空。  "), "xjyhbm"};
  int goods = 0;
  double sum = 0;
  for (int row = 0; row < d.lines.size(); ++row) {
    const QVariantMap& line = d.lines[row];
    if (!has_goods(line)) continue;
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines", row, "sl"};
    if (kind.djlx != 31 && text::round6(number_of(line, "dj")) < 0)
      return CheckFailure{QStringLiteral("单价不能小于0。  "), "lines", row, "dj"};
    ++goods;
    sum += number_of(line, "je");
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  int n = 0;
  for (QVariantMap& line : d.lines)
    if (has_goods(line)) line["hh"] = ++n;
  h["je"] = text::round6(sum);
  if (kind.djlx == 29) {
    h["sfje"] = sfje;
    h["ye"] = text::round6(sum - sfje);
  }
  for (const char* key : {"jsr", "bmbm", "xjyhbm", "ckbm"}) h[key] = null_if_empty(h.value(key));
  return std::nullopt;
}

std::optional<double> credit_exceeded(const QString& dwbm, double ye) {
  if (text::round6(ye) <= 0) return std::nullopt;
  const QVariantMap p = read_row(QStringLiteral("select ysksx, qmys-qmyf as ye from wldwbm where dwbm=?"), {dwbm});
  if (p.isEmpty()) return std::nullopt;
  const double total = text::round6(number_of(p, "ye") + ye);
  if (total <= text::round6(number_of(p, "ysksx"))) return std::nullopt;
  return total;
}

SaveResult save_consignment(stock::StockDocument& d, const DocSpec& kind, bool from_dispatch) {
  SaveResult result;
  const QVariantMap before = d.header;
  const QVariantMap& in = d.header;
  const QString table = line_table(kind.djlx);
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = posting_refused(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    // The flags (draft, ifcheck, in_out_flag, hcd, hcbz) keep the table's
    // defaults: a saved consignment document reads as posted.
    QVariantMap h;
    h["id"] = id;
    h["rq"] = in.value("rq");
    h["djbh"] = make_number(kind.djlx, in);
    h["djlx"] = kind.djlx;
    for (const char* key : {"zy", "jsr", "bmbm", "je", "zdr", "djgs", "dwbm"}) h[key] = in.value(key);
    for (const char* key : {"jsr", "bmbm"}) h[key] = null_if_empty(h.value(key));
    if (has_warehouse(kind.djlx)) h["ckbm"] = null_if_empty(in.value("ckbm"));
    if (kind.djlx == 29) {
      h["xjyhbm"] = null_if_empty(in.value("xjyhbm"));
      h["sfje"] = number_of(in, "sfje");
      h["ye"] = number_of(in, "ye");
    }
    const QString ckbm = text_of(h, "ckbm");
    if (const QString refused = check_written(QStringLiteral("prindx"), h, table, d.lines); !refused.isEmpty()) {
      result.message = refused;
      d.header = before;
      return result;
    }

    QList<QVariantList> lines;
    serials::Outgoing outgoing(conn(), me());
    serials::Incoming incoming(conn(), me());
    QStringList settled;  // goods a settlement from a dispatch took numbers of
    int n = 0;
    for (const QVariantMap& typed : d.lines) {
      if (!has_goods(typed)) continue;
      ++n;
      QVariantMap line = typed;
      const QString spbm = text_of(line, "spbm");
      const QString refused = post_line(kind.djlx, h, line, number_of(line, "sl"), ckbm, true);
      if (!refused.isEmpty()) {
        result.message = refused;
        d.header = before;
        return result;
      }
      if (kind.serial_role != 0 && uses_serials(spbm)) {
        if (kind.djlx == 28) {
          serials::Take take = stock::outgoing_serials(kind, spbm, id, n, ckbm, number_of(line, "sl"));
          take.dwbm = text_of(h, "dwbm");
          if (const QString refused = outgoing.take(take); !refused.isEmpty()) {
            result.message = refused;
            d.header = before;
            return result;
          }
        } else if (kind.djlx == 30) {
          // Consigned numbers come back into this return's warehouse,
          // whichever warehouse dispatched them.
          const serials::Bring back{.spbm = spbm, .ckbm = ckbm, .quantity = number_of(line, "sl"), .prindxid = id,
                                    .vchtype = 30, .vchlineno = n, .role = 13,
                                    .comes = serials::Comes::Consigned, .dwbm = text_of(h, "dwbm")};
          if (const QString refused = incoming.take(back); !refused.isEmpty()) {
            result.message = refused;
            d.header = before;
            return result;
          }
        } else if (from_dispatch) {
          if (const QString refused =
                  serials::settle(conn(), me(), spbm, text_of(h, "dwbm"), number_of(line, "sl"), id, n);
              !refused.isEmpty()) {
            result.message = refused;
            d.header = before;
            return result;
          }
          if (!settled.contains(spbm)) settled << spbm;
        }
        // A settlement not taken from a dispatch has no numbers of its own.
      }
      lines << stored_line(line_columns(kind.djlx), line, id, n);
    }
    for (const QString& refused :
         {outgoing.finish(), incoming.finish(), serials::settle_left(conn(), me(), settled)}) {
      if (refused.isEmpty()) continue;
      result.message = refused;
      d.header = before;
      return result;
    }
    if (kind.djlx == 29) post_money(h);
    // The dispatch's numbers this settlement left are offered to no later one.
    if (kind.djlx == 29 && from_dispatch)
      conn().exec(QStringLiteral("delete from serial where vchtype=29 and update_flag=0 and employee=?"), {me()});
    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const QVariantList& line : lines) insert_values(table, line_columns(kind.djlx), line);
    t.commit();
    QVariantMap saved = before;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it) saved[it.key()] = it.value();
    d.header = saved;
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    result.message = save_failed("consignment save", e);
    d.header = before;
    return result;
  }
}

void copy_dispatch_serials(qint64 dispatch_id) {
  db::Transaction t(conn());
  // The settlement's working copies, made as a return copies its source's
  // numbers: under the serial numbers' lock, which every step that moves a
  // number holds, so each number is copied only where it stands.
  conn().lockTable(QStringLiteral("serial"));
  serials::copy_dispatch_numbers(conn(), me(), dispatch_id);
  t.commit();
}

ReversalResult reverse_consignment(qint64 doc_id, int djlx) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap doc =
        read_row(QStringLiteral("select * from prindx where id=? and djlx=? and draft=0"), {doc_id, djlx});
    const DocSpec* kind = doc.isEmpty() ? nullptr : consign_spec(doc.value("djlx").toInt());
    if (!kind) {
      result.message = document_gone(doc_id);
      return result;
    }
    if (doc.value("hcbz").toInt() != 0 || doc.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    const QString table = line_table(kind->djlx);
    QList<QVariantMap> lines;
    for (const QVariantMap& line :
         read_rows(QStringLiteral("select * from %1 where id=? order by hh").arg(table), {doc_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    if (!claim_reversal(doc_id, result)) return result;
    const QString ckbm = text_of(doc, "ckbm");
    QSet<QString> done;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (kind->serial_role == 0 || done.contains(spbm) || !uses_serials(spbm)) continue;
      done.insert(spbm);
      if (kind->djlx == 28 || kind->djlx == 30) {
        const QString refused = kind->djlx == 28
                                    ? serials::give_back(conn(), stock::taken_serials(*kind, doc_id, spbm))
                                    : serials::give_back_consigned(conn(), doc_id, spbm, ckbm);
        if (!refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      } else {
        if (const QString refused = serials::unsettle(conn(), doc_id, spbm); !refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      }
    }

    QList<QVariantList> copied;
    for (QVariantMap& line : lines) {
      // Back where the document moved it.
      const QString warehouse = posted_warehouse(line, ckbm);
      const QString refused = post_line(kind->djlx, doc, line, -number_of(line, "sl"), warehouse);
      if (!refused.isEmpty()) {
        result.message = refused;
        return result;
      }
      QVariantMap negated = line;
      negated["sl"] = -number_of(line, "sl");
      negated["je"] = -number_of(line, "je");
      negated["fzsl"] = 0.0;
      copied << stored_line(copy_columns(kind->djlx), negated, copy_id, line.value("hh").toInt());
    }

    // A settlement's open amount is worked out anew from the copy's; the
    // other kinds' is negated, and stays null where the document has none.
    const bool settlement = kind->djlx == 29;
    QVariantMap copy = reversal_header(doc, copy_id, {"djbh", "djlx", "jsr", "bmbm", "djgs", "ckbm", "dwbm", "xjyhbm"},
                                       settlement ? QStringList{"je", "sfje"} : QStringList{"je", "sfje", "ye"});
    if (settlement) copy["ye"] = text::round6(number_of(copy, "je") - number_of(copy, "sfje"));
    if (settlement) post_money(copy);
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantList& line : copied) insert_values(table, copy_columns(kind->djlx), line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("consignment reversal", e);
    return result;
  }
}

}  // namespace sales
