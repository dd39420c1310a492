#pragma once
// Writes small reference-table fixtures into a temporary folder.

#include "refdata/Conversions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

// The Windows-1252 bytes of a text, by the program's own table read backwards; a character
// the code page lacks becomes "?".
inline QByteArray toCp1252(const QString& text)
{
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int b = 0; b < 256; ++b)
            table.insert(fnc1252Char(static_cast<unsigned char>(b)), static_cast<char>(b));
        return table;
    }();
    QByteArray encoded;
    encoded.reserve(text.size());
    for (const QChar c : text)
        encoded.append(bytes.value(c.unicode(), '?'));
    return encoded;
}

// Writes `content` (already in its final bytes) as `name` in `dir`; false when it cannot.
[[nodiscard]] inline bool writeBytes(const QString& dir, const QString& name, const QByteArray& content)
{
    QFile f(QDir(dir).filePath(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Writes a table: a header line, then one line per record, CR LF line ends, Windows-1252;
// false when it cannot.
[[nodiscard]] inline bool writeTable(const QString& dir, const QString& name, const QStringList& lines,
                                     const QString& header = QStringLiteral("header"))
{
    QString text = header + "\r\n";
    for (const auto& l : lines)
        text += l + "\r\n";
    return writeBytes(dir, name, toCp1252(text));
}
