// The shared widgets: the grid lets the keyboard leave it; the picker box
// opens from the keyboard; a number box takes a number within the bound;
// Qt's own texts speak Chinese.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/translations.h"
#include "tests/support/fixture.h"

class UiTest : public QObject {
  Q_OBJECT
 private slots:
  // With two rows or more Tab would walk the cells; it must reach the field
  // after the grid, and Shift+Tab the one before it.
  void tab_leaves_a_grid() {
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* grid = new ui::Grid(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    QStandardItemModel model(3, 2);
    grid->setModel(&model);
    grid->setCurrentIndex(model.index(0, 0));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(grid->currentIndex(), model.index(0, 0));
  }

  // A number box takes digits, one point up to its decimals and, when
  // allowed, a minus, for a value within ±10^12: a key that would pass the
  // bound is refused, and what was typed stays.
  void number_box_takes_a_number_within_the_bound_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("at the bound") << 2 << false << "1000000000000" << "1000000000000";
    QTest::newRow("past the bound") << 2 << false << "10000000000000" << "1000000000000";
    QTest::newRow("past the bound after the point") << 2 << false << "1000000000000.01" << "1000000000000.0";
    QTest::newRow("negative past the bound") << 6 << true << "-1000000000000.5" << "-1000000000000.";
    QTest::newRow("no exponent, no infinity") << 2 << true << "1e20inf" << "120";
    QTest::newRow("decimals") << 2 << true << "-12.345" << "-12.34";
    QTest::newRow("no minus when not allowed") << 2 << false << "-5" << "5";
    QTest::newRow("whole numbers") << 0 << false << "7.5" << "75";
  }
  void number_box_takes_a_number_within_the_bound() {
    QFETCH(int, decimals);
    QFETCH(bool, negative);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ui::NumberEdit e;
    e.setDecimals(decimals);
    e.setAllowNegative(negative);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QTest::keyClicks(&e, typed);
    QCOMPARE(e.text(), kept);
    // Enter still confirms an empty box.
    e.clear();
    QVERIFY(e.hasAcceptableInput());
  }

  // F4 and Alt+Down open the picker like the button; Tab goes from the box to
  // the next box, never to the button; a read-only box still opens.
  void button_edit_keyboard() {
    QWidget form;
    auto* box = new ui::ButtonEdit(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(box);
    layout->addWidget(after);
    int opened = 0;
    connect(box, &ui::ButtonEdit::buttonClicked, [&] { ++opened; });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    box->setReadOnly(true);
    QTest::keyClick(box, Qt::Key_F4);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(box->button(), Qt::LeftButton);
    QCOMPARE(opened, 3);
    box->setButtonEnabled(false);
    QTest::keyClick(box, Qt::Key_F4);
    QCOMPARE(opened, 3);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // The text stops short of the button.
    QVERIFY(box->textMargins().right() >= box->button()->width());
  }

  // A number box entered by the keyboard (Tab, or the focus put on it as
  // Enter moving on does) selects its whole text, so a typed value replaces
  // it; a click leaves the cursor where it lands, and the window coming back
  // from a dialog leaves the box as it was.
  void number_box_selected_when_entered_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << "1.5";
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << "1.5";
    QTest::newRow("moved on by Enter") << int(Qt::OtherFocusReason) << "1.5";
    QTest::newRow("a key that focuses it") << int(Qt::ShortcutFocusReason) << "1.5";
    QTest::newRow("click") << int(Qt::MouseFocusReason) << "";
    QTest::newRow("back from a dialog") << int(Qt::ActiveWindowFocusReason) << "";
  }
  void number_box_selected_when_entered() {
    QFETCH(int, reason);
    QFETCH(QString, selected);
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* box = new ui::NumberEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(box);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setValue(1.5);
    box->setCursorPosition(3);
    before->setFocus();
    if (reason == Qt::TabFocusReason) {
      QTest::keyClick(before, Qt::Key_Tab);
    } else if (reason == Qt::BacktabFocusReason) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
      QTest::keyClick(before, Qt::Key_Tab, Qt::ShiftModifier);
    } else {
      box->setFocus(Qt::FocusReason(reason));
    }
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), selected);
    QTest::keyClicks(box, "3");
    QCOMPARE(box->text(), selected.isEmpty() ? QStringLiteral("1.53") : QStringLiteral("3"));
  }

  void qt_texts_in_chinese() {
    QVERIFY(ui::install_qt_translations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QMessageBox question(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(question.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")),
             qPrintable(question.button(QMessageBox::Yes)->text()));
    QVERIFY2(question.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")),
             qPrintable(question.button(QMessageBox::No)->text()));
    // Qt's own dialogs (calendars, file lists) name months and days in Chinese.
    QCOMPARE(QLocale().monthName(12), QStringLiteral("十二月"));
    QCOMPARE(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
  }
};

TALLYRA_TEST_MAIN(UiTest)
#include "test_ui.moc"
