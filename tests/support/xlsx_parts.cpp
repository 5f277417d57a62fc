/*
 * Builds small .xlsx packages for tests, and very large ones from repeated pieces, and reads sheet
 * names back. The XML parts are put together as byte arrays and handed to write_zip(), which
 * stores them in the order given. In write_xlsx_cells() the sheet is written first in memory,
 * because walking its cells is what fills the string and format lists; the shared strings and
 * styles parts are then made from those lists, and cells refer to them by position.
 */
#include "tests/support/xlsx_parts.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include "platform/excel/zip_reader.h"
#include "tests/support/book_cell.h"

#include <minizip/zip.h>

namespace test {

// Each part is its head, then its bytes repeated, then its tail, deflated as one entry. A part can
// thus unpack to far more than is ever held in memory. Repeated parts use the fastest compression
// level, others level 6.
bool write_zip(const QString& path, const QList<ZipPart>& parts) {
  zipFile z = zipOpen64(QFile::encodeName(path).constData(), 0);
  if (!z) return false;
  for (const ZipPart& p : parts) {
    if (zipOpenNewFileInZip64(z, p.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, 8,
                              p.repeat > 1 ? 1 : 6, 1) != ZIP_OK)
      return false;
    zipWriteInFileInZip(z, p.head.constData(), static_cast<unsigned>(p.head.size()));
    // Many copies per write: minizip's writes are slow in small pieces.
    const qint64 perWrite = qMax<qint64>(1, (1 << 20) / qMax<qsizetype>(1, p.bytes.size()));
    // One block holds as many whole copies as fit in 1 MiB, but at least one, and no more than the
    // part needs. The inner qMax on the size keeps an empty piece from dividing by zero.
    const QByteArray block = p.bytes.repeated(static_cast<qsizetype>(qMin(perWrite, p.repeat)));
    qint64 left = p.repeat;
    while (left > 0) {
      // The last round writes only the front of the block. A 17-byte piece gives 61680 copies per
      // block, so 123361 copies go out as 61680, 61680 and 1.
      const qint64 n = qMin(left, perWrite);
      zipWriteInFileInZip(z, block.constData(), static_cast<unsigned>(n * p.bytes.size()));
      left -= n;
    }
    zipWriteInFileInZip(z, p.tail.constData(), static_cast<unsigned>(p.tail.size()));
    zipCloseFileInZip(z);
  }
  // Closing writes the zip's central directory, without which the entries cannot be found, so its
  // result decides success.
  return zipClose(z, nullptr) == ZIP_OK;
}

// Makes a package with one part that unpacks to about the given number of MiB: for "blank" the
// sheet itself, full of styled cells without values, for any other kind the shared strings, of
// which the sheet uses just the first.
bool write_oversized(const QString& path, const QString& kind, int megabytes) {
  const QByteArray workbook =
      R"(<workbook xmlns:r="r"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const QByteArray rels =
      R"(<Relationships><Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
  // Widened before the shift, since an int would overflow from 2048 megabytes on.
  const qint64 bytes = qint64(megabytes) << 20;
  if (kind == "blank") {
    // A row is 10011 bytes, so one megabyte gives 1048576 / 10011 = 104 whole rows; the remainder
    // is dropped.
    const QByteArray row = "<row>" + QByteArray(R"(<c s="1"/>)").repeated(1000) + "</row>";
    return write_zip(path, {{"xl/workbook.xml", workbook},
                            {"xl/_rels/workbook.xml.rels", rels},
                            {"xl/worksheets/sheet1.xml", row, bytes / row.size(), "<worksheet><sheetData>",
                             "</sheetData></worksheet>"}});
  }
  const QByteArray item = "<si><t>x</t></si>";
  return write_zip(path, {{"xl/workbook.xml", workbook},
                          {"xl/_rels/workbook.xml.rels", rels},
                          {"xl/sharedStrings.xml", item, bytes / item.size(), "<sst>", "</sst>"},
                          {"xl/worksheets/sheet1.xml",
                           R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)"}});
}

bool write_xlsx_cells(const QString& path, const QVector<QVariantList>& rows, const QString& sheetName) {
  QStringList strings, formats;
  QHash<QString, int> index;
  QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  // Quotes are escaped as well as angle brackets and ampersands, so the result fits both element
  // text and double-quoted attributes.
  auto escaped = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
  QHash<int, int> groups;  // by column: the shared group begun last
  int nextGroup = 0;
  for (int r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (int c = 0; c < rows[r].size(); ++c) {
      const BookCell cell = book_cell(rows[r][c]);
      const QVariant& v = cell.value;
      if (cell.kind == BookCell::Value && (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())))
        continue;
      QByteArray ref;
      // Column letters count from 1 and have no zero digit, hence the n - 1 at each step. For c =
      // 27, n = 28 gives B, then n = 1 gives A: AB. For c = 25, n = 26 gives Z and stops.
      for (int n = c + 1; n > 0; n = (n - 1) / 26) ref.prepend(char('A' + (n - 1) % 26));
      ref += QByteArray::number(r + 1);
      QByteArray attrs = " r=\"" + ref + "\"";
      if (!cell.format.isEmpty()) {
        if (!formats.contains(cell.format)) formats << cell.format;
        // Style 0 is the plain one, so the first format listed becomes style 1. The cellXfs
        // written below must keep this order.
        attrs += " s=\"" + QByteArray::number(formats.indexOf(cell.format) + 1) + "\"";
      }
      const bool text = v.typeId() == QMetaType::QString;
      const bool truth = v.typeId() == QMetaType::Bool;
      if (cell.kind == BookCell::Value) {
        if (text) {
          // Equal texts share one entry; the cell stores its position in strings, which is also
          // its place in the sst part.
          if (!index.contains(v.toString())) {
            index.insert(v.toString(), static_cast<int>(strings.size()));
            strings << v.toString();
          }
          sheet += "<c" + attrs + " t=\"s\"><v>" + QByteArray::number(index.value(v.toString())) + "</v></c>";
        } else if (truth) {
          sheet += "<c" + attrs + " t=\"b\"><v>" + (v.toBool() ? "1" : "0") + "</v></c>";
        } else {
          // Seventeen significant digits bring any finite double back exactly when it is parsed.
          sheet += "<c" + attrs + "><v>" + QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
        }
      } else if (cell.kind == BookCell::ErrorValue) {
        sheet += "<c" + attrs + " t=\"e\"><v>#N/A</v></c>";
      } else if (cell.kind == BookCell::TextFormulaNumber) {
        sheet += "<c" + attrs + "><f>CONCATENATE(&quot;组合&quot;,&quot;名称&quot;)</f><v>" +
                 QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
      } else if (cell.kind == BookCell::NumberFormula) {
        // A group's first cell holds its formula and names the cells it
        // takes in (the members below it); a shared group's members name
        // the group, an array's hold only their results.
        QByteArray f = "<f>" + escaped(cell.formula) + "</f>";
        if ((cell.shared || cell.array) && !cell.formula.isEmpty()) {
          int last = r;
          // The group reaches down the same column until a cell is of another kind, differs in its
          // shared flag or has a formula of its own. A row too short for the column yields a null
          // value here.
          while (last + 1 < rows.size()) {
            const BookCell below = book_cell(rows[last + 1].value(c));
            if (below.kind != BookCell::NumberFormula || below.shared != cell.shared || !below.formula.isEmpty()) break;
            ++last;
          }
          QByteArray area = ref;
          // The row digits are cut off ref to get the column letters: B2 with last = 4 becomes
          // B2:B5.
          if (last > r) area += ":" + ref.left(ref.size() - QByteArray::number(r + 1).size()) + QByteArray::number(last + 1);
          // Rows are walked downwards, so members below find their group's number under their
          // column until another group begins there. Arrays use up a number too, though they do
          // not write it.
          groups.insert(c, nextGroup++);
          f = (cell.shared ? "<f t=\"shared\" si=\"" + QByteArray::number(groups.value(c)) + "\"" : QByteArray("<f t=\"array\"")) +
              " ref=\"" + area + "\">" + escaped(cell.formula) + "</f>";
        } else if (cell.shared) {
          f = "<f t=\"shared\" si=\"" + QByteArray::number(groups.value(c)) + "\"/>";
        } else if (cell.array) {
          f.clear();
        }
        sheet += "<c" + attrs + ">" + f + "<v>" + QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
      } else if (cell.kind == BookCell::ErrorFormula) {
        sheet += "<c" + attrs + " t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>";
      } else if (cell.kind == BookCell::UnstoredFormula) {
        // No v element: the reader meets a formula without a stored result.
        sheet += "<c" + attrs + "><f>NOW()</f></c>";
      } else if (text) {
        // A formula's text result stands in the cell itself (t="str"), not in the shared strings.
        sheet += "<c" + attrs + " t=\"str\"><f>\"" + escaped(v.toString()) + "\"</f><v>" + escaped(v.toString()) + "</v></c>";
      } else if (truth) {
        sheet += "<c" + attrs + " t=\"b\"><f>" + (v.toBool() ? "TRUE()" : "FALSE()") + "</f><v>" + (v.toBool() ? "1" : "0") + "</v></c>";
      } else {
        const QByteArray n = QByteArray::number(v.toDouble(), 'g', 17);
        sheet += "<c" + attrs + "><f>" + n + "</f><v>" + n + "</v></c>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";

  QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // Without xml:space, leading and trailing blanks in a text could be lost on reading.
  for (const QString& s : strings) shared += "<si><t xml:space=\"preserve\">" + escaped(s) + "</t></si>";
  shared += "</sst>";
  QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>";
  for (int i = 0; i < formats.size(); ++i)
    styles += "<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"" + escaped(formats[i]) + "\"/>";
  // The plain xf comes first, as style 0, for cells that carry no s attribute. Custom number
  // formats are numbered from 164, the ids below being kept for built-in ones.
  styles += "</numFmts><cellXfs><xf numFmtId=\"0\"/>";
  for (int i = 0; i < formats.size(); ++i)
    styles += "<xf numFmtId=\"" + QByteArray::number(164 + i) + "\" applyNumberFormat=\"1\"/>";
  styles += "</cellXfs></styleSheet>";
  const QByteArray workbook =
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
      R"(<sheets><sheet name=")" + escaped(sheetName) + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  // rId1 must match the r:id of the sheet in the workbook part, and each Target is relative to the
  // xl folder.
  const QByteArray rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(</Relationships>)";
  const QByteArray types =
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
      R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
      R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
      R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)";
  const QByteArray packageRels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
      R"(</Relationships>)";
  return write_zip(path, {{"[Content_Types].xml", types},
                          {"_rels/.rels", packageRels},
                          {"xl/workbook.xml", workbook},
                          {"xl/_rels/workbook.xml.rels", rels},
                          {"xl/sharedStrings.xml", shared},
                          {"xl/styles.xml", styles},
                          {"xl/worksheets/sheet1.xml", sheet}});
}

// Names come in document order. A part that cannot be read is parsed as empty data, which ends the
// loop with an error at once and gives an empty list.
QStringList sheet_names(const QString& path) {
  QXmlStreamReader x(excel::ZipReader(path).read(QStringLiteral("xl/workbook.xml")).value_or(QByteArray()));
  QStringList names;
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
      names << x.attributes().value(QStringLiteral("name")).toString();
  return names;
}

}  // namespace test
