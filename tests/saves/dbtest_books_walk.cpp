// A seeded walk over the steps that write the books: from a seed, a random
// sequence of what users do in the windows (saves, drafts, reversals,
// returns, settlements and 重选单据, invoices, openings, 数据清理, reviews of pending
// documents left for many steps, 调整批次成本 and 拆分数量 through the batch
// picker and the split dialog, serial goods in and out with their numbers
// typed and ticked as the number dialogs leave them: some ticked, none,
// quantities typed apart from them, numbers the books never saw or hold
// elsewhere, two lines of the goods, a dispatch taken twice), each through
// the very functions the window calls, with a
// second workstation acting between a window's read and its save, and the
// settings switched on the way (negative stock, 先进货后入库, 先销售后出库 in
// 系统配置; 反开帐 and 开帐). After every step the books check
// (tests/support/books_check) runs; a violation fails with the seed and the
// steps so far, which replay it. So does an operation that ends in a database
// error rather than saved or refused with a message, and a document saved
// against the settings stored at its save. A seed then walks again each kind
// of step it tried (and of document, where the step draws one) that never
// saved, the step that makes what it works on in between; a kind still
// refused every time fails with the refusals it met.
//
// Environment (scripts/soak.sh drives it long):
//   TALLYRA_WALK_SEEDS   seeds, "1,5,9" or "1-20" (default: the CI set)
//   TALLYRA_WALK_STEPS   steps per seed (default 120)
//   TALLYRA_WALK_ALL     1: also the operations of known faults (kKnownFaults)
//   TALLYRA_WALK_FAULTS  known faults to drive, by name, comma-separated
//   TALLYRA_WALK_HOME, TALLYRA_WALK_SET  walk an existing set of a program
//                        folder instead of a fresh one per seed (soak);
//                        TALLYRA_WALK_MODE "setup" makes that set, "check"
//                        only checks it, "walk" walks it, "upgrade" brings
//                        a set an older version made up to date
//   TALLYRA_WALK_OPERATOR  operator id of this workstation (soak), default 7
//   TALLYRA_WALK_LOG     1: each step printed as it is done
#include <QCheckBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

#include "ledgers/invoices/invoice_records.h"
#include "ledgers/queries/draft_copy.h"
#include "ledgers/queries/draft_delete.h"
#include "masterdata/common/use_check.h"
#include "payments/item_docs.h"
#include "payments/openings.h"
#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/consignment/consign_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "schema/schema.h"
#include "shell/admin/books.h"
#include "shell/admin/clearing.h"
#include "shell/admin/txtpz.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dialogs/txzpc.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/engine/settings.h"
#include "shell/frame/doc_window.h"
#include "shell/frame/line_math.h"
#include "shell/frame/order_save.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/borrowed/opening_ledger.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "stock/opening/opening_stock.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"
#include "tests/support/posted_late.h"

namespace {

// Operations that trigger faults being mended on other branches: left out
// unless TALLYRA_WALK_ALL=1, so the walk runs green for every other kind.
// Each names the fault it meets.
const QHash<QString, QString> kKnownFaults = {
};

// The check's rule each known fault breaks. Workstations racing in separate
// processes (the soak) meet these faults whatever the walk steers clear of:
// the soak's check lists them apart and fails on them only with
// TALLYRA_WALK_ALL=1.
const QHash<QString, QString> kKnownRules = {
};

// Whether the walk drives the steps of this known fault.
bool drives(const QString& fault) {
  return qEnvironmentVariableIntValue("TALLYRA_WALK_ALL") != 0 || !kKnownFaults.contains(fault) ||
         qEnvironmentVariable("TALLYRA_WALK_FAULTS").split(',').contains(fault);
}

// The warnings of the step being walked: a database error that ends an
// operation is logged as a warning (the saves' save_failed), whatever the
// step then shows.
QStringList* g_step_warnings = nullptr;
QtMessageHandler g_next_handler = nullptr;
void keep_step_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // What Qt says of a dialog shown offscreen or of its views is no database
  // error.
  static const QRegularExpression qt(QStringLiteral("^(Q[A-Za-z]+::|This plugin does not support)"));
  if (g_step_warnings && (type == QtWarningMsg || type == QtCriticalMsg) &&
      (!context.category || qstrcmp(context.category, "default") == 0) && !qt.match(message).hasMatch())
    *g_step_warnings << message;
  if (g_next_handler) g_next_handler(type, context, message);
}

constexpr int kDefaultSteps = 120;
const QList<quint32> kCiSeeds = {1, 2, 3, 4, 5, 6};

QDateTime day(int d = 10) { return QDateTime(QDate(2026, 12, d), QTime(0, 0)); }
QString num(double v) { return text::format_mask(v, QStringLiteral("0.######")); }

QList<quint32> seeds_from_env() { return test::seeds_from_env("TALLYRA_WALK_SEEDS", kCiSeeds); }
int steps_from_env() { return test::count_from_env("TALLYRA_WALK_STEPS", kDefaultSteps); }

// The master records of the walk; goods A and B by moving average, L by
// batch, S by moving average with serial numbers (moved only by the serial
// steps, which type and tick its numbers as the number dialogs do).
const QStringList kGoods = {"A", "B", "L"};
const QStringList kWarehouses = {"W1", "W2"};
const QStringList kPartners = {"P1", "P2"};
const QStringList kAccounts = {"01", "02"};

// The table of the serial rows an older version left (kOlderSerials), that
// of what clean-ups left unexplained (kCleanedUp), that of the documents
// posted after their id was given (kPostedLate) and that of the lines whose
// cost a step typed (kTypedCost), made when missing.
void older_serials_table(db::Connection& c) {
  if (!c.tableExists(QStringLiteral("walk_older_serials"))) c.exec("create table walk_older_serials (id bigint)");
  if (!c.tableExists(QStringLiteral("walk_cleaned_up")))
    c.exec("create table walk_cleaned_up (k varchar(400), v double precision)");
  test::posted_late_table(c, QStringLiteral("walk_posted_late"));
  if (!c.tableExists(QStringLiteral("walk_typed_cost"))) c.exec("create table walk_typed_cost (id bigint, hh integer)");
}

void add_master_records(db::Connection& c) {
  c.exec("insert into spbm (spbm,spmc,cbsf) values ('A','商品A','加权平均法'),('B','商品B','加权平均法'),"
         "('L','商品L','指定批次法'),('S','商品S','加权平均法')");
  c.exec("update spbm set isusesn=1 where spbm='S'");
  c.exec("insert into ckbm (ckbm,ckmc) values ('W1','仓库W1'),('W2','仓库W2')");
  c.exec("insert into wldwbm (dwbm,dwmc) values ('P1','单位一'),('P2','单位二')");
  c.exec("insert into xjyhbm (bm,mc) values ('01','现金'),('02','银行')");
  c.exec("insert into ygbm (ygbm,ygmc) values ('E1','职员一')");
  c.exec("insert into bmbm (bmbm,bmmc) values ('D1','部门一')");
  c.exec("insert into fybm (fybm,fymc) values ('1','费用一')");
  c.exec("insert into sybm (sybm,symc) values ('1','收入一')");
  // The walk's own: a row for each switch of the settings, written with it;
  // the stock below zero when negative stock was last switched off.
  c.exec("create table walk_switches (n integer)");
  c.exec("create table walk_negative (ledger varchar(1), ckbm varchar(40), spbm varchar(60), bid integer, "
         "sl double precision)");
  older_serials_table(c);
}

// The rows below zero when negative stock was last switched off: they may
// stand so with the switch off (the check's leftBelowZero).
const QString kLeftBelowZero = QStringLiteral("walk_negative");

// The serial rows an older version left on a set it made, recorded when
// the set is upgraded (TALLYRA_WALK_MODE "upgrade"): the check reports their
// states apart. Empty on a set this version made.
const QString kOlderSerials = QStringLiteral("walk_older_serials");

// What the documents 数据清理 deleted explained of the figures the check
// compares: the balances they moved stay (the check's cleanedUp).
const QString kCleanedUp = QStringLiteral("walk_cleaned_up");

// The drafts finished and the pending documents posted, each with the
// newest document posted before it (the check's postedLate).
const QString kPostedLate = QStringLiteral("walk_posted_late");

// The lines whose cost a step typed for goods that had none (id, hh): the
// check does not ask them to hold the average (its typedCost).
const QString kTypedCost = QStringLiteral("walk_typed_cost");

// A draft finished or a pending document posted by `save`, recorded for
// the check (record_posted_late).
template <typename Save>
auto posted_late(qint64 id, const Save& save) {
  return test::record_posted_late(account_db(), kPostedLate, id, save);
}

// A stored row's columns by lower-case name.
QVariantMap row(const QString& sql, const QVariantList& v = {}) { return shell::read_row(sql, v); }
QList<QVariantMap> rows(const QString& sql, const QVariantList& v = {}) { return shell::read_rows(sql, v); }

class Walk {
 public:
  Walk(quint32 seed, const std::function<void(const std::function<void()>&)>& asOther)
      : rng_(seed), seed_(seed), as_other_(asOther) {}

  QStringList log;
  QString failure;  // a step's own assertion that failed
  // The rules of the settings asked after every step (the whole check is
  // not: other workstations write meanwhile).
  bool setting_rules = false;
  // Whether 数据清理 is walked: books for breaking on purpose keep every
  // document they walked.
  bool clean_ups = true;

  // One step: an operation drawn by weight, or the one named `only` (with
  // the document kind `kind` where it draws one); what it did is logged.
  void step(const QString& only = {}, int kind = 0) {
    struct Op {
      const char* name;
      int weight;
      std::function<QString()> run;
    };
    const QList<Op> ops = {
        {"purchase receipt", 8, [&] { return receipt(false); }},
        {"purchase receipt draft", 2, [&] { return receipt(true); }},
        {"finish a draft", 2, [&] { return finish_draft(); }},
        {"复制草稿", 1, [&] { return copy_draft(); }},
        {"purchase receipt reversal", 3, [&] { return reverse(1); }},
        {"purchase return", 3, [&] { return purchase_return(); }},
        {"purchase return reversal", 1, [&] { return reverse(2); }},
        {"sales bill", 8, [&] { return bill(false); }},
        {"sales bill draft", 2, [&] { return bill(true); }},
        {"sales bill reversal", 3, [&] { return reverse(4); }},
        {"sales return", 3, [&] { return sales_return(); }},
        {"sales return reversal", 1, [&] { return reverse(5); }},
        {"stock document", 8, [&] { return stock_document(); }},
        {"stock document reversal", 3, [&] { return reverse(pick<int>({9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20})); }},
        {"assembly", 2, [&] { return assembly(); }},
        {"pending review", 3, [&] { return review_pending(); }},
        {"consignment", 3, [&] { return consignment(); }},
        {"consignment settlement", 3, [&] { return consignment_settlement(); }},
        {"consignment price adjustment", 1, [&] { return consignment_price(); }},
        {"consignment reversal", 2, [&] { return reverse(pick<int>({28, 29, 30, 31})); }},
        {"voucher", 6, [&] { return voucher(); }},
        {"重选单据", 2, [&] { return reselect(); }},
        {"voucher reversal", 2, [&] { return reverse(pick<int>({3, 6})); }},
        {"item document", 3, [&] { return item_document(); }},
        {"item document reversal", 1, [&] { return reverse(pick<int>({21, 22, 24, 25, 26, 27})); }},
        {"cash transfer", 2, [&] { return cash_transfer(); }},
        {"cash transfer reversal", 1, [&] { return reverse(23); }},
        {"invoice", 3, [&] { return invoice(); }},
        {"invoice change", 2, [&] { return invoice_change(); }},
        {"order", 3, [&] { return order(); }},
        {"receipt or bill from an order", 4, [&] { return from_order(); }},
        {"order changed or stopped", 2, [&] { return order_change(); }},
        {"a record deleted meanwhile", 1, [&] { return record_deleted_meanwhile(); }},
        {"retail", 3, [&] { return retail(); }},
        {"retail below zero", 1, [&] { return retail_past_stock(true); }},
        {"retail to zero", 1, [&] { return retail_past_stock(false); }},
        {"retail reversal", 1, [&] { return reverse(pick<int>({7, 8})); }},
        {"settings", 2, [&] { return settings(); }},
        {"multi-warehouse switch", 2, [&] { return line_warehouse_switch(); }},
        {"调整批次成本", 3, [&] { return batch_action(false); }},
        {"拆分数量", 2, [&] { return batch_action(true); }},
        {"serial goods in", 5, [&] { return serial_in(); }},
        {"serial goods out", 5, [&] { return serial_out_checked(); }},
        {"serial goods returned", 3, [&] { return serial_return(); }},
        {"finish drafts of serial receipts", 2, [&] { return serial_draft(); }},
        {"数据清理", 2, [&] { return clean_up(); }},
        {"serial document reversal", 3, [&] { return reverse(pick<int>({1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17,
                                                                     19, 20, 28, 30, 40})); }},
    };
    auto weight = [&](const Op& o) {
      const QString name = QString::fromUtf8(o.name);
      return drives(name) && (clean_ups || name != QStringLiteral("数据清理")) ? o.weight : 0;
    };
    int total = 0;
    for (const Op& o : ops) total += weight(o);
    const Stored before = stored();
    // Books whose opening was taken back (here or on another workstation)
    // are opened again before long.
    const Op reopen{"开帐", 0, [&] { return open_again(); }};
    const Op* op = !before.okflag && (!only.isEmpty() || chance(20)) ? &reopen : nullptr;
    forced_kind_ = op ? 0 : kind;
    if (!op && !only.isEmpty()) {
      for (const Op& o : ops)
        if (QString::fromUtf8(o.name) == only) op = &o;
      if (!op) return;
    } else if (!op) {
      int r = int(rng_.bounded(total));
      for (const Op& o : ops)
        if ((r -= weight(o)) < 0) {
          op = &o;
          break;
        }
    }
    // No document or order takes an id given out before, also once its
    // document was deleted (数据清理, a deleted draft, a dropped pending one).
    note_given();
    const qint64 givenBefore = given_rows();
    QStringList warnings;
    g_step_warnings = &warnings;
    g_next_handler = qInstallMessageHandler(keep_step_warning);
    QString did;
    failed_.clear();
    step_saved_ = false;
    step_refusal_.clear();
    try {
      did = op->run();
    } catch (const db::DbError& e) {
      failed_ << e.message();
    }
    qInstallMessageHandler(g_next_handler);
    g_step_warnings = nullptr;
    forced_kind_ = 0;
    // The window is left: numbers typed or ticked for a refused save go.
    serials::forget_unsaved(account_db(), QString::number(czy_id));
    // An operation ends saved, or refused with a message; one that ends in a
    // database error (a deadlock, a lock timeout, a write refused by the
    // lock order) is a failure of its own.
    if (did.contains(shell::kSaveFailed) || did.contains(shell::kReversalFailed)) failed_ << did;
    failed_ << warnings;
    if (!failed_.isEmpty()) did += " FAILED: " + failed_.join(" | ");
    log << QStringLiteral("%1. %2: %3").arg(log.size() + 1).arg(QString::fromUtf8(op->name), did);
    {
      // Per kind of step, and of document where the step names it.
      static const QRegularExpression kind(QStringLiteral("^kind (\\d+) "));
      const QRegularExpressionMatch m = kind.match(did);
      Tried& t = tried_[QString::fromUtf8(op->name) + (m.hasMatch() ? " kind " + m.captured(1) : QString())];
      if (step_saved_) ++t.saved;
      else if (!step_refusal_.isEmpty()) t.refusals << QStringLiteral("step %1: %2").arg(log.size()).arg(step_refusal_);
    }
    expect(failed_.isEmpty(), QStringLiteral("step %1 ended in a database error: %2").arg(log.size()).arg(failed_.join(" | ")));
    followed(before, did);
    expect(given_rows() <= givenBefore, QStringLiteral("step %1 gave out an id given out before").arg(log.size()));
    if (setting_rules)
      for (const test::BooksViolation& v : test::check_setting_rules(account_db(), kLeftBelowZero))
        expect(false, QStringLiteral("after step %1, %2: %3: %4").arg(log.size()).arg(v.rule, v.subject, v.detail));
  }

  // Openings before 开帐, then 开帐 itself.
  void openings(int count) {
    for (int i = 0; i < count; ++i) {
      const QString did = opening();
      log << QStringLiteral("%1. opening: %2").arg(log.size() + 1).arg(did);
    }
    // Another workstation opens the books while this one's opening list is
    // still on screen: what it writes then is refused, and its saves go
    // through without its own 开帐.
    const bool late = chance(30);
    as_other_([&] {
      shell::ScriptedPrompter p;
      shell::open_books();
    });
    log << QStringLiteral("%1. 开帐%2").arg(log.size() + 1).arg(late ? " by the other workstation" : "");
    if (late) {
      sys_config.okflag = false;  // this workstation has not read it yet
      const QString before = opening_figures();
      const QString did = opening();
      log << QStringLiteral("%1. opening after 开帐 elsewhere: %2").arg(log.size() + 1).arg(did);
      expect(opening_figures() == before, "an opening was written after the other workstation opened the books");
    }
    if (!chance(30)) return;
    // The other workstation takes the opening back (nothing is posted yet)
    // while this one still holds the books opened: its sale is refused, and
    // the other's openings are typed over no sale; then the books are opened
    // again.
    const SysConfig held = sys_config;
    QString back;
    as_other_([&] { back = take_back(false); });
    sys_config = held;
    log << QStringLiteral("%1. by the other workstation: %2").arg(log.size() + 1).arg(back);
    const QString sale = bill(false);
    log << QStringLiteral("%1. sales bill after 反开帐 elsewhere: %2").arg(log.size() + 1).arg(sale);
    expect(!sale.contains("saved id"), "a sales bill was saved after the other workstation took the opening back");
    as_other_([&] { back = opening(); });
    log << QStringLiteral("%1. opening by the other workstation: %2").arg(log.size() + 1).arg(back);
    log << QStringLiteral("%1. %2").arg(log.size() + 1).arg(open_again());
  }

  QString opening_figures() {
    QStringList out;
    db::Query q = account_db().run(
        "select 'g', spbm, qckcsl from spbm union all select 'w', ckbm || spbm, qcsl from sptz union all "
        "select 'b', ckbm || spbm || ph, qcsl from sppctz union all select 'p', dwbm, qcys + qcyf from wldwbm "
        "union all select 'a', bm, qcye from xjyhbm union all select 'n', ckbm, count(*) from serial where update_flag=5 "
        "group by ckbm order by 1, 2");
    while (q.next()) out << q.value(1).toString() + "=" + num(db::to_double(q.value(2)));
    return out.join(',');
  }

  // The walk's own expectation failed: a step did what it must not.
  void expect(bool ok, const QString& what) {
    if (!ok && failure.isEmpty()) failure = what;
  }

