// The rich-text reader: what it shows of well-formed and of damaged input, and of paragraphs
// and words far longer than any real one.

#include "common/Growth.h"
#include "common/HostileFiles.h"
#include "services/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {
const QChar kPar(QChar::ParagraphSeparator);

QString rawText(const QByteArray& rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, doc);
    return doc.toRawText();
}

// Text in `depth` nested groups, the innermost one bold: "a{{...{\\b x}...}} y".
QByteArray nested(int depth)
{
    return "{\\rtf1 a" + QByteArray(depth, '{') + "\\b x" + QByteArray(depth, '}') + " y}";
}


// What stays of a help that reaches a limit once one more character, line or change of format
// is added: all its text (the one more is a paragraph mark), its text without its last
// paragraph (the one more falls in that paragraph, which fits on its own but not after the
// others), or, in a paragraph longer than the limits on its own, its text up to its last word
// that stays whole.
enum class Kept { All, WholeParagraphs, WholeWords };

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::LineSeparator || c == kPar;
}

QString kept(QString text, Kept kept)
{
    switch (kept) {
    case Kept::All: break;
    case Kept::WholeParagraphs: text.truncate(qMax<qsizetype>(0, text.lastIndexOf(kPar))); break;
    case Kept::WholeWords:
        while (!text.isEmpty() && !isBlank(text.back()))
            text.chop(1);
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        break;
    }
    return text;
}

// The text of `doc` before the note that ends it, which it must hold once, at its end; the
// places to break a line that the reader adds are left out, the parts of an over-long
// paragraph kept apart.
QString textBeforeNote(const QTextDocument& doc)
{
    const QString raw = doc.toRawText();
    const QString note = RtfReader::cutNote();
    if (!raw.endsWith(note) || raw.count(note) != 1)
        return QStringLiteral("(no note at the end)");
    return raw.chopped(note.size() + (raw.size() > note.size() ? 1 : 0)).remove(QChar(RtfReader::kBreakOpportunity));
}

// A help of numbered paragraphs, each with a phrase in bold, as rich text and as the paragraphs
// it shows.
struct Help {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    QStringList paragraphs;
    QStringList bold; // the bold text of each paragraph

    // A paragraph of `size` characters, its number then words with `boldWords` in bold in their
    // middle, followed by `breaks` line breaks, each with a word after it.
    void add(qsizetype size, const QByteArray& boldWords = "en gras", int breaks = 0)
    {
        const QByteArray number = "n" + QByteArray::number(paragraphs.size()) + " ";
        const qsizetype words = qMax<qsizetype>(0, size - number.size() - boldWords.size());
        const QByteArray before = manyWords(words / 2);
        const QByteArray after = " " + manyWords(words - words / 2 - 1);
        QByteArray lines;
        for (int i = 0; i < breaks; ++i)
            lines += "\\line ligne";
        rtf += "\\pard\\sa120 " + number + before + "{\\b " + boldWords + "}" + after + lines + "\\par\n";
        paragraphs << QString::fromLatin1(number + before + boldWords + after)
                          + QStringLiteral("\u2028ligne").repeated(breaks);
        bold << QString::fromLatin1(boldWords);
    }
    QByteArray file() const { return rtf + "}"; }
};

// The text of `doc` in bold in its block number `block`.
QString boldTextOf(const QTextDocument& doc, int block)
{
    QString text;
    for (auto it = doc.findBlockByNumber(block).begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold)
            text += it.fragment().text();
    return text;
}

// Text in rich text: every character outside ASCII as a Unicode control word, the three that
// mean something escaped.
QByteArray richText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode() > 32767 ? int(c.unicode()) - 65536 : int(c.unicode())) + '?';
    }
    return out;
}

// The longest start of `text` that takes at most `room` (a tab that of kTabRoom characters, a
// character of another script than Latin that of kRareRoom) and ends a word: the character
// after it is a blank (a no-break space is none), the one before it is not.
QString wholeWordsWithin(const QString& text, qint64 room)
{
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        const char16_t c = text[end].unicode();
        const bool latin = c < 0x300 || (c >= 0x2000 && c < 0x2150);
        room -= c == u'\t' ? RtfReader::kTabRoom : latin ? 1 : RtfReader::kRareRoom;
        if (room < 0)
            break;
    }
    while (end > 0 && !(end == text.size() || (isBlank(text[end]) && !isBlank(text[end - 1]))))
        --end;
    return text.left(end);
}

// Character format of the character at `index` of the document's text.
QTextCharFormat formatAt(QTextDocument& doc, int index)
{
    QTextCursor c(&doc);
    c.setPosition(index + 1);
    return c.charFormat();
}
} // namespace

Q_DECLARE_METATYPE(Kept)

