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

// Reads text that is not rich text into `doc`: UTF-8 when `data` is valid UTF-8, Windows-1252
// otherwise; each line a paragraph (CR LF, LF and CR end a line), under the same limits as a
// rich-text document. Only the text shown is decoded.
void readPlain(const QByteArray& data, QTextDocument& doc);

// The text layout measures the rest of a run of characters without a place to break a line
// again for every line it breaks out of it, and works on a whole paragraph for each cursor
// movement, relayout and repaint: a paragraph or an unbroken run as long as a whole file would
// take a time that grows with the square of its length. So the reader puts a zero-width space
// (a place to break that shows nothing) after every kMaxUnbrokenRun characters of a run, which
// is wider than any line of the read-me window, and goes on in a new paragraph at the first
// blank, line break or such zero-width space after kMaxParagraph characters (a paragraph of a
// hundred lines), or before the next change of format after kMaxPartFormatChanges of them in
// one paragraph, without space between the two parts or indent of the second.
constexpr int kMaxUnbrokenRun = 256;
constexpr int kMaxParagraph = 8192;
constexpr int kMaxPartFormatChanges = 512;
constexpr char16_t kBreakOpportunity = u'\u200B';

// What is shown of a help, whatever the size of its file. Groups that are not shown (pictures,
// objects, font, colour and style tables, ignorable destinations) cost only their reading. The
// shown text costs the text layout time and height: the layout takes some 0.25 microseconds a
// character, a few microseconds a paragraph and a change of format, and never ends laying out
// a document taller than 2^24 pixels. So the reader shows at most
//   kMaxShownCharacters characters (some 500 pages of a manual),
//   kMaxShownLines paragraphs and line breaks (a paragraph cut in parts counts each part),
//   kMaxFormatChanges changes of character format inside paragraphs,
// and ends the document with the last paragraph that fits whole, then cutNote() in a paragraph
// of its own: nothing of the paragraph that goes beyond a limit is shown. Only a paragraph that
// goes beyond the limits on its own, which no help could show whole, is shown in part: up to
// the end of its last word that fits (a word ends at a blank, a tab or a line break, not at a
// no-break space), or not at all when no word of it ends there. To tell the two apart, the rest
// of a paragraph that meets a limit is read on and counted, not shown, until it ends or meets
// the limits on its own, at most one more limit's worth of text. A character, paragraph
// or line break in a font larger than 12 pt counts as many times as the square of its size
// over 12 pt (a font twice as large takes twice the width and twice the height), a tab as
// kTabRoom characters (the width of a tab stop). A character other than the Latin letters and
// the common punctuation counts kRareRoom times (the layout looks for a font that has it, and
// takes three to four times as long), and a change from one script to another (Latin to
// Arabic letters ...) counts as a change of format (the layout shapes each script apart).
// Indents are shown up to kMaxIndentTwips (two inches), so that a line holds some fifteen
// characters at least, and the space before and after a paragraph up to kMaxSpacingTwips (an
// inch). At these limits the tallest document (empty paragraphs with an inch before and after
// each) is 3.3 million pixels tall, a fifth of what the layout can handle, and any shape is
// laid out within a second.
constexpr qint64 kMaxShownCharacters = 1500000;
constexpr qint64 kMaxShownLines = 30000;
constexpr qint64 kMaxFormatChanges = 50000;
constexpr int kTabRoom = 8;
constexpr int kRareRoom = 3;
constexpr int kMaxIndentTwips = 2880;
constexpr int kMaxSpacingTwips = 1440;

// The note that ends a help shown only in part.
QString cutNote();

// Deepest group nesting that keeps its own formatting; deeper groups share the state of the
// group at this depth.
constexpr int kMaxDepth = 200;

} // namespace RtfReader