  // The kinds of step this workstation tried that never saved, each with
  // the refusals it met: a kind every save of which is refused walks
  // nothing of its own.
  QList<std::pair<QString, int>> unsaved() const {
    QList<std::pair<QString, int>> out;
    static const QRegularExpression kind(QStringLiteral("^(.*) kind (\\d+)$"));
    for (auto it = tried_.cbegin(); it != tried_.cend(); ++it) {
      if (it.value().saved != 0 || it.value().refusals.isEmpty() || kReached.contains(it.key())) continue;
      const QRegularExpressionMatch m = kind.match(it.key());
      out << (m.hasMatch() ? std::pair{m.captured(1), m.captured(2).toInt()} : std::pair{it.key(), 0});
    }
    for (const QString& name : kReached)
      if (tried_.value(name).saved == 0) out << std::pair{name, 0};
    return out;
  }
  bool saved(const QString& name, int kind) const {
    return tried_.value(kind ? QStringLiteral("%1 kind %2").arg(name).arg(kind) : name).saved > 0;
  }
  // The step that makes what a kind of step works on, walked before it is
  // tried again: what a partner holds, numbers of S, goods in stock.
  std::pair<QString, int> maker_of(const QString& name, int kind) {
    if (name == "serial goods returned")
      return {"serial goods out", kind == 5 ? 4 : kind == 8 ? 7 : kind == 20 ? 19 : 28};
    if (name == "serial goods out") return {"serial goods in", kind == 18 ? 17 : 13};
    if (name == "stock document" && (kind == 18 || kind == 20)) return {"stock document", kind - 1};
    if (name.startsWith("consignment")) return {"consignment", 28};
    if (name == "finish a draft") return {"purchase receipt draft", 0};
    if (name == "重选单据") return {"voucher", 0};
    if (name == "receipt or bill from an order" || name == "order changed or stopped") return {"order", 1};
    if (name == "invoice") return {"sales bill", 0};
    // A reversal, of a document its kind's step saves.
    if (name == "serial document reversal") return {"serial goods in", 0};
    if (name.endsWith(" reversal")) return {name.chopped(9), 0};
    // A pending document, made while the setting that keeps it waiting is on.
    // A receipt or bill with lines in warehouses of their own (多仓库进货,
    // 多仓库销售) never waits.
    if (name == "pending review") {
      const Stored now = stored();
      const QVariantMap own = row("select KG22, KG23 from xtpz where ID=1");
      const bool in = db::to_flag(own.value("kg22")), out = db::to_flag(own.value("kg23"));
      if (now.pending_out && !out) return {"sales bill", 0};
      if (now.pending_in && !in) return {"purchase receipt", 0};
      if (now.pending_out) return {"multi-warehouse switch", 23};
      if (now.pending_in) return {"multi-warehouse switch", 22};
      return {"settings", 3};
    }
    // A batch action works on a line of goods kept in batches of a document
    // of its kind that stands.
    if (name == "调整批次成本" || name == "拆分数量") {
      switch (kind) {
        case 2: return {"purchase return", 0};
        case 4: return {"sales bill", 0};
        case 5: return {"sales return", 0};
        default: return {"retail", kind};
      }
    }
    return {"purchase receipt", 0};
  }
  QStringList never_saved() const {
    QStringList out;
    for (auto it = tried_.cbegin(); it != tried_.cend(); ++it)
      if (it.value().saved == 0 && !it.value().refusals.isEmpty())
        out << it.key() + ":\n  " + it.value().refusals.join("\n  ");
    for (const QString& name : kReached)
      if (!tried_.contains(name)) out << name + ": never tried";
    return out;
  }
  // The steps every seed walks to the end they are for, tried again until
  // they reach it: the counter's reset of the value of goods at the moving
  // average, and a sale exactly to zero that keeps it. A random walk of
  // the CI's length reaches neither by itself.
  inline static const QStringList kReached = {QStringLiteral("retail to zero"), QStringLiteral("retail below zero")};

 private:
  QRandomGenerator rng_;
  quint32 seed_;
  const int own_operator_ = czy_id;  // this workstation's operator, as the walk began
  bool step_saved_ = false;
  QString step_refusal_;
  struct Tried {
    int saved = 0;
    QStringList refusals;
  };
  QMap<QString, Tried> tried_;
  int serial_no_ = 0;
  std::function<void(const std::function<void()>&)> as_other_;
  QStringList failed_;  // database errors that ended the step's operations

  template <class T>
  T pick(const QList<T>& from) { return from[int(rng_.bounded(int(from.size())))]; }
  // The document kind a step draws, or the one it is walked for.
  int forced_kind_ = 0;
  int kind_pick(const QList<int>& from) { return from.contains(forced_kind_) ? forced_kind_ : pick(from); }
  bool chance(int percent) { return int(rng_.bounded(100)) < percent; }

  // Quantities and prices as users type them: whole, fractional, zero and
  // large.
  double quantity() { return pick<double>({1, 1, 2, 3, 0.5, 0.25, 1.125, 10, 0, 1e-6, 7.333333, 1000}); }
  double price() { return pick<double>({0, 1, 2.5, 10, 0.01, 3.333333, 99.99, 1e6}); }

  // A document of one kind picked from the stored ones: posted, not
  // reversed, not a copy. 0 when there is none.
  qint64 posted(int djlx, bool unsettled = false) {
    const QString settled = unsettled ? QStringLiteral(" and not exists (select 1 from fkd f where f.djid=p.id) and "
                                                       "not exists (select 1 from skd s where s.djid=p.id)")
                                      : QString();
    // Half the time one of the latest: users mostly undo what was just
    // done, and undoing in turn what moved the same goods walks the paths
    // back through every step.
    const QString latest = chance(50) ? QStringLiteral(" desc limit 6") : QString();
    const QList<QVariantMap> r =
        rows("select id from prindx p where djlx=? and draft=0 and hcbz=0 and hcd=0" + settled + " order by id" + latest,
             {djlx});
    if (r.isEmpty()) return 0;
    return r[int(rng_.bounded(int(r.size())))].value("id").toLongLong();
  }

  // The goods' present cost as the goods lookup fills it; for goods kept
  // by batch a batch of the warehouse as the batch picker offers it.
  void fill_cost(QVariantMap& l, const QString& ckbm) {
    const QString spbm = l.value("spbm").toString();
    if (spbm == "L") {
      const QList<QVariantMap> b = rows("select ph, jj, scrq from sppctz where ckbm=? and spbm=? order by id", {ckbm, spbm});
      if (!b.isEmpty() && chance(85)) {
        const QVariantMap& one = b[int(rng_.bounded(int(b.size())))];
        l["ph"] = one.value("ph");
        l["cbjj"] = one.value("jj").toDouble();
        l["scrq"] = one.value("scrq");
        return;
      }
      l["ph"] = pick<QString>({"B1", "B2"});
      l["cbjj"] = pick<double>({1, 2.5});
      return;
    }
    l["cbjj"] = db::to_double(account_db().scalar("select cbjj from spbm where spbm=?", {spbm}));
  }

