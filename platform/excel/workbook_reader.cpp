/*
 * Turns one sheet of a workbook into a compact table: the texts lie end to end in one buffer, and
 * a cell holds the numbers of its texts there. read() picks the format by the file's first bytes.
 * For .xlsx, the shared strings and styles are loaded before the sheet, because its cells refer to
 * both by index. A number stored for a formula may have to wait in formulas_ until the other cells
 * are known, and settleFormulas() then places it. finish() sorts and indexes the cells, which the
 * lookups depend on; any status but Ok leaves the reader empty.
 */
#include "platform/excel/workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

#include <minizip/unzip.h>

#include "platform/excel/cell_text.h"
#include "platform/excel/zip_reader.h"

namespace excel {

namespace {

// "BC12" → column 54 (from 0) and row 11; false for anything else.
bool parse_ref(QStringView ref, int& row, int& column) {
  int i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    // Base 26 without a zero digit: B is 2 and C is 3, so BC gives 2 * 26 + 3 = 55, and the final
    // minus one makes it 54.
    c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    // Tested inside the loop, so a long run of letters stops here before c can overflow.
    if (c > 1 << 20) return false;
    ++i;
  }
  // Both halves are needed: "12" has no letters and "BC" no digits. An absent reference ends here
  // too, with row and column untouched.
  if (i == 0 || i == ref.size()) return false;
  bool ok = false;
  const qint64 r = ref.mid(i).toLongLong(&ok);
  // The upper bound keeps later sums such as row + 1 within an int.
  if (!ok || r < 1 || r > (1LL << 30)) return false;
  row = static_cast<int>(r - 1);
  column = static_cast<int>(c - 1);
  return true;
}

// Where a relationship's target lies inside the package.
QString resolve_target(const QString& base, const QString& target) {
  // A target from the package's root: member names in the zip have no leading slash.
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String("..")) {
      // With base "xl", "worksheets/a.xml" gives "xl/worksheets/a.xml" and "../b.xml" gives
      // "b.xml". A ".." above the root is dropped.
      if (!parts.isEmpty()) parts.removeLast();
    } else if (p != QLatin1String(".")) {
      parts << p;
    }
  }
  return parts.join(QLatin1Char('/'));
}

// One part of the package read as XML a token at a time: no token may span
// more than kMaxToken bytes of the part, so the reader never holds more.
constexpr qint64 kMaxToken = 4LL << 20;

// Callers loop on next() and then ask status(), since next() returns false both at the proper end
// and on a fault.
class Part {
 public:
  Part(const ZipReader& zip, const QString& name, qint64 maxBytes) : stream_(zip.open(name, maxBytes)) {
    if (!stream_) return;
    stream_->setMaxSpan(kMaxToken);
    x.setDevice(stream_.get());
  }
  // Reads the next token; false at the end of the part or on any fault.
  bool next() {
    if (!stream_ || x.atEnd() || x.hasError()) return false;
    x.readNext();
    // readElementText() in the callers moves x over several tokens without coming through here, so
    // all of that text lies between two marks.
    stream_->mark();
    // A part of a workbook has no document type; its entities could expand
    // past every cap.
    if (x.tokenType() == QXmlStreamReader::DTD) dtd_ = true;
    return !dtd_ && !x.hasError() && x.tokenType() != QXmlStreamReader::EndDocument;
  }
  WorkbookReader::Status status() const {
    if (!stream_) return WorkbookReader::Status::NotAWorkbook;
    // Asked before the XML error: a part cut off at its cap is also broken XML, and would
    // otherwise be reported as NotAWorkbook.
    if (stream_->overrun()) return WorkbookReader::Status::TooLarge;
    if (dtd_ || x.hasError() || stream_->damaged()) return WorkbookReader::Status::NotAWorkbook;
    return WorkbookReader::Status::Ok;
  }

 private:
  std::unique_ptr<MemberStream> stream_;
  bool dtd_ = false;