class tst_RtfReader : public QObject {
    Q_OBJECT
private slots:
    void isRtf_data();
    void isRtf();
    void text_data();
    void text();
    void damaged_data();
    void damaged();
    void characterFormats();
    void fontSizeAndColour();
    void parametersPast32BitsAreCapped();
    void paragraphAlignment();
    void deepNestingKeepsOuterFormat();
    void randomBytesNeverHang();
    void readReplacesEarlierContent();
    void plainText_data();
    void plainText();
    void overLongParagraphParts();
    void layoutGrowsInStepWithLength_data();
    void layoutGrowsInStepWithLength();
    void plainTextInSteps_data();
    void plainTextInSteps();
    void shownUpToTheLimits_data();
    void shownUpToTheLimits();
    void cutAtTheEndOfAParagraph_data();
    void cutAtTheEndOfAParagraph();
    void longParagraphCutAtAWord_data();
    void longParagraphCutAtAWord();
    void cutNoteEndsTheTextShown();
    void hiddenGroupsCostTheirReading_data();
    void hiddenGroupsCostTheirReading();
};

void tst_RtfReader::isRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("bare header") << QByteArray("{\\rtf") << true;
    QTest::newRow("plain text") << QByteArray("Bonjour") << false;
    QTest::newRow("leading blank") << QByteArray(" {\\rtf1 x}") << false;
    QTest::newRow("other group") << QByteArray("{\\pict x}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_RtfReader::isRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    QCOMPARE(RtfReader::isRtf(data), rtf);
}

void tst_RtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("{\\rtf1\\ansi Bonjour}") << QStringLiteral("Bonjour");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 Un\\par Deux\\par Trois}")
                                << (QStringLiteral("Un") + kPar + "Deux" + kPar + "Trois");
    QTest::newRow("line break") << QByteArray("{\\rtf1 Un\\line Deux}")
                                << (QStringLiteral("Un") + QChar(QChar::LineSeparator) + "Deux");
    QTest::newRow("tab") << QByteArray("{\\rtf1 A\\tab B}") << QStringLiteral("A\tB");
    QTest::newRow("line ends in the file are not text")
        << QByteArray("{\\rtf1 Un\r\nDeux\nTrois}") << QStringLiteral("UnDeuxTrois");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 a\\\\b\\{c\\}}") << QStringLiteral("a\\b{c}");
    QTest::newRow("cp1252 hex") << QByteArray("{\\rtf1 h\\'e9ros \\'80 \\'92}")
                                << QStringLiteral("h\u00e9ros \u20ac \u2019");
    QTest::newRow("raw 8-bit bytes") << QByteArray("{\\rtf1 caf\xe9}") << QStringLiteral("caf\u00e9");
    QTest::newRow("cp1252 ends of the table") << QByteArray("{\\rtf1 \\'9f\\'a0\\'ff\x9f}")
                                              << QStringLiteral("\u0178\u00a0\u00ff\u0178");
    QTest::newRow("cp1252 unassigned bytes keep their number")
        << QByteArray("{\\rtf1 \\'81\\'8d\\'8f\\'90\\'9d}") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u233?t\\u233?}") << QStringLiteral("\u00e9t\u00e9");
    QTest::newRow("unicode with hex fallback") << QByteArray("{\\rtf1 l\\u8217\\'92ami}")
                                               << QStringLiteral("l\u2019ami");
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3827?}") << QStringLiteral("\uF10D");
    QTest::newRow("uc0 keeps the next character") << QByteArray("{\\rtf1\\uc0 \\u233 x}") << QStringLiteral("\u00e9x");
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u233 xyz}") << QStringLiteral("\u00e9z");
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}")
                                    << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote \\emdash \\endash \\bullet \\lquote b\\rquote}")
        << QStringLiteral("\u201ca\u201d\u2014\u2013\u2022\u2018b\u2019");
    QTest::newRow("non-breaking space and hyphens") << QByteArray("{\\rtf1 a\\~b\\-c\\_d}")
                                                    << QStringLiteral("a\u00a0bc\u2011d");
    QTest::newRow("font table skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}\\f0 Texte}") << QStringLiteral("Texte");
    QTest::newRow("colour table skipped") << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}Texte}")
                                          << QStringLiteral("Texte");
    QTest::newRow("stylesheet and info skipped")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titre}{\\author X}}Texte}")
        << QStringLiteral("Texte");
    QTest::newRow("picture skipped") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}b}") << QStringLiteral("ab");
    QTest::newRow("ignorable destination skipped")
        << QByteArray("{\\rtf1 a{\\*\\generator Outil;}{\\*\\inconnu {x}y}b}") << QStringLiteral("ab");
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt lien}}}") << QStringLiteral("lien");
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\viewkind4 Texte}")
                                           << QStringLiteral("Texte");
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\bin3 }{x}b}") << QStringLiteral("ab");
    // Inside a group that is not shown only its own braces count.
    QTest::newRow("picture with groups, escaped braces and binary braces")
        << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}}}\\{\\}\\\\\\bin2 }}89504e47}}b}")
        << QStringLiteral("ab");
    QTest::newRow("binary data at the end of a skipped group")
        << QByteArray("{\\rtf1 a{\\pict\\bin-3 }b}") << QStringLiteral("ab");
    QTest::newRow("words in a skipped group change nothing after it")
        << QByteArray("{\\rtf1 a{\\*\\x\\b\\uc0\\par\\colortbl;\\red255;}\\u233?b}") << QStringLiteral("a\u00e9b");
    QTest::newRow("a stray closing brace keeps the skipping on")
        << QByteArray("{\\rtf1 a}\\*}b{c}") << QStringLiteral("a");
    QTest::newRow("control symbol newline is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << (QStringLiteral("a") + kPar + "b");
}