  QVariantMap goods_line(const QString& spbm, double sl, double dj) {
    const double je = text::round_to(sl * dj, 2);
    return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},   {"dj", dj},     {"je", je},       {"zk", 1.0},
            {"zkdj", dj},   {"zkje", je},            {"sll", 0.0}, {"sj", 0.0},    {"hsdj", dj},     {"hsje", je},
            {"cbjj", 0.0},  {"yyid", 0},             {"yyhh", 0},  {"ph", QString()}, {"bz", QString()}};
  }

  QList<QVariantMap> goods_lines(const QString& ckbm, bool outgoing) {
    QList<QVariantMap> lines;
    const int n = 1 + int(rng_.bounded(3));
    for (int i = 0; i < n; ++i) {
      QVariantMap l = goods_line(pick(kGoods), quantity(), price());
      if (outgoing || l.value("spbm") == "L") fill_cost(l, ckbm);
      if (!outgoing && l.value("spbm") == "L" && l.value("ph").toString().isEmpty()) l["ph"] = pick<QString>({"B1", "B2"});
      lines << l;
    }
    lines << QVariantMap{{"spbm", QString()}};  // a blank grid row
    return lines;
  }

  // A line discount, now and then, as users type it: a rate (zk) or the
  // discounted price (zkdj); the line's amounts follow as its window works
  // them out.
  void discount(QList<QVariantMap>& lines, const shell::MathProfile& p) {
    for (QVariantMap& l : lines) {
      if (l.value("spbm").toString().isEmpty() || !chance(40)) continue;
      shell::Line m;
      m.sl = l.value("sl").toDouble();
      m.dj = l.value("dj").toDouble();
      m.zk = l.value("zk").toDouble();
      m.sll = l.value("sll").toDouble();
      if (chance(50)) shell::type_number(m, "zk", pick<QString>({"0.9", "0.85", "0.5"}), p, false);
      else shell::type_number(m, "zkdj", num(text::round_to(m.dj * 0.8, 2)), p, false);
      for (const auto& [k, v] : {std::pair{"je", m.je}, {"zk", m.zk}, {"zkdj", m.zkdj}, {"zkje", m.zkje}, {"sj", m.sj},
                                 {"hsdj", m.hsdj}, {"hsje", m.hsje}})
        l[k] = v;
    }
  }

  // 优惠金额 on a receipt or bill, now and then: part of what is left unpaid.
  double header_discount(const QList<QVariantMap>& lines, double paid) {
    double je = 0;
    for (const QVariantMap& l : lines) je += l.value("zkje").toDouble();
    const double left = text::round_to(je - paid, 2);
    return left <= 0 || !chance(35) ? 0.0 : pick<double>({std::min(1.0, left), text::round_to(left / 10, 2)});
  }

  QVariantMap priced_header(const QString& partner, double paid) {
    return {{"djbh", "D-preview"}, {"rq", day()},      {"skrq", day()},  {"dwbm", partner},
            {"ckbm", pick(kWarehouses)}, {"xjyhbm", pick(kAccounts)}, {"sfje", paid}, {"yhje", 0.0},
            {"zdr", czy_name},     {"djgs", "自定义"}, {"jsr", "E1"},    {"bmbm", "D1"},   {"zy", QString()}};
  }

  // What this workstation's own save or refusal in the step was (the other
  // workstation's are not its own): the last one of the step counts.
  void own(bool saved, const QString& refusal = {}) {
    if (czy_id != own_operator_) return;
    step_saved_ = saved;
    step_refusal_ = refusal;
  }
  QString outcome(const shell::SaveResult& r) {
    own(r.ok, r.message);
    return r.ok ? QStringLiteral("saved id %1").arg(r.id) : QStringLiteral("refused \"%1\"").arg(r.message);
  }
  QString outcome(const shell::ReversalResult& r) {
    if (!r.already_done) own(r.ok, r.message);
    return r.ok             ? QStringLiteral("reversed, copy %1").arg(r.copy_id)
           : r.already_done ? QStringLiteral("already reversed")
                            : QStringLiteral("refused \"%1\"").arg(r.message);
  }
  QString outcome(const shell::OrderSaveResult& r) {
    if (!r.stale) own(r.ok, r.message);
    return r.ok ? QStringLiteral("saved id %1").arg(r.id) : r.stale ? QStringLiteral("stale") : "refused \"" + r.message + "\"";
  }
  // The window's check refused the save.
  QString checked(const QString& message) {
    own(false, message);
    return "refused by check \"" + message + "\"";
  }
  static QString lines_text(const QList<QVariantMap>& lines) {
    QStringList out;
    for (const QVariantMap& l : lines)
      if (!l.value("spbm").toString().isEmpty())
        out << QStringLiteral("%1 %2@%3%4%5").arg(l.value("spbm").toString(), num(l.value("sl").toDouble()),
                                                   num(l.value("dj").toDouble()),
                                                   l.contains("zkdj") && l.value("zkdj") != l.value("dj")
                                                       ? "→" + num(l.value("zkdj").toDouble()) : QString(),
                                                   l.value("ph").toString().isEmpty() ? QString() : " " + l.value("ph").toString());
    return out.join(", ");
  }
  static QString discount_text(const QVariantMap& header) {
    const double yhje = header.value("yhje").toDouble();
    return yhje == 0 ? QString() : " 优惠 " + num(yhje);
  }

  double paid_of(const QList<QVariantMap>& lines) {
    double je = 0;
    for (const QVariantMap& l : lines) je += l.value("zkje").toDouble();
    return pick<double>({0, 0, text::round_to(je / 2, 2), je});
  }

  // With 多仓库进货 (KG22) or 多仓库销售 (KG23) on, as this workstation holds
  // it, each line names its own warehouse and the header now and then none;
  // a batch of goods kept by batch is one of the line's warehouse.
  void own_warehouses(QVariantMap& header, QList<QVariantMap>& lines, int kg, bool outgoing) {
    if (!sys_config.KG[kg]) return;
    for (QVariantMap& l : lines) {
      if (l.value("spbm").toString().isEmpty()) continue;
      l["ckbm"] = pick(kWarehouses);
      if (outgoing && l.value("spbm") == "L") fill_cost(l, l.value("ckbm").toString());
    }
    if (chance(30)) header["ckbm"] = QString();
  }

  // With the switch on, each goods line without a warehouse of its own
  // takes `ckbm`, as the user fills the line's cell: a draft typed before the
  // switch, or the warehouse a line's numbers were ticked in.
  static void fill_line_warehouses(QList<QVariantMap>& lines, int kg, const QString& ckbm) {
    if (!sys_config.KG[kg]) return;
    for (QVariantMap& l : lines)
      if (!l.value("spbm").toString().isEmpty() && l.value("ckbm").toString().isEmpty()) l["ckbm"] = ckbm;
  }

  // 多仓库进货 or 多仓库销售 turned in 系统配置, here or by the other
  // workstation while this one keeps what it read: the documents saved
  // either way go back, and change batch, where they were posted.
  QString line_warehouse_switch() {
    const QString column = forced_kind_ ? QStringLiteral("KG%1").arg(forced_kind_) : pick<QString>({"KG22", "KG23"});
    if (!chance(40)) return switch_setting(column);
    QString did;
    const SysConfig held = sys_config;
    as_other_([&] { did = switch_setting(column); });
    sys_config = held;
    return "by the other workstation: " + did;
  }

  QString receipt(bool draft) {
    purchase::Receipt r;
    r.header = priced_header(pick(kPartners), 0);
    r.lines = goods_lines(r.header.value("ckbm").toString(), false);
    own_warehouses(r.header, r.lines, 22, false);
    discount(r.lines, shell::receipt_profile(sys_config));
    r.header["sfje"] = paid_of(r.lines);
    r.header["yhje"] = header_discount(r.lines, r.header.value("sfje").toDouble());
    const QString what = QStringLiteral("%1 %2 %3 paid %4%5").arg(r.header.value("dwbm").toString(),
        r.header.value("ckbm").toString(), lines_text(r.lines), num(r.header.value("sfje").toDouble()),
        discount_text(r.header));
    if (const auto f = purchase::check_receipt(r)) return what + " " + checked(f->message);
    return what + " " + outcome(purchase::save_receipt(r, {.draft = draft, .partner_name = "单位"}));
  }

  QString bill(bool draft) {
    sales::Bill b;
    b.header = priced_header(pick(kPartners), 0);
    b.lines = goods_lines(b.header.value("ckbm").toString(), true);
    own_warehouses(b.header, b.lines, 23, true);
    discount(b.lines, shell::sales_profile(sys_config));
    b.header["sfje"] = paid_of(b.lines);
    b.header["yhje"] = header_discount(b.lines, b.header.value("sfje").toDouble());
    const QString what = QStringLiteral("%1 %2 %3 paid %4%5%6").arg(b.header.value("dwbm").toString(),
        b.header.value("ckbm").toString(), lines_text(b.lines), num(b.header.value("sfje").toDouble()),
        discount_text(b.header), average_moved(b.lines, b.header.value("ckbm").toString()));
    {
      // The window's check, its questions answered yes.
      shell::ScriptedPrompter p;
      if (const auto f = sales::check_bill(b, {})) return what + " " + checked(f->message);
    }
    const bool direct = !sys_config.xsd_outflag || chance(30);
    return what + (direct ? "" : " pending issue") + " " +
           outcome(sales::save_bill(b, {.draft = draft, .direct_issue = direct, .partner_code = b.header.value("dwbm").toString(),
                                        .partner_name = "单位"}));
  }

  // A saved draft finished as a posted document (receipt or bill).
  QString finish_draft() {
    const QList<QVariantMap> d = rows("select id, djlx from prindx where draft=1 and djlx in (1,4) order by id");
    if (d.isEmpty()) return "no draft";
    const QVariantMap one = d[int(rng_.bounded(int(d.size())))];
    const qint64 id = one.value("id").toLongLong();
    const int djlx = one.value("djlx").toInt();
    QVariantMap header = row("select * from prindx where id=?", {id});
    QList<QVariantMap> lines = rows(QStringLiteral("select * from %1 where id=? order by hh").arg(djlx == 1 ? "jhd" : "xsd"), {id});
    for (QVariantMap& l : lines) l["spmc"] = "商品" + l.value("spbm").toString();
    // A draft deleted instead, now and then, as the draft query does, or
    // deleted by the other workstation while this one has it open.
    if (chance(20)) return QStringLiteral("draft %1 deleted: %2").arg(id).arg(ledgers::delete_draft(id));
    QString meanwhile;
    if (chance(10))
      as_other_([&] { meanwhile = QStringLiteral(" (the other workstation deleted it: %1)").arg(ledgers::delete_draft(id)); });
    fill_line_warehouses(lines, djlx == 1 ? 22 : 23, header.value("ckbm").toString());
    if (djlx == 1) {
      purchase::Receipt r{header, lines};
      if (const auto f = purchase::check_receipt(r)) return QStringLiteral("draft %1 ").arg(id) + checked(f->message);
      return QStringLiteral("draft %1%2 ").arg(id).arg(meanwhile) + outcome(posted_late(id, [&] {
               return purchase::save_receipt(r, {.finishing_draft = true, .partner_name = "单位"});
             }));
    }
    sales::Bill b{header, lines};
    for (QVariantMap& l : b.lines) fill_cost(l, header.value("ckbm").toString());
    sales::fill_bill(b);
    return QStringLiteral("draft %1%2 ").arg(id).arg(meanwhile) +
           outcome(posted_late(id, [&] {
             return sales::save_bill(b, {.finishing_draft = true, .direct_issue = true,
                                         .partner_code = header.value("dwbm").toString(), .partner_name = "单位"});
           }));
  }

  // 复制草稿 of the draft query: a posted receipt or bill, or a draft of
  // one, copied into a new draft.
  QString copy_draft() {
    const QList<QVariantMap> d = rows("select id from prindx where djlx in (1,4) and draft in (0,1) and hcd=0 order by id");
    if (d.isEmpty()) return "nothing to copy";
    const qint64 id = d[int(rng_.bounded(int(d.size())))].value("id").toLongLong();
    return QStringLiteral("%1 copied to draft %2").arg(id).arg(ledgers::copy_to_draft(id).id);
  }

  // The numbers of a source's line copied for its return (ticked copies).
  double copied_numbers(int vchtype, int hh) {
    return account_db().scalar("select count(*) from serial where prindxid=0 and vchtype=? and employee=? and checkflag=1 "
                               "and vchlineno=? and spbm='S'", {vchtype, me(), hh}).toDouble();
  }

  // A return typed, or taken from a line of its source document.
  QString purchase_return() {
    purchase::ReturnDocument r;
    r.header = priced_header(pick(kPartners), 0);
    const qint64 source = chance(50) ? posted(1) : 0;
    if (source) {
      const QVariantMap h = row("select dwbm, ckbm from prindx where id=?", {source});
      r.header["dwbm"] = h.value("dwbm");
      r.header["ckbm"] = h.value("ckbm");
      serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, source);
      // The number dialog: copies unticked, none left ticked, or a number
      // of the warehouse ticked as well (perhaps one ticked as a copy).
      const bool none = chance(10);
      for (const QVariantMap& c : rows("select id from serial where vchtype=2 and update_flag=2 and prindxid=0 and "
                                       "employee=? order by id", {me()}))
        if (none || chance(25))
          account_db().exec("update serial set checkflag=0, checkczy='' where id=?", {c.value("id")});
      if (chance(10)) tick_numbers(h.value("ckbm").toString(), 1);
      for (const QVariantMap& s : rows("select * from jhd where id=? order by hh", {source})) {
        QVariantMap l = goods_line(s.value("spbm").toString(), std::min(s.value("sl").toDouble(), quantity()),
                                   s.value("zkdj").toDouble());
        if (s.value("spbm") == "S") l["sl"] = typed_quantity(int(copied_numbers(2, s.value("hh").toInt())));
        l["ph"] = s.value("ph");
        l["scrq"] = s.value("scrq");
        l["yyid"] = source;
        l["yyhh"] = s.value("hh");
        fill_cost(l, h.value("ckbm").toString());
        if (s.value("spbm") == "L") l["cbjj"] = s.value("zkdj");
        r.lines << l;
      }
    } else {
      r.lines = goods_lines(r.header.value("ckbm").toString(), true);
    }
    discount(r.lines, shell::return_order_profile(sys_config));
    r.header["sfje"] = paid_of(r.lines);
    const QString what = QStringLiteral("%1%2 %3").arg(source ? QStringLiteral("from receipt %1 ").arg(source) : QString(),
                                                      r.header.value("dwbm").toString(), lines_text(r.lines));
    if (const auto f = purchase::check_return(r)) return what + " " + checked(f->message);
    return what + " " + outcome(purchase::save_return(r, {.partner_name = "单位"}));
  }

  QString sales_return() {
    sales::Bill b;
    b.header = priced_header(pick(kPartners), 0);
    const qint64 source = chance(50) ? posted(4) : 0;
    if (source) {
      const QVariantMap h = row("select dwbm, ckbm from prindx where id=?", {source});
      b.header["dwbm"] = h.value("dwbm");
      b.header["ckbm"] = h.value("ckbm");
      serials::copy_source_serials(shell::SourceKind::SalesBill, source);
      // The entry dialog: copies deleted, a number typed as well.
      for (const QVariantMap& c : rows("select id from serial where vchtype=5 and update_flag=0 and employee=? and "
                                       "checkflag=1 order by id", {me()}))
        if (chance(25)) account_db().exec("delete from serial where id=?", {c.value("id")});
      if (chance(10)) type_numbers({chance(50) ? new_number() : known_number()}, 5);
      for (const QVariantMap& s : rows("select * from xsd where id=? order by hh", {source})) {
        QVariantMap l = goods_line(s.value("spbm").toString(), std::min(s.value("sl").toDouble(), quantity()),
                                   s.value("zkdj").toDouble());
        if (s.value("spbm") == "S") l["sl"] = typed_quantity(int(copied_numbers(5, s.value("hh").toInt())));
        for (const char* k : {"ph", "scrq", "cbjj"}) l[k] = s.value(k);
        l["yyid"] = source;
        l["yyhh"] = s.value("hh");
        b.lines << l;
      }
    } else {
      b.lines = goods_lines(b.header.value("ckbm").toString(), true);
    }
    discount(b.lines, shell::sales_return_profile(sys_config));
    b.header["sfje"] = paid_of(b.lines);
    const QString what = QStringLiteral("%1%2 %3").arg(source ? QStringLiteral("from bill %1 ").arg(source) : QString(),
                                                      b.header.value("dwbm").toString(), lines_text(b.lines));
    if (const auto f = sales::check_sales_return(b)) return what + " " + checked(f->message);
    return what + " " + outcome(sales::save_sales_return(b, {}));
  }

  QString stock_document() {
    const int djlx = kind_pick({9, 10, 12, 13, 14, 14, 15, 17, 18, 19, 20});
    const shell::DocSpec& kind = *stock::stock_doc_spec(djlx);
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("xjyhbm");
    d.header.remove("sfje");
    const QString ckbm = d.header.value("ckbm").toString();
    d.header["ckbm2"] = djlx == 14 ? (ckbm == "W1" ? "W2" : "W1") : QVariant();
    const bool out = stock::issues_goods(kind) || stock::is_transfer(djlx) || djlx == 18 || djlx == 19;
    QList<QVariantMap> goods = goods_lines(ckbm, out);
    // Borrowed goods given back, lent goods taken back: mostly goods the
    // partner's ledger holds, as its goods list offers them.
    if (djlx == 18 || djlx == 20) held_goods(goods, djlx == 18 ? "jjsptz" : "jcsptz", d.header.value("dwbm").toString(), ckbm, out);
    for (const QVariantMap& g : goods) {
      if (g.value("spbm").toString().isEmpty()) continue;
      QVariantMap l{{"spbm", g.value("spbm")}, {"sl", g.value("sl")}, {"ph", g.value("ph")}, {"scrq", g.value("scrq")},
                    {"cbjj", g.value("cbjj")}, {"bz", QString()}};
      // An issue goes at the present cost, a transfer arrives at it (its
      // new line's price is the present cost), a receipt at its typed
      // price, a batch at its own cost; a price adjustment's new cost is
      // typed.
      const double dj = djlx != 15 && (out || g.value("spbm") == "L") ? g.value("cbjj").toDouble() : g.value("dj").toDouble();
      l["dj"] = dj;
      l["je"] = text::round_to(dj * g.value("sl").toDouble(), 2);
      d.lines << l;
    }
    // An issue at the average or a transfer, now and then saved after the
    // average moved since its lines were typed.
    const QString moved = djlx == 9 || djlx == 14 || djlx == 19 ? average_moved(d.lines, ckbm, djlx == 14 ? 50 : 25) : QString();
    const QString what = QStringLiteral("kind %1 %2%3 %4%5").arg(djlx).arg(ckbm,
        djlx == 14 ? "→" + d.header.value("ckbm2").toString() : QString(), lines_text(d.lines), moved);
    if (const auto f = stock::check_stock_document(d, kind)) return what + " " + checked(f->message);
    return what + " " + outcome(stock::save_stock_document(d, kind));
  }

  // Nine times in ten, when the partner holds goods (other than S, which
  // the serial steps move) in the ledger `table`, one line of one of them
  // in place of `lines`: what the partner holds, or a quantity as typed.
  void held_goods(QList<QVariantMap>& lines, const char* table, const QString& dwbm, const QString& ckbm, bool outgoing) {
    const QList<QVariantMap> held = rows(QStringLiteral("select spbm, sl from %1 where dwbm=? and spbm<>'S' and sl>0 "
                                                        "order by spbm").arg(QLatin1String(table)), {dwbm});
    if (held.isEmpty() || !chance(90)) return;
    const QVariantMap& h = held[int(rng_.bounded(int(held.size())))];
    QVariantMap l = goods_line(h.value("spbm").toString(), chance(50) ? db::to_double(h.value("sl")) : quantity(), price());
    if (outgoing || l.value("spbm") == "L") fill_cost(l, ckbm);
    if (!outgoing && l.value("spbm") == "L" && l.value("ph").toString().isEmpty()) l["ph"] = pick<QString>({"B1", "B2"});
    lines = {l, QVariantMap{{"spbm", QString()}}};
  }

  // An assembly: goods consumed out of one warehouse at their cost, goods
  // produced into another (or the same) at a typed cost.
  QString assembly() {
    const shell::DocSpec& kind = stock::assembly_doc_spec();
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("xjyhbm");
    d.header.remove("sfje");
    const QString ckbm = d.header.value("ckbm").toString();
    d.header["ckbm2"] = pick(kWarehouses);
    for (const char* side : {"0", "1"}) {
      const bool out = QLatin1String(side) == QLatin1String("0");
      for (const QVariantMap& g : goods_lines(out ? ckbm : d.header.value("ckbm2").toString(), out)) {
        if (g.value("spbm").toString().isEmpty()) continue;
        const double dj = out || g.value("spbm") == "L" ? g.value("cbjj").toDouble() : g.value("dj").toDouble();
        d.lines << QVariantMap{{"spbm", g.value("spbm")}, {"sl", g.value("sl")}, {"ph", g.value("ph")},
                               {"scrq", g.value("scrq")}, {"cbjj", g.value("cbjj")}, {"dj", dj},
                               {"je", text::round_to(dj * g.value("sl").toDouble(), 2)}, {"bz", QString()},
                               {"rkckbz", QLatin1String(side)}};
      }
    }
    const QString what = QStringLiteral("%1→%2 %3").arg(ckbm, d.header.value("ckbm2").toString(), lines_text(d.lines));
    if (const auto f = stock::check_stock_document(d, kind)) return what + " " + checked(f->message);
    return what + " " + outcome(stock::save_stock_document(d, kind));
  }

  // The review of a pending product receipt or issue, which another
  // workstation may post or its source's reversal drop meanwhile.
  QString review_pending() {
    const QList<QVariantMap> p = rows("select id, djlx, yyid from prindx where draft=3 order by id");
    if (p.isEmpty()) return "nothing pending";
    // Now and then the one left longest: reviewed after many steps, the
    // goods moved and the settings switched since.
    const QVariantMap one = chance(40) ? p.first() : p[int(rng_.bounded(int(p.size())))];
    const qint64 id = one.value("id").toLongLong();
    const int djlx = one.value("djlx").toInt();
    stock::StockDocument d;
    d.header = row("select * from prindx where id=?", {id});
    d.lines = rows(QStringLiteral("select * from %1 where id=? order by hh").arg(djlx == 11 ? "ccprk" : "ccpck"), {id});
    for (QVariantMap& l : d.lines) l["je"] = text::round_to(l.value("sl").toDouble() * l.value("dj").toDouble(), 2);
    const shell::DocSpec* kind = nullptr;
    for (const shell::DocSpec* s : stock::review_doc_specs())
      if (s->djlx == djlx) kind = s;
    QString meanwhile;
    const int other = int(rng_.bounded(100));
    if (other < 25 && may_reverse(one.value("yyid").toLongLong())) {
      const qint64 source = one.value("yyid").toLongLong();
      as_other_([&] { meanwhile = " (the other workstation reversed its source: " + reverse_id(source) + ")"; });
    } else if (other < 35) {
      meanwhile = other_reviews(d, *kind, id);
    } else if (other < 45) {
      meanwhile = other_takes_goods(d);
    } else if (other < 52) {
      // The setting that made it wait switched back meanwhile.
      const SysConfig held = sys_config;
      as_other_([&] { meanwhile = " (by the other workstation: " + switch_setting(djlx == 11 ? "jhd_inflag" : "xsd_outflag") + ")"; });
      sys_config = held;
    }
    // The warehouse ticks the numbers a pending issue of S takes.
    if (djlx == 40)
      for (const QVariantMap& l : d.lines)
        if (l.value("spbm") == "S") tick_numbers(d.header.value("ckbm").toString(), qRound(l.value("sl").toDouble()));
    if (const auto f = stock::check_stock_document(d, *kind))
      return QStringLiteral("pending %1 ").arg(id) + checked(f->message) + meanwhile;
    const stock::PendingPostResult r = posted_late(id, [&] { return stock::post_pending_document(d, *kind, id); });
    return QStringLiteral("pending %1 kind %2%3 %4").arg(id).arg(djlx).arg(meanwhile, r.stale ? "stale" : outcome(r));
  }

  // The other workstation reviews the same pending document first, from
  // its own window: this one's review then finds it posted.
  QString other_reviews(const stock::StockDocument& shown, const shell::DocSpec& kind, qint64 id) {
    for (const QVariantMap& l : shown.lines)
      if (l.value("spbm") == "S") return QString();  // its numbers are ticked by the serial steps
    QString did;
    as_other_([&] {
      stock::StockDocument d = shown;
      if (const auto f = stock::check_stock_document(d, kind)) {
        did = " (the other workstation's review refused by check \"" + f->message + "\")";
        return;
      }
      const stock::PendingPostResult r = posted_late(id, [&] { return stock::post_pending_document(d, kind, id); });
      did = " (the other workstation reviewed it first: " + (r.stale ? QStringLiteral("stale") : outcome(r)) + ")";
    });
    return did;
  }

  // The other workstation takes the goods of a pending document's first line
  // out of its warehouse (a loss of that quantity) before the review.
  QString other_takes_goods(const stock::StockDocument& pending) {
    if (pending.lines.isEmpty() || pending.lines[0].value("spbm") == "S") return QString();
    const QVariantMap& p = pending.lines[0];
    const QString ckbm = pending.header.value("ckbm").toString();
    QVariantMap g = goods_line(p.value("spbm").toString(), db::to_double(p.value("sl")), 0);
    fill_cost(g, ckbm);
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("xjyhbm");
    d.header.remove("sfje");
    d.header["ckbm"] = ckbm;
    const double dj = g.value("cbjj").toDouble();
    d.lines = {{{"spbm", g.value("spbm")}, {"sl", g.value("sl")}, {"ph", g.value("ph")}, {"scrq", g.value("scrq")},
                {"cbjj", dj}, {"dj", dj}, {"je", text::round_to(dj * g.value("sl").toDouble(), 2)}, {"bz", QString()}}};
    QString did;
    as_other_([&] { did = QStringLiteral(" (the other workstation took %1 out: %2)").arg(lines_text(d.lines), stock_save(12, d)); });
    return did;
  }

  QString consignment() {
    const int djlx = kind_pick({28, 28, 30});
    const shell::DocSpec& kind = *sales::consign_spec(djlx);
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header["sfje"] = 0.0;
    const QString ckbm = d.header.value("ckbm").toString();
    QList<QVariantMap> goods = goods_lines(ckbm, true);
    // A return: mostly goods the partner holds on consignment.
    if (djlx == 30) held_goods(goods, "wtdxtz", d.header.value("dwbm").toString(), ckbm, true);
    for (const QVariantMap& g : goods) {
      if (g.value("spbm").toString().isEmpty()) continue;
      QVariantMap l{{"spbm", g.value("spbm")}, {"sl", g.value("sl")}, {"ph", g.value("ph")}, {"scrq", g.value("scrq")},
                    {"cbjj", g.value("cbjj")}, {"dj", g.value("dj")}, {"je", g.value("je")}, {"bz", QString()}};
      if (djlx == 30)
        l["cbjj"] = db::to_double(account_db().scalar("select cbjj from wtdxtz where dwbm=? and spbm=?",
                                                      {d.header.value("dwbm"), g.value("spbm")}));
      d.lines << l;
    }
    const QString what = QStringLiteral("kind %1 %2 %3 %4").arg(djlx).arg(d.header.value("dwbm").toString(), ckbm, lines_text(d.lines));
    if (const auto f = sales::check_consignment(d, kind)) return what + " " + checked(f->message);
    return what + " " + outcome(sales::save_consignment(d, kind, false));
  }

  // Goods the partner holds on consignment, as the goods lookup of a
  // settlement or price adjustment lists them: 1 to 2 lines at the
  // ledger's cost.
  QList<QVariantMap> consigned_lines(const QString& dwbm) {
    const QList<QVariantMap> held = rows("select spbm, sl, cbjj from wtdxtz where dwbm=? order by spbm", {dwbm});
    QList<QVariantMap> lines;
    const int n = 1 + int(rng_.bounded(2));
    for (int i = 0; i < n; ++i) {
      const QVariantMap g = !held.isEmpty() && chance(90) ? held[int(rng_.bounded(int(held.size())))]
                                                          : QVariantMap{{"spbm", pick<QString>({"A", "B", "L", "S"})}};
      const double sl = chance(50) && db::to_double(g.value("sl")) > 0 ? db::to_double(g.value("sl")) : quantity();
      const double dj = price();
      lines << QVariantMap{{"spbm", g.value("spbm")}, {"sl", sl}, {"dj", dj}, {"je", text::round_to(sl * dj, 2)},
                           {"cbjj", db::to_double(g.value("cbjj"))}, {"ph", QString()}, {"scrq", QVariant()},
                           {"bz", QString()}};
    }
    lines << QVariantMap{{"spbm", QString()}};
    return lines;
  }

  // A consignment settlement: typed, or taken from one of the partner's
  // dispatches (委托发货单, now and then taken twice, its lines coming
  // again) with the dispatch's numbers of S as candidates, ticked as the
  // dialog leaves them (some unticked, none), the quantities typed apart
  // from them now and then; the other workstation may reverse the dispatch
  // meanwhile.
  QString consignment_settlement() {
    const shell::DocSpec& kind = *sales::consign_spec(29);
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("ckbm");
    // Half the dispatches taken are of S, whose numbers the settlement takes.
    const QList<QVariantMap> serial_dispatches =
        rows("select p.id from prindx p where p.djlx=28 and p.draft=0 and p.hcbz=0 and p.hcd=0 and exists (select 1 "
             "from wtfh w where w.id=p.id and w.spbm='S') order by p.id desc limit 6");
    const qint64 dispatch = !chance(60)                                  ? 0
                            : !serial_dispatches.isEmpty() && chance(50) ? pick(serial_dispatches).value("id").toLongLong()
                                                                         : posted(28);
    QString meanwhile;
    QString numbers;
    if (dispatch) {
      d.header["dwbm"] = account_db().scalar("select dwbm from prindx where id=?", {dispatch}).toString();
      const QString dwbm = d.header.value("dwbm").toString();
      const int taken = chance(15) ? 2 : 1;
      for (int t = 0; t < taken; ++t) {
        const QList<QVariantMap> from = rows("select spbm, sl, dj, ph, scrq, bz from wtfh where id=? order by hh", {dispatch});
        for (const QVariantMap& w : from) {
          QVariantMap l = w;
          l["cbjj"] = db::to_double(account_db().scalar("select cbjj from wtdxtz where dwbm=? and spbm=?", {dwbm, w.value("spbm")}));
          l["sl"] = db::to_double(w.value("sl"));
          d.lines << l;
        }
        sales::copy_dispatch_serials(dispatch);
      }
      // The dialog: numbers unticked, or none left ticked.
      const bool none = chance(10);
      for (const QVariantMap& o : rows("select id from serial where vchtype=29 and update_flag=0 and checkflag=1 and "
                                       "employee=? and spbm='S' order by sn", {me()}))
        if (none || chance(30))
          account_db().exec("update serial set checkflag=0, checkczy='' where id=?", {o.value("id")});
      int ticked = account_db().scalar("select count(*) from serial where vchtype=29 and update_flag=0 and checkflag=1 "
                                       "and employee=? and spbm='S'", {me()}).toInt();
      numbers = QStringLiteral(" (%1 numbers ticked)").arg(ticked);
      // Each line of S takes the count the dialog hands back, of the
      // numbers still ticked; the other goods are sold in part.
      for (QVariantMap& l : d.lines) {
        double sl = l.value("sl").toDouble();
        if (l.value("spbm") == "S") {
          sl = typed_quantity(ticked);
          ticked = std::max(0, ticked - int(sl));
        } else if (chance(30)) {
          sl = text::round_to(sl / 2, 6);
        }
        l["sl"] = sl;
        l["je"] = text::round_to(sl * db::to_double(l.value("dj")), 2);
      }
      if (chance(15) && may_reverse(dispatch))
        as_other_([&] { meanwhile = " (the other workstation reversed the dispatch: " + reverse_id(dispatch) + ")"; });
      else if (chance(10))
        as_other_([&] { meanwhile = " (the other workstation settled its numbers: " + settle_numbers(dispatch) + ")"; });
    } else {
      d.lines = consigned_lines(d.header.value("dwbm").toString());
    }
    double je = 0;
    for (const QVariantMap& l : d.lines) je += l.value("je").toDouble();
    d.header["sfje"] = chance(50) ? 0.0 : pick<double>({text::round_to(je, 2), text::round_to(je / 3, 2), 1.0});
    const QString what = QStringLiteral("%1%2%3 %4%5").arg(d.header.value("dwbm").toString(),
        dispatch ? QStringLiteral(" from dispatch %1").arg(dispatch) : QString(), numbers, lines_text(d.lines), meanwhile);
    if (const auto f = sales::check_consignment(d, kind)) return what + " " + checked(f->message);
    const int ticked = account_db().scalar("select count(*) from serial where vchtype=29 and update_flag=0 and "
                                           "checkflag=1 and employee=? and spbm='S'", {me()}).toInt();
    double settled = 0;
    for (const QVariantMap& l : d.lines)
      if (l.value("spbm") == "S") settled += l.value("sl").toDouble();
    const shell::SaveResult saved = sales::save_consignment(d, kind, dispatch != 0);
    const QString did = what + " " + outcome(saved);
    // Taken from a dispatch, the lines of S settle exactly the numbers left
    // ticked (asked only while no other workstation writes).
    if (!setting_rules && dispatch && saved.ok)
      expect(text::round6(settled - ticked) == 0, QStringLiteral("step %1 settled %2 of S with %3 numbers ticked: %4")
                                                      .arg(log.size() + 1).arg(num(settled)).arg(ticked).arg(did));
    return did;
  }

  // A settlement of every number of S the dispatch still has consigned,
  // taken from it with its numbers all ticked.
  QString settle_numbers(qint64 dispatch) {
    sales::copy_dispatch_serials(dispatch);
    const double n = account_db().scalar("select count(*) from serial where vchtype=29 and update_flag=0 and "
                                         "checkflag=1 and employee=? and spbm='S'", {me()}).toDouble();
    stock::StockDocument d;
    d.header = priced_header(account_db().scalar("select dwbm from prindx where id=?", {dispatch}).toString(), 0);
    d.header.remove("ckbm");
    d.header["sfje"] = 0.0;
    d.lines = {{{"spbm", "S"}, {"sl", n}, {"dj", 1.0}, {"je", n}, {"ph", QString()}, {"scrq", QVariant()}, {"bz", QString()},
                {"cbjj", db::to_double(account_db().scalar("select cbjj from wtdxtz where dwbm=? and spbm='S'",
                                                           {d.header.value("dwbm")}))}}};
    const shell::DocSpec& kind = *sales::consign_spec(29);
    QString did = QStringLiteral("S %1").arg(num(n));
    if (const auto f = sales::check_consignment(d, kind)) did += " " + checked(f->message);
    else did += " " + outcome(sales::save_consignment(d, kind, true));
    serials::forget_unsaved(account_db(), me());
    return did;
  }

  // A consignment price adjustment (委托调价单): the value of goods the
  // partner holds raised or lowered.
  QString consignment_price() {
    const shell::DocSpec& kind = *sales::consign_spec(31);
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("ckbm");
    d.header["sfje"] = 0.0;
    d.lines = consigned_lines(d.header.value("dwbm").toString());
    for (QVariantMap& l : d.lines)
      if (!l.value("spbm").toString().isEmpty() && chance(40)) {
        l["dj"] = -l.value("dj").toDouble();
        l["je"] = -l.value("je").toDouble();
      }
    const QString what = QStringLiteral("%1 %2").arg(d.header.value("dwbm").toString(), lines_text(d.lines));
    if (const auto f = sales::check_consignment(d, kind)) return what + " " + checked(f->message);
    return what + " " + outcome(sales::save_consignment(d, kind, false));
  }

  // A voucher: the window lists the partner's open documents and
  // allocates the payment over them (自动分配); the other workstation may
  // settle or reverse one of them before the save.
  QString voucher() {
    const payments::VoucherKind& kind =
        (forced_kind_ ? forced_kind_ == 3 : chance(50)) ? payments::payment_voucher() : payments::receipt_voucher();
    const QString dwbm = pick(kPartners);
    const QVector<shell::OpenDocument> items = payments::open_items(kind, dwbm);
    const double payment = pick<double>({10, 55.5, 100, 1000, 0.01});
    // 优惠金额: the discount obtained, typed beside the payment.
    const double discount = chance(35) ? pick<double>({0.01, 1, text::round_to(payment / 10, 2)}) : 0.0;
    QList<payments::SettledLine> lines = allocation(kind, items, payment, discount);
    QString meanwhile;
    if (!items.isEmpty() && chance(30)) meanwhile = other_touches(items[int(rng_.bounded(int(items.size())))].id);
    payments::Voucher v;
    v.header = {{"djbh", "V-preview"}, {"rq", day()}, {"dwbm", dwbm}, {"xjyhbm", pick(kAccounts)}, {"sfje", payment},
                {"yhje", discount}, {"zdr", czy_name}, {"zy", QVariant()}, {"jsr", "E1"}, {"bmbm", "D1"}};
    v.lines = lines;
    const QString what = QStringLiteral("kind %1 %2 paying %3%4 over %5 documents%6").arg(kind.djlx).arg(dwbm, num(payment))
                             .arg(discount_text(v.header)).arg(lines.size()).arg(meanwhile);
    if (const auto f = payments::check_voucher(kind, v.header)) return what + " " + checked(f->message);
    return what + " " + outcome(payments::save_voucher(kind, v));
  }

  // 自动分配 of the payment and the discount typed.
  QList<payments::SettledLine> allocation(const payments::VoucherKind& kind, const QVector<shell::OpenDocument>& items,
                                          double payment, double discount) {
    QVector<std::optional<double>> ye;
    for (const shell::OpenDocument& it : items) ye << (it.djlx == kind.return_kind ? -it.ye : it.ye);
    const payments::Allocation a = payments::allocate(ye, payment, discount);
    QList<payments::SettledLine> lines;
    for (int i = 0; i < items.size(); ++i)
      lines << payments::SettledLine{i + 1, items[i].id, items[i].djlx, a.jsje[i], *ye[i]};
    return lines;
  }

  // Whether the walk reverses this document: one a voucher settles only
  // while that known fault is driven.
  bool may_reverse(qint64 id) {
    const bool settled = account_db().scalar("select count(*) from fkd where djid=?", {id}).toInt() +
                             account_db().scalar("select count(*) from skd where djid=?", {id}).toInt() >
                         0;
    return !settled || drives("reversal of a settled document");
  }

  // What the other workstation does to a document meanwhile: reverses it,
  // or settles it with a voucher of its own.
  QString other_touches(qint64 id) {
    QString did;
    as_other_([&] {
      const QVariantMap d = row("select djlx, dwbm from prindx where id=?", {id});
      if (chance(50) && may_reverse(id)) {
        did = QStringLiteral(" (the other workstation reversed %1: %2)").arg(id).arg(reverse_id(id));
        return;
      }
      const int djlx = d.value("djlx").toInt();
      const payments::VoucherKind& kind = djlx == 1 || djlx == 2 ? payments::payment_voucher() : payments::receipt_voucher();
      const QVector<shell::OpenDocument> items = payments::open_items(kind, d.value("dwbm").toString());
      payments::Voucher v;
      v.header = {{"djbh", "V-preview"}, {"rq", day()}, {"dwbm", d.value("dwbm")}, {"xjyhbm", "01"}, {"sfje", 5.0},
                  {"yhje", 0.0}, {"zdr", czy_name}, {"zy", QVariant()}, {"jsr", "E1"}, {"bmbm", "D1"}};
      v.lines = allocation(kind, items, 5.0, 0);
      if (payments::check_voucher(kind, v.header)) return;
      did = QStringLiteral(" (the other workstation settled 5: %1)").arg(outcome(payments::save_voucher(kind, v)));
    });
    return did;
  }

  // 重选单据: the voucher's lines give back what they settled, the open
  // documents are listed again and allocated anew; the other workstation
  // may act in between.
  QString reselect() {
    const int djlx = pick<int>({3, 6});
    const qint64 id = posted(djlx);
    if (!id) return "no voucher";
    const payments::VoucherKind& kind = *payments::find_voucher(djlx);
    const QVariantMap h = row("select dwbm, sfje, yhje from prindx where id=?", {id});
    // The lines its window shows, released as shown: another workstation's
    // release or allocation meanwhile refuses it.
    QList<payments::SettledLine> shown;
    for (const QVariantMap& l : rows(QStringLiteral("select a.hh, a.djid, a.jsje, b.djlx from %1 a left join prindx b on "
                                                    "b.id=a.djid where a.id=? order by a.hh").arg(QLatin1String(kind.line_table)),
                                     {id}))
      shown << payments::SettledLine{l.value("hh").toInt(), l.value("djid").toLongLong(), l.value("djlx").toInt(),
                                     l.value("jsje").toDouble(), 0};
    if (chance(10)) {
      QString did;
      as_other_([&] { did = outcome(payments::release_settlement(kind, id, shown)); });
      const shell::SaveResult mine = payments::release_settlement(kind, id, shown);
      if (!mine.ok)
        return QStringLiteral("voucher %1 (the other workstation released it first: %2) %3").arg(id).arg(did, outcome(mine));
    } else if (const shell::SaveResult released = payments::release_settlement(kind, id, shown); !released.ok) {
      return QStringLiteral("voucher %1 release %2").arg(id).arg(outcome(released));
    }
    const QVector<shell::OpenDocument> items = payments::open_items(kind, h.value("dwbm").toString());
    // The window shows the stored payment and the discount.
    const QList<payments::SettledLine> lines =
        allocation(kind, items, h.value("sfje").toDouble(), db::to_double(h.value("yhje")));
    QString meanwhile;
    if (chance(40)) {
      if (!items.isEmpty() && chance(50)) meanwhile = other_touches(items[int(rng_.bounded(int(items.size())))].id);
      else if (drives("重选单据 with the voucher reversed meanwhile"))
        as_other_([&] { meanwhile = QStringLiteral(" (the other workstation reversed the voucher: %1)").arg(reverse_id(id)); });
    }
    return QStringLiteral("voucher %1 over %2 documents%3 %4").arg(id).arg(lines.size()).arg(meanwhile,
                                                                                           outcome(payments::save_settlement(kind, id, lines)));
  }

  QString item_document() {
    const int djlx = kind_pick({21, 22, 24, 25, 26, 27});
    const payments::ItemDocKind& kind = *payments::find_item_kind(djlx);
    payments::ItemDoc d;
    d.header = {{"djbh", "I-preview"}, {"rq", day()}, {"dwbm", pick(kPartners)}, {"xjyhbm", pick(kAccounts)},
                {"jsr", "E1"}, {"bmbm", "D1"}, {"zdr", czy_name}, {"zy", QString()}};
    d.lines << payments::ItemLine{"1", price(), QVariant()};
    const QString what = QStringLiteral("kind %1 of %2").arg(djlx).arg(num(d.lines[0].je));
    if (const auto f = payments::check_item_doc(kind, d)) return what + " " + checked(f->message);
    return what + " " + outcome(payments::save_item_doc(kind, d));
  }

  QString cash_transfer() {
    QVariantMap h{{"djbh", "YX-preview"}, {"rq", day()}, {"xjyhbm", "01"}, {"ckbm2", "02"}, {"je", price()},
                  {"djgs", "自定义"}, {"zdr", czy_name}};
    if (chance(50)) std::swap(h["xjyhbm"], h["ckbm2"]);
    const QString what = QStringLiteral("%1→%2 %3").arg(h.value("xjyhbm").toString(), h.value("ckbm2").toString(),
                                                       num(h.value("je").toDouble()));
    if (const auto f = payments::check_transfer(h, h.value("xjyhbm").toString(), h.value("ckbm2").toString()))
      return what + " " + checked(f->message);
    return what + " " + outcome(payments::save_transfer(h));
  }

  // An invoice of a sales bill: the entry lists its lines; the other
  // workstation may reverse the bill before it is recorded.
  QString invoice() {
    const qint64 id = posted(4);
    if (!id) return "no bill";
    QList<QVariantMap> lines = ledgers::invoice_entry_lines(id, "4", day(12));
    // Part of what is left, all of it, or 全部开票 (the whole line,
    // whatever earlier invoices took).
    const bool whole = chance(20) && drives("invoice beyond the bill line");
    for (QVariantMap& l : lines) {
      const double share = pick<double>({0, 0.5, 1});
      l["kpje"] = whole ? l.value("xsje").toDouble() : text::round_to(l.value("wkpje").toDouble() * share, 2);
      l["kpsl"] = whole ? l.value("xssl").toDouble() : l.value("wkpsl").toDouble() * share;
    }
    QString meanwhile;
    if (chance(25) && drives("invoice on a bill reversed meanwhile") && may_reverse(id))
      as_other_([&] { meanwhile = QStringLiteral(" (the other workstation reversed it: %1)").arg(reverse_id(id)); });
    return QStringLiteral("bill %1%2 %3").arg(id).arg(meanwhile, outcome(ledgers::record_invoice(id, lines, day(12))));
  }

  QString invoice_change() {
    const QList<QVariantMap> r = rows("select id, prindx_id, checktime from billtrack order by id");
    if (r.isEmpty()) return "no invoice";
    const ledgers::InvoiceRecord record = ledgers::invoice_record(r[int(rng_.bounded(int(r.size())))]);
    const qint64 id = record.id;
    if (chance(40))
      return QStringLiteral("record %1 deleted: %2").arg(id).arg(outcome(ledgers::delete_invoice(record)));
    QList<QVariantMap> lines = ledgers::invoice_lines(record);
    // What each line may take: what the bill line has left, besides what
    // this record holds (the record's own open figures are as of its
    // recording).
    const qint64 bill = record.prindx_id;
    QHash<int, QVariantMap> left;
    for (const QVariantMap& e : ledgers::invoice_entry_lines(bill, "4", day(12))) left.insert(e.value("hh").toInt(), e);
    const bool beyond = chance(20) && drives("invoice beyond the bill line");
    for (QVariantMap& l : lines) {
      const QVariantMap e = left.value(l.value("hh").toInt());
      const double share = beyond ? 2 : pick<double>({0, 0.5, 1});
      l["kpje"] = text::round_to((l.value("kpje").toDouble() + e.value("wkpje").toDouble()) * share, 2);
      l["kpsl"] = (l.value("kpsl").toDouble() + e.value("wkpsl").toDouble()) * share;
    }
    return QStringLiteral("record %1 changed: %2").arg(id).arg(outcome(ledgers::update_invoice(record, lines)));
  }

  QString order() {
    const int djlx = kind_pick({1, 2});
    shell::Order o;
    o.header = {{"djbh", "DD-preview"}, {"rq", day()}, {"dwbm", pick(kPartners)}, {"jsr", "E1"},
                {"zdr", czy_name}, {"zy", QString()}, {"ckbm", pick(kWarehouses)}};
    o.lines = goods_lines(o.header.value("ckbm").toString(), false);
    discount(o.lines, shell::return_order_profile(sys_config));
    const QString what = QStringLiteral("kind %1 %2").arg(djlx).arg(lines_text(o.lines));
    if (const auto f = shell::check_order(o, "供货单位不能为空。  ")) return what + " " + checked(f->message);
    const shell::OrderSaveResult r = shell::save_order(*shell::find_order_kind(djlx), o, shell::OrderSave::New);
    return what + " " + outcome(r);
  }

  // A purchase receipt or sales bill taking the open lines of an order
  // (选择订单): each line what is left of it, or less, or more.
  // A partner or goods record made for this document, which the other
  // workstation deletes while the document is on screen (the record list's
  // delete: refused once a saved row uses it); the save then finds it gone.
  QString record_deleted_meanwhile() {
    const bool partner = chance(50);
    // A seed walked again after a kill meets the codes it made before.
    QString code;
    do code = QStringLiteral("R%1-%2-%3").arg(czy_id).arg(seed_).arg(++serial_no_);
    while (!account_db().scalar("select 1 from wldwbm where dwbm=? union all select 1 from spbm where spbm=?",
                                {code, code}).isNull());
    if (partner)
      account_db().exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {code, "单位" + code});
    else
      account_db().exec("insert into spbm (spbm,spmc,cbsf) values (?,?,'加权平均法')", {code, "商品" + code});
    const QString ckbm = pick(kWarehouses);
    purchase::Receipt r;
    r.header = priced_header(partner ? code : pick(kPartners), 0);
    r.header["ckbm"] = ckbm;
    r.lines = goods_lines(ckbm, false);
    if (!partner) r.lines.prepend(goods_line(code, quantity(), price()));
    fill_line_warehouses(r.lines, 22, ckbm);
    r.header["sfje"] = paid_of(r.lines);
    QString meanwhile;
    if (chance(60))
      as_other_([&] {
        db::Connection& c = account_db();
        const masterdata::CodeKind kind = partner ? masterdata::CodeKind::Partner : masterdata::CodeKind::Goods;
        db::Transaction t(c);
        masterdata::lock_uses(c, kind);
        const bool used = masterdata::code_in_use(c, kind, code);
        if (!used) c.exec(partner ? "delete from wldwbm where dwbm=?" : "delete from spbm where spbm=?", {code});
        t.commit();
        meanwhile = used ? " (the other workstation could not delete it)" : " (the other workstation deleted it)";
      });
    const QString what = QStringLiteral("%1 %2%3 %4").arg(partner ? "partner" : "goods", code, meanwhile, lines_text(r.lines));
    if (const auto f = purchase::check_receipt(r)) return what + " " + checked(f->message);
    return what + " " + outcome(purchase::save_receipt(r, {.partner_name = "单位"}));
  }

  // An open order changed in its window and saved again, or stopped
  // (执行中止); the other workstation may take it into a receipt or bill
  // meanwhile.
  QString order_change() {
    const QList<QVariantMap> open = rows("select id, djlx from prindxdd where wcbz=0 order by id desc limit 6");
    if (open.isEmpty()) return "no open order";
    const QVariantMap one = open[int(rng_.bounded(int(open.size())))];
    const qint64 id = one.value("id").toLongLong();
    const int djlx = one.value("djlx").toInt();
    shell::Order o;
    o.header = row("select * from prindxdd where id=?", {id});
    o.lines = rows(QStringLiteral("select * from %1 where id=? order by hh").arg(djlx == 1 ? "jhdd" : "xsdd"), {id});
    const bool stop = chance(30);
    if (!stop)
      for (QVariantMap& l : o.lines) {
        const double sl = quantity();
        l["sl"] = sl;
        for (const auto& [amount, price] : {std::pair{"je", "dj"}, {"zkje", "zkdj"}, {"hsje", "hsdj"}})
          l[amount] = text::round_to(sl * l.value(price).toDouble(), 2);
      }
    QString meanwhile;
    if (chance(25)) as_other_([&] { meanwhile = " (the other workstation: " + from_order(id) + ")"; });
    const QString what = QStringLiteral("order %1 %2%3%4").arg(id).arg(stop ? "stopped" : "rewritten", lines_text(o.lines), meanwhile);
    if (!stop)
      if (const auto f = shell::check_order(o, "供货单位不能为空。  ")) return what + " " + checked(f->message);
    const shell::OrderSaveResult r =
        shell::save_order(*shell::find_order_kind(djlx), o, stop ? shell::OrderSave::Stop : shell::OrderSave::Rewrite);
    return what + " " + outcome(r);
  }

  // `only`: that order, as the other workstation takes the one this one
  // has on screen.
  QString from_order(qint64 only = 0) {
    const QList<QVariantMap> open =
        only ? rows("select id, djlx, dwbm from prindxdd where wcbz=0 and id=?", {only})
             : rows("select id, djlx, dwbm from prindxdd where wcbz=0 order by id");
    if (open.isEmpty()) return "no open order";
    const QVariantMap o = open[int(rng_.bounded(int(open.size())))];
    const qint64 id = o.value("id").toLongLong();
    const bool purchase = o.value("djlx").toInt() == 1;
    const QString ckbm = pick(kWarehouses);
    QList<QVariantMap> lines;
    for (const QVariantMap& l : rows(QStringLiteral("select * from %1 where id=? order by hh").arg(purchase ? "jhdd" : "xsdd"), {id})) {
      const double left = l.value("sl").toDouble() - l.value("jhsl").toDouble();
      if (text::round6(left) <= 0) continue;
      // Half of what is left as the quantity cell takes it, at 6 decimals.
      QVariantMap g = goods_line(l.value("spbm").toString(),
                                 pick<double>({left, left, text::round6(left / 2), drives("order over-delivered") ? left + 1 : left}),
                                 l.value("zkdj").toDouble());
      g["yyid"] = id;
      g["yyhh"] = l.value("hh");
      g["ph"] = l.value("ph").isNull() ? QString() : l.value("ph").toString();
      if (!purchase || g.value("spbm") == "L") fill_cost(g, ckbm);
      lines << g;
    }
    if (lines.isEmpty()) return QStringLiteral("order %1 taken whole").arg(id);
    QVariantMap h = priced_header(o.value("dwbm").toString(), 0);
    h["ckbm"] = ckbm;
    fill_line_warehouses(lines, purchase ? 22 : 23, ckbm);
    const QString what = QStringLiteral("order %1 %2").arg(id).arg(lines_text(lines));
    if (purchase) {
      purchase::Receipt r{h, lines};
      if (const auto f = purchase::check_receipt(r)) return what + " " + checked(f->message);
      return what + " " + outcome(purchase::save_receipt(r, {.partner_name = "单位"}));
    }
    sales::Bill b{h, lines};
    sales::fill_bill(b);
    return what + " " + outcome(sales::save_bill(b, {.direct_issue = true, .partner_code = h.value("dwbm").toString(),
                                                      .partner_name = "单位"}));
  }

  // A retail bill or return at the counter.
  QString retail() {
    const int kind = kind_pick({sales::kRetailKind, sales::kRetailKind, 8});
    sales::Bill b;
    b.header = priced_header(pick(kPartners), 0);
    b.lines = goods_lines(b.header.value("ckbm").toString(), true);
    const QString what = QStringLiteral("kind %1 %2 %3").arg(kind).arg(b.header.value("ckbm").toString(), lines_text(b.lines));
    if (const auto f = sales::check_retail(b, kind)) return what + " " + checked(f->message);
    return what + " " + outcome(sales::save_retail(b, kind));
  }

  // A retail sale of goods at the moving average, the quantity typed from
  // what the counter's warehouse holds: more than it holds, negative stock
  // switched on in 系统配置 first where it is off, which takes the stock
  // below zero and sets the goods value to 0 ("出现过负库存" on the line);
  // or exactly what it holds, to zero and not below, the value kept. Goods
  // with an average only: for one of 0 the counter asks for a cost. It
  // saved only when it did what it is for (another workstation may sell
  // or receive between the read and the save).
  QString retail_past_stock(bool below) {
    QString did;
    if (below && !db::to_flag(account_db().scalar("select KG10 from xtpz where ID=1"))) did = switch_setting("KG10") + "; ";
    const QList<QVariantMap> held = rows(
        QStringLiteral("select w.ckbm, g.spbm, coalesce(s.sl,0) as sl from ckbm w cross join spbm g left join sptz s on "
                       "s.ckbm=w.ckbm and s.spbm=g.spbm where g.spbm in ('A','B') and abs(g.cbjj)>=0.0000005%1 "
                       "order by w.ckbm, g.spbm").arg(below ? QString() : QStringLiteral(" and s.sl>=0.0000005")));
    if (held.isEmpty()) return did + (below ? "no goods at an average" : "no goods at an average held");
    const QVariantMap& one = held[int(rng_.bounded(int(held.size())))];
    const QString ckbm = one.value("ckbm").toString(), spbm = one.value("spbm").toString();
    const double stock = text::round6(db::to_double(one.value("sl")));
    const double sl = below ? text::round6(std::max(stock, 0.0) + pick<double>({1, 0.5, 3, 1e-6})) : stock;
    sales::Bill b;
    b.header = priced_header(pick(kPartners), 0);
    b.header["ckbm"] = ckbm;
    QVariantMap l = goods_line(spbm, sl, pick<double>({1, 2.5, 10, 99.99, 3.333333}));
    fill_cost(l, ckbm);
    b.lines = {l, QVariantMap{{"spbm", QString()}}};
    did += QStringLiteral("%1 holds %2, sold %3 %4").arg(ckbm, num(stock), lines_text(b.lines),
                                                         below ? QStringLiteral("below zero") : QStringLiteral("to zero"));
    if (const auto f = sales::check_retail(b, sales::kRetailKind)) return did + " " + checked(f->message);
    const shell::SaveResult r = sales::save_retail(b, sales::kRetailKind);
    did += " " + outcome(r);
    if (!r.ok) return did;
    const bool reset = row("select bz from lsd where id=? and hh=1", {r.id}).value("bz").toString() == "出现过负库存";
    const double after = db::to_double(account_db().scalar("select sl from sptz where ckbm=? and spbm=?", {ckbm, spbm}));
    const bool reached = below ? reset : !reset && text::round6(after) == 0;
    if (!reached)
      own(false, QStringLiteral("saved, the warehouse then at %1%2").arg(num(after), reset ? ", the value set to 0" : ""));
    return did + QStringLiteral(", the warehouse at %1%2").arg(num(after), reset ? ", the value set to 0" : "");
  }

  // What the batch actions say when they refuse, the document reversed,
  // deleted or changed by another workstation after the list was read
  // among them; any other message is a database error shown.
  static bool batch_refusal(const QString& message) {
    static const QStringList kRefusals{"不处理已红冲单据。", "不处理由产品出库单出库的单据。", "只调整指定批次法核算的商品成本。",
                                       "只拆分指定批次法核算的商品数量。", "拆分的数量不能小于等于0。",
                                       "拆分的数量加起来与原数量不符。", shell::kBatchLineChanged, shell::kDocumentGone};
    return kRefusals.contains(message) || message.endsWith(shell::kShortageRefused);
  }

  // 调整批次成本 and 拆分数量 on a line of a posted return, bill or retail
  // document as the price-difference and cost-of-sales lists show them:
  // reversed documents and bills whose issue waits for the warehouse
  // included, goods of any cost method. The batch is picked in the batch
  // picker with the keys, the parts typed in the split dialog as users type
  // them (more than the line, 0, fractions, what is left); the other
  // workstation may reverse the document, move or split the line while the
  // dialog is open. A refusal with a message is a right outcome.
  QString batch_action(bool split) {
    static const QHash<int, QString> tables{{2, "jhthd"}, {4, "xsd"}, {5, "xsthd"}, {7, "lsd"}, {8, "lsthd"}};
    const int kind = kind_pick({4, 4, 7, 2, 5, 8});
    // Mostly lines of batch goods on documents still standing.
    const QString goods = chance(85) ? QStringLiteral(" and a.spbm='L'") : QString();
    const QString standing = chance(75) ? QStringLiteral(" and p.hcbz=0 and p.hcd=0") : QString();
    const QList<QVariantMap> found =
        rows(QStringLiteral("select a.id, a.hh from %1 a join prindx p on p.id=a.id where p.djlx=? and p.draft=0%2%3 "
                            "order by a.id desc, a.hh limit 12").arg(tables.value(kind), goods, standing),
             {kind});
    if (found.isEmpty()) return QStringLiteral("no line of kind %1").arg(kind);
    const QVariantMap one = found[int(rng_.bounded(int(found.size())))];
    const qint64 id = one.value("id").toLongLong();
    const int hh = one.value("hh").toInt();
    const QVariantMap l = row(QStringLiteral("select spbm, sl, ph, cbjj from %1 where id=? and hh=?").arg(tables.value(kind)),
                              {id, hh});
    const QString line = QStringLiteral("%1 %2@%3 %4").arg(l.value("spbm").toString(), num(db::to_double(l.value("sl"))),
                                                          num(db::to_double(l.value("cbjj"))), l.value("ph").toString());
    shell::ScriptedPrompter p;
    QString meanwhile, typed;
    const int other = chance(20) ? 1 + int(rng_.bounded(3)) : 0;
    // For the check: the line's cost before the action, and the number a
    // split's new part takes (recorded with test::record_batch_action).
    const QString lineTable = tables.value(kind);
    double before = db::to_double(l.value("cbjj"));
    const auto next_part = [&] {
      return int(db::to_int64(account_db().scalar(QStringLiteral("select count(*) from %1 where id=?").arg(lineTable), {id}))) + 1;
    };
    int newPart = next_part();
    const auto other_acts = [&] {
      if (!other) return;
      as_other_([&] {
        try {
          shell::BatchLine l;
          if (other == 1 && may_reverse(id)) {
            meanwhile = " (the other workstation reversed it: " + reverse_id(id) + ")";
          } else if (!shell::read_batch_line(kind, id, hh, l) || l.reversed || l.deferred || l.cbsf != kCostByBatch) {
            meanwhile = " (the other workstation found nothing to do)";
          } else if (other == 2) {
            const QList<QVariantMap> b = rows("select jj, ph, scrq from sppctz where ckbm=? and spbm=? order by id", {l.ckbm, l.spbm});
            const QVariantMap to = b.isEmpty() ? QVariantMap{} : b[int(rng_.bounded(int(b.size())))];
            const bool moved = !b.isEmpty() &&
                shell::move_line_batch(l, {.cost = db::to_double(to.value("jj")), .ph = to.value("ph").toString(),
                                           .scrq = to.value("scrq").isNull() ? QDate() : db::to_date(to.value("scrq"))});
            if (moved) test::record_batch_action(account_db(), kPostedLate, lineTable, id, hh, l.cbjj);
            meanwhile = QStringLiteral(" (the other workstation moved it to %1: %2)").arg(to.value("ph").toString(), moved ? "moved" : "refused");
          } else {
            // Halves as the split dialog takes them, at 6 decimals.
            const double q1 = text::round6(l.sl / 2), q2 = text::round6(l.sl - q1);
            if (q1 <= 0 || q2 <= 0) {
              meanwhile = " (the other workstation could not halve it)";
            } else {
              const int part = next_part();
              shell::split_document_line(account_db(), l, q1, q2);
              test::record_batch_action(account_db(), kPostedLate, lineTable, id, hh, l.cbjj, part);
              meanwhile = QStringLiteral(" (the other workstation split it %1 + %2)").arg(num(q1), num(q2));
            }
          }
        } catch (const db::DbError& e) {
          meanwhile = " (the other workstation was refused \"" + e.message() + "\")";
          if (!batch_refusal(e.message())) failed_ << "the other workstation: " + e.message();
        }
      });
      const QVariant now = account_db().scalar(QStringLiteral("select cbjj from %1 where id=? and hh=?").arg(lineTable), {id, hh});
      if (!now.isNull()) before = db::to_double(now);
      newPart = next_part();
    };
    QString did;
    if (split) {
      register_window_show(QStringLiteral("Tcfdj"), [&] {
        Tcfdj d;
        d.show();
        const double total = d.Edit1->value().toDouble();
        const double first = pick<double>({total / 2, 1, 0.5, 0.25, 1e-6, 7.333333, 0, total, total + 1});
        // Mostly what is left of the line, worked out by the user.
        const QString second = chance(65) ? num(text::round6(total - first))
                                          : pick<QString>({num(first), "0", "", "-1", "0.1", num(total)});
        typed = QStringLiteral(" typed %1 + %2").arg(num(first), second.isEmpty() ? "(empty)" : second);
        QTest::keyClicks(d.Edit2, num(first));
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        QTest::keyClicks(d.Edit3, second);
        QTest::keyClick(d.Edit3, Qt::Key_Return);
        other_acts();
        QTest::keyClick(d.BitBtn1, Qt::Key_Space);  // 确定, the focus on it
        if (d.isVisible()) d.reject();  // refused: the user cancels
      });
      did = shell::split_batch_line(kind, id, hh) ? "split" : p.messages().isEmpty() ? "not split" : "refused";
    } else {
      register_window_show(QStringLiteral("Txzpc"), [&] {
        Txzpc d;
        d.show();
        other_acts();
        const int n = d.ADOQuery1.rowCount();
        if (n == 0 || chance(5)) {
          typed = " (退出)";
          d.reject();
          return;
        }
        const int r = int(rng_.bounded(n));
        for (int i = 0; i < r; ++i) QTest::keyClick(d.dxDBGrid1, Qt::Key_Down);
        typed = QStringLiteral(" picked row %1 of %2").arg(r + 1).arg(n);
        QTest::keyClick(d.dxDBGrid1, Qt::Key_Return);
        if (d.isVisible()) d.BitBtn1->click();
      });
      const shell::BatchAdjusted a = shell::adjust_line_batch(kind, id, hh);
      did = a.moved ? QStringLiteral("moved, cost %1 → %2").arg(num(a.oldAmount), num(a.newAmount))
            : p.messages().isEmpty() ? "not moved" : "refused";
    }
    for (const QString& m : p.messages())
      if (!batch_refusal(m)) failed_ << m;
    if (did == "split" || did.startsWith("moved"))
      test::record_batch_action(account_db(), kPostedLate, lineTable, id, hh, before, did == "split" ? newPart : 0);
    if (did == "split" || did.startsWith("moved")) own(true);
    else if (did == "refused") own(false, p.messages().join(' '));
    return QStringLiteral("kind %1 id %2 line %3 %4%5%6: %7 %8").arg(kind).arg(id).arg(hh).arg(line, typed, meanwhile, did,
                                                                                              p.messages().join(' '));
  }

  // The settings a save goes by, switched while the walk goes on: negative
  // stock, 先进货后入库 and 先销售后出库 in the settings window (系统配置),
  // the opening of the books taken back (反开帐, refused once a document is
  // posted) and opened again (开帐) from the main window. Now and then the
  // other workstation switches them while this one keeps what it read
  // before: its next save goes by the stored ones all the same.
  // 数据清理 of a few kinds, any the window offers, over the walk's document
  // day, its login day or both: the balances stay as they were, and the ids
  // of the documents it deleted are never given out again.
  QString clean_up() {
    const QList<shell::CleanupKind>& all = shell::cleanup_kinds();
    QList<int> chosen;
    QStringList names;
    for (int n = 1 + int(rng_.bounded(3)); n > 0; --n) {
      const int k = int(rng_.bounded(int(all.size())));
      if (!all[k].shown || chosen.contains(k)) continue;
      chosen << k;
      names << all[k].caption;
    }
    const int first = pick<int>({10, 10, 12}), last = first == 12 ? 12 : pick<int>({10, 12});
    db::Connection& c = account_db();
    // The balances and what the deleted documents explained are read just
    // before and after it, under its own locks: another workstation's save
    // waits until all is read and carried.
    db::Transaction t(c);
    shell::lock_for_clean_up(c);
    const QString before = balances();
    test::clean_up_carried(c, kCleanedUp, [&] {
      shell::clean_up_documents(c, day(first).date(), day(last).date(), chosen);
    });
    const QString after = balances();
    if (after != before) {
      QStringList was = before.split('\n'), is = after.split('\n');
      for (qsizetype i = was.size() - 1; i >= 0; --i)
        if (is.removeOne(was[i])) was.removeAt(i);
      expect(false, QStringLiteral("数据清理 changed a balance: %1 → %2").arg(was.join("; "), is.join("; ")));
    }
    t.commit();
    return QStringLiteral("%1 from %2 to %3").arg(names.join(QLatin1Char(','))).arg(first).arg(last);
  }
  // Every running balance of the books, as text. A goods item or partner
  // with none is left out: another workstation adds and deletes such master
  // records without the books' locks.
  QString balances() {
    QString out;
    for (const char* sql :
         {"select spbm,ckbm,sl from sptz order by spbm,ckbm", "select id,sl from sppctz order by id",
          "select spbm,kcsl,kcje,cbjj from spbm where kcsl<>0 or kcje<>0 or cbjj<>0 order by spbm",
          "select dwbm,qmys,qmyf from wldwbm where qmys<>0 or qmyf<>0 order by dwbm",
          "select bm,qmye from xjyhbm order by bm", "select dwbm,spbm,sl,cbje from jjsptz order by dwbm,spbm",
          "select dwbm,spbm,sl,cbje from jcsptz order by dwbm,spbm",
          "select dwbm,spbm,sl,cbje,dxje from wtdxtz order by dwbm,spbm"})
      for (const QVariantMap& r : rows(QString::fromLatin1(sql))) {
        QStringList v;
        for (auto it = r.cbegin(); it != r.cend(); ++it) v << it.key() + '=' + it.value().toString();
        out += v.join(QLatin1Char(',')) + QLatin1Char('\n');
      }
    return out;
  }

  QString settings() {
    // Walked as the maker of a pending document: 先销售后出库.
    const int which = forced_kind_ ? forced_kind_ - 1 : int(rng_.bounded(5));
    QString did;
    const auto act = [&] {
      did = which == 3 ? take_back(true)
            : which == 4 ? open_again()
                         : switch_setting(QString::fromLatin1(which == 0 ? "KG10" : which == 1 ? "jhd_inflag" : "xsd_outflag"));
    };
    if (!chance(40)) {
      act();
      return did;
    }
    const SysConfig held = sys_config;
    as_other_(act);
    sys_config = held;  // this workstation has not read them yet
    return "by the other workstation: " + did;
  }

  // A switch as a workstation makes it, with a row of walk_switches in its
  // transaction. The header lock is the switch's own first lock, taken here
  // before it so that the walk's rule for negative stock is asked under it.
  QString switched(const std::function<QString()>& fn) {
    db::Connection& c = account_db();
    db::Transaction t(c);
    lock_header();
    const QString did = fn();
    c.exec("insert into walk_switches (n) values (1)");
    t.commit();
    return did;
  }

  // One switch of 系统配置 turned and saved (确定).
  QString switch_setting(const QString& column) {
    return switched([&] {
      db::Connection& c = account_db();
      const bool on = db::to_flag(c.scalar(QStringLiteral("select %1 from xtpz where ID=1").arg(column)));
      // The stock below zero as negative stock is switched off may stay as
      // it is (kLeftBelowZero).
      if (column == "KG10") {
        c.exec("delete from walk_negative");
        if (on)
          c.exec(QStringLiteral("insert into walk_negative (ledger, ckbm, spbm, bid, sl) select 'w', ckbm, spbm, 0, sl "
                                "from sptz where %1 union all select 'b', ckbm, spbm, id, sl from sppctz where %1")
                     .arg(QLatin1String("sl<-0.0000005")));
      }
      shell::ScriptedPrompter p;
      // The window reloads the settings, and with them the earliest dates:
      // this workstation keeps those it logged in with.
      const QDateTime rq = min_rq, rq2 = min_rq2;
      // What the platform warns of a window shown offscreen is no database
      // error: a failed save of the window leaves it open with the message.
      QStringList* const warnings = std::exchange(g_step_warnings, nullptr);
      Txtpz* w = shell::window<Txtpz>();
      w->show();
      w->findChild<QCheckBox*>(column)->setChecked(!on);
      QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
      g_step_warnings = warnings;
      min_rq = rq;
      min_rq2 = rq2;
      if (w->isVisible()) {
        failed_ << p.messages();
        w->reject();
      }
      return QStringLiteral("%1 switched %2 in 系统配置: %3").arg(column, on ? "off" : "on", p.messages().join(' '));
    });
  }

  // 反开帐; once taken back, `then` openings are typed and the books opened
  // again now or a few steps on.
  QString take_back(bool then) {
    shell::ScriptedPrompter p;
    QString did = switched([&] {
      shell::take_back_opening();
      return "反开帐: " + p.lastMessage();
    });
    if (!then || stored().okflag) return did;
    for (int i = int(rng_.bounded(3)); i > 0; --i) did += "; opening " + opening();
    if (chance(50)) did += "; " + open_again();
    return did;
  }

  QString open_again() {
    shell::ScriptedPrompter p;
    return switched([&] {
      shell::open_books();
      return "开帐: " + p.lastMessage();
    });
  }

  // The settings as stored, with the count of switches made and the last
  // document id, read in one statement: as they stood together.
  // The largest id of a document and of an order given out so far, and how
  // many stored documents and orders hold an id up to them.
  qint64 docs_given_ = 0, orders_given_ = 0;
  void note_given() {
    docs_given_ = std::max(docs_given_, db::to_int64(account_db().scalar("select coalesce(max(id),0) from prindx")));
    orders_given_ =
        std::max(orders_given_, db::to_int64(account_db().scalar("select coalesce(max(id),0) from prindxdd")));
  }
  qint64 given_rows() {
    return db::to_int64(account_db().scalar("select count(*) from prindx where id<=?", {docs_given_})) +
           db::to_int64(account_db().scalar("select count(*) from prindxdd where id<=?", {orders_given_}));
  }

  struct Stored {
    bool okflag = false, pending_in = false, pending_out = false;
    qint64 switches = 0, last_id = 0;
  };
  Stored stored() {
    const QVariantMap r = row("select okflag, jhd_inflag, xsd_outflag, (select count(*) from walk_switches) as switches, "
                              "(select coalesce(max(id),0) from prindx) as last_id from xtpz where ID=1");
    return {db::to_flag(r.value("okflag")), db::to_flag(r.value("jhd_inflag")), db::to_flag(r.value("xsd_outflag")),
            db::to_int64(r.value("switches")), db::to_int64(r.value("last_id"))};
  }

  // Every document posted on any workstation since `before` while no setting
  // was switched went by the stored settings: none while the books were not
  // opened; a receipt's goods wait for the warehouse exactly when
  // 先进货后入库 is on, a bill's only when 先销售后出库 is (it may still
  // issue at once). A refusal for books not opened while they were is a
  // fault too. Switches and saves both hold the header lock, and a document
  // takes its id under it, so the documents between the two last ids are
  // those committed in between.
  void followed(const Stored& before, const QString& did) {
    const Stored after = stored();
    if (after.switches != before.switches) return;
    expect(!before.okflag || !did.contains(shell::kOkflagRefused),
           QStringLiteral("step %1 refused as the books not opened, while they were").arg(log.size()));
    for (const QVariantMap& d : rows("select id, djlx, ifcheck, in_out_flag from prindx where id>? and id<=? and draft=0 "
                                     "and hcd=0 order by id", {before.last_id, after.last_id})) {
      const qint64 id = d.value("id").toLongLong();
      const int djlx = d.value("djlx").toInt();
      const QString ifcheck = d.value("ifcheck").toString().trimmed();
      const int waits = d.value("in_out_flag").toInt();
      expect(before.okflag, QStringLiteral("document %1 posted while the books were not opened").arg(id));
      // A receipt whose lines name their own warehouses (多仓库进货) never waits.
      const bool own = djlx == 1 && !row("select 1 as x from jhd where id=? and ckbm<>''", {id}).isEmpty();
      if (djlx == 1)
        expect(ifcheck == (before.pending_in ? "j" : "t") && waits == (before.pending_in && !own ? 1 : 0),
               QStringLiteral("receipt %1 (ifcheck %2, in_out_flag %3) against 先进货后入库 %4")
                   .arg(id).arg(ifcheck).arg(waits).arg(before.pending_in));
      if (djlx == 4)
        expect(ifcheck == (before.pending_out ? "j" : "t") && (waits == 0 || before.pending_out),
               QStringLiteral("sales bill %1 (ifcheck %2, in_out_flag %3) against 先销售后出库 %4")
                   .arg(id).arg(ifcheck).arg(waits).arg(before.pending_out));
    }
  }

  // Serial goods S. A number new to the books: of this workstation and seed
  // (a killed seed walked again meets its own numbers, and is refused).
  QString new_number() { return QStringLiteral("N%1-%2-%3").arg(czy_id).arg(seed_).arg(++serial_no_); }
  static QString me() { return QString::number(czy_id); }
  static QString in_stock() {
    return QStringLiteral("((update_flag=2 and tag=0 and vchtype<>2) or (update_flag=5 and tag=-1))");
  }
  // A number the books hold somewhere, whatever its state (in stock in
  // either warehouse, waiting, sold, consigned, settled, lent, issued),
  // as a user types one read off the goods; a new one when there is none.
  QString known_number() {
    const QList<QVariantMap> r =
        rows("select sn from serial where spbm='S' and update_flag in (1,2,3,5,12,13) order by id desc limit 40");
    return r.isEmpty() ? new_number() : r[int(rng_.bounded(int(r.size())))].value("sn").toString();
  }

  // Numbers typed for an incoming line of the kind, as the entry dialog
  // leaves them.
  QStringList type_numbers(const QStringList& sns, int vchtype) {
    for (const QString& sn : sns)
      account_db().exec("insert into serial (vchtype,spbm,sn,update_flag,employee,djbh) values (?,'S',?,0,?,'')",
                        {vchtype, sn, me()});
    return sns;
  }
  // None to three numbers typed: new ones, and now and then one the books
  // hold elsewhere.
  QStringList typed_numbers(int vchtype) {
    QStringList sns;
    const int n = chance(10) ? 0 : 1 + int(rng_.bounded(3));
    for (int i = 0; i < n; ++i) {
      const QString sn = chance(25) ? known_number() : new_number();
      if (!sns.contains(sn)) sns << sn;  // the dialog refuses a number typed twice
    }
    return type_numbers(sns, vchtype);
  }
  // Up to n numbers in stock in the warehouse ticked, as the picker of an
  // outgoing line does: not one another workstation has ticked.
  QStringList tick_numbers(const QString& ckbm, int n) {
    QList<QVariantMap> r = rows("select sn from serial where spbm='S' and ckbm=? and " + in_stock() + " order by sn", {ckbm});
    QStringList sns;
    while (sns.size() < n && !r.isEmpty()) sns << r.takeAt(int(rng_.bounded(int(r.size())))).value("sn").toString();
    for (const QString& sn : sns)
      account_db().exec("update serial set checkflag=1, checkczy=? where spbm='S' and sn=? and ckbm=? and (checkflag=0 or "
                        "checkczy=?) and " + in_stock(), {me(), sn, ckbm, me()});
    return sns;
  }
  // The ticks an outgoing line's dialog leaves: none to three numbers of
  // its warehouse, now and then one of the other warehouse as well, or a
  // number typed that the books never saw (the dialog ticks nothing for
  // it, the user counts it).
  QStringList ticks_left(const QString& ckbm) {
    QStringList sns = tick_numbers(ckbm, chance(10) ? 0 : 1 + int(rng_.bounded(3)));
    if (chance(10)) sns << tick_numbers(ckbm == "W1" ? "W2" : "W1", 1);
    if (chance(10)) sns << new_number();
    return sns;
  }
  // The quantity typed for a line whose dialog left n numbers: mostly that
  // count, often typed apart from it.
  double typed_quantity(int n) {
    return chance(65) ? double(n) : pick<double>({n + 1.0, std::max(0, n - 1) * 1.0, n + 0.5, 1, 2});
  }
  // The quantities of S on a document: one line, or two lines of the same
  // goods, whose quantities add up to it or are typed apart.
  QList<double> serial_lines(double sl) {
    if (!chance(20)) return {sl};
    const double first = pick<double>({1, 0, std::floor(sl / 2), sl});
    return {first, chance(70) ? sl - first : typed_quantity(1)};
  }
  static QString quantities(const QList<double>& qs) {
    QStringList out;
    for (double q : qs) out << num(q);
    return out.join('+');
  }

  // Now and then the other workstation receives goods of the first line (at
  // the moving average) at a cost of its own between the typing of the
  // lines and their save: the average moves from the cost they were typed
  // at.
  QString average_moved(const QList<QVariantMap>& lines, const QString& ckbm, int percent = 25) {
    if (lines.isEmpty() || !chance(percent)) return QString();
    const QString spbm = lines[0].value("spbm").toString();
    if (spbm != "A" && spbm != "B") return QString();
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("xjyhbm");
    d.header.remove("sfje");
    if (!ckbm.isEmpty()) d.header["ckbm"] = ckbm;
    const double sl = pick<double>({1, 3}), dj = pick<double>({0.5, 7, 120});
    d.lines = {{{"spbm", spbm}, {"sl", sl}, {"dj", dj}, {"je", text::round_to(sl * dj, 2)}, {"cbjj", 0.0},
                {"ph", QString()}, {"scrq", QVariant()}, {"bz", QString()}}};
    QString did;
    as_other_([&] { did = QStringLiteral(" (the other workstation received %1: %2)").arg(lines_text(d.lines), stock_save(13, d)); });
    return did;
  }

  QString stock_save(int djlx, stock::StockDocument d) {
    const shell::DocSpec& kind = djlx == 16 ? stock::assembly_doc_spec() : *stock::stock_doc_spec(djlx);
    if (const auto f = stock::check_stock_document(d, kind)) return checked(f->message);
    return outcome(stock::save_stock_document(d, kind));
  }
  stock::StockDocument serial_stock_doc(const QString& ckbm, const QList<double>& sls, double dj, const QString& ckbm2 = {}) {
    stock::StockDocument d;
    d.header = priced_header(pick(kPartners), 0);
    d.header.remove("xjyhbm");
    d.header.remove("sfje");
    d.header["ckbm"] = ckbm;
    d.header["ckbm2"] = ckbm2.isEmpty() ? QVariant() : QVariant(ckbm2);
    for (double sl : sls)
      d.lines << QVariantMap{{"spbm", "S"}, {"sl", sl}, {"dj", dj}, {"je", text::round_to(sl * dj, 2)}, {"cbjj", dj},
                             {"ph", QString()}, {"bz", QString()}};
    return d;
  }
  QList<QVariantMap> serial_goods_lines(const QList<double>& sls, double dj, double cbjj) {
    QList<QVariantMap> lines;
    for (double sl : sls) {
      lines << goods_line("S", sl, dj);
      lines.last()["cbjj"] = cbjj;
    }
    return lines;
  }
  double serial_cost() { return db::to_double(account_db().scalar("select cbjj from spbm where spbm='S'")); }

  // S brought in with numbers typed: purchase receipt (in stock, or waiting
  // for the warehouse), product receipt, material return, overage,
  // assembly, borrowing. Mostly new numbers; a number the books hold
  // elsewhere is taken when it has left them (sold, settled, issued, lent)
  // and refused with a message when it stands in stock, waits, is typed on
  // a draft, or is consigned and not settled.
  QString serial_in() {
    const int djlx = kind_pick({1, 1, 10, 11, 13, 16, 17});
    const QString ckbm = pick(kWarehouses);
    const QStringList sns = typed_numbers(djlx);
    const QList<double> sls = serial_lines(typed_quantity(int(sns.size())));
    const QString what = QStringLiteral("kind %1 %2 S %3 with %4").arg(djlx).arg(ckbm, quantities(sls), sns.join(' '));
    const QString did = what + " " + serial_in_save(djlx, ckbm, sls);
    // A number in stock, waiting, typed on a draft or consigned never comes
    // in again (asked only while no other workstation writes).
    if (!setting_rules && did.contains("saved id"))
      for (const QString& sn : held_before_)
        expect(false, QStringLiteral("step %1 took in %2, held elsewhere: %3").arg(log.size() + 1).arg(sn, did));
    return did;
  }
  QStringList held_before_;  // of the numbers typed by serial_in, those no incoming document may take
  // Of the numbers the rows hold (their id, sn), those no incoming document
  // may take apart from the row itself.
  void note_held(const QList<QVariantMap>& typed) {
    held_before_.clear();
    for (const QVariantMap& t : typed) {
      const QString sn = t.value("sn").toString();
      const qint64 own = t.value("id").toLongLong();
      const serials::State st = serials::where_is(account_db(), sn, "S", own).state;
      if (st == serials::State::InStock || st == serials::State::Waiting || st == serials::State::Consigned ||
          serials::typed_elsewhere(account_db(), sn, "S", own))
        held_before_ << sn;
    }
  }
  QString serial_in_save(int djlx, const QString& ckbm, const QList<double>& sls) {
    note_held(rows("select id, sn from serial where update_flag=0 and employee=? and spbm='S'", {me()}));
    if (djlx == 1) {
      purchase::Receipt r;
      r.header = priced_header(pick(kPartners), 0);
      r.header["ckbm"] = ckbm;
      r.lines = serial_goods_lines(sls, price(), 0);
      fill_line_warehouses(r.lines, 22, ckbm);
      r.header["sfje"] = paid_of(r.lines);
      const QString pending = sys_config.jhd_inflag ? "waiting for the warehouse " : "";
      if (const auto f = purchase::check_receipt(r)) return checked(f->message);
      return pending + outcome(purchase::save_receipt(r, {.partner_name = "单位"}));
    }
    stock::StockDocument d = serial_stock_doc(ckbm, sls, pick<double>({1, 10, 2.5}), djlx == 16 ? pick(kWarehouses) : QString());
    if (djlx == 16) {
      // Made of A taken out of the first warehouse; of B while A's unit cost
      // is below 0 (no line goes at a price below 0).
      for (QVariantMap& l : d.lines) l["rkckbz"] = "1";
      QString made = "A";
      double a = db::to_double(account_db().scalar("select cbjj from spbm where spbm='A'"));
      if (a < 0) {
        made = "B";
        a = db::to_double(account_db().scalar("select cbjj from spbm where spbm='B'"));
      }
      d.lines.prepend({{"spbm", made}, {"sl", 1.0}, {"dj", a}, {"je", text::round_to(a, 2)}, {"cbjj", a},
                       {"ph", QString()}, {"bz", QString()}, {"rkckbz", "0"}});
    }
    return stock_save(djlx, d);
  }

  // A purchase receipt draft of S keeping the numbers typed for it (its
  // save refuses none), or one such draft finished: a posting, it takes in
  // no number in stock, waiting, typed on another draft or consigned (asked
  // only while no other workstation writes).
  QString serial_draft() {
    const QList<QVariantMap> drafts = rows("select distinct h.id from prindx h join jhd l on l.id=h.id where "
                                           "h.draft=1 and h.djlx=1 and l.spbm='S' order by h.id");
    if (drafts.isEmpty() || chance(40)) {
      const QStringList sns = typed_numbers(1);
      purchase::Receipt r;
      r.header = priced_header(pick(kPartners), 0);
      r.lines = serial_goods_lines({std::max(1.0, typed_quantity(int(sns.size())))}, price(), 0);
      fill_line_warehouses(r.lines, 22, r.header.value("ckbm").toString());
      r.header["sfje"] = paid_of(r.lines);
      const QString what = QStringLiteral("draft %1 S with %2").arg(r.header.value("ckbm").toString(), sns.join(' '));
      if (const auto f = purchase::check_receipt(r)) return what + " " + checked(f->message);
      return what + " " + outcome(purchase::save_receipt(r, {.draft = true, .partner_name = "单位"}));
    }
    const qint64 id = drafts[int(rng_.bounded(int(drafts.size())))].value("id").toLongLong();
    note_held(rows("select id, sn from serial where prindxid=? and vchtype=1 and update_flag=1 and spbm='S'", {id}));
    purchase::Receipt r{row("select * from prindx where id=?", {id}),
                        rows("select * from jhd where id=? order by hh", {id})};
    for (QVariantMap& l : r.lines) l["spmc"] = "商品" + l.value("spbm").toString();
    fill_line_warehouses(r.lines, 22, r.header.value("ckbm").toString());
    const QString what = QStringLiteral("draft %1 finished").arg(id);
    if (const auto f = purchase::check_receipt(r)) return what + " " + checked(f->message);
    const QString did =
        what + " " + outcome(posted_late(id, [&] {
          return purchase::save_receipt(r, {.finishing_draft = true, .partner_name = "单位"});
        }));
    if (!setting_rules && did.contains("saved id"))
      for (const QString& sn : held_before_)
        expect(false, QStringLiteral("step %1 took in %2, held elsewhere: %3").arg(log.size() + 1).arg(sn, did));
    return did;
  }

  // S taken out with numbers ticked in its warehouse as the dialog leaves
  // them: sales bill (issued, or its issue waiting for the warehouse),
  // retail bill, purchase return, requisition, product issue, loss,
  // lending, giving back borrowed goods, transfer (opening numbers as well
  // as received ones), consignment dispatch.
  // An outgoing document saved takes exactly its quantity of the numbers
  // ticked in its warehouse (asked only while no other workstation writes):
  // never fewer, more, or a part of one.
  QString serial_out_checked() {
    const QString did = serial_out();
    if (!setting_rules && did.contains("saved id") && !did.contains("pending issue"))
      expect(text::round6(out_quantity_ - out_ticked_) == 0,
             QStringLiteral("step %1 took %2 of S with %3 numbers ticked: %4").arg(log.size() + 1)
                 .arg(num(out_quantity_)).arg(out_ticked_).arg(did));
    return did;
  }
  double out_quantity_ = 0;
  int out_ticked_ = 0;
  QString serial_out() {
    const int djlx = kind_pick({4, 4, 7, 2, 9, 40, 12, 18, 19, 14, 14, 28});
    const QString ckbm = pick(kWarehouses);
    const QStringList sns = ticks_left(ckbm);
    const QList<double> sls = serial_lines(typed_quantity(int(sns.size())));
    out_ticked_ = account_db().scalar("select count(*) from serial where checkczy=? and checkflag=1 and spbm='S' and "
                                      "ckbm=? and " + in_stock(), {me(), ckbm}).toInt();
    out_quantity_ = 0;
    for (double q : sls) out_quantity_ += q;
    const QString what = QStringLiteral("kind %1 %2 S %3 with %4").arg(djlx).arg(ckbm, quantities(sls), sns.join(' '));
    const QList<QVariantMap> lines = serial_goods_lines(sls, price(), serial_cost());
    if (djlx == 4 || djlx == 7) {
      sales::Bill b;
      b.header = priced_header(pick(kPartners), 0);
      b.header["ckbm"] = ckbm;
      b.lines = lines;
      fill_line_warehouses(b.lines, 23, ckbm);
      if (djlx == 7) {
        if (const auto f = sales::check_retail(b, sales::kRetailKind)) return what + " " + checked(f->message);
        return what + " " + outcome(sales::save_retail(b, sales::kRetailKind));
      }
      b.header["sfje"] = paid_of(b.lines);
      sales::fill_bill(b);
      const bool direct = !sys_config.xsd_outflag || chance(30);
      return what + (direct ? "" : " pending issue") + " " +
             outcome(sales::save_bill(b, {.direct_issue = direct, .partner_code = b.header.value("dwbm").toString(),
                                          .partner_name = "单位"}));
    }
    if (djlx == 2) {
      purchase::ReturnDocument r;
      r.header = priced_header(pick(kPartners), 0);
      r.header["ckbm"] = ckbm;
      r.lines = lines;
      if (const auto f = purchase::check_return(r)) return what + " " + checked(f->message);
      return what + " " + outcome(purchase::save_return(r, {.partner_name = "单位"}));
    }
    stock::StockDocument d = serial_stock_doc(ckbm, sls, serial_cost(), djlx == 14 ? (ckbm == "W1" ? "W2" : "W1") : QString());
    if (djlx == 28) {
      d.header["sfje"] = 0.0;
      for (int i = 0; i < d.lines.size(); ++i) {
        d.lines[i]["dj"] = lines[i].value("dj");
        d.lines[i]["je"] = lines[i].value("je");
      }
      const shell::DocSpec& kind = *sales::consign_spec(28);
      const QString to = what + " to " + d.header.value("dwbm").toString();
      if (const auto f = sales::check_consignment(d, kind)) return to + " " + checked(f->message);
      return to + " " + outcome(sales::save_consignment(d, kind, false));
    }
    return what + " " + stock_save(djlx, d);
  }

  // S back with numbers typed: a sales or retail return of sold numbers, a
  // consignment return (into any warehouse) of consigned ones, a lending
  // given back; now and then a number the books never saw, or one they
  // hold elsewhere (in stock, settled, consigned to the other partner). The
  // source's own returns (原销售单, 原进货单) go through the returns of the
  // other goods.
  QString serial_return() {
    const int djlx = kind_pick({5, 5, 8, 30, 30, 20});
    // Numbers the kind's outgoing documents took (a product issue only for
    // a bill) and that are in no stock now, with the partner they went to.
    const QVariantList kinds = djlx == 30 ? QVariantList{28, 28, 28} : djlx == 20 ? QVariantList{19, 19, 19} : QVariantList{4, 7, 40};
    const QList<QVariantMap> out = rows(
        "select r.sn, p.dwbm from serial r join prindx p on p.id=r.prindxid where r.spbm='S' and r.update_flag=3 and "
        "r.vchtype in (?,?,?) and (r.vchtype<>40 or coalesce(p.yyid,0)<>0) and r.tag=0 and not exists (select 1 from serial s where s.spbm='S' and s.sn=r.sn "
        "and ((s.update_flag=2 and s.tag=0 and s.vchtype<>2) or (s.update_flag=5 and s.tag=-1))) order by r.sn",
        kinds);
    const QString ckbm = pick(kWarehouses);
    QString dwbm = pick(kPartners);
    QStringList sns;
    if (!out.isEmpty() && chance(80)) {
      const QVariantMap one = out[int(rng_.bounded(int(out.size())))];
      dwbm = one.value("dwbm").toString();
      sns << one.value("sn").toString();
      for (const QVariantMap& o : out)
        if (sns.size() < 2 && o.value("dwbm") == dwbm && !sns.contains(o.value("sn").toString()) && chance(50))
          sns << o.value("sn").toString();
    } else {
      sns << (chance(50) ? new_number() : known_number());
    }
    if (chance(10)) sns << new_number();
    type_numbers(sns, djlx);
    const QList<double> sls = serial_lines(typed_quantity(int(sns.size())));
    const QString what = QStringLiteral("kind %1 %2 into %3 S %4 with %5").arg(djlx).arg(dwbm, ckbm, quantities(sls), sns.join(' '));
    if (djlx == 5 || djlx == 8) {
      sales::Bill b;
      b.header = priced_header(dwbm, 0);
      b.header["ckbm"] = ckbm;
      b.lines = serial_goods_lines(sls, price(), serial_cost());
      if (djlx == 8) {
        if (const auto f = sales::check_retail(b, sales::kRetailReturnKind)) return what + " " + checked(f->message);
        return what + " " + outcome(sales::save_retail(b, sales::kRetailReturnKind));
      }
      if (const auto f = sales::check_sales_return(b)) return what + " " + checked(f->message);
      return what + " " + outcome(sales::save_sales_return(b, {.partner_code = dwbm, .partner_name = "单位"}));
    }
    stock::StockDocument d = serial_stock_doc(ckbm, sls, serial_cost());
    d.header["dwbm"] = dwbm;
    if (djlx == 30) {
      d.header["sfje"] = 0.0;
      const double cbjj = db::to_double(account_db().scalar("select cbjj from wtdxtz where dwbm=? and spbm='S'", {dwbm}));
      for (QVariantMap& l : d.lines) l["cbjj"] = cbjj;
      const shell::DocSpec& kind = *sales::consign_spec(30);
      if (const auto f = sales::check_consignment(d, kind)) return what + " " + checked(f->message);
      return what + " " + outcome(sales::save_consignment(d, kind, false));
    }
    return what + " " + stock_save(djlx, d);
  }

  QString reverse(int djlx) {
    const qint64 id = posted(djlx, !drives("reversal of a settled document"));
    if (!id) return QStringLiteral("no document of kind %1").arg(djlx);
    QString meanwhile;
    // Both workstations reverse it: the second finds it done.
    if (chance(10)) as_other_([&] { meanwhile = QStringLiteral(" (the other workstation first: %1)").arg(reverse_id(id)); });
    return QStringLiteral("%1%2 %3").arg(id).arg(meanwhile, reverse_id(id));
  }

 public:
  // The reversal the window of the document's kind runs.
  QString reverse_id(qint64 id) {
    const int djlx = account_db().scalar("select djlx from prindx where id=?", {id}).toInt();
    switch (djlx) {
      case 1: return outcome(purchase::reverse_receipt(id));
      case 2: return outcome(purchase::reverse_return(id));
      case 4:
      case 7: return outcome(sales::reverse_bill(id));
      case 5:
      case 8: return outcome(sales::reverse_sales_return(id));
      case 3:
      case 6: return outcome(payments::reverse_voucher(*payments::find_voucher(djlx), id));
      case 23: return outcome(payments::reverse_transfer(id));
      case 21:
      case 22:
      case 24:
      case 25:
      case 26:
      case 27: return outcome(payments::reverse_item_doc(*payments::find_item_kind(djlx), id));
      case 28:
      case 29:
      case 30:
      case 31: return outcome(sales::reverse_consignment(id, djlx));
      case 0: return "gone";
      default: return outcome(stock::reverse_stock_document(id, djlx));
    }
  }

 private:
  // An opening of stock, a batch, serial numbers, a partner, an account or
  // goods lent, borrowed or consigned, before 开帐;
  // the other workstation may open the books meanwhile.
  QString opening() {
    // Stock openings twice as often as each other kind.
    const int which = int(rng_.bounded(7)) % 6;
    db::Connection& c = account_db();
    if (which == 5) {
      const stock::OpeningLedger& l =
          *pick<const stock::OpeningLedger*>({&stock::lent_ledger(), &stock::borrowed_ledger(), &stock::consigned_ledger()});
      const QString dwbm = pick(kPartners), spbm = pick(kGoods);
      stock::OpeningEntry e;
      e.qcsl = quantity();
      for (int k = 0; k < l.amounts.size(); ++k) e.price << price();
      QString refused;
      const bool written = stock::write_opening(c, l, dwbm, spbm, e, &refused).has_value();
      return QStringLiteral("%1 %2 %3 %4%5").arg(QLatin1String(l.table), dwbm, spbm, num(e.qcsl),
                                                 written ? QString() : " refused \"" + refused + "\"");
    }
    if (which == 4) {
      // Opening numbers of S typed in the opening dialog, the quantity the
      // count of the warehouse's opening numbers.
      const QString ckbm = pick(kWarehouses);
      const int n = 1 + int(rng_.bounded(3));
      for (int i = 0; i < n; ++i)
        c.exec("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,serialInputId,sn,comment,"
               "tag,billdate,goodsid,update_flag,checkflag) values (0,0,0,0,'S','',?,?,?,?,'',0,?,0,6,0)",
               {ckbm, QString::number(czy_id), i + 1, new_number(), day()});
      const double qty = c.scalar("select count(*) from serial where spbm='S' and ckbm=? and ((update_flag=5 and "
                                  "tag=-1) or (update_flag=6 and employee=?))",
                                  {ckbm, QString::number(czy_id)}).toDouble();
      const stock::OpeningRow r{ckbm, "S", qty, price(), true};
      const QString refused = stock::save_opening_row(c, r, QString::number(czy_id));
      c.exec("delete from serial where update_flag=6 and employee=?", {QString::number(czy_id)});
      return QStringLiteral("stock S %1 %2 numbers@%3%4").arg(ckbm, num(qty), num(r.cost),
                                                            refused.isEmpty() ? QString() : " refused \"" + refused + "\"");
    }
    if (which == 0) {
      // Mostly the goods in both warehouses, the second row typed at a cost
      // of its own.
      QStringList did;
      const QString spbm = pick<QString>({"A", "B"});
      const QString first = pick(kWarehouses);
      for (const QString& ckbm : {first, first == "W1" ? QStringLiteral("W2") : QStringLiteral("W1")}) {
        if (ckbm != first && !chance(70)) break;
        const stock::OpeningRow r{ckbm, spbm, quantity(), price(), false};
        const QString refused = stock::save_opening_row(c, r, QString::number(czy_id));
        did << QStringLiteral("%1 %2@%3%4").arg(r.ckbm, num(r.qty), num(r.cost),
                                                refused.isEmpty() ? QString() : " refused \"" + refused + "\"");
      }
      return QStringLiteral("stock %1 %2").arg(spbm, did.join(", "));
    }
    if (which == 1) {
      stock::OpeningBatch b;
      b.ckbm = pick(kWarehouses);
      b.spbm = "L";
      b.ph = pick<QString>({"B1", "B2", "B3"});
      b.qty = quantity();
      b.cost = pick<double>({1, 2.5});
      QString refused;
      const qint64 id = stock::save_opening_batch(c, b, false, QString::number(czy_id), &refused);
      return QStringLiteral("batch %1 %2 %3@%4: %5 %6").arg(b.ckbm, b.ph, num(b.qty), num(b.cost)).arg(id).arg(refused);
    }
    const payments::OpeningSpec& spec = which == 2 ? payments::partner_openings() : payments::account_openings();
    const QString key = which == 2 ? pick(kPartners) : pick(kAccounts);
    const payments::OpeningChange ch{key, which == 2 ? int(rng_.bounded(2)) : 0, price()};
    const QString refused = payments::write_openings(spec, {ch});
    return QStringLiteral("%1 %2 pair %3 = %4%5").arg(which == 2 ? "partner" : "account", key).arg(ch.pair).arg(num(ch.value))
        .arg(refused.isEmpty() ? QString() : " refused \"" + refused + "\"");
  }
};

}  // namespace