 public:
  // Declared after stream_, so it is destroyed before the device it reads from.
  QXmlStreamReader x;
};

// The text of an <si> or <is> element: its <t> runs, without the phonetic
// guide (<rPh>) that East Asian workbooks carry beside the text. False when
// it grows past maxChars.
bool string_item(Part& p, QString& out, qint64 maxChars) {
  // The reader stands on the opening tag. Its name is copied because x.name() changes with the
  // next token.
  QXmlStreamReader& x = p.x;
  const QString end = x.name().toString();
  out.clear();
  int phonetic = 0;
  while (p.next()) {
    if (x.isStartElement()) {
      // Counted rather than flagged, so the text is taken up again only when the outermost guide
      // has closed. Rich text in several runs is joined: <t>Ab</t> and <t>c</t> give "Abc".
      if (x.name() == u"rPh") ++phonetic;
      else if (x.name() == u"t" && phonetic == 0) out += x.readElementText(QXmlStreamReader::IncludeChildElements);
      if (out.size() > maxChars) return false;
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --phonetic;
      else if (x.name() == end) break;
    }
  }
  // Also reached when the part breaks off inside the item; the caller finds that out from
  // p.status().
  return true;
}

// Each member's unpacked size as the zip's directory states it.
QHash<QString, qint64> stated_sizes(const QString& path) {
  // Stays empty when the archive cannot be opened, and check() in readXlsx() then answers
  // NotAWorkbook for each part it is asked about.
  QHash<QString, qint64> out;
  unzFile z = unzOpen64(QFile::encodeName(path).constData());
  if (!z) return out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK && out.size() < 100000; rc = unzGoToNextFile(z)) {
    char name[1024];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
      out.insert(QString::fromUtf8(name), static_cast<qint64>(info.uncompressed_size));
  }
  unzClose(z);
  return out;
}

}  // namespace

const WorkbookReader::Cell* WorkbookReader::find(int row, int column) const {
  // rowStart_ has rows_ + 1 entries after finish() and none before it, so a lookup on an unread
  // workbook ends here.
  if (row < 0 || row >= rows_ || row + 1 >= rowStart_.size() || column < 0) return nullptr;
  // A plain scan is enough: finish() leaves one cell per place and columns from keepColumns on are
  // not kept, so a row is short.
  for (quint32 i = rowStart_[row]; i < rowStart_[row + 1]; ++i)
    if (cells_[i].column == static_cast<quint32>(column)) return &cells_[i];
  return nullptr;
}

QString WorkbookReader::keptText(quint32 text) const {
  // starts_ has one entry more than there are texts. For "ab" and "c" it is {0, 2, 3}, and text 1
  // is one character from 2. kUnreadable is no index, so callers must rule it out first.
  return chars_.mid(starts_[text], starts_[text + 1] - starts_[text]);
}

QString WorkbookReader::text(int row, int column) const {
  const Cell* c = find(row, column);
  if (!c || c->text == kUnreadable) return {};
  return keptText(c->text);
}

QString WorkbookReader::value(int row, int column) const {
  const Cell* c = find(row, column);
  if (!c || c->text == kUnreadable) return {};
  return keptText(c->value);
}

bool WorkbookReader::readable(int row, int column) const {
  const Cell* c = find(row, column);
  // A place with no kept cell counts as readable. That includes an unreadable cell beyond
  // keepColumns, which was counted but not stored.
  return !c || c->text != kUnreadable;
}

void WorkbookReader::clear() {
  chars_.clear();
  chars_.squeeze();
  // The leading 0 is where text 0 begins; addText() and keptText() both rely on it.
  starts_ = {0};
  cells_.clear();
  cells_.squeeze();
  rowStart_.clear();
  styleBytes_ = 0;
  formulas_ = {};
  rows_ = columns_ = 0;
}

