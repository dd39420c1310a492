// Help files as a word processor writes them, shown by Help > Contents in the program started
// as Declaration::Main starts it: a help with a picture, a document with tables, a long text
// document, a help of one long paragraph and a manual of some 300 pages are shown whole, with
// nothing of their pictures, tables of fonts, colours and styles or other hidden groups; a
// manual longer than the window shows ends with its last paragraph that fits whole and the
// note that says so, and only that one; a paragraph longer than the window shows on its own
// ends with its last word that fits.

#include "common/Fixture.h"
#include "common/HostileFiles.h"
#include "common/MainWindowScene.h"
#include "common/Menus.h"
#include "common/MsgRecorder.h"
#include "common/Watchdog.h"
#include "frame/frmMain.h"
#include "services/FrmReadMe.h"
#include "services/RtfReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

const QStringList kShipped = {"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",
                              "mutation.txt", "martial_technic.txt", "martial_art.txt", "district.txt"};

// A rich-text document in the way a word processor writes one (the program named in it is
// made up): tables of fonts, colours, styles and revisions, document information, every run
// of text in a group of its own with its revision number, pictures in two forms, tables,
// and lines of the file ended at blanks. It keeps the paragraphs the help window shows of it.
class WordProcessorDocument {
public:
    WordProcessorDocument()
    {
        m_rtf = "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\stshfdbch31505\\stshfloch31506"
                "\\deflang1036\\deflangfe1036\\themelang1036{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2"
                "{\\*\\panose 02020603050405020304}Quillon Serif;}{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2 Kessport Sans;}"
                "{\\f2\\fbidi \\fmodern\\fcharset0\\fprq1 Kessport Mono;}}\r\n"
                "{\\colortbl;\\red0\\green0\\blue0;\\red31\\green56\\blue100;\\red192\\green0\\blue0;}\r\n"
                "{\\*\\defchp \\fs22\\loch\\af31506}{\\*\\defpap \\ql \\li0\\ri0\\sa160\\sl259\\slmult1}\r\n"
                "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar \\rtlch\\fcs1 \\af0\\afs22 \\ltrch\\fcs0 "
                "\\fs22\\lang1036 \\snext0 \\sqformat \\spriority0 Normal;}{\\s1\\ql \\sb240\\sa60\\keepn "
                "\\b\\fs32 \\sbasedon0 \\snext0 \\slink15 heading 1;}}\r\n"
                "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
                "{\\levelnumbers;}\\f3\\fi-360\\li720}\\listid1}}\r\n"
                "{\\*\\rsidtbl \\rsid4812345\\rsid5021786\\rsid7341025}{\\mmathPr\\mmathFont34\\mbrkBin0}\r\n"
                "{\\info{\\title Aide du joueur}{\\author Service de documentation de Kessport}{\\operator Atelier}"
                "{\\creatim\\yr2026\\mo3\\dy14\\hr9\\min30}{\\version4}{\\nofpages12}{\\nofwords3050}"
                "{\\*\\company Guilde des scribes}}\r\n"
                "{\\*\\xmlnstbl {\\xmlns1 http://schemas.example/kessport/1}}\\paperw11906\\paperh16838\\margl1417"
                "\\margr1417\\margt1417\\margb1417\\gutter0\\ltrsect\r\n"
                "{\\*\\generator Plumier 3.2 (Kessport);}\\widowctrl\\ftnbj\\aenddoc\\viewkind1\\viewscale100\r\n";
    }

    void heading(const QString& text)
    {
        m_rtf += "\\pard\\plain \\ltrpar\\s1\\ql \\li0\\ri0\\sb240\\sa60\\keepn\\widctlpar\\wrapdefault\\itap0 "
                 "\\rtlch\\fcs1 \\ab\\af0\\afs32 \\ltrch\\fcs0 \\b\\fs32\\cf2\\lang1036 {\\rtlch\\fcs1 \\af0 "
                 "\\ltrch\\fcs0 \\insrsid4812345 "
                 + escaped(text) + "}\r\n{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid4812345 \\par }";
        shown(text);
    }