class BooksWalkTest : public QObject {
  Q_OBJECT
 private:
  // The other workstation: on PostgreSQL a session of its own; SQLite keeps
  // one Qt connection per name, so there it acts on the set's connection
  // (no transaction is open between a window's read and its save), as
  // another operator either way.
  std::unique_ptr<TDM1> other_;
  TDM1* mine_ = nullptr;
  // The rules check_finds_faults has seen reported.
  QSet<QString> shown_firing_;

  void open_other(const QString& dataDir, const QString& code) {
    mine_ = DM1;
    if (test::engine() != db::Engine::PostgreSQL) return;
    other_ = std::make_unique<TDM1>();
    QString error;
    if (!other_->ADOConnection1.open(schema::account_set_params(test::master_params(dataDir), dataDir, code), &error))
      qWarning("the other workstation's session: %s", qPrintable(error));
  }

  void as_other(const std::function<void()>& fn) {
    const int id = czy_id;
    const QString name = czy_name;
    TDM1* const me = DM1;
    czy_id = id + 1000;
    czy_name = QStringLiteral("李四");
    if (other_) DM1 = other_.get();
    try {
      fn();
    } catch (...) {
      DM1 = me;
      czy_id = id;
      czy_name = name;
      throw;
    }
    DM1 = me;
    czy_id = id;
    czy_name = name;
  }

