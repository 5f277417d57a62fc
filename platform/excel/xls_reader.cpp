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

// Whether a parsed formula (its tokens in reverse Polish order) gives text
// at its outermost step: a text constant, a join (&) or a text function.
// The tokens are walked to find the last; one this walk does not know ends
// it with no answer (false). Excel 95 keeps some tokens shorter or longer.
bool tokens_give_text(const QByteArray& rgce, bool biff5) {
  const auto* b = reinterpret_cast<const uchar*>(rgce.constData());
  const int n = static_cast<int>(rgce.size());
  int last = -1;  // where the last token that counts begins
  for (int i = 0; i < n;) {
    const int ptg = b[i];
    int size = -1;
    if (ptg == 0x01 || ptg == 0x02) size = 4;
    else if (ptg >= 0x03 && ptg <= 0x16) size = 0;
    else if (ptg == 0x17) {
      if (i + 1 >= n) return false;
      const int count = b[i + 1];
      size = biff5 ? 1 + count : (i + 2 < n ? 2 + count * ((b[i + 2] & 1) ? 2 : 1) : -1);
    } else if (ptg == 0x19) {
      if (i + 3 >= n) return false;
      size = 3 + ((b[i + 1] & 0x04) ? (qFromLittleEndian<quint16>(b + i + 2) + 1) * 2 : 0);
    } else if (ptg == 0x1C || ptg == 0x1D) size = 1;
    else if (ptg == 0x1E) size = 2;
    else if (ptg == 0x1F) size = 8;
    else if (ptg >= 0x20) {
      switch ((ptg & 0x1F) | 0x20) {
        case 0x20: size = 7; break;
        case 0x21: size = 2; break;
        case 0x22: size = 3; break;
        case 0x23: size = biff5 ? 14 : 4; break;
        case 0x24: case 0x2A: case 0x2C: size = biff5 ? 3 : 4; break;
        case 0x25: case 0x2B: case 0x2D: size = biff5 ? 6 : 8; break;
        case 0x26: case 0x27: case 0x28: size = 6; break;
        case 0x29: size = 2; break;
        case 0x39: size = biff5 ? 24 : 6; break;
        case 0x3A: case 0x3C: size = biff5 ? 17 : 6; break;
        case 0x3B: case 0x3D: size = biff5 ? 20 : 10; break;
        default: return false;
      }
    }
    if (size < 0) return false;
    // Brackets and blanks around the outermost step do not change it.
    const bool blank = ptg == 0x15 || (ptg == 0x19 && (b[i + 1] & 0x40));
    if (!blank) last = i;
    i += 1 + size;
    if (i > n) return false;
  }
  if (last < 0) return false;
  const int ptg = b[last];
  if (ptg == 0x17 || ptg == 0x08) return true;
  const int base = ptg >= 0x20 ? ((ptg & 0x1F) | 0x20) : 0;
  if (base == 0x21) return text_function(qFromLittleEndian<quint16>(b + last + 1) & 0x7FFF);
  if (base == 0x22) return text_function(qFromLittleEndian<quint16>(b + last + 2) & 0x7FFF);
  return false;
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
  bool ended = false;
  while (!ended && r.next()) {
    switch (r.type) {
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
  if (!r.next() || r.type != 0x0809 || u16(0) != version || u16(2) != 0x0010) return NotAWorkbook;

  // A formula whose result is text gives it in the STRING record after it.
  int pendingRow = -1, pendingColumn = -1;
  auto number = [&](int row, int column, int style, double v) {
    return setCell(row, column, -1, styles.shown(style, v, date1904), limits);
  };
  // An error shows its text; a code no sheet uses has no value to read.
  auto error_cell = [&](int row, int column, quint8 code) {
    const QString e = error_text(code);
    return e.isEmpty() ? setUnreadable(row, column, limits) : setCell(row, column, -1, e, limits);
  };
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
        kept = setCell(row, column, i, {}, limits);
        break;
      }
      case 0x0204:    // LABEL
      case 0x00D6: {  // RSTRING
        Cursor c({r.body.mid(6)});
        const QString s = biff5 ? bytes_string(c, false) : c.string(false);
        if (!c.ok()) return NotAWorkbook;
        kept = setCell(row, column, -1, s, limits);
        break;
      }
      case 0x0205:  // BOOLERR: a truth value or an error
        kept = quint8(r.body[7]) ? error_cell(row, column, quint8(r.body[6]))
                                 : setCell(row, column, -1, boolean_text(quint8(r.body[6]) != 0), limits);
        break;
      case 0x0006: {  // FORMULA: its stored result
        if (r.body.size() < 22) return NotAWorkbook;
        const QByteArray tokens = r.body.mid(22, u16(20));
        const bool givesText = tokens_give_text(tokens, biff5);
        if (u16(12) != 0xFFFF) {
          // A number stored for a formula that gives text is no result of
          // it (a suite that works the formulas out on opening stores 0).
          kept = givesText ? setUnreadable(row, column, limits) : number(row, column, style, f64(6));
        } else {
          switch (quint8(r.body[6])) {
            case 0: pendingRow = row, pendingColumn = column; break;
            case 1: kept = setCell(row, column, -1, boolean_text(quint8(r.body[8]) != 0), limits); break;
            case 2: kept = error_cell(row, column, quint8(r.body[8])); break;
            case 3: break;  // an empty text
            default: kept = setUnreadable(row, column, limits); break;
          }
        }
        break;
      }
      case 0x0207:  // STRING
        if (pendingRow >= 0) {
          Cursor c(r.continued());
          const QString s = biff5 ? bytes_string(c, false) : c.string(false);
          if (!c.ok()) return NotAWorkbook;
          kept = setCell(pendingRow, pendingColumn, -1, s, limits);
          pendingRow = -1;
        }
        break;
      case 0x000A: ended = true; break;
      default: break;
    }
    if (!kept) return TooLarge;
  }
  if (!ended || r.damaged()) return NotAWorkbook;
  return Ok;
}

}  // namespace excel
