// Eight workstations on one account set at once, each its own process and
// session, for TALLYRA_BENCH_SECONDS (30 by default): sales bills saved and
// reversed, receipt vouchers saving, 重选单据 (release and new allocation)
// and reversed, invoices recorded, edited and deleted, in a random mix. A
// step refused because another workstation changed what it read is counted
// as refused; a database error (a deadlock among them) as failed. Afterwards
// the books must agree with their records: every bill's open balance is what
// it raised less what the vouchers' lines settle on it, never below 0, every
// invoiced amount is the sum of its invoices, and no reversed bill carries
// one. The program fails (1) on any failed step or disagreement.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/support/documents.h"
#include "bench/support/run.h"
#include "ledgers/invoices/invoice_records.h"
#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "sales/bill/bill_save.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/save_steps.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kProcesses = 8;
const QDate kDay(2026, 12, 10);
// The first code is the partner that add_masters() inserts; main() adds the rest through mid(1). A
// code put here in front of P1 would be inserted by neither.
const QStringList kCustomers = {"P1", "C2", "C3"};

// Unset, not a number, zero or negative all fall back to 30.
int seconds() {
  const int s = qEnvironmentVariableIntValue("TALLYRA_BENCH_SECONDS");
  return s > 0 ? s : 30;
}

// The numeric values travel between processes: worker() prints the outcome as an int and main()
// switches on 0 and 1, so the order is part of the line format.
enum class Outcome { Ok, Refused, Failed };

// The weight is a share relative to the sum of all weights, not a percentage in itself; run does
// one complete step and reports how it ended.
struct Step {
  const char* name;
  int weight;
  Outcome (*run)(QRandomGenerator& rnd);
};

db::Connection& conn() { return account_db(); }

// A save that is not ok is told apart by its message alone: one that starts with kSaveFailed is a
// failure, whatever else it says is a refusal.
Outcome of(const shell::SaveResult& r) {
  if (r.ok) return Outcome::Ok;
  return r.message.startsWith(shell::kSaveFailed) ? Outcome::Failed : Outcome::Refused;
}

Outcome of(const shell::ReversalResult& r) {
  if (r.ok) return Outcome::Ok;
  return r.message.startsWith(shell::kReversalFailed) ? Outcome::Failed : Outcome::Refused;
}

// One of the latest ids the statement lists, as a window would show them; 0
// when there is none.
qint64 pick(QRandomGenerator& rnd, const QString& sql) {
  // The list is read before the step acts on the id, so another process may have changed or
  // reversed the document by then. The step has to cope with that, and it normally ends as
  // refused.
  QList<qint64> ids;
  db::Query q = conn().run(sql);
  while (q.next()) ids << db::to_int64(q.value(0));
  return ids.isEmpty() ? 0 : ids[rnd.bounded(int(ids.size()))];
}

// All processes draw from the same 30 newest documents, which makes them meet on the same rows
// often. A wider limit would spread them out and lower the contention being measured.
const char* const kLiveBills =
    "select id from prindx where djlx=4 and hcbz=0 and hcd=0 and draft=0 order by id desc limit 30";
const char* const kLiveVouchers =
    "select id from prindx where djlx=6 and hcbz=0 and hcd=0 and draft=0 order by id desc limit 30";

