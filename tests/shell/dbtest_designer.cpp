// 设计报表 in the print dialog: the system template of a key without any,
// the save question, and a designed template that prints the same page once
// it is stored and read back.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/report/workbook.h"
#include "shell/dm1.h"
#include "shell/print/print.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

namespace {

// The order of bands and items is part of the test: the name column is addressed as band 1, item
// 1. Its x of 30 and its y, left out here, are what the expected position of 33 and 1 is counted
// from.
const QByteArray kDesigned = R"({"format": "tallyra-report", "version": 1, "bands": [
  {"kind": "title", "height": 12, "items": [
    {"type": "text", "w": 120, "h": 10, "text": "[本单位名称] [单据编号]", "font": {"size": 14, "bold": true}}]},
  {"kind": "detail", "height": 7, "items": [
    {"type": "text", "x": 0, "w": 30, "h": 7, "text": "[spbm]", "frame": true},
    {"type": "text", "x": 30, "w": 50, "h": 7, "text": "[spmc]", "frame": true},
    {"type": "text", "x": 80, "w": 30, "h": 7, "text": "[je]", "align": "right", "format": "0.00", "frame": true}]},
  {"kind": "summary", "height": 7, "items": [
    {"type": "text", "x": 80, "w": 30, "h": 7, "text": "[sum:je]", "align": "right", "frame": true}]}]})";

// Page 1 of a template over the rows, as pixels.
QImage render(const report::Template& t, const report::RowSource& rows, const report::Variables& vars) {
  // The whole document is laid out, but the painting below takes page index 0, so a comparison of
  // two pictures says nothing about later pages.
  const report::Document doc = report::build(t, rows, vars);
  const double pxPerMm = 4;
  // The picture is the paper in millimetres times four, rounded up: a page 210 mm wide becomes 840
  // pixels. The same scale goes to paint_page, so the page fills the picture exactly.
  QImage img(qCeil(doc.page.paperWidth() * pxPerMm), qCeil(doc.page.paperHeight() * pxPerMm), QImage::Format_RGB32);
  // A new QImage holds undefined pixels. Without the fill two renderings of one document could
  // differ wherever nothing is painted.
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Goes through the same scale and painter settings for each template, so a difference between
  // two pictures comes from the documents.
  report::paint_page(p, doc, 0, pxPerMm);
  // The painter has to let go of the image before the image is handed back.
  p.end();
  return img;
}

}  // namespace

