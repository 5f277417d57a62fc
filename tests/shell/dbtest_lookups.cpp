// Resolving typed codes and names: one master record into result1/result2, one
// goods item into sp_info, with the partner's last prices.
#include <QApplication>
#include <QtTest>

#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

// Runs lookup_code_name, lookup_goods and lookup_goods_price against a database that init builds
// anew for each data row, so the records one case inserts never reach the next. The lookups answer
// twice: by their return value and through the shared result1, result2 and sp_info. Those globals
// outlive a case, so several cases first write a marker such as "before" or "kept" into them; a
// found record must replace it and a failed lookup must leave it as it was. Data functions list
// the inputs, and the function of the same name without _data runs once per row.
class LookupsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void addGoods(const QString& code, const QVariant& barcode, const QString& name) {
    c().exec("insert into spbm (spbm,sptm,spmc) values (?,?,?)", {code, barcode, name});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  // Each kind resolves in its own table; codes and names match ASCII letters
  // case-insensitively, exactly one row must match, blanks count.
  void code_name_every_kind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("insert");  // code and name are bound in this order
    QTest::newRow("regions") << "dqbm" << "insert into dqbm (dqbm,dqmc) values (?,?)";
    QTest::newRow("partners") << "wldw" << "insert into wldwbm (dwbm,dwmc) values (?,?)";
    // The category tables also take an id, built in SQL from a third mark: code Ab01 is stored
    // with id 0Ab01.
    QTest::newRow("goods categories") << "flbm" << "insert into flbm (flbm,flmc,id) values (?,?,'0'||?)";
    QTest::newRow("warehouses") << "ckbm" << "insert into ckbm (ckbm,ckmc) values (?,?)";
    QTest::newRow("departments") << "bmbm" << "insert into bmbm (bmbm,bmmc) values (?,?)";
    QTest::newRow("employees") << "ygbm" << "insert into ygbm (ygbm,ygmc) values (?,?)";
    QTest::newRow("accounts") << "xjyhbm" << "insert into xjyhbm (bm,mc) values (?,?)";
    QTest::newRow("income items") << "sybm" << "insert into sybm (sybm,symc) values (?,?)";
    QTest::newRow("expense items") << "fybm" << "insert into fybm (fybm,fymc) values (?,?)";
    QTest::newRow("warehouse categories") << "ckflbm" << "insert into ckflbm (flbm,flmc,id) values (?,?,'0'||?)";
    QTest::newRow("partner categories") << "wlflbm" << "insert into wlflbm (flbm,flmc,id) values (?,?,'0'||?)";
    QTest::newRow("goods") << "spbm" << "insert into spbm (spbm,spmc) values (?,?)";
    QTest::newRow("projects") << "project" << "insert into project (bm,mc) values (?,?)";
  }
  void code_name_every_kind() {
    QFETCH(QString, kind);
    QFETCH(QString, insert);
    // Counts the marks to learn how many values the row's statement needs: two for code and name,
    // three where the id is built from the code as well.
    const int marks = static_cast<int>(insert.count(QLatin1Char('?')));
    auto add = [&](const QString& code, const QString& name) {
      QVariantList v{code, name};
      if (marks == 3) v << code;
      c().exec(insert, v);
    };
    add("Ab01", "甲公司");
    // B02 and C03 get the same name on purpose, so a search for 乙 meets two records and has to
    // fail instead of taking the first.
    add("B02", "乙");
    add("C03", "乙");
    // Only ASCII letters are folded: accented and full-width letters are told
    // apart by case on both engines.
    add("Äx1", "ＧＭ商行");

    struct Case {
      const char* value;
      const char* mode;
      bool found;
      const char* code;
    };
    const Case cases[] = {
        {"Ab01", "bm", true, "Ab01"},
        {"aB01", "bm", true, "Ab01"},   // ASCII case ignored
        {"甲公司", "mc", true, "Ab01"},
        {"乙", "mc", false, ""},        // two records share the name
        {"Ab01 ", "bm", false, ""},     // searched with its blanks
        {"   ", "bm", false, ""},
        {"", "mc", false, ""},
        {"Ab01", "mc", false, ""},      // a code is not a name
        {"Ab01", "xx", false, ""},
        {"ÄX1", "bm", true, "Äx1"},
        {"äx1", "bm", false, ""},
        {"ＧＭ商行", "mc", true, "Äx1"},
        {"ｇｍ商行", "mc", false, ""},
    };
    for (const Case& k : cases) {
      // Set again for every case, since a successful one leaves its code and name here and a later
      // failure would then be compared with the wrong text.
      result1 = "before";
      result2 = "before";
      const bool found = lookup_code_name(kind, k.value, k.mode);
      QVERIFY2(found == k.found, k.value);
      QCOMPARE(result1, k.found ? QString(k.code) : QString("before"));
      if (k.found) QCOMPARE(result2, QString(k.code) == "Ab01" ? QString("甲公司") : QString("ＧＭ商行"));
      else QCOMPARE(result2, QString("before"));
    }
    QVERIFY(!lookup_code_name("nosuchkind", "Ab01", "bm"));

    // Both compares are served by the table's case-blind indexes.
    const QString table = insert.section(' ', 2, 2);
    // Takes the column names out of the insert text: from "insert into flbm (flbm,flmc,id) values
    // ..." the part inside the first brackets is flbm,flmc,id, and mid(0, 2) keeps flbm and flmc,
    // dropping the id that is not searched by.
    const QStringList columns = insert.section('(', 1, 1).section(')', 0, 0).split(',').mid(0, 2);
    for (const QString& column : columns) {
      // Asks for the plan of the compare that ciEquals writes for this connection, with one bound
      // value. An empty text back means no full scan was found; otherwise the plan is printed with
      // the column's name.
      const QString plan = test::full_scan_in_plan(
          c(), QString("select %1 from %2 where %3").arg(columns.join(','), table, c().ciEquals(column)),
          {"ab01"});
      QVERIFY2(plan.isEmpty(), qPrintable(column + ":\n" + plan));
    }
  }

  void goods_by_code_barcode_and_name_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("found");  // goods code, empty when the lookup fails
    QTest::newRow("code") << "SP01" << "bm" << "SP01";
    QTest::newRow("code, other case") << "sp01" << "bm" << "SP01";
    QTest::newRow("barcode") << "690001" << "tm" << "SP01";
    QTest::newRow("name") << "苹果" << "mc" << "SP01";
    QTest::newRow("shared name") << "梨" << "mc" << "";
    QTest::newRow("code with trailing blank") << "SP01 " << "bm" << "";
    QTest::newRow("blanks only") << "  " << "tm" << "";
    QTest::newRow("unknown code") << "SP09" << "bm" << "";
    QTest::newRow("code is no barcode") << "SP01" << "tm" << "";
    QTest::newRow("unknown mode") << "SP01" << "xx" << "";
  }
  // The found column does double duty: empty means the lookup must return false and leave the
  // marker, any other text is both the sign of success and the goods code expected in sp_info.
  void goods_by_code_barcode_and_name() {
    QFETCH(QString, value);
    QFETCH(QString, mode);
    QFETCH(QString, found);
    addGoods("SP01", "690001", "苹果");
    addGoods("SP02", QVariant(), "梨");
    addGoods("SP03", QVariant(), "梨");
    sp_info.spbm = "before";
    QCOMPARE(lookup_goods(value, mode), !found.isEmpty());
    QCOMPARE(sp_info.spbm, found.isEmpty() ? QString("before") : found);
  }

  void goods_fills_every_field() {
    // The numbers all differ from one another and so do the texts, so two columns read into each
    // other's fields would fail the compares below.
    c().exec("insert into spbm (spbm,spmc,sptm,spgg,spxh,spcd,jbdw,fzdw,dunitratio,jbkuwei,zxjj,cbjj,"
             "cbsf,ysj1,ysj2,ysj3,lsj,kcsl,kcje,zdsj,zgsj,userdefinecontent1,userdefinecontent6) "
             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {"SP01", "苹果", "690001", "1kg", "红富士", "烟台", "个", "箱", 20.0, "A-1", 3.5, 3.25,
              "指定批次法", 6.0, 5.5, 5.0, 7.0, 12.0, 39.0, 4.0, 8.0, "自定义1", "自定义6"});
    QVERIFY(lookup_goods("SP01", "bm"));
    QCOMPARE(sp_info.spmc, QString("苹果"));
    QCOMPARE(sp_info.sptm, QString("690001"));
    QCOMPARE(sp_info.spgg, QString("1kg"));
    QCOMPARE(sp_info.spxh, QString("红富士"));
    QCOMPARE(sp_info.spcd, QString("烟台"));
    QCOMPARE(sp_info.jbdw, QString("个"));
    QCOMPARE(sp_info.fzdw, QString("箱"));
    QCOMPARE(sp_info.dunitratio, 20.0);
    QCOMPARE(sp_info.jbkuwei, QString("A-1"));
    QCOMPARE(sp_info.zxjj, 3.5);
    QCOMPARE(sp_info.cbjj, 3.25);
    QCOMPARE(sp_info.cbsf, QString("指定批次法"));
    QCOMPARE(sp_info.ysj1, 6.0);
    QCOMPARE(sp_info.ysj2, 5.5);
    QCOMPARE(sp_info.ysj3, 5.0);
    QCOMPARE(sp_info.lsj, 7.0);
    QCOMPARE(sp_info.kcsl, 12.0);
    QCOMPARE(sp_info.kcje, 39.0);
    QCOMPARE(sp_info.zdsj, 4.0);
    QCOMPARE(sp_info.zgsj, 8.0);
    // The plain lookup leaves the user-defined texts alone; the priced one reads them.
    QCOMPARE(sp_info.userdefinecontent[1], QString());
    QVERIFY(lookup_goods_price("SP01", "bm", ""));
    QCOMPARE(sp_info.userdefinecontent[1], QString("自定义1"));
    QCOMPARE(sp_info.userdefinecontent[6], QString("自定义6"));
  }

  void goods_null_columns_give_defaults() {
    c().exec("insert into spbm (spbm,spmc,dunitratio) values (?,?,?)", {"SP02", "梨", QVariant()});
    // Old texts and a ratio of 5 are planted because sp_info is shared: a null column has to
    // overwrite the last goods' value, with 1 for the ratio and an empty text for the fields in
    // the loop below.
    sp_info.spgg = sp_info.sptm = sp_info.jbkuwei = sp_info.fzdw = "stale";
    sp_info.dunitratio = 5;
    QVERIFY(lookup_goods("SP02", "bm"));
    QCOMPARE(sp_info.dunitratio, 1.0);
    for (const QString* s : {&sp_info.spgg, &sp_info.sptm, &sp_info.spxh, &sp_info.spcd, &sp_info.jbdw,
                             &sp_info.fzdw, &sp_info.jbkuwei})
      QCOMPARE(*s, QString());
    QCOMPARE(sp_info.cbsf, QString("加权平均法"));
  }

  // The partner's own last prices replace the goods record's latest purchase
  // price and first sale price; no history means 0, never the record's.
  void goods_with_partner_prices_data() {
    QTest::addColumn<QString>("partner");
    QTest::addColumn<double>("zxjj");
    QTest::addColumn<double>("ysj1");
    QTest::addColumn<double>("buyprice_th");
    QTest::addColumn<double>("saleprice_th");
    QTest::newRow("partner with history") << "P1" << 3.5 << 6.5 << 3.2 << 6.1;
    // P2 does have a price row, 7.0 and 8.0, but for SP02. Looking up SP01 must give 0, so the
    // history has to match on goods and partner together.
    QTest::newRow("partner without history") << "P2" << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("only return history") << "P3" << 0.0 << 0.0 << 2.9 << 5.9;
    QTest::newRow("no partner") << "" << 0.0 << 0.0 << 0.0 << 0.0;
  }
  void goods_with_partner_prices() {
    QFETCH(QString, partner);
    QFETCH(double, zxjj);
    QFETCH(double, ysj1);
    QFETCH(double, buyprice_th);
    QFETCH(double, saleprice_th);
    c().exec("insert into spbm (spbm,spmc,zxjj,ysj1,ysj2) values (?,?,?,?,?)", {"SP01", "苹果", 9.0, 12.0, 11.0});
    c().exec("insert into spbm (spbm,spmc,zxjj,ysj1) values (?,?,?,?)", {"SP02", "梨", 1.0, 2.0});
    c().exec("insert into pricetrack (spbm,wldwbm,buyprice,saleprice) values (?,?,?,?)", {"SP01", "P1", 3.5, 6.5});
    c().exec("insert into pricetrack (spbm,wldwbm,buyprice,saleprice) values (?,?,?,?)", {"SP02", "P2", 7.0, 8.0});
    c().exec("insert into pricetracktuihuo (spbm,wldwbm,buyprice,saleprice) values (?,?,?,?)", {"SP01", "P1", 3.2, 6.1});
    c().exec("insert into pricetracktuihuo (spbm,wldwbm,buyprice,saleprice) values (?,?,?,?)", {"SP01", "P3", 2.9, 5.9});
    // Prices left by the goods looked up before must not carry over.
    QVERIFY(lookup_goods("SP02", "bm"));
    // SP02 left 1.0 and 2.0 in zxjj and ysj1, and 99 is planted in the two return prices; partner
    // P2 expects 0 in all four, so any value that survives shows.
    sp_info.buyprice_th = sp_info.saleprice_th = 99;
    // The goods are found by name while the price rows are keyed by code, so the prices have to be
    // read with the code that was found, not with the typed text.
    QVERIFY(lookup_goods_price("苹果", "mc", partner));
    QCOMPARE(sp_info.spbm, QString("SP01"));
    QCOMPARE(sp_info.zxjj, zxjj);
    QCOMPARE(sp_info.ysj1, ysj1);
    // Only the first sale price is the partner's; the second stays the record's 11.0 in every row.
    QCOMPARE(sp_info.ysj2, 11.0);
    QCOMPARE(sp_info.buyprice_th, buyprice_th);
    QCOMPARE(sp_info.saleprice_th, saleprice_th);
  }

  void failed_priced_lookup_changes_nothing() {
    c().exec("insert into spbm (spbm,spmc) values (?,?)", {"SP01", "苹果"});
    sp_info.spbm = "kept";
    sp_info.zxjj = 4;
    sp_info.buyprice_th = 5;
    // SP01 exists but SP09 does not, so the failure comes from the goods search, and neither the
    // goods fields nor the prices may be cleared on the way.
    QVERIFY(!lookup_goods_price("SP09", "bm", "P1"));
    QCOMPARE(sp_info.spbm, QString("kept"));
    QCOMPARE(sp_info.zxjj, 4.0);
    QCOMPARE(sp_info.buyprice_th, 5.0);
  }
};

TALLYRA_TEST_MAIN(LookupsTest)
#include "dbtest_lookups.moc"