void tst_RtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(rawText(rtf), expected);
}

void tst_RtfReader::damaged_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("header only") << QByteArray("{\\rtf") << QString();
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b abc {\\i def") << QStringLiteral("abc def");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}} b}") << QStringLiteral("a b");
    QTest::newRow("closing before opening") << QByteArray("}}{\\rtf1 a}") << QStringLiteral("a");
    QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 abc\\") << QStringLiteral("abc");
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 abc\\'4") << QStringLiteral("abc");
    QTest::newRow("bad hex digits") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    QTest::newRow("unicode without number") << QByteArray("{\\rtf1 a\\u b}") << QStringLiteral("ab");
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 \\u99999999?x}") << QStringLiteral("\ufffdx");
    QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 \\u-9000?x}") << QStringLiteral("\ufffdx");
    QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("\ufffdx");
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\b99999999999999 b}")
                                    << QStringLiteral("ab");
    QTest::newRow("binary length beyond the end") << QByteArray("{\\rtf1 a\\bin999999999 bcd}") << QStringLiteral("a");
    QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("very long control word")
        << (QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + " b}") << QStringLiteral("ab");
    QTest::newRow("nul and control bytes") << QByteArray("{\\rtf1 a\0b\x01\x1f" "c}", 14) << QStringLiteral("abc");
    QTest::newRow("unclosed skipped destination") << QByteArray("{\\rtf1 a{\\fonttbl b") << QStringLiteral("a");
    QTest::newRow("colour table without entries") << QByteArray("{\\rtf1{\\colortbl}\\cf5 a}") << QStringLiteral("a");
}

void tst_RtfReader::damaged()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(rawText(rtf), expected);
}

void tst_RtfReader::characterFormats()
{
    QTextDocument doc;
    RtfReader::read("{\\rtf1 n{\\b g}{\\i i}{\\ul s}{\\b\\i\\ul t\\b0 u\\i0 v\\ulnone w}\\b x\\plain y}", doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("ngistuvwxy"));
    struct Expect {
        int pos;
        bool bold, italic, underline;
    };
    const Expect expects[] = {
        {0, false, false, false}, {1, true, false, false},  {2, false, true, false}, {3, false, false, true},
        {4, true, true, true},    {5, false, true, true},   {6, false, false, true}, {7, false, false, false},
        {8, true, false, false},  {9, false, false, false},
    };
    for (const Expect& e : expects) {
        const QTextCharFormat f = formatAt(doc, e.pos);
        QVERIFY2((f.fontWeight() == QFont::Bold) == e.bold, qPrintable(QString::number(e.pos)));
        QVERIFY2(f.fontItalic() == e.italic, qPrintable(QString::number(e.pos)));
        QVERIFY2(f.fontUnderline() == e.underline, qPrintable(QString::number(e.pos)));
    }
}

void tst_RtfReader::fontSizeAndColour()
{
    QTextDocument doc;
    RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
                    "a{\\fs40\\cf1 b}{\\cf2 c}{\\cf9 d}{\\fs0 e}}",
                    doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("abcde"));
    QVERIFY(!formatAt(doc, 0).hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(formatAt(doc, 1).fontPointSize(), 20.0);
    QCOMPARE(formatAt(doc, 1).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatAt(doc, 2).foreground().color(), QColor(0, 128, 0));
    // A colour index past the table and a size of 0 fall back to the document's own.
    QVERIFY(!formatAt(doc, 3).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!formatAt(doc, 4).hasProperty(QTextFormat::FontPointSize));
}

// A control word's number is capped, never wrapped: 4294967296 + n read in 32 bits would be n.
void tst_RtfReader::parametersPast32BitsAreCapped()
{
    QTextDocument doc;
    RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                    "{\\fs4294967336 a}{\\cf4294967297 b}\\u4294967337?c\\fi-4294967296 d}",
                    doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("ab\ufffdcd"));
    QCOMPARE(formatAt(doc, 0).fontPointSize(), 1638.0);   // the largest size, not 20 pt
    QVERIFY(!formatAt(doc, 1).hasProperty(QTextFormat::ForegroundBrush));   // no colour 1
    QCOMPARE(doc.firstBlock().blockFormat().textIndent(), -192.0);   // -2880 twips, the most shown, not 0
}

