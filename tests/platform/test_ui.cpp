// The shared widgets: the grid lets the keyboard leave it; the picker box
// opens from the keyboard; a number box takes a number within the bound and
// is typed over however it is entered; a date box keeps to its range; a
// closing window runs no box handler; Qt's own texts speak Chinese.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "platform/ui/dateedit.h"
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

  // A number box entered any way but a click (Tab, the focus put on it as
  // Enter moving on does, the focus a picker, a message or the window hands
  // back) selects its whole text, so a typed value replaces it; a click
  // leaves the cursor where it lands.
  void number_box_selected_when_entered_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << "1.5";
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << "1.5";
    QTest::newRow("moved on by Enter") << int(Qt::OtherFocusReason) << "1.5";
    QTest::newRow("a key that focuses it") << int(Qt::ShortcutFocusReason) << "1.5";
    QTest::newRow("click") << int(Qt::MouseFocusReason) << "";
    QTest::newRow("back from a dialog") << int(Qt::ActiveWindowFocusReason) << "1.5";
    QTest::newRow("back from a popup") << int(Qt::PopupFocusReason) << "1.5";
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

  // A date box left with a whole date outside 1900-01-01..2099-12-31 (a
  // year typed over partly) or no date at all gets back the date it held,
  // the refusal is shown and the focus returns to it; a date in range, or
  // one still being typed, is left as it is.
  void date_box_takes_dates_in_range_data() {
    QTest::addColumn<QString>("typed");  // from the box's start, over 2026-05-20
    QTest::addColumn<QString>("left");   // the box's text once left
    QTest::addColumn<bool>("refused");
    QTest::newRow("a year typed partly") << "001" << "2026-05-20" << true;
    QTest::newRow("the last day") << "20991231" << "2099-12-31" << false;
    QTest::newRow("after the last day") << "21000101" << "2026-05-20" << true;
    QTest::newRow("the first day") << "19000101" << "1900-01-01" << false;
    QTest::newRow("before the first day") << "18991231" << "2026-05-20" << true;
    QTest::newRow("no such day") << "20260230" << "2026-05-20" << true;
    QTest::newRow("another year") << "2027" << "2027-05-20" << false;
  }
  void date_box_takes_dates_in_range() {
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(bool, refused);
    QStringList shown;
    ui::DateEdit::set_refusal([&shown](const QString& t) { shown << t; });
    QWidget form;
    auto* box = new ui::DateEdit(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(box);
    layout->addWidget(after);
    QStringList finished;
    connect(box, &QLineEdit::editingFinished, &form, [&] { finished << box->text(); });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setDate(QDate(2026, 5, 20));
    box->setFocus();
    box->setCursorPosition(0);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(box->text(), left);
    QCOMPARE(shown, refused ? QStringList{text::kDateOutOfRange} : QStringList());
    QCOMPARE(QApplication::focusWidget(), refused ? static_cast<QWidget*>(box) : after);
    // What the window hears of the box is never the refused date.
    for (const QString& f : finished) QVERIFY2(text::date_in_range(QDate::fromString(f, "yyyy-MM-dd")), qPrintable(f));
    ui::DateEdit::set_refusal({});
  }

  // A window closing, or destroyed, with the focus in one of its boxes: the
  // box was not left by the user, so none of its handlers runs (they would
  // write to, ask from or refuse in a window that is going).
  void closing_window_runs_no_box_handler_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("destroyed");
    for (const char* box : {"number", "date", "picker", "plain"}) {
      QTest::newRow(qPrintable(QString("%1 box, window closed").arg(box))) << QString(box) << false;
      QTest::newRow(qPrintable(QString("%1 box, window destroyed").arg(box))) << QString(box) << true;
    }
  }
  void closing_window_runs_no_box_handler() {
    QFETCH(QString, box);
    QFETCH(bool, destroyed);
    QStringList ran;
    ui::DateEdit::set_refusal([&ran](const QString& t) { ran << t; });
    ui::hold_focus_out_of_closing_windows();  // as the program does at start
    auto* form = new QDialog;
    QLineEdit* e = nullptr;
    if (box == "number") e = new ui::NumberEdit(form);
    else if (box == "date") e = new ui::DateEdit(form);
    else if (box == "picker") e = new ui::ButtonEdit(form);
    else e = new QLineEdit(form);
    auto* other = new QLineEdit(form);
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(e);
    layout->addWidget(other);
    connect(e, &QLineEdit::editingFinished, form, [&ran] { ran << "editingFinished"; });
    struct Leave : QObject {
      QStringList* ran;
      bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::FocusOut) *ran << "focus-out";
        return false;
      }
    } leave;
    leave.ran = &ran;
    e->installEventFilter(&leave);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    e->setFocus();
    QTest::keyClicks(e, box == "date" ? "001" : "9");
    if (destroyed) {
      delete form;
    } else {
      form->reject();
      QApplication::processEvents();
      delete form;
    }
    QApplication::processEvents();
    QCOMPARE(ran, QStringList());
    ui::DateEdit::set_refusal({});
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

  // Any form (a master record, the settings, a condition window): a value
  // typed and its action's key pressed at once, the focus still in the box
  // or the cell's editor open, reaches the action as typed; a date the box
  // refuses stops the action with the box's message.
  void action_reads_what_is_typed_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");  // what the action read; empty: it did not run
    for (const char* key : {"Alt+S", "F9", "Ctrl+S"}) {
      const QString k = QLatin1String(key);
      QTest::newRow(qPrintable("text " + k)) << "text" << k << "abc" << "abc";
      QTest::newRow(qPrintable("number " + k)) << "number" << k << "12.5" << "12.5";
      QTest::newRow(qPrintable("date " + k)) << "date" << k << "20261201" << "2026-12-01";
      QTest::newRow(qPrintable("date refused " + k)) << "date" << k << "18991231" << "";
      QTest::newRow(qPrintable("date in part " + k)) << "date" << k << "2026" << "";
      QTest::newRow(qPrintable("cell " + k)) << "cell" << k << "7" << "7";
    }
  }
  void action_reads_what_is_typed() {
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QStringList shown;
    ui::DateEdit::set_refusal([&shown](const QString& t) { shown << t; });
    QDialog form;
    QString held;  // what the form holds: written when a box is left
    QLineEdit* e = nullptr;
    ui::Grid* grid = nullptr;
    QStandardItemModel model(2, 1);
    if (box == "cell") {
      grid = new ui::Grid(&form);
      grid->setModel(&model);
      connect(&model, &QStandardItemModel::dataChanged, &form,
              [&] { held = model.data(model.index(0, 0)).toString(); });
    } else {
      if (box == "number") e = new ui::NumberEdit(&form);
      else if (box == "date") e = new ui::DateEdit(&form);
      else e = new QLineEdit(&form);
      connect(e, &QLineEdit::editingFinished, &form, [&] { held = e->text(); });
    }
    auto* save = new QPushButton(QStringLiteral("保存(&S)"), &form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(e ? static_cast<QWidget*>(e) : grid);
    layout->addWidget(save);
    QStringList ran;
    connect(save, &QPushButton::clicked, &form, [&] { ran << held; });
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), &form);
    connect(f9, &QShortcut::activated, &form, [&] { ran << held; });
    auto* action = new QAction(&form);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    form.addAction(action);
    connect(action, &QAction::triggered, &form, [&] { ran << held; });
    ui::commit_before_actions();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* typedIn = nullptr;
    if (grid) {
      grid->setFocus();
      grid->setCurrentIndex(model.index(0, 0));
      QTest::keyClicks(grid, typed);
      typedIn = QApplication::focusWidget();
      QVERIFY(typedIn != grid);
    } else {
      if (box == "date") static_cast<ui::DateEdit*>(e)->setDate(QDate(2026, 5, 20));
      e->setFocus();
      e->setCursorPosition(0);
      if (box == "date") {
        // Partly typed: the rest of the date cleared first.
        if (typed.size() < 8) e->selectAll();
      } else {
        e->selectAll();
      }
      QTest::keyClicks(e, typed);
      typedIn = e;
    }
    if (key == "Alt+S") QTest::keyClick(typedIn, Qt::Key_S, Qt::AltModifier);
    else if (key == "F9") QTest::keyClick(typedIn, Qt::Key_F9);
    else QTest::keyClick(typedIn, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(250);  // an Alt key clicks its button a moment later
    if (read.isEmpty()) {
      QCOMPARE(ran, QStringList());
      QCOMPARE(shown, QStringList{text::kDateOutOfRange});
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
    } else {
      QCOMPARE(ran, QStringList{read});
      QCOMPARE(shown, QStringList());
    }
    ui::DateEdit::set_refusal({});
  }
};

TALLYRA_TEST_MAIN(UiTest)
#include "test_ui.moc"
