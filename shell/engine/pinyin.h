#pragma once
// Pinyin initials of a name: the mnemonic code `pybm` of master records, so that
// users find goods, partners and categories by typing a few Latin letters.
#include <QByteArray>
#include <QString>

// Flag bits of get_pinyin.
constexpr int kPinyinWhole = 1;        // whole syllable (up to 6 letters), not the initial
constexpr int kPinyinUnknownMark = 2;  // "?" for a double-byte character with no syllable
constexpr int kPinyinKeepOther = 4;    // keep single-byte characters other than digits/letters

// Upper-case Latin letters for a GBK text, cut to max_length bytes; empty when
// flags < 0. Full-width letters keep their case.
QByteArray get_pinyin(const QByteArray& gbk, int flags, int max_length);

// The same over a Unicode text (converted to GBK first). The defaults are what
// every master record stores as its `pybm`.
QString get_pinyin(const QString& text, int flags = kPinyinKeepOther, int max_length = 255);
