// The customer follow-up register: new customers, the list and its search,
// contacts recorded from the follow-up and new-contact windows, categories
// and the export of the list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "masterdata/customers/customers.h"
#include "platform/db/values.h"
#include "platform/excel/workbook_reader.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

namespace {
// Same text form as the date columns collectdate, contactdate and lastdate, so these can be
// compared as strings.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");
}

// The tests call the windows' own methods, mostly without showing them, and check three things:
// the recorded messages, the window's boxes and the rows in customer, contact and khfl. Windows
// come from the registry, so a window fetched twice within a test is the same one and keeps its
// boxes, which is how one window's answer can be checked in another.
class CustomersTest : public QObject {
  Q_OBJECT
 private:
  // A fresh account set for each test, which is why tests can count whole tables and update
  // customer without a where clause.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }
  QString text(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toString(); }

  // Fills the new-customer window and saves, returning whether the save was accepted. It adds a
  // message to the prompter either way, so callers that compare messages clear them first or count
  // from a known position.
  bool add_customer(const QString& full, const QString& shortName, const QString& tel = {}) {
    TFnewcustomer* w = shell::window<TFnewcustomer>();
    // Called by hand because the window is not shown. It puts the defaults in the boxes, and those
    // not overwritten below, such as the website www, end up in the stored row.
    w->FormShow();
    w->Edit1->setText(full);
    w->Edit2->setText(shortName);
    w->Edit4->setText(tel);
    w->Edit8->setText("li@example.com");
    return w->save();
  }
  // Reads the list's dataset as it stands and runs no search, so find() or refresh() has to come
  // first.
  QStringList listed() {
    TFclient_track* w = shell::window<TFclient_track>();
    QStringList out;
    for (int r = 0; r < w->ADOQuery1.rowCount(); ++r) out << w->ADOQuery1.text(r, "namefull");
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    // The operator's name is what ends up in xsdb of new customers and contacts.
    czy_name = "管理员";
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  void new_customers_and_their_refusals() {
    shell::ScriptedPrompter p;
    // A full name of blanks counts as empty, although the short name is filled in.
    QVERIFY(!add_customer("  ", "华东"));
    QVERIFY(add_customer("华东贸易有限公司", "华东"));
    QVERIFY(!add_customer("华东贸易二公司", "华东"));  // short name taken
    QVERIFY(!add_customer("华东贸易有限公司", "华东二"));  // full name taken
    QCOMPARE(p.messages(), (QStringList{"<客户全称><简称>不能为空！", "成功提交！",
                                        "<客户全称>或<简称>在客户记录中已存在，请查看一下！",
                                        "<客户全称>或<简称>在客户记录中已存在，请查看一下！"}));
    QCOMPARE(p.entries().first().caption, QString("提示　..."));
    db::Query q = c().run("select * from customer");
    QVERIFY(q.next());
    QCOMPARE(q.value("namefull").toString(), QString("华东贸易有限公司"));
    QCOMPARE(q.value("website").toString(), QString("www"));
    QCOMPARE(q.value("relation").toString(), QString("潜在客户"));
    QCOMPARE(q.value("step").toString(), QString("潜在"));
    QCOMPARE(q.value("collectdate").toString(), kToday);
    QCOMPARE(q.value("xsdb").toString(), QString("管理员"));
    // One row after four attempts: the three refusals wrote nothing.
    QVERIFY(!q.next());

    // 取消 empties every box, the defaults too.
    TFnewcustomer* w = shell::window<TFnewcustomer>();
    w->clear_boxes();
    QVERIFY(w->Edit1->text().isEmpty() && w->Edit9->text().isEmpty() && w->ComboBox4->currentText().isEmpty());
  }

  void search_and_the_contacted_split() {
    shell::ScriptedPrompter p;
    // The three customers are chosen so that each condition separates them: two share the 0571
    // prefix, one has a percent sign in its name, and below only 乙 gets a contact while 甲 and 丙
    // get different follow-up dates.
    QVERIFY(add_customer("甲公司", "甲", "0571-1"));
    QVERIFY(add_customer("乙公司", "乙", "0571-2"));
    QVERIFY(add_customer("丙100%公司", "丙", "021-3"));
    c().exec("insert into contact (custID, contactdate) select custID, '2026-01-02' from customer where nameshort='乙'");
    // 10 March lies inside the range of 1 to 15 March used below, and 20 March of the next
    // statement lies outside it.
    c().exec("update customer set backdate='2026-03-10' where nameshort='甲'");
    c().exec("update customer set backdate='2026-03-20' where nameshort='丙'");

    TFclient_track* w = shell::window<TFclient_track>();
    w->FormShow();
    w->find();
    QCOMPARE(listed(), (QStringList{"甲公司", "乙公司", "丙100%公司"}));
    QCOMPARE(w->Label1->text(), QString("   录数：3"));

    const struct {
      const char* condition;
      const char* name;
      const char* tel;
      QStringList expected;
    } cases[] = {
        {"未联系", "", "", {"甲公司", "丙100%公司"}},
        {"已联系", "", "", {"乙公司"}},
        {"回访日期", "", "", {"甲公司"}},
        {"", "100%", "", {"丙100%公司"}},  // % typed matches itself only
        {"", "甲%", "", {}},
        {"", "", "0571", {"甲公司", "乙公司"}},
    };
    for (const auto& k : cases) {
      // The condition counts only while the box is ticked. The last three cases leave 回访日期
      // standing in the combo box but untick it; 丙, dated 20 March, is still found by "100%", so
      // the leftover choice has no effect.
      w->CheckBox1->setChecked(*k.condition != 0);
      if (*k.condition) w->ComboBox1->setCurrentText(QString::fromUtf8(k.condition));
      // The range is set in every case but matters only for 回访日期: 未联系 still lists 丙, whose date is
      // outside it.
      w->DateTimePicker1->setDate(QDate(2026, 3, 1));
      w->DateTimePicker2->setDate(QDate(2026, 3, 15));
      // As a wildcard, 甲% would find 甲公司; the expected empty list shows that the sign is searched
      // for as a character.
      w->Edit2->setText(QString::fromUtf8(k.name));
      w->Edit3->setText(QString::fromUtf8(k.tel));
      w->find();
      QVERIFY2(listed() == k.expected, qPrintable(listed().join(",") + " / " + QString::fromUtf8(k.condition) + w->ComboBox1->currentText() + QString::number(w->CheckBox1->isChecked())));
    }
  }

  // Follows one contact through its life: handed over from the list, saved, changed on the detail
  // page, deleted, and saved again to outlive its customer. The steps build on each other, so
  // their order matters.
  void follow_up_records_a_contact() {
    shell::ScriptedPrompter p;
    QVERIFY(add_customer("甲公司", "甲"));
    c().exec("update customer set followstep='二访', keyman='王经理'");
    TFclient_track* list = shell::window<TFclient_track>();
    list->FormShow();
    list->find();
    list->handover = {};
    TFcus_track* w = shell::window<TFcus_track>();
    // What 跟踪客户 hands over, without showing the window.
    list->DBGrid1->selectRow(0);
    {
      const int r = 0;
      // The values are given by position: customer id, short name, step, full name, contact
      // person, and the address last. The id ties the saved contact to the customer whose dates
      // are updated with it.
      list->handover = {list->ADOQuery1.text(r, "custID"), "甲", "二访", "甲公司", "王经理", "", "", "", "li@example.com"};
    }
    // Has to come after the handover is set, since this is where the boxes are filled from it.
    w->FormShow();
    QCOMPARE(w->Edit1->text(), QString("甲"));
    QCOMPARE(w->Edit2->text(), QString("王经理"));
    QVERIFY(w->Edit7->isEmpty());

    // Drops the success message left by add_customer, so the next comparison sees only what
    // save_record says.
    p.clear();
    w->save_record();
    QCOMPARE(p.messages(), QStringList{"联系记录不能为空"});
    QCOMPARE(number("select count(*) from contact"), 0);

    // The quotes are part of the text and have to be stored as typed.
    w->Memo1->setPlainText("电话报价'100'");
    w->ComboBox2->setCurrentText("报价商议");
    w->copy_result();
    w->ComboBox3->setCurrentText("1.5");
    w->Edit7->setDate(QDate(2026, 4, 1));
    w->save_record();
    db::Query q = c().run("select * from contact");
    QVERIFY(q.next());
    QCOMPARE(q.value("nameshort").toString(), QString("甲"));
    QCOMPARE(q.value("contactman").toString(), QString("王经理"));
    QCOMPARE(q.value("saywords").toString(), QString("电话报价'100'"));
    QCOMPARE(q.value("result").toString(), QString("报价商议"));
    QCOMPARE(q.value("calltime").toString(), QString("1.5"));
    QCOMPARE(q.value("contactdate").toString(), kToday);
    QCOMPARE(q.value("xsdb").toString(), QString("管理员"));
    QCOMPARE(q.value("add1").toString().size(), 8);
    // Saving a contact also updates its customer: the next visit date goes to backdate and today
    // to lastdate, while the step handed over stays as it was.
    QCOMPARE(text("select backdate from customer"), QString("2026-04-01"));
    QCOMPARE(text("select lastdate from customer"), kToday);
    QCOMPARE(text("select followstep from customer"), QString("二访"));
    QCOMPARE(w->ADOQuery1.rowCount(), 1);

    // The detail page changes the record; deleting is refused there.
    w->DBGrid1->selectRow(0);
    w->show_detail();
    QCOMPARE(w->PageControl1->currentIndex(), 1);
    w->Edit9->setText("李会计");
    p.clear();
    // While the detail page is in front, delete gives the message for no selection even though a
    // row was selected before, and the contact stays.
    w->delete_record();
    QCOMPARE(p.messages(), QStringList{"没有选中，不能被删除！"});
    // Writes the changed contact and returns to the first page, where deleting is possible again.
    w->save_detail();
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(text("select contactman from contact"), QString("李会计"));
    // The answer is queued before the call that asks. With no the contact stays; with yes, below,
    // it goes.
    p.no();
    w->delete_record();
    QCOMPARE(number("select count(*) from contact"), 1);
    p.yes();
    w->delete_record();
    QCOMPARE(number("select count(*) from contact"), 0);

    // Deleting the customer keeps its contacts.
    w->save_record();
    // The first contact is gone by now, so a new one has just been saved to have something that
    // can remain. The list is read again before its customer is deleted.
    list->refresh();
    p.yes();
    list->delete_customer();
    QCOMPARE(number("select count(*) from customer"), 0);
    QCOMPARE(number("select count(*) from contact"), 1);
    p.clear();
    // The list is now empty, so the call ends with a message and needs no queued answer.
    list->delete_customer();
    QCOMPARE(p.messages(), QStringList{"没有选中，不能被删除！"});
  }

  // Besides malformed addresses, the refused rows hold characters with a meaning in a mailto link:
  // a question mark begins header fields, an ampersand adds another and a comma adds a recipient.
  void mail_only_for_a_plain_address_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "li.si@example.com" << true;
    QTest::newRow("two at") << "a@b@c" << false;
    QTest::newRow("no at") << "example.com" << false;
    QTest::newRow("blank") << "a b@c.com" << false;
    QTest::newRow("header") << "a@c.com?bcc=x@y.com" << false;
    QTest::newRow("more recipients") << "a@c.com,b@d.com" << false;
    QTest::newRow("ampersand") << "a@c.com&body=x" << false;
    QTest::newRow("empty") << "" << false;
  }
  void mail_only_for_a_plain_address() {
    QFETCH(QString, address);
    QFETCH(bool, plain);
    QCOMPARE(customers::plain_mail_address(address), plain);
    TFcus_track* w = shell::window<TFcus_track>();
    w->Edit6->setText("  " + address + " ");
    QCOMPARE(w->mail_url(), plain ? "mailto:" + address : QString());
  }