void tst_RtfReader::paragraphAlignment()
{
    QTextDocument doc;
    RtfReader::read("{\\rtf1\\qc Titre\\par\\pard Gauche\\par\\qr Droite\\par\\qj Justifi\\'e9\\sb240\\sa120\\li720}", doc);
    QCOMPARE(doc.blockCount(), 4);
    QCOMPARE(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(doc.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextBlockFormat last = doc.findBlockByNumber(3).blockFormat();
    QCOMPARE(last.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(last.topMargin(), 16.0);   // 240 twips = 12 pt = 16 px
    QCOMPARE(last.bottomMargin(), 8.0); // 120 twips
    QCOMPARE(last.leftMargin(), 48.0);  // 720 twips
}

void tst_RtfReader::deepNestingKeepsOuterFormat()
{
    const int depth = 200000;
    QTextDocument doc;
    RtfReader::read(nested(depth), doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("ax y"));
    QCOMPARE(formatAt(doc, 1).fontWeight(), int(QFont::Bold));
    // Leaving every group restores the format of the outermost text.
    QVERIFY(formatAt(doc, 3).fontWeight() != QFont::Bold);

    // The work grows in step with the depth: a hundred times deeper takes about a hundred
    // times as long, where work that grew with the square would take ten thousand times.
    const auto read = [](const QByteArray& rtf) {
        QTextDocument document;
        RtfReader::read(rtf, document);
    };
    const double growth = timeGrowth(read, nested(depth / 100), nested(depth));
    QVERIFY2(growth < kSquareShare * 100 * 100, qPrintable(QStringLiteral("%1 times as long").arg(growth)));
}

void tst_RtfReader::randomBytesNeverHang()
{
    // A reader that looped for ever would meet the test runner's time-out.
    QRandomGenerator rng(20261214);
    const QByteArray alphabet = "{}\\\\\\'ubinparfsc0123456789-;? \xe9\xff\r\n";
    for (int round = 0; round < 200; ++round) {
        QByteArray data = "{\\rtf1 ";
        const int size = 1 + rng.bounded(4000);
        for (int i = 0; i < size; ++i) {
            data += (round % 2) ? char(rng.bounded(256)) : alphabet.at(rng.bounded(int(alphabet.size())));
        }
        QTextDocument doc;
        RtfReader::read(data, doc);
        QVERIFY(doc.characterCount() <= data.size() + 2);
    }

    // And the work grows in step with the input: the same random text a hundred times over
    // takes about a hundred times as long.
    QByteArray block;
    for (int i = 0; i < 4000; ++i)
        block += alphabet.at(rng.bounded(int(alphabet.size())));
    const auto read = [](const QByteArray& rtf) {
        QTextDocument doc;
        RtfReader::read(rtf, doc);
    };
    const double growth = timeGrowth(read, "{\\rtf1 " + block, "{\\rtf1 " + block.repeated(100));
    QVERIFY2(growth < kSquareShare * 100 * 100, qPrintable(QStringLiteral("%1 times as long").arg(growth)));
}

void tst_RtfReader::readReplacesEarlierContent()
{
    QTextDocument doc;
    RtfReader::read("{\\rtf1 premier\\par texte}", doc);
    RtfReader::read("{\\rtf1 second}", doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("second"));
}

void tst_RtfReader::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("raw");
    QTest::newRow("lines") << "un\r\ndeux\ntrois\rquatre" << QString("un%1deux%1trois%1quatre").arg(kPar);
    QTest::newRow("final break") << "ligne\n" << QString("ligne") + kPar;
    QTest::newRow("blank line") << "a\n\nb" << QString("a%1%1b").arg(kPar);
    QTest::newRow("tab and braces kept") << "a\t{\\b}" << "a\t{\\b}";
    QTest::newRow("pair outside the BMP") << QString::fromUtf8("\xF0\x9F\x97\xBA x") << QString::fromUtf8("\xF0\x9F\x97\xBA x");
    QTest::newRow("empty") << QString() << QString();
}

// Text that is not rich text is shown as it is, one paragraph per line.
void tst_RtfReader::plainText()
{
    QFETCH(QString, text);
    QFETCH(QString, raw);
    QTextDocument doc;
    RtfReader::readPlain(text.toUtf8(), doc);
    QCOMPARE(doc.toRawText(), raw);
}

// A paragraph far longer than any real one goes on in parts of bounded length, each begun
// at a place where a line may break; only the first part has the space before and the
// indent, only the last the space after. A line break (\line) may end a part.
void tst_RtfReader::overLongParagraphParts()
{
    const QByteArray sentence = manyWords(3 * RtfReader::kMaxParagraph);
    QTextDocument doc;
    RtfReader::read("{\\rtf1\\pard\\sb200\\sa300\\fi400\\qc " + sentence + "\\par fin}", doc);
    QList<QTextBlock> parts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        parts << b;
    const QTextBlock end = parts.takeLast();
    QVERIFY2(parts.size() >= 3, qPrintable(QString::number(parts.size())));
    QString joined;
    for (int i = 0; i < parts.size(); ++i) {
        const QTextBlock& b = parts[i];
        const QTextBlockFormat f = b.blockFormat();
        const bool first = i == 0;
        const bool last = i + 1 == parts.size();
        QVERIFY(b.text().size() <= RtfReader::kMaxParagraph + RtfReader::kMaxUnbrokenRun + 1);
        QCOMPARE(f.alignment(), Qt::AlignHCenter);
        QCOMPARE(f.topMargin() > 0, first);
        QCOMPARE(f.textIndent() > 0, first);
        QCOMPARE(f.bottomMargin() > 0, last);
        if (!last)
            QVERIFY2(b.text().endsWith(u' '), qPrintable(b.text().right(20)));
        joined += b.text();
    }
    QCOMPARE(joined, QString::fromLatin1(sentence));
    // The next paragraph is whole again.
    QCOMPARE(end.text(), QStringLiteral("fin"));
    QVERIFY(end.blockFormat().topMargin() > 0 && end.blockFormat().textIndent() > 0);

    // A line break that comes once a part is full ends it; before, it stays a line break.
    const QByteArray full = manyWords(RtfReader::kMaxParagraph);
    QVERIFY(!full.endsWith(' '));
    RtfReader::read("{\\rtf1 " + full + "\\line suite}", doc);
    QCOMPARE(doc.toRawText(), QString::fromLatin1(full) + kPar + QStringLiteral("suite"));
    RtfReader::read("{\\rtf1 court\\line suite}", doc);
    QCOMPARE(doc.toRawText(), QStringLiteral("court\u2028suite"));
}

void tst_RtfReader::layoutGrowsInStepWithLength_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QByteArray>("small");
    QTest::newRow("rich text, one word") << true << unbrokenWord(4000);
    QTest::newRow("rich text, words") << true << manyWords(4000);
    QTest::newRow("plain text, one word") << false << unbrokenWord(4000);
    QTest::newRow("plain text, words") << false << manyWords(4000);
}

// Reading a help of one paragraph and laying it all out at the read-me window's width takes
// about a hundred times as long for a paragraph a hundred times longer: a word of the whole
// paragraph's length took ten thousand times as long.
void tst_RtfReader::layoutGrowsInStepWithLength()
{
    QFETCH(bool, rich);
    QFETCH(QByteArray, small);
    QByteArray large = small.repeated(100);
    if (!small.contains(' '))
        large = unbrokenWord(large.size());
    const auto show = [rich](const QByteArray& text) {
        QTextDocument doc;
        if (rich)
            RtfReader::read("{\\rtf1\\ansi " + text + "}", doc);
        else
            RtfReader::readPlain(text, doc);
        doc.setTextWidth(537);
        (void)doc.documentLayout()->documentSize();
    };
    const double growth = timeGrowth(show, small, large);
    QVERIFY2(growth < kSquareShare * 100 * 100, qPrintable(QStringLiteral("%1 times as long").arg(growth)));
}

void tst_RtfReader::plainTextInSteps_data()
{
    // Plain text is decoded in steps of 64 KiB: lines of a hundred bytes up to one byte before
    // the end of the first step.
    const QByteArray step = QByteArray(QByteArray(99, 'a') + '\n').repeated(655) + QByteArray(35, 'a');
    QVERIFY(step.size() == 64 * 1024 - 1);
    QString shown = QString::fromLatin1(step).replace(u'\n', kPar);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("raw");
    QTest::newRow("CR LF across two steps") << step + "\r\nb" << shown + kPar + "b";
    QTest::newRow("UTF-8 character across two steps") << step + "\xc3\xa9" << shown + u'\u00e9';
    // Not UTF-8 only far into the file: the whole file is Windows-1252.
    QTest::newRow("Windows-1252 from the second step on")
        << "caf\xc3\xa9\n" + step + "\n" + step + "\xe9" << QStringLiteral("caf\u00c3\u00a9") + kPar + shown + kPar + shown + u'\u00e9';
}

void tst_RtfReader::plainTextInSteps()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, raw);
    QTextDocument doc;
    RtfReader::readPlain(bytes, doc);
    QCOMPARE(doc.toRawText(), raw);
}

