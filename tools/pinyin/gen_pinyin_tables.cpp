// Generates shell/engine/pinyin_tables.inc, the built-in tables of get_pinyin, from
// ICU's Han-Latin and Greek-Latin transforms and glibc's GBK decoder.
// It is run by hand, never by the build (the program itself does not need ICU):
//
//   cd <repository root>      # needs libicu-dev
//   g++ -std=c++20 -O2 tools/pinyin/gen_pinyin_tables.cpp -o /tmp/gen_pinyin_tables $(pkg-config --cflags --libs icu-i18n icu-uc)
//   /tmp/gen_pinyin_tables > shell/engine/pinyin_tables.inc
//
// Statistics, including the syllables left out, go to stderr.
//
// Tables written:
//   kPinyinSyllables[405][7]  length byte + up to 6 lower-case letters, ü as
//                             "v"; record n of the index is kPinyinSyllables[n-1]
//   kPinyinIndex[126 * 191]   record number per GBK code, lead 0x81..0xFE,
//                             trail 0x40..0xFE; 0 = no reading
//   kPinyinRowA2[94][3]       numbered symbols of row 0xA2, trail 0xA1..0xFE
//   kPinyinGreek[24][3]       Latin for the Greek letters of row 0xA6
//
// Han-Latin gives one reading per character. It yields a few more distinct
// syllables than the 405 records hold; the syllables kept are those used by
// the most GB2312 characters, then by the most GBK characters, then in
// alphabetical order. Characters whose syllable falls outside get no reading.
#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSyllableCount = 405;
constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kRowWidth = kTrailLast - kTrailFirst + 1;  // 191
constexpr int kRows = kLeadLast - kLeadFirst + 1;        // 126

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "gen_pinyin_tables: %s\n", what);
  std::exit(1);
}

// One GBK double-byte code as a code point, or -1 when GBK leaves it undefined.
int32_t decode_gbk(iconv_t cd, int lead, int trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  uint32_t cp = 0;
  char* src = in;
  size_t srcLeft = 2;
  char* dst = reinterpret_cast<char*>(&cp);
  size_t dstLeft = sizeof cp;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0 ||
      dstLeft != 0)
    return -1;
  return static_cast<int32_t>(cp);
}

// Plain lower-case letters of a transliteration: tone marks dropped, u with
// diaeresis written "v". Empty when anything else remains (no reading).
std::string plain_letters(const icu::UnicodeString& latin) {
  UErrorCode st = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(st);
  if (U_FAILURE(st)) fail("no NFD normalizer");
  const icu::UnicodeString n = nfd->normalize(latin, st);
  if (U_FAILURE(st)) return {};
  std::string out;
  for (int32_t i = 0; i < n.length();) {
    const UChar32 c = n.char32At(i);
    i += U16_LENGTH(c);
    if (c >= 'a' && c <= 'z')
      out += static_cast<char>(c);
    else if (c >= 'A' && c <= 'Z')
      out += static_cast<char>(c - 'A' + 'a');
    else if (c == 0x0308 && !out.empty() && out.back() == 'u')
      out.back() = 'v';
    else if (u_charType(c) == U_NON_SPACING_MARK)
      continue;
    else
      return {};
  }
  return out;
}

std::unique_ptr<icu::Transliterator> transform(const char* id) {
  UErrorCode st = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance(id, UTRANS_FORWARD, st));
  if (U_FAILURE(st) || !t) fail("ICU transform missing");
  return t;
}

std::string transliterate(icu::Transliterator& t, UChar32 cp) {
  icu::UnicodeString s(cp);
  t.transliterate(s);
  if (s == icu::UnicodeString(cp)) return {};
  return plain_letters(s);
}

void print_record(const std::string& s, int width) {
  std::printf("{%d", static_cast<int>(s.size()));
  for (char c : s) std::printf(",'%c'", c);
  for (int i = static_cast<int>(s.size()); i < width - 1; ++i) std::printf(",0");
  std::printf("}");
}

}  // namespace

