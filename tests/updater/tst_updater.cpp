// The update program against a local HTTP server on 127.0.0.1.

#include "local_http_server.h"

#include "downfile.h"
#include "prompt.h"
#include "tf_update.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using updater::BoxIcon;

namespace {

// One message box as the update program asked for it, kept so that a test can compare its parts
// afterwards.
struct Box {
    BoxIcon icon;
    QString caption;
    QString text;
};
// Shared by the hook and the tests. init() empties it, so the counts checked in a test cover that
// data row alone.
QList<Box> boxes;

// Notes the call and returns at once, so no test waits for somebody to close a box. The parent
// widget plays no part in the checks.
void record_box(QWidget*, BoxIcon icon, const QString& caption, const QString& text)
{
    boxes << Box{icon, caption, text};
}

const QString kCaption = QStringLiteral("软件提示");
// The served and the installed contents of a.dll differ, so a snapshot shows whether the old or
// the new file is in place.
const QByteArray kNewA = "new contents of a.dll";
const QByteArray kNewB = "new contents of b.txt";
const QByteArray kOldA = "old contents of a.dll";

// A failed QVERIFY2 leaves only this helper: the failure is recorded, but the calling test goes on
// with its next line.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as a file without contents; use
// QFile::exists where that matters.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below dir (hidden ones too) with its contents.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> entries;
    // Hidden and system entries count as well, so a staged file left behind under a dot name still
    // breaks the comparison.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The keys are relative to dir: the same file is "app/a.dll" in a snapshot of the root and
        // "a.dll" in one of the program folder. A folder has no bytes to compare, so a fixed mark
        // stands for it, and an empty folder that appears or vanishes is noticed too.
        entries.insert(QDir(dir).relativeFilePath(info.filePath()),
                       info.isDir() ? QByteArray("<folder>") : read_file(info.filePath()));
    }
    return entries;
}

QProgressBar* bar(TF_Update& w) { return w.findChild<QProgressBar*>(QStringLiteral("ProBar")); }

// click() runs the connected slots before it returns, and the tests look at the boxes and the
// folder straight afterwards. They therefore count on the whole update running inside the click.
void click(TF_Update& w, const char* button)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    b->click();
}

}  // namespace

// init() and cleanup() run around every test function and every data row, so each gets its own
// folder, server and empty list of boxes. A test writes its Update.txt first and then makes its
// TF_Update, because the window reads the lists as it is constructed.
class TestUpdater : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;  // holds the program folder "app" and a file beside it
    // Ends with a slash, so file names are appended to it directly.
    QString home_;
    std::unique_ptr<LocalHttpServer> server_;
    QString dead_url_;  // a loopback address nobody listens on

    // Writes Update.txt after filling in the addresses of this run.
    QString fill(QString text) const
    {
        // The port and the folder change from run to run, so the data rows carry marks instead.
        // Expected messages go through here too: "%ROOT%/victim.dll" becomes the same path in the
        // list and in the message. Text without marks comes back unchanged.
        return text.replace(QStringLiteral("%BASE%"), server_->base_url())
            .replace(QStringLiteral("%DEAD%"), dead_url_)
            .replace(QStringLiteral("%ROOT%"), root_->path());
    }
    void write_list(const QString& text) { write_file(home_ + "Update.txt", fill(text).toUtf8()); }

