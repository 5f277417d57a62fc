// Saving and undoing the money documents: a partner's open items, the checks
// in their order, what a voucher's save writes (settled balances, partner
// and account, the discount document, its lines), reselection and the save
// of the new allocation, the red reversal, the cash transfer, and failures
// after the first balance posting that leave every table as it was.
#include <QtTest>

#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/payments/money_books.h"
#include "tests/support/fixture.h"

using moneytest::rows;
using payments::SettledLine;
using payments::Voucher;
using payments::VoucherKind;

namespace {

// Partners come first, then accounts, each row as its columns joined by | and closed by ;. The
// seeded books read "C1|3000|0;S1|0|2000;01|10000;02|500;", so one string compare covers every
// partner and account, including those a voucher must leave alone.
QString balances() {
  return rows("select dwbm, qmys, qmyf from wldwbm order by dwbm") + rows("select bm, qmye from xjyhbm order by bm");
}
// Lists settled, reversed and draft documents too, so a save that touched one of them would show.
// Vouchers (3, 6) and the expense document (21) are not among the types, so a new voucher adds no
// row here.
QString open_balances() { return rows("select id, ye from prindx where djlx in (1,2,4,5,29) order by id"); }

// What a voucher window holds after a partner was chosen: its open items as
// lines, allocated automatically.
Voucher voucher(const VoucherKind& kind, const QString& dwbm, double payment, double discount) {
  // The payment is put in sfje before any discount is taken off; save_voucher does that. The
  // number is only a preview, which the save replaces with one built from the date.
  Voucher v;
  v.header = {{"djbh", "FK-preview"}, {"rq", "2026-12-10 00:00:00"}, {"dwbm", dwbm}, {"xjyhbm", "01"},
              {"sfje", payment},      {"yhje", discount},            {"zdr", "张三"}, {"zy", QVariant()},
              {"jsr", QString()},     {"bmbm", QString()}};
  const QVector<shell::OpenDocument> items = payments::open_items(kind, dwbm);
  QVector<std::optional<double>> ye;
  // Returns enter the allocation with a minus sign: for S1 the balances are 1050 and -30. A
  // payment of 100 is then split into 130 on the receipt and -30 on the return, which again adds
  // up to 100.
  for (const shell::OpenDocument& it : items) ye << (it.djlx == kind.return_kind ? -it.ye : it.ye);
  ye << std::nullopt;  // an empty line of the grid
  const payments::Allocation a = payments::allocate(ye, payment, discount);
  // Runs over the items, not over ye, which is one longer because of the empty line. Dereferencing
  // ye[i] is therefore valid: only that last entry is unset.
  for (int i = 0; i < items.size(); ++i)
    v.lines << SettledLine{i + 1, items[i].id, items[i].djlx, a.jsje[i], *ye[i]};
  // The trailing line names no document, as in the grid. The saves have to pass over it, and the
  // expected lines in voucher_save_data contain no row for it.
  v.lines << SettledLine{};
  return v;
}

// Refuses every change of account `bm` (empty: of any account).
void refuse_account_posting(db::Connection& c, const QString& bm) {
  // Used for PostgreSQL, which requires the condition of a trigger in parentheses; the SQLite
  // branch builds its own. With an empty bm there is no condition at all, and the trigger fires
  // for every updated account row.
  const QString when = bm.isEmpty() ? QString() : QString(" when (new.bm='%1')").arg(bm);
  if (c.engine() == db::Engine::SQLite) {
    c.execDirect(QString("create trigger refuse before update on xjyhbm for each row%1 begin "
                         "select raise(abort, 'refused'); end")
                     .arg(bm.isEmpty() ? QString() : QString(" when new.bm='%1'").arg(bm)));
  } else {
    // The function has to exist before the trigger that names it can be created.
    c.execDirect("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                 "language plpgsql");
    c.execDirect(QString("create trigger refuse before update on xjyhbm for each row%1 execute function refuse()")
                     .arg(when));
  }
}

// Lifts the refusal so that the same connection can post to accounts again. It expects
// refuse_account_posting to have run before, since neither engine is told to ignore a missing
// trigger.
void drop_refusal(db::Connection& c) {
  if (c.engine() == db::Engine::SQLite) {
    c.execDirect("drop trigger refuse");
  } else {
    // In PostgreSQL a trigger name belongs to its table, so the table is given. The trigger goes
    // before the function, because the function cannot be dropped while a trigger depends on it.
    c.execDirect("drop trigger refuse on xjyhbm");
    c.execDirect("drop function refuse()");
  }
}

}  // namespace

// Each test row runs on books of its own: init creates and fills an account set, cleanup drops it.
// The expected ids and amounts therefore follow from the seed in init alone, and a change there
// has to be carried into the expected strings of most tests.
class VoucherSaveTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  // Valid only between init and cleanup, while the account set exists.
  db::Connection& c() { return set->db(); }