int main() {
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("no GBK decoder");
  auto hanLatin = transform("Han-Latin");
  auto greekLatin = transform("Greek-Latin");

  // Readings of every Han character in GBK.
  std::vector<std::string> reading(kRows * kRowWidth);
  std::map<std::string, int> gbkUse, gb2312Use;
  int hanChars = 0;
  for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
    for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
      const int32_t cp = decode_gbk(cd, lead, trail);
      if (cp < 0) continue;
      UErrorCode st = U_ZERO_ERROR;
      if (uscript_getScript(cp, &st) != USCRIPT_HAN) continue;
      ++hanChars;
      const std::string r = transliterate(*hanLatin, cp);
      if (r.empty() || r.size() > 6) continue;
      reading[(lead - kLeadFirst) * kRowWidth + (trail - kTrailFirst)] = r;
      ++gbkUse[r];
      if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) ++gb2312Use[r];
    }
  }

  // Keep at most 405 syllables, the most used first; number them alphabetically.
  std::vector<std::string> ranked;
  for (const auto& [s, n] : gbkUse) ranked.push_back(s);
  std::stable_sort(ranked.begin(), ranked.end(), [&](const std::string& a, const std::string& b) {
    if (gb2312Use[a] != gb2312Use[b]) return gb2312Use[a] > gb2312Use[b];
    return gbkUse[a] > gbkUse[b];
  });
  std::vector<std::string> dropped;
  if (ranked.size() > kSyllableCount) {
    dropped.assign(ranked.begin() + kSyllableCount, ranked.end());
    ranked.resize(kSyllableCount);
  }
  std::sort(ranked.begin(), ranked.end());
  std::map<std::string, int> number;
  for (size_t i = 0; i < ranked.size(); ++i) number[ranked[i]] = static_cast<int>(i) + 1;

  std::vector<int> index(reading.size(), 0);
  int withReading = 0;
  for (size_t i = 0; i < reading.size(); ++i) {
    const auto it = number.find(reading[i]);
    if (reading[i].empty() || it == number.end()) continue;
    index[i] = it->second;
    ++withReading;
  }

  // Row 0xA2: the numbered symbols give their number.
  std::vector<std::string> rowA2;
  for (int trail = 0xA1; trail <= 0xFE; ++trail) {
    const int32_t cp = decode_gbk(cd, 0xA2, trail);
    std::string s;
    if (cp >= 0) {
      const double v = u_getNumericValue(cp);
      if (v != U_NO_NUMERIC_VALUE && v >= 0 && v < 100 && v == std::floor(v))
        s = std::to_string(static_cast<int>(v));
    }
    rowA2.push_back(s);
  }

  // Row 0xA6: the 24 Greek letters, taken from the lower-case ones.
  std::vector<std::string> greek;
  for (int trail = 0xC1; trail <= 0xD8; ++trail) {
    const int32_t cp = decode_gbk(cd, 0xA6, trail);
    if (cp < 0) fail("Greek letter missing from GBK");
    const std::string s = transliterate(*greekLatin, cp);
    if (s.empty() || s.size() > 2) fail("unexpected Greek transliteration");
    greek.push_back(s);
  }
  iconv_close(cd);

  std::fprintf(stderr, "Han characters in GBK: %d, with a reading: %d\n", hanChars, withReading);
  std::fprintf(stderr, "distinct syllables: %zu, kept: %zu, dropped:",
               ranked.size() + dropped.size(), ranked.size());
  for (const auto& s : dropped) std::fprintf(stderr, " %s", s.c_str());
  std::fprintf(stderr, "\n");

  std::printf(
      "// Generated by tools/pinyin/gen_pinyin_tables.cpp from the Han-Latin and\n"
      "// Greek-Latin transforms of ICU %s; edit the generator, not this file.\n"
      "// %d GBK codes have a reading, over %zu syllables.\n\n",
      U_ICU_VERSION, withReading, ranked.size());
  std::printf("static const unsigned char kPinyinSyllables[%d][7] = {\n", kSyllableCount);
  for (int i = 0; i < kSyllableCount; ++i) {
    std::printf("    ");
    print_record(i < static_cast<int>(ranked.size()) ? ranked[i] : std::string(), 7);
    std::printf(",  // %d\n", i + 1);
  }
  std::printf("};\n\n");

  std::printf("static const unsigned short kPinyinIndex[%d * %d] = {\n", kRows, kRowWidth);
  for (int row = 0; row < kRows; ++row) {
    std::printf("    // lead 0x%02X\n", kLeadFirst + row);
    for (int col = 0; col < kRowWidth; col += 16) {
      std::printf("   ");
      for (int k = col; k < std::min(col + 16, kRowWidth); ++k)
        std::printf(" %d,", index[row * kRowWidth + k]);
      std::printf("\n");
    }
  }
  std::printf("};\n\n");

  std::printf("static const unsigned char kPinyinRowA2[94][3] = {\n");
  for (size_t i = 0; i < rowA2.size(); ++i) {
    std::printf("    ");
    print_record(rowA2[i], 3);
    std::printf(",  // 0xA2%02X\n", static_cast<int>(0xA1 + i));
  }
  std::printf("};\n\n");

  std::printf("static const unsigned char kPinyinGreek[24][3] = {\n");
  for (size_t i = 0; i < greek.size(); ++i) {
    std::printf("    ");
    print_record(greek[i], 3);
    std::printf(",  // 0xA6%02X, 0xA6%02X\n", static_cast<int>(0xA1 + i),
                static_cast<int>(0xC1 + i));
  }
  std::printf("};\n");
  return 0;
}