// Builds a bill with the totals already worked out on each line, checks it as a window would and
// saves it. Two lines with quantities 2 and 3 come to 2 * 10 + 3 * 20 = 80.
Outcome save_bill(QRandomGenerator& rnd) {
  sales::Bill b;
  b.header = {{"djbh", "XS-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"skrq", QDateTime(kDay, QTime(0, 0))},
              {"dwbm", kCustomers[rnd.bounded(int(kCustomers.size()))]}, {"ckbm", "W1"}, {"xjyhbm", "01"},
              {"sfje", 0.0}, {"yhje", 0.0}, {"zdr", "bench"}, {"djgs", "自定义"}};
  // One to three lines, and main() creates exactly three goods. A larger bound here needs a larger
  // count in its document_lines() call.
  const int lines = 1 + rnd.bounded(3);
  for (int i = 1; i <= lines; ++i) {
    const double qty = 1 + rnd.bounded(4), price = 10.0 * i;
    const QString spbm = QString("G%1").arg(i, 2, 10, QLatin1Char('0'));
    b.lines << QVariantMap{{"spbm", spbm},     {"spmc", "商品" + spbm}, {"sl", qty},        {"dj", price},
                           {"je", qty * price}, {"zk", 1.0},            {"zkdj", price},    {"zkje", qty * price},
                           {"hsdj", price},    {"hsje", qty * price},   {"ph", QString()}, {"cbjj", 1.25 * i}};
  }
  // The bill is built to pass, so an objection here is no clash with another workstation and
  // counts as failed, not refused.
  if (sales::check_bill(b, {})) return Outcome::Failed;
  return of(sales::save_bill(b, {.partner_code = "P1", .partner_name = "单位"}));
}

Outcome reverse_bill(QRandomGenerator& rnd) {
  const qint64 id = pick(rnd, kLiveBills);
  // Nothing to pick counts as refused, which is expected at the start of a run while no bill is
  // saved yet.
  return id == 0 ? Outcome::Refused : of(sales::reverse_bill(id));
}

// The partner's open documents as the voucher window lists them, allocated
// automatically from `payment`.
QList<payments::SettledLine> allocated(const QString& dwbm, double payment) {
  const payments::VoucherKind& kind = payments::receipt_voucher();
  const QVector<shell::OpenDocument> items = payments::open_items(kind, dwbm);
  QVector<std::optional<double>> ye;
  // A document of the return kind enters with its sign turned, so an open balance of 50 on a
  // return is offered to the allocation as -50. Every entry gets a value, which is why *ye[i] can
  // be read below without a test.
  for (const shell::OpenDocument& it : items) ye << (it.djlx == kind.return_kind ? -it.ye : it.ye);
  const payments::Allocation a = payments::allocate(ye, payment, 0);
  QList<payments::SettledLine> lines;
  // The allocation's amounts run parallel to the items, and line numbers start at 1. Each line
  // also carries the signed balance it was allocated from.
  for (int i = 0; i < items.size(); ++i) lines << payments::SettledLine{i + 1, items[i].id, items[i].djlx, a.jsje[i], *ye[i]};
  return lines;
}

Outcome save_voucher(QRandomGenerator& rnd) {
  const payments::VoucherKind& kind = payments::receipt_voucher();
  const QString dwbm = kCustomers[rnd.bounded(int(kCustomers.size()))];
  // From 20 to 219, so a voucher may cover several small bills or only part of a larger one.
  const double payment = 20 + rnd.bounded(200);
  payments::Voucher v;
  v.header = {{"djbh", "SK-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"dwbm", dwbm}, {"xjyhbm", "01"},
              {"sfje", payment},       {"yhje", 0.0},       {"zdr", "bench"}, {"zy", QVariant()},
              {"jsr", QString()},      {"bmbm", QString()}};
  // The open documents are read here, ahead of the save. Another process can settle or reverse one
  // of them in between, which is the clash this step is meant to provoke.
  v.lines = allocated(dwbm, payment);
  if (payments::check_voucher(kind, v.header)) return Outcome::Failed;
  return of(payments::save_voucher(kind, v));
}

// 重选单据 on a voucher as its window shows it: its saved lines released,
// then its payment allocated again over the documents open now.
Outcome reselect_voucher(QRandomGenerator& rnd) {
  const payments::VoucherKind& kind = payments::receipt_voucher();
  const qint64 id = pick(rnd, kLiveVouchers);
  if (id == 0) return Outcome::Refused;
  const QVariantMap h = shell::read_row("select dwbm, sfje from prindx where id=?", {id});
  QList<payments::SettledLine> shown;
  // The left join keeps a line even if its document is not found in prindx; its djlx then reads as
  // 0. The last field of each line is not read from the books and is passed as 0.
  db::Query q = conn().run("select a.hh, a.djid, a.jsje, b.djlx from skd a left join prindx b on b.id=a.djid "
                           "where a.id=? order by a.hh",
                           {id});
  while (q.next())
    shown << payments::SettledLine{q.value(0).toInt(), db::to_int64(q.value(1)), q.value(3).toInt(),
                                   q.value(2).toDouble(), 0};
  // The release has to come before allocated() lists the open documents, so that what this voucher
  // held is open again and can be allocated anew. If the release does not succeed, the step ends
  // with its outcome and nothing is allocated.
  const shell::SaveResult released = payments::release_settlement(kind, id, shown);
  if (!released.ok) return of(released);
  return of(payments::save_settlement(kind, id, allocated(h.value("dwbm").toString(), h.value("sfje").toDouble())));
}

Outcome reverse_voucher(QRandomGenerator& rnd) {
  const qint64 id = pick(rnd, kLiveVouchers);
  return id == 0 ? Outcome::Refused : of(payments::reverse_voucher(payments::receipt_voucher(), id));
}

Outcome record_invoice(QRandomGenerator& rnd) {
  const qint64 id = pick(rnd, kLiveBills);
  if (id == 0) return Outcome::Refused;
  QList<QVariantMap> rows = ledgers::invoice_entry_lines(id, "4", QDateTime::currentDateTime());
  for (QVariantMap& r : rows) {
    // Half of what wkpje holds, rounded to 2 decimals: 120 gives 60. The other half is left, so
    // the same bill can be picked for a further invoice.
    r["kpje"] = text::round_to(r.value("wkpje").toDouble() / 2, 2);
    r["kpsl"] = 0.0;
  }
  return of(ledgers::record_invoice(id, rows, QDateTime::currentDateTime()));
}

// One of the newest invoice records, as a record list reads it.
ledgers::InvoiceRecord shown_invoice(QRandomGenerator& rnd) {
  const qint64 id = pick(rnd, "select id from billtrack order by id desc limit 30");
  // An empty record stands for nothing found; the callers test its id for 0.
  if (id == 0) return {};
  return ledgers::invoice_record(shell::read_row("select * from billtrack where id=?", {id}));
}

Outcome edit_invoice(QRandomGenerator& rnd) {
  const ledgers::InvoiceRecord record = shown_invoice(rnd);
  if (record.id == 0) return Outcome::Refused;
  QList<QVariantMap> lines = ledgers::invoice_lines(record);
  // Each line grows by 1, so an edit always changes the amounts and the bill's invoiced sum has to
  // follow.
  for (QVariantMap& l : lines) l["kpje"] = l.value("kpje").toDouble() + 1;
  const shell::SaveResult r = ledgers::update_invoice(record, lines);
  // A result that is not ok and has no message counts as refused.
  return r.ok || r.message.isEmpty() ? (r.ok ? Outcome::Ok : Outcome::Refused) : of(r);
}

Outcome delete_invoice(QRandomGenerator& rnd) {
  const ledgers::InvoiceRecord record = shown_invoice(rnd);
  if (record.id == 0) return Outcome::Refused;
  const shell::SaveResult r = ledgers::delete_invoice(record);
  return r.ok || r.message.isEmpty() ? (r.ok ? Outcome::Ok : Outcome::Refused) : of(r);
}

// A step's position in this list is its identity in the workers' output and the key of main()'s
// counts. Both sides run the same executable, so the positions agree. The weights add up to 100,
// though the choice only needs their sum to be above 0.
const std::vector<Step>& steps() {
  static const std::vector<Step> s = {
      {"sales bill", 25, save_bill},           {"bill reversal", 8, reverse_bill},
      {"receipt voucher", 20, save_voucher},   {"重选单据", 15, reselect_voucher},
      {"voucher reversal", 5, reverse_voucher}, {"invoice", 15, record_invoice},
      {"invoice edit", 6, edit_invoice},       {"invoice delete", 6, delete_invoice}};
  return s;
}

// A workstation: its own data module and session, the mix for `forSeconds`;
// one line per step on stdout: "S <step> <ms> <0 ok|1 refused|2 failed>".
int worker(const QString& home, const QString& code, int forSeconds, int seed) {
  const QString dataDir = home + QStringLiteral("/data");
  // The order of the set-up matters: the data module comes before account_db() is used, the set is
  // opened before its settings are loaded, and log_in() comes last because it writes to the open
  // set.
  create_data_module();
  QString error;
  if (!account_db().open(schema::account_set_params(test::master_params(dataDir), dataDir, code), &error)) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
    return 1;
  }
  load_settings();
  bench::log_in(kDay);
  // The seed is fixed for each worker, but the picks still depend on what the other processes have
  // saved, so two runs are not identical.
  QRandomGenerator rnd{quint32(seed)};
  int total = 0;
  for (const Step& s : steps()) total += s.weight;
  QTextStream out(stdout);
  QElapsedTimer run;
  run.start();
  // The time is checked only between steps, so the last step may end after the limit.
  while (run.elapsed() < forSeconds * 1000) {
    // Walks the weights until the draw falls inside one. With 30 drawn, the sales bill takes off
    // 25 and leaves 5, which is below 8, so the bill reversal runs. As w is below the total, the
    // walk ends within the list.
    int w = rnd.bounded(total);
    size_t i = 0;
    while (w >= steps()[i].weight) w -= steps()[i++].weight;
    QElapsedTimer t;
    t.start();
    Outcome o;
    // A database error ends the step, not the worker. Its text goes to stderr, where main() looks
    // for deadlocks.
    try {
      o = steps()[i].run(rnd);
    } catch (const db::DbError& e) {
      std::fprintf(stderr, "%s: %s\n", steps()[i].name, qPrintable(e.message()));
      o = Outcome::Failed;
    }
    // The index is printed instead of the name because names contain spaces, and main() accepts
    // only lines of exactly four fields separated by spaces.
    out << "S " << i << ' ' << t.nsecsElapsed() / 1e6 << ' ' << int(o) << '\n';
  }
  return 0;
}

// Nearest rank on a sorted copy, with 0 for no values. For 100 values and p = 0.99 the position is
// 0.99 * 99 + 0.5 = 98.51, cut to 98: the second largest.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Every disagreement between the books and their records, one per line.
QStringList disagreements() {
  QStringList out;
  // Each statement selects the ids that break one rule, so no rows means agreement. The sums are
  // coalesced because a sum over no rows is null, and a comparison with null would silently drop
  // the row. Amounts are floating point, hence the small tolerance.
  const struct {
    const char* what;
    const char* sql;
  } checks[] = {
      {"open balance not what was raised less what is settled",
       "select p.id from prindx p where p.djlx=4 and p.hcd=0 and abs(p.ye - (p.je - p.sfje - p.yhje - "
       "coalesce((select sum(s.jsje) from skd s where s.djid=p.id),0))) > 0.000001"},
      {"settled beyond what it raised", "select id from prindx where djlx=4 and hcd=0 and ye < -0.000001"},
      {"invoiced amount not the sum of its invoices",
       "select p.id from prindx p where abs(p.kpje - coalesce((select sum(b.money) from billtrack b "
       "where b.prindx_id=p.id),0)) > 0.000001"},
      {"invoice on a reversed bill",
       "select b.id from billtrack b, prindx p where p.id=b.prindx_id and (p.hcbz<>0 or p.draft<>0)"},
      {"lines of a reversed voucher", "select s.id from skd s, prindx p where p.id=s.id and p.hcbz<>0"}};
  for (const auto& c : checks) {
    db::Query q = conn().run(QString::fromLatin1(c.sql));
    while (q.next()) out << QString::fromLatin1(c.what) + ": " + q.value(0).toString();
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before any QApplication exists, as Qt reads it on construction. The child processes
  // inherit it, so none of them needs a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Six arguments mean a child started below: the program, --worker, folder, code, seconds and
  // seed. Changing that list means changing this count too.
  if (argc == 6) {
    QApplication app(argc, argv);
    return worker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt(),
                  QByteArray(argv[5]).toInt());
  }
  QApplication app(argc, argv);
  // An engine that is not ready skips the run and does not count as a failure.
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_workstations", false);
  const std::vector<bench::Line> lines = bench::document_lines(3, 0, 1.0);
  // The stock of ten million of each good is far above what bills of at most 4 a line can use up,
  // so sales are not held back by stock.
  bench::add_masters(set.db(), lines, 1e7);
  for (const QString& c : kCustomers.mid(1))
    set.db().exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {c, "客户" + c});

  std::vector<QProcess*> workers;
  for (int i = 0; i < kProcesses; ++i) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {"--worker", set.folder(), set.code(), QString::number(seconds()), QString::number(1000 + i)});
    workers.push_back(p);
  }
  struct Count {
    int ok = 0, refused = 0, failed = 0;
    std::vector<double> ms;
  };
  // Ordered by step index, so the report follows the order of steps(). A step that was never drawn
  // has no entry and no line.
  std::map<size_t, Count> per;
  std::vector<double> all;
  int failed = 0, deadlocks = 0, crashed = 0;
  for (QProcess* p : workers) {
    p->waitForFinished(-1);
    // A worker that could not open the set returns 1 and is counted here too, not only one that
    // crashed.
    if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) ++crashed;
    for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = l.split(' ');
      // Skips the empty piece after the last newline and whatever else reached stdout.
      if (f.size() != 4 || f[0] != "S") continue;
      Count& c = per[f[1].toULong()];
      const double ms = f[2].toDouble();
      c.ms.push_back(ms);
      all.push_back(ms);
      switch (f[3].toInt()) {
        case 0: ++c.ok; break;
        case 1: ++c.refused; break;
        default: ++c.failed; ++failed;
      }
    }
    const QByteArray err = p->readAllStandardError();
    // Counts occurrences of the word, not steps, so one message naming it twice adds 2. The steps
    // themselves are already counted as failed.
    deadlocks += int(err.count("deadlock"));
    if (!err.isEmpty()) std::fprintf(stderr, "%s", err.constData());
    delete p;
  }
  QTextStream out(stdout);
  out << QString("%1 workstations for %2 s on %3\n")
             .arg(kProcesses)
             .arg(seconds())
             .arg(bench::pg() ? "PostgreSQL" : "SQLite");
  for (const auto& [i, c] : per)
    out << QString("  %1 %2 ok, %3 refused, %4 failed; p50 %5 ms, p99 %6 ms, worst %7 ms\n")
               .arg(QString::fromUtf8(steps()[i].name), -18)
               .arg(c.ok, 5)
               .arg(c.refused, 4)
               .arg(c.failed, 3)
               .arg(percentile(c.ms, 0.5), 0, 'f', 1)
               .arg(percentile(c.ms, 0.99), 0, 'f', 1)
               .arg(c.ms.empty() ? 0 : *std::max_element(c.ms.begin(), c.ms.end()), 0, 'f', 1);
  // Read only after every worker has ended, so no save is under way while the books are compared.
  const QStringList wrong = disagreements();
  out << QString("  all steps: %1, failed %2 (deadlocks %3), workers ended badly %4; p99 %5 ms; "
                 "books disagreeing with their records: %6\n")
             .arg(all.size())
             .arg(failed)
             .arg(deadlocks)
             .arg(crashed)
             .arg(percentile(all, 0.99), 0, 'f', 1)
             .arg(wrong.size());
  // Lists at most 20 of them; the count printed above covers all.
  for (const QString& w : wrong.mid(0, 20)) out << "    " << w << '\n';
  return failed == 0 && crashed == 0 && wrong.isEmpty() ? 0 : 1;
}