  void doc(qint64 id, int djlx, const QString& dwbm, double je, double ye, int hcbz = 0, int draft = 0) {
    moneytest::add_document(id, djlx, dwbm, je, ye, 0, hcbz, draft);
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // The check tests switch on KG flags for single rows; starting from the defaults keeps a flag
    // from reaching the next row.
    sys_config = SysConfig{};
    test::book_setting("okflag", true);
    login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    // The lower bound for document dates: the row dated 2025-12-31 fails against it, and the valid
    // headers of 2026-12-10 pass.
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    czy_id = 7;
    czy_name = "张三";
    // The partner balances are set directly and are not the sum of the documents below: S1 owes
    // 2000 here while its open documents make 1050 less 30. The tests follow the two figures
    // separately.
    c().exec("insert into wldwbm (dwbm, dwmc, qmys, qmyf) values ('S1', '供应商一', 0, 2000), ('C1', '客户一', 3000, 0)");
    c().exec("insert into xjyhbm (bm, mc, qmye) values ('01', '现金', 10000), ('02', '银行', 500)");
    // The highest id given out here is 13, so the first document a test saves gets 14 and its
    // discount document 15. Several tests rely on these numbers.
    doc(1, 1, "S1", 1050, 1050);
    doc(2, 2, "S1", 30, 30);
    doc(3, 1, "S1", 500, 500, 1);     // reversed
    doc(4, 1, "S1", 400, 400, 0, 1);  // a draft
    doc(5, 1, "S1", 90, 0);           // settled
    doc(6, 4, "S1", 70, 70);          // a sale: not the payment's
    doc(11, 4, "C1", 800, 800);
    doc(12, 5, "C1", 100, 100);
    doc(13, 29, "C1", 200, 200);
  }
  void cleanup() {
    reset_shared_state();
    set.reset();
  }

