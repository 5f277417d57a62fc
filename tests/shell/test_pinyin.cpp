// Pinyin initials over GBK bytes: the byte walk, the flags, the symbol rows and
// the coverage of the built-in character table.
#include <QApplication>
#include <QtTest>

#include <algorithm>

#include "platform/text/gbk.h"
#include "shell/engine/pinyin.h"
#include "tests/support/fixture.h"

namespace {
// Turns a UTF-8 literal into the GBK bytes that the byte-level get_pinyin walks.
QByteArray gbk(const char* utf8) { return text::to_gbk(QString::fromUtf8(utf8)); }

// Builds a two-byte code from raw numbers, so that pairs standing for no character can be tested
// too.
QByteArray code(int lead, int trail) {
  QByteArray b;
  b.append(static_cast<char>(lead)).append(static_cast<char>(trail));
  return b;
}
}  // namespace

// The flags add up, as the rows show: 1 gives whole syllables instead of initials, 2 puts "?" for
// a code without a result, and 4 keeps blanks, punctuation and a stray lead byte. With 0, whatever
// has no result is dropped.
class PinyinTest : public QObject {
  Q_OBJECT
 private slots:
  void conversion_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<QByteArray>("expected");

    // Chinese characters: initials, whole syllables, one reading each.
    QTest::newRow("initials") << gbk("中国") << 4 << 255 << QByteArray("ZG");
    // 5 is 4 + 1: signs kept and whole syllables.
    QTest::newRow("whole syllables") << gbk("中国") << 5 << 255 << QByteArray("ZHONGGUO");
    QTest::newRow("goods") << gbk("商品") << 4 << 255 << QByteArray("SP");
    QTest::newRow("city") << gbk("北京") << 4 << 255 << QByteArray("BJ");
    QTest::newRow("company") << gbk("有限公司") << 4 << 255 << QByteArray("YXGS");
    // 长 can also be read CHANG; the table holds one reading per character, whatever the context.
    QTest::newRow("one reading") << gbk("长") << 5 << 255 << QByteArray("ZHANG");
    // SHUANG and ZHUANG have six letters each, the longest a syllable gets, so neither may be cut.
    QTest::newRow("six letters") << gbk("双装") << 1 << 255 << QByteArray("SHUANGZHUANG");
    QTest::newRow("u diaeresis as v") << gbk("女绿略") << 1 << 255 << QByteArray("NVLVLVE");
    QTest::newRow("ideographic zero") << gbk("〇") << 1 << 255 << QByteArray("LING");
    QTest::newRow("mixed") << gbk("中国Abc-1") << 4 << 255 << QByteArray("ZGABC-1");

    // Single-byte characters.
    QTest::newRow("blank kept") << QByteArray("ABC 12") << 4 << 255 << QByteArray("ABC 12");
    QTest::newRow("blank dropped") << QByteArray("ABC 12") << 0 << 255 << QByteArray("ABC12");
    QTest::newRow("upper-cased") << QByteArray("abz") << 0 << 255 << QByteArray("ABZ");
    QTest::newRow("punctuation kept") << QByteArray("a.b/c") << 4 << 255 << QByteArray("A.B/C");
    // 0x80 is no lead byte: it is dropped alone and must not swallow the "a" after it as a trail
    // byte.
    QTest::newRow("0x80 single") << QByteArray("\x80" "a") << 0 << 255 << QByteArray("A");
    // D6 D0 is 中; the last D6 has no partner. Flag 4 passes it through raw, so the result can end
    // in half a character.
    QTest::newRow("lead at end kept")
        << QByteArray("\xd6\xd0\xd6") << 4 << 255 << QByteArray("Z\xd6");
    QTest::newRow("lead at end dropped")
        << QByteArray("\xd6\xd0\xd6") << 0 << 255 << QByteArray("Z");
    // "1" is 0x31, too low for a trail byte, so only D6 is dropped and the digit is read by
    // itself. The literal is split to keep the digit out of the hex escape.
    QTest::newRow("lead before low byte")
        << QByteArray("\xd6" "1") << 0 << 255 << QByteArray("1");
    QTest::newRow("empty") << QByteArray() << 7 << 255 << QByteArray();
    QTest::newRow("symbol row past its table marked") << code(0xA2, 0xFF) << 2 << 255 << QByteArray("?");
    QTest::newRow("symbol row past its table dropped") << code(0xA2, 0xFF) << 0 << 255 << QByteArray();

    // Full-width ASCII keeps its case.
    QTest::newRow("full-width a1") << gbk("ａ１") << 4 << 255 << QByteArray("a1");
    // Unlike plain ASCII, where "abz" becomes "ABZ", full-width letters are only narrowed.
    QTest::newRow("full-width upper") << gbk("Ｂｃ") << 0 << 255 << QByteArray("Bc");
    QTest::newRow("full-width sign kept") << gbk("ａ！") << 4 << 255 << QByteArray("a!");
    QTest::newRow("full-width sign dropped") << gbk("ａ！") << 2 << 255 << QByteArray("a");

    // Row 0xA2: numbered symbols give their number.
    QTest::newRow("small roman") << gbk("ⅰⅱⅹ") << 0 << 255 << QByteArray("1210");
    // The numbers are 1 and 20, written one after the other without a separator: "1" + "20" =
    // "120".
    QTest::newRow("numbers with stop") << gbk("⒈⒛") << 0 << 255 << QByteArray("120");
    QTest::newRow("parenthesised") << gbk("⑴⒇") << 0 << 255 << QByteArray("120");
    QTest::newRow("circled") << gbk("①⑩") << 0 << 255 << QByteArray("110");
    QTest::newRow("parenthesised ideographs") << gbk("㈠㈩") << 0 << 255 << QByteArray("110");
    QTest::newRow("roman") << gbk("ⅠⅫ") << 0 << 255 << QByteArray("112");
    QTest::newRow("A2 low trail") << QByteArray("\xa2\xa0") << 0 << 255 << QByteArray();
    QTest::newRow("A2 low trail marked") << QByteArray("\xa2\xa0") << 2 << 255 << QByteArray("?");
    // An empty entry inside the table gives nothing even with flag 2, whereas a trail outside the
    // table, such as A0 or FF, gives "?".
    QTest::newRow("A2 empty entry") << QByteArray("\xa2\xfe") << 2 << 255 << QByteArray();

