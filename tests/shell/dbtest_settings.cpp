// The settings row: load_settings into sys_config, and the window "系统配置"
// saving and reloading every field, refusing out-of-range numbers, keeping
// hidden switches, and the emptied tax rate and price decimals.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "shell/admin/txtpz.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

namespace {

// Each name is at once a column of xtpz and the object name of its line edit, so one loop can type
// a value, read it back with stored() and find it again in the reopened window. A name added here
// must exist in both places.
const QStringList kTexts = {"DWJC", "DWQC", "DH", "CZDH", "DZ", "SWDJH", "KHH", "YB",
                            "userdefinename1", "userdefinename2", "userdefinename3",
                            "userdefinename4", "userdefinename5", "userdefinename6"};
// Switches shown on the window.
QStringList shown_switches() {
  // The order matters: the window test sets each box from its index in this list. Leaving out
  // KG12, KG20 and KG21 puts KG11 at index 10 and KG13 at index 11. The list holds 37 names, 27
  // numbered and 10 others.
  QStringList s;
  for (int k = 1; k <= 30; ++k)
    if (k != 12 && k != 20 && k != 21) s << QStringLiteral("KG%1").arg(k);
  s << "isusesn" << "isuse_userdefinename" << "jhd_tax" << "xsd_tax" << "jhd_taxflag_default"
    << "xsd_taxflag_default" << "djbh_modify" << "print1" << "print2" << "edhint";
  return s;
}
// These check boxes exist in the window, so field() finds them, but they must stay hidden. A save
// has to leave their columns at the stored value.
const QStringList kHiddenSwitches = {"KG12", "KG20", "KG21", "jhd_inflag", "xsd_outflag",
                                     "jhd_inpromptflag", "xsd_outpromptflag"};
// Expected as the only message after a successful save. The database error test uses it the other
// way round, to show that success was not announced.
const QString kRestart = QStringLiteral("为保证配置生效,请重新登陆软件");

}  // namespace

// Tests of settings loading and of the window, each on an account set of its own. Tests that
// expect sys_config to stay unchanged first plant a marker value in it, so an unwanted reload
// shows up.
class SettingsTest : public QObject {
  Q_OBJECT
 private:
  // Filled by init() and released by cleanup(), which QtTest runs around each test function and
  // each data row. c() dereferences it unchecked, so it may be used only between the two.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Showing the window is what fills it from the stored row. Tests that reopen it take the
  // returned pointer again instead of relying on the earlier one.
  Txtpz* open_window() {
    Txtpz* w = shell::window<Txtpz>();
    w->show();
    return w;
  }
  // The type must match as well as the name, because findChild compares both. Most callers use the
  // result at once, so for a wrong name the warning printed here is the clue to the crash that
  // follows.
  template <class T>
  T* field(Txtpz* w, const QString& name) {
    T* f = w->findChild<T*>(name);
    if (!f) qWarning("no control %s", qPrintable(name));
    return f;
  }
  // Reads the database itself, past both the window and sys_config, so it shows what was really
  // written. The column is put into the text because SQL cannot bind an identifier as a parameter.
  QVariant stored(const QString& column) {
    return c().scalar(QStringLiteral("select %1 from xtpz where id=1").arg(column));
  }