  void new_contact_once_per_showing() {
    shell::ScriptedPrompter p;
    QVERIFY(add_customer("杭州Abc贸易", "杭A"));
    c().exec("update customer set keyman='赵', tel='88', email='z@x.cn'");
    TFnewcontact* w = shell::window<TFnewcontact>();
    w->FormShow();
    p.clear();
    // With no keyword typed, saving and searching each refuse with their own message, in the order
    // of the two calls.
    w->save();
    w->search();
    QCOMPARE(p.messages(), (QStringList{"请输入客户查询关键字,查出客户来产生联系！", "请输入要找的客户的关键字！"}));
    w->Edit1->setText("abc");  // letters match whatever their case
    w->search();
    // The search lists its hits in the combo box and fills person, telephone and address from the
    // customer found.
    QCOMPARE(w->ComboBox1->count(), 1);
    QCOMPARE(w->Edit2->text(), QString("赵"));
    QCOMPARE(w->Edit3->text(), QString("88"));
    QCOMPARE(w->Edit6->text(), QString("z@x.cn"));
    w->Memo1->setPlainText("上门");
    p.clear();
    QVERIFY(w->save());
    // The second save in the same showing returns false and adds no row, so pressing the button
    // twice records one contact.
    QVERIFY(!w->save());
    QCOMPARE(p.messages().first(), QString("提交成功！"));
    QCOMPARE(number("select count(*) from contact"), 1);
    QCOMPARE(text("select nameshort from contact"), QString("杭A"));
    QCOMPARE(text("select lastdate from customer"), kToday);
    // Showing the window again permits one more save, and no new search is needed for it.
    w->FormShow();
    QVERIFY(w->save());
    QCOMPARE(number("select count(*) from contact"), 2);
  }

