// The text conversions every folder uses.

#include "refdata/Conversions.h"
#include "refdata/Loader.h"

#include <QStandardPaths>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>

// Each slot ending in _data fills a table of rows, and QtTest runs the slot of the same name
// without that suffix once for each row, fetching the columns with QFETCH.
class tst_Conversions : public QObject {
    Q_OBJECT

private slots:
    // Test locations for QStandardPaths, so nothing the conversions might look up points at the
    // user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // fncLeadingNumber reads the number at the start of the text and returns 0 when there is none.
    // Space, tab and line feed are skipped before it, but a carriage return is not, so "\r9" gives
    // 0. Blanks inside are skipped too: "1 2 3" gives 123 and "- 5" gives -5. Any other character
    // ends the number: "1,5" gives 1. A second sign gives 0, and an exponent letter without digits
    // leaves the mantissa, so "4e" gives 4.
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

    // The number must be read with a decimal point even while the C numeric locale uses a comma.
    void leadingNumberIgnoresTheUserLocale()
    {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // setlocale may reuse the buffer it returned on a later call, so its text is copied before
        // the locale is changed. When no name comes back, "C" is used instead.
        const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
        // A locale with a decimal comma, when the machine has one.
        if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("no locale with a decimal comma installed");
        // Both results are taken while the comma locale is active; the saved locale is restored
        // before either comparison, because a failing QCOMPARE returns from the slot and would
        // otherwise leave the comma locale in force for the tests that follow.
        const double value = fncLeadingNumber("2.5");
        const auto strict = fncStrictNumber("2.5");
        std::setlocale(LC_NUMERIC, saved.constData());
        QCOMPARE(value, 2.5);
        QCOMPARE(strict, std::optional<double>(2.5));
    }

