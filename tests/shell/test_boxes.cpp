// The message, question and input boxes as the user answers them.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

#include "shell/boxes.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "tests/support/fixture.h"

namespace {

// Acts on the next modal window (other than `below`) once it is up.
void whenModal(std::function<void(QWidget*)> act, QWidget* below = nullptr) {
  // The boxes tested here block their caller in a nested event loop, so the answer has to be
  // arranged beforehand. This timer fires inside that loop and looks for the box every 10 ms. It
  // has no parent and frees itself after its one hit.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, below] {
    QWidget* w = QApplication::activeModalWidget();
    // Without `below`, a call made while a modal window is already up would act on that window
    // instead of the one about to open.
    if (w && w != below) {
      // Stopped before `act` runs, because `act` may open a further box whose event loop would
      // fire this timer again and act twice.
      timer->stop();
      // Deferred, since this lambda is still running inside the timer's own signal.
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// The key goes to the window and not to a button, so the box's own default button decides what
// Enter means.
void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

}  // namespace

// Except for the scripted case at the end, a test first arms whenModal and then makes the blocking
// call. The callback reads or answers the box while it is up, and the checks after the call see
// the result. Slots ending in _data supply the rows for the slot of the same name.
class BoxesTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest finds this slot by its name and runs it after every test function and every data row,
  // also after a failed one.
  void cleanup() { shell::clear_windows(); }

  void questions_take_their_default_on_enter() {
    whenModal(pressEnter);
    QVERIFY(ask_confirm(QStringLiteral("确实要删除吗?    ")));
    whenModal(pressEnter);
    QVERIFY(!ask_confirm_no(QStringLiteral("确实要删除吗?    ")));
    // Yes is clicked on a box whose default is No, which shows that the result follows the button
    // and is not just the default.
    whenModal([](QWidget* w) {
      QCOMPARE(w->windowTitle(), QStringLiteral("操作确认"));
      static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    QVERIFY(ask_confirm_no(QStringLiteral("继续?")));
  }

  void info_box_shows_text_as_given() {
    const QString text = QStringLiteral("已使用不能删除。   ");
    QString seenText, seenTitle;
    // Capturing by reference works because show_info returns only after the box is closed, while
    // both strings still exist. Title and text are copied before Enter, as the box may be gone
    // afterwards.
    whenModal([&](QWidget* w) {
      seenTitle = w->windowTitle();
      seenText = static_cast<QMessageBox*>(w)->text();
      pressEnter(w);
    });
    show_info(text);
    QCOMPARE(seenTitle, QStringLiteral("提示信息"));
    QCOMPARE(seenText, text);
  }

  void post_action_buttons_data() {
    // `button` is the object name of the button to click, except for two special values: empty
    // closes the window and "Esc" sends the key. `expected` is what ask_post_action leaves in
    // `choice`.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("save") << "BitBtn1" << "bill";
    QTest::newRow("draft") << "BitBtn2" << "draft";
    QTest::newRow("discard") << "BitBtn3" << "exit";
    // Closing without a choice is no choice: the document stays.
    QTest::newRow("close box") << "" << "";
    QTest::newRow("escape") << "Esc" << "";
  }
  void post_action_buttons() {
    QFETCH(QString, button);
    QFETCH(QString, expected);
    whenModal([button](QWidget* w) {
      QCOMPARE(w->windowTitle(), QStringLiteral("过帐提示"));
      if (button.isEmpty()) w->close();
      else if (button == "Esc") QTest::keyClick(w, Qt::Key_Escape);
      else w->findChild<QPushButton*>(button)->click();
    });
    // Starts empty, so the two rows that leave without a button expect it to be empty still after
    // the call.
    QString choice;
    ask_post_action(QString(), choice);
    QCOMPARE(choice, expected);
  }

  // "单据是否保存。   " answered by its buttons, Enter on its default Yes, or
  // closed without a choice by Esc or the close box: no answer, and the
  // document it asks about stays.
  void save_question_answers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");  // 1 yes, 0 no, -1 none
    QTest::newRow("Enter") << "Enter" << 1;
    QTest::newRow("No") << "No" << 0;
    QTest::newRow("Esc") << "Esc" << -1;
    QTest::newRow("close box") << "" << -1;
  }
  void save_question_answers() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    // Filled inside the callback, since the buttons can be asked for their visibility only while
    // the box is up.
    QStringList buttons;
    whenModal([&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      // Hidden buttons are passed over, so the count of 2 below is what the user can see.
      for (QAbstractButton* b : box->buttons())
        if (b->isVisible()) buttons << b->text();
      if (how == "Enter") pressEnter(w);
      else if (how == "No") box->button(QMessageBox::No)->click();
      else if (how == "Esc") QTest::keyClick(w, Qt::Key_Escape);
      else w->close();
    });
    const std::optional<bool> got = ask_confirm_or_stay(QStringLiteral("单据是否保存。   "));
    // Folds the optional into the row's numbers: an empty one becomes -1, false 0 and true 1, so
    // "no answer" cannot pass for No.
    QCOMPARE(got.has_value() ? int(*got) : -1, answer);
    QCOMPARE(buttons.size(), 2);  // Yes and No only
  }

  void input_number_answers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("expected");
    QTest::newRow("enter confirms") << "12.5" << "enter" << 12.5;
    QTest::newRow("ok button") << "3" << "ok" << 3.0;
    // From here on the rows type a number and then leave without confirming; the expected 0 shows
    // that the typed text is dropped.
    QTest::newRow("cancel after typing") << "99" << "cancel" << 0.0;
    QTest::newRow("close box") << "7" << "close" << 0.0;
    QTest::newRow("escape") << "8" << "escape" << 0.0;
  }
  void input_number_answers() {
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(double, expected);
    whenModal([typed, how](QWidget* w) {
      QCOMPARE(w->windowTitle(), QStringLiteral("数据录入"));
      auto* edit = w->findChild<QLineEdit*>("dxEdit1");
      QTest::keyClicks(edit, typed);
      // Enter and Esc are sent to the edit, where the user's keyboard is, so they have to get from
      // there to the box to take effect.
      if (how == "enter") QTest::keyClick(edit, Qt::Key_Return);
      else if (how == "ok") w->findChild<QPushButton*>("BitBtn1")->click();
      else if (how == "cancel") w->findChild<QPushButton*>("BitBtn2")->click();
      else if (how == "escape") QTest::keyClick(edit, Qt::Key_Escape);
      else w->close();
    });
    QCOMPARE(::input_number(QStringLiteral("商品均价为0,请输入均价")), expected);
  }