  void categories_answer_their_opener() {
    shell::ScriptedPrompter p;
    TFkhfl* w = shell::window<TFkhfl>();
    w->FormShow();
    w->Edit1->setText("01");
    w->Edit2->setText("重点客户");
    QVERIFY(w->add());
    w->Edit1->setText("01");
    w->Edit2->setText("别的");
    QVERIFY(!w->add());
    w->Edit1->setText("02");
    w->Edit2->setText(" ");
    QVERIFY(!w->add());
    // Only the two refusals appear here: the successful add said nothing.
    QCOMPARE(p.messages(), (QStringList{"分类编码重复", "编码与名称不能为空"}));
    QCOMPARE(p.entries().last().caption, QString("提示..."));
    // The row's own code may stay when it is changed.
    w->DBGrid1->selectRow(0);
    w->Edit1->setText("01");
    w->Edit2->setText("重要客户");
    QVERIFY(w->modify());
    QCOMPARE(text("select flmc from khfl where flbm='01'"), QString("重要客户"));

    // Label3 holds which window asked: 1 sends the selected category's name to Edit1 of the list
    // window, 2 to Edit12 of the new-customer window.
    w->Label3->setText("1");
    w->DBGrid1->selectRow(0);
    w->confirm();
    QCOMPARE(shell::window<TFclient_track>()->Edit1->text(), QString("重要客户"));
    w->Label3->setText("2");
    w->confirm();
    QCOMPARE(shell::window<TFnewcustomer>()->Edit12->text(), QString("重要客户"));
  }

  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("TALLYRA_SHOTS not set");
    shell::ScriptedPrompter p;
    QVERIFY(add_customer("华东贸易有限公司", "华东", "0571-88886666"));
    QVERIFY(add_customer("杭州五金商行", "杭五", "0571-12345678"));
    // Raises the window and waits 1200 ms for it to be painted before taking the picture, then
    // hides it so that it cannot cover the next one.
    auto shoot = [&](QWidget* w, const QString& name) {
      w->move(20, 20);
      w->show();
      w->raise();
      w->activateWindow();
      QTest::qWait(1200);
      shots::shoot(dir + "/" + name);
      w->hide();
    };
    TFclient_track* list = shell::window<TFclient_track>();
    list->show();
    list->find();
    shoot(list, "client_track.png");
    // The follow-up window is opened straight from the registry here, so the values it shows are
    // put into the list's handover by hand.
    list->handover = {list->ADOQuery1.text(0, "custID"), "华东", "", "华东贸易有限公司", "王", "", "0571", "", "a@b.cn"};
    shoot(shell::window<TFcus_track>(), "cus_track.png");
    shoot(shell::window<TFnewcustomer>(), "newcustomer.png");
    TFnewcontact* nc = shell::window<TFnewcontact>();
    nc->Edit1->setText("华东");
    nc->search();
    shoot(nc, "newcontact.png");
    shoot(shell::window<TFkhfl>(), "khfl.png");
  }

  void lookups_use_indexes() {
    // The statements are examined by their query plan, so the tables may be empty and the values
    // serve only to fill the placeholders.
    const struct {
      const char* sql;
      QVariantList values;
    } statements[] = {
        {"select count(*) from customer where namefull=? or nameshort=?", {"a", "b"}},
        {"select * from contact where custID=? order by id", {1}},
        {"select * from customer where custID=?", {1}},
        {"update customer set lastdate=? where custID=?", {"2026-01-01", 1}},
        {"select * from customer where backdate between ? and ? and 1=1 order by custID", {"2026-01-01", "2026-02-01"}},
        {"select 1 from khfl where flbm=?", {"01"}},
    };
    // An empty answer means that no table is scanned in full; otherwise the statement itself is
    // printed as the failure.
    for (const auto& s : statements) QVERIFY2(test::full_scan_in_plan(c(), s.sql, s.values).isEmpty(), s.sql);
    // The same holds for comparisons that ignore case: the expression from ciEquals has to match
    // an index too.
    QVERIFY(test::full_scan_in_plan(c(), "select 1 from spbm where " + c().ciEquals("spbm") + " limit 1", {"a"}).isEmpty());
    QVERIFY(test::full_scan_in_plan(c(), "select 1 from wldwbm where " + c().ciEquals("dwbm") + " limit 1", {"a"}).isEmpty());
  }

  void export_reads_back_as_the_grid() {
    shell::ScriptedPrompter p;
    // The name begins like a formula and the telephone contains quotes. Both have to come back as
    // text, so the name must not turn into 3.
    QVERIFY(add_customer("=1+2 公司", "甲", "0571-\"88\""));
    QVERIFY(add_customer("乙公司", "乙", "007"));
    TFclient_track* w = shell::window<TFclient_track>();
    w->FormShow();
    w->find();
    QTemporaryDir dir;
    const QString path = dir.filePath("客户.xlsx");
    QString error;
    QVERIFY2(w->export_to(path, &error), qPrintable(error));
    excel::WorkbookReader book;
    QCOMPARE(book.read(path), excel::WorkbookReader::Status::Ok);
    const QAbstractItemModel* m = w->DBGrid1->model();
    // One row more than the grid, because row 0 of the sheet holds the column titles; grid row r
    // is therefore sheet row r + 1.
    QCOMPARE(book.rowCount(), m->rowCount() + 1);
    for (int col = 0; col < m->columnCount(); ++col) {
      QCOMPARE(book.text(0, col), m->headerData(col, Qt::Horizontal).toString());
      for (int r = 0; r < m->rowCount(); ++r) QCOMPARE(book.text(r + 1, col), m->index(r, col).data().toString());
    }
    QCOMPARE(book.text(1, 0), QString("=1+2 公司"));
    // Read as a number, 007 would lose its leading zeros.
    QCOMPARE(book.text(2, 5), QString("007"));
  }

  // An export to a folder that is not there writes nothing and says so in
  // Chinese, naming the file written and why.
  void export_not_written() {
    shell::ScriptedPrompter p;
    QVERIFY(add_customer("丙公司", "丙", "007"));
    TFclient_track* w = shell::window<TFclient_track>();
    w->FormShow();
    w->find();
    QTemporaryDir dir;
    // Given without an extension; the export adds .xlsx itself, as the message and the check for
    // the file both show.
    const QString asked = dir.filePath("missing/客户");
    // add_customer has already left its success message, so only those from this position on
    // belong to the export.
    const qsizetype before = p.messages().size();
    // Queued before the click, as the reply to the question for the file name.
    p.answer(asked);
    w->export_click();
    QCOMPARE(p.messages().mid(before), QStringList{QStringLiteral("不能写入 %1.xlsx：文件夹不存在").arg(asked)});
    QVERIFY(!QFileInfo::exists(asked + ".xlsx"));
    // The grid has to be usable again after a failed export as well.
    QVERIFY(w->DBGrid1->isEnabled());
  }
};

// Supplies main for this test class. The moc output follows because a Q_OBJECT class declared in a
// .cpp needs it included there.
TALLYRA_TEST_MAIN(CustomersTest)
#include "dbtest_customers.moc"