// The dialogs are modal, so a test queues its steps by window name in a ModalScript and its
// answers in a ScriptedPrompter before it calls print_rows. That call returns once the last dialog
// has closed, and the checks then look at the recorded prompts and at the report table.
class DesignerPrintTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Fills the dataset with three lines held in memory; nothing is written to the database. The
  // amounts run 12.25, 24.50 and 36.75, so a summary over je comes to 73.50.
  void loadLines(db::Dataset& ds) {
    // The condition 1=2 lets no row through. The select is there for its columns, which appendRow
    // and setValue need before they can take a line.
    ds.load(c(), "select '' as spbm, '' as spmc, 0.0 as sl, 0.0 as je from xtpz where 1=2");
    const QStringList names{"螺丝刀", "扳手", "锤子"};
    for (int i = 0; i < 3; ++i) {
      const int r = ds.appendRow();
      ds.setValue(r, "spbm", QStringLiteral("SP00%1").arg(i + 1));
      ds.setValue(r, "spmc", names[i]);
      ds.setValue(r, "sl", double(i + 1));
      ds.setValue(r, "je", 12.25 * (i + 1));
    }
  }

  // Gives the templates stored under a key as id and name, such as "1 系统提供模板", so that one
  // comparison checks number, ids and names together.
  QStringList stored(const QString& key) {
    QStringList out;
    db::Query q = c().run("select id, reportname from report where form=? order by id", {key});
    while (q.next()) out << QStringLiteral("%1 %2").arg(db::to_int64(q.value(0))).arg(q.value(1).toString());
    return out;
  }

  // Reads a stored template back the way it lies in the table. A text that cannot be parsed is
  // only reported as a warning here; the checks on the result are left to the caller.
  report::Template storedTemplate(const QString& key, int id) {
    report::Template t;
    const QVariant v = c().scalar("select report from report where form=? and id=?", {key, id});
    // The column may come back as bytes or as text. Text is turned into UTF-8 first, because the
    // parser takes bytes.
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    QString error;
    if (!report::parse(bytes, t, &error)) qWarning() << error;
    return t;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // These are program-wide values and not members of the test, which is why cleanup ends with
    // reset_shared_state.
    print_right = true;
    sys_config.DWQC = QStringLiteral("东方商贸有限公司");
    shell::register_print_windows();
  }
  void cleanup() {
    // The designer setting and the registered windows are shared by the tests of this class, so
    // they are cleared before the account set goes away.
    Tprintform::set_designer({});
    shell::clear_windows();
    set.reset();
    reset_shared_state();
  }

  // A key without templates: the designer starts from the system template
  // and the answer to the question decides whether it is kept.
  void a_key_without_templates_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("automatic");
    // Saved without a change the template stays automatic; after an object has been moved it is
    // stored as a layout with bands of its own.
    QTest::newRow("kept as it was") << "yes" << false << QStringList{"1 系统提供模板"} << true;
    QTest::newRow("kept as changed") << "yes" << true << QStringList{"1 系统提供模板"} << false;
    // With this answer the list of templates stays empty and the test returns before it looks at
    // the last column, so the value there plays no part.
    QTest::newRow("not kept") << "no" << true << QStringList{} << false;
  }
  void a_key_without_templates() {
    QFETCH(QString, answer);
    QFETCH(bool, change);
    QFETCH(QStringList, rows);
    QFETCH(bool, automatic);
    db::Dataset ds;
    loadLines(ds);
    shell::ScriptedPrompter prompter;
    // The answer has to be queued before the dialogs open, since the question comes up while
    // print_rows is still running.
    prompter.answer(answer);
    test::ModalScript script;
    bool enabled = false;
    // The steps follow the order in which the windows appear: the print dialog opens the designer,
    // and once that has closed the print dialog is there again and needs a step of its own.
    script.on("Tprintform", [&](QWidget* w) {
      auto* f = static_cast<Tprintform*>(w);
      enabled = f->BitBtn3->isEnabled();
      f->BitBtn3->click();
    });
    script.on("Designer", [&](QWidget* w) {
      auto* d = static_cast<report::Designer*>(w);
      QVERIFY(!d->current().bands.isEmpty());  // laid out from the rows
      if (change) {
        // Moving the first item of the first band is enough to make the template count as changed.
        d->select(0, 0);
        d->moveSelection(2, 0);
      }
      // Closing brings up the save question, even when nothing was touched: the first data row
      // expects one question as well.
      d->closeButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    shell::print_rows(ds, "nokey", {{"单位名称", "客户甲"}}, "-100");
    QVERIFY(script.done() && !script.failed());
    QVERIFY(enabled);
    QCOMPARE(prompter.entries().size(), 1);
    QCOMPARE(prompter.entries()[0].kind, QStringLiteral("question"));
    QCOMPARE(prompter.entries()[0].text, QStringLiteral("再次确认，是否保存修改?"));
    QCOMPARE(stored("nokey"), rows);
    // Nothing was stored under the key, so there is no template to read back.
    if (rows.isEmpty()) return;
    const report::Template t = storedTemplate("nokey", 1);
    QCOMPARE(t.automatic, automatic);
    if (!automatic) QVERIFY(!t.bands.isEmpty());
  }

  // An object moved and its font changed in the designer: the stored
  // template, read back, prints the very page the designer had.
  void a_designed_template_prints_the_same_after_reloading() {
    // Id 2 leaves 1 to the system template, which the list at the end shows beside this one.
    c().exec("insert into report (id, form, reportname, report) values (2, 'xsd', ?, ?)",
             {QStringLiteral("样式二"), kDesigned});
    db::Dataset ds;
    loadLines(ds);
    const report::Variables vars{{QStringLiteral("单据编号"), QStringLiteral("XS-2026-12-13-1")}};
    report::Template designed;
    shell::ScriptedPrompter prompter;
    prompter.yes();
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* w) {
      auto* f = static_cast<Tprintform*>(w);
      // Row 1 is the second line of the list, the template with id 2; the system template with id
      // 1 comes before it.
      f->select_row(1);
      f->BitBtn3->click();
    });
    script.on("Designer", [&](QWidget* w) {
      auto* d = static_cast<report::Designer*>(w);
      // The name column: chosen with the mouse, moved 3 mm right and 1 mm
      // down with the keys, set in 12 point bold.
      QTest::mouseClick(d->view, Qt::LeftButton, {}, d->itemRect(1, 1).center().toPoint());
      // Makes sure that the click hit the name column. The keys that follow move whatever is
      // selected.
      QCOMPARE(d->selectedItem(), 1);
      // One key press moves the object by half a millimetre: six to the right take x from 30 to
      // 33, two down take y from 0 to 1.
      for (int i = 0; i < 6; ++i) QTest::keyClick(d->view, Qt::Key_Right);
      for (int i = 0; i < 2; ++i) QTest::keyClick(d->view, Qt::Key_Down);
      d->sizeSpin->setValue(12);
      d->boldCheck->setChecked(true);
      // Taken while the designer is still open, because it is later rendered as the page the user
      // had in view.
      designed = d->current();
      d->closeButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    shell::print_rows(ds, "xsd", vars, "-100");
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(prompter.entries().size(), 1);
    // The four blanks at the end belong to the text of this question; the one for a key without
    // templates comes without them.
    QCOMPARE(prompter.entries()[0].text, QStringLiteral("再次确认，是否保存修改?    "));

    const report::Template back = storedTemplate("xsd", 2);
    QCOMPARE(back.bands.size(), 3);
    const report::Item& moved = back.bands[1].items[1];
    QCOMPARE(moved.x, 33.0);
    QCOMPARE(moved.y, 1.0);
    QCOMPARE(moved.font.size, 12.0);
    QVERIFY(moved.font.bold);

    // The row source works on a pointer to the dataset, so ds has to outlive it.
    const shell::DatasetRows rows(&ds);
    // One set of variables serves the three pictures, so that only the templates can make them
    // differ.
    const report::Variables all = shell::print_variables();
    report::Template original;
    QVERIFY(report::parse(kDesigned, original));
    const QImage before = render(original, rows, all);
    const QImage after = render(designed, rows, all);
    const QImage reloaded = render(back, rows, all);
    // Without this check a change that had no effect would pass, since three equal pictures
    // satisfy the comparison below.
    QVERIFY(after != before);  // the change shows
    QCOMPARE(reloaded, after);
    QCOMPARE(stored("xsd"), (QStringList{"1 系统提供模板", "2 样式二"}));
  }

  // 存为Excel in the preview asks for the file through the shell's dialogs
  // and writes the report there.
  void the_preview_saves_a_workbook() {
    db::Dataset ds;
    loadLines(ds);
    QTemporaryDir dir;
    // The folder and the workbook in it are removed when dir goes out of scope.
    const QString file = dir.filePath("xsd.xlsx");
    shell::ScriptedPrompter prompter;
    // The scripted answer to a save request is the path itself.
    prompter.answer(file);
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
    script.on("Preview", [](QWidget* w) {
      auto* pv = static_cast<report::Preview*>(w);
      pv->xlsButton->click();
      pv->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    shell::print_rows(ds, "xsd", {{"单据编号", "XS-1"}}, "4");
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(prompter.entries().size(), 1);
    QCOMPARE(prompter.entries()[0].kind, QStringLiteral("save"));
    QCOMPARE(prompter.entries()[0].caption, QStringLiteral("存为Excel"));
    QVERIFY(QFileInfo(file).size() > 0);
    // Tabulates the dataset directly, without opening the saved file: three lines give three sheet
    // rows.
    const report::Sheet sheet = report::tabulate(report::automatic_template({}), shell::DatasetRows(&ds),
                                                 shell::print_variables());
    QCOMPARE(sheet.rows.size(), 3);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the designer over the
  // sales bill's system template, an object chosen; then a group band added
  // and chosen; then the preview with its workbook button.
  void screenshot() {
    // An unset variable reads as an empty string, so an ordinary run leaves here before it builds
    // anything.
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    db::Dataset ds;
    ds.load(c(), "select '' as spbm, '' as spmc, '' as spgg, '' as dw, 0.0 as sl, 0.0 as dj, 0.0 as je, "
                 "'' as ckmc from xtpz where 1=2");
    const char* const goods[][4] = {{"010001", "螺丝刀", "8寸", "把"}, {"010002", "活动扳手", "12寸", "把"},
                                    {"020001", "羊角锤", "0.5kg", "个"}, {"020002", "卷尺", "5米", "个"}};
    for (int i = 0; i < 4; ++i) {
      const int r = ds.appendRow();
      ds.setValue(r, "spbm", QString::fromUtf8(goods[i][0]));
      ds.setValue(r, "spmc", QString::fromUtf8(goods[i][1]));
      ds.setValue(r, "spgg", QString::fromUtf8(goods[i][2]));
      ds.setValue(r, "dw", QString::fromUtf8(goods[i][3]));
      ds.setValue(r, "sl", double(i + 2));
      ds.setValue(r, "dj", 12.5 * (i + 1));
      // The amount is price times quantity: the second line has 3 pieces at 25.00 and so 75.00.
      ds.setValue(r, "je", 12.5 * (i + 1) * (i + 2));
      // Lines of one store stand next to each other, as the group band over ckmc needs them to
      // form two groups.
      ds.setValue(r, "ckmc", i < 2 ? QStringLiteral("一号库") : QStringLiteral("二号库"));
    }
    QTableView grid;
    // The model belongs to the grid and goes with it. The dataset is declared earlier and
    // therefore outlives both.
    auto* model = new db::DatasetModel(&ds, &grid);
    // The grid shows seven of the eight columns. ckmc is left out and can still be picked in the
    // designer's field tree, where it is child 7.
    model->setColumns({{"spbm", "商品编码"}, {"spmc", "商品名称"}, {"spgg", "规格"}, {"dw", "单位"},
                       {"sl", "数量"}, {"dj", "单价"}, {"je", "金额"}});
    grid.setModel(model);
    sys_config.DZ = QStringLiteral("北京市东城区东直门大街1号");
    sys_config.DH = QStringLiteral("010-64000000");
    shell::ScriptedPrompter prompter;
    // The bands added for the pictures are not kept.
    prompter.no();
    test::ModalScript script(30000);
    auto shoot = [&](const QString& name) {
      // The wait keeps the event loop running, so that the window is painted before its picture is
      // taken.
      QTest::qWait(400);
      QVERIFY(shots::shoot(dir + "/" + name + ".png"));
    };
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn3->click(); });
    script.on("Designer", [&](QWidget* w) {
      auto* d = static_cast<report::Designer*>(w);
      d->showMaximized();
      QVERIFY(QTest::qWaitForWindowExposed(d));
      // The place of the detail band depends on the template, so it is looked up by kind; without
      // one the first band is used.
      int detail = 0;
      for (int b = 0; b < d->current().bands.size(); ++b)
        if (d->current().bands[b].kind == report::BandKind::Detail) detail = b;
      d->select(detail, 1);
      d->view->setFocus();
      shoot("Designer");
      d->fieldTree->setCurrentItem(d->fieldTree->topLevelItem(0)->child(7));  // ckmc
      d->addBand(report::BandKind::GroupHeader);
      d->addText(QStringLiteral("仓库：[ckmc]"));
      d->addBand(report::BandKind::GroupFooter);
      d->addText(QStringLiteral("小计 [sum:je]"));
      // An item index of -1 selects the band itself and none of its objects.
      d->select(d->selectedBand(), -1);
      shoot("Designer-bands");
      d->previewButton->click();
    });
    script.on("Preview", [&](QWidget* w) {
      w->showMaximized();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      shoot("Designer-preview");
      static_cast<report::Preview*>(w)->exitButton->click();
    });
    // Leaving the preview leads back to the designer and from there to the print dialog, hence
    // these two closing steps.
    script.on("Designer", [](QWidget* w) { static_cast<report::Designer*>(w)->closeButton->click(); });
    script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
    shell::print_rows(ds, "xsd", {{"标题", "销售单"}, {"单位名称", "客户甲"}, {"单据编号", "XS-2026-12-13-1"}}, "4",
                      {.view = &grid});
    QVERIFY(script.done() && !script.failed());
  }
};

TALLYRA_TEST_MAIN(DesignerPrintTest)
#include "dbtest_designer.moc"