  // Raised from a window that stays on top (as 选择操作员 does), every box
  // belongs to that window, so it comes up above it and not behind.
  void boxes_belong_to_the_window_that_raised_them_data() {
    QTest::addColumn<QString>("kind");
    // "input again" runs the same branch as "input". In a full run the input box is thereby raised
    // a second time from a new owner, and a parent fixed at its first use would fail that row.
    for (const char* k : {"info", "question", "post", "input", "input again"}) QTest::newRow(k) << k;
  }
  void boxes_belong_to_the_window_that_raised_them() {
    QFETCH(QString, kind);
    QDialog owner;
    owner.setWindowFlag(Qt::WindowStaysOnTopHint);
    QWidget* parent = nullptr;
    // Two stages: the outer callback runs once `owner` is up and raises the box from within it,
    // the inner one catches that box.
    whenModal([&](QWidget* w) {
      whenModal(
          [&](QWidget* box) {
            // Read before reject(), while the box surely exists; only the pointer is kept for the
            // comparison after exec().
            parent = box->parentWidget();
            static_cast<QDialog*>(box)->reject();
          },
          w);
      QString choice;
      if (kind == QLatin1String("info")) show_info(QStringLiteral("管理员不能修改。   "));
      else if (kind == QLatin1String("question")) ask_confirm(QStringLiteral("确实要删除吗?"));
      else if (kind == QLatin1String("post")) ask_post_action(QString(), choice);
      else ::input_number(QStringLiteral("数量"));
      // Ends owner.exec() below; without it the test would never get past that call.
      owner.reject();
    });
    owner.exec();
    QCOMPARE(parent, &owner);
  }