    // A paragraph of `before`, `bold` in bold and `after`.
    void paragraph(const QString& before, const QString& bold = QString(), const QString& after = QString())
    {
        m_rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
                 "\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af0\\afs22\\alang1025 \\ltrch\\fcs0 "
                 "\\fs22\\lang1036\\langfe1036\\cgrid\\langnp1036\\langfenp1036 "
                 + run(before, "") + (bold.isEmpty() ? QByteArray() : run(bold, "\\b"))
                 + (after.isEmpty() ? QByteArray() : run(after, "")) + "\r\n{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
                 "\\insrsid5021786 \\par }";
        shown(before + bold + after);
    }

    // A picture of `bytes` bytes of data in a paragraph of its own, in the two forms a word
    // processor writes: the picture itself and a drawing for older readers.
    void picture(qsizetype bytes)
    {
        QByteArray hex;
        const QByteArray line = "89504e470d0a1a0a0000000d494844520000010000000100080600000051ae1b3c0000000173524742"
                                "00aece1ce90000000467414d410000b18f0bfc61050000\r\n";
        while (hex.size() + line.size() < bytes / 2)
            hex += line;
        m_rtf += "\\pard\\plain \\ltrpar\\qc \\li0\\ri0\\sa160\\widctlpar\\itap0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
                 "\\insrsid7341025 {\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}"
                 "{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn wzDescription}{\\sv Plan de Kessport \\{nord\\}}}}"
                 "\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picw8467\\pich8467"
                 "\\picwgoal4800\\pichgoal4800\\pngblip\\bliptag-1468233117{\\*\\blipuid a87c6b63d7a9f1e0c4b2a1f0e9d8c7b6}\r\n"
                 + hex + "}}{\\nonshppict{\\pict\\picscalex100\\picscaley100\\picw8467\\pich8467\\picwgoal4800"
                 "\\pichgoal4800\\wmetafile8\\bliptag-1468233117\\blipupi96 \r\n"
                 + hex + "}}}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid7341025 \\par }";
        m_shown << QString();
    }

    // A table: a row of cells per entry; each row shows as its cells, each ended by a tab.
    void table(const QList<QStringList>& rows)
    {
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QByteArray row = "\\trowd \\irow" + QByteArray::number(r) + "\\irowband" + QByteArray::number(r)
                             + "\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                               "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trftsWidth1\\trpaddl108\\trpaddr108";
            for (qsizetype c = 0; c < rows[r].size(); ++c)
                row += "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3"
                       "\\clwWidth3000 \\cellx"
                       + QByteArray::number(2892 * (c + 1)) + "\r\n";
            m_rtf += row;
            QString shown;
            for (const QString& cell : rows[r]) {
                m_rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\itap0 "
                         + run(cell, "") + "\\cell ";
                shown += cell + u'\t';
            }
            m_rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\widctlpar\\intbl\\itap0 {\\rtlch\\fcs1 \\af0 "
                     "\\ltrch\\fcs0 \\insrsid4812345 "
                     + row + "\\row }\r\n";
            this->shown(shown);
        }
    }

    qsizetype size() const { return m_rtf.size(); }
    qsizetype characters() const { return m_characters; }

    // The file, with the hidden groups a word processor writes at the end.
    QByteArray rtf() const
    {
        return m_rtf + "{\\*\\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e74"
                       "5f54797065735d2e786d6c}\r\n{\\*\\colorschememapping 3c3f786d6c2076657273696f6e3d22312e30}\r\n"
                       "{\\*\\latentstyles\\lsdstimax376\\lsdlockeddef0{\\lsdlockedexcept \\lsdqformat1 Normal;"
                       "\\lsdqformat1 heading 1;}}{\\*\\datastore 01050000020000001800000046006f0072006d0073}}";
    }

    // The paragraphs the help window shows.
    const QStringList& shown() const { return m_shown; }

private:
    void shown(const QString& paragraph)
    {
        m_shown << paragraph;
        m_characters += paragraph.size();
    }