  static void log_in() {
    login_date = day(12);
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    min_rq2 = QDateTime();
    czy_id = qEnvironmentVariableIsSet("TALLYRA_WALK_OPERATOR") ? qEnvironmentVariableIntValue("TALLYRA_WALK_OPERATOR") : 7;
    czy_name = QStringLiteral("张三");
  }

  // 数据清理 of the boxes captioned, over the whole month of the walk.
  static void clean_up_all(const QStringList& captions) {
    QList<int> kinds;
    for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
      if (captions.contains(shell::cleanup_kinds()[i].caption)) kinds << i;
    QCOMPARE(kinds.size(), captions.size());
    shell::clean_up_documents(account_db(), QDate(2026, 12, 1), QDate(2026, 12, 31), kinds);
  }

  // Walks one seed on the open set; false with the message on a violation.
  // With `topUp`, each kind of step the seed tried and never saved is
  // walked again, the step that makes what it works on in between, until it
  // saves: a seed draws some kinds once or twice, and a refusal may be their
  // right outcome then.
  bool walk(quint32 seed, int steps, bool withOpenings, bool checkEach, QString* message, bool cleanUps = true,
            bool topUp = false) {
    Walk w(seed, [this](const std::function<void()>& fn) { as_other(fn); });
    w.setting_rules = !checkEach;
    w.clean_ups = cleanUps;
    if (withOpenings) w.openings(int(QRandomGenerator(seed).bounded(6)));
    const bool logSteps = qEnvironmentVariableIntValue("TALLYRA_WALK_LOG") != 0;
    if (logSteps)
      for (const QString& opened : std::as_const(w.log)) fprintf(stderr, "seed %u op %d: %s\n", seed, czy_id, qPrintable(opened));
    // After the openings and each step: false with the message on a violation.
    const auto checked = [&](bool stepped = true) {
      // As they happen: a workstation killed in the soak leaves its steps.
      if (stepped && logSteps) fprintf(stderr, "seed %u op %d: %s\n", seed, czy_id, qPrintable(w.log.last()));
      if (!checkEach && w.failure.isEmpty()) return true;
      // Books read while other workstations write tell nothing: there a
      // step's own failure is told alone, and the books are checked at rest.
      const QList<test::BooksViolation> v =
          checkEach ? test::check_books(account_db(), kLeftBelowZero, kOlderSerials, kCleanedUp, kPostedLate, kTypedCost)
                    : QList<test::BooksViolation>{};
      if (v.isEmpty() && w.failure.isEmpty()) return true;
      *message = QStringLiteral("seed %1, after step %2:\n%3%4\nsteps:\n%5")
                     .arg(seed).arg(w.log.size())
                     .arg(test::books_text(v), w.failure.isEmpty() ? QString() : "\n" + w.failure, w.log.join('\n'));
      // Whole, for the replay: the test log cuts long messages.
      fprintf(stderr, "%s\n", qPrintable(*message));
      return false;
    };
    if (!checked(false)) return false;
    for (int i = 0; i < steps; ++i) {
      w.step();
      if (!checked()) return false;
    }
    // A step that makes what another works on may be refused in turn.
    for (int round = 0; topUp && round < 3; ++round)
      for (const auto& [name, kind] : w.unsaved())
        for (int i = 0; i < 40 && !w.saved(name, kind); ++i) {
          if (i > 0) {
            const auto [maker, makerKind] = w.maker_of(name, kind);
            w.step(maker, makerKind);
            if (!checked()) return false;
          }
          w.step(name, kind);
          if (!checked()) return false;
        }
    never_saved_ = w.never_saved();
    return true;
  }
  QStringList never_saved_;  // of the last seed walked

