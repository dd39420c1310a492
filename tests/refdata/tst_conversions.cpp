// The text conversions every folder uses.

#include "refdata/Conversions.h"
#include "refdata/Loader.h"

#include <QStandardPaths>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>

class tst_Conversions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word") << "abc" << 0.0;
        QTest::newRow("plain") << "42" << 42.0;
        QTest::newRow("leading blanks") << " \t\n 7" << 7.0;
        QTest::newRow("stops at text") << "12 points" << 12.0;
        QTest::newRow("blanks inside are skipped") << "1 2 3" << 123.0;
        QTest::newRow("sign then blank") << "- 5" << -5.0;
        QTest::newRow("plus") << "+8" << 8.0;
        QTest::newRow("fraction") << "3.25x" << 3.25;
        QTest::newRow("bare fraction") << ".5" << 0.5;
        QTest::newRow("point without digits") << "5." << 5.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("negative exponent") << "25E-1" << 2.5;
        QTest::newRow("exponent without digits") << "4e" << 4.0;
        QTest::newRow("second sign stops") << "-+3" << 0.0;
        QTest::newRow("carriage return is not skipped") << "\r9" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(fncLeadingNumber(text), expected);
    }

    void leadingNumberIgnoresTheUserLocale()
    {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
        // A locale with a decimal comma, when the machine has one.
        if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("no locale with a decimal comma installed");
        const double value = fncLeadingNumber("2.5");
        const auto strict = fncStrictNumber("2.5");
        std::setlocale(LC_NUMERIC, saved.constData());
        QCOMPARE(value, 2.5);
        QCOMPARE(strict, std::optional<double>(2.5));
    }

    void hugeLeadingNumberIsInfinite()
    {
        QVERIFY(std::isinf(fncLeadingNumber("1e400")));
        QCOMPARE(fncRoundToInt16(fncLeadingNumber("1e400")), std::optional<int16_t>());
    }

    void roundToInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected"); // 99999: failure
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
        QTest::newRow("32767.4") << 32767.4 << 32767;
        QTest::newRow("32767.5") << 32767.5 << 99999;
        QTest::newRow("-32768.5") << -32768.5 << -32768;
        QTest::newRow("-32768.6") << -32768.6 << 99999;
        QTest::newRow("1e9") << 1e9 << 99999;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 99999;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 99999;
    }
    void roundToInt16()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        const auto got = fncRoundToInt16(value);
        if (expected == 99999)
            QVERIFY(!got);
        else
            QCOMPARE(got, std::optional<int16_t>(int16_t(expected)));
    }

    void textToInt16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 99999: failure
        QTest::newRow("plain") << "17" << 17;
        QTest::newRow("blanks and tabs") << " \t17 \t" << 17;
        QTest::newRow("plus") << "+17" << 17;
        QTest::newRow("minus") << "-17" << -17;
        QTest::newRow("fraction half even") << "4.5" << 4;
        QTest::newRow("fraction") << "4.51" << 5;
        QTest::newRow("point last") << "4." << 4;
        QTest::newRow("point first") << ".6" << 1;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("empty") << "" << 99999;
        QTest::newRow("blank only") << "  " << 99999;
        QTest::newRow("sign only") << "-" << 99999;
        QTest::newRow("point only") << "." << 99999;
        QTest::newRow("blank after sign") << "- 3" << 99999;
        QTest::newRow("two signs") << "--3" << 99999;
        QTest::newRow("text after") << "3a" << 99999;
        QTest::newRow("blank inside") << "1 000" << 99999;
        QTest::newRow("comma") << "2,5" << 99999;
        QTest::newRow("exponent") << "1e2" << 99999;
        QTest::newRow("hex") << "0x10" << 99999;
        QTest::newRow("line feed") << "3\n" << 99999;
        QTest::newRow("out of range") << "32768" << 99999;
        QTest::newRow("out of range negative") << "-40000" << 99999;
        QTest::newRow("word") << "true" << 99999;
    }
    void textToInt16()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto got = fncTextToInt16(text);
        if (expected == 99999)
            QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
        else
            QCOMPARE(got, std::optional<int16_t>(int16_t(expected)));
    }

    void textToFlag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: failure
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-0") << "-0" << 0;
        QTest::newRow("0.0") << " 0.0 " << 0;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("fraction") << "0.1" << 1;
        QTest::newRow("huge number") << "99999" << 1;
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("FALSE") << "FALSE" << 0;
        QTest::newRow("blanks around word") << "\tfalse " << 0;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("vrai") << "vrai" << -1;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("t") << "t" << -1;
        QTest::newRow("true with text") << "truely" << -1;
        QTest::newRow("exponent") << "1e1" << -1;
    }
    void textToFlag()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto got = fncTextToFlag(text);
        if (expected < 0)
            QVERIFY(!got);
        else
            QCOMPARE(got, std::optional<bool>(expected == 1));
    }

    void techniqueKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 99999: failure
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("half even down") << "2.5" << 2;
        QTest::newRow("half even up") << "3.5" << 4;
        QTest::newRow("text") << "coup" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("leading number") << " 7 bis" << 7;
        QTest::newRow("out of range") << "32768" << 99999;
        QTest::newRow("far out of range") << "1e10" << 99999;
    }
    void techniqueKey()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto got = fncTechniqueKey(text);
        if (expected == 99999)
            QVERIFY(!got);
        else
            QCOMPARE(got, std::optional<int16_t>(int16_t(expected)));
    }

    void intText()
    {
        QCOMPARE(fncIntText(-1), QString("-1"));
        QCOMPARE(fncIntText(0), QString("0"));
        QCOMPARE(fncIntText(11), QString("11"));
    }

    void expandReturnMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "a b" << "a b";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("middle") << "a[return]b" << "a\r\nb";
        QTest::newRow("start") << "[return]b" << "\r\nb";
        QTest::newRow("end") << "a[return]" << "a\r\n";
        QTest::newRow("two in a row") << "a[return][return]b" << "a\r\n\r\nb";
        QTest::newRow("marker only") << "[return]" << "\r\n";
        QTest::newRow("other case kept") << "a[Return]b[RETURN]" << "a[Return]b[RETURN]";
        QTest::newRow("broken marker kept") << "a[return b" << "a[return b";
        QTest::newRow("nested brackets") << "[[return]]" << "[\r\n]";
    }
    void expandReturnMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Tools::fncExpandReturnMarkers(text), expected);
    }

    void decode1252()
    {
        QCOMPARE(fncDecode1252(QByteArray("Assermenté")), QString("AssermentÃ©"));
        QCOMPARE(fncDecode1252(QByteArray("Asserment\xE9")), QString("Assermenté"));
        QCOMPARE(fncDecode1252(QByteArray("\x80\x92\x9C\xAB\xBB")), QString::fromUtf8("€’œ«»"));
    }
};

QTEST_MAIN(tst_Conversions)
#include "tst_conversions.moc"