    // Row 0xA6: Greek letters, both cases upper-cased.
    QTest::newRow("greek upper") << gbk("ΑΒΓΩ") << 0 << 255 << QByteArray("ABGO");
    QTest::newRow("greek lower") << gbk("αβγω") << 0 << 255 << QByteArray("ABGO");
    // Θ, φ and Ψ give TH, PH and PS in full although flag 1 is not set.
    QTest::newRow("greek two letters") << gbk("ΘφΨ") << 0 << 255 << QByteArray("THPHPS");
    // B9 falls in the gap between the capital and the small Greek letters of this row.
    QTest::newRow("A6 gap") << QByteArray("\xa6\xb9") << 0 << 255 << QByteArray();
    QTest::newRow("A6 gap marked") << QByteArray("\xa6\xb9") << 2 << 255 << QByteArray("?");

    // Characters with no syllable.
    QTest::newRow("kana dropped") << gbk("あ中") << 0 << 255 << QByteArray("Z");
    QTest::newRow("kana marked") << gbk("あ中") << 2 << 255 << QByteArray("?Z");
    // The invalid trail is consumed together with its lead, so the pair gives one "?" and not two.
    QTest::newRow("trail 0xFF marked") << QByteArray("\xb0\xff") << 2 << 255 << QByteArray("?");
    QTest::newRow("lead 0xFF marked") << QByteArray("\xff\xa1") << 2 << 255 << QByteArray("?");

    // Flags below zero and the length cut.
    QTest::newRow("negative flags") << gbk("中国") << -1 << 255 << QByteArray();
    // Uncut this would be ZHRM.
    QTest::newRow("max length") << gbk("中华人民") << 4 << 3 << QByteArray("ZHR");
    // The limit counts output letters, not characters: ZHONGGUO has eight, so a limit of 7 cuts
    // inside the second syllable.
    QTest::newRow("max length cuts syllable")
        << gbk("中国") << 5 << 7 << QByteArray("ZHONGGU");
    QTest::newRow("max length zero") << gbk("中国") << 4 << 0 << QByteArray();
    // A negative limit means no output, not unlimited output.
    QTest::newRow("max length negative") << gbk("中国") << 4 << -1 << QByteArray();
  }
  void conversion() {
    QFETCH(QByteArray, input);
    QFETCH(int, flags);
    QFETCH(int, max_length);
    QFETCH(QByteArray, expected);
    QCOMPARE(get_pinyin(input, flags, max_length), expected);
  }

  void unicode_text_uses_defaults() {
    // The default flags keep the blank and give initials, like flags 4.
    QCOMPARE(get_pinyin(QStringLiteral("北京 商贸")), QStringLiteral("BJ SM"));
    QCOMPARE(get_pinyin(QStringLiteral("中国"), 5), QStringLiteral("ZHONGGUO"));
    // 300 characters would give 300 initials; the default limit stops at 255.
    QCOMPARE(get_pinyin(QString(300, QChar(u'中'))).size(), 255);
  }

  // Every character of GB2312 (the common set) has an initial, and its whole
  // syllable is one pinyin syllable of up to six letters.
  void common_characters_covered() {
    int missing = 0;
    QByteArray firstMissing;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        // The last five cells of row D7 are empty, which leaves 72 × 94 - 5 = 6763 characters to
        // check.
        if (lead == 0xD7 && trail >= 0xFA) continue;  // unassigned in GB2312
        const QByteArray c = code(lead, trail);
        const QByteArray initial = get_pinyin(c, 0, 255);
        const QByteArray whole = get_pinyin(c, 1, 255);
        // An unknown character gives an empty initial with flags 0 and fails the first test;
        // startsWith ties the two output forms to the same reading.
        const bool ok = initial.size() == 1 && whole.size() >= 1 && whole.size() <= 6 &&
                        whole.startsWith(initial) &&
                        std::all_of(whole.begin(), whole.end(),
                                    [](char ch) { return ch >= 'A' && ch <= 'Z'; });
        // The count goes up for each failure, but only the first one is kept for the message.
        if (!ok && missing++ == 0) firstMissing = c;
      }
    }
    QVERIFY2(missing == 0, qPrintable(QStringLiteral("%1 without a syllable, first %2")
                                          .arg(missing)
                                          .arg(text::from_gbk(firstMissing))));
  }

  // The whole GBK range: about 20,700 codes carry a syllable.
  void gbk_coverage() {
    int known = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      // These rows give numbers, ASCII or Greek letters instead of syllables and would inflate the
      // count.
      if (lead == 0xA2 || lead == 0xA3 || lead == 0xA6) continue;
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        // Flag 2 is needed here: without it an unknown code gives an empty result, which differs
        // from "?" and would count as known.
        if (get_pinyin(code(lead, trail), 2, 255) != "?") ++known;
      }
    }
    // Bounded on both sides: too few means gaps in the table, too many means codes wrongly given a
    // syllable.
    QVERIFY2(known > 20000 && known < 21100, qPrintable(QString::number(known)));
  }
};

TALLYRA_TEST_MAIN(PinyinTest)
#include "test_pinyin.moc"