// Appends without looking at the cap, so callers weigh the size against keptBytes() themselves.
// The first text makes starts_ two entries long and gets number 0.
quint32 WorkbookReader::addText(QStringView s) {
  chars_.append(s);
  starts_.append(static_cast<quint32>(chars_.size()));
  return static_cast<quint32>(starts_.size() - 2);
}

// The running total that the checks against maxKeptBytes use. rowStart_ is left out, as finish()
// builds it when reading is over.
qint64 WorkbookReader::keptBytes() const {
  return chars_.size() * qint64(sizeof(QChar)) + starts_.size() * qint64(sizeof(quint32)) +
         cells_.size() * qint64(sizeof(Cell)) + styleBytes_ + formulas_.bytes();
}

bool WorkbookReader::setCell(int row, int column, qint64 text, QStringView own, const WorkbookLimits& limits,
                             QStringView number) {
  // A second text is stored only where it differs: 1234 shown as "1,234" keeps both forms, while
  // 1234 shown as "1234" keeps one that text() and value() share.
  const bool ownNumber = !number.isNull() && number != own;
  // An empty cell does not widen the used range. A number that its format shows as nothing still
  // gets past this, because its general form differs from the empty text.
  if (text < 0 && own.isEmpty() && !ownNumber) return true;
  // The same rule for a shared string of no length.
  if (text >= 0 && starts_[text + 1] == starts_[text]) return true;
  rows_ = qMax(rows_, row + 1);
  columns_ = qMax(columns_, column + 1);
  // Comes after the range is widened, so columnCount() includes the column though its text is
  // dropped. That is no failure, hence true.
  if (column >= limits.keepColumns) return true;
  const qint64 adding = (own.size() + (ownNumber ? number.size() : 0)) * qint64(sizeof(QChar)) + qint64(sizeof(Cell));
  if (keptBytes() + adding > limits.maxKeptBytes) return false;
  const quint32 t = text >= 0 ? static_cast<quint32>(text) : addText(own);
  const quint32 v = ownNumber ? addText(number) : t;
  cells_.append({static_cast<quint32>(row), static_cast<quint32>(column), t, v});
  return true;
}

bool WorkbookReader::setUnreadable(int row, int column, const WorkbookLimits& limits) {
  // No test for emptiness as in setCell(): the cell holds something, so it counts in the used
  // range even though there is no text to show.
  rows_ = qMax(rows_, row + 1);
  columns_ = qMax(columns_, column + 1);
  if (column >= limits.keepColumns) return true;
  if (keptBytes() + qint64(sizeof(Cell)) > limits.maxKeptBytes) return false;
  cells_.append({static_cast<quint32>(row), static_cast<quint32>(column), kUnreadable, kUnreadable});
  return true;
}

bool WorkbookReader::setNumber(int row, int column, int style, double v, const StyleFormats& styles, bool date1904,
                               const WorkbookLimits& limits) {
  // Hands over both forms; setCell() drops the general one when the format shows the same.
  return setCell(row, column, -1, styles.shown(style, v, date1904), limits, number_text(v));
}

bool WorkbookReader::formulaNumber(int row, int column, int style, double v, const FormulaResult& r, int result,
                                   int rowShift, int columnShift, const StyleFormats& styles, bool date1904,
                                   const WorkbookLimits& limits) {
  switch (formulas_.tell(r, row, column, rowShift, columnShift)) {
    case FormulaResult::Any: return setNumber(row, column, style, v, styles, date1904, limits);
    case FormulaResult::Text:
      // A text in truth, for the formulas that name it.
      formulas_.markText(row, column);
      return setUnreadable(row, column, limits);
    case FormulaResult::Cells:
      // A waiting cell refers to its formula's result by number. A group's result is already in
      // formulas_ and is shared; a formula of its own is added now. The cell enters cells_ and the
      // used range only in settleFormulas().
      formulas_.addCell(row, column, style, v, result >= 0 ? result : formulas_.addResult(r), rowShift, columnShift);
      // Checked after adding, since keptBytes() includes what formulas_ holds.
      return keptBytes() <= limits.maxKeptBytes;
  }
  return false;
}

