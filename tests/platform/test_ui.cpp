// The shared widgets: the grid lets the keyboard leave it; the picker box
// opens from the keyboard; a number box takes a number within the bound and
// is typed over however it is entered; a date box keeps to its range; a
// closing window runs no box handler; Qt's own texts speak Chinese.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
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

#include <functional>

#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/translations.h"
#include "platform/ui/treelist.h"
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

  // A number, picker or date box entered to type (Tab, Shift+Tab, the
  // program, a window of this program closing over it) selects its text, so
  // what is typed replaces it; a click leaves the cursor where it was, and
  // the date box empties as the first key comes. Its own menu closing, or the
  // user coming back from another program, leaves text and caret as they
  // were: the typing goes on ("0", away, "1" gives "01").
  void boxes_selected_when_entered_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");  // how the box is left and entered again
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("shown");  // after "1" (a date box: "5") is typed
    for (const char* box : {"number", "picker"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, Tab").arg(box))) << box << "Tab" << "0" << "1";
      QTest::newRow(qPrintable(QStringLiteral("%1, Shift+Tab").arg(box))) << box << "Shift+Tab" << "0" << "1";
      QTest::newRow(qPrintable(QStringLiteral("%1, the program").arg(box))) << box << "program" << "0" << "1";
      QTest::newRow(qPrintable(QStringLiteral("%1, a message closing").arg(box))) << box << "message" << "0" << "1";
      QTest::newRow(qPrintable(QStringLiteral("%1, a click").arg(box))) << box << "click" << "" << "01";
      QTest::newRow(qPrintable(QStringLiteral("%1, its menu closing").arg(box))) << box << "menu" << "" << "01";
      QTest::newRow(qPrintable(QStringLiteral("%1, back from another program").arg(box)))
          << box << "other program" << "" << "01";
    }
    // Left by Tab, the program or a click, a date box shows its date in full.
    QTest::newRow("date, Tab") << "date" << "Tab" << "2026-12-01" << "5___-__-__";
    QTest::newRow("date, Shift+Tab") << "date" << "Shift+Tab" << "2026-12-01" << "5___-__-__";
    QTest::newRow("date, the program") << "date" << "program" << "2026-12-01" << "5___-__-__";
    QTest::newRow("date, a message closing") << "date" << "message" << "2026-12-1_" << "5___-__-__";
    QTest::newRow("date, a click") << "date" << "click" << "" << "5___-__-__";
    QTest::newRow("date, its menu closing") << "date" << "menu" << "" << "2026-12-15";
    QTest::newRow("date, back from another program") << "date" << "other program" << "" << "2026-12-15";
  }
  void boxes_selected_when_entered() {
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(QString, selected);
    QFETCH(QString, shown);
    QWidget form;
    auto* before = new QLineEdit(&form);
    QLineEdit* e = box == "number"   ? static_cast<QLineEdit*>(new ui::NumberEdit(&form))
                   : box == "picker" ? static_cast<QLineEdit*>(new ui::ButtonEdit(&form))
                                     : new ui::DateEdit(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(e), static_cast<QWidget*>(after)})
      layout->addWidget(w);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), e);
    const QString first = box == "date" ? "2026-12-1" : "0";
    QTest::keyClicks(e, first);
    if (way == "Tab") {
      QTest::keyClick(e, Qt::Key_Tab, Qt::ShiftModifier);
      QTest::keyClick(before, Qt::Key_Tab);
    } else if (way == "Shift+Tab") {
      QTest::keyClick(e, Qt::Key_Tab);
      QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
    } else if (way == "program" || way == "click") {
      after->setFocus();
      e->setFocus(way == "click" ? Qt::MouseFocusReason : Qt::OtherFocusReason);
    } else if (way == "message") {
      // A window of this program comes up over the box and closes.
      QDialog message(&form);
      message.show();
      message.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &message);
      message.hide();
      form.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &form);
    } else if (way == "menu") {
      QMenu menu(e);
      menu.addAction(QStringLiteral("粘贴"));
      menu.popup(e->mapToGlobal(QPoint(0, e->height())));
      QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
      menu.close();
    } else {
      // The application goes inactive as the user switches to another
      // program, and active again as the user comes back to this window.
      QApplicationStateChangeEvent away(Qt::ApplicationInactive);
      QCoreApplication::sendEvent(qApp, &away);
      QWidget other;
      other.show();
      other.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &other);
      other.hide();
      QApplicationStateChangeEvent back(Qt::ApplicationActive);
      QCoreApplication::sendEvent(qApp, &back);
      form.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &form);
    }
    QCOMPARE(QApplication::focusWidget(), e);
    QCOMPARE(e->selectedText(), selected);
    QTest::keyClicks(e, box == "date" ? "5" : "1");
    QCOMPARE(e->displayText(), shown);
  }

  // What is typed is the whole date, wherever the cursor stood and whatever
  // the box held (2026-12-16); a month or a day may be typed with one digit.
  // A whole date out of the range, or none, is refused: the box gets back the
  // date it held. A date typed in part is unfinished: it stays in the box,
  // with the focus, to be finished. What the window hears of the box is only
  // ever a whole date of the range.
  void date_box_takes_dates_in_range_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("cursor");   // where the cursor stood when typing began
    QTest::addColumn<QString>("left");  // what the box shows once left
    QTest::addColumn<QString>("said");  // the refusal shown; empty: none
    const QString range = text::kDateOutOfRange, part = text::kDateUnfinished;
    QTest::newRow("the last day") << "20991231" << 0 << "2099-12-31" << "";
    QTest::newRow("the first day") << "19000101" << 0 << "1900-01-01" << "";
    QTest::newRow("after the last day") << "21000101" << 0 << "2026-12-16" << range;
    QTest::newRow("before the first day") << "18991231" << 0 << "2026-12-16" << range;
    QTest::newRow("a year before the first, typed over") << "00161201" << 0 << "2026-12-16" << range;
    QTest::newRow("no such day") << "20260230" << 0 << "2026-12-16" << range;
    QTest::newRow("a one-digit day over a date") << "2026-12-2" << 0 << "2026-12-02" << "";
    QTest::newRow("a one-digit day, cursor at the end") << "2026-12-2" << 10 << "2026-12-02" << "";
    QTest::newRow("a one-digit day, cursor at the day") << "2026-12-2" << 8 << "2026-12-02" << "";
    QTest::newRow("slashes") << "2026/10/5" << 0 << "2026-10-05" << "";
    QTest::newRow("slashes, one-digit month") << "2026/1/5" << 0 << "2026-01-05" << "";
    QTest::newRow("dots") << "2026.1.15" << 0 << "2026-01-15" << "";
    QTest::newRow("a year alone") << "2027" << 0 << "2027-__-__" << part;
    QTest::newRow("a year typed in part") << "001" << 0 << "001_-__-__" << part;
    QTest::newRow("no day") << "202611" << 0 << "2026-11-__" << part;
    QTest::newRow("no day, cursor at the end") << "202611" << 10 << "2026-11-__" << part;
  }
  void date_box_takes_dates_in_range() {
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(QString, left);
    QFETCH(QString, said);
    for (const char* leave : {"Tab", "Enter"}) {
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
      box->setDate(QDate(2026, 12, 16));
      box->setFocus(Qt::MouseFocusReason);
      box->setCursorPosition(cursor);
      QTest::keyClicks(box, typed);
      if (QByteArray(leave) == "Tab") {
        QTest::keyClick(box, Qt::Key_Tab);
      } else {
        QTest::keyClick(box, Qt::Key_Return);
        if (said.isEmpty()) after->setFocus(Qt::TabFocusReason);
      }
      QApplication::processEvents();
      QCOMPARE(box->displayText(), left);
      QCOMPARE(shown, said.isEmpty() ? QStringList() : QStringList{said});
      QCOMPARE(QApplication::focusWidget(), said.isEmpty() ? static_cast<QWidget*>(after) : box);
      for (const QString& f : finished)
        QVERIFY2(text::date_in_range(QDate::fromString(f, "yyyy-MM-dd")), qPrintable(f));
      ui::DateEdit::set_refusal({});
    }
  }

  // An unfinished date is finished where it stopped: the rest typed after
  // the refusal completes it (it does not start the date again, nor types
  // over a part already typed), however the box was left; a click elsewhere
  // takes the focus back to it with the same answer.
  void unfinished_date_is_finished_in_place_data() {
    QTest::addColumn<QString>("left");
    QTest::newRow("a click elsewhere") << "click";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Tab") << "Tab";
  }
  void unfinished_date_is_finished_in_place() {
    QFETCH(QString, left);
    QStringList shown;
    ui::DateEdit::set_refusal([&shown](const QString& t) { shown << t; });
    QWidget form;
    auto* box = new ui::DateEdit(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(box);
    layout->addWidget(after);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setDate(QDate(2026, 12, 16));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "202611");
    if (left == "click") after->setFocus(Qt::MouseFocusReason);
    else QTest::keyClick(box, left == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
    QTRY_COMPARE(shown, QStringList{text::kDateUnfinished});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QCOMPARE(box->displayText(), QStringLiteral("2026-11-__"));
    QVERIFY(!box->date().isValid());
    QVERIFY(!box->isEmpty());
    QTest::keyClicks(box, "5");
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->text(), QStringLiteral("2026-11-05"));
    QCOMPARE(box->date(), QDate(2026, 11, 5));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
    QCOMPARE(shown.size(), 1);
    // Backspace as the first key empties the box: it is left empty.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Backspace);
    QVERIFY(box->isEmpty());
    ui::DateEdit::set_refusal({});
  }

  // No box takes an Alt or Ctrl key as text: the key goes on to the window,
  // as one the box ignored; AltGr characters and the editing keys keep their
  // meaning.
  void boxes_take_no_alt_or_ctrl_key_data() {
    QTest::addColumn<QString>("box");
    for (const char* b : {"line", "number", "date", "picker", "combo", "list combo", "text", "plain text", "spin", "cell"})
      QTest::newRow(b) << QString(b);
  }
  void boxes_take_no_alt_or_ctrl_key() {
    QFETCH(QString, box);
    ui::commit_before_actions();
    struct Form : QWidget {
      QStringList heard;
      void keyPressEvent(QKeyEvent* e) override { heard << QKeySequence(e->keyCombination()).toString(); }
    } form;
    QWidget* w = nullptr;
    std::function<QString()> text;
    QStandardItemModel model(2, 1);
    ui::Grid* grid = nullptr;
    QString typed = "12";
    if (box == "line" || box == "number" || box == "date" || box == "picker") {
      QLineEdit* e = box == "line"     ? new QLineEdit(&form)
                     : box == "number" ? new ui::NumberEdit(&form)
                     : box == "date"   ? static_cast<QLineEdit*>(new ui::DateEdit(&form))
                                       : new ui::ButtonEdit(&form);
      if (box == "date") typed = "2026";
      w = e;
      text = [e] { return e->displayText(); };
    } else if (box == "combo" || box == "list combo") {
      auto* c = new QComboBox(&form);
      c->setEditable(box == "combo");
      c->addItems({"12", "ab", "kk"});
      if (box == "list combo") typed.clear();
      w = c;
      text = [c] { return c->currentText(); };
    } else if (box == "text") {
      auto* e = new QTextEdit(&form);
      w = e;
      text = [e] { return e->toPlainText(); };
    } else if (box == "plain text") {
      auto* e = new QPlainTextEdit(&form);
      w = e;
      text = [e] { return e->toPlainText(); };
    } else if (box == "spin") {
      auto* e = new QSpinBox(&form);
      e->setRange(0, 1000);
      e->setValue(0);
      w = e;
      text = [e] { return e->text(); };
    } else {
      grid = new ui::Grid(&form);
      grid->setModel(&model);
      w = grid;
      text = [&model] { return model.data(model.index(0, 0)).toString(); };
    }
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(w);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    w->setFocus(Qt::TabFocusReason);
    if (grid) grid->setCurrentIndex(model.index(0, 0));
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->selectAll();
    QTest::keyClicks(w, typed);
    QWidget* in = QApplication::focusWidget();  // a cell's editor, a combo's line
    const QString before = grid ? static_cast<QLineEdit*>(in)->text() : text();
    for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                          Qt::AltModifier | Qt::ShiftModifier}) {
      QTest::keyClick(in, Qt::Key_K, m);
      QTest::keyClick(in, Qt::Key_1, m);
    }
    QCOMPARE(grid ? static_cast<QLineEdit*>(in)->text() : text(), before);
    // The window hears them (a window's own keys still reach it).
    for (const char* k : {"Alt+K", "Ctrl+K", "Alt+Shift+K", "Alt+1"})
      QVERIFY2(form.heard.contains(QLatin1String(k)), qPrintable(form.heard.join(' ')));
    if (auto* e = qobject_cast<QLineEdit*>(in)) {
      // The editing keys keep their meaning.
      QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(e->selectedText(), e->displayText());
      // A character typed with AltGr is typed.
      if (box == "line") {
        QKeyEvent altgr(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
        QApplication::sendEvent(e, &altgr);
        QCOMPARE(e->text(), QStringLiteral("@"));
      }
    }
  }

  // A cell whose action is on F4 says so in its tooltip, on the rows the
  // action serves; other cells say nothing.
  void f4_cells_say_so() {
    ui::Grid grid;
    QStandardItemModel model(3, 2);
    model.setHeaderData(0, Qt::Horizontal, "a", ui::FieldNameRole);
    model.setHeaderData(1, Qt::Horizontal, "b", ui::FieldNameRole);
    grid.setModel(&model);
    grid.setCellAction("A", QStringLiteral("开票"), [](int row) { return row != 1; });
    QCOMPARE(grid.cellTip(0, "a"), QStringLiteral("按F4开票"));
    QCOMPARE(grid.cellTip(1, "a"), QString());
    QCOMPARE(grid.cellTip(0, "b"), QString());
  }

  // A node that becomes current as the user works the tree is heard as
  // chosen (the window lists its rows): the focus coming in by Tab (the
  // first node when none was current; the current one again), the keys, a
  // click, Enter. One the window makes current (the rows read again keep the
  // node by its key, whatever order they come in) is not, nor a key that
  // moves nowhere. The window closed, the tree has no node current when it
  // is shown again, nor the focus.
  void tree_nodes_chosen_by_keys_or_click() {
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* tree = new ui::TreeList(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(tree);
    tree->setColumns({QStringLiteral("分类名称")}, 0, Qt::AscendingOrder);
    const QVector<ui::TreeList::Row> rows = {
        {"1", "-1", {"百货"}, 0}, {"2", "1", {"饼干"}, 1}, {"3", "-1", {"食品"}, 2}};
    tree->setRows(rows, true);
    QList<int> chosen;
    int entered = 0;
    connect(tree, &ui::TreeList::nodeChosen, &form, [&chosen](int tag) { chosen << tag; });
    connect(tree, &ui::TreeList::activatedByKey, &form, [&entered] { ++entered; });
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tree);
    QCOMPARE(tree->currentTag(), 0);
    QCOMPARE(chosen, QList<int>{0});
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_End);
    QTest::keyClick(tree, Qt::Key_End);
    QTest::keyClick(tree, Qt::Key_Home);
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(chosen, QList<int>({0, 1, 2, 0}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->itemOfTag(1)).center());
    QCOMPARE(chosen, QList<int>({0, 1, 2, 0, 1}));
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(chosen, QList<int>({0, 1, 2, 0, 1, 1}));
    QCOMPARE(entered, 1);
    // Left by Shift+Tab and entered again by Tab: the node is listed again.
    QTest::keyClick(tree, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(chosen, QList<int>({0, 1, 2, 0, 1, 1, 1}));
    // Read again in another order, with new row numbers: the same node.
    const QVector<ui::TreeList::Row> again = {
        {"3", "-1", {"食品"}, 0}, {"1", "-1", {"百货"}, 1}, {"2", "1", {"饼干"}, 2}};
    tree->setRows(again, true);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("饼干"));
    QCOMPARE(chosen.size(), 7);
    form.hide();
    QCOMPARE(tree->currentItem(), nullptr);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(QApplication::focusWidget() != tree);
    QCOMPARE(tree->currentItem(), nullptr);
    QCOMPARE(chosen.size(), 7);
  }

  // Tab follows the layout as it is seen, whatever order the boxes were made
  // and added in: a grid row by row, left to right, a panel's own boxes in
  // the panel's place, then the buttons below; a hidden box is passed over
  // where it stands and met there once shown.
  void tab_in_layout_order_reads_the_layout() {
    QWidget form;
    QStringList names{"ok", "memo", "code", "name", "inner", "hidden"};
    QHash<QString, QWidget*> w;
    for (const QString& n : names) {
      QWidget* box = n == "ok" ? static_cast<QWidget*>(new QPushButton(n, &form)) : new QLineEdit(&form);
      box->setObjectName(n);
      w.insert(n, box);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(w["memo"], 2, 1);
    grid->addWidget(w["hidden"], 1, 1);
    grid->addWidget(w["name"], 0, 1);
    grid->addWidget(w["code"], 0, 0);
    auto* panel = new QGroupBox(&form);
    auto* inner = new QVBoxLayout(panel);
    w["inner"]->setParent(panel);
    inner->addWidget(w["inner"]);
    grid->addWidget(panel, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(&form);
    layout->addLayout(grid);
    layout->addWidget(w["ok"]);
    w["hidden"]->hide();
    ui::tab_in_layout_order(layout);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto round = [&] {
      w["code"]->setFocus(Qt::TabFocusReason);
      QStringList seen{QApplication::focusWidget()->objectName()};
      for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == w["code"]) break;
        seen << QApplication::focusWidget()->objectName();
      }
      return seen.join(QLatin1Char(' '));
    };
    QCOMPARE(round(), QStringLiteral("code name memo inner ok"));
    w["hidden"]->show();
    QCOMPARE(round(), QStringLiteral("code name hidden memo inner ok"));
  }

  // Every control a user reaches by Tab shows that it has the focus: a
  // button, a check box, a tree and a list (with no current item too), a
  // grid, and a label that takes the focus (a link).
  void focus_is_seen_data() {
    QTest::addColumn<QString>("control");
    for (const char* c : {"button", "check box", "radio", "tree", "empty tree", "list", "grid", "link"})
      QTest::newRow(c) << QString(c);
  }
  void focus_is_seen() {
    QFETCH(QString, control);
    ui::show_focus_frames();
    QWidget form;
    QWidget* w = nullptr;
    QStandardItemModel model(3, 2);
    if (control == "button") w = new QPushButton("确定", &form);
    else if (control == "check box") w = new QCheckBox("停用", &form);
    else if (control == "radio") w = new QRadioButton("全部", &form);
    else if (control == "tree" || control == "empty tree") {
      auto* t = new ui::TreeList(&form);
      t->setColumns({"分类名称"}, 0, Qt::AscendingOrder);
      if (control == "tree") t->setRows({{"1", "", {"食品"}, 0}, {"2", "1", {"饮料"}, 1}});
      w = t;
    } else if (control == "list") {
      auto* l = new QListWidget(&form);
      l->addItems({"一", "二"});
      w = l;
    } else if (control == "grid") {
      auto* g = new ui::Grid(&form);
      g->setModel(&model);
      w = g;
    } else {
      auto* l = new QLabel("<a href=\"all\">全部仓库</a>", &form);
      l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      l->setFocusPolicy(Qt::StrongFocus);
      w = l;
    }
    auto* other = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(w);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QImage off = w->grab().toImage();
    // Put there by the window, not by Tab: the style's own mark waits for a Tab.
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QVERIFY(w->hasFocus());
    const QImage on = w->grab().toImage();
    QVERIFY(on != off);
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
      // A date in part is unfinished (and stays), one out of range refused.
      QCOMPARE(shown, QStringList{typed.size() < 8 ? text::kDateUnfinished : text::kDateOutOfRange});
      if (typed.size() < 8) QCOMPARE(e->displayText(), QStringLiteral("2026-__-__"));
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
