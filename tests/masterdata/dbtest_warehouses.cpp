// Warehouses: the edit window and the picker's quick-add (category required
// only in the first), capacity limits null until typed, and the picker that
// takes the caller's text at its first search.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/masterdata/boxes.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

using test::box;
using test::column;
using test::shown;
using test::type;

class WarehousesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void categories() {
    c().exec("insert into ckflbm (id, parent, flbm, flmc) values ('02', '01', '0101', '成品'), "
             "('01', '-1', '01', '总库'), ('03', '-1', '02', '成品')");
  }

  // The edit window on a new row of the list, or on the list's row.
  Tckbm1* edit_in_list(int row = -1) {
    auto* list = shell::window<Tckbm>();
    list->show();
    if (row < 0) list->append_row();
    else list->select_row(row);
    auto* e = shell::window<Tckbm1>();
    e->set_list(list);
    open_mode = row < 0 ? 1 : 2;
    test::show_active(e);
    return e;
  }

  // The quick-add on a new row of the picker, as its 新增 opens it.
  Tckbmgu* quick_add() {
    auto* p = shell::window<Tckbmcx>();
    p->show();
    p->append_row();
    auto* e = shell::window<Tckbmgu>();
    e->set_list(p);
    open_mode = 1;
    test::show_active(e);
    return e;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    czy_id = 1;
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // By keys alone: Tab reaches every box and button of the warehouse record
  // and of its quick-add.
  void keyboard() {
    categories();
    shell::ScriptedPrompter prompts;
    Tckbm1* e = edit_in_list();
    QCOMPARE(test::not_reached_by_tab(e).join(QLatin1Char(' ')), QString());
    e->reject();
    Tckbmgu* q = quick_add();
    QCOMPARE(test::not_reached_by_tab(q).join(QLatin1Char(' ')), QString());
    q->reject();
  }

  void checks_in_order_data() {
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    for (bool quick : {false, true}) {
      const QString w = quick ? "Tckbmgu " : "Tckbm1 ";
      QTest::newRow(qPrintable(w + "no code")) << quick << " " << "" << "" << "请输入编码。   " << "DBEdit1";
      QTest::newRow(qPrintable(w + "code taken")) << quick << "01" << "" << "" << "编码重复,请重新输入。  "
                                                  << "DBEdit1";
      QTest::newRow(qPrintable(w + "no name")) << quick << "09" << " " << "" << "请输入名称。   " << "DBEdit2";
    }
    // The category is required in the edit window only.
    QTest::newRow("Tckbm1 no category") << false << "09" << "新库" << "" << "分类不能为空" << "Edit1";
    QTest::newRow("Tckbm1 category not found") << false << "09" << "新库" << "没有" << "分类不能为空" << "Edit1";
    QTest::newRow("Tckbmgu no category") << true << "09" << "新库" << "" << "" << "";
    QTest::newRow("Tckbm1 category") << false << "09" << "新库" << "总库" << "" << "";
  }
  void checks_in_order() {
    QFETCH(bool, quick);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    categories();
    c().exec("insert into ckbm (ckbm, ckmc) values ('01', '已有')");
    shell::ScriptedPrompter prompts;
    masterdata::FlatEditBase* e = quick ? static_cast<masterdata::FlatEditBase*>(quick_add()) : edit_in_list();
    box(e, "DBEdit1")->setText(code);
    box(e, "DBEdit2")->setText(name);
    box(e, "Edit1")->setText(category);
    const bool saved = e->savedata();
    QCOMPARE(saved, message.isEmpty());
    if (saved) {
      QVERIFY(prompts.messages().isEmpty());
      QCOMPARE(return_value, code);
      QCOMPARE(c().scalar("select count(*) from ckbm where ckbm=?", {code}).toInt(), 1);
      QCOMPARE(c().scalar("select fl from ckbm where ckbm=?", {code}).toString(), category.isEmpty() ? "" : "01");
    } else {
      QCOMPARE(prompts.messages(), QStringList{message});
      QCOMPARE(e->focusWidget()->objectName(), focus);
    }
    e->reject();
    QCOMPARE(c().scalar("select count(*) from ckbm").toInt(), saved ? 2 : 1);
  }

  // A limit never typed stays null (no capacity); typed and cleared it is 0.
  void capacity_null_until_typed_data() {
    QTest::addColumn<QString>("typed");  // "-": not touched
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("never typed") << "-" << QVariant();
    QTest::newRow("typed and cleared") << "" << QVariant(0);
    QTest::newRow("typed") << "500" << QVariant(500);
    QTest::newRow("typed 0") << "0" << QVariant(0);
  }
  void capacity_null_until_typed() {
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    categories();
    Tckbm1* e = edit_in_list();
    QCOMPARE(box(e, "DBEdit3")->text(), QStringLiteral("0"));  // null shows as 0
    box(e, "DBEdit1")->setText("K1");
    box(e, "DBEdit2")->setText("一号库");
    box(e, "Edit1")->setText("01");
    if (typed != "-") {
      type(box(e, "DBEdit3"), "7");
      type(box(e, "DBEdit3"), typed);
    }
    e->okClick();
    QVERIFY(!e->isVisible());
    const QVariant kcsx = c().scalar("select kcsx from ckbm where ckbm='K1'");
    QCOMPARE(kcsx.isNull(), stored.isNull());
    if (!stored.isNull()) QCOMPARE(db::to_int64(kcsx), db::to_int64(stored));
    QVERIFY(c().scalar("select kcxx from ckbm where ckbm='K1'").isNull());

    // Editing something else keeps a null limit null.
    auto* list = shell::window<Tckbm>();
    list->FormShow();
    e = edit_in_list(0);
    QCOMPARE(box(e, "Edit1")->text(), QStringLiteral("总库"));
    box(e, "DBEdit2")->setText("一号仓库");
    QVERIFY(e->savedata());
    e->reject();
    QCOMPARE(c().scalar("select kcsx from ckbm where ckbm='K1'").isNull(), stored.isNull());
    QVERIFY(c().scalar("select kcxx from ckbm where ckbm='K1'").isNull());
  }

  // Enter in the category box offers the picker only while it is empty,
  // then moves to the remark once it names a category; in the quick-add it
  // always offers the picker and stays.
  void category_box_enter() {
    categories();
    Tckbm1* e = edit_in_list();
    test::ModalScript script;
    script.on("Tckflbmcx", [](QWidget* w) {
      QCOMPARE(para1, QString());
      auto* p = static_cast<Tckflbmcx*>(w);
      p->dxDBGrid1->setCurrentIndex(p->dxDBGrid1->model()->index(2, 0));  // 02 成品
      p->choose();
    });
    QLineEdit* cat = box(e, "Edit1");
    cat->setFocus();
    QTest::keyClick(cat, Qt::Key_Return);
    QVERIFY(script.done());
    QCOMPARE(cat->text(), QStringLiteral("成品"));
    QCOMPARE(e->lookup_code("fl").toString(), QStringLiteral("02"));
    QCOMPARE(e->focusWidget()->objectName(), QStringLiteral("DBEdit5"));
    cat->setFocus();
    QTest::keyClick(cat, Qt::Key_Return);  // no picker now
    QCOMPARE(e->focusWidget()->objectName(), QStringLiteral("DBEdit5"));
    e->reject();

    Tckbmgu* q = quick_add();
    test::ModalScript again;
    again.on("Tckflbmcx", [](QWidget* w) { static_cast<Tckflbmcx*>(w)->choose(); });
    cat = box(q, "Edit1");
    cat->setFocus();
    cat->setText("总库");
    QTest::keyClick(cat, Qt::Key_Return);
    QVERIFY(again.done());
    QCOMPARE(q->lookup_code("fl").toString(), QStringLiteral("01"));
    QCOMPARE(q->focusWidget(), cat);
    q->reject();
  }

  void picker_takes_the_preset_at_the_first_search() {
    categories();
    c().exec("insert into ckbm (ckbm, ckmc, fl) values ('A1', '东库', '0101'), ('A2', '西库', '02'), "
             "('B1', '南库', '0101'), ('C_1', '北库', '01')");
    auto* p = shell::window<Tckbmcx>();
    result_flag = 2;
    para1 = "a";
    p->show();
    QCOMPARE(result_flag, 0);
    QCOMPARE(shown(*p), (QStringList{"A1", "A2", "B1", "C_1"}));
    QCOMPARE(p->Edit1->text(), QString());
    // Tree in the order the rows came: 成品 (0101) before its parent stays on top.
    QCOMPARE(p->TreeView1->topLevelItemCount(), 3);

    p->SpeedButton1->click();
    QCOMPARE(shown(*p), (QStringList{"A1", "A2"}));
    QCOMPARE(para1, QString());
    p->SpeedButton1->click();
    QCOMPARE(shown(*p), (QStringList{"A1", "A2", "B1", "C_1"}));
    p->Edit1->setText("_");
    p->search();
    QCOMPARE(shown(*p), QStringList{"C_1"});
    p->ComboBox1->setCurrentIndex(1);
    p->Edit1->setText("南");
    p->search();
    QCOMPARE(shown(*p), QStringList{"B1"});

    // Two categories named 成品: the node shows the first's warehouses.
    p->tree_click(0);
    QCOMPARE(shown(*p), (QStringList{"A1", "B1"}));
    p->choose();
    QCOMPARE(result_flag, 2);
    QCOMPARE(sel_ckbm, QStringLiteral("A1"));
    QCOMPARE(sel_ckmc, QStringLiteral("东库"));
    QVERIFY(!p->isVisible());

    // A cancel after an earlier choice reports nothing chosen.
    p->show();
    p->cancel();
    QCOMPARE(result_flag, 0);
    QCOMPARE(sel_ckbm, QStringLiteral("A1"));
  }

  // 新增 adds a warehouse through the quick-add; it stays current in the
  // picker, ready to be chosen.
  void picker_quick_add() {
    c().exec("insert into ckbm (ckbm, ckmc) values ('A1', '东库'), ('C1', '北库')");
    auto* p = shell::window<Tckbmcx>();
    p->show();
    p->Edit1->setText("C");
    p->search();
    test::ModalScript script;
    script.on("Tckbmgu", [](QWidget* w) {
      auto* q = static_cast<Tckbmgu*>(w);
      box(q, "DBEdit1")->setText("B1");
      box(q, "DBEdit2")->setText("新库");
      q->okClick();
    });
    p->BitBtn3->click();
    QVERIFY(script.done());
    QCOMPARE(p->current_code(), QStringLiteral("B1"));
    QCOMPARE(c().scalar("select ckmc from ckbm where ckbm='B1'").toString(), QStringLiteral("新库"));
    p->choose();
    QCOMPARE(sel_ckbm, QStringLiteral("B1"));

    // A quick-add left unsaved leaves no row behind.
    p->show();
    test::ModalScript cancel;
    cancel.on("Tckbmgu", [](QWidget* w) {
      box(w, "DBEdit1")->setText("Z9");
      static_cast<QDialog*>(w)->reject();
    });
    p->BitBtn3->click();
    QVERIFY(cancel.done());
    QCOMPARE(p->ADOQuery1.rowCount(), 3);
    QCOMPARE(c().scalar("select count(*) from ckbm").toInt(), 3);
    p->cancel();
  }
};

TALLYRA_TEST_MAIN(WarehousesTest)
#include "dbtest_warehouses.moc"