 private slots:
  void init() {
    // QtTest skips the test function when init() fails, so the tests can take an open account set
    // for granted.
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  void load_copies_the_row() {
    // Row 2 is an operator's counter row; it must not be read.
    c().exec("insert into xtpz (ID, czyid, DWQC, DJXS) values (2, 5, 'counter row', 4)");
    // The 14 values bind by position, in the order of the question marks. DZ, SWDJH and KHH come
    // before CZDH, and the last value, for userdefinename4, follows the switches that are written
    // as literals.
    c().exec("update xtpz set DWJC=?, DWQC=?, DH=?, DZ=?, SWDJH=?, KHH=?, CZDH=?, YB=?, CBHSFF=?, "
             "SLL=?, DJXS=?, hsjexs=?, dwratioxs=?, KG3=1, KG30=1, KG1=0, userdefinename4=?, "
             "isuse_userdefinename=1, xsd_tax=1, spbmfl_bit=3, wldwbmfl_bit=4, ckbmfl_bit=1, "
             "project=5, okflag=1, djbh_modify=1, lsthdposprint=1, xsd_outpromptflag=1 where id=1",
             {"简称", "全称有限公司", "010-1", "地址", "税号", "银行 123", "传真", "100000", "指定批次法",
              17.5, 3, 4, 0, "颜色"});
    QVERIFY(load_settings());
    const SysConfig& s = sys_config;
    QCOMPARE(s.DWJC, QStringLiteral("简称"));
    QCOMPARE(s.DWQC, QStringLiteral("全称有限公司"));
    QCOMPARE(s.DH, QStringLiteral("010-1"));
    QCOMPARE(s.DZ, QStringLiteral("地址"));
    QCOMPARE(s.SWDJH, QStringLiteral("税号"));
    QCOMPARE(s.KHH, QStringLiteral("银行 123"));
    QCOMPARE(s.CZDH, QStringLiteral("传真"));
    QCOMPARE(s.YB, QStringLiteral("100000"));
    QCOMPARE(s.CBHSFF, QStringLiteral("指定批次法"));
    QCOMPARE(s.SLL, 17.5);
    QCOMPARE(s.DJXS, 3);
    QCOMPARE(s.hsjexs, 4);
    QCOMPARE(s.dwratioxs, 0);
    // The three masks come from counts 3, 4 and 0. With no decimals the mask is a plain 0, without
    // a point.
    QCOMPARE(s.djxs_format, QStringLiteral("0.###"));
    QCOMPARE(s.hsjexs_format, QStringLiteral("0.####"));
    QCOMPARE(s.dwratioxs_format, QStringLiteral("0"));
    // KG is indexed by the number in the column name, so index 1 is KG1. KG2 and KG29 are not in
    // the update above: the check relies on a new account set having them on and off.
    QVERIFY(!s.KG[1] && s.KG[2] && s.KG[3] && s.KG[30] && !s.KG[29]);
    QCOMPARE(s.userdefinename[4], QStringLiteral("颜色"));
    QVERIFY(s.isuse_userdefinename && s.xsd_tax && !s.jhd_tax);
    QCOMPARE(s.spbmfl_bit, 3);
    QCOMPARE(s.wldwbmfl_bit, 4);
    QCOMPARE(s.ckbmfl_bit, 1);
    QCOMPARE(s.project, 5);
    QVERIFY(s.okflag && s.djbh_modify && s.lsthdposprint && !s.lsdposprint);
    QVERIFY(s.xsd_outpromptflag && !s.jhd_inpromptflag);
    // The expected date moves with the current day: midnight 40000 days ago, roughly 109 years.
    const QDate earliest = QDate::currentDate().addDays(-40000);
    QCOMPARE(min_rq, QDateTime(earliest, QTime(0, 0)));
    QCOMPARE(min_rq2, min_rq);
  }

  // 0 to 6 decimals give their mask; any other count keeps the mask there was.
  void decimals_masks_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mask");
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "0.#";
    QTest::newRow("2") << 2 << "0.##";
    QTest::newRow("6") << 6 << "0.######";
    QTest::newRow("7 keeps") << 7 << "kept";
    QTest::newRow("-1 keeps") << -1 << "kept";
  }
  void decimals_masks() {
    QFETCH(int, decimals);
    QFETCH(QString, mask);
    // With the marker in all three masks, the rows 7 and -1 prove that the old mask survives, and
    // the rows 0 to 6 prove that it was replaced. The load still returns true for a count outside
    // the range.
    sys_config.djxs_format = sys_config.hsjexs_format = sys_config.dwratioxs_format = "kept";
    c().exec("update xtpz set DJXS=?, hsjexs=?, dwratioxs=? where id=1", {decimals, decimals, decimals});
    QVERIFY(load_settings());
    QCOMPARE(sys_config.djxs_format, mask);
    QCOMPARE(sys_config.hsjexs_format, mask);
    QCOMPARE(sys_config.dwratioxs_format, mask);
  }

