// 业务单据查询: each condition of the condition window selects as its field
// says (prefix department, substring entered-by and memo, project only while
// projects are on), typed quotes and wildcards match only themselves, the
// list's kind and reversal selectors narrow it; the list's statement is
// served by indexes. 复制草稿 leaves a draft that is no reversal, carries
// no invoicing, has moved no goods and takes nothing from an order, with its
// lines and without serial numbers; other kinds copy nothing. Header edits need the kind's right.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ledgers/queries/draft_copy.h"
#include "ledgers/queries/tywdjcx.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/frame/picker_field.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

class TywdjcxTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  const QDate today = QDate(2026, 6, 30);

  void header(qint64 id, int kind, const QString& djbh, const QString& zy, const QString& zdr, const QString& bmbm,
              int daysAgo = 1, int draft = 0, int hcbz = 0) {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcbz,xjyhbm,ckbm,project_bm,draft) "
             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {id, db::date_text(today.addDays(-daysAgo)), id == 1 ? "P1" : "P2", djbh, kind, zy, id == 1 ? "E1" : "E2",
              bmbm, 10.0 * id, zdr, hcbz, id == 1 ? "A1" : "A2", id == 1 ? "W1" : "W2", id == 1 ? "PRJ1" : "PRJ2", draft});
  }
  QStringList ids(const views::DocListBase& w) {
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) out << w.list.value(r, "id").toString();
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    load_settings();
    login_date = QDateTime(today, QTime(0, 0));
    set_current_rights(shell::all_rights());
    c().exec("insert into czyxx (id,name,mm) values (7,'张三','')");
  }
  void cleanup() {
    shell::clear_windows();
    sys_config.KG[12] = false;
    set.reset();
  }

  void conditions_select_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("projects");
    QTest::addColumn<int>("kindEntry");
    QTest::addColumn<int>("hcEntry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("period only") << "" << "" << false << 0 << 0 << "1,2,3,4,7";
    QTest::newRow("department prefix") << "department" << "01" << false << 0 << 0 << "1,2";
    QTest::newRow("entered-by substring") << "zdr" << "张三" << false << 0 << 0 << "1,3";
    QTest::newRow("entered-by all") << "zdr" << "全部" << false << 0 << 0 << "1,2,3,4,7";
    QTest::newRow("memo quote") << "memo" << "O'B" << false << 0 << 0 << "1";
    QTest::newRow("memo percent") << "memo" << "0%" << false << 0 << 0 << "2";
    QTest::newRow("memo underscore") << "memo" << "a_b" << false << 0 << 0 << "3";
    QTest::newRow("number underscore") << "number" << "X_1" << false << 0 << 0 << "3";
    QTest::newRow("project on") << "project" << "PRJ1" << true << 0 << 0 << "1";
    QTest::newRow("project off") << "project" << "PRJ1" << false << 0 << 0 << "1,2,3,4,7";
    QTest::newRow("partner") << "partner" << "P1" << false << 0 << 0 << "1";
    QTest::newRow("warehouse") << "warehouse" << "W1" << false << 0 << 0 << "1";
    QTest::newRow("handler") << "handler" << "E1" << false << 0 << 0 << "1";
    QTest::newRow("account") << "account" << "A1" << false << 0 << 0 << "1";
    QTest::newRow("kind 产品出库单") << "" << "" << false << 32 << 0 << "3";
    QTest::newRow("kind 销售单") << "" << "" << false << 4 << 0 << "2,7";
    QTest::newRow("过滤红冲") << "" << "" << false << 0 << 1 << "1,2,3,4";
  }
  void conditions_select() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, projects);
    QFETCH(int, kindEntry);
    QFETCH(int, hcEntry);
    QFETCH(QString, expected);
    header(1, 1, "JH-1", "O'Brien", "张三", "01");
    header(2, 4, "XS-1", "100% 纸", "李四", "0101");
    header(3, 40, "X_1", "a_b", "张三丰", "02");
    header(4, 1, "XA1", "1000 axb", "王五", "0201");
    header(5, 1, "JH-5", "draft", "张三", "01", 1, 1);
    header(6, 1, "JH-6", "old", "张三", "01", 40);
    header(7, 4, "XS-7", "reversed", "李四", "03", 2, 0, 1);
    sys_config.KG[12] = projects;

    Tywdjcx1 d;
    d.FormShow();
    QCOMPARE(d.dxDateEdit1->date(), today.addDays(-30));
    QCOMPARE(d.dxDateEdit2->date(), today);
    QCOMPARE(d.cxButtonEdit6->isVisibleTo(&d), projects);
    QCOMPARE(d.ComboBox1->itemText(0), QString("全部"));
    QVERIFY(d.ComboBox1->findText("张三") > 0);
    const QHash<QString, shell::PickerField*> boxes = {{"partner", d.partner},     {"warehouse", d.warehouse},
                                                       {"department", d.department}, {"handler", d.handler},
                                                       {"account", d.account},     {"project", d.project}};
    if (boxes.contains(field)) boxes[field]->set(value, "name");
    else if (field == "memo") d.Edit2->setText(value);
    else if (field == "number") d.Edit1->setText(value);
    else if (field == "zdr") d.ComboBox1->setEditText(value);
    d.okClick();
    QCOMPARE(result_flag, 1);

    Tywdjcx w;
    w.take_conditions();
    if (kindEntry || hcEntry) {
      w.ComboBox1->setCurrentIndex(kindEntry);
      w.ComboBox2->setCurrentIndex(hcEntry);
      w.filter_changed();
    }
    QCOMPARE(ids(w).join(','), expected);
    QCOMPARE(w.total_rows(), int(ids(w).size()));
    // The rows and the footer are read through indexes.
    QCOMPARE(test::full_scan_in_plan(c(), w.list.orderedSql(), w.list.values()), QString());
  }

  // The conditions by keys alone: Enter from the start date goes to the end
  // date, then to 确定, and Enter on 确定 hands the conditions over; Tab
  // reaches every box and both buttons.
  void conditions_by_keys() {
    Tywdjcx1* d = shell::window<Tywdjcx1>();
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->dxDateEdit1));
    QCOMPARE(test::not_reached_by_tab(d).join(QLatin1Char(' ')), QString());
    d->dxDateEdit1->setFocus();
    QCOMPARE(test::enter_walk(d, "BitBtn1"), (QStringList{"dxDateEdit2", "BitBtn1"}));
    result_flag = 0;
    QTest::keyClick(d->BitBtn1, Qt::Key_Return);
    QCOMPARE(result_flag, 1);
    QVERIFY(!d->isVisible());
  }

  // A reversed purchase receipt with invoicing, whose goods waited for the
  // warehouse and whose first line came from an order, copied into a draft:
  // a new number of the login date, the source's date and entered-by, no
  // reversal or invoicing marks, no goods moved, no order links, lines with
  // their dates as they were, no serials.
  void copies_into_draft() {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,zdr,hcd,hcbz,djgs,xjyhbm,dzbz,kpje,hh,skrq,draft,"
             "in_out_flag) values (10,?,'P1','JH-2026-06-01-1',1,'memo',50,'张三',1,1,null,'A1',1,20,40000,null,0,1)",
             {db::date_text(QDate(2026, 6, 1))});
    c().exec("insert into jhd (id,hh,spbm,scrq,sl,dj,je,kpje,fzsl,sptm,yyid,yyhh) "
             "values (10,1,'G1',null,2,10,20,20,1,'T1',52,1)");
    c().exec("insert into jhd (id,hh,spbm,scrq,sl,dj,je,kpje,fzsl) values (10,2,'G2',?,3,10,30,0,0)",
             {db::date_text(QDate(2026, 5, 1))});
    c().exec("insert into serial (spbm,sn,prindxid) values ('G1','SN1',10)");
    const int serials = c().scalar("select count(*) from serial").toInt();

    const ledgers::DraftCopy copy = ledgers::copy_to_draft(10);
    QCOMPARE(copy.id, qint64(11));
    QCOMPARE(copy.djbh, QString("JH-2026-06-30-1"));
    auto h = c().run("select * from prindx where id=11");
    QVERIFY(h.next());
    QCOMPARE(h.value("djbh").toString(), copy.djbh);
    QCOMPARE(db::to_date(h.value("rq")), QDate(2026, 6, 1));
    QCOMPARE(h.value("zdr").toString(), QString("张三"));
    QCOMPARE(h.value("xjyhbm").toString(), QString("A1"));
    for (const char* f : {"hcd", "hcbz", "dzbz", "kpje"}) QCOMPARE(db::to_double(h.value(f)), 0.0);
    QCOMPARE(db::to_int64(h.value("draft")), qint64(1));
    QCOMPARE(h.value("ifcheck").toString(), QString("f"));
    QCOMPARE(db::to_int64(h.value("hh")), qint64(1));
    QCOMPARE(db::to_int64(h.value("in_out_flag")), qint64(0));
    QVERIFY(h.value("skrq").isNull());
    QVERIFY(h.value("djgs").isNull());
    QVERIFY(h.value("jsr").isNull());
    auto l = c().run("select * from jhd where id=11 order by hh");
    QVERIFY(l.next());
    QVERIFY(l.value("scrq").isNull());
    QCOMPARE(l.value("sptm").toString(), QString("T1"));
    QCOMPARE(db::to_double(l.value("kpje")), 0.0);
    QCOMPARE(db::to_double(l.value("fzsl")), 0.0);
    QCOMPARE(db::to_double(l.value("je")), 20.0);
    QCOMPARE(db::to_int64(l.value("yyid")), qint64(0));
    QCOMPARE(db::to_int64(l.value("yyhh")), qint64(0));
    QVERIFY(l.next());
    QCOMPARE(db::to_date(l.value("scrq")), QDate(2026, 5, 1));
    QVERIFY(!l.next());
    QCOMPARE(c().scalar("select count(*) from serial").toInt(), serials);
    // The source is untouched.
    QCOMPARE(db::to_double(c().scalar("select kpje from jhd where id=10 and hh=1")), 20.0);
  }

  // From the list: a sales bill is copied with the success message and the
  // list read again; a payment copies nothing and says nothing.
  void copy_from_list() {
    header(1, 4, "XS-1", "bill", "张三", "01");
    header(2, 3, "FK-1", "payment", "张三", "01");
    c().exec("insert into xsd (id,hh,spbm,sl,je) values (1,1,'G1',1,10)");
    shell::ScriptedPrompter p;
    result_conditions = {};
    result_conditions.add("draft", shell::Match::Exact, 0);
    Tywdjcx w;
    w.take_conditions();
    w.select_row(1);
    const QString before = test::database_text(c());
    w.Button4Click();
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(test::database_text(c()), before);
    w.select_row(0);
    w.Button4Click();
    QCOMPARE(p.messages(), QStringList{"草稿复制成功,编号为: XS-2026-06-30-1"});
    QCOMPARE(c().scalar("select count(*) from xsd where id=3").toInt(), 1);
    QCOMPARE(c().scalar("select draft from prindx where id=3").toInt(), 1);
    QCOMPARE(w.total_rows(), 2);  // the draft is not among posted documents
  }

  // Header edit: written on 确定, not on 取消; without the kind's right the
  // button is off and nothing is written.
  void header_edit_needs_right() {
    header(1, 1, "JH-1", "old memo", "张三", "01");
    c().exec("insert into bmbm (bmbm,bmmc) values ('02','二部')");
    result_conditions = {};
    Tywdjcx w;
    w.take_conditions();
    QVERIFY(w.Button2->isEnabled());
    Tywdjcx2* e = shell::window<Tywdjcx2>();
    e->set_list(&w);
    e->FormShow();
    e->department->set("02", "二部");
    e->Edit1->setText("new memo");
    e->reject();
    QCOMPARE(c().scalar("select zy from prindx where id=1").toString(), QString("old memo"));
    e->FormShow();
    QCOMPARE(e->Edit1->text(), QString("old memo"));
    e->department->set("02", "二部");
    e->Edit1->setText("new memo");
    QVERIFY(e->okClick());
    QCOMPARE(c().scalar("select bmbm from prindx where id=1").toString(), QString("02"));
    QCOMPARE(c().scalar("select zy from prindx where id=1").toString(), QString("new memo"));
    QCOMPARE(w.list.value(0, "bmmc").toString(), QString("二部"));

    shell::OperatorRights none;
    set_current_rights(none);
    w.reload();
    QVERIFY(!w.Button2->isEnabled());
    e->FormShow();
    e->Edit1->setText("not allowed");
    QVERIFY(!e->okClick());
    QCOMPARE(c().scalar("select zy from prindx where id=1").toString(), QString("new memo"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the condition window
  // with a department and an entered-by chosen, and the list with reversed
  // documents in red, on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('P1','华联超市'),('P2','东方五金')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','销售部'),('02','采购部')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','李明'),('E2','王芳')");
    const char* const memos[] = {"五金配件", "办公用品", "补货", "（红字反冲）", "年末备货"};
    for (int i = 1; i <= 24; ++i) {
      const int kind = QList<int>{1, 4, 3, 6, 2, 5, 21, 9}.value(i % 8);
      c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcbz,zhekou,draft) "
               "values (?,?,?,?,?,?,?,?,?,?,?,100,0)",
               {i, db::date_text(today.addDays(-(24 - i))), i % 2 ? "P1" : "P2",
                QString("D-2026-06-%1-1").arg(i, 2, 10, QChar('0')), kind, memos[i % 5], i % 2 ? "E1" : "E2",
                i % 3 ? "01" : "02", (i == 9 ? -1 : 1) * 125.5 * i, "管理员", i == 8 || i == 9 ? 1 : 0});
    }
    Tywdjcx1* d = shell::window<Tywdjcx1>();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    d->department->set("01", "销售部");
    d->ComboBox1->setCurrentIndex(1);
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tywdjcx1.png"));
    d->okClick();
    Tywdjcx* w = shell::window<Tywdjcx>();
    result_conditions = {};
    result_conditions.add("draft", shell::Match::Exact, 0);
    w->show();
    w->setGeometry(0, 40, 1300, 700);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->select_row(3);
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tywdjcx.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(TywdjcxTest)
#include "dbtest_tywdjcx.moc"
