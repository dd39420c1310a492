#pragma once
// A small reader of rich-text-format files that fills a QTextDocument: groups, paragraphs and
// line breaks, tabs, bold, italic, underline, font size, colours, alignment, paragraph spacing
// and indents, 8-bit (Windows-1252) and Unicode characters. Tables, pictures, fields and
// other destinations are skipped or shown as their plain text. It never fails: a damaged file
// (unbalanced braces, truncation, very deep nesting, random bytes) shows what could be read.

#include <QByteArray>

class QTextDocument;

namespace RtfReader {

// True when `data` starts with "{\rtf".
bool isRtf(const QByteArray& data);

// Replaces the content of `doc` by the document in `data`.
void read(const QByteArray& data, QTextDocument& doc);

// Deepest group nesting that keeps its own formatting; deeper groups share the state of the
// group at this depth.
constexpr int kMaxDepth = 200;

} // namespace RtfReader
