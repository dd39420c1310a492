#pragma once
// Writes small reference-table fixtures into a temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

inline QByteArray toCp1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

// Writes `content` (already in its final bytes) as `name` in `dir`.
inline void writeBytes(const QString& dir, const QString& name, const QByteArray& content)
{
    QFile f(QDir(dir).filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture %s", qPrintable(name));
    f.write(content);
}

// Writes a table: a header line, then one line per record, CR LF line ends, Windows-1252.
inline void writeTable(const QString& dir, const QString& name, const QStringList& lines,
                       const QString& header = QStringLiteral("header"))
{
    QString text = header + "\r\n";
    for (const auto& l : lines)
        text += l + "\r\n";
    writeBytes(dir, name, toCp1252(text));
}
