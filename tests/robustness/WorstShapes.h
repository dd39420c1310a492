#pragma once
// The worst shapes of each kind of file the program reads (the reference tables, the help, the
// settings store) at a given size: the shortest records or lines, lists of every code, fields
// of a single word, many format changes, the largest font and the widest spacing, pictures and
// other groups that are not shown, random bytes, and a sparse file of 3 GB. The bound
// test and the benchmark write them into the current folder and go along the player's path.

#include "refdata/Loader.h"
#include "services/FrmReadMe.h"
#include "services/RtfReader.h"
#include "services/Settings.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <vector>

namespace WorstShapes {

enum class Kind { Tables, Help, Settings };

// The size bound of a kind of file.
inline qint64 boundOf(Kind kind)
{
    switch (kind) {
    case Kind::Tables: return kMaxTableSize;
    case Kind::Help: return FrmReadMe::kMaxHelpSize;
    case Kind::Settings: return kMaxSettingsSize;
    }
    return 0;
}

// The name of the settings store in the folder of a shape.
inline const char* const kStore = "settings.ini";

struct Shape {
    Kind kind;
    const char* name;
    // Writes the shape's files of `bytes` each into the current folder; false when it cannot.
    std::function<bool(qint64 bytes)> make;
    // False for the file above the bound, which is refused unread.
    bool read = true;
    // For the help, the last paragraph shown when it is known: the end of the text, or the
    // note that the rest is not shown.
    QString end = {};
};

[[nodiscard]] inline bool write(const char* name, const QByteArray& bytes)
{
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file of 3 GB that takes no room on the disk.
[[nodiscard]] inline bool writeSparse(const char* name)
{
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(qint64(3) << 30);
}

// `header` followed by the records `record(i)` for as long as they fit in `bytes`.
inline QByteArray filled(QByteArray out, qint64 bytes, const std::function<QByteArray(int)>& record)
{
    for (int i = 0;; ++i) {
        const QByteArray r = record(i);
        if (out.size() + r.size() > bytes)
            return out;
        out += r;
    }
}

// `piece` repeated for as long as it fits in `bytes`.
inline QByteArray repeatedTo(const QByteArray& piece, qint64 bytes)
{
    return piece.repeated(int(qMax<qint64>(0, bytes / piece.size())));
}

inline QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

inline QByteArray randomBytes(qint64 bytes, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(bytes, Qt::Uninitialized);
    for (char& c : out)
        c = char(random.bounded(256));
    return out;
}

// A text of exactly `bytes` letters: one word, or words.
inline QByteArray text(qint64 bytes, bool oneWord)
{
    return repeatedTo(oneWord ? "Kessportlagrise" : "Kessport la grise ", bytes).leftJustified(bytes, 'k');
}

inline const QByteArray kSworn = "Asserment\xe9";

inline const char* const kTables[] = {"ethnie.txt",          "grade.txt",       "profil.txt",
                                      "skill.txt",           "mutation.txt",    "martial_technic.txt",
                                      "martial_art.txt",     "district.txt"};

// Every table filled with its shortest records: combo boxes and list views of thousands of
// entries, an art for each technique.
inline bool manyRecords(qint64 b)
{
    return write("ethnie.txt", filled("h\n", b, [](int i) { return "E" + number(i) + ";" + number(i % 10) + "\n"; }))
           && write("grade.txt", filled("h\n", b, [](int i) { return "1;G" + number(i) + ";d\n"; }))
           && write("profil.txt", filled("h\n" + kSworn + ";0;d;1;\n", b,
                                         [](int i) { return "P" + number(i) + ";0;d;1;2;\n"; }))
           && write("skill.txt", filled("h\n", b, [](int i) { return number(i % 32768) + ";S" + number(i) + ";0;d\n"; }))
           && write("mutation.txt", filled("h\n", b, [](int i) { return "Alpha;Plus;1;M" + number(i) + ";d\n"; }))
           && write("martial_technic.txt",
                    filled("h\n", b, [](int i) { return "T" + number(i) + ";o;" + number(i % 32768) + ";d\n"; }))
           && write("martial_art.txt",
                    filled("h\n", b, [](int i) { return "A" + number(i) + ";0;0;d;" + number(i % 32768) + ";\n"; }))
           && write("district.txt", filled("h\n", b, [](int i) { return "D" + number(i) + ";d\n"; }));
}

// The profile shown first (a sworn one) and the sworn profile each list half the bound of
// codes (empty items, each the code 0), and the skill table holds as many skills as it can,
// none of code 0: the skill list compares every skill with every code. An art names one
// technique as many times as its line holds.
inline bool manyCodes(qint64 b)
{
    const qint64 half = (b - 40) / 2;
    return write("profil.txt", "h\nP;1;d;" + QByteArray(half, ';') + "\n" + kSworn + ";0;d;" + QByteArray(half, ';') + "\n")
           && write("skill.txt", filled("h\n", b, [](int i) { return number(1 + i % 32000) + ";S;1;\n"; }))
           && write("martial_technic.txt", "h\nT;o;1;d\n")
           && write("martial_art.txt", "h\nA;0;0;d;" + repeatedTo("1;", b - 20) + "\n");
}

// One record in each table whose text fields share the bound: names and descriptions of tens
// of kilobytes in combo boxes, list views and the description pane.
inline bool longFields(qint64 b, bool oneWord)
{
    const qint64 half = b / 2 - 20;
    const auto t = [oneWord](qint64 bytes) { return text(bytes, oneWord); };
    return write("ethnie.txt", "h\n" + t(b - 10) + ";1\n")
           && write("grade.txt", "h\n1;" + t(half) + ";" + t(half) + "\n")
           && write("profil.txt", "h\n" + t(half) + ";1;" + t(half - 20) + ";1;\n" + kSworn + ";0;d;1;\n")
           && write("skill.txt", "h\n1;" + t(half) + ";1;" + t(half) + "\n")
           && write("mutation.txt", "h\nAlpha;Plus;1;" + t(half) + ";" + t(half) + "\n")
           && write("martial_technic.txt", "h\n" + t(half) + ";o;1;" + t(half) + "\n")
           && write("martial_art.txt", "h\n" + t(half) + ";0;0;" + t(half - 10) + ";1;\n")
           && write("district.txt", "h\n" + t(half) + ";" + t(half) + "\n");
}

// Descriptions made only of line-break markers: as many lines in the description pane.
inline bool markerLines(qint64 b)
{
    const QByteArray markers = repeatedTo("[return]", b - 40);
    return write("profil.txt", "h\nP;1;" + markers + ";1;\n" + kSworn + ";0;d;1;\n")
           && write("mutation.txt", "h\nAlpha;Plus;1;M;" + markers + "\n") && write("district.txt", "h\nD;" + markers + "\n")
           && write("martial_art.txt", "h\nA;0;0;" + markers + ";1;\n");
}

inline bool randomTables(qint64 b)
{
    quint32 seed = 1;
    for (const char* name : kTables)
        if (!write(name, randomBytes(b, seed++)))
            return false;
    return true;
}

inline QByteArray rtf(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + body + "}";
}

// A paragraph of a manual: words, a bold and an italic phrase, accented letters.
inline const QByteArray kManualParagraph =
    "\\pard\\sa120 Le joueur choisit d'abord un {\\b profil}, puis r\\'e9partit ses points entre les "
    "{\\i comp\\'e9tences} qu'il conna\\'eet, les langues et les contacts de son quartier.\\par\n";

// The words after a group that takes the whole file: they are shown.
inline const QByteArray kLastWords = "\\par Fin de l'aide.";
inline QString lastWords()
{
    return QStringLiteral("Fin de l'aide.");
}
inline QString cut()
{
    return RtfReader::cutNote();
}

// A picture group of `bytes` bytes, its data in hexadecimal, as a word processor writes it.
inline QByteArray picture(qint64 bytes)
{
    const QByteArray head = "{\\pict\\pngblip\\picw512\\pich512 ";
    return head + repeatedTo("89504e470d0a1a0a0000000d49484452\n", bytes - head.size() - 1) + "}";
}

inline bool help(const QByteArray& bytes)
{
    return write("ReadMe.rtf", bytes);
}

inline bool store(const QByteArray& bytes)
{
    return write(kStore, bytes);
}

// The longest word the help shows (with the places to break a line it holds), then words, to
// `bytes` in all.
inline QByteArray longWordThenWords(qint64 bytes)
{
    const qint64 run = RtfReader::kMaxUnbrokenRun;
    const qint64 word = RtfReader::kMaxShownCharacters / (run + 1) * run;
    return text(word, true) + " " + text(bytes - word - 100, false);
}

// Every shape, each written at `bytes` by `make`.
inline const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        {Kind::Tables, "tables: many records", manyRecords},
        {Kind::Tables, "tables: a code list of every skill", manyCodes},
        {Kind::Tables, "tables: long fields of one word", [](qint64 b) { return longFields(b, true); }},
        {Kind::Tables, "tables: long fields of words", [](qint64 b) { return longFields(b, false); }},
        {Kind::Tables, "tables: descriptions of line breaks", markerLines},
        {Kind::Tables, "tables: random bytes", randomTables},
        {Kind::Tables, "tables: skill.txt of 3 GB, over the bound", [](qint64) { return writeSparse("skill.txt"); }, false},
        {Kind::Help, "help: empty lines", [](qint64 b) { return help(QByteArray(b, '\n')); }, true, cut()},
        {Kind::Help, "help: lines of one letter", [](qint64 b) { return help(repeatedTo("a\n", b)); }, true, cut()},
        {Kind::Help, "help: rich-text paragraphs", [](qint64 b) { return help(rtf(repeatedTo("\\par ", b - 60))); }, true,
         cut()},
        {Kind::Help, "help: rich-text paragraphs of two bytes",
         [](qint64 b) { return help(rtf(repeatedTo("\\\n", b - 60))); }, true, cut()},
        {Kind::Help, "help: paragraphs of alternating formats",
         [](qint64 b) { return help(rtf(repeatedTo("\\qc a\\par\\sa20 b\\par\\pard ", b - 60))); }, true, cut()},
        {Kind::Help, "help: a format change per letter", [](qint64 b) { return help(rtf(repeatedTo("\\b a\\b0 b", b - 60))); },
         true, cut()},
        {Kind::Help, "help: line breaks", [](qint64 b) { return help(rtf(repeatedTo("\\line ", b - 60))); }, true, cut()},
        {Kind::Help, "help: tabs", [](qint64 b) { return help(rtf(repeatedTo("\\tab ", b - 60))); }, true, cut()},
        {Kind::Help, "help: one paragraph of words", [](qint64 b) { return help(rtf("\\pard " + text(b - 70, false))); },
         true, cut()},
        {Kind::Help, "help: one word", [](qint64 b) { return help(rtf("\\pard " + text(b - 70, true))); }, true, cut()},
        {Kind::Help, "help: plain text, one word", [](qint64 b) { return help(text(b, true)); }, true, cut()},
        {Kind::Help, "help: a manual's paragraphs", [](qint64 b) { return help(rtf(repeatedTo(kManualParagraph, b - 60))); },
         true, cut()},
        {Kind::Help, "help: letters of two scripts in turn", [](qint64 b) { return help(rtf(repeatedTo("a\\u1575?", b - 60))); },
         true, cut()},
        {Kind::Help, "help: characters that no font has", [](qint64 b) { return help(rtf(repeatedTo("\\u57344?", b - 60))); },
         true, cut()},
        {Kind::Help, "help: the largest font", [](qint64 b) { return help(rtf("\\fs3276 " + text(b - 80, false))); }, true,
         cut()},
        {Kind::Help, "help: the widest spacing, empty paragraphs",
         [](qint64 b) { return help(rtf("\\sb31680\\sa31680 " + repeatedTo("\\par ", b - 80))); }, true, cut()},
        {Kind::Help, "help: the widest indents, one word",
         [](qint64 b) { return help(rtf("\\li31680\\ri31680\\fi31680 " + text(b - 90, true))); }, true, cut()},
        // The help stops at the end of a word: the shapes above without a blank show only the
        // note that the rest is not shown. The same shapes with words reach each limit again.
        {Kind::Help, "help: a format change per letter, in words",
         [](qint64 b) { return help(rtf(repeatedTo("\\b a\\b0 b ", b - 60))); }, true, cut()},
        {Kind::Help, "help: letters of two scripts in turn, in words",
         [](qint64 b) { return help(rtf(repeatedTo("a\\u1575? ", b - 60))); }, true, cut()},
        {Kind::Help, "help: characters that no font has, in words",
         [](qint64 b) { return help(rtf(repeatedTo(QByteArray("\\u57344?").repeated(8) + " ", b - 60))); }, true, cut()},
        {Kind::Help, "help: line breaks after letters", [](qint64 b) { return help(rtf(repeatedTo("a\\line ", b - 60))); },
         true, cut()},
        {Kind::Help, "help: tabs after letters", [](qint64 b) { return help(rtf(repeatedTo("a\\tab ", b - 60))); }, true,
         cut()},
        {Kind::Help, "help: one word as long as fits, then words",
         [](qint64 b) { return help(rtf("\\pard " + longWordThenWords(b))); }, true, cut()},
        {Kind::Help, "help: plain text, one word as long as fits, then words",
         [](qint64 b) { return help(longWordThenWords(b)); }, true, cut()},
        {Kind::Help, "help: the widest indents, one word as long as fits, then words",
         [](qint64 b) { return help(rtf("\\li31680\\ri31680\\fi31680 " + longWordThenWords(b))); }, true, cut()},
        {Kind::Help, "help: a picture of the whole file", [](qint64 b) { return help(rtf(picture(b - 120) + kLastWords)); },
         true, lastWords()},
        {Kind::Help, "help: a picture between paragraphs",
         [](qint64 b) { return help(rtf(repeatedTo("Texte de l'aide\\par{\\*\\shppict" + picture(4000) + "}", b - 80)
                                         + kLastWords)); },
         true, lastWords()},
        {Kind::Help, "help: a font table of the whole file",
         [](qint64 b) { return help("{\\rtf1{\\fonttbl" + repeatedTo("{\\f1\\fswiss Arial;}", b - 60) + "}" + kLastWords + "}"); },
         true, lastWords()},
        {Kind::Help, "help: a colour table of the whole file",
         [](qint64 b) {
             return help("{\\rtf1{\\colortbl;" + repeatedTo("\\red255\\green0\\blue0;", b - 60) + "}" + kLastWords + "}");
         },
         true, lastWords()},
        {Kind::Help, "help: control words that show nothing",
         [](qint64 b) { return help(rtf(repeatedTo("\\b\\i\\zz ", b - 60) + kLastWords)); }, true, lastWords()},
        {Kind::Help, "help: empty groups", [](qint64 b) { return help(rtf(repeatedTo("{}", b - 60) + kLastWords)); }, true,
         lastWords()},
        {Kind::Help, "help: nested groups",
         [](qint64 b) { return help(rtf(QByteArray(b / 2 - 60, '{') + kLastWords + QByteArray(b / 2 - 60, '}'))); }, true,
         lastWords()},
        {Kind::Help, "help: characters that show nothing",
         [](qint64 b) { return help(rtf(repeatedTo("\\'01", b - 60) + kLastWords)); }, true, lastWords()},
        {Kind::Help, "help: random bytes", [](qint64 b) { return help(randomBytes(b, 7)); }},
        {Kind::Help, "help: rich text of random bytes", [](qint64 b) { return help("{\\rtf1 " + randomBytes(b - 7, 8)); }},
        {Kind::Help, "help: 3 GB, over the bound", [](qint64) { return writeSparse("ReadMe.rtf"); }, false,
         FrmReadMe::fncTooLargeText(qint64(3) << 30)},
        {Kind::Settings, "settings: many keys",
         [](qint64 b) { return store(filled("[Settings]\n", b, [](int i) { return "k" + number(i) + "=1\n"; })); }},
        {Kind::Settings, "settings: many sections",
         [](qint64 b) { return store(filled("", b, [](int i) { return "[s" + number(i) + "]\nk=1\n"; })); }},
        {Kind::Settings, "settings: one long value",
         [](qint64 b) { return store("[Settings]\nMainLeft=1\nAutre=" + text(b - 40, true) + "\n"); }},
        {Kind::Settings, "settings: empty lines", [](qint64 b) { return store(QByteArray(b, '\n')); }},
        {Kind::Settings, "settings: random bytes", [](qint64 b) { return store(randomBytes(b, 9)); }},
        {Kind::Settings, "settings: 3 GB, over the bound", [](qint64) { return writeSparse(kStore); }, false},
    };
    return all;
}

} // namespace WorstShapes
