#include "services/RtfReader.h"

#include "refdata/Conversions.h"

#include <QColor>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>
#include <string_view>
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

// The control words the reader acts on, in a table of open addressing under a hash cheaper
// than the general one: a file may hold tens of millions of control words.
class WordTable {
public:
    void insert(std::string_view name, WordInfo info)
    {
        size_t i = hash(name);
        while (!m_slots[i].name.empty())
            i = (i + 1) % kSlots;
        m_slots[i] = {name, info};
    }

    const WordInfo* find(std::string_view name) const
    {
        for (size_t i = hash(name);; i = (i + 1) % kSlots) {
            const Slot& slot = m_slots[i];
            if (slot.name.empty())
                return nullptr;
            if (slot.name == name)
                return &slot.info;
        }
    }

private:
    static constexpr size_t kSlots = 512; // more than four times the words
    struct Slot {
        std::string_view name;
        WordInfo info{Word::Par};
    };
    static size_t hash(std::string_view name)
    {
        size_t h = name.size();
        for (const char c : name)
            h = h * 33 + size_t(c);
        return h % kSlots;
    }
    Slot m_slots[kSlots];
};

const WordTable& words()
{
    static const WordTable table = [] {
        WordTable t;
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

// A file may open and close millions of groups, each saving and restoring the state: the state
// fills 48 bytes without a gap, so that it is copied in three whole blocks of 16 bytes, which
// the processor reads back at once, where a copy of parts that overlap would wait.
struct alignas(16) State {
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
    int fill = 0; // unused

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

static_assert(sizeof(State) == 48);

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
            if (m_state.dest == Dest::Skip) {
                skipGroup();
                continue;
            }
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

    // Text that is not rich text: every character as it is, each line a paragraph. It is decoded
    // in steps, and only as far as it is shown.
    void runPlain(const QByteArray& data)
    {
        m_cursor.beginEditBlock();
        const bool utf8 = QByteArrayView(data).isValidUtf8();
        QStringDecoder decoder(QStringDecoder::Utf8);
        constexpr qsizetype kStep = 64 * 1024;
        for (qsizetype at = 0; at < data.size() && !m_cut; at += kStep) {
            const QByteArray bytes = QByteArray::fromRawData(data.constData() + at, qMin(kStep, data.size() - at));
            plainText(utf8 ? decoder.decode(bytes) : fncDecode1252(bytes));
        }
        finish();
    }

private:
    void plainText(const QString& text)
    {
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size && !m_cut; ++i) {
            const QChar c = text.at(i);
            const bool afterCr = m_afterCr;
            m_afterCr = c == u'\r';
            if (c == u'\n' && afterCr)
                continue; // the end of a CR LF
            if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
                paragraph();
            } else if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                appendText(QStringView(text).mid(i, 2));
                ++i;
            } else {
                appendText(QStringView(text).mid(i, 1));
            }
        }
    }

    // Passes over the rest of a group that is not shown, down to its closing brace, which is
    // read as usual: only braces count there, besides the bytes of \bin and the symbols \{ \}
    // and \\. A closing brace that restores no state (a stray one, or one past the deepest
    // nesting kept) leaves the skipping on, as it would in the text.
    void skipGroup()
    {
        qsizetype depth = 0;
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (depth-- == 0) {
                    closeGroup();
                    return;
                }
            } else if (c == '\\' && m_p < m_end) {
                if (!isLetter(*m_p)) {
                    ++m_p;
                    continue;
                }
                const char* word = m_p;
                while (m_p < m_end && isLetter(*m_p))
                    ++m_p;
                if (m_p - word == 3 && std::memcmp(word, "bin", 3) == 0)
                    skipBinary();
            }
        }
    }

    // The bytes of \bin, once its word is read: its number, a blank, and as many bytes.
    void skipBinary()
    {
        qsizetype n = 0;
        const bool negative = m_p < m_end && *m_p == '-';
        if (negative)
            ++m_p;
        while (m_p < m_end && isDigit(*m_p)) {
            n = qMin<qsizetype>(n * 10 + (*m_p - '0'), m_end - m_p);
            ++m_p;
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        if (!negative)
            m_p += qMin<qsizetype>(n, m_end - m_p);
    }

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
        char letters[kMaxWordLength];
        int length = 0;
        while (m_p < m_end && isLetter(*m_p)) {
            if (length < kMaxWordLength)
                letters[length++] = *m_p;
            ++m_p;
        }
        const std::string_view word(letters, size_t(length));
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

    void controlWord(std::string_view word, bool hasParam, int param)
    {
        const WordInfo* it = words().find(word);
        if (!it)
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
        case Word::SpaceBefore: m_state.spaceBefore = clampSpacing(param); break;
        case Word::SpaceAfter: m_state.spaceAfter = clampSpacing(param); break;
        case Word::LeftIndent: m_state.leftIndent = qBound(0, param, RtfReader::kMaxIndentTwips); break;
        case Word::FirstIndent:
            m_state.firstIndent = qBound(-RtfReader::kMaxIndentTwips, param, RtfReader::kMaxIndentTwips);
            break;
        case Word::RightIndent: m_state.rightIndent = qBound(0, param, RtfReader::kMaxIndentTwips); break;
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

    static int clampSpacing(int v) { return qBound(0, v, RtfReader::kMaxSpacingTwips); }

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
        if (m_cut)
            return;
        if (m_highSurrogate) {
            m_highSurrogate = 0;
            const char16_t replacement = u'\uFFFD';
            appendText(QStringView(&replacement, 1));
            if (m_cut)
                return;
        }
        const char16_t ch = s.front().unicode();
        // A blank after a word ends it: the text may stop there.
        const bool blank = endsWord(ch);
        if (blank && m_inWord && !m_counting)
            m_wordEnd = shownEnd();
        m_inWord = !blank;
        if (ch == u'\u2028') {
            // In an over-long paragraph a line break ends the part.
            if (m_paragraphLength >= RtfReader::kMaxParagraph) {
                continueParagraph();
                return;
            }
            if (!take(m_lines, room(m_state), RtfReader::kMaxShownLines))
                return;
        }
        const char32_t code = s.size() == 2 ? QChar::surrogateToUcs4(s[0], s[1]) : char32_t(ch);
        // Characters of no script of their own (blanks, digits, punctuation) go with any.
        const QChar::Script script = QChar::script(code);
        const bool newScript = script > QChar::Script_Common && m_script > QChar::Script_Common && script != m_script;
        if (script > QChar::Script_Common)
            m_script = script;
        const QTextCharFormat& fmt = currentCharFormat();
        if (m_paragraphLength > 0 && (fmt != m_pendingFormat || newScript)) {
            if (!take(m_formatChanges, 1, RtfReader::kMaxFormatChanges))
                return;
            flush();
            if (++m_partFormatChanges > RtfReader::kMaxPartFormatChanges) {
                continueParagraph();
                if (m_cut)
                    return;
            }
        }
        m_pendingFormat = fmt;
        m_lastTextState = m_state;
        if (breaksRun(ch)) {
            m_runLength = 0;
        } else if (++m_runLength > RtfReader::kMaxUnbrokenRun) {
            const char16_t breakOpportunity = RtfReader::kBreakOpportunity;
            if (!put(QStringView(&breakOpportunity, 1)))
                return;
            if (m_paragraphLength >= RtfReader::kMaxParagraph) {
                continueParagraph();
                if (m_cut)
                    return;
            }
            m_runLength = 1;
        }
        if (!put(s, isLatinOrPunctuation(code) ? 1 : RtfReader::kRareRoom))
            return;
        if (breaksRun(ch) && m_paragraphLength >= RtfReader::kMaxParagraph)
            continueParagraph();
    }

    // The room a character, paragraph or line break of the state's font size takes, in
    // characters of 12 pt: the square of its size over 12 pt.
    static qint64 room(const State& s)
    {
        const qint64 halfPoints = s.halfPoints;
        return halfPoints > 24 ? qMax<qint64>(1, halfPoints * halfPoints / (24 * 24)) : 1;
    }

    // Adds `amount` to `used` when it stays within `limit`. When it does not, the current
    // paragraph is not shown whole: the text read so far stays, and the rest of the paragraph is
    // read on, counted but not shown, against the limits alone, to learn whether it could be
    // shown whole in a help of its own. It could not when it does not fit them either: then it
    // is shown up to its last word that fitted (cutInParagraph), and false is returned.
    bool take(qint64& used, qint64 amount, qint64 limit)
    {
        if (used + amount <= limit) {
            used += amount;
            return true;
        }
        if (!m_counting) {
            flush();
            m_counting = true;
            m_cutState = m_lastTextState;
            m_characters -= m_start.characters;
            m_lines -= m_start.lines;
            m_formatChanges -= m_start.formatChanges;
            if (used + amount <= limit) {
                used += amount;
                return true;
            }
        }
        cutInParagraph();
        return false;
    }

    // Blanks, tabs and line breaks; a no-break space binds the words around it.
    static bool endsWord(char16_t ch)
    {
        return QChar::isSpace(ch) && ch != u'\u00A0' && ch != u'\u2007' && ch != u'\u202F';
    }

    // The position in the document where the next character read goes.
    qsizetype shownEnd() const { return m_cursor.position() + m_pending.size(); }

    // Characters after which a line may break.
    static bool breaksRun(char16_t ch)
    {
        return ch == u' ' || ch == u'\t' || ch == u'-' || ch == u'\u2028' || ch == RtfReader::kBreakOpportunity;
    }

    // Latin letters, their accents and the common punctuation, which every font has.
    static bool isLatinOrPunctuation(char32_t code) { return code < 0x0300 || (code >= 0x2000 && code < 0x2150); }

    // Adds a character to the shown text, `rare` times its room; false when the document was
    // cut instead.
    bool put(QStringView s, int rare = 1)
    {
        const qint64 characters = room(m_state) * rare * (s.front() == u'\t' ? RtfReader::kTabRoom : 1);
        if (!take(m_characters, characters, RtfReader::kMaxShownCharacters))
            return false;
        m_pending.append(s);
        m_paragraphLength += s.size();
        return true;
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        if (!m_counting)
            m_cursor.insertText(m_pending, m_pendingFormat);
        m_pending.clear();
    }

    void paragraph()
    {
        if (m_state.dest != Dest::Text || m_cut)
            return;
        if (m_counting) {
            // The paragraph fits the limits on its own: a help without what comes before it would
            // show it whole. So nothing of it is shown here.
            endBeforeParagraph();
            return;
        }
        if (m_lines + room(m_state) > RtfReader::kMaxShownLines) {
            // Its text fits, only not the mark that ends it: the note stands in for that.
            endWithParagraph();
            return;
        }
        m_lines += room(m_state);
        flush();
        setPartFormat(partFormat(m_state, true));
        insertBlock(blockFormat(m_state), currentCharFormat());
        m_continued = false;
        m_paragraphLength = 0;
        m_runLength = 0;
        m_partFormatChanges = 0;
        m_lastTextState = m_state;
        m_start = {m_cursor.position(), m_characters, m_lines, m_formatChanges};
        m_wordEnd = -1;
        m_inWord = false;
    }

    // Ends the part of an over-long paragraph read so far; the paragraph goes on in a new one.
    void continueParagraph()
    {
        if (!take(m_lines, room(m_state), RtfReader::kMaxShownLines))
            return;
        flush();
        setPartFormat(partFormat(m_state, false));
        insertBlock(blockFormat(m_state), m_pendingFormat);
        m_continued = true;
        m_paragraphLength = 0;
        m_runLength = 0;
        m_partFormatChanges = 0;
    }

    void finish()
    {
        if (m_counting) {
            // The file ends within the last paragraph, which fits the limits on its own.
            endBeforeParagraph();
        } else if (!m_cut) {
            flush();
            setPartFormat(partFormat(m_lastTextState, true));
        }
        m_cursor.endEditBlock();
    }

    // The text shown ends with the current paragraph, whole, then the note.
    void endWithParagraph()
    {
        flush();
        setPartFormat(partFormat(m_lastTextState, true));
        addCutNote();
    }

    // A paragraph longer than the limits on its own: it is shown as far as it fitted, back to
    // the end of its last whole word, or not at all when no word of it ended there.
    void cutInParagraph()
    {
        if (m_wordEnd < 0) {
            endBeforeParagraph();
            return;
        }
        removeFrom(m_wordEnd);
        // The part left last ends the paragraph: it takes the space after it.
        const bool continued = m_cursor.block().position() > m_start.position;
        m_cursor.setBlockFormat(partFormat(m_cutState, continued, true));
        addCutNote();
    }

    // The text shown ends with the paragraph before the current one, then the note.
    void endBeforeParagraph()
    {
        removeFrom(m_start.position > 0 ? m_start.position - 1 : 0);
        addCutNote(m_start.position == 0);
    }

    // Removes the text from `position` to the end of the document.
    void removeFrom(qsizetype position)
    {
        m_counting = false;
        m_pending.clear();
        m_cursor.setPosition(int(position));
        m_cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
    }

    // Ends the document with the note that the rest is not shown, in a paragraph of its own
    // (the first one when nothing else is shown); nothing more is read.
    void addCutNote(bool first = false)
    {
        QTextBlockFormat block;
        block.setTopMargin(8);
        QTextCharFormat note;
        note.setFontItalic(true);
        if (first) {
            m_cursor.setBlockFormat(block);
            m_cursor.setBlockCharFormat(note);
        } else {
            m_cursor.insertBlock(block, note);
        }
        m_cursor.insertText(RtfReader::cutNote(), note);
        m_cut = true;
        m_counting = false;
        m_p = m_end;
    }

    // Gives the current block its format, unless it has it already: most paragraphs keep the
    // format they began with.
    void setPartFormat(const QTextBlockFormat& f)
    {
        if (f != m_blockFormat && !m_counting) {
            m_cursor.setBlockFormat(f);
            m_blockFormat = f;
        }
    }

    void insertBlock(const QTextBlockFormat& f, const QTextCharFormat& c)
    {
        if (m_counting)
            return;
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
    QTextBlockFormat partFormat(const State& s, bool last) const { return partFormat(s, m_continued, last); }
    static QTextBlockFormat partFormat(const State& s, bool continued, bool last)
    {
        QTextBlockFormat f = blockFormat(s);
        if (continued) {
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
        // The rest of a full table is passed over.
        if (m_colours.size() == kMaxColours && m_state.dest == Dest::ColourTable)
            m_state.dest = Dest::Skip;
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
    int m_partFormatChanges = 0; // changes of format in the current part
    QChar::Script m_script = QChar::Script_Unknown; // of the last character of a script of its own
    // What is shown so far, against the limits of RtfReader.h.
    qint64 m_characters = 0;
    qint64 m_lines = 0;
    qint64 m_formatChanges = 0;
    bool m_cut = false;      // the document ends with the note; nothing more is read
    // Where the current paragraph begins in the document, and what was shown before it.
    struct Start {
        qsizetype position = 0;
        qint64 characters = 0;
        qint64 lines = 0;
        qint64 formatChanges = 0;
    } m_start;
    qsizetype m_wordEnd = -1; // after the last whole word of the paragraph shown; -1: none yet
    bool m_inWord = false;    // the last character of the paragraph was not a blank
    // The limits were met within the current paragraph: the rest of it is counted, against the
    // limits alone, and not shown. m_cutState is the state where they were met.
    bool m_counting = false;
    State m_cutState;
    bool m_afterCr = false;  // plain text: the last character was a CR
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

void RtfReader::readPlain(const QByteArray& data, QTextDocument& doc)
{
    const WithoutUndo building(doc);
    const QByteArray none;
    Parser(none, doc).runPlain(data);
}

QString RtfReader::cutNote()
{
    return QStringLiteral("(\u2026) La suite de l\u2019aide n\u2019est pas affich\u00e9e\u00a0: elle d\u00e9passe ce que "
                          "cette fen\u00eatre peut montrer.");
}
