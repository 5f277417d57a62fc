// Excel 97 to 2003 workbooks (BIFF8) and those of Excel 5 and 95 (BIFF5):
// the compound file is opened by libgsf and the workbook stream read here,
// record by record, so that the stored result of a formula is read like any
// other value.
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <utility>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include "platform/excel/cell_text.h"
#include "platform/excel/formula_text.h"
#include "platform/excel/workbook_reader.h"
#include "platform/text/gbk.h"

namespace excel {

namespace {

// The header of a compound file, the container of an .xls.
constexpr qint64 kCompoundHeader = 512;

// Whether the counts and places of a compound file's header fit the file:
// the .xls library trusts them, and one claiming more sectors than the file
// holds makes it read past its buffers.
bool compound_header_fits(const QByteArray& head, qint64 fileSize) {
  if (head.size() < kCompoundHeader) return false;
  const auto* b = reinterpret_cast<const uchar*>(head.constData());
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b + at); };
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b + at); };
  constexpr quint32 kFree = 0xFFFFFFFF;
  const int shift = u16(0x1E);
  if (u16(0x1C) != 0xFFFE || (shift != 9 && shift != 12) || u16(0x20) != 6 || u32(0x38) != 4096) return false;
  const qint64 sector = qint64(1) << shift;
  // The sectors after the header, the last one perhaps cut short.
  const qint64 sectors = fileSize > sector ? (fileSize - sector + sector - 1) / sector : 0;
  const qint64 fat = u32(0x2C), directorySectors = u32(0x28), directory = u32(0x30);
  const qint64 miniFat = u32(0x40), miniFatStart = u32(0x3C), difatStart = u32(0x44), difat = u32(0x48);
  if (fat < 1 || fat > sectors || directorySectors > sectors || directory >= sectors) return false;
  if (miniFat > sectors || (miniFat > 0 && miniFatStart >= sectors)) return false;
  if (difat > sectors || (difat > 0 && difatStart >= sectors)) return false;
  if (fat > 109 + difat * (sector / 4 - 1)) return false;
  for (int i = 0; i < 109; ++i) {
    const quint32 s = u32(0x4C + 4 * i);
    if (s != kFree && s >= sectors) return false;
  }
  return true;
}


// The records of an .xls workbook stream, one at a time.
class BiffRecords {
 public:
  explicit BiffRecords(GsfInput* in) : in_(in) {}
  // The next record, or the current one again after putBack(); false at the
  // end of the stream or when it is cut short (then damaged()).
  bool next() {
    if (back_) {
      back_ = false;
      return true;
    }
    const guint8* head = gsf_input_remaining(in_) >= 4 ? gsf_input_read(in_, 4, nullptr) : nullptr;
    if (!head) return false;
    type = quint16(head[0] | head[1] << 8);
    const int size = head[2] | head[3] << 8;
    body.resize(size);
    if (size > 0 && !gsf_input_read(in_, size, reinterpret_cast<guint8*>(body.data()))) {
      damaged_ = true;
      return false;
    }
    return true;
  }
  void putBack() { back_ = true; }
  bool seek(qint64 at) {
    back_ = false;
    return at >= 0 && at < gsf_input_size(in_) && !gsf_input_seek(in_, at, G_SEEK_SET);
  }
  bool damaged() const { return damaged_; }
  // The current record's body and those of the CONTINUE records after it.
  QVector<QByteArray> continued() {
    QVector<QByteArray> parts{body};
    while (next()) {
      if (type != 0x003C) {
        putBack();
        break;
      }
      parts << body;
    }
    return parts;
  }

  quint16 type = 0;
  QByteArray body;

 private:
  GsfInput* in_;
  bool back_ = false;
  bool damaged_ = false;
};

