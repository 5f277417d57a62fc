// Workbook import of goods and partners in the number formats a Chinese shop
// uses: each cell is stored as the sheet shows it, in .xlsx, .xls and Excel
// 95 files alike — Chinese month and day names and 上午/下午, Chinese
// numerals, fractions with a written-out denominator, and nothing for a text
// an empty section hides.
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>

#include "masterdata/import/texcel.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/book_cell.h"
#include "tests/support/fixture.h"
#include "tests/support/xls_file.h"
#include "tests/support/xlsx_parts.h"

namespace {

// 45356 is Tuesday 2024-03-05.
constexpr double kEvening = 18.5 / 24;  // 18:30

struct Shown {
  QVariant cell;
  const char* text;  // nullptr: the sheet shows nothing, nothing is stored
};

const Shown kGoodsNotes[] = {
    {test::formatted(45356, "[$-804]mmmm"), "三月"},
    {test::formatted(45356, "[$-804]mmm"), "3月"},
    {test::formatted(45356, "[$-804]dddd"), "星期二"},
    {test::formatted(45356, "[$-804]ddd"), "周二"},
    {test::formatted(45356, "aaaa"), "星期二"},
    {test::formatted(45356, "aaa"), "二"},
    {test::formatted(kEvening, "[$-804]AM/PMh\"时\"mm\"分\""), "下午6时30分"},
    // Formats naming no locale show what they showed.
    {test::formatted(45356, "mmmm"), "March"},
    {test::formatted(45356, "dddd"), "Tuesday"},
    {test::formatted(kEvening, "h:mm AM/PM"), "6:30 PM"},
    {test::formatted(45356, "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\""), "二〇二四年三月五日"},
    {test::formatted(123, "[DBNum1]General"), "一百二十三"},
    {test::formatted(123, "[DBNum2][$-804]General"), "壹佰贰拾叁"},
    {test::formatted(123, "[DBNum3][$-804]General"), "１百２十３"},
    {test::formatted(1234.5, "[DBNum2][$-804]0.00"), "壹贰叁肆.伍零"},
    {test::formatted(0.1234, "# ?\?/100"), " 12/100"},
    {test::formatted(1.88, "# ?\?/100"), "1 88/100"},
    {test::formatted(1.88, "?/10"), "19/10"},
    {test::formatted_text("隐藏的备注", ";;;"), nullptr},
    {test::formatted(5, ";;;"), nullptr},
};

}  // namespace

class ImportFormatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  QTemporaryDir dir;
  db::Connection& c() { return set->db(); }

  // The import window on a workbook of `rows` written as `format` gives.
  Texcel* importing(int tab, const QString& format, const QVector<QVariantList>& rows) {
    const QString path = dir.filePath(QStringLiteral("book%1.%2").arg(tab).arg(format));
    const bool written = format == "xls"     ? test::write_xls(path, rows)
                         : format == "xls95" ? test::write_xls95(path, rows)
                                             : test::write_xlsx_cells(path, rows);
    if (!written) return nullptr;
    Texcel* w = shell::window<Texcel>();
    w->FormShow();
    w->pages[tab].FileEdit->setText(path);
    return w;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  void cells_as_the_sheet_shows_them_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
    QTest::newRow("xls of Excel 95") << "xls95";
  }
  void cells_as_the_sheet_shows_them() {
    QFETCH(QString, format);
    shell::ScriptedPrompter p;
    // One goods record a format, the cell in its 备注.
    QVector<QVariantList> rows = {{QString("商品编码"), QString("商品全名"), QString("商品简称"), QString("商品型号"),
                                   QString("商品规格"), QString("基本单位"), QString("商品产地"), QString("库存上限"),
                                   QString("库存下限"), QString("备注")}};
    for (int i = 0; i < int(std::size(kGoodsNotes)); ++i) {
      QVariantList row(10);
      row[0] = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
      row[1] = QStringLiteral("商品%1").arg(i);
      row[9] = kGoodsNotes[i].cell;
      rows << row;
    }
    Texcel* w = importing(Texcel::Goods, format, rows);
    QVERIFY(w);
    w->import_file(Texcel::Goods);
    QCOMPARE(p.messages(), QStringList{"商品信息导入完毕"});
    db::Query q = c().run("select spbm, bz from spbm where spbm like 'F%' order by spbm");
    for (const Shown& expected : kGoodsNotes) {
      QVERIFY(q.next());
      if (expected.text) QCOMPARE(q.value(1).toString(), QString(expected.text));
      else QVERIFY2(q.value(1).isNull(), qPrintable(q.value(0).toString() + ": " + q.value(1).toString()));
    }
    QVERIFY(!q.next());

    // Partners through the same reading: a short name in financial
    // numerals, an address with a Chinese weekday, a hidden remark.
    p.clear();
    w = importing(Texcel::Partners, format,
                  {{QString("往来单位编号"), QString("往来单位名称")},
                   {QString("K01"), QString("华东贸易"), test::formatted(12, "[DBNum2][$-804]General"), QVariant(),
                    QVariant(), QVariant(), test::formatted(45356, "[$-804]yyyy\"年\"m\"月\"d\"日\" aaaa"), QVariant(),
                    test::formatted_text("不给人看", "0;-0;0;")}});
    QVERIFY(w);
    w->import_file(Texcel::Partners);
    QCOMPARE(p.messages(), QStringList{"往来信息导入完毕"});
    db::Query partner = c().run("select dwjc, dz, bz from wldwbm where dwbm='K01'");
    QVERIFY(partner.next());
    QCOMPARE(partner.value(0).toString(), QString("壹拾贰"));
    QCOMPARE(partner.value(1).toString(), QString("2024年3月5日 星期二"));
    QVERIFY(partner.value(2).isNull());
  }
};

TALLYRA_TEST_MAIN(ImportFormatsTest)
#include "dbtest_import_formats.moc"
