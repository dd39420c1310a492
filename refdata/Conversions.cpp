#include "refdata/Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// True when the collected number (digits with an optional "." fraction and an optional
// exponent, no sign) is at least 1 in size. Used only for a number beyond the double range,
// to tell a huge one from a tiny one.
bool atLeastOne(std::string_view number)
{
    // Position of the first significant digit relative to the decimal point: 1 for "7",
    // 0 for "0.7", -2 for "0.007".
    long long place = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') {
            fraction = true;
        } else if (!significant && c == '0') {
            if (fraction)
                --place;
        } else if (!significant) {
            significant = true;
            if (!fraction)
                place = 1;
        } else if (!fraction) {
            ++place;
        }
    }
    if (!significant)
        return false;
    long long exponent = 0;
    bool negative = false;
    if (i < number.size()) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        // Capped far beyond the double range, so that the sum below cannot overflow.
        for (; i < number.size() && isDecimalDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
    }
    return place + (negative ? -exponent : exponent) > 0;
}

// Converts the collected characters of a number (an optional sign, digits with an optional
// "." fraction, an optional exponent) with "." as decimal point, whatever the user's locale.
// A number beyond the double range gives the largest finite value of its sign, one too
// small to be held gives 0: the result is always finite.
double toDouble(std::string_view number)
{
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = atLeastOne(number) ? kLargest : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Characters the leading-number reading passes over wherever they stand.
bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

} // namespace

double fncLeadingNumber(const QString& text)
{
    // Collect the characters of the number, leaving out the skipped ones, then convert the
    // collected text.
    std::string number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };

    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number += static_cast<char>(text[i].unicode());
        ++i;
        skip();
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        anyDigit = true;
        ++i;
        skip();
    }
    if (i < n && text[i] == u'.') {
        std::string fraction = ".";
        qsizetype j = i + 1;
        while (j < n && isSkipped(text[j]))
            ++j;
        bool fractionDigit = false;
        while (j < n && isDigit(text[j])) {
            fraction += static_cast<char>(text[j].unicode());
            fractionDigit = true;
            ++j;
            while (j < n && isSkipped(text[j]))
                ++j;
        }
        if (fractionDigit || anyDigit) {
            number += fraction;
            anyDigit = anyDigit || fractionDigit;
            i = j;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        while (j < n && isSkipped(text[j]))
            ++j;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
            while (j < n && isSkipped(text[j]))
                ++j;
        }
        bool expDigit = false;
        while (j < n && isDigit(text[j])) {
            exponent += static_cast<char>(text[j].unicode());
            expDigit = true;
            ++j;
            while (j < n && isSkipped(text[j]))
                ++j;
        }
        if (expDigit)
            number += exponent;
    }
    return toDouble(number);
}

std::optional<int16_t> fncRoundToInt16(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    // Halves go to the even neighbour (banker's rounding).
    const double rounded = value - std::floor(value) == 0.5
        ? (std::fmod(std::floor(value), 2.0) == 0.0 ? std::floor(value) : std::ceil(value))
        : std::round(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<int16_t>(rounded);
}

std::optional<double> fncStrictNumber(const QString& text)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number += static_cast<char>(text[i].unicode());
        ++i;
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += static_cast<char>(text[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit || i != n)
        return std::nullopt;
    return toDouble(number);
}

std::optional<int16_t> fncTextToInt16(const QString& text)
{
    const auto number = fncStrictNumber(text);
    if (!number)
        return std::nullopt;
    return fncRoundToInt16(*number);
}

std::optional<bool> fncTextToFlag(const QString& text)
{
    if (const auto number = fncStrictNumber(text))
        return *number != 0.0;
    // Only spaces and tabs count as surrounding blanks.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    const QString bare = text.mid(first, last - first);
    if (bare.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (bare.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int16_t> fncTechniqueKey(const QString& text)
{
    return fncRoundToInt16(fncLeadingNumber(text));
}

QString fncIntText(long long value) { return QString::number(value); }

QString fncNumberText(double value)
{
    if (std::isnan(value) || value == 0.0)
        return QStringLiteral("0");
    if (std::isinf(value))
        value = value > 0 ? kLargest : -kLargest;
    // The shortest digits that read back as the same double; a whole number is written with
    // all its digits (the largest double has 309), never in exponent form. The longest text,
    // that of a tiny fraction, has fewer than 350 characters.
    std::array<char, 512> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) keep their own number, as the control characters of the same code.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

char16_t fnc1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? k1252High[byte - 0x80] : char16_t(byte);
}

QString fncDecode1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(fnc1252Char(static_cast<unsigned char>(byte)));
    return text;
}