// Reads across a record and its CONTINUE records. A string's characters may
// be split between two of them; the second then begins with a byte telling
// again whether they are one or two bytes wide.
class Cursor {
 public:
  explicit Cursor(QVector<QByteArray> parts) : parts_(std::move(parts)) {}
  bool ok() const { return ok_; }
  bool atEnd() {
    settle();
    return part_ >= parts_.size();
  }
  quint8 byte() {
    settle();
    if (part_ >= parts_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<quint8>(parts_[part_][at_++]);
  }
  quint16 u16() {
    const quint16 lo = byte();
    return quint16(lo | byte() << 8);
  }
  quint32 u32() {
    const quint32 lo = u16();
    return lo | quint32(u16()) << 16;
  }
  void skip(qint64 n) {
    while (n > 0 && ok_) {
      settle();
      if (part_ >= parts_.size()) {
        ok_ = false;
        return;
      }
      const qint64 step = qMin<qint64>(n, parts_[part_].size() - at_);
      at_ += static_cast<int>(step);
      n -= step;
    }
  }
  // The characters of a string; `wide` from its flags.
  QString chars(int count, bool wide) {
    QString s;
    s.reserve(count);
    while (s.size() < count && ok_) {
      if (part_ < parts_.size() && at_ >= parts_[part_].size()) {
        ++part_;
        at_ = 0;
        if (part_ >= parts_.size()) break;
        wide = byte() & 1;
        continue;
      }
      if (part_ >= parts_.size()) break;
      if (wide) s += QChar(u16());
      else s += QChar(byte());
    }
    if (s.size() < count) ok_ = false;
    return s;
  }
  // n bytes as they stand (the characters of an Excel 95 string, in the
  // workbook's code page).
  QByteArray raw(int n) {
    QByteArray out;
    out.reserve(n);
    while (out.size() < n && ok_) out.append(static_cast<char>(byte()));
    return out;
  }
  // An XLUnicodeRichExtendedString (the shared strings, a formula's text)
  // or, when `rich` is false, an XLUnicodeString.
  QString string(bool rich) {
    const int count = u16();
    const quint8 flags = byte();
    const int runs = rich && (flags & 0x08) ? u16() : 0;
    const qint64 extra = rich && (flags & 0x04) ? u32() : 0;
    QString s = chars(count, flags & 1);
    skip(runs * 4LL + extra);
    return s;
  }

 private:
  // Past the end of one part, on to the next.
  void settle() {
    while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
      ++part_;
      at_ = 0;
    }
  }
  QVector<QByteArray> parts_;
  int part_ = 0;
  int at_ = 0;
  bool ok_ = true;
};