void tst_RtfReader::shownUpToTheLimits_data()
{
    using namespace RtfReader;
    QTest::addColumn<QByteArray>("full");   // a help that reaches a limit
    QTest::addColumn<QByteArray>("beyond"); // the same with one more
    QTest::addColumn<Kept>("kept");         // what stays of the full help's text
    const auto rich = [](const QByteArray& body) { return "{\\rtf1\\ansi " + body + "}"; };
    // One paragraph of words, the last one cut short by the limit.
    const QByteArray words = manyWords(kMaxShownCharacters);
    QTest::newRow("characters") << words << words + "k" << Kept::WholeWords;
    QTest::newRow("characters in rich text") << rich(words) << rich(words + "k") << Kept::WholeWords;
    QTest::newRow("lines of plain text") << QByteArray(kMaxShownLines, '\n') << QByteArray(kMaxShownLines + 1, '\n')
                                         << Kept::All;
    const QByteArray paragraphs = QByteArray("\\par ").repeated(kMaxShownLines);
    QTest::newRow("paragraphs") << rich(paragraphs) << rich(paragraphs + "\\par ") << Kept::All;
    // Line breaks in paragraphs of a hundred lines.
    const QByteArray breaks = (QByteArray("\\line ").repeated(99) + "\\par ").repeated(kMaxShownLines / 100);
    QTest::newRow("line breaks") << rich(breaks) << rich(breaks + "\\line ") << Kept::WholeParagraphs;
    // One paragraph of tabs: no word.
    const QByteArray tabs = QByteArray("\\tab ").repeated(kMaxShownCharacters / kTabRoom);
    QTest::newRow("tabs") << rich(tabs) << rich(tabs + "\\tab ") << Kept::WholeWords;
    // At 24 pt a character takes the room of four, at the largest size of 18 632.
    const QByteArray large = manyWords(kMaxShownCharacters / 4);
    QTest::newRow("characters at 24 pt") << rich("\\fs48 " + large) << rich("\\fs48 " + large + "k") << Kept::WholeWords;
    const QByteArray largest = manyWords(kMaxShownCharacters / (3276 * 3276 / 576));
    QTest::newRow("characters at the largest size")
        << rich("\\fs3276 " + largest) << rich("\\fs3276 " + largest + "k") << Kept::WholeWords;
    // A character of another script than Latin takes the room of three, and a change of script
    // counts as a change of format.
    const QByteArray arabic = QByteArray("\\u1575?\\u1575?\\u1575? ").repeated(kMaxShownCharacters / (3 * kRareRoom + 1));
    QTest::newRow("characters of another script") << rich(arabic) << rich(arabic + "\\u1575?") << Kept::WholeWords;
    const QByteArray scripts = "\\par a" + QByteArray("\\u1575?a").repeated(250);
    const QByteArray allScripts = scripts.repeated(kMaxFormatChanges / 500);
    QTest::newRow("changes of script") << rich(allScripts) << rich(allScripts + "\\u1575?") << Kept::WholeParagraphs;
    const QByteArray largeParagraphs = QByteArray("\\par ").repeated(kMaxShownLines / 4);
    QTest::newRow("paragraphs at 24 pt") << rich("\\fs48 " + largeParagraphs) << rich("\\fs48 " + largeParagraphs + "\\par ")
                                         << Kept::All;
    // Paragraphs of 500 changes of format each, fewer than a part holds.
    const QByteArray changes = "\\par a" + QByteArray("\\b a\\b0 a").repeated(250);
    const QByteArray allChanges = changes.repeated(kMaxFormatChanges / 500);
    QTest::newRow("changes of format") << rich(allChanges) << rich(allChanges + "\\b a") << Kept::WholeParagraphs;
}

