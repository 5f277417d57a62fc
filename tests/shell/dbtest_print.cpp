// The print dialog: the right, blank document lines, the template list with
// its delete, import and export rules, and what a printed page holds.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/excel/workbook_reader.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/grid.h"
#include "shell/admin/maintenance_windows.h"
#include "shell/app_paths.h"
#include "shell/engine/oplog.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/printed_grid.h"

namespace {

// Exercises the print dialog Tprintform, both directly and through shell::print_rows(), which
// returns when the dialog is closed. Because that call blocks, a test first queues handlers in a
// ModalScript, one for each window in the order it will appear, and then starts printing. Results
// are read from the preview's document, the saved workbook or a PDF and compared with the rows or
// the grid on screen. The template tests instead answer file and yes/no questions through a
// ScriptedPrompter and look at the report table. Right, template key and document kind are globals
// that init() sets.
const QString kBadTemplate = QStringLiteral("模板文件格式不对！   ");
// A small valid template with a single band, used for stored templates and as the file to import.
const QByteArray kDesigned = R"({"format": "tallyra-report", "version": 1, "bands": [
  {"kind": "detail", "height": 6, "items": [{"type": "text", "w": 60, "h": 6, "text": "[spbm] [spmc]"}]}]})";

// Kinds other than 1 and 29 give an empty text, so a value translated twice would show up as a
// blank.
QString kindName(int k) { return k == 1 ? QStringLiteral("进货单") : k == 29 ? QStringLiteral("委托结算单") : QString(); }

// A list whose kind column shows the kind's name for its stored number.
class KindModel : public db::DatasetModel {
 public:
  using db::DatasetModel::DatasetModel;
  // Just the displayed text of column 1 is replaced. Other roles still return the stored number.
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant v = db::DatasetModel::data(index, role);
    if (role == Qt::DisplayRole && index.column() == 1) return kindName(v.toInt());
    return v;
  }
  // Offers the translation itself under CodeNamesRole, so code that has the rows but not the
  // displayed text can turn a stored number into its name.
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role == ui::CodeNamesRole && o == Qt::Horizontal && section == 1)
      return QVariant::fromValue(ui::CodeNames{kindName});
    return db::DatasetModel::headerData(section, o, role);
  }
};


}  // namespace

class PrintTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  // Valid between init() and cleanup(), while the account set exists.
  db::Connection& c() { return set->db(); }

  // Document lines: some without goods code, some without item code.
  void loadLines(db::Dataset& ds, bool withCodes = true) {
    // The condition 1=2 selects no row, so the query just supplies column names and types for an
    // empty dataset. Without codes, neither spbm nor bm exists.
    ds.load(c(), withCodes ? "select '' as spbm, '' as bm, '' as spmc, 0.0 as sl, 0.0 as je from xtpz where 1=2"
                           : "select '' as spmc, 0.0 as je from xtpz where 1=2");
    const QStringList spbm{"A1", "", "  ", "C3"}, bm{"", "B2", "", "D4"};
    for (int i = 0; i < 4; ++i) {
      const int r = ds.appendRow();
      if (withCodes) {
        ds.setValue(r, "spbm", spbm[i]);
        ds.setValue(r, "bm", bm[i]);
      }
      ds.setValue(r, "spmc", QStringLiteral("行%1").arg(i + 1));
      ds.setValue(r, "je", 10.0 * (i + 1));
    }
  }

  // Reads the table and not the dialog's list, which shows whether a change has been written yet.
  QStringList stored(const QString& key) {
    QStringList out;
    db::Query q = c().run("select id, reportname from report where form=? order by id", {key});
    while (q.next()) out << QStringLiteral("%1 %2").arg(db::to_int64(q.value(0))).arg(q.value(1).toString());
    return out;
  }

  // 预览 of the rows through the dialog, saving the workbook to `book`: the
  // document the preview laid out.
  report::Document previewAndSave(db::Dataset& ds, QTableView* grid, const QString& book) {
    report::Document doc;
    // Handlers are used in the order given. 预览 in the dialog opens the preview; leaving the
    // preview brings the dialog back, which needs a second handler to close it.
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
    script.on("Preview", [&](QWidget* w) {
      auto* pv = static_cast<report::Preview*>(w);
      // Copied here because the preview is left before this function returns.
      doc = pv->document();
      // Replaces the file question with a fixed path, as a real file dialog would wait for a user.
      pv->askXlsxFile = [&] { return book; };
      pv->saveXlsx();
      pv->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    // Blocks until the script has closed the dialog, so the locals captured by reference above are
    // still alive when the handlers run.
    shell::print_rows(ds, "spbm", {}, "-100", {.view = grid});
    // A script that failed or did not finish yields an empty document, and the callers then
    // compare its page count with 1.
    if (!script.done() || script.failed()) doc = {};
    return doc;
  }
  // The row of a workbook whose first cell is the first column's heading; -1 when none.
  static int headingRow(const excel::WorkbookReader& reader, const QString& heading) {
    for (int r = 0; r < reader.rowCount(); ++r)
      if (reader.text(r, 0) == heading) return r;
    return -1;
  }

  // Written straight to the table with the id chosen by the test, past the dialog and its
  // numbering.
  void addTemplate(const QString& key, int id, const QString& name) {
    c().exec("insert into report (id, form, reportname, report) values (?, ?, ?, ?)", {id, key, name, kDesigned});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // The right is given by default; the one test about its absence takes it away.
    print_right = true;
    sys_config.DWQC = QStringLiteral("东方商贸有限公司");
    // Tests that construct Tprintform themselves depend on this key to find the templates of
    // "xsd".
    print_key = QStringLiteral("xsd");
    cur_djlx = QStringLiteral("-100");
  }
  void cleanup() {
    // The chooser installed by a test captures that test's locals by reference, so it goes first.
    // Windows are cleared while the account set still exists.
    Tprintform::set_printer_chooser({});
    shell::clear_windows();
    set.reset();
    reset_shared_state();
  }

  // Every key any window prints with starts with its system template.
  void each_key_has_its_system_template_data() {
    QTest::addColumn<QString>("key");
    for (const char* k : {"jhd", "xsd", "ywdjcx", "sjlog", "xzpc", "wldwbm", "spbm", "zzcx", "kcmxzck", "ysyfmxzdz",
                          "dwhktj2", "jsrhktj2", "jxctjck", "qnjxctjck", "ysyfmxzbyspbm"})
      QTest::newRow(k) << QString::fromLatin1(k);
  }
  void each_key_has_its_system_template() {
    QFETCH(QString, key);
    // A new account set has exactly one template under the key, with id 1. It must also parse and
    // be marked automatic.
    QCOMPARE(stored(key), QStringList{QStringLiteral("1 系统提供模板")});
    report::Template t;
    QVERIFY(report::parse(c().scalar("select report from report where form=?", {key}).toByteArray(), t));
    QVERIFY(t.automatic);
  }

  void without_the_right_nothing_is_printed() {
    print_right = false;
    int printers = 0;
    // Counts how often a printer is asked for; returning false declines it.
    Tprintform::set_printer_chooser([&](QPrinter&) {
      ++printers;
      return false;
    });
    shell::ScriptedPrompter prompts;
    db::Dataset ds;
    loadLines(ds);
    // No ModalScript is set up here: the call has to come back by itself after the message.
    shell::print_rows(ds, "xsd", {}, "-100");  // closes itself
    QCOMPARE(prompts.messages(), QStringList{"您没有打印权限!"});
    // Nor through the buttons.
    Tprintform* f = shell::window<Tprintform>();
    // The handlers are called directly, so the refusal is tested even if the buttons could not be
    // clicked.
    f->BitBtn1Click();
    f->BitBtn2Click();
    QCOMPARE(printers, 0);
    QVERIFY(!f->isVisible());
  }

  // The kind decides which code a line must have: goods kinds look at spbm, item kinds at bm, and
  // the rest keep blank lines too. In the last row the kind asks for goods codes but the data has
  // no such column, so nothing is dropped.
  void blank_lines_are_dropped_by_kind_data() {
    QTest::addColumn<QString>("djlx");
    QTest::addColumn<bool>("withCodes");
    QTest::addColumn<QStringList>("kept");
    const QStringList all{"行1", "行2", "行3", "行4"};
    QTest::newRow("purchase receipt 1: goods") << "1" << true << QStringList{"行1", "行4"};
    QTest::newRow("transfer 14: goods") << "14" << true << QStringList{"行1", "行4"};
    QTest::newRow("product issue 40: goods") << "40" << true << QStringList{"行1", "行4"};
    QTest::newRow("sales order 200: goods") << "200" << true << QStringList{"行1", "行4"};
    QTest::newRow("expense 21: items") << "21" << true << QStringList{"行2", "行4"};
    QTest::newRow("receivable decrease 27: items") << "27" << true << QStringList{"行2", "行4"};
    QTest::newRow("payment 3: all kept") << "3" << true << all;
    QTest::newRow("cash transfer 23: all kept") << "23" << true << all;
    QTest::newRow("list -100: all kept") << "-100" << true << all;
    QTest::newRow("kind named, no code column") << "1" << false << all;
  }
  void blank_lines_are_dropped_by_kind() {
    QFETCH(QString, djlx);
    QFETCH(bool, withCodes);
    QFETCH(QStringList, kept);
    db::Dataset ds;
    loadLines(ds, withCodes);
    QTableView grid;
    grid.setModel(new db::DatasetModel(&ds, &grid));
    // The last row, so that a position kept and a position reset to the first row can be told
    // apart.
    grid.setCurrentIndex(grid.model()->index(3, 0));
    Tprintform f;
    // Set by hand what the dialog needs from its caller: the rows and the view to lock. Both, and
    // the document kind, must be in place before show().
    f.RMDBDataSet1 = &ds;
    f.caller_view = &grid;
    cur_djlx = djlx;
    f.show();
    QVERIFY(!grid.isEnabled());  // locked while the dialog is open
    f.BitBtn7->click();
    QVERIFY(grid.isEnabled());
    QStringList names;
    for (int r = 0; r < ds.rowCount(); ++r) names << ds.text(r, "spmc");
    // The lines are removed from the caller's own dataset, not from a copy, and are still gone
    // after the dialog has closed.
    QCOMPARE(names, kept);
    // Back on the caller's row, or on the first when lines were dropped.
    QCOMPARE(grid.currentIndex().row(), kept.size() == 4 ? 3 : 0);
  }

  void deleting_renumbers_on_close() {
    // Together with the system template as id 1, the list now holds three entries.
    addTemplate("xsd", 2, QStringLiteral("月报"));
    addTemplate("xsd", 3, QStringLiteral("年报"));
    shell::ScriptedPrompter prompts;
    Tprintform f;
    f.show();
    QCOMPARE(f.ADOQuery1.rowCount(), 3);
    f.select_row(0);
    f.BitBtn6->click();
    QCOMPARE(prompts.messages(), QStringList{"系统提供的模板不能删除!    "});
    // The refusal is the one entry recorded, so the system template is turned down before any
    // question.
    QCOMPARE(prompts.entries().size(), 1);  // nothing asked
    f.select_row(1);
    // Answers are queued ahead of the click that asks. After "no" the list keeps its three rows.
    prompts.no();
    f.BitBtn6->click();
    QCOMPARE(f.ADOQuery1.rowCount(), 3);
    prompts.yes();
    f.BitBtn6->click();
    QCOMPARE(prompts.entries().last().text, QStringLiteral("确定要删除所选择的报表吗?    "));
    QCOMPARE(f.ADOQuery1.rowCount(), 2);
    // Held until the dialog closes.
    QCOMPARE(stored("xsd").size(), 3);
    f.BitBtn7->click();
    // Closing writes the list back and closes the gap: 年报 moves from id 3 to id 2.
    QCOMPARE(stored("xsd"), QStringList({"1 系统提供模板", "2 年报"}));
  }

  void import_takes_only_templates() {
    const QString dir = shell::temp_dir();
    QDir().mkpath(dir);
    const QString bad = dir + "/坏模板.rep";
    // Two dots in the name: the template is to be called 月报, the part before the first dot.
    const QString good = dir + "/月报.二月.rep";
    QFile b(bad);
    QVERIFY(b.open(QIODevice::WriteOnly));
    // Content that does not parse as a template, including bytes that are not text.
    b.write("TRMReport\x01\x02 OnBeforePrint := DeleteFile('x');");
    // Closed before the import, so that the bytes are on disk when the dialog opens the file.
    b.close();
    QFile g(good);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(kDesigned);
    g.close();

    shell::ScriptedPrompter prompts;
    Tprintform f;
    f.show();
    // Answers the question for a file name that the button is about to ask.
    prompts.answer(bad);
    f.BitBtn4->click();
    // The message ends in blanks, and the comparison includes them.
    QCOMPARE(prompts.messages(), QStringList{kBadTemplate});
    QCOMPARE(f.ADOQuery1.rowCount(), 1);
    // An empty file name means the question was cancelled: no new row and, as the count further
    // down shows, no message.
    prompts.answer("");  // cancelled
    f.BitBtn4->click();
    QCOMPARE(f.ADOQuery1.rowCount(), 1);
    prompts.answer(good);
    f.BitBtn4->click();
    // Still the one message from the bad file; a successful import says nothing.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(f.ADOQuery1.rowCount(), 2);
    f.BitBtn7->click();
    // As with deletion, the table is read after closing. The new template takes the next id, 2.
    QCOMPARE(stored("xsd"), QStringList({"1 系统提供模板", "2 月报"}));
    report::Template t;
    QVERIFY(report::parse(c().scalar("select report from report where form='xsd' and id=2").toByteArray(), t));
    // The stored content is the imported one, recognised by its single band.
    QCOMPARE(t.bands.size(), 1);
  }

  void export_writes_the_template() {
    shell::ScriptedPrompter prompts;
    Tprintform f;
    f.show();
    prompts.answer("");  // cancelled
    f.BitBtn5->click();
    QVERIFY(prompts.messages().isEmpty());
    // Given without an extension on purpose; the file looked for below is this path with .rep
    // added.
    const QString path = shell::temp_dir() + "/导出样板";
    prompts.answer(path);
    f.BitBtn5->click();
    QCOMPARE(prompts.messages(), QStringList{"导出完毕!"});
    QFile file(path + ".rep");
    QVERIFY(file.open(QIODevice::ReadOnly));
    report::Template t;
    QVERIFY(report::parse(file.readAll(), t));
    // The exported file is the system template, the one template in the list.
    QVERIFY(t.automatic);
    file.close();
    // ".rep" is added after the dialog: the file it names is not replaced
    // without a question.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("mine");
    file.close();
    // Drops the earlier entries so that the count below starts from zero.
    prompts.clear();
    prompts.answer(path).no();
    f.BitBtn5->click();
    // Two entries, the file name and the question about overwriting. A success message would have
    // made a third.
    QCOMPARE(prompts.entries().size(), 2);
    QCOMPARE(prompts.entries().last().text, QStringLiteral("文件已存在，是否覆盖？"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After "no" the old content is intact.
    QCOMPARE(file.readAll(), QByteArray("mine"));
    file.close();
    prompts.answer(path).yes();
    f.BitBtn5->click();
    QCOMPARE(prompts.lastMessage(), QStringLiteral("导出完毕!"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After "yes" the file parses again, so the template has replaced the text written above.
    QVERIFY(report::parse(file.readAll(), t));
    f.BitBtn7->click();
  }

  // The system template prints the calling window's caption as its title,
  // and the window below keeps its document kind once the dialog closes.
  void the_caller_titles_the_page_and_keeps_its_kind() {
    db::Dataset ds;
    loadLines(ds);
    QDialog window;
    // The caption lies on the window around the grid, not on the grid itself, and the page has to
    // find it from the view passed in.
    window.setWindowTitle(QStringLiteral("采购入库单"));
    auto* grid = new QTableView(&window);
    auto* model = new db::DatasetModel(&ds, grid);
    model->setColumns({{"spmc", "商品名称"}, {"je", "金额"}});
    grid->setModel(model);
    // Differs from the "-100" passed to print_rows(), so a kind left behind by the dialog would be
    // noticed at the end.
    cur_djlx = QStringLiteral("1");
    test::ModalScript script;
    QString page;
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
    script.on("Preview", [&](QWidget* w) {
      auto* pv = static_cast<report::Preview*>(w);
      page = pv->document().pageText(0);
      pv->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    shell::print_rows(ds, "spbm", {}, "-100", {.view = grid});
    QVERIFY(script.done() && !script.failed());
    QVERIFY2(page.contains(QStringLiteral("采购入库单")), qPrintable(page));
    QCOMPARE(cur_djlx, QStringLiteral("1"));
  }

  // Printing three lines through the dialog to a PDF: the company, the
  // caller's variable, every line and the sum, values printed as they are.
  void printing_to_pdf() {
    db::Dataset ds;
    ds.load(c(), "select '' as spbm, '' as spmc, 0.0 as sl, 0.0 as je from xtpz where 1=2");
    // The second name holds quotes and the bracketed field name [spbm]. Data must be printed as it
    // is and not be expanded like the text of a template.
    const QStringList names{"螺丝刀", "扳手 \"特大\" [spbm] 'x'", "锤子"};
    for (int i = 0; i < 3; ++i) {
      const int r = ds.appendRow();
      ds.setValue(r, "spbm", QStringLiteral("SP00%1").arg(i + 1));
      ds.setValue(r, "spmc", names[i]);
      ds.setValue(r, "sl", double(i + 1));
      ds.setValue(r, "je", 12.25 * (i + 1));
    }
    QTemporaryDir out;
    const QString file = out.filePath("xsd.pdf");
    // Takes the place of the printer dialog: directs the output to a file, and returning true
    // accepts the printer.
    Tprintform::set_printer_chooser([&](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(file);
      return true;
    });
    // One handler is enough, since the dialog is expected to close by itself after printing. If it
    // stayed open, print_rows() would not return.
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn1->click(); });
    shell::print_rows(ds, "xsd", {{"单位名称", "客户甲"}, {"单据编号", "XS-2026-12-13-1"}}, "4");
    QVERIFY(script.done() && !script.failed());
    // Checked before the text is extracted, so the output file is verified even where the test is
    // skipped for lack of pdftotext.
    QVERIFY(QFileInfo(file).size() > 0);
    const QString text = test::pdf_text(file);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    // 73.5 is the sum over the three lines: 12.25 + 24.5 + 36.75.
    for (const QString& s : {QStringLiteral("东方商贸有限公司"), QStringLiteral("客户甲"), QStringLiteral("XS-2026-12-13-1"),
                             QStringLiteral("SP001"), QStringLiteral("SP002"), QStringLiteral("SP003"), names[0],
                             names[1], names[2], QStringLiteral("73.5"), QStringLiteral("合计")})
      QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
  }

  // A grid's figures print and export as the grid shows them: rounded by
  // its masks, the total by its footer's; the rows keep their figures.
  void figures_print_and_export_as_the_grid_shows_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("total");
    QTest::newRow("places dropped") << "0.##" << QVariantList{43.2075, 499.9975, 496.31}
                                    << QStringList{"43.21", "500", "496.31"} << "1039.52";
    QTest::newRow("places kept") << "0.00" << QVariantList{2.005, 10.0} << QStringList{"2.01", "10.00"} << "12.01";
    QTest::newRow("thousands") << "#,##0.00" << QVariantList{1234.5, 0.125} << QStringList{"1,234.50", "0.13"}
                               << "1,234.63";
  }
  void figures_print_and_export_as_the_grid_shows() {
    QFETCH(QString, mask);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, shown);
    QFETCH(QString, total);
    db::Dataset ds;
    ds.load(c(), "select '' as spbm, 0.0 as je from xtpz where 1=2");
    for (int i = 0; i < values.size(); ++i) {
      const int r = ds.appendRow();
      // Padded to five digits, giving G00001, so the codes cannot be mistaken for one of the
      // figures searched for.
      ds.setValue(r, "spbm", QStringLiteral("G%1").arg(i + 1, 5, 10, QLatin1Char('0')));
      ds.setValue(r, "je", values[i]);
    }
    ui::Grid grid;
    auto* model = new db::DatasetModel(&ds, &grid);
    model->setColumns({{"spbm", "商品编码"}, {"je", "金额"}});
    grid.setModel(model);
    grid.setDisplayMask("je", mask);
    grid.setFooterText("spbm", "合计");
    grid.setFooterSum("je", mask);
    // The grid is checked first, so a difference found later lies in printing or exporting.
    for (int i = 0; i < values.size(); ++i) QCOMPARE(grid.cellText(i, "je"), shown[i]);
    QCOMPARE(grid.footerText("je"), total);

    QTemporaryDir out;
    const QString book = out.filePath("list.xlsx");
    const report::Document doc = previewAndSave(ds, &grid, book);
    QCOMPARE(doc.pageCount(), 1);
    const QString page = doc.pageText(0);
    const QStringList lines = page.split(QLatin1Char('\n'));
    // Compares whole lines of the page text, so "500" is not satisfied by a longer number that
    // contains it.
    for (const QString& s : shown + QStringList{total}) QVERIFY2(lines.contains(s), qPrintable(s + "\n" + page));

    // The workbook holds the figures as shown, as numbers.
    excel::WorkbookReader reader;
    QCOMPARE(reader.read(book), excel::WorkbookReader::Status::Ok);
    const int heading = headingRow(reader, QStringLiteral("商品编码"));
    QVERIFY(heading >= 0);
    auto number = [](QString s) { return s.remove(QLatin1Char(',')).toDouble(); };
    for (int i = 0; i < values.size(); ++i) QCOMPARE(number(reader.text(heading + 1 + i, 1)), number(shown[i]));
    // The totals line follows directly after the last data row, at heading + 1 + the number of
    // rows.
    QCOMPARE(number(reader.text(heading + 1 + int(values.size()), 1)), number(total));
    // Stored figures are not changed.
    for (int i = 0; i < values.size(); ++i) QCOMPARE(ds.value(i, "je").toDouble(), values[i].toDouble());
  }

  // A tick-box column prints and exports its tick as the grid shows it, not
  // the stored 0 or 1; a grid without a footer under a column prints no
  // total there.
  void ticks_print_and_export_as_the_grid_shows() {
    db::Dataset ds;
    ds.load(c(), "select '' as spbm, 0 as zz, 0.0 as je from xtpz where 1=2");
    for (int i = 0; i < 3; ++i) {
      const int r = ds.appendRow();
      ds.setValue(r, "spbm", QStringLiteral("G%1").arg(i + 1));
      // One tick in three rows, so the page has to show exactly one mark; the zeros must come out
      // blank.
      ds.setValue(r, "zz", i == 1 ? 1 : 0);
      // Adds up to 2.5 + 5 + 7.5 = 15, the figure that must not appear below.
      ds.setValue(r, "je", 2.5 * (i + 1));
    }
    ui::Grid grid;
    auto* model = new db::DatasetModel(&ds, &grid);
    model->setColumns({{"spbm", "商品编码"}, {"zz", "停用"}, {"je", "金额"}});
    grid.setModel(model);
    grid.setCheckField("zz");
    grid.setDisplayMask("je", "0.##");
    QTemporaryDir out;
    const QString book = out.filePath("ticks.xlsx");
    const report::Document doc = previewAndSave(ds, &grid, book);
    QCOMPARE(doc.pageCount(), 1);
    const QStringList lines = doc.pageText(0).split(QLatin1Char('\n'));
    QCOMPARE(lines.count(ui::kTickMark), 1);
    QVERIFY(!lines.contains("合计"));  // the grid has no footer
    QVERIFY(!lines.contains("15"));    // so no total of 金额 either
    excel::WorkbookReader reader;
    QCOMPARE(reader.read(book), excel::WorkbookReader::Status::Ok);
    const int heading = headingRow(reader, QStringLiteral("商品编码"));
    QVERIFY(heading >= 0);
    QCOMPARE(reader.text(heading, 1), QStringLiteral("停用"));
    // An unticked row is an empty cell in the workbook, not a 0.
    for (int i = 0; i < 3; ++i) QCOMPARE(reader.text(heading + 1 + i, 1), i == 1 ? ui::kTickMark : QString());
    // The heading and three rows end the sheet. With the heading at index h, the last row is h + 3
    // and the count h + 4.
    QCOMPARE(reader.rowCount(), heading + 4);  // no total line
  }

  // A grid's footer set as text (合计, a count, a figure the window worked
  // out) is the totals line on paper and in the workbook, cell for cell.
  void text_footers_print_and_export_as_the_totals_line_data() {
    QTest::addColumn<QStringList>("footers");  // under 商品编码, 商品名称, 金额; empty: none
    QTest::newRow("合计, a count and a sum") << QStringList{"合计", "3", "1,234.63"};
    QTest::newRow("合计 after blanks alone") << QStringList{"    合计", "", ""};
    QTest::newRow("a count alone") << QStringList{"", "3", ""};
    QTest::newRow("a sum alone") << QStringList{"", "", "1,234.63"};
  }
  void text_footers_print_and_export_as_the_totals_line() {
    QFETCH(QStringList, footers);
    db::Dataset ds;
    ds.load(c(), "select '' as spbm, '' as spmc, 0.0 as je from xtpz where 1=2");
    // Adds up to 1234.625, shown as 1,234.63, which agrees with the sum given as footer text.
    const QVariantList amounts{1234.5, 0.125, 0.0};
    for (int i = 0; i < 3; ++i) {
      const int r = ds.appendRow();
      ds.setValue(r, "spbm", QStringLiteral("G%1").arg(i + 1));
      ds.setValue(r, "spmc", QStringLiteral("商品%1").arg(i + 1));
      ds.setValue(r, "je", amounts[i]);
    }
    ui::Grid grid;
    auto* model = new db::DatasetModel(&ds, &grid);
    model->setColumns({{"spbm", "商品编码"}, {"spmc", "商品名称"}, {"je", "金额"}});
    grid.setModel(model);
    grid.setDisplayMask("je", "#,##0.00");
    const QStringList fields{"spbm", "spmc", "je"};
    // An empty entry means that no footer is set for the column, not that it is set to an empty
    // text.
    for (int i = 0; i < fields.size(); ++i)
      if (!footers[i].isEmpty()) grid.setFooterText(fields[i], footers[i]);
    // Taken from the grid before printing, as the reference for both outputs; the next line makes
    // sure the footers arrived in it.
    const test::ShownTable shown = test::grid_table(grid);
    QCOMPARE(shown.totals, footers);

    QTemporaryDir out;
    // Runs the print call it is given and returns the table as read from the page and from the
    // workbook. If that does not work out, why holds the reason, so it is tested before the
    // tables.
    const test::PrintedTables printed = test::print_and_export(
        shown, [&] { shell::print_rows(ds, "spbm", {}, "-100", {.view = &grid}); }, out.filePath("list.xlsx"));
    QVERIFY2(printed.why.isEmpty(), qPrintable(printed.why));
    QCOMPARE(printed.pages, 1);
    QVERIFY2(test::table_differences(shown, printed.page).isEmpty(), qPrintable(test::table_differences(shown, printed.page)));
    QVERIFY2(test::table_differences(shown, printed.book).isEmpty(), qPrintable(test::table_differences(shown, printed.book)));
  }

  // A column the grid shows by name prints and exports the name once,
  // whether the rows handed over hold the stored codes or the names already.
  void named_codes_print_and_export_once_data() {
    QTest::addColumn<bool>("rowsHoldNames");
    QTest::newRow("rows hold the codes") << false;
    QTest::newRow("rows hold the names") << true;
  }
  void named_codes_print_and_export_once() {
    QFETCH(bool, rowsHoldNames);
    // Two datasets with the same documents: the grid shows the first, with numeric kinds, while
    // the second has a text column and can hold names.
    db::Dataset shownRows, handed;
    shownRows.load(c(), "select '' as djbh, 0 as djlx from xtpz where 1=2");
    handed.load(c(), "select '' as djbh, '' as djlx from xtpz where 1=2");
    const QList<int> kinds{1, 29};
    for (int i = 0; i < kinds.size(); ++i) {
      const int r = shownRows.appendRow();
      shownRows.setValue(r, "djbh", QStringLiteral("D-%1").arg(i + 1));
      shownRows.setValue(r, "djlx", kinds[i]);
      const int h = handed.appendRow();
      handed.setValue(h, "djbh", QStringLiteral("D-%1").arg(i + 1));
      handed.setValue(h, "djlx", rowsHoldNames ? kindName(kinds[i]) : QString::number(kinds[i]));
    }
    ui::Grid grid;
    auto* model = new KindModel(&shownRows, &grid);
    model->setColumns({{"djbh", "编号"}, {"djlx", "单据类型"}});
    grid.setModel(model);
    const test::ShownTable shown = test::grid_table(grid);
    // Makes sure the grid really shows the name for 29; otherwise the comparisons below could
    // agree on a plain number.
    QCOMPARE(shown.rows.value(1).value(1), QStringLiteral("委托结算单"));
    QTemporaryDir out;
    const test::PrintedTables printed = test::print_and_export(
        shown, [&] { shell::print_rows(rowsHoldNames ? handed : shownRows, "ywdjcx", {}, "-100", {.view = &grid}); },
        out.filePath("kinds.xlsx"));
    QVERIFY2(printed.why.isEmpty(), qPrintable(printed.why));
    QVERIFY2(test::table_differences(shown, printed.page).isEmpty(), qPrintable(test::table_differences(shown, printed.page)));
    QVERIFY2(test::table_differences(shown, printed.book).isEmpty(), qPrintable(test::table_differences(shown, printed.book)));
  }

  // 预览 lays the rows out with the grid's columns and the variables.
  void preview_shows_the_rows() {
    db::Dataset ds;
    loadLines(ds);
    QTableView grid;
    auto* model = new db::DatasetModel(&ds, &grid);
    model->setColumns({{"spmc", "商品名称"}, {"je", "金额"}});
    grid.setModel(model);
    test::ModalScript script;
    QString page;
    // Again three handlers for three appearances: dialog, preview, dialog.
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
    script.on("Preview", [&](QWidget* w) {
      auto* pv = static_cast<report::Preview*>(w);
      page = pv->document().pageText(0);
      pv->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    // The title comes from the caller's variable here, and kind "4" makes the goods code decide
    // which lines stay.
    shell::print_rows(ds, "xsd", {{"标题", "销售单"}}, "4", {.view = &grid});
    QVERIFY(script.done() && !script.failed());
    // 50 is the total of the two lines that remain, 10 + 40; with the dropped lines it would be
    // 100.
    for (const char* s : {"东方商贸有限公司", "销售单", "商品名称", "金额", "行1", "行4", "50"})
      QVERIFY2(page.contains(QString::fromUtf8(s)), s);
    QVERIFY(!page.contains("行2"));  // a blank line of a sales bill
    QVERIFY(!page.contains("spbm"));  // not a shown column
  }

  // The operation log prints its lines with the list's headings.
  void the_log_viewer_prints_its_lines() {
    // Gives the log a line with known text to look for on the page.
    QVERIFY(write_log(QStringLiteral("进入销售单")));
    Tsjlog log;
    log.show();
    // Set up before the click below, which does not return until the printing windows are closed.
    test::ModalScript script;
    QString page;
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
    script.on("Preview", [&](QWidget* w) {
      page = static_cast<report::Preview*>(w)->document().pageText(0);
      static_cast<report::Preview*>(w)->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    log.Button3->click();
    QVERIFY(script.done() && !script.failed());
    // init() had set "xsd", so the log window chose this key itself.
    QCOMPARE(print_key, QStringLiteral("sjlog"));
    for (const char* s : {"内容", "操作员", "时间", "进入销售单"}) QVERIFY2(page.contains(QString::fromUtf8(s)), s);
  }

  void reachable_by_class_name() {
    // Has to come first: it makes the class name known to the lookup by name that follows.
    shell::register_print_windows();
    QVERIFY(window_show_registered("Tprintform"));
  }
};

TALLYRA_TEST_MAIN(PrintTest)
#include "dbtest_print.moc"