bool WorkbookReader::settleFormulas(const StyleFormats& styles, bool date1904, const WorkbookLimits& limits) {
  formulas_.settle();
  // These cells are appended behind those read after them, which is one reason finish() has to
  // sort. The two setters must leave formulas_ alone while its waiting cells are being walked.
  for (const FormulaCells::Waiting& w : formulas_.waiting()) {
    const bool kept = w.text ? setUnreadable(w.row, w.column, limits)
                             : setNumber(w.row, w.column, w.style, w.stored, styles, date1904, limits);
    if (!kept) return false;
  }
  // Released only after the loop, so until then the waiting list and the cells made from it both
  // count against the cap.
  formulas_ = {};
  return true;
}

// Orders the kept cells by row and column (a later cell of the same place
// wins, as it overwrote the earlier) and indexes the rows.
void WorkbookReader::finish() {
  auto before = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
  // Cells already in order skip the sort. It has to be stable: cells of the same place must stay
  // in reading order for the last one to win below.
  if (!std::is_sorted(cells_.begin(), cells_.end(), before)) std::stable_sort(cells_.begin(), cells_.end(), before);
  // Compacts in place. kept never runs ahead of i, so no cell is overwritten before it has been
  // looked at.
  qsizetype kept = 0;
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    if (kept > 0 && cells_[kept - 1].row == cells_[i].row && cells_[kept - 1].column == cells_[i].column)
      cells_[kept - 1] = cells_[i];
    else
      cells_[kept++] = cells_[i];
  }
  cells_.resize(kept);
  // Each row's cells are counted one entry further on, then summed up. With three rows holding 2,
  // 0 and 1 cells, the counts {0, 2, 0, 1} become {0, 2, 2, 3}, and row 1 runs from 2 to 2, which
  // is empty. The setters raise rows_ before they append, so c.row + 1 stays inside.
  rowStart_.fill(0, rows_ + 1);
  for (const Cell& c : cells_) ++rowStart_[c.row + 1];
  for (int r = 0; r < rows_; ++r) rowStart_[r + 1] += rowStart_[r];
}

WorkbookReader::Status WorkbookReader::read(const QString& path, const WorkbookLimits& limits) {
  // Done before anything can fail, so a file that cannot be opened does not leave the previous
  // workbook's cells behind.
  clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Status::CannotOpen;
  if (f.size() > limits.maxFileBytes) return Status::TooLarge;
  const QByteArray head = f.read(8);
  f.close();
  Status s = Status::NotAWorkbook;
  if (head.startsWith("PK\x03\x04")) s = readXlsx(path, limits);
  else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) s = readXls(path, limits);
  if (s == Status::Ok) finish();
  else clear();
  return s;
}

