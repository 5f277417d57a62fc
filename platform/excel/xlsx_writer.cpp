/*
 * Builds an .xlsx workbook through libxlsxwriter and puts it at the target path only if every step
 * succeeded. The workbook is written to a temporary file beside the target, and close() renames it
 * into place. Cell, heading and width calls go to the current sheet, adding one if there is none.
 * The first error is kept in the shared state and makes close() delete the temporary file and
 * return false, so callers need not check each write.
 */
#include "platform/excel/xlsx_writer.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <xlsxwriter.h>

#include <cstdio>

#include "platform/text/files.h"

namespace excel {
namespace {

// A refusal of the library as the user reads it; a failure of the file
// itself by what the file system shows.
QString reason(lxw_error e, const QString& path) {
  switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("内存不足");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return QStringLiteral("超出了工作表的行数或列数");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("单元格的文字超过32767个字符");
    case LXW_ERROR_SHEETNAME_ALREADY_USED: return QStringLiteral("工作表的名称重复");
    default: return text::write_failure(path);
  }
}

bool blank_or_apostrophe(QChar c) { return c.isSpace() || c == u'\''; }

// Trims white space and apostrophes from both ends but leaves those inside: " 'a'b' " becomes
// "a'b".
QString stripped(QString s) {
  qsizetype from = 0, to = s.size();
  while (from < to && blank_or_apostrophe(s[from])) ++from;
  while (to > from && blank_or_apostrophe(s[to - 1])) --to;
  return s.mid(from, to - from);
}

}  // namespace

QString sheet_name(const QString& name) {
  constexpr qsizetype kLongest = 31;
  QString s = name;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A complete surrogate pair is stepped over as one character, so the test below meets only
    // unpaired halves.
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
    else if (QStringView(u"[]:*?/\\").contains(s[i]) || s[i].category() == QChar::Other_Control || s[i].isSurrogate())
      s[i] = u'_';  // a half character too: it has no UTF-8 form
  }
  s = stripped(s);
  if (s.size() > kLongest) {
    // A character outside the basic plane takes two units: never half of one.
    s.truncate(s[kLongest - 1].isHighSurrogate() ? kLongest - 1 : kLongest);
    // The cut can leave a space or apostrophe at the new end, so the ends are trimmed again.
    s = stripped(s);
  }
  // Nothing may remain, for instance from a name of only spaces, and a sheet needs a name.
  return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

struct XlsxWriter::Impl {
  QString path;
  QString temp;
  QByteArray tempName;
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* bold = nullptr;
  // One format per distinct mask, reused by all its cells. The workbook owns the formats, so these
  // pointers are dead once it is closed.
  QHash<QString, lxw_format*> numberFormats;
  QString error;
  bool failed = false;

  void fail(lxw_error e) {
    // The first error wins; later ones are often just its consequences.
    if (e == LXW_NO_ERROR || failed) return;
    failed = true;
    error = reason(e, path);
  }
};

XlsxWriter::XlsxWriter(const QString& path) : d_(std::make_unique<Impl>()) {
  d_->path = path;
  const QFileInfo info(path);
  // Same directory as the target, so the rename in close() stays on one file system; the random
  // part keeps two writers of one path apart.
  d_->temp = info.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp")
                                             .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
  d_->tempName = QFile::encodeName(d_->temp);
  lxw_workbook_options options = {};
  // Cells stay in memory until the workbook is closed, so rows may be written in any order.
  options.constant_memory = LXW_FALSE;
  d_->book = workbook_new_opt(d_->tempName.constData(), &options);
  if (!d_->book) {
    d_->fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return;
  }
  d_->bold = workbook_add_format(d_->book);
  format_set_bold(d_->bold);
}

XlsxWriter::~XlsxWriter() {
  // close() clears the pointer, so this runs only for an abandoned writer. workbook_close also
  // frees the workbook, so it is needed even though its output is deleted.
  if (d_->book) {
    // Not closed: nothing is kept.
    workbook_close(d_->book);
    QFile::remove(d_->temp);
  }
}