    // A run of text in a group of its own, its lines in the file ended at blanks.
    static QByteArray run(const QString& text, const QByteArray& format)
    {
        return "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 " + format + "\\insrsid5021786 " + escaped(text) + "}";
    }

    // The text in Windows-1252 with \' for its 8-bit characters, \u for the others, and lines of
    // the file ended after a blank every 200 bytes or so.
    static QByteArray escaped(const QString& text)
    {
        QByteArray out;
        qsizetype line = 0;
        for (const QChar c : text) {
            const QByteArray b = toCp1252(QString(c));
            const unsigned char byte = static_cast<unsigned char>(b.at(0));
            const qsizetype before = out.size();
            if (c == u'\\' || c == u'{' || c == u'}')
                out += '\\' + b;
            else if (b == "?" && c != u'?')
                out += "\\u" + QByteArray::number(c.unicode() > 32767 ? int(c.unicode()) - 65536 : int(c.unicode()))
                       + '?';
            else if (byte >= 0x80)
                out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
            else
                out += b;
            line += out.size() - before;
            if (c == u' ' && line > 200) {
                out += "\r\n";
                line = 0;
            }
        }
        return out;
    }

    QByteArray m_rtf;
    QStringList m_shown;
    qsizetype m_characters = 0;
};

// The characters of a manual of some 300 pages.
constexpr qsizetype kPages300 = 1000000;

// Sentences of a player's manual, to be put together into paragraphs of any length.
const QStringList kSentences = {
    QStringLiteral("Le joueur choisit d’abord un profil, qui fixe les compétences de départ et le grade."),
    QStringLiteral("Chaque point de caractéristique coûte davantage au-delà de la moyenne « 10 »."),
    QStringLiteral("Les contacts du quartier s’achètent avec les points qui restent après les langues."),
    QStringLiteral("Un pouvoir mutant tiré au sort reste secret jusqu’à l’enregistrement de la feuille."),
    QStringLiteral("La feuille de personnage montre le recto et le verso, prêts à être imprimés — ou non."),
    QStringLiteral("Kessport la grise garde ses secrets : ruelles, quais et tours de la vieille ville."),
};

QString sentences(qsizetype characters, int start)
{
    QString text;
    for (int i = start; text.size() < characters; ++i)
        text += kSentences[i % kSentences.size()] + u' ';
    return text.left(characters).trimmed();
}

// A help of a few paragraphs around a picture of about 100 KB: some 104 KB in all.
WordProcessorDocument helpWithAPicture()
{
    WordProcessorDocument d;
    d.heading(QStringLiteral("Varden Quillon — aide du joueur"));
    d.paragraph(sentences(300, 0), QStringLiteral(" Action > New PJ "), sentences(200, 1));
    d.paragraph(sentences(400, 2));
    d.picture(100 * 1024);
    d.paragraph(QStringLiteral("Le plan ci-dessus montre les quartiers : "), QStringLiteral("Vieille ville"),
                QStringLiteral(", Quais, Tours."));
    d.paragraph(sentences(500, 3), QStringLiteral(" Enregistrer "), sentences(300, 4));
    return d;
}

// A document of some 92 KB that is mostly tables.
WordProcessorDocument documentWithTables()
{
    WordProcessorDocument d;
    d.heading(QStringLiteral("Tables des coûts"));
    d.paragraph(sentences(250, 1));
    QList<QStringList> rows = {{QStringLiteral("Niveau"), QStringLiteral("Coût"), QStringLiteral("Remarque")}};
    for (int i = 1; i <= 60; ++i)
        rows << QStringList{QString::number(i), QString::number(i * 3), sentences(40, i)};
    d.table(rows);
    d.paragraph(sentences(300, 2), QStringLiteral(" Contacts "), sentences(300, 3));
    return d;
}

