/*
 * Turns GBK text into pinyin letters by walking its bytes: one byte at a time for single-byte
 * characters, two for the rest. Rows A2, A3 and A6 have their own handling; other codes go through
 * an index table to a syllable record, of which the first letter or up to six are taken. The flags
 * decide what happens to other characters and to codes without a reading.
 */
#include "shell/engine/pinyin.h"

#include <iterator>

#include "platform/text/gbk.h"

namespace {

#include "shell/engine/pinyin_tables.inc"

constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kRowWidth = kTrailLast - kTrailFirst + 1;

bool is_digit_or_letter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(unsigned char c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// A table record: its length byte, then the letters.
void append_record(QByteArray& out, const unsigned char* record, int limit, bool upperCase) {
  const int n = qMin<int>(record[0], limit);
  for (int i = 1; i <= n; ++i) out += upperCase ? upper(record[i]) : static_cast<char>(record[i]);
}

// Syllable record number of a double-byte code outside the symbol rows; 0 when
// none is known (including codes outside the GBK ranges).
int syllable_of(unsigned char lead, unsigned char trail) {
  if (lead < kLeadFirst || lead > kLeadLast || trail < kTrailFirst || trail > kTrailLast) return 0;
  // The index is row by row, 191 trail bytes to a lead byte: 0x82 0x41 lands at 1 * 191 + 1 = 192.
  const int n = kPinyinIndex[(lead - kLeadFirst) * kRowWidth + (trail - kTrailFirst)];
  return n >= 1 && n <= static_cast<int>(std::size(kPinyinSyllables)) ? n : 0;
}

}  // namespace

QByteArray get_pinyin(const QByteArray& gbk, int flags, int max_length) {
  QByteArray out;
  if (flags < 0) return out;
  const bool whole = flags & kPinyinWhole;
  const bool mark = flags & kPinyinUnknownMark;
  const bool keepOther = flags & kPinyinKeepOther;
  const auto* s = reinterpret_cast<const unsigned char*>(gbk.constData());
  const qsizetype size = gbk.size();
  out.reserve(size * (whole ? 3 : 1));
  for (qsizetype i = 0; i < size;) {
    const unsigned char c = s[i];
    // A lone last byte gets 0 as its trail, so it is handled as a single byte and nothing is read
    // past the end.
    const unsigned char t = i + 1 < size ? s[i + 1] : 0;
    if (c < 0x81 || t < 0x40) {  // single-byte character
      if (keepOther || is_digit_or_letter(c)) out += upper(c);
      i += 1;
      continue;
    }
    if (c == 0xA2) {  // numbered symbols
      // The row's table ends at trail byte 0xFE.
      if (t >= 0xA1 && t <= kTrailLast)
        append_record(out, kPinyinRowA2[t - 0xA1], 2, false);
      else if (mark)
        out += '?';
    } else if (c == 0xA3) {  // full-width ASCII, case kept
      // Full-width A is A3 C1, and 0xC1 - 0x80 = 0x41, the ASCII A.
      const auto ascii = static_cast<unsigned char>(t - 0x80);
      if (keepOther || is_digit_or_letter(ascii)) out += static_cast<char>(ascii);
    } else if (c == 0xA6) {  // Greek, both cases
      if (t >= 0xA1 && t <= 0xB8)
        append_record(out, kPinyinGreek[t - 0xA1], 2, true);
      else if (t >= 0xC1 && t <= 0xD8)
        append_record(out, kPinyinGreek[t - 0xC1], 2, true);
      else if (mark)
        out += '?';
    } else if (const int n = syllable_of(c, t)) {
      // Record numbers start at 1 because 0 means unknown, hence n - 1.
      append_record(out, kPinyinSyllables[n - 1], whole ? 6 : 1, true);
    } else if (mark) {
      out += '?';
    }
    i += 2;
  }
  // The cut counts output letters, not characters, so a whole syllable can be split; a negative
  // maximum gives an empty result.
  return out.left(qMax(0, max_length));
}

QString get_pinyin(const QString& text, int flags, int max_length) {
  return QString::fromLatin1(get_pinyin(text::to_gbk(text), flags, max_length));
}