private slots:
    // One call serves the whole run and comes before the first window, whose constructor can
    // already report an error.
    void initTestCase() { updater::set_box_hook(&record_box); }

    void init()
    {
        boxes.clear();
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        QVERIFY(QDir(root_->path()).mkdir(QStringLiteral("app")));
        home_ = root_->path() + QStringLiteral("/app/");
        // Points the update program at this run's folder. It has to be set before a test makes its
        // window.
        qputenv("TALLYRA_HOME", home_.toUtf8());

        write_file(home_ + "a.dll", kOldA);
        // The execute bit marks the old a.dll: later tests look for it after the file was replaced
        // and after it was put back.
        QFile::setPermissions(home_ + "a.dll", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write_file(home_ + "old.dat", "to be deleted");
        // The target of the "../victim.dll" rows. It lies beside the program folder, so snapshots
        // meant to cover it start at the root.
        write_file(root_->path() + "/victim.dll", "outside the program folder");
        // The server also offers a file of this name, so its download succeeds and the folder is
        // what stands in the way.
        QVERIFY(QDir(home_).mkdir(QStringLiteral("plugins")));

        server_ = std::make_unique<LocalHttpServer>();
        QVERIFY(server_->start());
        server_->serve("/updata/a.dll", {200, kNewA, {}});
        server_->serve("/updata/b.txt", {200, kNewB, {}});
        server_->serve("/updata/plugins", {200, "a file named like a folder", {}});
        // The target's path is in the table as well. If the redirect were followed, the proxy
        // request would be answered with the bytes of a.dll, and moved.dll would turn up in the
        // folder instead of in the error message.
        server_->serve("/updata/moved.dll", {302, {}, "http://update.example.com/updata/a.dll"});
        // Requests to any host but a loopback one go to the local server as a proxy: an
        // address that should have been refused then shows up as a fetched file, and
        // nothing leaves the machine.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server_->port()));

        // Borrows a free port and gives it back when init() ends, which leaves an address with no
        // listener. The server already holds its own port, so the two differ.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        dead_url_ = QStringLiteral("http://127.0.0.1:%1/updata/").arg(probe.serverPort());
    }

    void cleanup()
    {
        // The setting belongs to the whole application and names the server's port, so it is
        // withdrawn before the server goes.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        server_.reset();
        root_.reset();
    }

    void readsLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("deletes");
        QTest::addColumn<QStringList>("updates");
        const QStringList ab{"a.dll", "b.txt"};
        QTest::newRow("one name") << "[Set]\nUpdateFileList=a.dll\n" << QStringList{} << QStringList{"a.dll"};
        QTest::newRow("both lists") << "[Set]\nDeleteFileList=x.dll,y.dll\nUpdateFileList=a.dll,b.txt\n"
                                    << QStringList{"x.dll", "y.dll"} << ab;
        // Splitting "a.dll,b.txt," at the commas gives two names and an empty item; the rows with
        // stray commas expect empty items to be dropped.
        QTest::newRow("trailing comma") << "[Set]\nUpdateFileList=a.dll,b.txt,\n" << QStringList{} << ab;
        QTest::newRow("doubled comma") << "[Set]\nUpdateFileList=a.dll,,b.txt\n" << QStringList{} << ab;
        QTest::newRow("leading comma") << "[Set]\nDeleteFileList=,a.dll\n" << QStringList{"a.dll"} << QStringList{};
        QTest::newRow("only commas") << "[Set]\nUpdateFileList=,,\n" << QStringList{} << QStringList{};
        QTest::newRow("empty value") << "[Set]\nUpdateFileList=\n" << QStringList{} << QStringList{};
        // Blanks around the whole value go, but the one after the comma belongs to the second
        // name: " a.dll, b.txt " gives "a.dll" and " b.txt".
        QTest::newRow("blanks inside items kept") << "[Set]\nUpdateFileList = a.dll, b.txt \n"
                                                  << QStringList{} << QStringList{"a.dll", " b.txt"};
        QTest::newRow("keys missing") << "[Set]\nBaseUrl=%BASE%\n" << QStringList{} << QStringList{};
        QTest::newRow("CRLF, any letter case") << "[set]\r\nupdatefilelist=a.dll,b.txt\r\n" << QStringList{} << ab;
        QTest::newRow("other section ignored") << "[Other]\nUpdateFileList=z.dll\n[Set]\nUpdateFileList=a.dll\n"
                                               << QStringList{} << QStringList{"a.dll"};
    }

    // Nothing is clicked here: the lists and the range of the bar are set once the window is
    // constructed.
    void readsLists()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, deletes);
        QFETCH(QStringList, updates);
        write_list(list);
        TF_Update w;
        QCOMPARE(w.delete_list(), deletes);
        QCOMPARE(w.update_list(), updates);
        // One step more than there are files: two names give a maximum of 3, an empty list gives
        // 1.
        QCOMPARE(bar(w)->maximum(), updates.size() + 1);
        QCOMPARE(bar(w)->value(), 0);
        // A missing key or an empty value is no error; compare missingListFile, where the file
        // itself is absent.
        QCOMPARE(boxes.size(), 0);
    }

    void missingListFile()
    {
        const auto before = snapshot(root_->path());
        TF_Update w;
        const QString text = QStringLiteral("读配置文件") + home_ + QStringLiteral("Update.txt不存在");
        // Constructing the window reports the same missing file twice, with equal texts.
        QCOMPARE(boxes.size(), 2);
        for (const Box& box : boxes) {
            QCOMPARE(box.icon, BoxIcon::Error);
            QCOMPARE(box.text, text);
        }
        QVERIFY(w.update_list().isEmpty());
        QCOMPARE(bar(w)->maximum(), 1);

        // With no list the click still ends as a completed update, of 0 files, with no request
        // sent and nothing changed on disk.
        click(w, "bbtnUpdate");
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes.last().icon, BoxIcon::Information);
        QCOMPARE(boxes.last().caption, kCaption);
        QCOMPARE(boxes.last().text, QStringLiteral("恭喜你! 升级完成! 软件共更新 0 个文件! :)"));
        QCOMPARE(snapshot(root_->path()), before);
        QVERIFY(server_->requests.isEmpty());
    }

    void fullUpdate()
    {
        // toHex() writes small letters; the capitals here check that a hash listed in upper case
        // matches.
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(kNewA, QCryptographicHash::Sha256).toHex().toUpper());
        // absent.dat does not exist, and b.txt has no entry under [SHA256]; neither may make the
        // update fail. The comma at the end must not count as a third file.
        write_list("[Set]\nBaseUrl=%BASE%\nDeleteFileList=old.dat,absent.dat\n"
                   "UpdateFileList=a.dll,b.txt,\n[SHA256]\na.dll=" + digest + "\n");
        const QByteArray listBytes = read_file(home_ + "Update.txt");
        const QString success = QStringLiteral("恭喜你! 升级完成! 软件共更新 2 个文件! :)");
        // The complete folder expected afterwards. QMap compares keys and values, so an extra file
        // fails the test just as a missing one does.
        const QMap<QString, QByteArray> updated{
            {"Update.txt", listBytes}, {"a.dll", kNewA}, {"b.txt", kNewB}, {"plugins", "<folder>"}};
        TF_Update w;
        QCOMPARE(bar(w)->maximum(), 3);

        click(w, "bbtnUpdate");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, BoxIcon::Information);
        QCOMPARE(boxes[0].caption, kCaption);
        QCOMPARE(boxes[0].text, success);
        QCOMPARE(bar(w)->value(), 3);
        QCOMPARE(snapshot(home_), updated);  // old.dat gone, nothing staged left behind
        // The replacement takes over the permissions of the file it replaces: the execute bit set
        // in init() is still there.
        QVERIFY(QFile::permissions(home_ + "a.dll") & QFile::ExeOwner);
        QCOMPARE(read_file(root_->path() + "/victim.dll"), QByteArray("outside the program folder"));
        // One request for each file, in the order of the list. The comparison also shows that no
        // request was made for the deletions or for the list file.
        QCOMPARE(server_->requests, (QStringList{"/updata/a.dll", "/updata/b.txt"}));

        // A second click does the whole update again.
        click(w, "bbtnUpdate");
        // By now old.dat is gone as well, so the second run meets two absent files in its delete
        // list and still succeeds. The requests add up to 2 + 2 = 4.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, success);
        QCOMPARE(server_->requests.size(), 4);
        QCOMPARE(snapshot(home_), updated);
    }

    // "fetches" tells whether the server sees a request at all. It is false where the list or the
    // address is refused beforehand, or where the address leads to no listener.
    void failedUpdateChangesNothing_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fetches");
        // old.dat is up for deletion in each list built here, so deleting before the downloads
        // have succeeded would show in the snapshot.
        const auto set = [](const QString& updates, const QString& more = {}) {
            return "[Set]\nBaseUrl=%BASE%\nDeleteFileList=old.dat\nUpdateFileList=" + updates + "\n" + more;
        };
        const QString notUpdated = QStringLiteral("升级失败! 以下文件未能更新: ");
        const QString badName = QStringLiteral("升级失败! 文件名不合法: ");

        // a.dll itself arrives intact. The message names the failed file alone, yet a.dll must
        // stay old as well: the update goes in whole or not at all.
        QTest::newRow("file missing on server") << set("a.dll,gone.dll") << notUpdated + "gone.dll" << true;
        // 64 digits is the right length for a SHA-256 in hex, so the row tests the comparison of
        // the hash and not its form.
        QTest::newRow("wrong hash") << set("a.dll,b.txt", "[SHA256]\na.dll=" + QString(64, u'0') + "\n")
                                    << notUpdated + "a.dll" << true;
        QTest::newRow("folder in the way") << set("a.dll,plugins") << notUpdated + "plugins" << true;
        QTest::newRow("redirect to plain http elsewhere") << set("a.dll,moved.dll") << notUpdated + "moved.dll" << true;
        // Both names are expected, joined with ", ": the first failure does not keep the remaining
        // file from being tried and reported.
        QTest::newRow("server unreachable")
            << "[Set]\nBaseUrl=%DEAD%\nDeleteFileList=old.dat\nUpdateFileList=a.dll,b.txt\n"
            << notUpdated + "a.dll, b.txt" << false;
        // The proxy would log such a request in the local server, so an empty log proves that it
        // was refused before it was sent.
        QTest::newRow("plain http to another host")
            << "[Set]\nBaseUrl=http://update.example.com/updata/\nDeleteFileList=old.dat\nUpdateFileList=a.dll,b.txt\n"
            << notUpdated + "a.dll, b.txt" << false;
        // a.dll is a valid name and comes first, but it is not fetched either: the names are
        // checked before the first request.
        QTest::newRow("parent folder in update list") << set("a.dll,../victim.dll") << badName + "../victim.dll" << false;
        QTest::newRow("absolute path") << set("a.dll,%ROOT%/victim.dll") << badName + "%ROOT%/victim.dll" << false;
        QTest::newRow("sub-folder") << set("sub/a.dll") << badName + "sub/a.dll" << false;
        // A plain name inside the folder, refused because it is the list that drives the update.
        QTest::newRow("list file itself") << set("a.dll,Update.txt") << badName + "Update.txt" << false;
        // Names to delete are held to the same rule as names to fetch, and old.dat ahead of the
        // bad one stays.
        QTest::newRow("parent folder in delete list")
            << "[Set]\nBaseUrl=%BASE%\nDeleteFileList=old.dat,../victim.dll\nUpdateFileList=a.dll\n"
            << badName + "../victim.dll" << false;
        QTest::newRow("bare dot-dot") << "[Set]\nBaseUrl=%BASE%\nDeleteFileList=..\nUpdateFileList=a.dll\n"
                                      << badName + ".." << false;
    }

    void failedUpdateChangesNothing()
    {
        QFETCH(QString, list);
        QFETCH(QString, message);
        QFETCH(bool, fetches);
        write_list(list);
        // Taken from the root, after the list is written and before the window exists, so it
        // covers victim.dll and whatever the constructor might leave behind.
        const auto before = snapshot(root_->path());
        TF_Update w;

        click(w, "bbtnUpdate");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        QCOMPARE(boxes[0].caption, kCaption);
        // The message is filled in like the list, for the row whose path starts at the root
        // folder.
        QCOMPARE(boxes[0].text, fill(message));
        QCOMPARE(snapshot(root_->path()), before);
        QCOMPARE(!server_->requests.isEmpty(), fetches);
    }

    void windowName()
    {
        TF_Update w;
        QCOMPARE(w.objectName(), QStringLiteral("TF_Update"));
    }

    // A server that accepts the request and then sends nothing: the transfer is given up
    // after the idle time, or the user cancels it; either way nothing changes.
    void stalledServer_data()
    {
        QTest::addColumn<bool>("userCancels");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("error");
        QTest::newRow("idle time-out") << false << QStringLiteral("升级失败! 以下文件未能更新: slow.dll")
                                       << true;
        QTest::newRow("cancelled by the user") << true << QStringLiteral("升级已取消，软件没有改动。")
                                               << false;
    }

    void stalledServer()
    {
        QFETCH(bool, userCancels);
        QFETCH(QString, message);
        QFETCH(bool, error);
        // The last field is stall: the server logs and announces the request, then writes nothing
        // and keeps the connection open.
        server_->serve("/updata/slow.dll", {200, {}, {}, true});
        // slow.dll stands in the middle on purpose: a.dll has already been fetched and must not be
        // installed, and b.txt shows whether the run went on.
        write_list("[Set]\nBaseUrl=%BASE%\nDeleteFileList=old.dat\nUpdateFileList=a.dll,slow.dll,b.txt\n");
        const auto before = snapshot(root_->path());
        TF_Update w;
        w.show();
        // The cancel test must not end by the time-out.
        w.set_idle_timeout(userCancels ? 60000 : 300);
        // The same button starts the update and, while one is running, cancels it; its text
        // changes accordingly.
        auto* start = w.findChild<QPushButton*>(QStringLiteral("bbtnUpdate"));
        if (userCancels) {
            // The signal comes from inside the server's handling of the request, and the update is
            // still inside start->click() below. So the locals captured by reference are alive,
            // and the timer can fire only because the update lets events run.
            connect(server_.get(), &LocalHttpServer::requested, &w, [&](const QString& path) {
                if (path != u"/updata/slow.dll")
                    return;
                // The short delay lets the server's handler return first and puts the second click
                // in the middle of the silent transfer. A check that fails in here leaves the
                // lambda, not the test.
                QTimer::singleShot(50, &w, [&] {
                    QVERIFY(w.running());
                    QCOMPARE(start->text(), QStringLiteral("取消升级"));
                    start->click();
                });
            });
        }

        // Returns once the update has ended, by the time-out or by the nested click, so the checks
        // below see its final state.
        start->click();
        QVERIFY(!w.running());
        QCOMPARE(start->text(), QStringLiteral("开始升级"));
        QCOMPARE(boxes.size(), 1);
        // A cancel is the user's wish and is reported as information; a time-out is reported as an
        // error.
        QCOMPARE(boxes[0].icon, error ? BoxIcon::Error : BoxIcon::Information);
        QCOMPARE(boxes[0].caption, kCaption);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(snapshot(root_->path()), before);
        QVERIFY(w.isVisible());
        // A cancelled update asks for nothing more.
        QCOMPARE(server_->requests.contains("/updata/b.txt"), !userCancels);
    }

    // A file that cannot be put in place after others were: those go back out, the old
    // files return, and nothing listed for deletion has gone.
    void failedMoveRestoresTheFolder()
    {
        server_->serve("/updata/c.dat", {200, "c", {}});
        write_list("[Set]\nBaseUrl=%BASE%\nDeleteFileList=old.dat\nUpdateFileList=a.dll,b.txt,c.dat\n");
        TF_Update w;
        // Something puts a folder where c.dat goes while it is being fetched.
        connect(server_.get(), &LocalHttpServer::requested, &w, [&](const QString& path) {
            // The folder appears only after the click, so a check made before the downloads cannot
            // find it; the failure comes when c.dat is to be put in place.
            if (path == u"/updata/c.dat") {
                // The signal precedes the reply, so the folder exists before the bytes of c.dat
                // arrive. With "inner" in it, it is not empty and cannot simply be removed to make
                // room.
                QDir(home_).mkpath(QStringLiteral("c.dat/inner"));
            }
        });
        auto before = snapshot(root_->path());
        // The snapshot was taken before the click, so the two folders the test itself creates are
        // added by hand. Everything else must be as it was.
        before.insert("app/c.dat", "<folder>");
        before.insert("app/c.dat/inner", "<folder>");

        click(w, "bbtnUpdate");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        // Only the file that could not be placed is named, although a.dll and b.txt were taken
        // back as well.
        QCOMPARE(boxes[0].text, QStringLiteral("升级失败! 以下文件未能更新: c.dat"));
        QCOMPARE(snapshot(root_->path()), before);
        // Putting back the old bytes is not enough: the old permissions have to return with them.
        QVERIFY(QFile::permissions(home_ + "a.dll") & QFile::ExeOwner);
    }

    // New files get the permissions of their kind: a delivered program can be started.
    void newFilesGetPermissionsOfTheirKind()
    {
        // The script writes its mark beside itself, by way of $0, so the test does not depend on
        // the working directory it is started in.
        const QByteArray program = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
        server_->serve("/updata/vendrik", {200, program, {}});
        server_->serve("/updata/update", {200, program, {}});
        server_->serve("/updata/readme.txt", {200, "text", {}});
        // A name on both lists is delivered and kept.
        write_list("[Set]\nBaseUrl=%BASE%\nDeleteFileList=readme.txt\nUpdateFileList=vendrik,update,readme.txt\n");
        TF_Update w;
        w.show();
        click(w, "bbtnUpdate");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("恭喜你! 升级完成! 软件共更新 3 个文件! :)"));
        // Masking with the three bits and comparing with all of them demands every one; comparing
        // with an empty set, as for readme.txt, demands that none is set.
        const auto exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QCOMPARE(QFile::permissions(home_ + "vendrik") & exe, exe);
        QCOMPARE(QFile::permissions(home_ + "update") & exe, exe);
        QCOMPARE(QFile::permissions(home_ + "readme.txt") & exe, QFile::Permissions());
        // A file readable by its owner alone would fail here.
        QVERIFY(QFile::permissions(home_ + "readme.txt") & QFile::ReadOther);
        QCOMPARE(read_file(home_ + "readme.txt"), QByteArray("text"));

        // The test sets no permission on vendrik itself, so the start succeeds only if the update
        // made the file executable.
        click(w, "bbtnRunSoft");
        // The program runs as a separate process, so its mark appears some time after the click;
        // QTRY_VERIFY keeps checking while events run.
        QTRY_VERIFY(QFile::exists(home_ + "started.txt"));
        QVERIFY(!w.isVisible());
    }

    void downloadAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://update.example.com/updata/a.dll" << true;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/updata/a.dll" << true;
        QTest::newRow("http 127.x.y.z") << "http://127.8.9.10/updata/a.dll" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080/updata/a.dll" << true;
        QTest::newRow("http localhost") << "http://localhost/updata/a.dll" << true;
        QTest::newRow("http LAN address") << "http://192.168.1.10/updata/a.dll" << false;
        QTest::newRow("http host name") << "http://update.example.com/updata/a.dll" << false;
        // Begins like a loopback address but is an ordinary host name; a comparison of the first
        // characters alone would let it through.
        QTest::newRow("http look-alike of 127.0.0.1") << "http://127.0.0.1.example.com/updata/a.dll" << false;
        QTest::newRow("http look-alike of localhost") << "http://localhost.example.com/updata/a.dll" << false;
        // A loopback host does not help here: the exception for it applies to http and not to
        // other schemes.
        QTest::newRow("ftp") << "ftp://127.0.0.1/updata/a.dll" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        // QUrl takes this text as a relative path, so it has neither a scheme nor a host to judge.
        QTest::newRow("no scheme") << "127.0.0.1/updata/a.dll" << false;
    }

    void downloadAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Asks the rule directly, without a window or a request, so the addresses need not exist.
        QCOMPARE(updater::download_allowed(QUrl(url)), allowed);
    }

    void runSoftware()
    {
        write_list("[Set]\nUpdateFileList=a.dll\n");
        TF_Update w;
        w.show();

        click(w, "bbtnRunSoft");  // no main program yet: nothing happens
        QVERIFY(w.isVisible());

        // Written after the window was made, so the program has to be looked for at the time of
        // the click.
        write_file(home_ + "vendrik", "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n");
        // write_file() leaves the execute bit unset, and without it the system refuses to start
        // the script.
        QFile::setPermissions(home_ + "vendrik", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        click(w, "bbtnRunSoft");
        QTRY_VERIFY(QFile::exists(home_ + "started.txt"));
        // The window hides once the program was started; after the first click, which started
        // nothing, it stayed.
        QVERIFY(!w.isVisible());
        QCOMPARE(boxes.size(), 0);
    }
};

// The tests create widgets, which need a QApplication; QTEST_MAIN supplies one when built with Qt
// Widgets.
QTEST_MAIN(TestUpdater)
#include "tst_updater.moc"
