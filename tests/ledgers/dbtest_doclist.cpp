// The base of the document lists: footers count and sum the whole list, not
// the rows read so far; reversed documents are red and can be hidden; title
// clicks sort across chunk boundaries with empty values and ties; a document
// reversed from the list reads the list again and lands on its last row.
#include <QApplication>
#include <QBrush>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/opener.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "views/doclist.h"

namespace {

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", views::Footer::Text, "合计"},
    {"djbh", "编号", views::Footer::Count},
    {"djlx", "类别"},
    {"zy", "摘要"},
    {"je", "金额", views::Footer::Sum}};

class List : public views::DocListBase {
 public:
  List() : DocListBase(QStringLiteral("List"), QStringLiteral("单据"), kColumns) {}
};

}  // namespace

class DocListTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void header(qint64 id, int kind, double je, bool hc, const QVariant& zy = QVariant(QMetaType(QMetaType::QString))) {
    c().exec("insert into prindx (id,rq,djbh,djlx,zy,je,hcbz,draft) values (?,?,?,?,?,?,?,0)",
             {id, db::date_text(QDate(2026, 1, 1).addDays(id % 300)), QStringLiteral("N-%1").arg(id), kind, zy, je,
              hc ? 1 : 0});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() {
    clear_document_windows();
    set.reset();
  }

  // 250 documents, more than one chunk: the footer counts and sums them all;
  // two reversed ones are red, and hiding them takes them out of the footers.
  void footers_and_red_rows() {
    {
      db::Transaction t(c());
      c().lockTable("prindx");
      for (int i = 1; i <= 250; ++i) header(i, i % 2 ? 1 : 4, 10, i == 7 || i == 8);
      t.commit();
    }
    List w;
    w.set_source("select * from prindx where draft=0", {});
    QCOMPARE(w.list.rowCount(), 200);
    QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString("250"));
    QCOMPARE(w.dxDBGrid1->footerText("je"), QString("2500"));
    QCOMPARE(w.dxDBGrid1->footerText("rq"), QString("合计"));
    const int kindCol = w.dxDBGrid1->fieldColumn("djlx");
    QCOMPARE(w.list.data(w.list.index(0, kindCol)).toString(), QString("进货单"));
    QCOMPARE(w.list.data(w.list.index(1, kindCol)).toString(), QString("销售单"));
    for (int r : {6, 7})
      QCOMPARE(w.list.data(w.list.index(r, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!w.list.data(w.list.index(5, 0), Qt::ForegroundRole).isValid());

    w.set_hide_reversed(true);
    QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString("248"));
    QCOMPARE(w.total("je"), 2480.0);
    shell::ConditionSet kind;
    kind.add("djlx", shell::Match::Exact, 4);
    w.set_filter(kind, true);
    QCOMPARE(w.total_rows(), 124);  // kind 4 without the reversed id 8
    w.set_hide_reversed(false);
    QCOMPARE(w.total_rows(), 125);
  }

  // Sorting reads in (field, key) order chunk after chunk: empty values come
  // last going down and first going up, ties keep the key order.
  void sorts_across_chunks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    QTest::newRow("memo down") << "zy" << int(Qt::DescendingOrder) << "4,6,2,1,5,3,7";
    QTest::newRow("memo up") << "zy" << int(Qt::AscendingOrder) << "3,7,1,5,2,4,6";
    QTest::newRow("amount down") << "je" << int(Qt::DescendingOrder) << "2,6,1,3,4,5,7";
    QTest::newRow("amount up") << "je" << int(Qt::AscendingOrder) << "4,5,7,1,3,2,6";
    QTest::newRow("date down") << "rq" << int(Qt::DescendingOrder) << "7,6,5,4,3,2,1";
  }
  void sorts_across_chunks() {
    QFETCH(QString, field);
    QFETCH(int, order);
    QFETCH(QString, expected);
    const QVariant none{QMetaType(QMetaType::QString)};
    header(1, 1, 5, false, "b");
    header(2, 1, 9, false, "c");
    header(3, 1, 5, false, none);
    header(4, 1, 1, false, "e");
    header(5, 1, 1, false, "b");
    header(6, 1, 9, false, "e");
    header(7, 1, 1, false, none);
    db::ChunkedModel m;
    m.setColumns({{"id", "id"}});
    m.setQuery(c(), "select * from prindx", {}, "id", 2);
    m.setOrder(field, Qt::SortOrder(order));
    while (m.canFetchMore()) m.fetchMore();
    QStringList ids;
    for (int r = 0; r < m.rowCount(); ++r) ids << m.value(r, "id").toString();
    QCOMPARE(ids.join(','), expected);
    // Printing reads the same order in one statement.
    QStringList printed;
    auto q = c().run(m.orderedSql(), m.values());
    while (q.next()) printed << q.value("id").toString();
    QCOMPARE(printed.join(','), expected);
  }

  // One switch for all titles: descending first, then ascending; a reset
  // starts descending again.
  void title_clicks() {
    for (int i = 1; i <= 3; ++i) header(i, 1, i, false);
    List w;
    w.set_source("select * from prindx", {});
    const int je = w.dxDBGrid1->fieldColumn("je");
    w.sort_by_column(je);
    QCOMPARE(w.current_value("id").toInt(), 3);
    w.sort_by_column(w.dxDBGrid1->fieldColumn("djbh"));
    QCOMPARE(w.current_value("id").toInt(), 1);
    w.reset_sort();
    w.reload();
    QCOMPARE(w.current_value("id").toInt(), 1);
    w.sort_by_column(je);
    QCOMPARE(w.current_value("id").toInt(), 3);
  }

  // The window of the row's kind gets the row; a reversal made there reads
  // the list again and goes to its last row, the reversal copy.
  void reversal_reloads() {
    {
      db::Transaction t(c());
      c().lockTable("prindx");
      for (int i = 1; i <= 210; ++i) header(i, 4, 1, false);
      t.commit();
    }
    qint64 opened = 0;
    int mode = 0;
    register_document_window(4, [&] {
      opened = open_id;
      mode = open_mode;
      c().exec("update prindx set hcbz=1 where id=?", {open_id});
      header(211, 4, -1, true);
      return_value = "hc";
    });
    List w;
    w.set_source("select * from prindx", {});
    w.select_row(4);
    QVERIFY(w.open_current(2));
    QCOMPARE(opened, qint64(5));
    QCOMPARE(sel_id, qint64(5));
    QCOMPARE(mode, 2);
    QCOMPARE(w.current_value("id").toLongLong(), qint64(211));
    QCOMPARE(w.total_rows(), 211);
    QVERIFY(return_value.isEmpty());
  }
};

TALLYRA_TEST_MAIN(DocListTest)
#include "dbtest_doclist.moc"
