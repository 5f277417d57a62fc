// The order query's conditions as the list reads them: the order kind, the
// period with its end day included, partner and handler codes, number and
// memo matched literally (quotes, % and _ as typed), open delivery ranges
// and completion; each statement is served by an index. The list opens an
// order in its kind's window in mode 2 and reads again after a save there.
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "ledgers/orders/tddcx.h"
#include "ledgers/orders/tddcx1.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/frame/picker_field.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

class OrderConditionsTest : public QObject {
  Q_OBJECT
 private:
  // Emptied in cleanup, so the old account set is gone before init builds the next one.
  std::unique_ptr<test::AccountSet> set;

  // Returns the first column of each row in query order, so callers need an order by to compare
  // against a fixed list.
  QStringList numbers(const QString& sql, const QVariantList& values) {
    QStringList out;
    auto q = account_db().run(sql, values);
    while (q.next()) out << q.value(0).toString();
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    // The default period counts back 30 days from here, giving 2009-03-01 to 2009-03-31. The
    // seeded dates depend on it.
    login_date = QDateTime(QDate(2009, 3, 31), QTime(0, 0));
    account_db().exec("insert into ygbm (ygbm,ygmc) values ('E1','张三'),('E2','李四')");
    const char* insert =
        "insert into prindxdd (id,rq,djbh,dwbm,jsr,jhrq,wcbz,yzxbz,zy,je,zdr,djlx) values (?,?,?,?,?,?,?,0,?,10,'管理员',?)";
    // Values are id, date, number, partner, handler, delivery date, finished flag, memo and kind.
    // Near misses are deliberate: d02 against D02, JHD-1x0 against JHD-100%, and empty handler or
    // delivery date. Order 5 is the only one of kind 2, and order 6 differs by lying before the
    // period.
    const QList<QVariantList> rows = {
        {1, QDate(2009, 3, 2), "JHD-1", "D01", "E1", QDate(2009, 3, 10), 0, "它's 货", 1},
        {2, QDate(2009, 3, 5), "JHD-100%", "d02", "E2", QVariant(), 1, "50%_off", 1},
        {3, QDate(2009, 3, 10), "JHD-1x0", "D01", "E1", QDate(2009, 3, 20), 0, "50x off", 1},
        {4, QDate(2009, 3, 12), "JHD_2", "D02", QVariant(), QDate(2009, 3, 25), 1, "", 1},
        {5, QDate(2009, 3, 6), "XSD-1", "D01", "E1", QDate(2009, 3, 10), 0, "", 2},
        {6, QDate(2009, 1, 1), "JHD-OLD", "D01", "E1", QDate(2009, 3, 10), 0, "", 1},
    };
    for (const QVariantList& r : rows) account_db().exec(insert, r);
  }
  void cleanup() { set.reset(); }

