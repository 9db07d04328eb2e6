// The escaping of values on a record or output line: nothing breaks a line, and the bytes
// come back unchanged.
#include "core/FieldEscape.h"

#include <QTest>

class TestFieldEscape : public QObject {
    Q_OBJECT

  private slots:
    void escape_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << QByteArray("report 2026.txt") << QByteArray("report 2026.txt");
        QTest::newRow("backslash") << QByteArray("C:\\tmp") << QByteArray("C:\\\\tmp");
        QTest::newRow("tab, LF, CR") << QByteArray("a\tb\nc\rd") << QByteArray("a\\tb\\nc\\rd");
        QTest::newRow("NUL and DEL") << QByteArray("a\0b\x7f", 4) << QByteArray("a\\x00b\\x7f");
        QTest::newRow("ESC") << QByteArray("\x1b[0m") << QByteArray("\\x1b[0m");
        QTest::newRow("UTF-8 two, three, four bytes") << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80")
                                                      << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << QByteArray("caf\\xe9");
        QTest::newRow("lone continuation") << QByteArray("\x80x") << QByteArray("\\x80x");
        QTest::newRow("cut sequence at end") << QByteArray("a\xe2\x82") << QByteArray("a\\xe2\\x82");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\\xc0\\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xed\\xa0\\x80");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80") << QByteArray("\\xf4\\x90\\x80\\x80");
        QTest::newRow("looks like an escape") << QByteArray("\\x41") << QByteArray("\\\\x41");
    }
    void escape() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, escaped);
        const std::string out = FieldEscape::escape(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(out), escaped);
        QCOMPARE(QByteArray::fromStdString(FieldEscape::unescape(out)), bytes);
    }

    void everyByteComesBack() {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += static_cast<char>(b);
        }
        const std::string out = FieldEscape::escape(all);
        QVERIFY(out.find_first_of(std::string("\t\n\r\0", 4)) == std::string::npos);
        QCOMPARE(FieldEscape::unescape(out), all);
    }
};

QTEST_GUILESS_MAIN(TestFieldEscape)
#include "tst_field_escape.moc"
