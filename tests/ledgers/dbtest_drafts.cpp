// The draft query: a draft is deleted whole (header, lines, serial rows,
// invoices, with the invoiced totals recounted) and only while it is still a
// draft; from the list, a draft finished in its window or posted meanwhile
// shows as gone, and a copied draft joins the list beside its source.
#include <QComboBox>
#include <QtTest>

#include "platform/db/values.h"
#include "shell/dm1.h"
#include "ledgers/queries/draft_delete.h"
#include "ledgers/queries/tywdraftcx.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// A header as the document windows leave it, with every mark a copy must not
// carry: reversed, reconciled, invoiced, a long line count, no due date.
void insert_header(qint64 id, int djlx, int draft, const QString& djbh) {
  account_db().exec(
      "insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,djgs,xjyhbm,sfje,ye,ckbm,skrq,"
      "ckbm2,hh,dj,dzbz,kpje,kh,draft,ifcheck,project_bm,project_mc,yhje,taxje,zhekou,in_out_flag) "
      "values (?,'2009-03-01 10:20:30','D01',?,?,'它''s 50%_off',null,'01',120,'张三',1,1,'自定义','01',20,100,"
      "'C1',null,'',40000,0,1,55,'',?,?,null,null,0,0,100,0)",
      {id, djbh, djlx, draft, draft == 1 ? "f" : "t"});
}

void insert_lines(const QString& table, qint64 id) {
  for (int hh : {1, 2})
    account_db().exec(QStringLiteral("insert into %1 (id,hh,spbm,scrq,ph,sl,fzsl,dj,je,bz,kpje,ckbm) "
                                     "values (?,?,'SP1',null,'P1',2,3,10,20,'行',20,'C1')")
                          .arg(table),
                      {id, hh});
}

// An invoice of `money` recorded against document `prindx_id` on its goods
// SP1 in warehouse C1, counted in the invoiced totals.
void insert_invoice(qint64 record, qint64 prindx_id, double money) {
  db::Connection& c = account_db();
  c.exec("insert into billtrack (id,prindx_id,money) values (?,?,?)", {record, prindx_id, money});
  c.exec("insert into billtrackspbm (billtrack_id,ckbm,spbm,kpje,kpsl) values (?,'C1','SP1',?,1)", {record, money});
  c.exec("update prindx set kpje=kpje+? where id=?", {money, prindx_id});
  if (c.execAffected("update billtrackspbmsumtable set kpje=kpje+?, kpsl=kpsl+1 where ckbm='C1' and spbm='SP1'",
                     {money}) == 0)
    c.exec("insert into billtrackspbmsumtable (ckbm,spbm,kpje,kpsl) values ('C1','SP1',?,1)", {money});
}

void insert_serial(qint64 id, const QString& sn) {
  account_db().exec("insert into serial (prindxid,spbm,sn,update_flag) values (?,'SP1',?,1)", {id, sn});
}

qint64 count(const QString& sql, const QVariantList& v = {}) { return db::to_int64(account_db().scalar(sql, v)); }

}  // namespace

class DraftsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    set_current_rights(shell::all_rights());
    login_date = QDateTime(QDate(2009, 3, 5), QTime(0, 0));
    insert_header(1, 1, 0, "JH-2009-03-01-1");  // posted receipt
    insert_lines("jhd", 1);
    insert_header(2, 4, 1, "XS-2009-03-01-1");  // draft bill
    insert_lines("xsd", 2);
    insert_serial(2, "SN-A");
    insert_header(3, 3, 0, "FK-2009-03-01-1");  // payment
    insert_header(4, 1, 1, "JH-2009-03-01-2");  // another draft, untouched by the others
    insert_lines("jhd", 4);
    insert_serial(4, "SN-B");
    insert_invoice(1, 2, 30);  // on the draft bill
    insert_invoice(2, 1, 5);   // on the posted receipt
  }
  void cleanup() {
    clear_document_windows();
    shell::clear_windows();
    set.reset();
  }

  void deletes_only_a_draft_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("meanwhile");  // what another workstation did first
    QTest::addColumn<bool>("deleted");
    QTest::newRow("draft") << qint64(2) << "" << true;
    QTest::newRow("posted meanwhile") << qint64(2) << "update prindx set draft=0, ifcheck='t' where id=2" << false;
    QTest::newRow("deleted meanwhile") << qint64(2) << "delete from prindx where id=2" << false;
    QTest::newRow("posted document") << qint64(1) << "" << false;
  }
  void deletes_only_a_draft() {
    QFETCH(qint64, id);
    QFETCH(QString, meanwhile);
    QFETCH(bool, deleted);
    if (!meanwhile.isEmpty()) {
      auto other = set->second_connection("other");
      other->exec(meanwhile);
    }
    const QString before = test::database_text(account_db());
    QCOMPARE(ledgers::delete_draft(id), deleted);
    if (!deleted) {
      QCOMPARE(test::database_text(account_db()), before);
      return;
    }
    QCOMPARE(count("select count(*) from prindx where id=2"), 0);
    QCOMPARE(count("select count(*) from xsd where id=2"), 0);
    QCOMPARE(count("select count(*) from serial where prindxid=2"), 0);
    // Its invoices go, and the totals count only those left.
    QCOMPARE(count("select count(*) from billtrack where prindx_id=2"), 0);
    QCOMPARE(count("select count(*) from billtrackspbm where billtrack_id=1"), 0);
    QCOMPARE(db::to_double(account_db().scalar("select kpje from billtrackspbmsumtable")), 5.0);
    QCOMPARE(count("select kpsl from billtrackspbmsumtable"), 1);
    // Everything of the other documents stays.
    QCOMPARE(count("select count(*) from prindx"), 3);
    QCOMPARE(count("select count(*) from jhd"), 4);
    QCOMPARE(count("select count(*) from serial where prindxid=4"), 1);
    QCOMPARE(count("select count(*) from billtrack"), 1);
    QCOMPARE(count("select count(*) from billtrackspbm"), 1);
  }

  void list_shows_drafts_as_they_stand_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("meanwhile");  // what another workstation did first
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("listed");  // ids after the action
    QTest::addColumn<int>("sourceLeft");      // header rows of draft 2 left
    QTest::newRow("finished in its window") << "view" << "" << QStringList{} << QStringList{"4"} << 1;
    QTest::newRow("deleted") << "delete" << "" << QStringList{"草稿删除成功"} << QStringList{"4"} << 0;
    QTest::newRow("posted meanwhile, not deleted")
        << "delete" << "update prindx set draft=0, ifcheck='t' where id=2" << QStringList{} << QStringList{"4"} << 1;
    QTest::newRow("copied") << "copy" << "" << QStringList{"草稿复制成功,编号为: XS-2009-03-05-1"}
                            << QStringList{"2", "4", "5"} << 1;
  }
  void list_shows_drafts_as_they_stand() {
    QFETCH(QString, action);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, listed);
    QFETCH(int, sourceLeft);
    QString opened;
    // The bill window finishes the draft: it is posted under its own id.
    register_document_window(4, [&opened] {
      opened = QString("%1:%2:%3").arg(open_mode).arg(from_draft).arg(open_id);
      account_db().exec("update prindx set draft=0, ifcheck='t' where id=?", {open_id});
    });
    shell::ScriptedPrompter p;
    result_conditions = {};
    result_conditions.add("draft", shell::Match::Exact, 1);
    Tywdraftcx w;
    w.take_conditions();
    QVERIFY(!w.ComboBox2->isVisibleTo(&w));
    w.select_row(0);
    QCOMPARE(w.current_value("id").toLongLong(), qint64(2));
    if (!meanwhile.isEmpty()) set->second_connection("other")->exec(meanwhile);
    if (action == "view") w.viewDraftClick();
    else if (action == "delete") w.deleteClick();
    else w.Button4Click();
    QCOMPARE(p.messages(), messages);
    QStringList ids;
    for (int r = 0; r < w.list.rowCount(); ++r) ids << w.list.value(r, "id").toString();
    QCOMPARE(ids, listed);
    QCOMPARE(count("select count(*) from prindx where id=2"), sourceLeft);
    QCOMPARE(count("select count(*) from xsd where id=2"), 2 * sourceLeft);
    if (action == "view") QCOMPARE(opened, QString("1:1:2"));
    if (action == "copy") {
      QCOMPARE(count("select count(*) from prindx where id=5 and draft=1 and ifcheck='f' and hcbz=0 and kpje=0"), 1);
      QCOMPARE(count("select count(*) from xsd where id=5 and kpje=0"), 2);
      QCOMPARE(count("select count(*) from serial where prindxid=5"), 0);
    }
  }
};

TALLYRA_TEST_MAIN(DraftsTest)
#include "dbtest_drafts.moc"
