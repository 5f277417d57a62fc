// Failures inside actions the user starts (menu items, buttons of windows) are
// shown and the program goes on, on the engine under test.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/guard.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

const QString kDbFailure = QStringLiteral("数据库出错，操作没有完成！   \n");

// The connection to the set breaks as when the server goes away, and no new
// one can be opened.
void lose_the_server(test::AccountSet& set) {
  if (test::engine() == db::Engine::PostgreSQL) {
    const QString database = schema::pg_database(set.code());
    set.master().execDirect(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(schema::pg_identifier(database)));
    set.master().scalar(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = ?"),
                        {database});
  } else {
    set.db().close();
  }
}

}  // namespace

class GuardTest : public QObject {
  Q_OBJECT
 private slots:
  void menu_item_after_the_server_went_away() {
    TALLYRA_REQUIRE_ENGINE();
    test::AccountSet set;
    QVERIFY(set.ok());
    czy_name = QStringLiteral("系统管理员");
    Tmainform main;
    shell::register_shell_windows();
    shell::apply_rights(shell::all_rights());
    lose_the_server(set);
    shell::ScriptedPrompter prompts;
    // 系统配置 writes its log line first: that fails, and the program goes on.
    QVERIFY(main.run_item(QStringLiteral("dxBarButton104")));
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(prompts.messages().first().startsWith(kDbFailure));
    if (test::engine() == db::Engine::PostgreSQL)
      QCOMPARE(prompts.messages().first(), kDbFailure + db::cause_text(db::DbCause::ServerLost));
    QCOMPARE(prompts.entries().first().caption, QStringLiteral("提示信息"));
    // The main window still works.
    prompts.clear();
    QVERIFY(main.run_item(QStringLiteral("dxBarButton75")));
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("帮助文件没找到！")});
    shell::set_current_rights({});
  }

  // A button of a window that fails: the window stays open and usable.
  void failing_button_keeps_its_window_data() {
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("message");
    QTest::newRow("database error") << true << kDbFailure + QStringLiteral("connection lost");
    QTest::newRow("other failure") << false << QStringLiteral("程序出错，操作没有完成！   \nout of range");
  }
  void failing_button_keeps_its_window() {
    QFETCH(bool, database);
    QFETCH(QString, message);
    shell::ScriptedPrompter prompts;
    QDialog window;
    window.setObjectName(QStringLiteral("Twindow"));
    auto* failing = new QPushButton(QStringLiteral("保存"), &window);
    auto* close = new QPushButton(QStringLiteral("退出"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(failing);
    layout->addWidget(close);
    int clicks = 0;
    connect(failing, &QPushButton::clicked, &window, [&] {
      ++clicks;
      if (database) throw db::DbError(QStringLiteral("connection lost"), QStringLiteral("insert into sjlog"));
      throw std::out_of_range("out of range");
    });
    connect(close, &QPushButton::clicked, &window, &QDialog::accept);

    test::ModalScript script;
    script.on(QStringLiteral("Twindow"), [&](QWidget*) {
      QTest::mouseClick(failing, Qt::LeftButton);
      QTest::mouseClick(failing, Qt::LeftButton);
      QVERIFY(window.isVisible());
      QTest::mouseClick(close, Qt::LeftButton);
    });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(clicks, 2);
    QCOMPARE(prompts.messages(), (QStringList{message, message}));
  }
};

int main(int argc, char** argv) {
  shell::GuardedApplication app(argc, argv);
  GuardTest tc;
  return test::run_tests(&tc, argc, argv);
}

#include "dbtest_guard.moc"