// Up to each limit the whole text is shown; one character, line or change of format more and
// the text stops at the end of the last paragraph that fits whole, or within a paragraph
// longer than the limits on its own, at the end of its last word that fits; the note that
// the rest is not shown follows.
void tst_RtfReader::shownUpToTheLimits()
{
    QFETCH(QByteArray, full);
    QFETCH(QByteArray, beyond);
    QFETCH(Kept, kept);
    const auto read = [](const QByteArray& data, QTextDocument& doc) {
        if (RtfReader::isRtf(data))
            RtfReader::read(data, doc);
        else
            RtfReader::readPlain(data, doc);
    };
    QTextDocument whole;
    read(full, whole);
    QVERIFY(whole.lastBlock().text() != RtfReader::cutNote());
    QVERIFY(!whole.toRawText().contains(RtfReader::cutNote()));
    QTextDocument cut;
    read(beyond, cut);
    QCOMPARE(cut.lastBlock().text(), RtfReader::cutNote());
    const QString shown = textBeforeNote(cut);
    const QString expected = ::kept(whole.toRawText().remove(QChar(RtfReader::kBreakOpportunity)), kept);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
}

void tst_RtfReader::cutAtTheEndOfAParagraph_data()
{
    using namespace RtfReader;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("paragraphs"); // those shown, whole
    QTest::addColumn<QStringList>("bold");       // the bold text of each

    // Paragraphs of 1 001 characters: the limit falls in the middle of one.
    Help characters;
    while (characters.paragraphs.size() < kMaxShownCharacters / 1001)
        characters.add(1001);
    // The next one goes beyond the limit after 502 of its characters.
    QStringList shown = characters.paragraphs;
    QStringList bold = characters.bold;
    characters.add(1001, "la fin en gras");
    characters.add(1001);
    QTest::newRow("characters") << characters.file() << shown << bold;

    // Paragraphs of six line breaks: the 30 001st line falls on the sixth of one.
    Help lines;
    while (lines.paragraphs.size() < kMaxShownLines / 7)
        lines.add(40, "en gras", 6);
    shown = lines.paragraphs;
    bold = lines.bold;
    lines.add(40, "en gras", 6);
    lines.add(40);
    QTest::newRow("lines") << lines.file() << shown << bold;

    // Paragraphs of eighteen changes of format, nine words in bold between plain ones: the
    // 50 001st change falls on the eighth bold word of one.
    Help changes;
    const QByteArray nineBold = QByteArray("gras} mot {\\b ").repeated(8) + "gras";
    while (changes.paragraphs.size() < kMaxFormatChanges / 18)
        changes.add(40, nineBold);
    shown = changes.paragraphs;
    bold = changes.bold;
    changes.add(40, nineBold);
    changes.add(40);
    for (QString& b : bold)
        b.remove(QStringLiteral("} mot {\\b "));
    for (QString& p : shown)
        p.replace(QStringLiteral("} mot {\\b "), QStringLiteral(" mot "));
    QTest::newRow("changes of format") << changes.file() << shown << bold;

    // A paragraph that the limits would show whole in a help of its own, after 800 000
    // characters: not shown.
    Help longLast;
    while (longLast.paragraphs.size() < 800)
        longLast.add(1000);
    shown = longLast.paragraphs;
    bold = longLast.bold;
    longLast.add(1000000);
    longLast.add(1000);
    QTest::newRow("a long paragraph that fits on its own") << longLast.file() << shown << bold;

    // Plain text: lines of 1 001 characters.
    QByteArray plain;
    qsizetype length = 0;
    shown.clear();
    for (int i = 0; length < kMaxShownCharacters + 2000; ++i) {
        const QByteArray line = QByteArray::number(i) + " " + manyWords(1001);
        length += line.size();
        if (length <= kMaxShownCharacters)
            shown << QString::fromLatin1(line);
        plain += line + "\r\n";
    }
    QTest::newRow("plain text") << plain << shown << QStringList(shown.size(), QString());
}

