// Password digests: MD5 of the GBK bytes, 32 lower-case hexadecimal digits.
#include <QApplication>
#include <QtTest>

#include "shell/password.h"
#include "tests/support/fixture.h"

class PasswordTest : public QObject {
  Q_OBJECT
 private slots:
  void digest_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty: no password") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    // GBK bytes c3 dc c2 eb; the UTF-8 digest would be a8105204604a0b11e916f3879aae3b0b.
    QTest::newRow("chinese, from its GBK bytes") << QStringLiteral("密码")
                                                  << "d2293e30f0c964c5f6242486aa8a483c";
    QTest::newRow("mixed") << QStringLiteral("Secret密码123") << "25ef90e9405d0ca295b97417b200ae61";
  }
  void digest() {
    QFETCH(QString, password);
    QFETCH(QString, digest);
    QCOMPARE(password_digest(password), digest);
    QVERIFY(password_encodable(password));
  }

  // Characters GBK has no code for never share a digest with typed question
  // marks (or with one another): such a password digests to nothing.
  void characters_without_a_gbk_code_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("lookalike");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << "??";
    QTest::newRow("emoji among letters") << QStringLiteral("ab\U0001F600") << "ab??";
    QTest::newRow("arabic letter") << QStringLiteral("\u0627") << "?";
  }
  void characters_without_a_gbk_code() {
    QFETCH(QString, password);
    QFETCH(QString, lookalike);
    QVERIFY(!password_encodable(password));
    QVERIFY(password_encodable(lookalike));
    QVERIFY(password_digest(password).isEmpty());
    QVERIFY(password_digest(password) != password_digest(lookalike));
  }
};

TALLYRA_TEST_MAIN(PasswordTest)
#include "test_password.moc"
