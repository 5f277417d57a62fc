// The base of the ledgers and the table of stock movements: every movement's
// pieces of SQL name columns its line table has, on both engines; a running
// balance is worked out over the rows shown, so hiding the reversed
// documents (不显示红冲) works it out again without them.
#include <QApplication>
#include <QCheckBox>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "tests/support/fixture.h"
#include "views/ledger.h"
#include "views/movement_source.h"

namespace {

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", views::Footer::Text, "合计"},
    {"djbh", "编号", views::Footer::Count},
    {"je", "金额", views::Footer::Sum},
    {"ye", "余额"}};

// A running balance of the documents' amounts from the opening value.
class Ledger : public views::LedgerBase {
 public:
  Ledger() : LedgerBase(QStringLiteral("Ledger"), QStringLiteral("明细账"), kColumns) {}

 protected:
  QVector<views::Balance> balances() const override { return {{"ye", "lb_r.je", true}}; }
};

}  // namespace

class LedgerTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  void movement_sql_data() {
    QTest::addColumn<QString>("source");
    for (const views::MovementSource& m : views::kMovementSources)
      QTest::newRow(std::string(m.source).c_str()) << QString::fromLatin1(m.source.data(), m.source.size());
  }
  // Each source's pieces, with each warehouse rule, run on its line table.
  void movement_sql() {
    QFETCH(QString, source);
    const views::MovementSource* m = views::find_movement(source.toStdString());
    QVERIFY(m);
    for (const QString& warehouse :
         {views::header_warehouse(*m), views::posted_warehouse(*m), views::posted_line_warehouse(*m)}) {
      const QString sql = QStringLiteral("select %1,%2,%3,%4,%5,%8,b.hcbz from %6 where b.draft=0%7")
                              .arg(views::shown_price(m->price), views::price_column(m->price),
                                   views::amount_sql(m->price), views::moved_quantity(*m), warehouse,
                                   views::line_table(*m), QString::fromLatin1(m->extra.data(), m->extra.size()),
                                   views::moved_value(*m));
      try {
        c().run(sql, {});
      } catch (const db::DbError& e) {
        QFAIL(qPrintable(sql + QStringLiteral(": ") + e.message()));
      }
    }
  }

  // Opening 100; documents 10, 5 (reversed), −5 (its copy), 1: the balance
  // runs 110, 115, 110, 111, and 110, 111 with the reversed two hidden.
  void running_balance_without_reversed() {
    const double amounts[] = {10, 5, -5, 1};
    for (int i = 0; i < 4; ++i)
      c().exec("insert into prindx (id,rq,djbh,djlx,je,hcbz,draft) values (?,?,?,1,?,?,0)",
               {i + 1, db::date_text(QDate(2026, 3, 1)), QStringLiteral("N%1").arg(i + 1), amounts[i],
                i == 1 || i == 2 ? 1 : 0});
    Ledger w;
    w.set_opening(QStringLiteral("期初余额：100"), 100);
    w.set_rows("select id,rq,djbh,djlx,hcbz,je from prindx", {}, "id");
    auto balances = [&] {
      QStringList out;
      for (int r = 0; r < w.list.rowCount(); ++r) out << QString::number(db::to_double(w.list.value(r, "ye")));
      return out.join(',');
    };
    QCOMPARE(balances(), QString("110,115,110,111"));
    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    QCOMPARE(balances(), QString("110,111"));
    QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString("2"));
    // A new ledger starts with every row shown.
    w.set_rows("select id,rq,djbh,djlx,hcbz,je from prindx", {}, "id");
    QVERIFY(!w.CheckBox1->isChecked());
    QCOMPARE(balances(), QString("110,115,110,111"));
  }
};

TALLYRA_TEST_MAIN(LedgerTest)
#include "dbtest_ledger.moc"