  void missing_row_loads_nothing() {
    // The marker shows that a failed load returns before it copies anything, instead of blanking
    // the settings.
    sys_config.DWQC = "before";
    c().exec("delete from xtpz where id=1");
    QVERIFY(!load_settings());
    QCOMPARE(sys_config.DWQC, QStringLiteral("before"));
  }

  // Every field typed in the window is stored, reloaded into sys_config and
  // shown again the next time; hidden controls keep what was stored.
  void window_saves_and_reloads_every_field() {
    // The hidden switches are stored as a mix of on and off, so a save that wrote the same value
    // to all of them would be caught.
    c().exec("update xtpz set KG12=1, KG20=1, KG21=0, jhd_inflag=1, xsd_outflag=0, "
             "jhd_inpromptflag=1, xsd_outpromptflag=1, project=3, SLL=13.5 where id=1");
    // The status bar checked near the end belongs to this main window, so it has to exist before
    // the save.
    Tmainform main;
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    QCOMPARE(w->windowTitle(), QStringLiteral("系统配置"));
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("本单位信息"));
    QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("配置选项1"));
    // The stored tax rate is shown without decimals but kept as it is.
    QCOMPARE(field<QLineEdit>(w, "SLL")->text(), QStringLiteral("14"));

    // Each text carries its own column name, DWJC值 for example, so two fields stored in each
    // other's column would be noticed.
    for (const QString& t : kTexts) field<QLineEdit>(w, t)->setText(t + QStringLiteral("值"));
    field<QComboBox>(w, "CBHSFF")->setCurrentText(QStringLiteral("指定批次法"));
    // Every number lies within the range its field accepts. SLL is absent because a later check
    // needs its box left unedited.
    const QList<QPair<QString, QString>> numbers = {
        {"DJXS", "3"}, {"hsjexs", "1"}, {"dwratioxs", "5"}, {"jhd_djbh_serial_bit", "7"},
        {"xsd_djbh_serial_bit", "10"}, {"spbmfl_bit", "4"}, {"wldwbmfl_bit", "2"}, {"ckbmfl_bit", "1"}};
    for (const auto& [col, value] : numbers) field<QLineEdit>(w, col)->setText(value);
    const QStringList switches = shown_switches();
    for (int i = 0; i < switches.size(); ++i) {
      QCheckBox* box = field<QCheckBox>(w, switches[i]);
      QVERIFY(box);
      // isHidden() is true only for a widget hidden explicitly. isVisible() would not do, since
      // boxes on the tab pages not in front are invisible as well.
      QVERIFY(!box->isHidden());
      // Alternating states: KG1 on, KG2 off, KG3 on. The checks of the stored row and of the
      // reopened window repeat the same index rule.
      box->setChecked(i % 2 == 0);
    }
    for (const QString& h : kHiddenSwitches) QVERIFY(field<QCheckBox>(w, h)->isHidden());
    QVERIFY(field<QLineEdit>(w, "project")->isHidden());

    QTest::mouseClick(field<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(prompter.messages(), QStringList{kRestart});
    QVERIFY(!w->isVisible());

    for (const QString& t : kTexts) QCOMPARE(stored(t).toString(), t + QStringLiteral("值"));
    QCOMPARE(stored("CBHSFF").toString(), QStringLiteral("指定批次法"));
    // The box read 14 and was never edited, yet 13.5 is still stored: the save must not write the
    // rounded display text back.
    QCOMPARE(db::to_double(stored("SLL")), 13.5);
    for (const auto& [col, value] : numbers) QCOMPARE(db::to_int64(stored(col)), value.toLongLong());
    for (int i = 0; i < switches.size(); ++i) QCOMPARE(db::to_flag(stored(switches[i])), i % 2 == 0);
    const QMap<QString, bool> hidden = {{"KG12", true}, {"KG20", true}, {"KG21", false},
                                        {"jhd_inflag", true}, {"xsd_outflag", false},
                                        {"jhd_inpromptflag", true}, {"xsd_outpromptflag", true}};
    for (auto it = hidden.begin(); it != hidden.end(); ++it) QCOMPARE(db::to_flag(stored(it.key())), it.value());
    QCOMPARE(db::to_int64(stored("project")), qint64(3));

    // Reloaded for every window, and the company's name in the status bar.
    QCOMPARE(sys_config.DWQC, QStringLiteral("DWQC值"));
    QCOMPARE(sys_config.DJXS, 3);
    QCOMPARE(sys_config.djxs_format, QStringLiteral("0.###"));
    QCOMPARE(sys_config.userdefinename[6], QStringLiteral("userdefinename6值"));
    // KG12 has no visible box. It is true here because the reload takes it from the stored row.
    QVERIFY(sys_config.KG[12]);
    QCOMPARE(main.statusPanel(3)->text(), QStringLiteral("DWQC值"));

    // Shown again as saved.
    w = open_window();
    for (const QString& t : kTexts) QCOMPARE(field<QLineEdit>(w, t)->text(), t + QStringLiteral("值"));
    for (const auto& [col, value] : numbers) QCOMPARE(field<QLineEdit>(w, col)->text(), value);
    for (int i = 0; i < switches.size(); ++i)
      QCOMPARE(field<QCheckBox>(w, switches[i])->isChecked(), i % 2 == 0);
    QCOMPARE(field<QComboBox>(w, "CBHSFF")->currentText(), QStringLiteral("指定批次法"));
  }

  // The two emptied fields fall back to different values: the tax rate to 0 and the price decimals
  // to 6. Other number fields are refused when empty, as the rows for hsjexs and ckbmfl_bit show.
  void emptied_tax_rate_and_price_decimals() {
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    field<QLineEdit>(w, "SLL")->clear();
    field<QLineEdit>(w, "DJXS")->clear();
    QTest::mouseClick(field<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(prompter.messages(), QStringList{kRestart});
    QCOMPARE(db::to_double(stored("SLL")), 0.0);
    QCOMPARE(db::to_int64(stored("DJXS")), qint64(6));
    QCOMPARE(sys_config.djxs_format, QStringLiteral("0.######"));
  }

  // The page is the tab that must be in front after the refusal. The window opens on page 0, so
  // the rows with page 2 also prove that it turns to the offending field.
  void out_of_range_is_refused_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    // The three trailing spaces are part of the message, which is compared exactly.
    const QString tail = QStringLiteral("之间。   ");
    // The whole part of 90.5 is 90, which is allowed, so the fraction has to count in the
    // comparison.
    QTest::newRow("tax rate above 90") << "SLL" << "90.5" << 0 << "增值税率(％)必须在0到90" + tail;
    QTest::newRow("price decimals 7") << "DJXS" << "7" << 0 << "单价小数点位数必须在0到6" + tail;
    QTest::newRow("amount decimals 9") << "hsjexs" << "9" << 0 << "金额小数点位数必须在0到6" + tail;
    QTest::newRow("amount decimals empty") << "hsjexs" << "" << 0 << "金额小数点位数必须在0到6" + tail;
    QTest::newRow("ratio decimals 7") << "dwratioxs" << "7" << 0
                                      << "双单位对应关系小数点位数必须在0到6" + tail;
    QTest::newRow("receipt width 4") << "jhd_djbh_serial_bit" << "4" << 2
                                     << "进货单单据编号位数必须在5到10" + tail;
    QTest::newRow("receipt width 11") << "jhd_djbh_serial_bit" << "11" << 2
                                      << "进货单单据编号位数必须在5到10" + tail;
    QTest::newRow("bill width 0") << "xsd_djbh_serial_bit" << "0" << 2
                                  << "销售单单据编号位数必须在5到10" + tail;
    QTest::newRow("goods category 1") << "spbmfl_bit" << "1" << 2 << "商品分类编码位数必须在2到10" + tail;
    QTest::newRow("partner category 11") << "wldwbmfl_bit" << "11" << 2
                                         << "往来分类编码位数必须在2到10" + tail;
    QTest::newRow("warehouse category 0") << "ckbmfl_bit" << "0" << 2
                                          << "仓库分类编码位数必须在1到10" + tail;
    QTest::newRow("warehouse category empty") << "ckbmfl_bit" << "" << 2
                                              << "仓库分类编码位数必须在1到10" + tail;
  }
  void out_of_range_is_refused() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, page);
    QFETCH(QString, message);
    // Read before the window is opened, so that the comparison after the click shows the column
    // untouched.
    const QVariant before = stored(column);
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    // A valid edit next to the bad one. It must not be stored either, since one value out of range
    // refuses the whole save. The last check expects the empty name of a new account set.
    field<QLineEdit>(w, "DWQC")->setText(QStringLiteral("不应保存"));
    field<QLineEdit>(w, column)->setText(value);
    QTest::mouseClick(field<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(prompter.messages(), QStringList{message});
    QCOMPARE(prompter.entries().first().caption, QStringLiteral("提示信息"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->PageControl1->currentIndex(), page);
    QCOMPARE(stored(column), before);
    QCOMPARE(stored("DWQC").toString(), QString());
  }

  void range_bounds_are_accepted() {
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    // One accepted limit per field, some low and some high. Together with the refused values they
    // pin the edge: 2 is accepted for spbmfl_bit and 1 is refused, 90 is accepted for SLL and 90.5
    // is refused.
    const QList<QPair<QString, QString>> bounds = {
        {"SLL", "90"}, {"DJXS", "0"}, {"hsjexs", "6"}, {"dwratioxs", "0"}, {"jhd_djbh_serial_bit", "5"},
        {"xsd_djbh_serial_bit", "10"}, {"spbmfl_bit", "2"}, {"wldwbmfl_bit", "10"}, {"ckbmfl_bit", "1"}};
    for (const auto& [col, value] : bounds) field<QLineEdit>(w, col)->setText(value);
    QTest::mouseClick(field<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(prompter.messages(), QStringList{kRestart});
    // Compared as doubles so that one loop serves the tax rate and the whole-number columns alike.
    for (const auto& [col, value] : bounds) QCOMPARE(db::to_double(stored(col)), value.toDouble());
  }

  void cancel_discards_changes() {
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    field<QLineEdit>(w, "DWQC")->setText(QStringLiteral("取消的名称"));
    // KG10 is off in a new account set, so ticking it is a real change and the later check of the
    // column means something.
    field<QCheckBox>(w, "KG10")->setChecked(true);
    QTest::mouseClick(field<QPushButton>(w, "BitBtn2"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QVERIFY(prompter.entries().isEmpty());
    QCOMPARE(stored("DWQC").toString(), QString());
    QVERIFY(!db::to_flag(stored("KG10")));
    // Opening again must show the stored row, not the text abandoned by the cancel.
    w = open_window();
    QCOMPARE(field<QLineEdit>(w, "DWQC")->text(), QString());
  }

  // A failed write is reported; the window stays open and nothing is reloaded.
  void database_error_keeps_the_window_open() {
    sys_config.DWQC = QStringLiteral("loaded before");
    shell::ScriptedPrompter prompter;
    Txtpz* w = open_window();
    field<QLineEdit>(w, "DWQC")->setText(QStringLiteral("新名称"));
    // Dropped only after the window has loaded and been edited, so the save is the step that
    // fails.
    c().execDirect("drop table xtpz");
    QTest::mouseClick(field<QPushButton>(w, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(prompter.entries().size(), 1);
    // The wording of the error depends on the database, so the test asks only that it is not the
    // success message.
    QVERIFY(prompter.lastMessage() != kRestart);
    QVERIFY(w->isVisible());
    QCOMPARE(sys_config.DWQC, QStringLiteral("loaded before"));
    // A transaction left open by the failed save would carry over into whatever the connection
    // does next.
    QVERIFY(!c().inTransaction());
  }

  // Enter follows a path of its own, different from Tab: it goes from DH straight to SWDJH past
  // YB, and from hsjexs back to DJXS. The last two rows start on other pages and must end in a
  // field of the first page.
  void enter_walks_the_company_page_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("short name") << "DWJC" << "DWQC";
    QTest::newRow("full name") << "DWQC" << "CZDH";
    QTest::newRow("fax") << "CZDH" << "CBHSFF";
    QTest::newRow("cost method") << "CBHSFF" << "DZ";
    QTest::newRow("address") << "DZ" << "DH";
    QTest::newRow("phone") << "DH" << "SWDJH";
    QTest::newRow("tax number") << "SWDJH" << "KHH";
    QTest::newRow("bank") << "KHH" << "SLL";
    QTest::newRow("post code") << "YB" << "SWDJH";
    QTest::newRow("tax rate") << "SLL" << "DJXS";
    QTest::newRow("amount decimals") << "hsjexs" << "DJXS";
    QTest::newRow("user caption") << "userdefinename3" << "DWQC";
    QTest::newRow("serial width") << "jhd_djbh_serial_bit" << "DJXS";
  }
  void enter_walks_the_company_page() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    Txtpz* w = open_window();
    // Qt reports a focus widget only for the active window, so the test waits for activation
    // before it sends the key.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* start = w->findChild<QWidget*>(from);
    QWidget* target = w->findChild<QWidget*>(to);
    QVERIFY(start && target);
    // The parent of each starting field is taken to be the tab page itself. The page has to be in
    // front first, because a field on a page not shown cannot take the focus.
    w->PageControl1->setCurrentWidget(start->parentWidget());
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), target);
    // Typing never lands in a field of a page that is not shown.
    QVERIFY(w->PageControl1->currentWidget()->isAncestorOf(target));
  }

  // Tab goes down each page as it is laid out (the boxes above the switches,
  // a row of switches left to right), then to 确定 and 取消.
  void tab_walks_each_page_top_to_bottom_data() {
    // Pages 1 to 3 list 17, 10 and 10 switches, the same 37 that shown_switches() returns. A
    // switch added to the window belongs in both places, and hidden ones appear in neither.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("本单位信息") << 0
                               << QStringList{"DWJC", "DWQC", "CZDH", "CBHSFF", "DZ", "DH", "YB", "SWDJH", "KHH",
                                              "SLL", "DJXS", "hsjexs", "dwratioxs"};
    QTest::newRow("配置选项1") << 1
                              << QStringList{"KG1",  "KG2",  "KG3",  "KG4",  "KG5",  "KG6",  "KG7",  "KG8",  "KG9",
                                             "KG10", "KG11", "KG14", "KG16", "KG17", "KG18", "KG19", "isusesn"};
    QTest::newRow("配置选项2") << 2
                              << QStringList{"jhd_djbh_serial_bit", "xsd_djbh_serial_bit", "spbmfl_bit", "wldwbmfl_bit",
                                             "ckbmfl_bit", "KG13", "KG15", "KG22", "KG23", "KG24", "KG25", "KG26",
                                             "KG27", "KG28", "KG29"};
    QTest::newRow("配置选项3") << 3
                              << QStringList{"userdefinename1", "userdefinename2", "userdefinename3",
                                             "userdefinename4", "userdefinename5", "userdefinename6", "KG30",
                                             "isuse_userdefinename", "jhd_tax", "xsd_tax", "jhd_taxflag_default",
                                             "xsd_taxflag_default", "djbh_modify", "print1", "print2", "edhint"};
  }
  void tab_walks_each_page_top_to_bottom() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    Txtpz* w = open_window();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->PageControl1->setCurrentIndex(page);
    // Starting from the tab bar puts the focus ahead of the page's first field, so no field is
    // taken as the starting point.
    w->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (QWidget* x : test::tab_round(w)) walked << test::name_of(x);
    // The two buttons are shared by all the pages, so they are added here and not repeated in
    // every row.
    QCOMPARE(walked, order + QStringList({"BitBtn1", "BitBtn2"}));
    w->reject();
  }

  // Restored from minimised, the window keeps what is being typed.
  void minimise_and_restore_keeps_the_edits() {
    Txtpz* w = open_window();
    field<QLineEdit>(w, "DWQC")->setText(QStringLiteral("正在输入"));
    // Both this pair of calls and the hide and show below make the window appear again, but only
    // the second may reload the row. Reloading on every appearance would wipe the user's typing
    // after a restore.
    w->showMinimized();
    w->showNormal();
    QVERIFY(w->isVisible());
    QCOMPARE(field<QLineEdit>(w, "DWQC")->text(), QStringLiteral("正在输入"));
    w->hide();
    w->show();  // opened again: the stored row
    QCOMPARE(field<QLineEdit>(w, "DWQC")->text(), QString());
  }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TALLYRA_TEST_MAIN(SettingsTest)
#include "dbtest_settings.moc"