    // Numbers beyond what a double holds: the value stays finite, the largest double of its
    // sign for a huge number, 0 for a tiny one; words are not numbers.
    void leadingNumberBeyondTheDoubleRange_data()
    {
        const double largest = std::numeric_limits<double>::max();
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("huge exponent") << "1e400" << largest;
        QTest::newRow("huge negative") << "-1e400" << -largest;
        // 1.8e308 lies past the largest double, which is about 1.797e308, so it is clamped to the
        // largest value just as 1e400 is.
        QTest::newRow("just past the largest") << "1.8e308" << largest;
        QTest::newRow("the largest itself") << "1.7976931348623157e308" << largest;
        QTest::newRow("four hundred nines") << QString(400, u'9') << largest;
        QTest::newRow("exponent of twenty digits") << "1e99999999999999999999" << largest;
        QTest::newRow("tiny exponent") << "1e-400" << 0.0;
        QTest::newRow("tiny negative") << "-1e-400" << 0.0;
        // 2e-324 is less than half of the smallest subnormal double, about 4.94e-324, so it falls
        // to 0. 5e-324 rounds to that smallest value itself.
        QTest::newRow("below the smallest") << "2e-324" << 0.0;
        QTest::newRow("the smallest") << "5e-324" << std::numeric_limits<double>::denorm_min();
        QTest::newRow("tiny exponent of twenty digits") << "7e-99999999999999999999" << 0.0;
        QTest::newRow("four hundred zeros after the point") << "0." + QString(400, u'0') + "1" << 0.0;
        // A 1 after 399 zeros is 1e-400, below the double range. The result is exactly 1 only if
        // these digits are kept until the exponent 400 is applied, rather than being rounded to 0
        // first.
        QTest::newRow("long digits brought back by the exponent") << "0." + QString(399, u'0') + "1e400" << 1.0;
        // A 1 followed by 1000 zeros is 1e1000, and the exponent -1000 brings it back to exactly
        // 1.
        QTest::newRow("long zeros brought back by the exponent") << "1" + QString(1000, u'0') + "e-1000" << 1.0;
        // Blanks are skipped inside the exponent as well as the mantissa, so this text reads as
        // 999e400 and is clamped.
        QTest::newRow("blanks inside a huge number") << "9 9 9e 4 0 0" << largest;
        // Words such as inf, infinity and nan are not read as numbers; they give 0 like any other
        // text.
        QTest::newRow("inf is a word") << "inf" << 0.0;
        QTest::newRow("infinity is a word") << "-infinity" << 0.0;
        QTest::newRow("nan is a word") << "nan" << 0.0;
    }
    // Every row must give a finite value. Where the expected value lies beyond 16 bits, rounding
    // it to int16 must fail rather than wrap into range.
    void leadingNumberBeyondTheDoubleRange()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double value = fncLeadingNumber(text);
        QVERIFY(std::isfinite(value));
        QCOMPARE(value, expected);
        if (std::fabs(expected) > 32767)
            QCOMPARE(fncRoundToInt16(value), std::optional<int16_t>());
    }

    // Halves round to even: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2. So 32767.5 would become 32768,
    // which is out of range and fails, while -32768.5 becomes -32768 and fits. -32768.6 becomes
    // -32769 and fails, and NaN and the infinities fail too. The value 99999 lies outside int16
    // and marks an expected failure.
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

    // fncTextToInt16 is strict: the whole text must be one number, with spaces and tabs allowed
    // only around it. A line feed, a blank after the sign or inside the digits, a comma, an
    // exponent or a hex prefix all fail. Fractions round half to even: "4.5" gives 4, "4.51" gives
    // 5 and ".6" gives 1.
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
        // On an unexpected success, QVERIFY2 prints the value that was read.
        if (expected == 99999)
            QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
        else
            QCOMPARE(got, std::optional<int16_t>(int16_t(expected)));
    }

    // Any nonzero number, including -1, 0.1 and 99999, reads as true. Zero in any form, such as
    // "-0" or " 0.0 ", reads as false. The words true and false are accepted in any case, with
    // blanks around them, but other words, longer words, empty text and exponents fail.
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

    // fncTechniqueKey follows the leading-number rule, so text without a number gives key 0 rather
    // than a failure, and " 7 bis" gives 7. The result is then rounded half to even, and only a
    // value outside int16 makes it fail.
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

    // Only the exact lowercase marker "[return]" becomes CR LF. Other cases and incomplete markers
    // are kept as they are. In "[[return]]" the inner marker is replaced and the outer brackets
    // stay.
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

    // Bytes are read as Windows-1252. The UTF-8 source literal stores é as two bytes, which decode
    // to the two characters "Ã©", while the single byte 0xE9 decodes to é.
    void decode1252()
    {
        QCOMPARE(fncDecode1252(QByteArray("Assermenté")), QString("AssermentÃ©"));
        QCOMPARE(fncDecode1252(QByteArray("Asserment\xE9")), QString("Assermenté"));
        QCOMPARE(fncDecode1252(QByteArray("\x80\x92\x9C\xAB\xBB")), QString::fromUtf8("€’œ«»"));
    }

    // Every byte: the code page's own table from 0x80 to 0x9F, where the five unassigned bytes
    // keep their number; Latin-1 everywhere else.
    void decode1252EveryByte()
    {
        // The code page's characters for bytes 0x80 to 0x9F, in byte order. The five entries
        // written as plain numbers are the unassigned bytes, which decode to the code point of the
        // same number.
        const char16_t high[32] = {u'€', 0x81,  u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š',
                                   u'‹', u'Œ', 0x8D,  u'Ž', 0x8F,  0x90,  u'‘', u'’', u'“', u'”', u'•',
                                   u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0x9D,  u'ž', u'Ÿ'};
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = fncDecode1252(all);
        // One character comes out for each byte, so the decoder never merges or drops bytes.
        // fnc1252Char must agree with the whole-array decoder for every byte, and an empty array
        // gives an empty string.
        QCOMPARE(text.size(), 256);
        for (int b = 0; b < 256; ++b) {
            const char16_t expected = b >= 0x80 && b <= 0x9F ? high[b - 0x80] : char16_t(b);
            QVERIFY2(text.at(b).unicode() == expected, qPrintable(QString::number(b, 16)));
            QCOMPARE(fnc1252Char(static_cast<unsigned char>(b)), expected);
        }
        QCOMPARE(fncDecode1252(QByteArray()), QString());
    }

    // Computed numbers are written as plain decimal text: every digit of a whole number, the
    // fewest decimals of a fraction, never an exponent, never a wrapped figure.
    void numberText_data()
    {
        const double largest = std::numeric_limits<double>::max();
        const double infinity = std::numeric_limits<double>::infinity();
        // digits300 is the exact decimal value of the double nearest to 1e300, which is not 1e300
        // itself, so large whole numbers are written digit by digit from the stored binary value.
        const QString digits300 = QStringLiteral("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160");
        const QString digitsLargest = QStringLiteral("179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 11.0 << "11";
        QTest::newRow("negative") << -1.0 << "-1";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("negative half") << -0.5 << "-0.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // 0.1 + 0.2 is not exactly 0.3 in binary; the shortest text that reads back to that double
        // needs 17 significant digits.
        QTest::newRow("sum with a binary tail") << 0.1 + 0.2 << "0.30000000000000004";
        // The literal 2^53 + 1 cannot be held in a double and rounds to 2^53, which is the value
        // written.
        QTest::newRow("past 2^53") << 9007199254740993.0 << "9007199254740992";
        QTest::newRow("9.3e18") << 9.3e18 << "9300000000000000000";
        QTest::newRow("2^63") << 9223372036854775808.0 << "9223372036854775808";
        QTest::newRow("-2^64") << -18446744073709551616.0 << "-18446744073709551616";
        QTest::newRow("1e300") << 1e300 << digits300;
        QTest::newRow("-1e300") << -1e300 << "-" + digits300;
        QTest::newRow("largest") << largest << digitsLargest;
        // Infinities are written as the largest double of their sign, NaN as 0, and negative zero
        // without a sign.
        QTest::newRow("infinity") << infinity << digitsLargest;
        QTest::newRow("-infinity") << -infinity << "-" + digitsLargest;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
        // Tiny fractions keep their shortest digits but place them after leading zeros instead of
        // using an exponent. The smallest subnormal, whose shortest form is 5e-324, becomes 323
        // zeros then 5.
        QTest::newRow("1e-300") << 1e-300 << "0." + QString(299, u'0') + "1";
        QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << "0." + QString(323, u'0') + "5";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(fncNumberText(value), expected);
    }

    // What is written reads back as the very same value.
    void numberTextReadsBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("third") << 1.0 / 3.0;
        QTest::newRow("negative seventh") << -1.0 / 7.0;
        QTest::newRow("next after one") << std::nextafter(1.0, 2.0);
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        QTest::newRow("below normal") << -1e-310;
        QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("largest") << std::numeric_limits<double>::max();
        QTest::newRow("1e300 minus one") << 1e300 - 1;
        QTest::newRow("large fraction") << 123456789.125;
    }
    // The written text must hold no exponent and no blank, and fncLeadingNumber must read it back
    // as the very same double, so writing and reading lose nothing between them.
    void numberTextReadsBack()
    {
        QFETCH(double, value);
        const QString text = fncNumberText(value);
        QVERIFY2(!text.contains(u'e') && !text.contains(u' '), qPrintable(text));
        QCOMPARE(fncLeadingNumber(text), value);
    }
};

// QTEST_MAIN provides main(). The moc output is included because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(tst_Conversions)
#include "tst_conversions.moc"
