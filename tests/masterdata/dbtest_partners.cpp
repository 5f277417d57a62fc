// Partners: the edit window's checks in their order, codes of used partners,
// lookup boxes, view mode, the list's conditions and print, and the picker's
// search that waits for Enter and then narrows what it loaded.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "masterdata/cards/cards.h"
#include "masterdata/categories/categories.h"
#include "masterdata/common/use_check.h"
#include "masterdata/register.h"
#include "masterdata/partners/partners.h"
#include "masterdata/regions/regions.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/masterdata/boxes.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

using test::box;
using test::column;
using test::shown;
using test::type;

class PartnersTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }

  void categories() {
    c().exec("insert into wlflbm (id, parent, flbm, flmc, pybm, leval, sonnum) values "
             "('01', '-1', '01', '客户', 'KH', 1, -1), ('02', '01', '0101', '批发', 'PF', 2, 0), "
             "('03', '-1', '02', '供应商', 'GYS', 1, 0), ('04', '-1', '03', '批发', 'PF', 1, 0)");
    c().exec("insert into dqbm (dqbm, dqmc) values ('01', '华东'), ('02', '华南')");
  }

  // The edit window as the list opens it.
  Twldwbm1* edit(int mode, const QString& code = {}) {
    auto* e = shell::window<Twldwbm1>();
    open_mode = mode;
    para1 = code;
    test::show_active(e);
    return e;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    reset_shared_state();
    czy_id = 1;
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // Each check refuses in its turn, with its message, its field focused.
  void save_checks_in_order_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no code") << " " << "-1" << "-1" << "" << "" << "请输入单位编码。   " << "DBEdit1";
    QTest::newRow("term below 0") << "P9" << "-1" << "-1" << "" << "" << "收款期限不能小于0。   " << "DBEdit10";
    QTest::newRow("limit below 0") << "P9" << "30" << "-1" << "" << "" << "受信额度不能小于0。   " << "DBEdit11";
    QTest::newRow("no category") << "P9" << "30" << "" << "" << "" << "分类不能为空" << "Edit2";
    QTest::newRow("category not found") << "P9" << "" << "" << "没有" << "" << "分类不能为空" << "Edit2";
    QTest::newRow("code taken") << "P1" << "" << "" << "0101" << "" << "单位编码重复,请重新输入。  " << "DBEdit1";
    QTest::newRow("code taken, other case") << "p1" << "" << "" << "0101" << "" << "单位编码重复,请重新输入。  "
                                            << "DBEdit1";
    QTest::newRow("no name") << "P9" << "" << "" << "0101" << " " << "请输入单位名称。   " << "DBEdit3";
  }
  void save_checks_in_order() {
    QFETCH(QString, code);
    QFETCH(QString, term);
    QFETCH(QString, limit);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl) values ('P1', '已有', '0101')");
    shell::ScriptedPrompter prompts;
    Twldwbm1* e = edit(1);
    box(e, "DBEdit1")->setText(code);
    type(box(e, "DBEdit10"), term);
    type(box(e, "DBEdit11"), limit);
    box(e, "Edit2")->setText(category);
    box(e, "DBEdit3")->setText(name);
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.messages(), QStringList{message});
    QCOMPARE(e->focusWidget()->objectName(), focus);
    e->reject();
    QCOMPARE(number("select count(*) from wldwbm"), qint64(1));
  }

  // By keys alone: Tab reaches every box and button of the partner record,
  // in adding, editing and viewing; Enter on a focused button presses it.
  void keyboard_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << 1;
    QTest::newRow("edit") << 2;
    QTest::newRow("view") << 3;
  }
  void keyboard() {
    QFETCH(int, mode);
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl) values ('P1', '已有', '0101')");
    shell::ScriptedPrompter prompts;
    Twldwbm1* e = edit(mode, mode == 1 ? QString() : QStringLiteral("P1"));
    QCOMPARE(test::not_reached_by_tab(e).join(QLatin1Char(' ')), QString());
    auto* cancel = e->findChild<QPushButton*>("BitBtn3");
    QVERIFY(cancel);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QVERIFY(!e->isVisible());
  }

  void saving_a_new_partner() {
    categories();
    shell::ScriptedPrompter prompts;
    Twldwbm1* e = edit(1);
    box(e, "DBEdit1")->setText(" K01 ");
    box(e, "DBEdit3")->setText("张三商行");
    box(e, "Edit1")->setText("华南");  // region by name
    box(e, "Edit2")->setText("0101");  // category by code
    // Term and limit left empty are stored as 0.
    type(box(e, "DBEdit10"), "");
    QCOMPARE(box(e, "DBEdit10")->text(), QString());
    box(e, "DBEdit11")->setFocus();
    QCOMPARE(box(e, "DBEdit10")->text(), QStringLiteral("0"));
    QVERIFY(e->savedata());
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(return_value, QStringLiteral("K01"));
    QCOMPARE(box(e, "Edit1")->text(), QStringLiteral("华南"));
    db::Query q = c().run("select dq, fl, pybm, skqx, ysksx, zz, qmys from wldwbm where dwbm='K01'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("02"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("0101"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("ZSSX"));  // 行 read as xing
    QCOMPARE(db::to_int64(q.value(3)), qint64(0));
    QCOMPARE(db::to_int64(q.value(4)), qint64(0));
    QCOMPARE(db::to_int64(q.value(5)), qint64(0));
    QCOMPARE(db::to_double(q.value(6)), 0.0);

    // 增加 starts another partner at once; 确定 on it saves and closes.
    e->addClick();
    QCOMPARE(e->mode(), 1);
    QCOMPARE(box(e, "DBEdit1")->text(), QString());
    QCOMPARE(box(e, "Edit2")->text(), QString());
    box(e, "DBEdit1")->setText("K02");
    box(e, "DBEdit3")->setText("李四");
    box(e, "Edit2")->setText("供应商");
    type(box(e, "DBEdit10"), "9999");
    e->okClick();
    QVERIFY(!e->isVisible());
    QCOMPARE(number("select skqx from wldwbm where dwbm='K02'"), qint64(9999));
    QCOMPARE(c().scalar("select fl from wldwbm where dwbm='K02'").toString(), QStringLiteral("02"));
    QVERIFY(prompts.messages().isEmpty());
  }

  // A partner that documents name keeps its code; an unused one changes.
  void codes_of_used_partners() {
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl) values ('U1', '用过', '0101'), ('N1', '没用', '0101')");
    c().exec("insert into prindx (id, djlx, dwbm) values (1, 4, 'U1')");
    shell::ScriptedPrompter prompts;
    Twldwbm1* e = edit(2, "U1");
    QCOMPARE(box(e, "DBEdit3")->text(), QStringLiteral("用过"));
    QCOMPARE(box(e, "Edit2")->text(), QStringLiteral("批发"));
    box(e, "DBEdit1")->setText("U2");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.messages(), QStringList{"该单位已经被使用,不能修改单位编码"});
    // Its other fields may change.
    box(e, "DBEdit1")->setText("U1");
    box(e, "DBEdit3")->setText("用过的");
    QVERIFY(e->savedata());
    e->reject();
    QCOMPARE(c().scalar("select dwmc from wldwbm where dwbm='U1'").toString(), QStringLiteral("用过的"));

    prompts.clear();
    e = edit(2, "N1");
    box(e, "DBEdit1")->setText("N2");
    QVERIFY(e->savedata());
    QVERIFY(prompts.messages().isEmpty());
    e->reject();
    QCOMPARE(number("select count(*) from wldwbm where dwbm in ('N1', 'N2')"), qint64(1));
    QCOMPARE(c().scalar("select dwmc from wldwbm where dwbm='N2'").toString(), QStringLiteral("没用"));

    // The list refuses to delete the used one.
    prompts.clear();
    auto* list = shell::window<Twldwbm>();
    list->show();
    list->reopen_at("U1");
    list->delete_row();
    QCOMPARE(prompts.lastMessage(), QStringLiteral("已使用不能删除。   "));
    QCOMPARE(number("select count(*) from wldwbm"), qint64(2));
    list->reopen_at("N2");
    list->delete_row();
    QCOMPARE(number("select count(*) from wldwbm"), qint64(1));
    list->hide();
  }

  // Every place a partner, warehouse or card is named is found by an index.
  void use_checks_find_rows_by_index_data() {
    QTest::addColumn<QString>("sql");
    for (const char* s : {"select 1 from prindx where dwbm = ? limit 1", "select 1 from prindxdd where dwbm = ? limit 1",
                          "select 1 from prindxcg where dwbm = ? limit 1", "select 1 from jjsptz where dwbm = ? limit 1",
                          "select 1 from jcsptz where dwbm = ? limit 1", "select 1 from wtdxtz where dwbm = ? limit 1",
                          "select 1 from pricetrack where wldwbm = ? limit 1",
                          "select 1 from pricetracktuihuo where wldwbm = ? limit 1",
                          "select 1 from prindx where ckbm = ? limit 1", "select 1 from prindx where ckbm2 = ? limit 1",
                          "select 1 from prindxdd where ckbm = ? limit 1", "select 1 from prindxcg where ckbm = ? limit 1",
                          "select 1 from sptz where ckbm = ? limit 1", "select 1 from sppctz where ckbm = ? limit 1",
                          "select 1 from prindx where kh = ? limit 1", "select 1 from prindxcg where kh = ? limit 1"})
      QTest::newRow(s) << QString::fromLatin1(s);
  }
  void use_checks_find_rows_by_index() {
    QFETCH(QString, sql);
    QCOMPARE(test::full_scan_in_plan(c(), sql, {"X"}), QString());
  }

  void view_mode_saves_nothing() {
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl, dq) values ('V1', '看看', '02', '01')");
    Twldwbm1* e = edit(3, "V1");
    QVERIFY(!e->BitBtn1->isEnabled());
    QVERIFY(!e->BitBtn2->isEnabled());
    QVERIFY(box(e, "DBEdit3")->isReadOnly());
    QCOMPARE(box(e, "Edit1")->text(), QStringLiteral("华东"));
    QCOMPARE(box(e, "Edit2")->text(), QStringLiteral("供应商"));
    e->ADOQuery1.setValue(0, "dwmc", QStringLiteral("改了"));
    QVERIFY(!e->savedata());
    e->reject();
    QCOMPARE(c().scalar("select dwmc from wldwbm where dwbm='V1'").toString(), QStringLiteral("看看"));
  }

  // The lookup boxes: a text resolved by code or name when left, emptied
  // when nothing matches; Enter offers the picker and moves on.
  void lookup_boxes() {
    categories();
    shell::ScriptedPrompter prompts;
    Twldwbm1* e = edit(1);
    QLineEdit* region = box(e, "Edit1");
    QVERIFY(qobject_cast<ui::ButtonEdit*>(region));
    region->setFocus();
    region->setText("01");
    box(e, "DBEdit8")->setFocus();
    QCOMPARE(region->text(), QStringLiteral("华东"));
    QCOMPARE(e->lookup_code("dq").toString(), QStringLiteral("01"));
    region->setFocus();
    region->setText("西北");
    box(e, "DBEdit8")->setFocus();
    QCOMPARE(region->text(), QString());
    QVERIFY(e->lookup_code("dq").isNull());

    // Enter shows the picker with the box text; its choice fills the box.
    test::ModalScript script;
    script.on("Tdqbmcx", [](QWidget* w) {
      auto* p = static_cast<Tdqbmcx*>(w);
      QCOMPARE(para1, QStringLiteral("华南"));
      p->choose();
    });
    region->setFocus();
    region->setText("华南");
    QTest::keyClick(region, Qt::Key_Return);
    QVERIFY(script.done());
    QCOMPARE(region->text(), QStringLiteral("华南"));
    QCOMPARE(e->lookup_code("dq").toString(), QStringLiteral("02"));
    QCOMPARE(e->focusWidget()->objectName(), QStringLiteral("DBEdit8"));  // 税号
    e->reject();
  }

  // The list applies the conditions with bound values: ' % and _ match only
  // themselves.
  void conditions_match_literally_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("quote") << "" << "'" << "" << QStringList{"A'1"};
    QTest::newRow("percent") << "%" << "" << "" << QStringList{"B%1"};
    QTest::newRow("underscore") << "_" << "" << "" << QStringList{"C_1"};
    QTest::newRow("pinyin, any case") << "" << "" << "zs" << QStringList{"A'1", "D1"};
    QTest::newRow("code and name") << "1" << "李" << "" << QStringList{"D1"};
    QTest::newRow("nothing typed") << "" << "" << "" << QStringList{"A'1", "B%1", "C_1", "D1", "E1"};
  }
  void conditions_match_literally() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, pinyin);
    QFETCH(QStringList, found);
    c().exec("insert into wldwbm (dwbm, dwmc, pybm) values ('A''1', 'O''Neil', 'ZS'), ('B%1', '百分', 'BF'), "
             "('C_1', '下划', 'XH'), ('D1', '李四', 'ZSL'), ('E1', '王五', 'WW')");
    auto* list = shell::window<Twldwbm>();
    list->show();
    test::ModalScript script;
    script.on("Twldwbm2", [&](QWidget* w) {
      auto* q = static_cast<Twldwbm2*>(w);
      q->Edit1->setText(code);
      q->Edit2->setText(name);
      q->Edit3->setText(pinyin);
      q->okClick();
    });
    list->BitBtn4->click();
    QVERIFY(script.done());
    QCOMPARE(column(list->ADOQuery1, "dwbm"), found);
    list->hide();
  }

  void conditions_window_keeps_the_pinyin_only() {
    auto* q = shell::window<Twldwbm2>();
    q->Edit1->setText("a");
    q->Edit2->setText("b");
    q->Edit3->setText("c");
    q->FormShow();
    QCOMPARE(q->Edit1->text(), QString());
    QCOMPARE(q->Edit2->text(), QString());
    QCOMPARE(q->Edit3->text(), QStringLiteral("c"));
    // Cancel hands nothing over.
    result_flag = 1;
    q->FormShow();
    QCOMPARE(result_flag, 0);
  }

  // The list: partners not in use first, a category click shows that very
  // category's partners, and 打印预览 hands the key and no variables.
  void list_tree_and_print() {
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl, dq, zz) values ('A1', '甲', '0101', '01', 0), "
             "('B1', '乙', '0101', null, 1), ('C1', '丙', '01', null, 0), ('D1', '丁', '03', null, 0)");
    auto* list = shell::window<Twldwbm>();
    list->show();
    QCOMPARE(column(list->ADOQuery1, "dwbm"), (QStringList{"B1", "A1", "C1", "D1"}));
    QCOMPARE(list->dxDBGrid1->cellText(1, "dqmc"), QStringLiteral("华东"));
    QCOMPARE(list->dxDBTreeList1->topLevelItemCount(), 3);

    // 客户 holds C1 only, not its child's partners.
    list->tree_click(0);
    QCOMPARE(column(list->ADOQuery1, "dwbm"), QStringList{"C1"});
    // Two categories named 批发: the node stands for the first by code.
    list->tree_click(3);
    QCOMPARE(column(list->ADOQuery1, "dwbm"), (QStringList{"A1", "B1"}));

    print_right = true;
    print_var_names = QStringList{"旧"};
    QString key;
    QStringList names;
    int rows = 0;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* w) {
      key = print_key;
      names = print_var_names;
      rows = list->ADOQuery1.rowCount();
      static_cast<QDialog*>(w)->reject();
    });
    list->BitBtn5->click();
    QVERIFY(script.done());
    QCOMPARE(key, QStringLiteral("wldwbm"));
    QCOMPARE(print_var_count, 0);
    QVERIFY(names.isEmpty());
    QCOMPARE(rows, 2);
    list->hide();
  }

  // 新增 and 修改 open the edit window; the list reads again and stands on
  // the partner saved.
  void list_reopens_at_the_saved_partner() {
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, fl) values ('A1', '甲', '0101'), ('C1', '丙', '0101')");
    auto* list = shell::window<Twldwbm>();
    list->show();
    test::ModalScript script;
    script.on("Twldwbm1", [](QWidget* w) {
      auto* e = static_cast<Twldwbm1*>(w);
      QCOMPARE(e->mode(), 1);
      box(e, "DBEdit1")->setText("B1");
      box(e, "DBEdit3")->setText("乙");
      box(e, "Edit2")->setText("0101");
      e->okClick();
    });
    list->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(column(list->ADOQuery1, "dwbm"), (QStringList{"A1", "B1", "C1"}));
    QCOMPARE(list->current_row(), 1);

    test::ModalScript edit;
    edit.on("Twldwbm1", [](QWidget* w) {
      auto* e = static_cast<Twldwbm1*>(w);
      QCOMPARE(e->mode(), 2);
      QCOMPARE(box(e, "DBEdit1")->text(), QStringLiteral("B1"));
      box(e, "DBEdit1")->setText("D1");
      e->okClick();
    });
    QTest::keyClick(list->dxDBGrid1, Qt::Key_Return);
    QVERIFY(edit.done());
    QCOMPARE(column(list->ADOQuery1, "dwbm"), (QStringList{"A1", "C1", "D1"}));
    QCOMPARE(list->current_row(), 2);
    list->hide();
  }

  // A category added from the edit window's category picker shows in the
  // list's tree once the edit window closes, saved or not.
  void category_added_while_editing_shows_in_the_tree() {
    categories();
    auto* list = shell::window<Twldwbm>();
    list->show();
    QCOMPARE(list->dxDBTreeList1->topLevelItemCount(), 3);
    test::ModalScript script;
    script.on("Twldwbm1", [&](QWidget* w) {
      c().exec("insert into wlflbm (id, parent, flbm, flmc, pybm, leval, sonnum) values "
               "('05', '-1', '04', '零售', 'LS', 1, 0)");
      static_cast<QDialog*>(w)->reject();
    });
    list->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(list->dxDBTreeList1->topLevelItemCount(), 4);
    list->hide();
  }

  // The picker searches only when asked, and a second search narrows the
  // rows it holds.
  void picker_search() {
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, pybm, fl, zz) values ('K01', '张三商行', 'ZSSX', '0101', 0), "
             "('K02', '张三百货', 'ZSBH', '02', 1), ('K10', '李四', 'LS', '02', 0), ('S01', '王五', 'WW', '03', 0)");
    auto* p = shell::window<Twldwbmcx>();
    para1 = "张三";
    result_flag = 2;
    p->FormShow();
    QCOMPARE(result_flag, 0);
    QCOMPARE(p->Edit1->text(), QStringLiteral("张三"));
    QCOMPARE(para1, QString());
    QCOMPARE(p->ComboBox1->currentText(), QStringLiteral("模糊查询"));
    QCOMPARE(p->visible_count(), 0);
    QCOMPARE(p->TreeView1->topLevelItemCount(), 3);

    p->SpeedButton1->click();
    QCOMPARE(shown(*p), (QStringList{"K01", "K02"}));  // in use or not
    QCOMPARE(p->Edit1->text(), QString());
    // Narrowing what was loaded: by pinyin, then no partner outside them.
    p->Edit1->setText("bh");
    p->search();
    QCOMPARE(shown(*p), QStringList{"K02"});
    p->Edit1->setText("李四");
    p->search();
    QCOMPARE(shown(*p), QStringList{});
    p->search();  // an empty text removes the narrowing
    QCOMPARE(shown(*p), (QStringList{"K01", "K02"}));

    p->choose();
    QCOMPARE(result_flag, 2);
    QCOMPARE(sel_dwbm, QStringLiteral("K01"));
    QCOMPARE(sel_dwmc, QStringLiteral("张三商行"));

    // By code only; literal % finds nothing; an empty text on an empty grid
    // does nothing.
    p->FormShow();
    p->ComboBox1->setCurrentIndex(0);
    p->Edit1->setText("1");
    p->search();
    QCOMPARE(shown(*p), (QStringList{"K01", "K10", "S01"}));
    p->FormShow();
    p->Edit1->setText("%");
    p->search();
    QCOMPARE(p->visible_count(), 0);
    p->search();
    QCOMPARE(p->visible_count(), 0);

    // A category shows its own partners; cancel chooses nothing.
    p->tree_click(2);  // 供应商
    QCOMPARE(shown(*p), (QStringList{"K02", "K10"}));
    sel_dwbm = "old";
    p->cancel();
    QCOMPARE(result_flag, 0);
    QCOMPARE(sel_dwbm, QStringLiteral("old"));
    // 选中 on an empty grid answers nothing.
    p->FormShow();
    p->choose();
    QCOMPARE(result_flag, 0);
  }

  // Documents open the picker by name and read sel_dwbm / sel_dwmc.
  void picker_by_name() {
    c().exec("insert into wldwbm (dwbm, dwmc, pybm) values ('K01', '张三商行', 'ZSSX')");
    masterdata::register_windows();
    test::ModalScript script;
    // Enter in the search box searches the caller's text and puts the focus
    // on the grid, where Enter chooses the first row found.
    script.on("Twldwbmcx", [](QWidget* w) {
      auto* p = static_cast<Twldwbmcx*>(w);
      QTest::keyClick(p->Edit1, Qt::Key_Return);
      QVERIFY(p->isVisible());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->dxDBGrid1));
      QTest::keyClick(p->dxDBGrid1, Qt::Key_Return);
    });
    result_flag = 0;
    para1 = "zs";
    QVERIFY(show_registered_window("Twldwbmcx"));
    QVERIFY(script.done());
    QCOMPARE(result_flag, 2);
    QCOMPARE(sel_dwbm, QStringLiteral("K01"));
  }

  // Not a check: with TALLYRA_SHOTS naming a folder (scripts/screenshots.sh
  // runs it on a virtual display with a window manager) it photographs the
  // partner, warehouse and member-card windows.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("TALLYRA_SHOTS not set");
    categories();
    c().exec("insert into wldwbm (dwbm, dwmc, dwjc, fl, dq, dh, dz, zz) values "
             "('K01', '张三商行', '张三', '0101', '01', '0571-8888', '杭州市延安路1号', 0), "
             "('K02', '李四百货', '李四', '02', '02', '020-6666', '广州市中山路8号', 1)");
    c().exec("insert into ckbm (ckbm, ckmc, bz) values ('01', '总库', '主仓'), ('02', '门店', null)");
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq, ljje) values ('V001', '王五', '330101', '2024-01-01', "
             "'2025-01-01', 128.5)");
    login_date = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    auto shoot = [&](QWidget* w, const QString& name) {
      w->show();
      w->raise();
      w->activateWindow();
      QTest::qWait(1200);
      shots::shoot(dir + "/" + name);
      w->hide();
    };
    auto* list = shell::window<Twldwbm>();
    shoot(list, "partner_list.png");
    open_mode = 2;
    para1 = "K01";
    shoot(shell::window<Twldwbm1>(), "partner_edit.png");
    para1 = "张三";
    auto* picker = shell::window<Twldwbmcx>();
    picker->show();
    QTest::qWait(300);
    picker->SpeedButton1->click();
    shoot(picker, "partner_picker.png");
    auto* wl = shell::window<Tckbm>();
    wl->show();
    wl->append_row();
    auto* we = shell::window<Tckbm1>();
    we->set_list(wl);
    open_mode = 1;
    shoot(we, "warehouse_edit.png");
    wl->hide();
    shoot(shell::window<Tckbmcx>(), "warehouse_picker.png");
    auto* cards = shell::window<Thyk>();
    shoot(cards, "card_list.png");
    cards->show();
    cards->append_row();
    auto* ce = shell::window<Thyk1>();
    ce->set_list(cards);
    open_mode = 1;
    shoot(ce, "card_edit.png");
    cards->hide();
  }
};

TALLYRA_TEST_MAIN(PartnersTest)
#include "dbtest_partners.moc"