  void lists_the_chosen_orders_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");    // object name of the box set
    QTest::addColumn<QString>("value");  // a date, a code, a text, an entry, or "typed:" text
    QTest::addColumn<QStringList>("expected");
    // The four orders of kind 1 within the default period; JHD-OLD of 2009-01-01 must stay out of
    // each result.
    const QStringList purchase = {"JHD-1", "JHD-100%", "JHD-1x0", "JHD_2"};
    QTest::newRow("purchase orders") << "1" << "" << "" << purchase;
    QTest::newRow("sales orders") << "2" << "" << "" << QStringList{"XSD-1"};
    QTest::newRow("end day included") << "1" << "dxDateEdit2" << "2009-03-10"
                                      << QStringList{"JHD-1", "JHD-100%", "JHD-1x0"};
    QTest::newRow("start") << "1" << "dxDateEdit1" << "2009-03-10" << QStringList{"JHD-1x0", "JHD_2"};
    // Order 2 holds d02 in lower case, so a match that ignored case would wrongly add JHD-100%.
    QTest::newRow("partner, code as stored") << "1" << "cxButtonEdit1" << "D02" << QStringList{"JHD_2"};
    QTest::newRow("handler") << "1" << "cxButtonEdit2" << "E1" << QStringList{"JHD-1", "JHD-1x0"};
    QTest::newRow("handler typed by name") << "1" << "cxButtonEdit2" << "typed:李四" << QStringList{"JHD-100%"};
    // As a wildcard, 0% would also find JHD-1x0, which contains a 0.
    QTest::newRow("number, % literal") << "1" << "Edit1" << "0%" << QStringList{"JHD-100%"};
    QTest::newRow("number, _ literal") << "1" << "Edit1" << "_" << QStringList{"JHD_2"};
    QTest::newRow("memo, quote") << "1" << "Edit2" << "'s" << QStringList{"JHD-1"};
    // Read as wildcards, %_ would match any memo that is not empty, so orders 1 and 3 would appear
    // too.
    QTest::newRow("memo, %_ literal") << "1" << "Edit2" << "%_" << QStringList{"JHD-100%"};
    QTest::newRow("delivery from") << "1" << "dxDateEdit3" << "2009-03-20" << QStringList{"JHD-1x0", "JHD_2"};
    // Order 2 has no delivery date and drops out of an open range; order 6 is due the same day as
    // order 1 but fails the period.
    QTest::newRow("delivery to") << "1" << "dxDateEdit4" << "2009-03-10" << QStringList{"JHD-1"};
    QTest::newRow("unfinished") << "1" << "ComboBox1" << "未完成" << QStringList{"JHD-1", "JHD-1x0"};
    QTest::newRow("finished") << "1" << "ComboBox1" << "已完成" << QStringList{"JHD-100%", "JHD_2"};
    QTest::newRow("all completion") << "1" << "ComboBox1" << "全部" << purchase;
  }
  void lists_the_chosen_orders() {
    QFETCH(QString, kind);
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    Tddcx1 dlg;
    // Must be set before FormShow, which takes the kind from it. The box is filled only after
    // FormShow, so the defaults cannot overwrite it.
    para1 = kind;
    dlg.FormShow();  // the period defaults to login_date - 30 .. login_date
    if (!box.isEmpty()) {
      QWidget* w = dlg.findChild<QWidget*>(box);
      QVERIFY(w);
      // The box's class picks how the value goes in. Whatever is neither a date, a combo nor a
      // cxButtonEdit is cast unchecked to QLineEdit, so a new row must name a box of one of these
      // types.
      if (auto* d = qobject_cast<ui::DateEdit*>(w)) {
        d->setDate(QDate::fromString(value, "yyyy-MM-dd"));
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentText(value);
      } else if (box.startsWith("cxButtonEdit")) {
        shell::PickerField* f = box == "cxButtonEdit1" ? dlg.partner : dlg.handler;
        if (value.startsWith("typed:")) {
          f->edit()->setText(value.mid(6));
          // setText does not emit textEdited, so the signal is sent by hand to imitate typing
          // before the field is entered and left. The row with 李四 then expects the order stored
          // under E2.
          emit f->edit()->textEdited(f->edit()->text());
          f->enter();
          f->leave();
        } else {
          f->set(value, value);
        }
      } else {
        static_cast<QLineEdit*>(w)->setText(value);
      }
    }
    dlg.ok();
    QCOMPARE(result_flag, 2);
    QCOMPARE(result2, kind);
    const shell::SqlCondition where = shell::render_sql(account_db(), result_conditions);
    const QString sql = "select djbh from prindxdd" + where.where() + " order by id";
    // Values are bound apart from the text; ordering by id matches the order of the expected
    // lists.
    QCOMPARE(numbers(sql, where.values), expected);
    QCOMPARE(test::full_scan_in_plan(account_db(), sql, where.values), QString());
  }

  void opens_an_order_in_its_window_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("window");
    QTest::addColumn<qint64>("id");
    QTest::newRow("purchase") << "1" << "进货订单查询" << "Tjhdd" << qint64(1);
    QTest::newRow("sales") << "2" << "销售订单查询" << "Txsdd" << qint64(5);
  }
  void opens_an_order_in_its_window() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, window);
    QFETCH(qint64, id);
    QStringList seen;
    // The order window: saves a new memo and says so.
    for (const char* name : {"Tjhdd", "Txsdd"})
      register_window_show(name, [&seen, name] {
        // Both windows are registered, so opening the wrong one shows up as a wrong name in seen
        // instead of passing unnoticed.
        seen << QString("%1:%2:%3:%4").arg(name).arg(open_mode).arg(open_id).arg(sel_id);
        account_db().exec("update prindxdd set zy='改过' where id=?", {open_id});
        // Tells the list that the window saved. The list must reread the row and clear this value,
        // which the last two checks confirm.
        return_value = "hc";
      });
    Tddcx1 conditions;
    para1 = kind;
    conditions.FormShow();
    // Has to come before read_conditions, since the list takes its kind and conditions from what
    // ok() leaves behind.
    conditions.ok();
    Tddcx list;
    list.read_conditions();
    QCOMPARE(list.windowTitle(), caption);
    QCOMPARE(list.current_value("id").toLongLong(), id);
    list.modifyClick();
    // Exactly one opening is allowed, in mode 2, with open_id and sel_id both the current order:
    // Tjhdd:2:1:1 for purchases, Txsdd:2:5:5 for sales.
    QCOMPARE(seen, QStringList{QString("%1:2:%2:%2").arg(window).arg(id)});
    QCOMPARE(list.current_value("zy").toString(), QString("改过"));
    QVERIFY(return_value.isEmpty());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the purchase orders of
  // the period with partner and handler names and the footer.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    // init seeds handler names only, so the partner names are added here.
    account_db().exec("insert into wldwbm (dwbm,dwmc) values ('D01','华联五金商行'),('D02','东方纸业')");
    // Replaces the uniform amount of 10 with distinct ones, 1234.5 for order 1 up to 4938 for
    // order 4.
    account_db().exec("update prindxdd set je=id*1234.5");
    Tddcx1 conditions;
    para1 = "1";
    conditions.FormShow();
    conditions.ok();
    Tddcx list;
    list.show();
    list.setGeometry(0, 50, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tddcx.png"));
  }
};

TALLYRA_TEST_MAIN(OrderConditionsTest)
#include "dbtest_order_conditions.moc"
