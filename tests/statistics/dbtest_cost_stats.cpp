// Cost of sales over one book of the five sales kinds: returns negative (a
// sale fully returned nets to zero), a reversed pair listed red and hidden
// together by 过滤红冲, drafts, other periods and partners not on file never
// listed, a goods condition summing only that goods' lines, the kind
// selector; the lines of a document with the titles of returns and the
// columns hidden for settlements, both actions disabled on settlements and
// reversed documents; 调整批次成本 from the lines correcting the document's
// cost and profit with the signs of its kind, and moving the stock of a
// return the other way round; the statements read through indexes.
#include <QComboBox>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/excel/workbook_reader.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/register.h"
#include "statistics/sales/cost_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"
#include "views/doclist.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double price;  // zkdj, or dj of a settlement
  double cbjj;
  const char* ph = "";
};

struct Doc {
  qint64 id;
  const char* table;
  int djlx;
  const char* rq;
  const char* dwbm;
  QVector<Line> lines;
  int draft = 0;
  int hcbz = 0;
};

// clang-format off
const Doc kDocs[] = {
    {10, "xsd",   4,  "2026-03-02", "D1", {{"G", 10, 8, 5, "P5"}, {"N", 2, 3, 1}}},
    {11, "xsthd", 5,  "2026-03-03", "D1", {{"G", 10, 8, 5, "P5"}}},
    {12, "lsd",   7,  "2026-03-04", "D2", {{"N", 4, 2.5, 1}}},
    {13, "lsthd", 8,  "2026-03-05", "D2", {{"N", 1, 2.5, 1}}},
    {14, "wtjs",  29, "2026-03-06", "D1", {{"G", 3, 9, 5}}},
    {15, "xsd",   4,  "2026-03-07", "D2", {{"N", 5, 2, 1}}, 0, 1},   // reversed
    {16, "xsd",   4,  "2026-03-07", "D2", {{"N", -5, 2, 1}}, 0, 1},  // its copy
    {17, "xsd",   4,  "2026-03-08", "D1", {{"N", 100, 1, 1}}, 1},    // a draft
    {18, "xsd",   4,  "2026-04-01", "D1", {{"N", 100, 1, 1}}},       // next period
    {19, "xsd",   4,  "2026-03-09", "DX", {{"N", 100, 1, 1}}},       // partner not on file
};
// clang-format on

QString money(double v) { return text::format_mask(v, "0.##"); }

// "id:zkje/cbje/lr" of each shown row.
QString shown(const Txscbfx& w) {
  QStringList out;
  for (int r : w.shown_rows())
    out << QString("%1:%2/%3/%4")
               .arg(w.rows().value(r, "id").toString(), money(w.rows().number(r, "zkje")),
                    money(w.rows().number(r, "cbje")), money(w.rows().number(r, "lr")));
  return out.join(' ');
}

}  // namespace

class CostStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }
  QString pick;

  void add(const Doc& d) {
    c().exec("insert into prindx (id,rq,djbh,djlx,zy,dwbm,ckbm,draft,hcbz,hcd) values (?,?,?,?,?,?,'K',?,?,0)",
             {d.id, db::date_text(QDate::fromString(d.rq, Qt::ISODate)), QString("NO-%1").arg(d.id), d.djlx,
              QString("摘要%1").arg(d.id), QString(d.dwbm), d.draft, d.hcbz});
    int hh = 0;
    for (const Line& l : d.lines) {
      if (d.djlx == 29)
        c().exec("insert into wtjs (id,hh,spbm,sl,dj,je,cbjj) values (?,?,?,?,?,?,?)",
                 {d.id, ++hh, QString(l.spbm), l.sl, l.price, l.sl * l.price, l.cbjj});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,ph,sl,dj,je,zkdj,zkje,cbjj) values (?,?,?,?,?,?,?,?,?,?)")
                     .arg(d.table),
                 {d.id, ++hh, QString(l.spbm), QString(l.ph), l.sl, l.price, l.sl * l.price, l.price, l.sl * l.price,
                  l.cbjj});
      // The cost amount the posting keeps with the line.
      c().exec(QString("update %1 set cbje=? where id=? and hh=?").arg(d.djlx == 29 ? QString("wtjs") : QString(d.table)),
               {schema::cost_amount(l.sl, l.cbjj), d.id, hh});
    }
  }
  void show(Txscbfx& w, const QString& goods = {}) {
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para5 = para6 = para7 = "";
    para4 = goods;
    w.FormShow();
  }
  bool select(Txscbfx& w, qint64 id) {
    const QVector<int> rows = w.shown_rows();
    for (int i = 0; i < rows.size(); ++i)
      if (db::to_int64(w.rows().value(rows[i], "id")) == id) {
        w.select_shown(i);
        return true;
      }
    return false;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','华东商贸'),('D2','华南商贸')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K','一号库')");
    c().exec("insert into spbm (spbm,spmc,cbsf,kcsl,kcje) values ('G','钢板','指定批次法',30,160),"
             "('N','螺丝','加权平均法',0,0)");
    c().exec("insert into sptz (ckbm,spbm,sl) values ('K','G',30)");
    c().exec("insert into sppctz (ckbm,spbm,jj,ph,sl) values ('K','G',5,'P5',20),('K','G',6,'P6',10)");
    for (const Doc& d : kDocs) add(d);
    pick.clear();
    register_window_show("Txzpc", [this] {
      if (pick.isEmpty()) return;
      result_price = 6;
      result1 = pick;
      result2.clear();
      result_date = QDateTime();
      result_flag = 1;
    });
  }
  void cleanup() {
    prompts.reset();
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // The rows of each selector, and of the goods condition.
  void lists_documents_data() {
    QTest::addColumn<QString>("goods");
    QTest::addColumn<int>("kind");     // index of 单据类型：
    QTest::addColumn<int>("reversed");  // index of 红冲过滤：
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("footers");  // count, zkje, cbje, lr
    QTest::newRow("all") << "" << 0 << 0
                         << "10:86/52/34 11:-80/-50/-30 12:10/4/6 13:-2.5/-1/-1.5 14:27/15/12 15:10/5/5 16:-10/-5/-5"
                         << "7 40.5 20 20.5";
    QTest::newRow("过滤红冲") << "" << 0 << 1 << "10:86/52/34 11:-80/-50/-30 12:10/4/6 13:-2.5/-1/-1.5 14:27/15/12"
                            << "5 40.5 20 20.5";
    QTest::newRow("销售退货单") << "" << 2 << 0 << "11:-80/-50/-30" << "1 -80 -50 -30";
    QTest::newRow("委托结算单") << "" << 5 << 0 << "14:27/15/12" << "1 27 15 12";
    // The sale of G fully returned nets to zero.
    QTest::newRow("goods G") << "G" << 0 << 0 << "10:80/50/30 11:-80/-50/-30 14:27/15/12" << "3 27 15 12";
  }
  void lists_documents() {
    QFETCH(QString, goods);
    QFETCH(int, kind);
    QFETCH(int, reversed);
    QFETCH(QString, rows);
    QFETCH(QString, footers);
    Txscbfx w;
    show(w, goods);
    QCOMPARE(w.windowTitle(), QString("销售成本统计 期间2026-03-01至2026-03-31"));
    w.ComboBox1->setCurrentIndex(kind);
    w.ComboBox2->setCurrentIndex(reversed);
    w.apply_selectors();
    QCOMPARE(shown(w), rows);
    QCOMPARE(w.dxDBGrid1->footerText("djbh") + " " + money(w.dxDBGrid1->footerSum("zkje")) + " " +
                 money(w.dxDBGrid1->footerSum("cbje")) + " " + money(w.dxDBGrid1->footerSum("lr")),
             footers);
    QCOMPARE(w.dxDBGrid1->cellText(0, "djlx"),
             views::doc_kind_name(static_cast<int>(db::to_int64(w.rows().value(w.shown_rows().first(), "djlx")))));
    QCOMPARE(prompts->messages(), QStringList());
  }

  void statements_use_indexes() {
    StatParams p;
    p.para = {"2026-03-01", "2026-03-31", "D1", "G", "K", "E1", "01", ""};
    RowSet rows;
    Computed out;
    compute_cost_stats(c(), p, rows, out);
    QCOMPARE(out.label, QString("商品：钢板  单位：华东商贸  仓库：一号库"));
    QVariantList values;
    const QString sql = cost_stats_sql(c(), p, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // The lines of each kind: titles, hidden columns and the actions.
  void shows_lines_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lines");  // hh:zkje/cbje/lr
    QTest::addColumn<QString>("title");  // of sl
    QTest::addColumn<bool>("batchColumns");
    QTest::addColumn<bool>("actions");
    QTest::newRow("sales bill") << qint64(10) << 4 << "1:80/50/30 2:6/2/4" << "销售数量" << true << true;
    QTest::newRow("sales return") << qint64(11) << 5 << "1:80/50/-30" << "退货数量" << true << true;
    QTest::newRow("settlement") << qint64(14) << 29 << "1:27/15/12" << "销售数量" << false << false;
    QTest::newRow("reversed bill") << qint64(15) << 4 << "1:10/5/5" << "销售数量" << true << false;
  }
  void shows_lines() {
    QFETCH(qint64, id);
    QFETCH(int, kind);
    QFETCH(QString, lines);
    QFETCH(QString, title);
    QFETCH(bool, batchColumns);
    QFETCH(bool, actions);
    result_flag = kind;
    open_id = id;
    Txscbmx w;
    w.show();
    QStringList out;
    for (int r = 0; r < w.rows().rowCount(); ++r)
      out << QString("%1:%2/%3/%4")
                 .arg(w.rows().code(r), money(w.rows().number(r, "zkje")), money(w.rows().number(r, "cbje")),
                      money(w.rows().number(r, "lr")));
    QCOMPARE(out.join(' '), lines);
    QCOMPARE(w.dxDBGrid1->model()->headerData(w.dxDBGrid1->fieldColumn("sl"), Qt::Horizontal).toString(), title);
    QCOMPARE(w.dxDBGrid1->isFieldVisible("ph"), batchColumns);
    QCOMPARE(w.BitBtn1->isEnabled(), actions);
    QCOMPARE(w.BitBtn2->isEnabled(), actions);
  }

  // 10 units moved from the batch at 5.00 to the one at 6.00: a sale's cost
  // rises by 10 and its profit falls by 10; a return's the other way round,
  // and its quantity leaves the old batch and enters the new one.
  void adjustment_corrects_the_document_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("row");      // after
    QTest::addColumn<QString>("batches");  // P5, P6 after
    QTest::newRow("sales bill") << qint64(10) << "10:86/62/24" << "30 0";
    QTest::newRow("sales return") << qint64(11) << "11:-80/-60/-20" << "10 20";
  }
  void adjustment_corrects_the_document() {
    QFETCH(qint64, id);
    QFETCH(QString, row);
    QFETCH(QString, batches);
    Txscbfx w;
    show(w);
    QVERIFY(select(w, id));
    pick = "P6";
    bool adjusted = false;
    QTimer::singleShot(0, [&] {
      auto* d = shell::window<Txscbmx>();
      d->BitBtn1Click();
      adjusted = true;
      d->reject();
    });
    w.details();
    QVERIFY(adjusted);
    QCOMPARE(prompts->messages(), QStringList());
    QCOMPARE(shown(w).section(' ', w.current_row(), w.current_row()), row);
    QCOMPARE(QString("%1 %2").arg(db::to_double(c().scalar("select sl from sppctz where ph='P5'")))
                 .arg(db::to_double(c().scalar("select sl from sppctz where ph='P6'"))),
             batches);
    QCOMPARE(c().scalar(QString("select ph from %1 where id=? and hh=1").arg(id == 10 ? "xsd" : "xsthd"), {id}).toString(),
             QString("P6"));
  }

  // The printout and the workbook of the list show every cell as the grid
  // does (the kind's name, the date, the figures by their masks) and its
  // footer under each column (合计, the count, the sums, nothing where the
  // grid shows nothing); the page is headed by the window's caption, the
  // period as the window shows it, and the PDF carries the caption as title.
  void printout_and_workbook_show_the_grid() {
    Txscbfx w;
    show(w);
    print_right = true;
    ui::Grid* g = w.dxDBGrid1;
    QStringList fields;  // shown, in the grid's order
    for (int v = 0; v < g->model()->columnCount(); ++v) {
      const int l = g->horizontalHeader()->logicalIndex(v);
      if (!g->isColumnHidden(l)) fields << g->columnField(l);
    }
    QVector<QStringList> cells;
    for (int r = 0; r < g->model()->rowCount(); ++r) {
      QStringList line;
      for (const QString& f : fields) line << g->cellText(r, f);
      cells << line;
    }
    QStringList footer;
    for (const QString& f : fields) footer << g->footerText(f);
    QVERIFY(cells.size() >= 5);
    QCOMPARE(cells[0][0], QString("销售单"));
    QVERIFY(footer.contains("合计") && footer.contains(""));

    QTemporaryDir out;
    const QString book = out.filePath("list.xlsx"), pdf = out.filePath("list.pdf");
    report::Document doc;
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<Tprintform*>(d)->BitBtn2->click(); });
    script.on("Preview", [&](QWidget* d) {
      auto* pv = static_cast<report::Preview*>(d);
      pv->askXlsxFile = [&] { return book; };
      pv->askPdfFile = [&] { return pdf; };
      QVERIFY(pv->saveXlsx());
      QVERIFY(pv->savePdf());
      doc = pv->document();
      pv->exitButton->click();
    });
    script.on("Tprintform", [](QWidget* d) { static_cast<Tprintform*>(d)->BitBtn7->click(); });
    w.BitBtn4->click();
    QVERIFY(script.done() && !script.failed());

    // The printed cells: those of the detail band, row by row, then the total line.
    QVERIFY(!doc.sources.isEmpty());
    QSet<const report::Item*> detail, summary;
    for (const auto& t : doc.sources)
      for (const report::Band& b : t->bands)
        for (const report::Item& it : b.items) {
          if (b.kind == report::BandKind::Detail) detail << &it;
          if (b.kind == report::BandKind::Summary) summary << &it;
        }
    QStringList printed, printedFooter;
    for (int p = 0; p < doc.pageCount(); ++p)
      for (const report::Op& op : doc.pages[p]) {
        if (detail.contains(op.item)) printed << doc.text(op);
        if (summary.contains(op.item)) printedFooter << doc.text(op);
      }
    QCOMPARE(printed.size(), cells.size() * fields.size());
    for (int r = 0; r < cells.size(); ++r)
      for (int c = 0; c < fields.size(); ++c)
        QVERIFY2(printed[r * fields.size() + c] == cells[r][c],
                 qPrintable(QString("row %1 %2: printed %3, grid %4").arg(r).arg(fields[c], printed[r * fields.size() + c], cells[r][c])));
    QCOMPARE(printedFooter, footer);
    const QString page = doc.pageText(0);
    QVERIFY2(page.contains(w.windowTitle()), qPrintable(page));
    QVERIFY(page.contains("期间2026-03-01至2026-03-31"));
    QVERIFY2(!page.contains("期间：期间"), qPrintable(page));

    // The workbook: the same cells under the headings, figures as numbers.
    excel::WorkbookReader reader;
    QCOMPARE(reader.read(book), excel::WorkbookReader::Status::Ok);
    int heading = -1;
    for (int r = 0; r < reader.rowCount() && heading < 0; ++r)
      if (reader.text(r, 0) == QString("类别")) heading = r;
    QVERIFY(heading >= 0);
    auto same = [](const QString& a, const QString& b) {
      bool x = false, y = false;
      const double da = a.toDouble(&x), db = b.toDouble(&y);
      return x && y ? qFuzzyCompare(1 + da, 1 + db) : a == b;
    };
    for (int r = 0; r <= cells.size(); ++r)
      for (int c = 0; c < fields.size(); ++c) {
        const QString want = r < cells.size() ? cells[r][c] : footer[c];
        const QString got = reader.text(heading + 1 + r, c);
        QVERIFY2(same(got, want), qPrintable(QString("row %1 %2: workbook %3, grid %4").arg(r).arg(fields[c], got, want)));
      }
    for (int r = 0; r < heading; ++r)
      for (int c = 0; c < reader.columnCount(); ++c) QVERIFY(!reader.text(r, c).contains("期间：期间"));

    // The PDF's title is the window's caption.
    QProcess info;
    info.start("pdfinfo", {pdf});
    if (!info.waitForFinished(30000) || info.exitCode() != 0) QSKIP("pdfinfo (poppler-utils) is not installed");
    const QString told = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(told.contains(QRegularExpression("Title: +" + QRegularExpression::escape(w.windowTitle()) + "\n")),
             qPrintable(told));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the lines of a sales
  // bill with their cost and profit, over the list of documents.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    Txscbfx w;
    show(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setGeometry(20, 40, 1500, 620);
    QVERIFY(select(w, 10));
    bool shot = false;
    QTimer::singleShot(0, [&] {
      auto* d = shell::window<Txscbmx>();
      QVERIFY(QTest::qWaitForWindowExposed(d));
      d->setGeometry(60, 420, 1480, 330);
      d->activateWindow();
      shots::settle(300);
      shot = shots::shoot(dir + "/Txscbmx.png");
      d->reject();
    });
    w.details();
    QVERIFY(shot);
  }
};

TALLYRA_TEST_MAIN(CostStatsTest)
#include "dbtest_cost_stats.moc"
