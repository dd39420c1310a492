#pragma once
// Text conversions shared by the whole program.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The number with which the text begins (blanks, tabs and line feeds skipped, optional sign,
// digits, optional "." fraction and exponent); 0 when the text does not begin with a number.
// Always finite: a number beyond the double range gives the largest double of its sign, one
// too small to be held gives 0. "inf" and "nan" are words, not numbers: they give 0.
double fncLeadingNumber(const QString& text);

// Nearest 16-bit integer, a half to the even neighbour; nullopt outside the 16-bit range
// or when the value is not a number.
std::optional<int16_t> fncRoundToInt16(double value);

// A field that is a plain decimal number and nothing else: surrounding blanks (spaces, tabs),
// an optional sign directly before the digits, digits with an optional "." fraction
// ("12", " -3 ", "+4.5", "7.", ".5"). No exponent, no thousands separator, no comma.
std::optional<double> fncStrictNumber(const QString& text);

// A field that must be a whole number (surrounding blanks, a sign and a "." fraction are
// accepted, the fraction rounded half to even); nullopt for anything else.
std::optional<int16_t> fncTextToInt16(const QString& text);

// A flag field: a number (0 false, else true) or "true"/"false" in any letter case,
// surrounding blanks allowed.
std::optional<bool> fncTextToFlag(const QString& text);

// A technique key of a martial-art list: the leading-number value rounded half to even;
// nullopt outside the 16-bit range.
std::optional<int16_t> fncTechniqueKey(const QString& text);

// The plain decimal text of a whole number ("-1", "0", "11").
QString fncIntText(long long value);

// The plain decimal text of a computed number: a minus sign for a negative value, no blank,
// no exponent; a whole number without a decimal point, with all its digits ("-1", "0",
// "9300000000000000000"); a fraction with the fewest decimals that read back as the same
// value ("2.5", "-0.5"). An infinity is written as the largest double of its sign, NaN as "0".
QString fncNumberText(double value);

// The character of one Windows-1252 byte: the code page's table from 0x80 to 0x9F (its five
// unassigned bytes keep their own number), Latin-1 for every other byte.
char16_t fnc1252Char(unsigned char byte);

// Decodes 8-bit Windows-1252 text, byte by byte with fnc1252Char.
QString fncDecode1252(const QByteArray& bytes);
