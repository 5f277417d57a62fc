/*
 * Converts between QString and byte encodings through iconv, with UTF-16LE on the QString side.
 * GBK and the other code pages share one loop, convert, which puts a replacement where input
 * cannot be converted and goes on. Each call opens and closes its own converter, so calls share no
 * state. UTF-8 input and the width of plain ASCII text never reach iconv.
 */
#include "platform/text/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace text {
namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in, char replacement,
                   int replacementWidth) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  QByteArray out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      // Resizing may move the buffer, so dst is rebuilt from its offset. iconv has already
      // advanced src past what it converted, and the next pass resumes there.
      const qsizetype used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = static_cast<size_t>(out.size() - used);
      continue;
    }
    // Unconvertible or truncated input: emit the replacement and skip one unit.
    if (dstLeft < 4) {
      const qsizetype used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = static_cast<size_t>(out.size() - used);
    }
    if (replacementWidth == 1) {
      *dst++ = replacement;
      dstLeft -= 1;
    } else {  // UTF-16 replacement for decoding
      *dst++ = replacement;
      *dst++ = 0;
      dstLeft -= 2;
    }
    // Decoding skips a single byte, so the byte after a bad one is tried afresh as a possible
    // start of a character. The cap at srcLeft keeps the unsigned count from wrapping below zero.
    const size_t skip = std::min<size_t>(srcLeft, replacementWidth == 1 ? 2 : 1);
    // When encoding, the source is UTF-16LE: one unit is two bytes.
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  out.resize(dst - out.data());
  return out;
}

}  // namespace

QByteArray to_gbk(const QString& s) {
  QByteArray utf16(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  return convert("GBK", "UTF-16LE", utf16, '?', 1);
}

QString from_gbk(const QByteArray& bytes) {
  const QByteArray utf16 = convert("UTF-16LE", "GBK", bytes, '?', 2);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()),
                            utf16.size() / 2);
}

QString from_code_page(const QByteArray& bytes, int codePage) {
  if (codePage == 936) return from_gbk(bytes);
  QByteArray name;
  switch (codePage) {
    case 367: name = "ASCII"; break;
    case 950: name = "BIG5"; break;
    case 10000: case 32768: name = "MACINTOSH"; break;
    case 32769: name = "CP1252"; break;
    case 65001: return QString::fromUtf8(bytes);
    default: name = "CP" + QByteArray::number(codePage); break;
  }
  iconv_t probe = iconv_open("UTF-16LE", name.constData());
  // convert gives back nothing when iconv cannot open the encoding, so an unknown name is swapped
  // here first, or the whole text would be lost.
  if (probe == reinterpret_cast<iconv_t>(-1)) name = "CP1252";
  else iconv_close(probe);
  const QByteArray utf16 = convert("UTF-16LE", name.constData(), bytes, '?', 2);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
}

int gbk_length(const QString& s) {
  // Plain ASCII is one byte a character in GBK: the common codes, numbers and
  // flags a save checks need no converter.
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  // For example "A中" is 1 + 2 = 3 bytes; a character without a GBK code is counted through its
  // '?'.
  return ascii ? static_cast<int>(s.size()) : static_cast<int>(to_gbk(s).size());
}

}  // namespace text