// A text document of `bytes` bytes, or of `characters` characters of text if that comes first:
// headings, paragraphs of a few hundred characters with a phrase in bold, now and then a
// picture and a table, as a manual is.
WordProcessorDocument manual(qsizetype bytes, qsizetype characters)
{
    WordProcessorDocument d;
    for (int i = 0; d.size() < bytes && d.characters() < characters; ++i) {
        if (i % 12 == 0)
            d.heading(QStringLiteral("Chapitre %1 : %2").arg(i / 12 + 1).arg(sentences(30, i)));
        else if (i % 97 == 0)
            d.picture(8 * 1024);
        else if (i % 131 == 0)
            d.table({{QStringLiteral("Quartier"), QStringLiteral("Contacts")},
                     {QStringLiteral("Quais"), QString::number(i)}});
        else
            d.paragraph(sentences(80 + i % 160, i), QStringLiteral(" règle %1 ").arg(i), sentences(60 + i % 120, i + 1));
    }
    return d;
}

// A help of one paragraph of `characters` characters.
WordProcessorDocument oneParagraph(qsizetype characters)
{
    WordProcessorDocument d;
    d.paragraph(sentences(characters, 0));
    return d;
}

// The paragraphs the document shows, without the places to break a line that the reader adds;
// the parts of an over-long paragraph, which follow a part of its whole length, joined again.
QStringList shownParagraphs(const QTextDocument& doc)
{
    QStringList paragraphs;
    bool continued = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        text.remove(QChar(RtfReader::kBreakOpportunity));
        if (continued)
            paragraphs.last() += text;
        else
            paragraphs << text;
        continued = b.text().size() >= RtfReader::kMaxParagraph;
    }
    // The paragraph after the last paragraph mark.
    if (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

} // namespace

class tst_HelpDocuments : public QObject {
    Q_OBJECT

    MainWindowScene m_program;

    // Help > Contents on `rtf` written as the help file; the document the window shows.
    QTextDocument* showHelp(const QByteArray& rtf);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void shownWhole_data();
    void shownWhole();
    void beyondWhatTheWindowShows_data();
    void beyondWhatTheWindowShows();
};

void tst_HelpDocuments::initTestCase()
{
    QVERIFY(m_program.prepare());
    for (const QString& file : kShipped)
        QVERIFY(QFile::copy(QStringLiteral(VQ_ASSETS_DIR "/") + file, QDir::current().filePath(file)));
    QApplication::setQuitOnLastWindowClosed(false);
    MsgRecorder startUp;
    QVERIFY(m_program.launch());
    QCOMPARE(startUp.texts(), QStringList());
    m_program.main->resize(1000, 800);
}

void tst_HelpDocuments::cleanupTestCase()
{
    m_program.tearDown();
}

// The help window is closed with its button, so that the next help is read afresh.
void tst_HelpDocuments::cleanup()
{
    if (FrmReadMe* w = FrmReadMe::Shared())
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!FrmReadMe::Shared());
}

QTextDocument* tst_HelpDocuments::showHelp(const QByteArray& rtf)
{
    if (!writeBytes(QDir::currentPath(), QStringLiteral("ReadMe.rtf"), rtf))
        return nullptr;
    {
        const Watchdog watchdog(MemoryCap::kUnderSanitizer ? 300 : 60, "Help > Contents on a word processor's help");
        if (!activate(m_program.main) || !clickMenuEntry(m_program.main, "mnuHelp", "mnuHelpContents"))
            return nullptr;
        // The window as the player sees it, laid out and painted.
        FrmReadMe* w = FrmReadMe::Shared();
        if (!w || !QTest::qWaitForWindowExposed(w))
            return nullptr;
        (void)w->grab();
    }
    return FrmReadMe::Shared()->rtbReadMe->document();
}

void tst_HelpDocuments::shownWhole_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<qsizetype>("size"); // about the size of the file, in bytes; 0 for any
    const auto add = [](const char* name, const WordProcessorDocument& d, qsizetype size) {
        QTest::newRow(name) << d.rtf() << d.shown() << size;
    };
    add("a help with a picture", helpWithAPicture(), 104 * 1024);
    add("a document with tables", documentWithTables(), 92 * 1024);
    add("a text document", manual(753 * 1024, kPages300), 753 * 1024);
    add("one paragraph of 200 KB", oneParagraph(175 * 1024), 200 * 1024);
    add("a manual of 300 pages", manual(FrmReadMe::kMaxHelpSize, kPages300), 0);
}