// A help beyond the limits shows its paragraphs up to the last one that fits whole, in their
// formats, then the note; nothing of the paragraph that goes beyond a limit, nor of the rest.
void tst_RtfReader::cutAtTheEndOfAParagraph()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, bold);
    QTextDocument doc;
    if (RtfReader::isRtf(file))
        RtfReader::read(file, doc);
    else
        RtfReader::readPlain(file, doc);
    const QString shown = textBeforeNote(doc);
    const QString expected = paragraphs.join(kPar);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY2(shown == expected, qPrintable(shown.right(80)));
    // Each paragraph in its block, the last one too, with its words in bold.
    QCOMPARE(doc.blockCount(), paragraphs.size() + 1);
    for (const int block : {0, int(paragraphs.size()) - 1})
        QCOMPARE(boldTextOf(doc, block), bold[block]);
    // The note stays in its own format.
    QTextCursor note(doc.lastBlock());
    note.movePosition(QTextCursor::NextCharacter);
    QVERIFY(note.charFormat().fontItalic());
    QVERIFY(note.charFormat().fontWeight() != QFont::Bold);
}

void tst_RtfReader::longParagraphCutAtAWord_data()
{
    using namespace RtfReader;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("heading"); // the paragraph before the long one
    QTest::addColumn<QString>("kept");    // what is shown of the long one

    // Sentences of a player's help, words of every length between blanks.
    const QStringList sentences = {
        QStringLiteral("Le joueur choisit d\u2019abord un profil, qui fixe ses comp\u00e9tences de d\u00e9part."),
        QStringLiteral("Chaque point au-del\u00e0 de la moyenne co\u00fbte davantage\u00a0; les langues viennent ensuite."),
        QStringLiteral("Kessport la grise garde ses secrets\u00a0: ruelles, quais et tours de la vieille ville."),
        QStringLiteral("Un pouvoir mutant tir\u00e9 au sort reste secret jusqu\u2019\u00e0 l\u2019enregistrement de la feuille."),
    };
    QString text;
    for (int i = 0; text.size() < 2 * kMaxShownCharacters; ++i)
        text += sentences[i % sentences.size()] + (i % 5 == 4 ? QStringLiteral("\t") : QStringLiteral(" "));
    const QByteArray paragraph = "\\pard\\sa240\\fi300 " + richText(text);
    const auto rich = [](const QByteArray& body) { return "{\\rtf1\\ansi " + body + "\\par Suite.\\par}"; };
    QTest::newRow("the first paragraph") << rich(paragraph) << QString()
                                         << wholeWordsWithin(text, kMaxShownCharacters);
    const QString title = QStringLiteral("Titre");
    QTest::newRow("after a heading") << rich("{\\b\\fs32 Titre}\\par " + paragraph) << title
                                     << wholeWordsWithin(text, kMaxShownCharacters - title.size());

    // The character that does not fit follows a no-break space: the number before it stays
    // with it.
    QString number = QString::fromLatin1(manyWords(kMaxShownCharacters - 4));
    number.back() = u'x';
    QTest::newRow("a no-break space binds two words")
        << rich("\\pard " + number.toLatin1() + " 10\\~% suite") << QString() << number;

    // Changes of format inside words: the 50 001st falls in the word after 25 000 phrases.
    const QByteArray phrase = "Ke{\\b ss}port la grise ";
    QTest::newRow("changes of format inside words")
        << rich(phrase.repeated(30000)) << QString() << QStringLiteral("Kessport la grise ").repeated(25000).trimmed();
    // At 48 pt a line break takes the room of 16: the 1 876th goes beyond the limit, and the
    // word before it is the last one shown.
    QTest::newRow("line breaks") << rich("\\fs96 " + QByteArray("a\\line ").repeated(2000)) << QString()
                                 << QStringLiteral("a\u2028").repeated(1876).chopped(1);
    // No word of it ends within the limits: nothing of it is shown.
    const QByteArray word = unbrokenWord(kMaxShownCharacters + 10);
    QTest::newRow("one word") << rich(word) << QString() << QString();
    QTest::newRow("one word after a heading") << rich("Titre\\par " + word) << title << QString();
}

