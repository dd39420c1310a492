#pragma once
// A small reader of rich-text-format files that fills a QTextDocument: groups, paragraphs and
// line breaks, tabs, bold, italic, underline, font size, colours, alignment, paragraph spacing
// and indents, 8-bit (Windows-1252) and Unicode characters. Tables, pictures, fields and
// other destinations are skipped or shown as their plain text. It never fails: a damaged file
// (unbalanced braces, truncation, very deep nesting, random bytes) shows what could be read.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace RtfReader {

// True when `data` starts with "{\rtf".
bool isRtf(const QByteArray& data);

// Replaces the content of `doc` by the document in `data`.
void read(const QByteArray& data, QTextDocument& doc);

// Reads text that is not rich text into `doc`: each line a paragraph (CR LF, LF and CR end a
// line), under the same limits as a rich-text document.
void readPlain(const QString& text, QTextDocument& doc);

// The text layout measures the rest of a run of characters without a place to break a line
// again for every line it breaks out of it, and works on a whole paragraph for each cursor
// movement, relayout and repaint: a paragraph or an unbroken run as long as a whole file would
// take a time that grows with the square of its length. So the reader puts a zero-width space
// (a place to break that shows nothing) after every kMaxUnbrokenRun characters of a run, which
// is wider than any line of the read-me window, and goes on in a new paragraph at the first
// blank, line break or such zero-width space after kMaxParagraph characters (a paragraph of a
// hundred lines), without space between the two parts or indent of the second.
constexpr int kMaxUnbrokenRun = 256;
constexpr int kMaxParagraph = 8192;
constexpr char16_t kBreakOpportunity = u'\u200B';

// Deepest group nesting that keeps its own formatting; deeper groups share the state of the
// group at this depth.
constexpr int kMaxDepth = 200;

} // namespace RtfReader