  // Enter in the empty amount edit presses 确定: the box closes with 0.
  void input_number_enter_on_an_empty_edit() {
    bool closed = false;
    whenModal([&](QWidget* w) {
      QTest::keyClick(w->findChild<QLineEdit*>("dxEdit1"), Qt::Key_Return);
      // Noted separately because the returned 0 proves nothing by itself: leaving by the close box
      // gives 0 as well. If Enter did not close the box, close() ends it so that the test fails
      // instead of hanging.
      closed = !w->isVisible();
      if (!closed) w->close();
    });
    QCOMPARE(::input_number(QStringLiteral("商品均价为0,请输入均价")), 0.0);
    QVERIFY(closed);
  }

  // When a question or a window closes, the window below takes the keyboard
  // focus back where it was.
  void the_window_below_takes_the_focus_back_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("question") << "question";
    QTest::newRow("window") << "window";
  }
  void the_window_below_takes_the_focus_back() {
    QFETCH(QString, kind);
    shell::return_focus_on_close();
    QWidget below;
    auto* first = new QLineEdit(&below);
    auto* second = new QLineEdit(&below);
    auto* l = new QVBoxLayout(&below);
    l->addWidget(first);
    l->addWidget(second);
    below.show();
    below.activateWindow();
    // The window has to be active first, because QApplication::focusWidget() reports focus only
    // within the active window.
    QVERIFY(QTest::qWaitForWindowActive(&below));
    // The second edit is used because the first is where focus would land by tab order; finding it
    // in the second shows that it was put back.
    second->setFocus();
    if (kind == QLatin1String("question")) {
      whenModal(pressEnter);
      ask_confirm(QStringLiteral("确实要删除吗?"));
    } else {
      QDialog over(&below);
      whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
      over.exec();
    }
    // Activation comes back from the window system with a delay, so this check retries while the
    // event loop runs.
    QTRY_COMPARE(QApplication::activeWindow(), &below);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(second));
  }

  void scripted_prompter_records_and_answers() {
    // No whenModal is armed in this test: the calls below are answered by the prompter and return
    // without a box.
    shell::ScriptedPrompter p;
    // One scripted answer serves one question: this "no" is used up by "a", and "b" already falls
    // back to its default.
    p.no();
    QVERIFY(!ask_confirm(QStringLiteral("a")));
    QVERIFY(ask_confirm(QStringLiteral("b")));       // script empty: default Yes
    QVERIFY(!ask_confirm_no(QStringLiteral("c")));   // default No
    p.answer("draft");
    QString choice;
    ask_post_action(QString(), choice);
    QCOMPARE(choice, QStringLiteral("draft"));
    show_info(QStringLiteral("完成"));
    QCOMPARE(p.messages(), QStringList{QStringLiteral("完成")});
    // Questions and messages are both recorded: "a", "b", "c", the post action and the info text
    // make 5, while messages() holds the info text only.
    QCOMPARE(p.entries().size(), 5);
    QCOMPARE(p.entries().front().caption, QStringLiteral("操作确认"));
    // A question that may be closed: "close" is no answer.
    p.answer("close");
    QVERIFY(!ask_confirm_or_stay(QStringLiteral("d")).has_value());
    QCOMPARE(ask_confirm_or_stay(QStringLiteral("e")), std::optional<bool>(true));  // default Yes
  }
};

TALLYRA_TEST_MAIN(BoxesTest)
#include "test_boxes.moc"