// A paragraph longer than the limits on its own could never be shown whole: it is shown up to
// the end of its last word that fits, never in the middle of a word, and its part shown takes
// the space after the paragraph.
void tst_RtfReader::longParagraphCutAtAWord()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, heading);
    QFETCH(QString, kept);
    QTextDocument doc;
    RtfReader::read(file, doc);
    QString shown = textBeforeNote(doc);
    if (!heading.isEmpty()) {
        QCOMPARE(doc.firstBlock().text(), heading);
        QVERIFY(shown.startsWith(heading));
        shown.remove(0, heading.size() + (kept.isEmpty() ? 0 : 1));
    }
    // The parts of the paragraph joined.
    shown.remove(kPar);
    QCOMPARE(shown.size(), kept.size());
    QVERIFY2(shown == kept, qPrintable(shown.right(40) + QStringLiteral(" | ") + kept.right(40)));
    QCOMPARE(doc.blockCount() == 1, kept.isEmpty() && heading.isEmpty());
    if (!kept.isEmpty())
        QCOMPARE(doc.lastBlock().previous().blockFormat().bottomMargin() > 0, file.contains("\\sa240"));
}

// The note is a paragraph of its own after the last text shown, in the document's own colour,
// and nothing after it is read.
void tst_RtfReader::cutNoteEndsTheTextShown()
{
    QCOMPARE(RtfReader::cutNote(),
             QStringLiteral("(\u2026) La suite de l\u2019aide n\u2019est pas affich\u00e9e\u00a0: elle d\u00e9passe ce que "
                            "cette fen\u00eatre peut montrer."));
    QTextDocument doc;
    const QByteArray text = manyWords(RtfReader::kMaxShownCharacters + 100);
    RtfReader::read("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}\\qc\\sb600\\cf1\\b\\fs30 " + text + "}", doc);
    const QTextBlock note = doc.lastBlock();
    QCOMPARE(note.text(), RtfReader::cutNote());
    QCOMPARE(note.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QTextCursor c(note);
    c.movePosition(QTextCursor::NextCharacter);
    QVERIFY(c.charFormat().fontItalic());
    QVERIFY(c.charFormat().fontWeight() != QFont::Bold);
    QVERIFY(!c.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!c.charFormat().hasProperty(QTextFormat::FontPointSize));
    // The text before it keeps its own format.
    const QTextBlock last = note.previous();
    QCOMPARE(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(last.charFormat().foreground().color(), QColor(200, 0, 0));
}

void tst_RtfReader::hiddenGroupsCostTheirReading_data()
{
    QTest::addColumn<QByteArray>("small"); // a help of some 100 KB
    QTest::addColumn<QByteArray>("large"); // the same hidden content a hundred times
    const QByteArray hex = QByteArray("89504e470d0a1a0a0000000d49484452\r\n").repeated(3000);
    const auto picture = [&hex](int times) {
        return "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + hex.repeated(times) + "}}b}";
    };
    QTest::newRow("a picture") << picture(1) << picture(100);
    const auto groups = [](int times) { return "{\\rtf1 " + QByteArray("{\\*\\x{\\y}{}}").repeated(10000 * times) + "b}"; };
    QTest::newRow("skipped groups") << groups(1) << groups(100);
    const auto words = [](int times) { return "{\\rtf1 " + QByteArray("\\b\\i0\\zz ").repeated(10000 * times) + "b}"; };
    QTest::newRow("control words that show nothing") << words(1) << words(100);
    const auto empty = [](int times) { return "{\\rtf1 " + QByteArray("{}").repeated(50000 * times) + "b}"; };
    QTest::newRow("empty groups") << empty(1) << empty(100);
    const auto colours = [](int times) {
        return "{\\rtf1{\\colortbl;" + QByteArray("\\red1\\green2\\blue3;").repeated(5000 * times) + "}b}";
    };
    QTest::newRow("a colour table") << colours(1) << colours(100);
}

// What is not shown takes a time in step with its size: a hundred times as much takes about a
// hundred times as long.
void tst_RtfReader::hiddenGroupsCostTheirReading()
{
    QFETCH(QByteArray, small);
    QFETCH(QByteArray, large);
    QTextDocument doc;
    RtfReader::read(large, doc);
    QVERIFY(doc.toRawText().endsWith(u'b'));
    const auto read = [](const QByteArray& rtf) {
        QTextDocument document;
        RtfReader::read(rtf, document);
    };
    const double growth = timeGrowth(read, small, large);
    QVERIFY2(growth < kSquareShare * 100 * 100, qPrintable(QStringLiteral("%1 times as long").arg(growth)));
}

QTEST_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
