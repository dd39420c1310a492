#include "services/RtfReader.h"

#include "refdata/Conversions.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

constexpr int kMaxWordLength = 32;
constexpr int kMaxColours = 1024;
// A control word's number stops growing here: far above any value the reader uses, and ten
// times below the 32-bit limit, so that no step of its reading can overflow.
constexpr int kParamLimit = 1000000000;

// Control words the reader acts on.
enum class Word {
    Par, Line, Tab, Pard, Plain, Bold, Italic, Underline, UnderlineNone, FontSize, Colour,
    AlignLeft, AlignCentre, AlignRight, AlignJustify, SpaceBefore, SpaceAfter, LeftIndent,
    FirstIndent, RightIndent, UnicodeSkip, Unicode, Bin, ColourTable, Red, Green, Blue, Skip,
    Char, Cell,
};

struct WordInfo {
    Word word;
    char16_t ch = 0; // for Word::Char
};

const QHash<QByteArray, WordInfo>& words()
{
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t;
        t.insert("par", {Word::Par});
        t.insert("sect", {Word::Par});
        t.insert("page", {Word::Par});
        t.insert("row", {Word::Par});
        t.insert("line", {Word::Line});
        t.insert("tab", {Word::Tab});
        t.insert("cell", {Word::Cell});
        t.insert("pard", {Word::Pard});
        t.insert("plain", {Word::Plain});
        t.insert("b", {Word::Bold});
        t.insert("i", {Word::Italic});
        for (const char* u : {"ul", "uld", "uldb", "uldash", "ulw", "ulth", "ulwave", "uldashd"})
            t.insert(u, {Word::Underline});
        t.insert("ulnone", {Word::UnderlineNone});
        t.insert("fs", {Word::FontSize});
        t.insert("cf", {Word::Colour});
        t.insert("ql", {Word::AlignLeft});
        t.insert("qc", {Word::AlignCentre});
        t.insert("qr", {Word::AlignRight});
        t.insert("qj", {Word::AlignJustify});
        t.insert("sb", {Word::SpaceBefore});
        t.insert("sa", {Word::SpaceAfter});
        t.insert("li", {Word::LeftIndent});
        t.insert("fi", {Word::FirstIndent});
        t.insert("ri", {Word::RightIndent});
        t.insert("uc", {Word::UnicodeSkip});
        t.insert("u", {Word::Unicode});
        t.insert("bin", {Word::Bin});
        t.insert("colortbl", {Word::ColourTable});
        t.insert("red", {Word::Red});
        t.insert("green", {Word::Green});
        t.insert("blue", {Word::Blue});
        t.insert("emdash", {Word::Char, u'\u2014'});
        t.insert("endash", {Word::Char, u'\u2013'});
        t.insert("bullet", {Word::Char, u'\u2022'});
        t.insert("lquote", {Word::Char, u'\u2018'});
        t.insert("rquote", {Word::Char, u'\u2019'});
        t.insert("ldblquote", {Word::Char, u'\u201C'});
        t.insert("rdblquote", {Word::Char, u'\u201D'});
        t.insert("emspace", {Word::Char, u'\u2003'});
        t.insert("enspace", {Word::Char, u'\u2002'});
        // Destinations whose content is not part of the visible text.
        for (const char* d :
             {"fonttbl", "stylesheet", "info", "pict", "object", "objdata", "header", "headerl",
              "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
              "annotation", "atnid", "atnauthor", "fldinst", "filetbl", "listtable",
              "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
              "colorschememapping", "datastore", "latentstyles", "bkmkstart", "bkmkend",
              "nonshppict", "shpinst", "template", "docvar", "userprops", "pgdsctbl", "xe", "tc",
              "txe"})
            t.insert(d, {Word::Skip});
        return t;
    }();
    return table;
}

enum class Dest { Text, Skip, ColourTable };

struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's own font size
    int colour = 0;     // entry of the colour table; 0 is the automatic colour
    Qt::Alignment align = Qt::AlignLeft;
    int spaceBefore = 0; // twips
    int spaceAfter = 0;
    int leftIndent = 0;
    int firstIndent = 0;
    int rightIndent = 0;
    int uc = 1; // characters that stand in for one \u character
    Dest dest = Dest::Text;

    void resetParagraph()
    {
        align = Qt::AlignLeft;
        spaceBefore = spaceAfter = leftIndent = firstIndent = rightIndent = 0;
    }
    void resetCharacter()
    {
        bold = italic = underline = false;
        halfPoints = 0;
        colour = 0;
    }
};

double twipsToPoints(int twips)
{
    return twips / 20.0;
}

class Parser {
public:
    Parser(const QByteArray& data, QTextDocument& doc)
        : m_p(data.constData()), m_end(data.constData() + data.size()), m_cursor(&doc)
    {
    }

    void run()
    {
        m_cursor.beginEditBlock();
        while (m_p < m_end) {
            const char c = *m_p++;
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': control(); break;
            case '\r':
            case '\n': break;
            default: byte(static_cast<unsigned char>(c)); break;
            }
        }
        finish();
    }

    // Text that is not rich text: every character as it is, each line a paragraph.
    void runPlain(const QString& text)
    {
        m_cursor.beginEditBlock();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
                if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                    ++i;
                paragraph();
            } else if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                appendText(QStringView(text).mid(i, 2));
                ++i;
            } else {
                appendText(QStringView(text).mid(i, 1));
            }
        }
        finish();
    }