 private slots:
  void cleanup() {
    DM1 = mine_ ? mine_ : DM1;
    other_.reset();
    reset_shared_state();
  }

  // The fixed seeds, each on a fresh set: openings, 开帐, then the walk.
  void walk_seeds_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 s : seeds_from_env()) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
  }
  void walk_seeds() {
    QFETCH(quint32, seed);
    if (qEnvironmentVariableIsSet("TALLYRA_WALK_SET")) QSKIP("walking an existing set");
    test::AccountSet set;
    TALLYRA_REQUIRE_ENGINE();
    QVERIFY(set.ok());
    sys_config = SysConfig{};
    log_in();
    account_db().exec("insert into czyxx (id,name,mm) values (?,?,'')", {czy_id, czy_name});
    add_master_records(account_db());
    open_other(set.folder() + "/data", set.code());
    QString message;
    QVERIFY2(walk(seed, steps_from_env(), true, true, &message, true, true), qPrintable(message));
    // Each kind of step the seed tried saved at least once: one whose every
    // save is refused would leave the walk green over nothing.
    QVERIFY2(never_saved_.isEmpty(),
             qPrintable(QStringLiteral("seed %1 never saved:\n%2").arg(seed).arg(never_saved_.join('\n'))));
  }

  // The check finds each kind of fault it looks for: books walked by a
  // seed, one figure or row broken at a time (and put back).
  void check_finds_faults_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rule");
    QTest::newRow("the set-up: books walked for the rows below, nothing reported") << QString() << QString();
    QTest::newRow("stock moved without a document") << "update sptz set sl=sl+1 where spbm='A'" << "stock";
    QTest::newRow("negative stock, not allowed")
        << "update xtpz set KG10=0 where ID=1;update sptz set sl=sl-100000, qcsl=qcsl-100000 where spbm='A';"
           "update spbm set kcsl=kcsl-100000 where spbm='A';update ckbm set kczl=kczl-100000 where ckbm in "
           "(select ckbm from sptz where spbm='A')"
        << "negative stock";
    QTest::newRow("a negative batch, not allowed")
        << "update xtpz set KG10=0 where ID=1;update sppctz set sl=-1 where id=(select min(id) from sppctz)"
        << "negative stock";
    // Left below zero by the switch, as walk_negative records: it may stand
    // so, but not move on below zero.
    QTest::newRow("stock below zero at the switch, moved since")
        << "update xtpz set KG10=0 where ID=1;update sptz set sl=sl-100000, qcsl=qcsl-100000 where spbm='A';"
           "delete from walk_negative;insert into walk_negative (ledger,ckbm,spbm,bid,sl) select 'w',ckbm,spbm,0,sl "
           "from sptz where spbm='A';update sptz set sl=sl-1, qcsl=qcsl-1 where spbm='A'"
        << "negative stock";
    QTest::newRow("documents posted, the books not opened") << "update xtpz set okflag=0 where ID=1" << "books not opened";
    QTest::newRow("goods total") << "update spbm set kcsl=kcsl+1 where spbm='B'" << "goods total";
    QTest::newRow("a batch lost") << "delete from sppctz where sl>0" << "batches";
    QTest::newRow("lent goods") << "update jcsptz set sl=sl+1" << "jcsptz";
    QTest::newRow("receivable") << "update wldwbm set qmys=qmys+0.01 where dwbm='P1'" << "partner";
    QTest::newRow("account") << "update xjyhbm set qmye=qmye-1 where bm='01'" << "account";
    QTest::newRow("open amount") << "update prindx set ye=ye+1 where djlx=4 and hcd=0" << "open amount";
    QTest::newRow("a voucher settles more than its pool")
        << "update skd set jsje=jsje+1000000000 where id=(select max(s.id) from skd s join prindx p on p.id=s.id "
           "where p.hcbz=0) and hh=(select min(hh) from skd where id=(select max(s.id) from skd s join prindx p on "
           "p.id=s.id where p.hcbz=0))"
        << "voucher settles";
    QTest::newRow("a reversed voucher settles")
        << "insert into fkd (id,hh,djid,jsje) select id,1,id,0 from prindx where djlx=3 and hcbz=1" << "reversed settles";
    QTest::newRow("an amount invoiced on a reversed bill")
        << "insert into billtrack (id,prindx_id,money) select id+100000,id,10 from prindx where djlx=4 and hcbz=1"
        << "invoice on reversed";
    QTest::newRow("order delivered below nothing") << "update xsdd set jhsl=-1" << "order";
    QTest::newRow("lines without their header") << "delete from prindx where djlx=9" << "lines without header";
    QTest::newRow("a header without lines") << "delete from xsd" << "header without lines";
    QTest::newRow("reversal copy gone") << "delete from prindx where hcd=1 and djlx=4" << "reversal pair";
    // Value and cost: of the goods, their batches and what partners hold.
    QTest::newRow("goods value +100, moving average")
        << "update spbm set kcje=kcje+100 where spbm=(select min(spbm) from spbm where cbsf='加权平均法' and kcsl>=1)"
        << "goods value";
    // A cost that the line and the value agree on but the average does not:
    // a sales bill's line 1 % off the average it found, and an average kept
    // at 2 decimals.
    QTest::newRow("an issue 1 % off the average")
        << QString("update xsd set cbjj=cbjj*0.99 where id=%1 and spbm='A';update spbm set kcje=kcje+(select "
                   "sum(round(sl*cbjj/0.99,4)-round(sl*cbjj,4)) from xsd where id=%1 and spbm='A') where spbm='A'")
               .arg("(select min(l.id) from xsd l join prindx h on h.id=l.id where h.djlx=4 and h.draft=0 and h.hcd=0 "
                    "and h.hcbz=0 and coalesce(h.in_out_flag,0)=0 and l.spbm='A' and l.gzckbm is not null and "
                    "abs(l.cbjj)>1)")
        << "issue cost";
    QTest::newRow("an average at 2 decimals")
        << "update spbm set cbjj=round(cbjj,2) where spbm=(select min(spbm) from spbm where cbsf='加权平均法' and "
           "cbjj<>round(cbjj,2))"
        << "average cost";
    // A retail sale's mark that its stock does not bear out; goods kept in
    // batches valued on after such a sale set their value to 0.
    QTest::newRow("a retail sale marked below zero above it")
        << "update lsd set bz='出现过负库存' where id=(select min(l.id) from lsd l join prindx h on h.id=l.id where "
           "h.djlx=7 and h.hcd=0 and l.spbm='A' and coalesce(l.bz,'')<>'出现过负库存') and spbm='A'"
        << "retail reset";
    QTest::newRow("goods value +100, by batch, after a retail sale below zero")
        << "update spbm set kcje=kcje+100 where spbm='L'" << "goods value";
    QTest::newRow("an order line credited twice")
        << "update xsdd set jhsl=jhsl+sl where id=(select min(id) from xsdd)" << "order";
    // A reversal copy whose figures are not its original's negated.
    QTest::newRow("a reversal copy's paid amount not negated")
        << "update prindx set sfje=-sfje where id=(select min(id) from prindx where djlx=4 and hcd=1 and sfje<>0)"
        << "reversal pair";
    QTest::newRow("a reversal copy's line amount with tax not negated")
        << "update xsd set hsje=-hsje where id=(select min(l.id) from xsd l join prindx h on h.id=l.id where "
           "h.djlx=4 and h.hcd=1 and l.hsje<>0)"
        << "reversal lines";
    QTest::newRow("average cost doubled")
        << "update spbm set cbjj=cbjj*2 where spbm=(select min(spbm) from spbm where kcsl>=1 and cbjj>0)"
        << "average cost";
    // A posting that keeps cbjj = kcje / kcsl but moves the value wrongly:
    // an issue of 2 at -4 by the absolute amount (-8) where its unmarked
    // line says at cost (+8), and one of 2 at 5 that moved it at 10.
    QTest::newRow("an issue by the wrong value rule, moving average")
        << "insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (990001,'2026-12-13 00:00:00','PROBE-1',12,"
           "'W1',0,0,0);insert into bsd (id,hh,spbm,sl,dj,jdzbz) values (990001,1,'A',2,-4,0);"
           "update sptz set sl=sl-2 where spbm='A' and ckbm='W1';update ckbm set kczl=kczl-2 where ckbm='W1';"
           "update spbm set kcsl=kcsl-2,kcje=kcje-8,cbjj=case when kcsl-2<>0 and kcje-8<>0 then (kcje-8)/(kcsl-2) "
           "else cbjj end where spbm='A'"
        << "goods value";
    QTest::newRow("a value moved at another cost than the line's, moving average")
        << "insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (990001,'2026-12-13 00:00:00','PROBE-1',9,"
           "'W1',0,0,0);insert into lld (id,hh,spbm,sl,dj,jdzbz) values (990001,1,'B',2,5,0);"
           "update sptz set sl=sl-2 where spbm='B' and ckbm='W1';update ckbm set kczl=kczl-2 where ckbm='W1';"
           "update spbm set kcsl=kcsl-2,kcje=kcje-20,cbjj=case when kcsl-2<>0 and kcje-20<>0 then (kcje-20)/(kcsl-2) "
           "else cbjj end where spbm='B'"
        << "goods value";
    // A price adjustment of 2 units from the average to 5 more, its value
    // left as it was: it takes 2 out at the one cost and in at the other.
    QTest::newRow("a price adjustment that left the value as it was")
        << "insert into prindx (id,rq,djbh,djlx,ckbm,ckbm2,draft,hcbz,hcd) values (990001,'2026-12-13 00:00:00',"
           "'PROBE-1',15,'W1','W1',0,0,0);insert into chtj (id,hh,spbm,sl,cbjj,dj,jdzbz) select 990001,1,'A',2,cbjj,"
           "cbjj+5,0 from spbm where spbm='A'"
        << "goods value";
    // A retail sale of A past what W1 holds, marked "出现过负库存", whose
    // posting left the goods value at what it moved instead of setting it
    // to 0 (at a cost off the average, so that it cannot come to 0 anyway).
    QTest::newRow("a retail sale below zero that left the value")
        << "update xtpz set KG10=1 where ID=1;"
           "insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (990001,'2026-12-13 00:00:00','PROBE-1',7,"
           "'W1',0,0,0);insert into lsd (id,hh,spbm,sl,dj,cbjj,bz,jdzbz) select 990001,1,'A',(case when sl>0 then sl "
           "else 0 end)+2,1,(select abs(cbjj)+1 from spbm where spbm='A'),'出现过负库存',0 from sptz where spbm='A' and "
           "ckbm='W1';update sptz set sl=sl-(select sl from lsd where id=990001) where spbm='A' and ckbm='W1';"
           "update ckbm set kczl=kczl-(select sl from lsd where id=990001) where ckbm='W1';"
           "update spbm set kcsl=kcsl-(select sl from lsd where id=990001),kcje=kcje-(select sl*cbjj from lsd where "
           "id=990001),cbjj=case when kcsl-(select sl from lsd where id=990001)<>0 then (kcje-(select sl*cbjj "
           "from lsd where id=990001))/(kcsl-(select sl from lsd where id=990001)) else cbjj end where spbm='A'"
        << "goods value";
    QTest::newRow("goods value +100, by batch")
        << "update spbm set kcje=kcje+100 where spbm='M'"
        << "goods value";
    QTest::newRow("one unit moved from a batch to another")
        << "update sppctz set sl=sl+1 where id=(select min(q.id) from sppctz q join sppctz p on p.spbm=q.spbm and "
           "p.ckbm=q.ckbm and p.id<q.id where p.id=(select min(a.id) from sppctz a where exists (select 1 from "
           "sppctz b where b.spbm=a.spbm and b.ckbm=a.ckbm and b.id>a.id)));"
           "update sppctz set sl=sl-1 where id=(select min(a.id) from sppctz a where exists (select 1 from "
           "sppctz b where b.spbm=a.spbm and b.ckbm=a.ckbm and b.id>a.id))"
        << "batch";
    QTest::newRow("a batch's cost +1") << "update sppctz set jj=jj+1 where id=(select max(id) from sppctz where sl>=1)"
                                       << "batch";
    QTest::newRow("consigned cost +100")
        << "update wtdxtz set cbje=cbje+100 where dwbm||spbm=(select min(dwbm||spbm) from wtdxtz)" << "wtdxtz";
    QTest::newRow("consigned value +100")
        << "update wtdxtz set dxje=dxje+100 where dwbm||spbm=(select min(dwbm||spbm) from wtdxtz)" << "wtdxtz";
    QTest::newRow("lent cost +100")
        << "update jcsptz set cbje=cbje+100 where dwbm||spbm=(select min(dwbm||spbm) from jcsptz)" << "jcsptz";
    QTest::newRow("borrowed cost +100")
        << "update jjsptz set cbje=cbje+100 where dwbm||spbm=(select min(dwbm||spbm) from jjsptz)" << "jjsptz";
    QTest::newRow("an opening total with no warehouse behind it")
        << "update spbm set qckcsl=qckcsl+5 where spbm='A'" << "opening total";
    QTest::newRow("sales total") << "update spbm set xsje=xsje+1 where spbm=(select min(l.spbm) from xsd l)"
                                 << "sales total";
    // Three faults as they left the books. A reversed sales bill's line
    // moved to another batch: the reversal had taken the goods back into the
    // batch the line named then.
    QTest::newRow("a batch move against a reversal")
        << QString("insert into sppctz (ckbm,spbm,sl,jj,ph,scrq,gzbz,qcsl) select h.ckbm,l.spbm,-l.sl,l.cbjj,'P9',"
                   "l.scrq,1,0 from xsd l join prindx h on h.id=l.id where l.id=%1 and l.spbm='L';"
                   "update sppctz set sl=sl+(select sum(l.sl) from xsd l where l.id=%1 and l.spbm='L' and "
                   "coalesce(l.ph,'')=sppctz.ph and l.cbjj=sppctz.jj) where spbm='L' and ckbm=(select ckbm from prindx "
                   "where id=%1) and exists (select 1 from xsd l where l.id=%1 and l.spbm='L' and "
                   "coalesce(l.ph,'')=sppctz.ph and l.cbjj=sppctz.jj);"
                   "update xsd set ph='P9' where id=%1 and spbm='L'")
               .arg("(select min(x.id) from xsd x join prindx y on y.id=x.id where y.djlx=4 and y.hcbz=1 and "
                    "y.hcd=0 and x.spbm='L' and y.ckbm is not null)")
        << "reversal lines";
    QTest::newRow("a line left out of a reversal copy")
        << "delete from xsd where id=(select min(id) from prindx where djlx=4 and hcd=1) and hh=1" << "reversal lines";
    QTest::newRow("a reversal copy's line by another value rule")
        << "update xsd set jdzbz=1-jdzbz where id=(select min(id) from prindx where djlx=4 and hcd=1) and hh=1"
        << "reversal lines";
    // A settled consignment number taken back in by a consignment return:
    // its stock row in stock again.
    QTest::newRow("a settled consignment number returned")
        << "update serial set tag=0 where id=(select min(r.id) from serial r where r.update_flag=2 and r.tag=3 and "
           "not exists (select 1 from serial y where y.sn=r.sn and y.spbm=r.spbm and y.id>r.id and "
           "((y.update_flag=2 and y.vchtype<>2) or y.update_flag=5) and y.tag<>-3))"
        << "settled serials";
    // A return of an opening number sold from one warehouse into the other
    // moved its opening row there.
    QTest::newRow("an opening row moved by a return")
        << "update serial set tag=-1, ckbm=case when ckbm='W1' then 'W2' else 'W1' end where id=(select min(id) "
           "from serial where update_flag=5)"
        << "opening serials";
    // Serial goods whose stock no longer matches their numbers in stock; on
    // goods an older version left numbers of, reported apart.
    QTest::newRow("serial stock without its numbers") << "update sptz set sl=sl+1 where spbm='S' and ckbm='W1'"
                                                      << "serials";
    QTest::newRow("serial stock without its numbers, an older version's goods")
        << "insert into walk_older_serials (id) select id from serial where spbm='S';"
           "update sptz set sl=sl+1 where spbm='S' and ckbm='W1'"
        << "older serials";
    // A write made inside 数据清理 (a statement "数据清理 <boxes>" of the
    // list): the clean-up is excused only for what the documents it deleted
    // had explained.
    QTest::newRow("the invoiced quantity left standing by 数据清理")
        << "create table probe_kpsl as select ckbm, spbm, kpsl from billtrackspbmsumtable;数据清理 进货单,销售单;"
           "update billtrackspbmsumtable set kpsl=(select p.kpsl from probe_kpsl p where p.ckbm=billtrackspbmsumtable.ckbm "
           "and p.spbm=billtrackspbmsumtable.spbm)"
        << "invoice totals";
    QTest::newRow("a receivable moved inside 数据清理")
        << "数据清理 收款单,销售单;update wldwbm set qmys=qmys+1 where dwbm='P1'" << "partner";
    QTest::newRow("a stock row added inside 数据清理")
        << "数据清理 报损单,进货单;insert into sptz (ckbm,spbm,sl,qcsl) values ('W2','M',1,0)" << "stock";
    // Each of the other figures by the smallest write: one value of one row.
    QTest::newRow("warehouse total") << "update ckbm set kczl=kczl+1 where ckbm='W1'" << "warehouse total";
    QTest::newRow("a document's invoiced amount")
        << "update prindx set kpje=kpje+1 where id=(select min(prindx_id) from billtrack)" << "invoice";
    QTest::newRow("invoiced totals")
        << "update billtrackspbmsumtable set kpsl=kpsl+1 where ckbm||spbm=(select min(ckbm||spbm) from "
           "billtrackspbmsumtable)"
        << "invoice totals";
    QTest::newRow("a voucher line settling a document that is not there")
        << "update skd set djid=-1 where id=(select min(id) from skd) and hh=(select min(hh) from skd where "
           "id=(select min(id) from skd))"
        << "settles nothing";
    QTest::newRow("a line's cost amount")
        << "update xsd set cbje=cbje+1 where id=(select min(id) from xsd) and hh=(select min(hh) from xsd where "
           "id=(select min(id) from xsd))"
        << "cost amount";
    // A number lent out or borrowed in, its row put down to another kind.
    QTest::newRow("a lent number as a requisition's")
        << "update serial set vchtype=9 where id=(select min(id) from serial where spbm='S' and update_flag=3 and "
           "vchtype=19 and tag<>-3)"
        << "lent serials";
    QTest::newRow("a borrowed number as an overage's")
        << "update serial set vchtype=13 where id=(select min(id) from serial where spbm='S' and update_flag=2 and "
           "vchtype=17 and tag<>-3)"
        << "borrowed serials";
    // The serial rules on goods an older version left numbers of.
    QTest::newRow("a settled consignment number returned, an older version's goods")
        << "insert into walk_older_serials (id) select id from serial where spbm='S';"
           "update serial set tag=0 where id=(select min(r.id) from serial r where r.update_flag=2 and r.tag=3 and "
           "not exists (select 1 from serial y where y.sn=r.sn and y.spbm=r.spbm and y.id>r.id and "
           "((y.update_flag=2 and y.vchtype<>2) or y.update_flag=5) and y.tag<>-3))"
        << "older settled serials";
    QTest::newRow("an opening row moved by a return, an older version's goods")
        << "insert into walk_older_serials (id) select id from serial where spbm='S';"
           "update serial set tag=-1, ckbm=case when ckbm='W1' then 'W2' else 'W1' end where id=(select min(id) "
           "from serial where update_flag=5)"
        << "older opening serials";
    QTest::newRow("a lent number as a requisition's, an older version's goods")
        << "insert into walk_older_serials (id) select id from serial where spbm='S';"
           "update serial set vchtype=9 where id=(select min(id) from serial where spbm='S' and update_flag=3 and "
           "vchtype=19 and tag<>-3)"
        << "older lent serials";
    QTest::newRow("a borrowed number as an overage's, an older version's goods")
        << "insert into walk_older_serials (id) select id from serial where spbm='S';"
           "update serial set vchtype=13 where id=(select min(id) from serial where spbm='S' and update_flag=2 and "
           "vchtype=17 and tag<>-3)"
        << "older borrowed serials";
    // A pending receipt off the price its receipt's line posted at after
    // discount; a transfer's line arriving off the cost it left at.
    QTest::newRow("a pending receipt at a price of its own")
        << "update ccprk set dj=dj+1 where id=(select min(l.id) from ccprk l join prindx h on h.id=l.id where h.hcd=0)"
        << "pending price";
    QTest::newRow("a transfer arriving at a price of its own")
        << "update chyk set dj=dj+1 where id=(select min(id) from chyk)" << "transfer cost";
    QTest::newRow("a number twice") << "update prindx set djbh='X' where djlx=22" << "number";
  }
 private:
  // The books the rows of check_finds_faults break, walked once by the
  // set-up, its own row: the check finds nothing on them.
  std::unique_ptr<test::AccountSet> fault_books_;
  bool fault_books_failed_ = false;
  void make_fault_books() {
    fault_books_ = std::make_unique<test::AccountSet>();
    QVERIFY(fault_books_->ok());
    sys_config = SysConfig{};
    log_in();
    add_master_records(account_db());
    // Opening numbers of the serial goods, typed in the opening dialog.
    const QString op = QString::number(czy_id);
    account_db().exec("insert into serial (spbm,sn,update_flag,employee) values ('S','QC-1',6,?),('S','QC-2',6,?)",
                      {op, op});
    QCOMPARE(stock::save_opening_row(account_db(), {"W1", "S", 2, 3, true}, op), QString());
    // Goods kept in batches that no step moves: their value stays that of
    // their batches (a retail sale below zero sets the walked ones' to 0).
    account_db().exec("insert into spbm (spbm,spmc,cbsf) values ('M','商品M','指定批次法')");
    QString refused;
    QVERIFY(stock::save_opening_batch(account_db(), {0, "W1", "M", "P1", QDate(), 4, 2.5}, false, op, &refused) != 0);
    QVERIFY(stock::save_opening_batch(account_db(), {0, "W1", "M", "P2", QDate(), 3, 1.25}, false, op, &refused) != 0);
    QString message;
    // Walked until the books hold what the rows below break: a settled
    // consignment number, a requisition, an income document, a reversed
    // bill of goods kept in batches, an invoice, a receipt voucher's line,
    // numbers of S lent out and borrowed in, a pending receipt and a
    // transfer.
    auto settled = [] {
      for (const char* held : {"select count(*) from prindx where djlx=9", "select count(*) from prindx where djlx=22",
                               "select count(*) from xsd x join prindx y on y.id=x.id where y.djlx=4 and y.hcbz=1 "
                               "and y.hcd=0 and x.spbm='L' and y.ckbm is not null",
                               "select count(*) from billtrackspbmsumtable", "select count(*) from skd",
                               "select count(*) from serial where spbm='S' and update_flag=3 and vchtype=19 and tag<>-3",
                               "select count(*) from serial where spbm='S' and update_flag=2 and vchtype=17 and tag<>-3",
                               "select count(*) from ccprk l join prindx h on h.id=l.id where h.hcd=0",
                               "select count(*) from chyk"})
        if (db::to_int64(account_db().scalar(QString::fromLatin1(held))) == 0) return false;
      return db::to_int64(account_db().scalar(
                 "select count(*) from serial r where r.update_flag=2 and r.tag=3 and not exists (select 1 from "
                 "serial y where y.sn=r.sn and y.spbm=r.spbm and y.id>r.id and ((y.update_flag=2 and "
                 "y.vchtype<>2) or y.update_flag=5) and y.tag<>-3)")) > 0;
    };
    for (quint32 seed = 1; seed <= 3 || (!settled() && seed <= 30); ++seed)
      QVERIFY2(walk(seed, 250, seed == 1, false, &message, false), qPrintable(message));
    QVERIFY(settled());
    QCOMPARE(test::books_text(test::check_books(account_db(), kLeftBelowZero, kOlderSerials, kCleanedUp, kPostedLate, kTypedCost)), QString());
  }

 private slots:
  void check_finds_faults() {
    QFETCH(QString, sql);
    QFETCH(QString, rule);
    if (qEnvironmentVariableIsSet("TALLYRA_WALK_SET")) QSKIP("walking an existing set");
    TALLYRA_REQUIRE_ENGINE();
    // A fault the set-up meets fails its row, not the first row after it.
    if (fault_books_failed_) QSKIP("no books to break: the set-up failed");
    if (!fault_books_) {
      fault_books_failed_ = true;
      make_fault_books();
      if (QTest::currentTestFailed()) return;
      fault_books_failed_ = false;
    }
    if (sql.isEmpty()) return;  // the set-up's own row
    log_in();
    db::Transaction t(account_db());
    lock_header();
    const auto write = [&] {
      for (const QString& one : sql.split(';'))
        if (one.startsWith("数据清理 ")) clean_up_all(one.mid(5).split(','));
        else account_db().exec(one);
    };
    if (sql.contains("数据清理 ")) test::clean_up_carried(account_db(), kCleanedUp, write);
    else write();
    QStringList rules;
    for (const test::BooksViolation& v : test::check_books(account_db(), kLeftBelowZero, kOlderSerials, kCleanedUp, kPostedLate, kTypedCost)) rules << v.rule;
    QVERIFY2(rules.contains(rule), qPrintable(rules.join(',')));
    if (rule.startsWith("older ")) QVERIFY2(!rules.contains(rule.mid(6)), qPrintable(rules.join(',')));
    shown_firing_ << rule;
    if (QString(QTest::currentDataTag()) == "a number twice") fault_books_.reset();
  }
  // Every rule of the check is shown firing by a row above: a rule added
  // without one fails here.
  void every_rule_shown_firing() {
    if (shown_firing_.isEmpty()) QSKIP("check_finds_faults did not run");
    QStringList none;
    for (const QString& rule : test::books_rules())
      if (!shown_firing_.contains(rule)) none << rule;
    QVERIFY2(none.isEmpty(), qPrintable("no row breaks a figure of: " + none.join(", ")));
  }

  // The check values goods kept in batches as the postings do: a purchase
  // return from a batch received at a negative unit cost raises the goods
  // value by its amount, as its batch's quantity × cost rises; one returned
  // when such an issue lowered the value by the absolute amount (its line
  // marked so) is counted by that.
  void check_values_an_issue_at_a_negative_cost() {
    if (qEnvironmentVariableIsSet("TALLYRA_WALK_SET")) QSKIP("walking an existing set");
    test::AccountSet set;
    TALLYRA_REQUIRE_ENGINE();
    QVERIFY(set.ok());
    sys_config = SysConfig{};
    log_in();
    db::Connection& c = account_db();
    add_master_records(c);
    c.exec("update xtpz set okflag=1 where id=1");
    struct Move {
      int djlx;
      const char* table;
      const char* cost;
      double sl;
      ValueRule rule;
    };
    qint64 id = 0;
    for (const Move& m : {Move{1, "jhd", "zkdj", 3, ValueRule::AtCost}, Move{2, "jhthd", "cbjj", 1, ValueRule::AtCost},
                          Move{2, "jhthd", "cbjj", 1, ValueRule::Absolute}}) {
      db::Transaction t(c);
      lock_header();
      ++id;
      c.exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (?,?,?,?,'W1',0,0,0)",
             {id, "2026-12-13 00:00:00", QString("N-%1").arg(id), m.djlx});
      c.exec(QString("insert into %1 (id,hh,spbm,ph,sl,%2,jdzbz) values (?,1,'L','B1',?,-5,?)").arg(m.table, m.cost),
             {id, m.sl, m.rule == ValueRule::Absolute ? 1 : 0});
      QVERIFY(m.djlx == 1 ? post_stock_in("L", "W1", "B1", m.sl, -5, QDate())
                          : post_stock_out("L", "W1", "B1", m.sl, -5, QDate(), nullptr, m.rule));
      t.commit();
    }
    // -15 received, 5 taken out at cost, 5 more by the absolute amount.
    QCOMPARE(db::to_double(c.scalar("select kcje from spbm where spbm='L'")), -15.0);
    QCOMPARE(db::to_double(c.scalar("select sl*jj from sppctz where spbm='L'")), -5.0);
    QCOMPARE(test::books_text(test::check_books(c, kLeftBelowZero, kOlderSerials, kCleanedUp, kPostedLate, kTypedCost)), QString());
  }

  // The soak's workstation: one process on a set shared with others.
  void walk_shared_set() {
    const QString code = qEnvironmentVariable("TALLYRA_WALK_SET");
    if (code.isEmpty()) QSKIP("no shared set (TALLYRA_WALK_SET)");
    TALLYRA_REQUIRE_ENGINE();
    const QString home = qEnvironmentVariable("TALLYRA_WALK_HOME");
    const QString dataDir = home + "/data";
    const QString mode = qEnvironmentVariable("TALLYRA_WALK_MODE", "walk");
    app_path = home;
    QDir().mkpath(dataDir);
    TDM1* dm = create_data_module();
    QString error;
    QVERIFY2(dm->ADOConnection2.isOpen() || dm->ADOConnection2.open(test::master_params(dataDir), &error), qPrintable(error));
    if (mode == "setup") {
      QVERIFY2(schema::create_account_set(dm->ADOConnection2, test::template_file(), dataDir, code, &error), qPrintable(error));
    }
    QVERIFY2(dm->ADOConnection1.open(schema::account_set_params(test::master_params(dataDir), dataDir, code), &error),
             qPrintable(error));
    if (mode == "upgrade") {
      // A set an older version made and walked: brought up to date, its
      // serial rows recorded as that version's.
      schema::upgrade_account_set(dm->ADOConnection1);
      older_serials_table(dm->ADOConnection1);
      dm->ADOConnection1.exec("insert into walk_older_serials (id) select id from serial where id not in "
                              "(select id from walk_older_serials)");
      return;
    }
    if (mode != "setup") older_serials_table(dm->ADOConnection1);
    zt_code = code;
    sys_config = SysConfig{};
    log_in();
    if (mode == "setup") {
      account_db().exec("insert into czyxx (id,name,mm) values (?,?,'')", {czy_id, czy_name});
      add_master_records(account_db());
      Walk w(1, [](const std::function<void()>& fn) { fn(); });
      w.openings(4);
      return;
    }
    QVERIFY(load_settings());
    log_in();
    if (mode == "check") {
      QList<test::BooksViolation> v = test::check_books(account_db(), kLeftBelowZero, kOlderSerials, kCleanedUp, kPostedLate, kTypedCost), known;
      for (qsizetype i = v.size() - 1; i >= 0; --i)
        if (kKnownRules.contains(v[i].rule) && !drives(kKnownRules.value(v[i].rule))) known.prepend(v.takeAt(i));
      if (!known.isEmpty()) fprintf(stderr, "known faults met:\n%s\n", qPrintable(test::books_text(known)));
      QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
      return;
    }
    open_other(dataDir, code);
    QString message;
    // With other workstations writing at the same time the books are
    // checked once they have all stopped (the soak's check run); alone, after
    // every step.
    const bool alone = qEnvironmentVariableIntValue("TALLYRA_WALK_ALONE") != 0;
    for (quint32 seed : seeds_from_env()) QVERIFY2(walk(seed, steps_from_env(), false, alone, &message), qPrintable(message));
  }
};

TALLYRA_TEST_MAIN(BooksWalkTest)
#include "dbtest_books_walk.moc"