WorkbookReader::Status WorkbookReader::readXlsx(const QString& path, const WorkbookLimits& limits) {
  using enum Status;
  ZipReader zip(path);
  if (!zip.isOpen()) return NotAWorkbook;
  const QHash<QString, qint64> sizes = stated_sizes(path);
  // Each part is read as a stream; one that the zip states larger than the
  // cap is refused unread.
  auto check = [&](const QString& name) {
    if (!sizes.contains(name)) return NotAWorkbook;
    return sizes.value(name) > limits.maxPartBytes ? TooLarge : Ok;
  };

  // The workbook: its sheets, the active one and the date system.
  const QString workbook = QStringLiteral("xl/workbook.xml");
  if (const Status s = check(workbook); s != Ok) return s;
  QStringList sheetIds, sheetNames;
  int activeTab = 0;
  bool date1904 = false;
  {
    Part p(zip, workbook, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    while (p.next()) {
      if (!x.isStartElement()) continue;
      if (x.name() == u"sheet") {
        for (const QXmlStreamAttribute& a : x.attributes())
          if (a.name() == u"id" && a.prefix() != u"" && sheetIds.size() < 100000) {
            sheetIds << a.value().toString();
            sheetNames << x.attributes().value(QStringLiteral("name")).toString();
          }
      } else if (x.name() == u"workbookView") {
        activeTab = x.attributes().value(QStringLiteral("activeTab")).toInt();
      } else if (x.name() == u"workbookPr") {
        const QString v = x.attributes().value(QStringLiteral("date1904")).toString();
        date1904 = v == QLatin1String("1") || v == QLatin1String("true");
      }
    }
    if (p.status() != Ok) return p.status();
    if (sheetIds.isEmpty()) return NotAWorkbook;
  }
  // A missing or malformed activeTab has already become 0; one outside the list falls back to the
  // first sheet too.
  if (activeTab < 0 || activeTab >= sheetIds.size()) activeTab = 0;
  // Its formulas may name it.
  const QString sheetName = sheetNames[activeTab];

  // The active sheet's part, and those of the shared strings and the styles.
  QString sheetPart;
  // The usual places, used unless the relationships below name others.
  QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPart = QStringLiteral("xl/styles.xml");
  const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
  if (const Status s = check(rels); s != Ok) return s;
  {
    Part p(zip, rels, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    while (p.next()) {
      if (!x.isStartElement() || x.name() != u"Relationship") continue;
      const QString target = resolve_target(QStringLiteral("xl"), x.attributes().value(QStringLiteral("Target")).toString());
      const QString type = x.attributes().value(QStringLiteral("Type")).toString();
      if (x.attributes().value(QStringLiteral("Id")) == sheetIds[activeTab]) sheetPart = target;
      if (type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = target;
      else if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
    }
    if (p.status() != Ok) return p.status();
  }
  if (sheetPart.isEmpty()) return NotAWorkbook;
  if (const Status s = check(sheetPart); s != Ok) return s;

  // The shared strings are the first kept texts: string i is text i.
  qint64 sharedCount = 0;
  // A workbook without this part is accepted. sharedCount then stays 0, and a cell that refers to
  // a shared string is refused.
  if (sizes.contains(sharedPart)) {
    if (const Status s = check(sharedPart); s != Ok) return s;
    Part p(zip, sharedPart, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    QString item;
    while (p.next()) {
      if (!x.isStartElement() || x.name() != u"si") continue;
      // What is left under the cap, in characters of two bytes.
      const qint64 room = (limits.maxKeptBytes - keptBytes()) / qint64(sizeof(QChar));
      // The 4 is the entry that addText() will append to starts_.
      if (!string_item(p, item, room) || keptBytes() + item.size() * 2 + 4 > limits.maxKeptBytes) return TooLarge;
      addText(item);
      ++sharedCount;
    }
    if (p.status() != Ok) return p.status();
  }

  // How each cell style shows a number.
  StyleFormats styles;
  if (sizes.contains(stylesPart)) {
    if (const Status s = check(stylesPart); s != Ok) return s;
    Part p(zip, stylesPart, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    bool inXfs = false;
    while (p.next()) {
      if (x.isStartElement() && x.name() == u"numFmt") {
        styles.define(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                      x.attributes().value(QStringLiteral("formatCode")).toString());
      } else if (x.isStartElement() && x.name() == u"cellXfs") {
        // Cells number their styles by the <xf> entries of this list. Entries of the same name
        // elsewhere in the part must not be added, or the numbers would shift.
        inXfs = true;
      } else if (x.isEndElement() && x.name() == u"cellXfs") {
        inXfs = false;
      } else if (inXfs && x.isStartElement() && x.name() == u"xf") {
        styles.addStyle(x.attributes().value(QStringLiteral("numFmtId")).toInt());
      }
      // styles is a local object, so its size reaches keptBytes() through this member.
      styleBytes_ = styles.bytes();
      if (keptBytes() > limits.maxKeptBytes) return TooLarge;
    }
    // Unlike the sheet, a style part that cannot be read only loses the formats.
    if (p.status() == TooLarge) return TooLarge;
  }

  Part p(zip, sheetPart, limits.maxPartBytes);
  QXmlStreamReader& x = p.x;
  int rowIndex = -1;
  int nextColumn = 0;  // of a cell that does not say where it is
  QString value;
  // What each shared formula can give and its first cell, told by the cell
  // that holds its text; the others of the group name it only.
  struct Group {
    int result;  // in formulas_
    int row, column;
  };
  QHash<QString, Group> sharedGroups;
  // The cells of array formulas after their first, which hold only their
  // stored results, and the formula's result.
  QHash<quint64, int> arrayCells;
  // Row in the high half, column in the low: row 1, column 2 gives 0x100000002.
  auto place = [](int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); };
  while (p.next()) {
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      const int r = x.attributes().value(QStringLiteral("r")).toInt();
      // A row without a usable number follows the one before it; the first such row is row 0.
      rowIndex = r > 0 ? r - 1 : rowIndex + 1;
      nextColumn = 0;
      continue;
    }
    if (x.name() != u"c") continue;
    const QXmlStreamAttributes attrs = x.attributes();
    int row = rowIndex < 0 ? 0 : rowIndex, column = nextColumn;
    if (!parse_ref(attrs.value(QStringLiteral("r")), row, column)) {
      // A missing reference is allowed and the cell takes the next column; one that is there but
      // malformed refuses the file.
      if (attrs.hasAttribute(QStringLiteral("r"))) return NotAWorkbook;
      row = rowIndex < 0 ? 0 : rowIndex;
      column = nextColumn;
    }
    nextColumn = column + 1;
    const QString type = attrs.value(QStringLiteral("t")).toString();
    const int style = attrs.value(QStringLiteral("s")).toInt();
    bool hasValue = false, formula = false, own = false;
    FormulaResult ownResult;  // the cell's own formula
    int result = -1;          // or its group's, in formulas_
    int rowShift = 0, columnShift = 0;
    value.clear();
    while (p.next()) {
      if (x.isEndElement() && x.name() == u"c") break;
      if (!x.isStartElement()) continue;
      if (x.name() == u"v") {
        value = x.readElementText();
        hasValue = true;
      } else if (x.name() == u"is") {
        const qint64 room = (limits.maxKeptBytes - keptBytes()) / qint64(sizeof(QChar));
        if (!string_item(p, value, room)) return TooLarge;
        hasValue = true;
      } else if (x.name() == u"f") {
        // Only its stored result (<v>) is read, never worked out; the
        // formula tells whether a number stored can be its result.
        formula = true;
        // Taken before readElementText() moves the reader off this tag.
        const QXmlStreamAttributes f = x.attributes();
        const bool shared = f.value(QStringLiteral("t")) == u"shared", array = f.value(QStringLiteral("t")) == u"array";
        const QString group = f.value(QStringLiteral("si")).toString(), area = f.value(QStringLiteral("ref")).toString();
        const QString text = x.readElementText(QXmlStreamReader::SkipChildElements);
        if (shared && text.trimmed().isEmpty()) {
          // Its references shift by the cell's place from the group's first.
          const auto g = sharedGroups.constFind(group);
          // If the first cell has the formula =A2 and this one lies three rows below, rowShift is
          // 3 and the formula means A5. For an unknown group result stays -1, and the number is
          // later kept like a plain one.
          if (g != sharedGroups.constEnd()) {
            result = g->result;
            rowShift = row - g->row;
            columnShift = column - g->column;
          }
        } else if (shared || array) {
          result = formulas_.addResult(formula_result(text, sheetName));
          if (shared && sharedGroups.size() < 100000) sharedGroups.insert(group, {result, row, column});
          const qsizetype colon = area.indexOf(u':');
          int top = 0, left = 0, bottom = 0, right = 0;
          // The area is used only when it starts at this cell, is not reversed and fits the cap on
          // arrayCells. "B2:B4" on B2 enters B3 and B4. The product is worked out in 64 bits, as
          // the corners alone could overflow an int.
          if (array && colon > 0 && parse_ref(QStringView(area).left(colon), top, left) &&
              parse_ref(QStringView(area).mid(colon + 1), bottom, right) && top == row && left == column &&
              bottom >= top && right >= left &&
              arrayCells.size() + (qint64(bottom - top) + 1) * (qint64(right - left) + 1) <= limits.maxRows * 4LL)
            for (int r = top; r <= bottom; ++r)
              for (int c = left; c <= right; ++c)
                if (r != row || c != column) arrayCells.insert(place(r, c), result);
        } else {
          ownResult = formula_result(text, sheetName);
          own = true;
        }
        if (keptBytes() > limits.maxKeptBytes) return TooLarge;
      }
    }
    // Cells with only a style may lie beyond the limit; one with a value or a formula may not.
    if (row >= limits.maxRows && (hasValue || formula)) return TooLarge;
    // A formula whose result the file does not hold has no value to read. An
    // error shows its text.
    if ((formula && (!hasValue || (value.isEmpty() && type != u"str" && type != u"e"))) ||
        (type == u"e" && value.isEmpty())) {
      if (!setUnreadable(row, column, limits)) return TooLarge;
      continue;
    }
    // A cell with nothing but a style does not widen the used range.
    if (!hasValue) continue;
    if (type.isEmpty() || type == u"n") {
      // The later cells of an array formula carry no formula of their own. They take the first
      // cell's result with no shift, and the entry is removed once used.
      if (!formula && !arrayCells.isEmpty()) {
        const auto a = arrayCells.constFind(place(row, column));
        if (a != arrayCells.constEnd()) {
          result = *a;
          formula = true;
          arrayCells.erase(a);
        }
      }
      bool ok = false;
      // For a plain number ok stays false, so it goes on to the last branch below.
      const double v = formula && (own || result >= 0) ? value.toDouble(&ok) : 0;
      if (ok) {
        const FormulaResult& r = own ? ownResult : formulas_.result(result);
        if (!formulaNumber(row, column, style, v, r, own ? -1 : result, rowShift, columnShift, styles, date1904, limits))
          return TooLarge;
        continue;
      }
    }
    qint64 text = -1;
    QString shown, number;
    if (type == u"s") {
      bool ok = false;
      const qint64 i = value.toLongLong(&ok);
      if (!ok || i < 0 || i >= sharedCount) return NotAWorkbook;
      // Texts are recorded as they are met, since a formula waiting in formulas_ is judged by
      // whether the cells it names hold text.
      formulas_.markText(row, column);
      shown = styles.shownText(style, keptText(quint32(i)));
      // Null means the format leaves the text alone, so the shared string is referred to by number
      // instead of being copied. An empty result that is not null is a text shown as nothing.
      if (shown.isNull()) text = i;
    } else if (type == u"inlineStr" || type == u"str") {
      formulas_.markText(row, column);
      shown = styles.shownText(style, value);
      if (shown.isNull()) shown = value;
    } else if (type == u"d" || type == u"e") {
      shown = value;
    } else if (type == u"b") {
      shown = boolean_text(value.trimmed() == QLatin1String("1"));
    } else {
      // Plain numbers and unlisted types. What does not parse as a number is shown as it stands,
      // without a general form.
      bool ok = false;
      const double v = value.toDouble(&ok);
      shown = ok ? styles.shown(style, v, date1904) : value;
      if (ok) number = number_text(v);
    }
    if (!setCell(row, column, text, shown, limits, number)) return TooLarge;
  }
  // A part that breaks off ends the loop quietly, so this is where the damage is noticed, before
  // the waiting formulas are settled.
  if (p.status() != Ok) return p.status();
  return settleFormulas(styles, date1904, limits) ? Ok : TooLarge;
}

}  // namespace excel