void XlsxWriter::addSheet(const QString& name) {
  if (!d_->book) return;
  // No name: the library's next "SheetN".
  const QByteArray n = name.isEmpty() ? QByteArray() : sheet_name(name).toUtf8();
  // Checked first because adding a sheet reports failure only as null, without the cause, such as
  // a duplicate name.
  const lxw_error refused = n.isEmpty() ? LXW_NO_ERROR : workbook_validate_sheet_name(d_->book, n.constData());
  if (refused == LXW_NO_ERROR) d_->sheet = workbook_add_worksheet(d_->book, n.isEmpty() ? nullptr : n.constData());
  else d_->sheet = nullptr;
  if (!d_->sheet) d_->fail(refused == LXW_NO_ERROR ? LXW_ERROR_MEMORY_MALLOC_FAILED : refused);
}

void XlsxWriter::write(int row, int column, const QVariant& value) { write(row, column, value, QString()); }

void XlsxWriter::write(int row, int column, const QVariant& value, const QString& mask) {
  if (!d_->book) return;
  if (!d_->sheet) addSheet();
  // An invalid or null value leaves the cell untouched.
  if (!d_->sheet || !value.isValid() || value.isNull()) return;
  lxw_format* format = nullptr;
  const int dot = static_cast<int>(mask.indexOf(QLatin1Char('.')));
  // Only a mask with a comma or a zero after its point becomes a number format: "#,##0" and "0.00"
  // do, "0" does not and leaves the cell in the default format.
  if (mask.contains(QLatin1Char(',')) || (dot >= 0 && mask.indexOf(QLatin1Char('0'), dot) > dot)) {
    auto it = d_->numberFormats.constFind(mask);
    if (it == d_->numberFormats.constEnd()) {
      lxw_format* f = workbook_add_format(d_->book);
      format_set_num_format(f, mask.toUtf8().constData());
      it = d_->numberFormats.insert(mask, f);
    }
    format = *it;
  }
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      d_->fail(worksheet_write_number(d_->sheet, row, column, value.toDouble(), format));
      return;
    case QMetaType::Bool:
      d_->fail(worksheet_write_number(d_->sheet, row, column, value.toBool() ? 1 : 0, nullptr));
      return;
    default:
      break;
  }
  QString text;
  // Dates are stored as text in a fixed layout, not as Excel date numbers, and the mask has no
  // effect on them.
  if (value.typeId() == QMetaType::QDate)
    text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  else if (value.typeId() == QMetaType::QDateTime)
    text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  else
    text = value.toString();
  // write_string, not write: a text starting with "=" stays text.
  d_->fail(worksheet_write_string(d_->sheet, row, column, text.toUtf8().constData(), nullptr));
}

void XlsxWriter::writeRow(int row, const QVariantList& values) {
  for (int c = 0; c < values.size(); ++c) write(row, c, values[c]);
}

void XlsxWriter::writeHeading(int row, int column, const QString& text) {
  if (!d_->book) return;
  if (!d_->sheet) addSheet();
  if (!d_->sheet) return;
  d_->fail(worksheet_write_string(d_->sheet, row, column, text.toUtf8().constData(), d_->bold));
}

void XlsxWriter::setColumnWidth(int column, double characters) {
  if (!d_->book) return;
  if (!d_->sheet) addSheet();
  if (d_->sheet) d_->fail(worksheet_set_column(d_->sheet, column, column, characters, nullptr));
}

bool XlsxWriter::close(QString* error) {
  if (!d_->book) {
    if (error) *error = d_->error;
    return false;
  }
  if (!d_->sheet) addSheet();
  lxw_workbook* book = d_->book;
  // Cleared before closing, because workbook_close frees the workbook even when it fails; the
  // destructor and later writes then do nothing.
  d_->book = nullptr;
  d_->fail(workbook_close(book));
  if (!d_->failed) {
    // rename(2) replaces the target in one step.
    if (std::rename(d_->tempName.constData(), QFile::encodeName(d_->path).constData()) != 0)
      d_->fail(LXW_ERROR_CREATING_XLSX_FILE);
  }
  if (d_->failed) {
    QFile::remove(d_->temp);
    if (error) *error = d_->error;
    return false;
  }
  return true;
}

}  // namespace excel
