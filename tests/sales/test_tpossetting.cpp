// The device settings window over the settings file.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/devices/ports.h"
#include "sales/retail/pos_devices.h"
#include "sales/retail/tpossetting.h"
#include "shell/app_paths.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/pty.h"

namespace {

// Drives the device settings window through its real widgets and checks both what it shows and
// what it leaves in the settings file. A test typically writes the file, shows the window, changes
// ports or models, leaves by one of the buttons or the close box, and then reads the file back.
// One test also maps two ports to pseudo-terminals to see where the test button sends its bytes.
// The window loads its state when shown and drops it when closed, so the widgets must be read
// while it is open.
void write_ini(const QString& text) {
  QFile f(shell::settings_file());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

QString read_ini() {
  QFile f(shell::settings_file());
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

QStringList entries(QComboBox* cb) {
  QStringList l;
  for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
  return l;
}

// Gives an empty string when nothing is ticked, which stays distinct from 无, the text of a button
// that can itself be ticked.
QString ticked(QButtonGroup* g) {
  return g->checkedButton() ? g->checkedButton()->text() : QString();
}

const QStringList kDrawerModels = {"无", "缺省"};
const QStringList kDisplayModels = {"无", "DIY-POS PD-LED8"};

}  // namespace

class TpossettingTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;

 private slots:
  // Runs before every test and every data row, so each starts without a settings file. Setting
  // app_path again also undoes the missing folder that the last test points it to.
  void init() {
    app_path = home_.path();
    QFile::remove(shell::settings_file());
  }

  void stored_ports_and_models_are_shown_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("drawer");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("drawerModel");
    QTest::addColumn<QString>("displayModel");
    QTest::newRow("no file") << QString() << "无" << "无" << "" << "";
    QTest::newRow("no sections") << "[servers]\nname=x\n" << "无" << "无" << "" << "";
    QTest::newRow("stored") << "[POS_PORT]\nmoneybox=COM2\ncustomer_display=LPT2\n"
                               "[POS_TYPE]\nmoneybox_type=缺省\ncustomer_display_type=我的客显\n"
                            << "COM2" << "LPT2" << "缺省" << "我的客显";
    QTest::newRow("lower case and unknown") << "[POS_PORT]\nmoneybox=com1\ncustomer_display=COM9\n"
                                            << "无" << "无" << "" << "";
    QTest::newRow("none stored") << "[POS_PORT]\nmoneybox=无\ncustomer_display=LPT1\n"
                                 << "无" << "LPT1" << "" << "";
  }
  void stored_ports_and_models_are_shown() {
    QFETCH(QString, ini);
    QFETCH(QString, drawer);
    QFETCH(QString, display);
    QFETCH(QString, drawerModel);
    QFETCH(QString, displayModel);
    // Only the "no file" row passes a null string. An empty but non-null text would create an
    // empty file, which is a different case.
    if (!ini.isNull()) write_ini(ini);
    Tpossetting w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("POS外部设备配置"));
    QCOMPARE(ticked(w.drawerPorts), drawer);
    QCOMPARE(ticked(w.displayPorts), display);
    QCOMPARE(w.drawer_port(), drawer);
    QCOMPARE(w.display_port(), display);
    QCOMPARE(w.ComboBox1->currentText(), drawerModel);
    QCOMPARE(w.ComboBox2->currentText(), displayModel);
    // A stored model outside the list, such as 我的客显, appears as the edit text only; the offered
    // entries must stay the same two.
    QCOMPARE(entries(w.ComboBox1), kDrawerModels);
    QCOMPARE(entries(w.ComboBox2), kDisplayModels);
    w.BitBtn2->click();
  }

  // Leaves the same window in four different ways, one per pass, and expects each new showing to
  // start from the stored values with no entry doubled and no trace of the typed X1.
  void repeated_opens_keep_the_offered_entries() {
    write_ini("[POS_TYPE]\nmoneybox_type=缺省\ncustomer_display_type=无\n");
    Tpossetting w;
    for (int i = 0; i < 4; ++i) {
      w.show();
      QCOMPARE(entries(w.ComboBox1), kDrawerModels);
      QCOMPARE(entries(w.ComboBox2), kDisplayModels);
      QCOMPARE(w.ComboBox1->currentText(), QString("缺省"));
      QCOMPARE(w.ComboBox2->currentText(), QString("无"));
      w.ComboBox2->setEditText("X1");
      switch (i) {
        case 0: w.BitBtn2->click(); break;  // 取消
        case 1: w.close(); break;           // close box
        case 2: w.BitBtn1->click();         // 确定, then back as it was
                // Confirming has just stored X1, so the file is put back for the next pass, which
                // again expects 无.
                write_ini("[POS_TYPE]\nmoneybox_type=缺省\ncustomer_display_type=无\n");
                break;
        default:  // Enter in a model list: 确定, and the typed text stays out of the list
          QTest::keyClick(w.ComboBox2->lineEdit(), Qt::Key_Return);
          QCOMPARE(sales::read_pos_settings().customer_display_type, QString("X1"));
          break;
      }
      QVERIFY(!w.isVisible());
      // Closing empties the model lists and clears the port choice. Without that, filling the
      // lists again on the next showing would add to the old entries.
      QCOMPARE(w.ComboBox1->count(), 0);
      QCOMPARE(w.drawer_port(), QString());
    }
  }

  void ok_writes_the_ticked_ports_and_typed_models() {
    write_ini("[servers]\nname=srv\n[POS_PORT]\nmoneybox=com1\n");
    Tpossetting w;
    w.show();
    w.displayPorts->button(5)->click();  // LPT1
    w.ComboBox1->setEditText("钱箱A");
    // Index 1 is the second offered entry, DIY-POS PD-LED8; index 0 is 无.
    w.ComboBox2->setCurrentIndex(1);
    w.BitBtn1->click();
    QVERIFY(!w.isVisible());
    const sales::PosSettings s = sales::read_pos_settings();
    QCOMPARE(s.moneybox, QString("无"));  // the unrecognised port as shown
    QCOMPARE(s.customer_display, QString("LPT1"));
    QCOMPARE(s.moneybox_type, QString("钱箱A"));
    QCOMPARE(s.customer_display_type, QString("DIY-POS PD-LED8"));
    QVERIFY(read_ini().startsWith("[servers]\nname=srv\n"));
  }

  void cancel_and_close_box_write_nothing() {
    const QString ini = "[POS_PORT]\nmoneybox=COM1\ncustomer_display=COM2\n";
    write_ini(ini);
    Tpossetting w;
    for (int way = 0; way < 2; ++way) {
      w.show();
      w.drawerPorts->button(6)->click();
      w.ComboBox1->setEditText("changed");
      if (way == 0) w.BitBtn2->click();
      else w.close();
      // The window is reused for both ways out, so the second pass also shows that the first left
      // no pending change behind.
      QCOMPARE(read_ini(), ini);
    }
  }

  void test_button_uses_the_stored_port_not_the_ticked_one() {
    test::PseudoTerminal stored, tickedPort;
    QVERIFY(stored.ok() && tickedPort.ok());
    devices::set_device_path("COM1", stored.path());
    devices::set_device_path("COM2", tickedPort.path());
    write_ini("[POS_PORT]\nmoneybox=COM1\n");
    Tpossetting w;
    w.show();
    w.drawerPorts->button(2)->click();  // COM2, not confirmed
    QCOMPARE(w.drawer_port(), QString("COM2"));
    // Pressed while COM2 is ticked but unsaved: the pulses must arrive at COM1, the port in the
    // file, and COM2 must stay silent.
    w.BitBtn3->click();
    QCOMPARE(stored.drain(), QByteArray::fromHex("1b700014501b70011450"));
    QCOMPARE(tickedPort.drain(), QByteArray());
    w.BitBtn2->click();
    // Drops the mappings while both terminals still exist, so later tests do not inherit paths to
    // terminals that are gone.
    devices::reset_device_paths();
  }

  void unwritable_settings_file_keeps_the_window_open() {
    // The folder is never created, and opening a file for writing does not create its parent, so
    // the save has to fail. The prompter must exist before the click to collect the message.
    app_path = home_.filePath("missing-folder");
    shell::ScriptedPrompter prompts;
    Tpossetting w;
    w.show();
    w.BitBtn1->click();
    QCOMPARE(prompts.messages(), QStringList{"保存出错！   "});
    QVERIFY(w.isVisible());
    w.BitBtn2->click();
  }
};

TALLYRA_TEST_MAIN(TpossettingTest)
#include "test_tpossetting.moc"