private:
    void openGroup()
    {
        m_skipChars = 0;
        if (int(m_stack.size()) < RtfReader::kMaxDepth)
            m_stack.push_back(m_state);
        else
            ++m_overflow;
    }

    void closeGroup()
    {
        m_skipChars = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return; // a stray closing brace
        if (m_state.dest == Dest::ColourTable)
            endColourEntry(false);
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    void byte(unsigned char b)
    {
        if (b == '\t') {
            text(u'\t');
            return;
        }
        if (b < 0x20 || b == 0x7F)
            return;
        if (m_state.dest == Dest::ColourTable) {
            if (b == ';')
                endColourEntry(true);
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        text(fnc1252Char(b));
    }

    void control()
    {
        if (m_p >= m_end)
            return; // a lone backslash at the end
        const char c = *m_p;
        if (!isLetter(c)) {
            ++m_p;
            symbol(c);
            return;
        }
        QByteArray word;
        while (m_p < m_end && isLetter(*m_p)) {
            if (word.size() < kMaxWordLength)
                word.append(*m_p);
            ++m_p;
        }
        bool hasParam = false;
        int param = 0;
        if (m_p < m_end && (isDigit(*m_p) || (*m_p == '-' && m_p + 1 < m_end && isDigit(m_p[1])))) {
            bool negative = false;
            if (*m_p == '-') {
                negative = true;
                ++m_p;
            }
            while (m_p < m_end && isDigit(*m_p)) {
                const int digit = *m_p - '0';
                param = param > (kParamLimit - digit) / 10 ? kParamLimit : param * 10 + digit;
                ++m_p;
            }
            if (negative)
                param = -param;
            hasParam = true;
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        controlWord(word, hasParam, param);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            byte(static_cast<unsigned char>(c));
            return;
        case '\'': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_p < m_end && hexValue(*m_p) >= 0) {
                value = value * 16 + hexValue(*m_p);
                ++m_p;
                ++digits;
            }
            if (digits == 2)
                byte(static_cast<unsigned char>(value));
            return;
        }
        case '~': character(u'\u00A0'); return;
        case '_': character(u'\u2011'); return;
        case '*': m_state.dest = Dest::Skip; return;
        case '\r':
        case '\n': controlWord("par", false, 0); return;
        default: return; // \- (optional hyphen), \| and other symbols show nothing
        }
    }

    void controlWord(const QByteArray& word, bool hasParam, int param)
    {
        const auto it = words().constFind(word);
        if (it == words().constEnd())
            return;
        const bool on = !hasParam || param != 0;
        const Word w = it->word;
        if (w != Word::Unicode)
            m_skipChars = 0;
        switch (w) {
        case Word::Par: paragraph(); break;
        case Word::Line: character(u'\u2028'); break;
        case Word::Tab:
        case Word::Cell: character(u'\t'); break;
        case Word::Char: character(it->ch); break;
        case Word::Pard: m_state.resetParagraph(); break;
        case Word::Plain: m_state.resetCharacter(); break;
        case Word::Bold: m_state.bold = on; break;
        case Word::Italic: m_state.italic = on; break;
        case Word::Underline: m_state.underline = on; break;
        case Word::UnderlineNone: m_state.underline = false; break;
        case Word::FontSize: m_state.halfPoints = (hasParam && param > 0) ? qMin(param, 3276) : 0; break;
        case Word::Colour: m_state.colour = hasParam ? param : 0; break;
        case Word::AlignLeft: m_state.align = Qt::AlignLeft; break;
        case Word::AlignCentre: m_state.align = Qt::AlignHCenter; break;
        case Word::AlignRight: m_state.align = Qt::AlignRight; break;
        case Word::AlignJustify: m_state.align = Qt::AlignJustify; break;
        case Word::SpaceBefore: m_state.spaceBefore = clampTwips(param); break;
        case Word::SpaceAfter: m_state.spaceAfter = clampTwips(param); break;
        case Word::LeftIndent: m_state.leftIndent = clampTwips(param); break;
        case Word::FirstIndent: m_state.firstIndent = qBound(-31680, param, 31680); break;
        case Word::RightIndent: m_state.rightIndent = clampTwips(param); break;
        case Word::UnicodeSkip: m_state.uc = qBound(0, param, 10); break;
        case Word::Unicode:
            if (hasParam) {
                unicode(param);
                m_skipChars = m_state.uc;
            }
            break;
        case Word::Bin: {
            const qsizetype n = hasParam ? qMax(0, param) : 0;
            m_p += qMin<qsizetype>(n, m_end - m_p);
            break;
        }
        case Word::ColourTable:
            m_state.dest = Dest::ColourTable;
            m_red = m_green = m_blue = -1;
            break;
        case Word::Red: m_red = qBound(0, param, 255); break;
        case Word::Green: m_green = qBound(0, param, 255); break;
        case Word::Blue: m_blue = qBound(0, param, 255); break;
        case Word::Skip: m_state.dest = Dest::Skip; break;
        }
        // Paragraph properties set after the last text still belong to its paragraph.
        if (m_state.dest == Dest::Text && isParagraphWord(w))
            m_lastTextState = m_state;
    }

    static bool isParagraphWord(Word w)
    {
        switch (w) {
        case Word::Pard:
        case Word::AlignLeft:
        case Word::AlignCentre:
        case Word::AlignRight:
        case Word::AlignJustify:
        case Word::SpaceBefore:
        case Word::SpaceAfter:
        case Word::LeftIndent:
        case Word::FirstIndent:
        case Word::RightIndent: return true;
        default: return false;
        }
    }

    static int clampTwips(int v) { return qBound(0, v, 31680); }

    void unicode(int value)
    {
        // Values above 32767 are written as negative 16-bit numbers.
        if (value < 0)
            value += 65536;
        if (value < 0 || value > 0xFFFF) {
            character(u'\uFFFD');
            return;
        }
        const char16_t unit = char16_t(value);
        if (QChar::isHighSurrogate(unit)) {
            m_highSurrogate = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            if (m_highSurrogate) {
                const char16_t high = m_highSurrogate;
                m_highSurrogate = 0;
                if (m_state.dest == Dest::Text) {
                    const char16_t pair[2] = {high, unit};
                    appendText(QStringView(pair, 2));
                }
                return;
            }
            character(u'\uFFFD');
            return;
        }
        if (unit < 0x20 && unit != u'\t')
            return;
        character(unit);
    }

    // A character written by a control word or symbol (never a colour-table separator).
    void character(char16_t ch)
    {
        if (m_state.dest != Dest::Text)
            return;
        text(ch);
    }

    void text(char16_t ch)
    {
        if (m_state.dest != Dest::Text)
            return;
        appendText(QStringView(&ch, 1));
    }

    // One character of the text, or a surrogate pair, in the current format.
    void appendText(QStringView s)
    {
        if (m_highSurrogate) {
            m_highSurrogate = 0;
            const char16_t replacement = u'\uFFFD';
            appendText(QStringView(&replacement, 1));
        }
        const char16_t ch = s.front().unicode();
        // In an over-long paragraph a line break ends the part.
        if (ch == u'\u2028' && m_paragraphLength >= RtfReader::kMaxParagraph) {
            continueParagraph();
            return;
        }
        const QTextCharFormat& fmt = currentCharFormat();
        if (!m_pending.isEmpty() && fmt != m_pendingFormat)
            flush();
        m_pendingFormat = fmt;
        m_lastTextState = m_state;
        if (breaksRun(ch)) {
            m_runLength = 0;
        } else if (++m_runLength > RtfReader::kMaxUnbrokenRun) {
            const char16_t breakOpportunity = RtfReader::kBreakOpportunity;
            put(QStringView(&breakOpportunity, 1));
            if (m_paragraphLength >= RtfReader::kMaxParagraph)
                continueParagraph();
            m_runLength = 1;
        }
        put(s);
        if (breaksRun(ch) && m_paragraphLength >= RtfReader::kMaxParagraph)
            continueParagraph();
    }

    // Characters after which a line may break.
    static bool breaksRun(char16_t ch)
    {
        return ch == u' ' || ch == u'\t' || ch == u'-' || ch == u'\u2028' || ch == RtfReader::kBreakOpportunity;
    }

    void put(QStringView s)
    {
        m_pending.append(s);
        m_paragraphLength += s.size();
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        m_cursor.insertText(m_pending, m_pendingFormat);
        m_pending.clear();
    }

    void paragraph()
    {
        if (m_state.dest != Dest::Text)
            return;
        flush();
        setPartFormat(partFormat(m_state, true));
        insertBlock(blockFormat(m_state), currentCharFormat());
        m_continued = false;
        m_paragraphLength = 0;
        m_runLength = 0;
        m_lastTextState = m_state;
    }

    // Ends the part of an over-long paragraph read so far; the paragraph goes on in a new one.
    void continueParagraph()
    {
        flush();
        setPartFormat(partFormat(m_state, false));
        insertBlock(blockFormat(m_state), m_pendingFormat);
        m_continued = true;
        m_paragraphLength = 0;
        m_runLength = 0;
    }

    void finish()
    {
        flush();
        setPartFormat(partFormat(m_lastTextState, true));
        m_cursor.endEditBlock();
    }

    // Gives the current block its format, unless it has it already: most paragraphs keep the
    // format they began with.
    void setPartFormat(const QTextBlockFormat& f)
    {
        if (f != m_blockFormat) {
            m_cursor.setBlockFormat(f);
            m_blockFormat = f;
        }
    }

    void insertBlock(const QTextBlockFormat& f, const QTextCharFormat& c)
    {
        m_cursor.insertBlock(f, c);
        m_blockFormat = f;
    }

    // The character format of the current state, made again only when the state's character
    // properties have changed.
    const QTextCharFormat& currentCharFormat()
    {
        const CharKey key{m_state.bold, m_state.italic, m_state.underline, m_state.halfPoints, m_state.colour,
                          int(m_colours.size())};
        if (!m_charFormatMade || !(key == m_charKey)) {
            m_charFormat = charFormat(m_state);
            m_charKey = key;
            m_charFormatMade = true;
        }
        return m_charFormat;
    }

    // The format of the current part of a paragraph: the parts of an over-long one keep no
    // space between them and only the first is indented.
    QTextBlockFormat partFormat(const State& s, bool last) const
    {
        QTextBlockFormat f = blockFormat(s);
        if (m_continued) {
            f.clearProperty(QTextFormat::BlockTopMargin);
            f.clearProperty(QTextFormat::TextIndent);
        }
        if (!last)
            f.clearProperty(QTextFormat::BlockBottomMargin);
        return f;
    }

    void endColourEntry(bool explicitEnd)
    {
        if (!explicitEnd && m_red < 0 && m_green < 0 && m_blue < 0)
            return;
        if (m_colours.size() < kMaxColours) {
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colours.append(QColor()); // the automatic colour
            else
                m_colours.append(QColor(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue)));
        }
        m_red = m_green = m_blue = -1;
    }

    QTextCharFormat charFormat(const State& s) const
    {
        QTextCharFormat f;
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setFontUnderline(true);
        if (s.halfPoints > 0)
            f.setFontPointSize(s.halfPoints / 2.0);
        if (s.colour > 0 && s.colour < m_colours.size() && m_colours.at(s.colour).isValid())
            f.setForeground(m_colours.at(s.colour));
        return f;
    }

    static QTextBlockFormat blockFormat(const State& s)
    {
        QTextBlockFormat f;
        f.setAlignment(s.align);
        if (s.spaceBefore)
            f.setTopMargin(twipsToPoints(s.spaceBefore) * 96.0 / 72.0);
        if (s.spaceAfter)
            f.setBottomMargin(twipsToPoints(s.spaceAfter) * 96.0 / 72.0);
        if (s.leftIndent)
            f.setLeftMargin(twipsToPoints(s.leftIndent) * 96.0 / 72.0);
        if (s.rightIndent)
            f.setRightMargin(twipsToPoints(s.rightIndent) * 96.0 / 72.0);
        if (s.firstIndent)
            f.setTextIndent(twipsToPoints(s.firstIndent) * 96.0 / 72.0);
        return f;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    struct CharKey {
        bool bold, italic, underline;
        int halfPoints, colour, colours;
        bool operator==(const CharKey&) const = default;
    };

    const char* m_p;
    const char* m_end;
    QTextCursor m_cursor;
    State m_state;
    State m_lastTextState;
    std::vector<State> m_stack;
    int m_overflow = 0;
    int m_skipChars = 0;
    char16_t m_highSurrogate = 0;
    QString m_pending;
    QTextCharFormat m_pendingFormat;
    QTextBlockFormat m_blockFormat; // the format the current block has
    QTextCharFormat m_charFormat;   // of the state's character properties as they were last
    CharKey m_charKey{};
    bool m_charFormatMade = false;
    int m_runLength = 0;       // characters since the last place where a line may break
    qsizetype m_paragraphLength = 0; // characters of the current part of the paragraph
    bool m_continued = false;  // the current part continues an over-long paragraph
    QList<QColor> m_colours;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

} // namespace

bool RtfReader::isRtf(const QByteArray& data)
{
    return data.startsWith("{\\rtf");
}

namespace {

// Builds the document without keeping the steps to undo them: the reader's document is only
// shown, and the steps of a large one would take as much time and memory as the document.
class WithoutUndo {
public:
    explicit WithoutUndo(QTextDocument& doc) : m_doc(doc), m_undo(doc.isUndoRedoEnabled())
    {
        m_doc.clear();
        m_doc.setUndoRedoEnabled(false);
    }
    ~WithoutUndo() { m_doc.setUndoRedoEnabled(m_undo); }
    WithoutUndo(const WithoutUndo&) = delete;
    WithoutUndo& operator=(const WithoutUndo&) = delete;

private:
    QTextDocument& m_doc;
    bool m_undo;
};

} // namespace

void RtfReader::read(const QByteArray& data, QTextDocument& doc)
{
    const WithoutUndo building(doc);
    Parser(data, doc).run();
}

void RtfReader::readPlain(const QString& text, QTextDocument& doc)
{
    const WithoutUndo building(doc);
    const QByteArray none;
    Parser(none, doc).runPlain(text);
}
