#include "refdata/Conversions.h"

#include <QStringDecoder>

// Placeholders until the conversions land.
double fncLeadingNumber(const QString& text) { return text.toDouble(); }
std::optional<int16_t> fncRoundToInt16(double value) { return static_cast<int16_t>(value); }
std::optional<int16_t> fncTextToInt16(const QString& text) { return static_cast<int16_t>(text.toInt()); }
std::optional<bool> fncTextToFlag(const QString& text) { return text != QLatin1String("0"); }
QString fncIntText(long long value) { return QString::number(value); }
QString fncDecode1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}
