#include "refdata/Conversions.h"

#include <QStringDecoder>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// Converts the collected characters of a number with "." as decimal point whatever the
// user's locale (the application sets LC_NUMERIC from the environment). Overflow gives an
// infinity, which the 16-bit conversions then refuse.
double toDouble(const std::string& number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Characters the leading-number reading passes over wherever they stand.
bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

} // namespace

double fncLeadingNumber(const QString& text)
{
    // Collect the characters of the number, leaving out the skipped ones, then let the C
    // library convert the collected text (always with "." as decimal point).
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

QString fncDecode1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}