void tst_HelpDocuments::shownWhole()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QFETCH(qsizetype, size);
    QVERIFY2(size == 0 || qAbs(rtf.size() - size) < size / 8, qPrintable(QString::number(rtf.size())));
    QTextDocument* doc = showHelp(rtf);
    QVERIFY(doc);
    const QStringList shown = shownParagraphs(*doc);
    QCOMPARE(shown.size(), paragraphs.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        QVERIFY2(shown[i] == paragraphs[i], qPrintable(QStringLiteral("paragraph %1: %2").arg(i).arg(shown[i].left(80))));
    QVERIFY(!doc->toRawText().contains(RtfReader::cutNote()));
    if (size == 0) {
        // A manual of some 300 pages: a million characters in thousands of paragraphs.
        QVERIFY2(doc->characterCount() > kPages300, qPrintable(QString::number(doc->characterCount())));
        QVERIFY2(doc->blockCount() > 3000, qPrintable(QString::number(doc->blockCount())));
    }
}

void tst_HelpDocuments::beyondWhatTheWindowShows_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<qsizetype>("whole"); // the paragraphs shown whole at the least
    const WordProcessorDocument longManual = manual(FrmReadMe::kMaxHelpSize, 2 * kPages300);
    QTest::newRow("a manual") << longManual.rtf() << longManual.shown() << qsizetype(4000);
    const WordProcessorDocument paragraph = oneParagraph(2 * RtfReader::kMaxShownCharacters);
    QTest::newRow("one paragraph") << paragraph.rtf() << paragraph.shown() << qsizetype(0);
    WordProcessorDocument headed;
    headed.heading(QStringLiteral("Varden Quillon — aide du joueur"));
    headed.paragraph(sentences(2 * RtfReader::kMaxShownCharacters, 0), QStringLiteral(" Action > New PJ "),
                     sentences(1000, 1));
    headed.paragraph(sentences(400, 2));
    QTest::newRow("a heading and one paragraph") << headed.rtf() << headed.shown() << qsizetype(1);
}

// A help longer than the window shows: its paragraphs up to the last one that fits whole, then
// the note that the rest is not shown, and nothing of the rest. Only a paragraph longer than
// the window shows on its own is shown in part: up to its last word that fits, never in the
// middle of a word.
void tst_HelpDocuments::beyondWhatTheWindowShows()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QFETCH(qsizetype, whole);
    QTextDocument* doc = showHelp(rtf);
    QVERIFY(doc);
    QStringList shown = shownParagraphs(*doc);
    QCOMPARE(shown.takeLast(), RtfReader::cutNote());
    QCOMPARE(doc->toRawText().count(RtfReader::cutNote()), 1);
    QVERIFY2(shown.size() > whole, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.size() <= paragraphs.size());
    const qsizetype last = shown.size() - 1;
    // Every paragraph shown is the help's, whole, but for a last one longer than the window
    // shows.
    QCOMPARE(shown.mid(0, last), paragraphs.mid(0, last));
    const QString& ending = paragraphs[last];
    if (ending.size() <= RtfReader::kMaxShownCharacters) {
        QCOMPARE(shown[last], ending);
        QVERIFY(shown.size() < paragraphs.size());
    } else {
        QVERIFY(ending.startsWith(shown[last]));
        const QChar after = ending[shown[last].size()];
        QVERIFY2(after == u' ' && !shown[last].back().isSpace(),
                 qPrintable(shown[last].right(40) + QStringLiteral(" | ") + ending.mid(shown[last].size(), 40)));
        // The words that fit are all shown.
        QVERIFY2(shown[last].size() > RtfReader::kMaxShownCharacters - 100 * (last + 1),
                 qPrintable(QString::number(shown[last].size())));
    }
    QVERIFY2(doc->characterCount() > RtfReader::kMaxShownCharacters - 1000,
             qPrintable(QString::number(doc->characterCount())));
}

QTEST_MAIN(tst_HelpDocuments)
#include "tst_helpdocuments.moc"
