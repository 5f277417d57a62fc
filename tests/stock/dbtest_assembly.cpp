// Saving and reversing an assembly (kind 16): the checks of its two grids in
// their order, consumed goods out of one warehouse and produced goods into
// another, each grid numbered from 1, the consumed and produced serial
// numbers and their way back, and refusals that leave the database as it was.
#include <QtTest>

#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/settings.h"
#include "shell/frame/doc_window.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/support/fixture.h"

// Takes small assembly documents through the check, the save and the reversal, and reads the
// outcome back from the tables by SQL. document() turns a compact text into the in-memory
// document; the check writes line numbers and the header total into that object, and each save
// here follows a passed check. init gives every test the same stock, goods and serial rows. The
// refusal tests compare a text of the database before and after the call instead of single
// figures.
class AssemblyTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Lines as "grid:spbm:sl:dj;..." (grid 0 consumed, 1 produced; an empty
  // spbm is a blank line), under a header of C1 into C2.
  stock::StockDocument document(const QString& lines, const QString& from = "C1", const QString& to = "C2") {
    stock::StockDocument d;
    d.header["djbh"] = "ZC-2026-05-20-1";
    d.header["rq"] = "2026-05-20";
    d.header["djlx"] = 16;
    d.header["ckbm"] = from;
    d.header["ckbm2"] = to;
    d.header["zdr"] = czy_name;
    // Empty parts are skipped between semicolons but kept between colons, so the blank line
    // "1::0:0" still yields four fields with an empty spbm. Each line needs all four, as they are
    // read by index.
    for (const QString& l : lines.split(';', Qt::SkipEmptyParts)) {
      const QStringList f = l.split(':');
      QVariantMap line;
      line["rkckbz"] = f[0];
      line["spbm"] = f[1];
      line["sl"] = f[2].toDouble();
      line["dj"] = f[3].toDouble();
      line["je"] = f[2].toDouble() * f[3].toDouble();
      // Both grids share this one list in the order written; only rkckbz tells them apart.
      d.lines << line;
    }
    return d;
  }
  const shell::DocSpec& kind() { return *stock::stock_doc_spec(16); }
  double stock(const QString& ckbm, const QString& spbm) {
    return db::to_double(c().scalar("select sl from sptz where ckbm=? and spbm=?", {ckbm, spbm}));
  }
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }
  // Serial rows as "sn:role:tag:ckbm:kind:line", sorted.
  QString serials() {
    QStringList out;
    db::Query q = c().run("select sn, update_flag, tag, ckbm, vchtype, vchlineno from serial");
    while (q.next())
      out << QString("%1:%2:%3:%4:%5:%6")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(q.value(3).toString())
                 .arg(q.value(4).toInt())
                 .arg(q.value(5).toInt());
    // The query has no order, so the texts are sorted. A number may appear twice, in the row it
    // came from and in that of the document that consumed it.
    out.sort();
    return out.join(' ');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    test::book_setting("okflag", true);
    // Must agree with the '1' in checkczy and employee of the serial rows below.
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 21), QTime(0, 0));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
    // The figures agree with sptz below: G1 holds 10 at 10, so 100, and S1 holds 2 at 100, so 200.
    // P1 and T1 start from zero, so what they hold later comes from the document.
    c().exec("insert into spbm (spbm, spmc, isusesn, cbsf, cbjj, kcsl, kcje) values "
             "('G1', '螺丝', 0, '加权平均法', 10, 10, 100), ('P1', '机柜', 0, '加权平均法', 0, 0, 0), "
             "('S1', '电机', 1, '加权平均法', 100, 2, 200), ('T1', '整机', 1, '加权平均法', 0, 0, 0)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10), ('C1', 'S1', 2)");
    // S1 in C1: A1 from a purchase, A2 opening stock, both ticked by this
    // operator; T1: N1, N2 typed by this operator for the produced line.
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
             "values (50, 1, 'S1', 'C1', 'A1', 0, 2, 1, '1', '1'), (0, 0, 'S1', 'C1', 'A2', -1, 5, 1, '1', '1'), "
             "(0, 0, 'T1', '', 'N1', 0, 0, 0, '', '1'), (0, 0, 'T1', '', 'N2', 0, 0, 0, '', '1')");
  }
  void cleanup() {
    reset_shared_state();
    set.reset();
  }

  // The checks in their order: warehouses, then the consumed grid, then the
  // produced one; passing numbers each grid from 1 and puts the produced
  // total in the header.
  void checks_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("numbers");  // hh of the lines, in order
    const QString good = "0:G1:2:10;1:P1:1:25";
    QTest::newRow("no consumed warehouse") << "" << "C2" << good << "仓库不能为空。  " << "ckbm" << "";
    QTest::newRow("no produced warehouse") << "C1" << "" << good << "仓库不能为空。  " << "ckbm2" << "";
    // The produced line stands first and also has quantity 0, yet the consumed grid is blamed: the
    // order goes by grid, not by place in the list.
    QTest::newRow("consumed quantity 0 before the produced grid")
        << "C1" << "C2" << "1:P1:0:1;0:G1:0:10" << "数量不能小于等于0。  " << "consumed" << "";
    QTest::newRow("only produced lines") << "C1" << "C2" << "1:P1:1:25" << "没有录入出库商品。  " << "consumed" << "";
    QTest::newRow("only consumed lines") << "C1" << "C2" << "0:G1:1:10" << "没有录入入库商品。  " << "produced" << "";
    QTest::newRow("produced quantity 0") << "C1" << "C2" << "0:G1:1:10;1:P1:0:25" << "数量不能小于等于0。  "
                                         << "produced" << "";
    QTest::newRow("produced negative cost") << "C1" << "C2" << "0:G1:1:10;1:P1:1:-1" << "单价不能小于0。  "
                                            << "produced" << "";
    QTest::newRow("same warehouse, grids numbered apart")
        << "C1" << "C1" << "0:G1:2:10;1::0:0;0:G1:1:10;1:P1:1:25;0::0:0;1:P1:2:0" << "" << "" << "1,0,2,1,0,2";
  }
  void checks() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, lines);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(QString, numbers);
    stock::StockDocument d = document(lines, from, to);
    // Changes d as well as judging it: the hh and the header's je read below are its work.
    const auto failure = stock::check_stock_document(d, kind());
    QCOMPARE(failure ? failure->message : QString(), message);
    QCOMPARE(failure ? failure->field : QString(), field);
    if (failure) return;
    QStringList hh;
    for (const QVariantMap& l : d.lines) hh << QString::number(l.value("hh").toInt());
    QCOMPARE(hh.join(','), numbers);
    // 1 × 25 plus 2 × 0 from the produced lines; the consumed 20 and 10 are left out.
    QCOMPARE(db::to_double(d.header.value("je")), 25.0);  // the produced total only
  }

  // Consuming 2 at cost 10 and producing 1 typed at 25: value 20 out of C1,
  // 25 into C2, header 25; serial numbers consumed and produced; the reversal
  // gives everything back.
  void save_and_reverse() {
    stock::StockDocument d = document("0:G1:2:10;1:P1:1:25;1:T1:2:5;0:S1:2:100");
    QVERIFY(!stock::check_stock_document(d, kind()));
    const shell::SaveResult saved = stock::save_stock_document(d, kind());
    QVERIFY(saved.ok);
    QCOMPARE(stock("C1", "G1"), 8.0);
    QCOMPARE(stock("C2", "P1"), 1.0);
    QCOMPARE(stock("C1", "S1"), 0.0);
    QCOMPARE(stock("C2", "T1"), 2.0);
    // 100 less 2 at the cost of 10. P1 below takes its typed price, 1 at 25, whatever the consumed
    // goods were worth.
    QCOMPARE(db::to_double(c().scalar("select kcje from spbm where spbm='G1'")), 80.0);
    QCOMPARE(db::to_double(c().scalar("select kcje from spbm where spbm='P1'")), 25.0);
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {saved.id});
    QCOMPARE(db::to_double(h.value("je")), 35.0);
    QCOMPARE(h.value("ckbm2").toString(), QStringLiteral("C2"));
    QStringList lines;
    db::Query q = c().run("select rkckbz, hh, spbm from zzcx where id=? order by rkckbz, hh", {saved.id});
    while (q.next()) lines << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    QCOMPARE(lines, (QStringList{"01G1", "02S1", "11P1", "12T1"}));
    QCOMPARE(serials(), QString("A1:2:-11:C1:1:0 A1:3:0:C1:16:2 A2:3:0:C1:16:2 A2:5:-2:C1:0:0 "
                                "N1:2:0:C2:16:2 N2:2:0:C2:16:2"));
    QCOMPARE(db::to_int64(c().scalar("select count(*) from serial where checkflag=1")), qint64(0));

    const shell::ReversalResult r = stock::reverse_stock_document(saved.id, 16);
    QVERIFY(r.ok);
    QCOMPARE(stock("C1", "G1"), 10.0);
    QCOMPARE(stock("C2", "P1"), 0.0);
    QCOMPARE(stock("C1", "S1"), 2.0);
    QCOMPARE(stock("C2", "T1"), 0.0);
    // The source rows of A1 and A2 have their first tags 0 and -1 again. The document's four rows
    // stay in the table, marked with tag -3 and still naming their warehouse.
    QCOMPARE(serials(), QString("A1:2:0:C1:1:0 A1:3:-3:C1:16:2 A2:3:-3:C1:16:2 A2:5:-1:C1:0:0 "
                                "N1:2:-3:C2:16:2 N2:2:-3:C2:16:2"));
    const QVariantMap copy = shell::read_row("select * from prindx where id=?", {r.copy_id});
    QCOMPARE(db::to_double(copy.value("je")), -35.0);
    QCOMPARE(copy.value("ckbm2").toString(), QStringLiteral("C2"));
    lines.clear();
    db::Query q2 = c().run("select rkckbz, hh, spbm, sl from zzcx where id=? order by rkckbz, hh", {r.copy_id});
    while (q2.next())
      lines << q2.value(0).toString() + q2.value(1).toString() + q2.value(2).toString() + q2.value(3).toString();
    QCOMPARE(lines, (QStringList{"01G1-2", "02S1-2", "11P1-1", "12T1-2"}));
  }

  // A refused save or reversal leaves every table and the counter as they
  // were.
  void refusals_change_nothing_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // S1 comes first and is covered by its 2 in stock, so the save fails only at G1, with 11 asked
    // of 10; whatever was done for S1 must be undone.
    QTest::newRow("consumed beyond the stock, after a serial line") << "short" << "出库商品G1商品库存数量不够。";
    QTest::newRow("produced into a full warehouse") << "full" << "入库商品P1商品库存数量不够。";
    QTest::newRow("reversed after the produced goods left") << "reverse-left" << "入库商品P1商品库存数量不够。";
    QTest::newRow("reversed after a produced number left") << "reverse-number" << "T1商品库存数量不够。";
  }
  void refusals_change_nothing() {
    QFETCH(QString, action);
    QFETCH(QString, message);
    if (action.startsWith("reverse")) {
      stock::StockDocument d = document("0:G1:2:10;1:P1:1:25;1:T1:2:5");
      QVERIFY(!stock::check_stock_document(d, kind()));
      const shell::SaveResult saved = stock::save_stock_document(d, kind());
      QVERIFY(saved.ok);
      // Without P1 in C2 there is nothing to take back. The other action leaves all quantities
      // alone and changes only N2's tag, so the serial number by itself must stop the reversal.
      if (action == "reverse-left") c().exec("update sptz set sl=0 where ckbm='C2' and spbm='P1'");
      else c().exec("update serial set tag=6 where sn='N2'");
      const QString before = test::database_text(c());
      const shell::ReversalResult r = stock::reverse_stock_document(saved.id, 16);
      QVERIFY(!r.ok);
      QCOMPARE(r.message, message);
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    // Producing 1 on top of 2.5 would give 3.5, over the 3 set here.
    if (action == "full") c().exec("update ckbm set kcsx=3, kczl=2.5 where ckbm='C2'");
    stock::StockDocument d = document(action == "short" ? "0:S1:2:100;0:G1:11:10;1:P1:1:25" : "0:G1:2:10;1:P1:1:25");
    // The check passes for both documents: the shortage and the full warehouse are found by the
    // save.
    QVERIFY(!stock::check_stock_document(d, kind()));
    const QString before = test::database_text(c());
    const shell::SaveResult saved = stock::save_stock_document(d, kind());
    QVERIFY(!saved.ok);
    QCOMPARE(saved.message, message);
    QCOMPARE(test::database_text(c()), before);
  }
};

TALLYRA_TEST_MAIN(AssemblyTest)
#include "dbtest_assembly.moc"