// The number an RK value packs: a double's high 30 bits or an integer,
// perhaps hundredths.
double rk_number(quint32 rk) {
  double v;
  if (rk & 2) {
    v = static_cast<double>(static_cast<qint32>(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  return rk & 1 ? v / 100 : v;
}

// The text a cell shows for an error code; empty for a code no sheet uses.
QString error_text(quint8 code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return {};
  }
}

// The names a binary formula refers to by number: the workbook's defined
// names and those of its external books and add-ins. A function a file's
// format has no number for (IFERROR, CONCAT …) is called by such a name.
struct FormulaNames {
  QStringList defined;            // NAME records, from 1
  QVector<QStringList> external;  // per SUPBOOK (Excel 95: per EXTERNSHEET), from 1
  QVector<bool> ownBook;          // per SUPBOOK: the one standing for this workbook
  // EXTERNSHEET entries: a SUPBOOK and the span of its sheets.
  struct Sheets {
    int book, first, last;
  };
  QVector<Sheets> sheets;
  int tab = -1;  // the sheet being read, by its place among the workbook's

  // Whether the reference of a 3D token at b names the sheet being read
  // alone: Excel 95 keeps a reference within the workbook with a negative
  // book index and the sheets' places, Excel 97 through the EXTERNSHEET
  // entry of the SUPBOOK standing for the workbook itself.
  bool own_sheet(const uchar* b, bool biff5) const {
    if (tab < 0) return false;
    if (biff5)
      return qFromLittleEndian<qint16>(b + 1) < 0 && qFromLittleEndian<quint16>(b + 11) == tab &&
             qFromLittleEndian<quint16>(b + 13) == tab;
    const Sheets s = sheets.value(qFromLittleEndian<quint16>(b + 1), {-1, -1, -1});
    return s.book >= 0 && s.book < ownBook.size() && ownBook[s.book] && s.first == tab && s.last == tab;
  }

  // The name a tName or tNameX token at b refers to; empty when unknown.
  QString of(const uchar* b, bool biff5) const {
    if (b[0] < 0x20) return {};
    const int base = (b[0] & 0x1F) | 0x20;
    if (base == 0x23) return defined.value(qFromLittleEndian<quint16>(b + 1) - 1);
    if (base != 0x39) return {};
    int book = -1, index = 0;
    if (biff5) {
      book = std::abs(qFromLittleEndian<qint16>(b + 1)) - 1;
      index = qFromLittleEndian<quint16>(b + 11);
    } else {
      book = sheets.value(qFromLittleEndian<quint16>(b + 1), {-1, -1, -1}).book;
      index = qFromLittleEndian<quint16>(b + 3);
    }
    return book >= 0 && book < external.size() ? external[book].value(index - 1) : QString();
  }
};

// The size of the token at b[i] after its first byte; -1 for one this walk
// does not know. Excel 95 keeps some tokens shorter or longer.
int token_size(const uchar* b, int i, int n, bool biff5) {
  const int ptg = b[i];
  if (ptg == 0x01 || ptg == 0x02) return 4;
  if (ptg >= 0x03 && ptg <= 0x16) return 0;
  if (ptg == 0x17) {
    if (i + 1 >= n) return -1;
    const int count = b[i + 1];
    return biff5 ? 1 + count : (i + 2 < n ? 2 + count * ((b[i + 2] & 1) ? 2 : 1) : -1);
  }
  if (ptg == 0x19) {
    if (i + 3 >= n) return -1;
    return 3 + ((b[i + 1] & 0x04) ? (qFromLittleEndian<quint16>(b + i + 2) + 1) * 2 : 0);
  }
  if (ptg == 0x1C || ptg == 0x1D) return 1;
  if (ptg == 0x1E) return 2;
  if (ptg == 0x1F) return 8;
  if (ptg < 0x20) return -1;
  switch ((ptg & 0x1F) | 0x20) {
    case 0x20: return 7;
    case 0x21: return 2;
    case 0x22: return 3;
    case 0x23: return biff5 ? 14 : 4;
    case 0x24: case 0x2A: case 0x2C: return biff5 ? 3 : 4;
    case 0x25: case 0x2B: case 0x2D: return biff5 ? 6 : 8;
    case 0x26: case 0x27: case 0x28: return 6;
    case 0x29: return 2;
    case 0x39: return biff5 ? 24 : 6;
    case 0x3A: case 0x3C: return biff5 ? 17 : 6;
    case 0x3B: case 0x3D: return biff5 ? 20 : 10;
    default: return -1;
  }
}

// What a parsed formula (its tokens in reverse Polish order) can give. A
// relative edge of a shared formula's reference is kept as an offset from
// the cell, wrapping round the sheet (Excel 95's rows are 14 bits); a 3D
// reference of a shared formula (`shared`) keeps its relative edges so too.
// A token this walk does not know leaves the result Any.
FormulaResult tokens_result(const QByteArray& rgce, bool biff5, bool shared, const FormulaNames& names) {
  using Op = ResultStack::Op;
  const auto* b = reinterpret_cast<const uchar*>(rgce.constData());
  const int n = static_cast<int>(rgce.size());
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b + at); };
  // A reference's row and column fields at `at`: Excel 95 keeps the flags
  // in the row's top bits and the column in a byte.
  auto edges = [&](int rowAt, int columnAt, bool offsets, qint32& row, qint32& column, quint8& relative,
                   quint8 rowEdge, quint8 columnEdge) {
    const quint16 r = u16(rowAt);
    const quint16 flags = biff5 ? r : u16(columnAt);
    row = biff5 ? (r & 0x3FFF) : r;
    column = biff5 ? b[columnAt] : (u16(columnAt) & 0xFF);
    if (offsets && (flags & 0x8000)) relative |= rowEdge;
    if (offsets && (flags & 0x4000)) relative |= columnEdge;
  };
  ResultStack s;
  for (int i = 0; i < n;) {
    const int ptg = b[i];
    const int size = token_size(b, i, n, biff5);
    if (size < 0 || i + 1 + size > n) return {};
    const int at = i + 1;
    if (ptg < 0x20) {
      switch (ptg) {
        case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: s.binary(Op::Other); break;
        case 0x08: s.binary(Op::Join); break;
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: s.binary(Op::Other); break;
        case 0x0F: s.binary(Op::Intersection); break;
        case 0x10: s.binary(Op::Union); break;
        case 0x11: s.binary(Op::Range); break;
        case 0x12: case 0x15: break;  // a plus sign, brackets
        case 0x13: s.negate(); break;
        case 0x14: s.percent(); break;
        case 0x16: s.missing(); break;
        case 0x17: s.text(); break;
        case 0x19:
          if (b[at] & 0x10) s.call(FunctionRole::Any, 1);  // a SUM of one argument
          break;                                          // other attributes change nothing
        case 0x1C: case 0x1D: s.other(); break;           // an error, a truth value
        case 0x1E: s.number(u16(at)); break;
        case 0x1F: {
          double v;
          std::memcpy(&v, b + at, sizeof v);
          s.number(v);
          break;
        }
        default: return {};
      }
    } else {
      switch ((ptg & 0x1F) | 0x20) {
        case 0x20: s.other(); break;  // an array of constants
        case 0x21: {
          const int function = u16(at);
          const int args = function & 0x8000 ? -1 : fixed_arguments(function);
          if (args < 0) return {};
          s.call(function, args);
          break;
        }
        case 0x22: {
          const int function = u16(at + 1);
          if (function & 0x8000) s.call(FunctionRole::Any, b[at] & 0x7F);  // a macro command
          else s.call(function, b[at] & 0x7F);
          break;
        }
        case 0x23: case 0x39: s.name(names.of(b + i, biff5)); break;
        case 0x24: case 0x2C: {  // a cell; relative to the formula's own cell
          CellBlock c;
          edges(at, at + 2, (ptg & 0x08) != 0, c.top, c.left, c.relative, CellBlock::Top | CellBlock::Bottom,
                CellBlock::Left | CellBlock::Right);
          c.bottom = c.top;
          c.right = c.left;
          s.block(c);
          break;
        }
        case 0x25: case 0x2D: {  // a block
          CellBlock c;
          const bool offsets = (ptg & 0x08) != 0;
          edges(at, at + 4, offsets, c.top, c.left, c.relative, CellBlock::Top, CellBlock::Left);
          edges(at + 2, biff5 ? at + 5 : at + 6, offsets, c.bottom, c.right, c.relative, CellBlock::Bottom,
                CellBlock::Right);
          s.block(c);
          break;
        }
        case 0x26: case 0x27: case 0x28: case 0x29: break;  // the tokens that follow give the value
        case 0x2A: case 0x2B: s.other(); break;             // a reference gone
        case 0x3A: case 0x3B: {  // cells of a sheet named: this one's are its own
          if (!names.own_sheet(b + i, biff5)) {
            s.other();
            break;
          }
          const int cells = at + (biff5 ? 14 : 2);
          CellBlock c;
          if ((ptg & 0x1F) == 0x1A) {
            edges(cells, cells + 2, shared, c.top, c.left, c.relative, CellBlock::Top | CellBlock::Bottom,
                  CellBlock::Left | CellBlock::Right);
            c.bottom = c.top;
            c.right = c.left;
          } else {
            edges(cells, cells + 4, shared, c.top, c.left, c.relative, CellBlock::Top, CellBlock::Left);
            edges(cells + 2, biff5 ? cells + 5 : cells + 6, shared, c.bottom, c.right, c.relative, CellBlock::Bottom,
                  CellBlock::Right);
          }
          s.block(c);
          break;
        }
        case 0x3C: case 0x3D: s.other(); break;  // a reference gone
        default: return {};
      }
    }
    i += 1 + size;
  }
  FormulaResult r = s.result();
  r.rowWrap = biff5 ? 1 << 14 : 1 << 16;
  r.columnWrap = 1 << 8;
  return r;
}

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace

WorkbookReader::Status WorkbookReader::readXls(const QString& path, const WorkbookLimits& limits) {
  using enum Status;
  // libgsf tells of a damaged compound file on the standard error; the
  // status returned tells it here.
  static const bool quiet = [] {
    for (const char* domain : {"libgsf", "libgsf:msole"})
      g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return true;
  }();
  Q_UNUSED(quiet);
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return CannotOpen;
    if (!compound_header_fits(f.read(kCompoundHeader), f.size())) return NotAWorkbook;
  }
  GError* error = nullptr;
  GPtr<GsfInput> file(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
  if (error) g_error_free(std::exchange(error, nullptr));
  if (!file) return CannotOpen;
  GPtr<GsfInfile> compound(gsf_infile_msole_new(file.get(), &error));
  if (error) g_error_free(std::exchange(error, nullptr));
  if (!compound) return NotAWorkbook;
  // Excel 97 and later keep the "Workbook" stream, Excel 5 and 95 the "Book".
  GPtr<GsfInput> stream(gsf_infile_child_by_name(compound.get(), "Workbook"));
  if (!stream) stream.reset(gsf_infile_child_by_name(compound.get(), "Book"));
  if (!stream) return NotAWorkbook;
  BiffRecords r(stream.get());
  auto u16 = [&](int at) { return at + 2 <= r.body.size() ? qFromLittleEndian<quint16>(r.body.constData() + at) : 0; };
  auto u32 = [&](int at) { return at + 4 <= r.body.size() ? qFromLittleEndian<quint32>(r.body.constData() + at) : 0; };
  auto f64 = [&](int at) {
    double v = 0;
    if (at + 8 <= r.body.size()) std::memcpy(&v, r.body.constData() + at, sizeof v);
    return v;
  };

  // The workbook globals: BIFF8 or BIFF5, not encrypted; the code page, the
  // formats, the cell styles, the sheets, the shared strings.
  if (!r.next() || r.type != 0x0809 || (u16(0) != 0x0600 && u16(0) != 0x0500) || u16(2) != 0x0005) return NotAWorkbook;
  const quint16 version = u16(0);
  const bool biff5 = version == 0x0500;
  // Excel 95 keeps its texts as bytes of the workbook's code page.
  int codePage = 1252;
  // A string of Excel 95: its length (a byte or two), then its bytes.
  auto bytes_string = [&](Cursor& c, bool shortLength) {
    const int count = shortLength ? c.byte() : c.u16();
    return text::from_code_page(c.raw(count), codePage);
  };
  bool date1904 = false;
  int activeTab = 0;
  struct Sheet {
    qint64 at;
    int kind;
  };
  QVector<Sheet> sheets;
  qint64 sharedCount = 0;
  QVector<int> styleFormats;
  StyleFormats styles;
  FormulaNames names;
  // A name's text: in Excel 95 bytes of the code page, else a flags byte
  // and its characters.
  auto name_at = [&](int at, int count) {
    Cursor c({r.body.mid(at)});
    if (biff5) return text::from_code_page(c.raw(count), codePage);
    const bool wide = c.byte() & 1;
    return c.chars(count, wide);
  };
  bool ended = false;
  while (!ended && r.next()) {
    switch (r.type) {
      case 0x0018:  // NAME
        if (names.defined.size() < 100000 && r.body.size() >= 14) names.defined << name_at(14, quint8(r.body[3]));
        break;
      case 0x01AE:  // SUPBOOK: 0x0401 after the sheet count marks this workbook's own
        if (names.external.size() < 100000) {
          names.external.append(QStringList());
          names.ownBook.append(r.body.size() >= 4 && u16(2) == 0x0401);
        }
        break;
      case 0x0017:  // EXTERNSHEET: Excel 95 one book each, later ones the sheets' books
        if (biff5) {
          if (names.external.size() < 100000) names.external.append(QStringList());
        } else {
          for (int at = 2; at + 6 <= r.body.size() && names.sheets.size() < 100000; at += 6)
            names.sheets.append({u16(at), u16(at + 2), u16(at + 4)});
        }
        break;
      case 0x0023:  // EXTERNNAME
        if (!names.external.isEmpty() && names.external.last().size() < 100000 && r.body.size() >= 7)
          names.external.last() << name_at(7, quint8(r.body[6]));
        break;
      case 0x002F: return CannotOpen;  // FILEPASS: encrypted
      case 0x0042: codePage = u16(0); break;
      case 0x0022: date1904 = u16(0) == 1; break;
      case 0x003D: activeTab = u16(10); break;  // WINDOW1: the tab in front
      case 0x041E: {                            // FORMAT
        Cursor c({r.body});
        const int id = c.u16();
        const QString code = biff5 ? bytes_string(c, true) : c.string(false);
        if (!c.ok()) return NotAWorkbook;
        styles.define(id, code);
        break;
      }
      case 0x00E0: styleFormats << u16(2); break;  // XF
      case 0x0085:                                 // BOUNDSHEET
        if (sheets.size() < 100000) sheets.append({qint64(u32(0)), r.body.size() > 5 ? int(quint8(r.body[5])) : -1});
        break;
      case 0x00FC: {  // SST, continued: shared string i is text i
        if (sharedCount > 0 || biff5) return NotAWorkbook;
        Cursor c(r.continued());
        c.skip(8);
        while (c.ok() && !c.atEnd()) {
          const QString s = c.string(true);
          if (!c.ok()) return NotAWorkbook;
          if (keptBytes() + s.size() * qint64(sizeof(QChar)) + 4 > limits.maxKeptBytes) return TooLarge;
          addText(s);
          ++sharedCount;
        }
        if (!c.ok()) return NotAWorkbook;
        break;
      }
      case 0x000A: ended = true; break;  // EOF
      default: break;
    }
    if (keptBytes() + styles.bytes() > limits.maxKeptBytes) return TooLarge;
  }
  if (!ended) return NotAWorkbook;
  for (int id : styleFormats) styles.addStyle(id);
  styleBytes_ = styles.bytes();
  if (keptBytes() > limits.maxKeptBytes) return TooLarge;

  // The sheet in front, or the first worksheet when that is a chart.
  if (activeTab < 0 || activeTab >= sheets.size() || sheets[activeTab].kind != 0) {
    activeTab = -1;
    for (int i = 0; i < sheets.size() && activeTab < 0; ++i)
      if (sheets[i].kind == 0) activeTab = i;
  }
  if (activeTab < 0 || !r.seek(sheets[activeTab].at)) return NotAWorkbook;
  names.tab = activeTab;
  if (!r.next() || r.type != 0x0809 || u16(0) != version || u16(2) != 0x0010) return NotAWorkbook;

  // A formula whose result is text gives it in the STRING record after it.
  int pendingRow = -1, pendingColumn = -1, pendingStyle = 0;
  auto number = [&](int row, int column, int style, double v) {
    return setNumber(row, column, style, v, styles, date1904, limits);
  };
  // A text as its cell's format shows it.
  auto text_cell = [&](int row, int column, int style, qint64 shared, const QString& own) {
    formulas_.markText(row, column);
    const QString shown = styles.shownText(style, shared >= 0 ? keptText(quint32(shared)) : own);
    return shown.isNull() ? setCell(row, column, shared, own, limits) : setCell(row, column, -1, shown, limits);
  };
  // An error shows its text; a code no sheet uses has no value to read.
  auto error_cell = [&](int row, int column, quint8 code) {
    const QString e = error_text(code);
    return e.isEmpty() ? setUnreadable(row, column, limits) : setCell(row, column, -1, e, limits);
  };
  // Cells of a shared or array formula with a number stored, and what the
  // formula of each group (by its first cell) can give: a group's formula
  // comes after its first cell.
  struct GroupCell {
    int row, column, style;
    double v;
    quint32 group;
  };
  QVector<GroupCell> groupCells;
  QHash<quint32, int> groups;  // the result in formulas_
  auto group_key = [](int row, int column) { return quint32(row) << 8 | quint32(column & 0xFF); };
  ended = false;
  while (!ended && r.next()) {
    const int row = u16(0), column = u16(2), style = u16(4);
    const quint16 type = r.type;
    if (pendingRow >= 0 && type != 0x0207 && type != 0x04BC && type != 0x0221 && type != 0x0236) {
      // The text result never came.
      if (!setUnreadable(pendingRow, pendingColumn, limits)) return TooLarge;
      pendingRow = -1;
    }
    const bool cell = type == 0x0203 || type == 0x027E || type == 0x00BD || type == 0x00FD || type == 0x0204 ||
                      type == 0x00D6 || type == 0x0205 || type == 0x0006;
    if (cell && (r.body.size() < 8 || row >= limits.maxRows)) return r.body.size() < 8 ? NotAWorkbook : TooLarge;
    bool kept = true;
    switch (type) {
      case 0x0203: kept = number(row, column, style, f64(6)); break;           // NUMBER
      case 0x027E: kept = number(row, column, style, rk_number(u32(6))); break;  // RK
      case 0x00BD:                                                             // MULRK
        for (int at = 4; at + 6 <= r.body.size() - 2 && kept; at += 6)
          kept = number(row, column + (at - 4) / 6, u16(at), rk_number(u32(at + 2)));
        break;
      case 0x00FD: {  // LABELSST
        const qint64 i = u32(6);
        if (biff5 || r.body.size() < 10 || i >= sharedCount) return NotAWorkbook;
        kept = text_cell(row, column, style, i, {});
        break;
      }
      case 0x0204:    // LABEL
      case 0x00D6: {  // RSTRING
        Cursor c({r.body.mid(6)});
        const QString s = biff5 ? bytes_string(c, false) : c.string(false);
        if (!c.ok()) return NotAWorkbook;
        kept = text_cell(row, column, style, -1, s);
        break;
      }
      case 0x0205:  // BOOLERR: a truth value or an error
        kept = quint8(r.body[7]) ? error_cell(row, column, quint8(r.body[6]))
                                 : setCell(row, column, -1, boolean_text(quint8(r.body[6]) != 0), limits);
        break;
      case 0x0006: {  // FORMULA: its stored result
        if (r.body.size() < 22) return NotAWorkbook;
        const QByteArray tokens = r.body.mid(22, u16(20));
        if (u16(12) != 0xFFFF) {
          // Judged by what the formula can give; the formula of a shared or
          // array group is told after its cell. Relative references are
          // offsets from the cell.
          if (tokens.size() >= 5 && tokens[0] == 0x01) {
            const int first = biff5 ? quint8(tokens[3]) : qFromLittleEndian<quint16>(tokens.constData() + 3);
            if (groupCells.size() >= limits.maxRows * 4LL) return TooLarge;
            groupCells.append({row, column, style, f64(6), group_key(qFromLittleEndian<quint16>(tokens.constData() + 1), first)});
          } else {
            kept = formulaNumber(row, column, style, f64(6), tokens_result(tokens, biff5, false, names), -1, row, column,
                                 styles, date1904, limits);
          }
        } else {
          switch (quint8(r.body[6])) {
            case 0: pendingRow = row, pendingColumn = column, pendingStyle = style; break;
            case 1: kept = setCell(row, column, -1, boolean_text(quint8(r.body[8]) != 0), limits); break;
            case 2: kept = error_cell(row, column, quint8(r.body[8])); break;
            case 3: formulas_.markText(row, column); break;  // an empty text
            default: kept = setUnreadable(row, column, limits); break;
          }
        }
        break;
      }
      case 0x04BC:    // SHRFMLA: the formula of a shared group
      case 0x0221: {  // ARRAY
        const int at = type == 0x04BC ? 8 : 12;
        if (r.body.size() >= at + 2 && groups.size() < limits.maxRows * 4LL)
          groups.insert(group_key(u16(0), quint8(r.body[4])),
                        formulas_.addResult(tokens_result(r.body.mid(at + 2, u16(at)), biff5, type == 0x04BC, names)));
        if (keptBytes() > limits.maxKeptBytes) return TooLarge;
        break;
      }
      case 0x0207:  // STRING
        if (pendingRow >= 0) {
          Cursor c(r.continued());
          const QString s = biff5 ? bytes_string(c, false) : c.string(false);
          if (!c.ok()) return NotAWorkbook;
          kept = text_cell(pendingRow, pendingColumn, pendingStyle, -1, s);
          pendingRow = -1;
        }
        break;
      case 0x000A: ended = true; break;
      default: break;
    }
    if (!kept) return TooLarge;
  }
  // Every cell is read: the group cells are told at once.
  formulas_.readAll();
  for (const GroupCell& g : groupCells) {
    const int result = groups.value(g.group, -1);
    const bool kept = result < 0 ? number(g.row, g.column, g.style, g.v)
                                 : formulaNumber(g.row, g.column, g.style, g.v, formulas_.result(result), result, g.row,
                                                 g.column, styles, date1904, limits);
    if (!kept) return TooLarge;
  }
  if (!ended || r.damaged()) return NotAWorkbook;
  return settleFormulas(styles, date1904, limits) ? Ok : TooLarge;
}

}  // namespace excel