  void open_items_of_the_partner_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("dwbm");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("payment: receipts and returns, posted, unreversed, open") << 3 << "S1" << QList<qint64>{1, 2};
    QTest::newRow("receipt: bills, returns and consignment settlements") << 6 << "C1" << QList<qint64>{11, 12, 13};
    // C1 does have three open documents, but their types are 4, 5 and 29, and a payment takes only
    // 1 and 2.
    QTest::newRow("a partner with nothing open") << 3 << "C1" << QList<qint64>{};
  }
  void open_items_of_the_partner() {
    QFETCH(int, djlx);
    QFETCH(QString, dwbm);
    QFETCH(QList<qint64>, ids);
    const VoucherKind& kind = *payments::find_voucher(djlx);
    QList<qint64> got;
    for (const shell::OpenDocument& it : payments::open_items(kind, dwbm)) got << it.id;
    QCOMPARE(got, ids);
    // An empty answer means the plan has no full scan. The query is spelled out here, not taken
    // from open_items, and binds types 1 and 2 for every row, the receipt's too.
    QCOMPARE(test::full_scan_in_plan(c(),
                                     "select id, rq, djbh, zy, je, ye, djlx from prindx where dwbm=? and djlx in (?,?) "
                                     "and ye<>0 and hcbz=0 and draft=0 order by id",
                                     {dwbm, 1, 2}),
             QString());
  }

  // Each check in its order: the first failing one speaks, with its field.
  void voucher_checks_data() {
    QTest::addColumn<QString>("change");  // key=value;... applied to a valid header
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("valid") << "" << "" << "";
    QTest::newRow("a negative payment is accepted") << "sfje=-20" << "" << "";
    // This row and the four after it also set the payment to 0, which is checked later. The
    // expected message thus proves the order as well as the check itself.
    QTest::newRow("number") << "djbh=;sfje=0" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("date before the books") << "rq=2025-12-31 00:00:00;sfje=0" << "单据日期不能小于开帐日期。  " << "rq";
    QTest::newRow("partner") << "dwbm=;sfje=0" << "供货单位不能为空。  " << "dwbm";
    QTest::newRow("department with KG8") << "KG8;sfje=0" << "部门不能为空。  " << "bmbm";
    QTest::newRow("handler with KG7") << "KG7;sfje=0" << "经手人不能为空。  " << "jsr";
    // Two faults again: the empty account must not be the one reported.
    QTest::newRow("payment 0 before the account") << "sfje=0;xjyhbm=" << "付款金额不能为0。  " << "sfje";
    QTest::newRow("account") << "xjyhbm=" << "付款账户不能为空。  " << "xjyhbm";
  }
  void voucher_checks() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Voucher v = voucher(payments::payment_voucher(), "S1", 100, 0);
    for (const QString& part : change.split(';', Qt::SkipEmptyParts)) {
      // A part such as KG8 sets the flag with that index instead of a header field. A part such as
      // "dwbm=" leaves the key in place with an empty text, and numbers arrive as text too, so the
      // check must cope with "-20" as well as with a double.
      if (part.startsWith("KG")) sys_config.KG[part.mid(2).toInt()] = true;
      else v.header[part.section('=', 0, 0)] = part.section('=', 1);
    }
    const auto r = payments::check_voucher(payments::payment_voucher(), v.header);
    QCOMPARE(r ? r->message : QString(), message);
    QCOMPARE(r ? r->field : QString(), field);
    if (!r) {
      // Handler and department are optional without KG7 and KG8; after a passed check they have to
      // be null in the header, not an empty text.
      QVERIFY(v.header.value("jsr").isNull());
      QVERIFY(v.header.value("bmbm").isNull());
    }
  }

  void transfer_checks_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("names");  // the two account fields as shown
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("valid") << "" << "现金/银行" << "" << "";
    QTest::newRow("source account") << "xjyhbm=;ckbm2=;je=0" << "/" << "取款账户不能为空。  " << "xjyhbm";
    QTest::newRow("target account") << "ckbm2=;je=0" << "现金/" << "存款账户不能为空。  " << "ckbm2";
    // The codes stay 01 and 02 here; only the names passed in are equal. The comparison is thus by
    // name, and it comes before the amount, which is 0 as well.
    QTest::newRow("the same account by name") << "je=0" << "现金/现金" << "账户不能一样。  " << "xjyhbm";
    QTest::newRow("amount 0") << "je=0;KG8" << "现金/银行" << "账户金额不能小于等于0。  " << "je";
    QTest::newRow("negative amount") << "je=-5" << "现金/银行" << "账户金额不能小于等于0。  " << "je";
    // With both flags on and both fields empty, the department is reported before the handler.
    QTest::newRow("department after the amount") << "KG8;KG7" << "现金/银行" << "部门不能为空。  " << "bmbm";
    QTest::newRow("handler") << "KG7" << "现金/银行" << "经手人不能为空。  " << "jsr";
  }
  void transfer_checks() {
    QFETCH(QString, change);
    QFETCH(QString, names);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QVariantMap h{{"djbh", "YX-1"}, {"rq", "2026-12-10 00:00:00"}, {"xjyhbm", "01"}, {"ckbm2", "02"},
                  {"je", 500.0},    {"jsr", QString()},            {"bmbm", QString()}};
    for (const QString& part : change.split(';', Qt::SkipEmptyParts)) {
      if (part.startsWith("KG")) sys_config.KG[part.mid(2).toInt()] = true;
      else h[part.section('=', 0, 0)] = part.section('=', 1);
    }
    // The names are passed separately because the header holds only the account codes; "/" gives
    // two empty names.
    const auto r = payments::check_transfer(h, names.section('/', 0, 0), names.section('/', 1));
    QCOMPARE(r ? r->message : QString(), message);
    QCOMPARE(r ? r->field : QString(), field);
  }

  // What a save writes, automatically allocated as the window does.
  void voucher_save_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("dwbm");
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("settled");    // open balances after the save
    QTest::addColumn<QString>("moved");      // partner and account balances after it
    QTest::addColumn<QString>("lines");      // the voucher's lines: hh|djid|jsje
    QTest::addColumn<QString>("discounted"); // the expense document: je|yhje|xjyhbm|line je|bz|zy
    // The lines settle 1000 + 50 = 1050, which closes receipt 1 and leaves return 2 at 30. Partner
    // and account each move by 1000 - 50 = 950: 2000 to 1050 and 10000 to 9050. The expense
    // document carries the discount as -50.
    QTest::newRow("payment 1000 with 50 off a receipt of 1050")
        << 3 << "S1" << 1000.0 << 50.0 << "1|0;2|30;3|500;4|400;5|0;6|70;11|800;12|100;13|200;"
        << "C1|3000|0;S1|0|1050;01|9050;02|500;" << "1|1|1050;"
        << "-50|-50|01|-50|优惠金额|FK-2026-12-10-1优惠金额;";
    // The lines come to 620 - 100 = 520, which is 500 + 20; bill 11 keeps 800 - 620 = 180. Partner
    // and account move by 480, and the expense amount is positive for a receipt.
    QTest::newRow("receipt with a return, 20 off")
        << 6 << "C1" << 500.0 << 20.0 << "1|1050;2|30;3|500;4|400;5|0;6|70;11|180;12|0;13|200;"
        << "C1|2520|0;S1|0|2000;01|10480;02|500;" << "1|11|620;2|12|-100;"
        << "20|20|01|20|优惠金额|SK-2026-12-10-1优惠金额;";
    QTest::newRow("payment without a discount writes no expense document")
        << 3 << "S1" << 100.0 << 0.0 << "1|920;2|0;3|500;4|400;5|0;6|70;11|800;12|100;13|200;"
        << "C1|3000|0;S1|0|1900;01|9900;02|500;" << "1|1|130;2|2|-30;" << "";
  }
  void voucher_save() {
    QFETCH(int, djlx);
    QFETCH(QString, dwbm);
    QFETCH(double, payment);
    QFETCH(double, discount);
    QFETCH(QString, settled);
    QFETCH(QString, moved);
    QFETCH(QString, lines);
    QFETCH(QString, discounted);
    const VoucherKind& kind = *payments::find_voucher(djlx);
    Voucher v = voucher(kind, dwbm, payment, discount);
    QVERIFY(!payments::check_voucher(kind, v.header));
    const payments::SaveResult s = payments::save_voucher(kind, v);
    QVERIFY(s.ok);
    QCOMPARE(s.id, qint64(14));
    QCOMPARE(open_balances(), settled);
    QCOMPARE(balances(), moved);
    // Only documents with an amount allotted become lines: return 2 in the first row and
    // settlement 13 in the second are open but get none.
    QCOMPARE(rows(QString("select hh, djid, jsje from %1 where id=? order by hh").arg(kind.line_table), {s.id}), lines);
    // Both je and sfje hold the payment less the discount, 950 for 1000 with 50 off, hence the
    // same placeholder twice.
    QCOMPARE(rows("select djlx, je, sfje, yhje, ye, hcd, hcbz, draft from prindx where id=?", {s.id}),
             QString("%1|%2|%2|%3|0|0|0|0;").arg(djlx).arg(payment - discount).arg(discount));
    // The expense document takes the id right after the voucher's. Without a discount the query
    // finds no row, and the expected text is empty.
    QCOMPARE(rows("select a.je, a.yhje, a.xjyhbm, b.je, b.bz, a.zy from prindx a, fyzc b "
                  "where a.djlx=21 and b.id=a.id and b.bm='1000' and a.id=?",
                  {s.id + 1}),
             discounted);
  }

  // 重选单据 gives the documents back what the voucher settled and removes
  // its lines at once; the same allocation saved again brings back exactly
  // the books of the first save; the reversal then undoes the voucher.
  void reselection_and_reversal() {
    const VoucherKind& kind = payments::payment_voucher();
    const QString open_before = open_balances();
    const QString before = open_before + balances();
    Voucher v = voucher(kind, "S1", 1000, 50);
    QVERIFY(payments::save_voucher(kind, v).ok);
    // The text of the whole database after the first save is the reference for the second one
    // below.
    const QString saved = test::database_text(c());

    QVERIFY(payments::release_settlement(kind, 14, v.lines).ok);
    QCOMPARE(open_balances(), open_before);
    QCOMPARE(rows("select count(*) from fkd"), QString("0;"));
    // Releasing touches only the settled documents and the lines. Partner and account keep the 950
    // already posted, so saving the new allocation must not post it again.
    QCOMPARE(balances(), QString("C1|3000|0;S1|0|1050;01|9050;02|500;"));
    QVERIFY(payments::save_settlement(kind, 14, v.lines).ok);
    QCOMPARE(test::database_text(c()), saved);

    const payments::ReversalResult r = payments::reverse_voucher(kind, 14);
    QVERIFY(r.ok);
    // The reversal adds the 950 back on both sides, 1050 to 2000 and 9050 to 10000, and reopens
    // receipt 1 with 1050.
    QCOMPARE(open_balances() + balances(), before);
    QCOMPARE(rows("select count(*) from fkd"), QString("0;"));
    // The copy keeps number, partner and account, has its amounts negated, and carries both hcd
    // and hcbz; the original gets hcbz as well.
    QCOMPARE(rows("select djbh, djlx, zy, je, sfje, yhje, hcd, hcbz, zdr, dwbm, xjyhbm from prindx where id=?", {r.copy_id}),
             QString("FK-2026-12-10-1|3|（红字反冲）|-950|-950|-50|1|1|张三|S1|01;"));
    QCOMPARE(rows("select hcbz from prindx where id=14"), QString("1;"));
    QCOMPARE(rows("select count(*) from prindx where djlx=21"), QString("1;"));  // the discount stays
    // Reversed already: nothing more happens.
    const QString reversed = test::database_text(c());
    const payments::ReversalResult again = payments::reverse_voucher(kind, 14);
    QVERIFY(!again.ok);
    // Tells a voucher reversed before apart from a database error, as ok is false in both cases.
    QVERIFY(again.already_done);
    QCOMPARE(test::database_text(c()), reversed);
  }

  void transfer_and_its_reversal() {
    QVariantMap h{{"djbh", "YX-preview"}, {"rq", "2026-12-10 00:00:00"}, {"xjyhbm", "01"}, {"ckbm2", "02"},
                  {"je", 500.0},          {"djgs", "自定义"},             {"zdr", "张三"}};
    QVERIFY(!payments::check_transfer(h, "现金", "银行"));
    const payments::SaveResult s = payments::save_transfer(h);
    QVERIFY(s.ok);
    QCOMPARE(rows("select bm, qmye from xjyhbm order by bm"), QString("01|9500;02|1000;"));
    // The number is made from the date in place of the preview, and fields that the header lacks
    // are stored as null.
    QCOMPARE(rows("select djbh, djlx, xjyhbm, ckbm2, je, dwbm, jsr, bmbm from prindx where id=?", {s.id}),
             QString("YX-2026-12-10-1|23|01|02|500|null|null|null;"));
    const payments::ReversalResult r = payments::reverse_transfer(s.id);
    QVERIFY(r.ok);
    QCOMPARE(rows("select bm, qmye from xjyhbm order by bm"), QString("01|10000;02|500;"));
    // The accounts keep their places in the copy; the negative amount alone expresses the way
    // back.
    QCOMPARE(rows("select je, hcd, hcbz, zy, xjyhbm, ckbm2 from prindx where id=?", {r.copy_id}),
             QString("-500|1|1|（红字反冲）|01|02;"));
  }

  // A database error after the first balance posting rolls everything back;
  // the voucher's header is as it was, so a retry takes the discount off once.
  void failure_after_the_first_balance_posting_data() {
    QTest::addColumn<QString>("step");
    // Empty refuses any account, enough for a voucher, which posts to one account after the
    // partner. A transfer posts to two, so only the target 02 is refused and the source 01 goes
    // through first.
    QTest::addColumn<QString>("refused");  // the account whose change fails
    QTest::newRow("voucher save: the account after the payable") << "save" << "";
    QTest::newRow("voucher reversal: the account after the payable") << "reverse" << "";
    QTest::newRow("transfer: the target after the source") << "transfer" << "02";
    QTest::newRow("transfer reversal: the target after the source") << "transfer reversal" << "02";
  }
  void failure_after_the_first_balance_posting() {
    QFETCH(QString, step);
    QFETCH(QString, refused);
    const VoucherKind& kind = payments::payment_voucher();
    QVariantMap transfer{{"djbh", "YX-preview"}, {"rq", "2026-12-10 00:00:00"}, {"xjyhbm", "01"}, {"ckbm2", "02"},
                         {"je", 500.0},          {"djgs", "自定义"},             {"zdr", "张三"}};
    Voucher first = voucher(kind, "S1", 1000, 50);
    if (step == "reverse") QVERIFY(payments::save_voucher(kind, first).ok);
    if (step == "transfer reversal") QVERIFY(payments::save_transfer(transfer).ok);
    // Vouchers and transfers draw on the same ids, so whichever was saved above has 14.
    const qint64 saved_id = 14;
    // Has to come after the saves above, which post to the accounts themselves.
    refuse_account_posting(c(), refused);
    const QString before = test::database_text(c());
    Voucher v = voucher(kind, "S1", 1000, 50);
    const QVariantMap header = v.header;
    QVariantMap typed_transfer = transfer;
    if (step == "save") {
      QVERIFY(!payments::save_voucher(kind, v).ok);
      // The save takes the discount off sfje in the caller's header. Were 950 left there after the
      // failure, the retry would take off another 50 and write 900.
      QCOMPARE(v.header, header);
    } else if (step == "reverse") {
      QVERIFY(!payments::reverse_voucher(kind, saved_id).ok);
    } else if (step == "transfer") {
      QVERIFY(!payments::save_transfer(typed_transfer).ok);
      // The typed copy is compared with the untouched map, so a number given out during the failed
      // save must not remain in it.
      QCOMPARE(typed_transfer, transfer);
    } else {
      QVERIFY(!payments::reverse_transfer(saved_id).ok);
    }
    QCOMPARE(test::database_text(c()), before);
    drop_refusal(c());
    if (step == "save") {
      QVERIFY(payments::save_voucher(kind, v).ok);
      // The failed attempt used up no id: the retry is stored under 14, with the discount taken
      // off once.
      QCOMPARE(rows("select je, sfje, yhje from prindx where id=14"), QString("950|950|50;"));
    }
  }
};

TALLYRA_TEST_MAIN(VoucherSaveTest)
#include "dbtest_voucher_save.moc"
