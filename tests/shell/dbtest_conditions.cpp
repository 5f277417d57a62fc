// A condition set rendered over a statement's columns: typed wildcards and
// quotes are matched literally, letters ignore ASCII case, empty boxes add
// nothing, and a prefix takes a category with those below it.
#include <QtTest>

#include "shell/conditions.h"
#include "tests/support/fixture.h"

// Each test gets its own account set from init and drops it in cleanup, so the six rows put in by
// init are what the expected lists are counted from.
class ConditionsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Renders the conditions, runs them on wldwbm and returns the matching codes. The SQL text and
  // its bound values come from one render call and have to stay together. The sort makes the
  // result comparable as a list, and with no column map the field names serve as column names.
  QStringList codes(const shell::ConditionSet& cs, const QHash<QString, QString>& cols = {}) {
    const shell::SqlCondition w = shell::render_sql(c(), cs, cols);
    QStringList out;
    auto q = c().run("select a.dwbm from wldwbm a" + w.where() + " order by a.dwbm", w.values);
    while (q.next()) out << q.value(0).toString();
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // The names come in near pairs to catch a wildcard that still works as one: 0% read as a
    // pattern would take A3 (1000) beside A2, and a_b would take B2 (axb) beside B1.
    const QList<QStringList> rows = {
        {"A1", "O'Brien 商行", "01"}, {"A2", "100% 纸业", "0101"}, {"A3", "1000 纸业", "0102"},
        {"B1", "a_b 五金", "02"},     {"B2", "axb 五金", "0201"}, {"C1", "Abc 贸易", "03"}};
    for (const QStringList& r : rows)
      c().exec("insert into wldwbm (dwbm,dwmc,fl) values (?,?,?)", {r[0], r[1], r[2]});
  }
  void cleanup() { set.reset(); }

  void selects_literally_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
    using M = shell::Match;
    QTest::newRow("quote") << "dwmc" << int(M::Contains) << "O'B" << QStringList{"A1"};
    QTest::newRow("percent") << "dwmc" << int(M::Contains) << "0%" << QStringList{"A2"};
    QTest::newRow("underscore") << "dwmc" << int(M::Contains) << "a_b" << QStringList{"B1"};
    QTest::newRow("case") << "dwmc" << int(M::Contains) << "ABC" << QStringList{"C1"};
    QTest::newRow("prefix") << "fl" << int(M::StartsWith) << "01" << QStringList{"A1", "A2", "A3"};
    QTest::newRow("equals") << "dwbm" << int(M::Equals) << "b1" << QStringList{"B1"};
    // Exact stops at 02 itself, where StartsWith would bring B2 with 0201 as well.
    QTest::newRow("exact") << "fl" << int(M::Exact) << "02" << QStringList{"B1"};
    // Two blanks count as an empty box. Searched for literally they would find nothing, since no
    // name holds two blanks in a row.
    QTest::newRow("empty box") << "dwmc" << int(M::Contains) << "  "
                               << QStringList{"A1", "A2", "A3", "B1", "B2", "C1"};
  }
  void selects_literally() {
    QFETCH(QString, field);
    QFETCH(int, match);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    shell::ConditionSet cs;
    cs.add(field, shell::Match(match), value);
    QCOMPARE(codes(cs), expected);
  }

  // Every condition must hold; the column map puts them on the statement's aliases.
  void all_hold_over_mapped_columns() {
    shell::ConditionSet cs;
    cs.add("category", shell::Match::StartsWith, "02").add("name", shell::Match::Contains, "x");
    // The prefix 02 leaves B1 (a_b) and B2 (axb), and the x in the name then drops B1.
    QCOMPARE(codes(cs, {{"category", "a.fl"}, {"name", "a.dwmc"}}), QStringList{"B2"});
    QVERIFY(cs.find("name"));
    QVERIFY(!cs.find("code"));
  }
};

TALLYRA_TEST_MAIN(ConditionsTest)
#include "dbtest_conditions.moc"
