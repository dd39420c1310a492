// The frame printer: wrapping, line breaks, alignment, spacing and the limits of the
// rectangle, with fixed metrics; then onto a real page.

#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/SheetMarkers.h"

#include <QBuffer>
#include <QRawFont>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Every character is 100 twips wide, every line 200 twips high.
class FixedPage : public PageSurface {
public:
    // Each character, blanks included, is 100 twips wide, so a 500-twip rectangle holds five
    // characters: "aa bb" fits on a line and "aa bb cc" does not.
    double TextWidth(const QString& text) const override { return 100.0 * text.size(); }
    double TextHeight(const QString&) const override { return 200.0; }
    // Each call is recorded as "x,y,text", so the tests compare both the order of the calls and
    // their exact positions; a whole-number double such as 1000 formats as "1000".
    void PrintAt(double x, double y, const QString& text) override
    {
        prints << QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(text);
    }
    QStringList prints;
};

} // namespace

class tst_FramePrinter : public QObject {
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to test locations, away from the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void fixedMetrics_data();
    void fixedMetrics();
    void realPagePrintsOnlyInsideTheMarker();
    void outlineIsShownButNeverSaved();
    void pageFontCoversTheSheetsCharacters();
};

// align and spacing go straight to prcPrintTextInFrame; "rest" is what the text variable holds
// after the call, since the printer leaves the unprinted remainder in it.
void tst_FramePrinter::fixedMetrics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QStringList>("prints");
    QTest::addColumn<QString>("rest");

    // The rectangle's top-left corner is (1000, 2000) in every row.
    QTest::newRow("empty text") << "" << 1000 << 1000 << 0 << 0 << QStringList() << "";
    // Blanks alone make no line at all, not even an empty one.
    QTest::newRow("only blanks") << "   " << 1000 << 1000 << 0 << 0 << QStringList() << "";
    QTest::newRow("one word") << "abc" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,abc"} << "";
    QTest::newRow("CR LF twice gives an empty line")
        << "w\r\n\r\nw2" << 1000 << 1000 << 0 << 0
        << QStringList{"1000,2000,w", "1000,2200,", "1000,2400,w2"} << "";
    QTest::newRow("one CR LF") << "w\r\nw2" << 1000 << 1000 << 0 << 0
                               << QStringList{"1000,2000,w", "1000,2200,w2"} << "";
    QTest::newRow("LF CR") << "a\n\rb" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a", "1000,2200,b"} << "";
    QTest::newRow("lone LF") << "a\nb" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a", "1000,2200,b"} << "";
    QTest::newRow("lone CR") << "a\rb" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a", "1000,2200,b"} << "";
    QTest::newRow("break at the end prints no empty line")
        << "abc\r\n" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,abc"} << "";
    // "[CR]" counts as a break only when blanks stand on both sides of it; two in a row leave one
    // empty line between a and b.
    QTest::newRow("two tokens one blank apart") << "a [CR] [CR] b" << 1000 << 1000 << 0 << 0
                                               << QStringList{"1000,2000,a", "1000,2200,", "1000,2400,b"} << "";
    QTest::newRow("token in other case is a word")
        << "a [cr] b" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a [cr] b"} << "";
    QTest::newRow("token joined to a word is a word")
        << "a x[CR] b" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a x[CR] b"} << "";
    QTest::newRow("wrap at the width") << "aa bb cc" << 500 << 1000 << 0 << 0
                                      << QStringList{"1000,2000,aa bb", "1000,2200,cc"} << "";
    QTest::newRow("blanks at a wrapped line's start disappear")
        << "aa bb  cc" << 500 << 1000 << 0 << 0 << QStringList{"1000,2000,aa bb", "1000,2200,cc"} << "";
    QTest::newRow("a run of blanks inside a line stays")
        << "a  b" << 1000 << 1000 << 0 << 0 << QStringList{"1000,2000,a  b"} << "";
    // "abcdefghijk" is 1100 twips, wider than 500, so printing stops: even the pending "ab" is not
    // printed, and the rest begins after the too-wide word and its blank.
    QTest::newRow("word wider than the rectangle ends silently")
        << "ab abcdefghijk rest of it" << 500 << 1000 << 0 << 0 << QStringList() << "rest of it";
    QTest::newRow("lines before a too wide word stay")
        << "ab [CR] abcdefghijk rest" << 500 << 1000 << 0 << 0 << QStringList{"1000,2000,ab"} << "rest";
    // "abcde" is measured with its leading blank (600 > 500), so it wraps and leaves an empty
    // first line; on the new line the blank is dropped and 500 fits exactly.
    QTest::newRow("first word fits only without its blank")
        << "abcde" << 500 << 1000 << 0 << 0 << QStringList{"1000,2000,", "1000,2200,abcde"} << "";
    // The second line would end at 2000 + 200 + 200 = 2400, below the bottom at 2300, so it is not
    // printed; "abcde" is lost with it and only "more" stays.
    QTest::newRow("first word without its blank, room for one line")
        << "abcde more" << 500 << 300 << 0 << 0 << QStringList{"1000,2000,"} << "more";
    // "ab c" is 400 wide: x = 1000 + 1000 - 400 = 1600.
    QTest::newRow("right alignment") << "ab c" << 1000 << 1000 << 1 << 0 << QStringList{"1600,2000,ab c"} << "";
    // With width 400, "aaa" (300) starts at 1100 and "bb" (200) at 1200.
    QTest::newRow("right alignment, any non-zero value")
        << "aaa bb" << 400 << 1000 << -3 << 0 << QStringList{"1100,2000,aaa", "1200,2200,bb"} << "";
    // Each line takes its 200-twip height plus the spacing, so y moves down by 250.
    QTest::newRow("spacing below every line") << "a [CR] b [CR] c" << 1000 << 1000 << 0 << 50
                                              << QStringList{"1000,2000,a", "1000,2250,b", "1000,2500,c"} << "";
    // 500 / 250 gives 2 whole lines; the break after b is used up, so the rest starts at c.
    QTest::newRow("bottom limit with spacing: 500 / 250 gives 2 lines")
        << "a [CR] b [CR] c [CR] d" << 1000 << 500 << 0 << 50
        << QStringList{"1000,2000,a", "1000,2250,b"} << "c [CR] d";
    QTest::newRow("bottom limit exact: 600 / 200 gives 3 lines")
        << "a\r\nb\r\nc\r\nd" << 1000 << 600 << 0 << 0
        << QStringList{"1000,2000,a", "1000,2200,b", "1000,2400,c"} << "d";
    // "cc" would open a line ending at 2400, past the bottom at 2300, so "cc" is dropped and only
    // "dd" stays in the rest.
    QTest::newRow("bottom limit on a width break drops the breaking word")
        << "aa bb cc dd" << 500 << 300 << 0 << 0 << QStringList{"1000,2000,aa bb"} << "dd";
    QTest::newRow("a rectangle lower than a line still gets the first line")
        << "a [CR] b" << 1000 << 100 << 0 << 0 << QStringList{"1000,2000,a"} << "b";
    // CR LF pairs left unprinted come back as " [CR] " tokens.
    QTest::newRow("rest keeps line breaks as tokens")
        << "a\r\nb\r\nc" << 1000 << 300 << 0 << 0 << QStringList{"1000,2000,a"} << "b [CR] c";
    // "[CR]" is 400 wide, more than 300, so it is handled as a word too wide for the rectangle:
    // "a" is dropped and printing stops.
    QTest::newRow("narrower than the token: the first break ends it")
        << "a [CR] b" << 300 << 1000 << 0 << 0 << QStringList() << "b";
}

void tst_FramePrinter::fixedMetrics()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, align);
    QFETCH(int, spacing);
    QFETCH(QStringList, prints);
    QFETCH(QString, rest);

    FixedPage page;
    // A new marker shows its outline (style 1); printing into it sets the style to 0.
    PageMarker shp("shpTest", 1000, 2000, width, height);
    QCOMPARE(shp.BorderStyle(), 1);
    Tools::prcPrintTextInFrame(text, page, shp, align, spacing);
    QCOMPARE(page.prints, prints);
    QCOMPARE(text, rest);
    QCOMPARE(shp.BorderStyle(), 0);
}

void tst_FramePrinter::realPagePrintsOnlyInsideTheMarker()
{
    const QImage blank(SheetMarkers::kRectoResource);
    QVERIFY(!blank.isNull());
    PagePicture page(blank);
    page.setFontSize(10);
    page.setFontName("Times New Roman");
    PageMarker* shp = page.addMarker("shpJoueur", 2640, 1215, 4800, 285);

    QString text = QStringLiteral("Amélie « Rouille » d’Hauteville");
    Tools::prcPrintTextInFrame(text, page, *shp, 0, 0);
    QCOMPARE(text, QString());

    const QImage before = blank.convertToFormat(QImage::Format_RGB32);
    const QImage& after = page.Image();
    QCOMPARE(after.size(), before.size());
    // 15 twips per pixel: the marker covers pixels 176,81 to 496,100, a 320 x 19 area.
    const QRect inside(2640 / 15, 1215 / 15, 4800 / 15, 285 / 15);
    int darkInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const QRgb a = after.pixel(x, y);
            if (inside.contains(x, y)) {
                // A grey level under 96 counts as ink; more than 100 such pixels shows that the
                // name was printed.
                if (qGray(a) < 96)
                    ++darkInside;
            } else if (a != before.pixel(x, y)) {
                ++changedOutside;
            }
        }
    }
    QVERIFY2(darkInside > 100, qPrintable(QString::number(darkInside)));
    QCOMPARE(changedOutside, 0);
}

void tst_FramePrinter::outlineIsShownButNeverSaved()
{
    QImage white(200, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    PagePicture page(white);
    // In pixels the marker starts at 20,20 and is 100 x 40, so 20,20 lies on its outline and 50,30
    // lies inside it.
    PageMarker* shp = page.addMarker("shpBox", 300, 300, 1500, 600);

    // On screen the outline is drawn over the page...
    QImage shown = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(qGray(shown.pixel(20, 20)), 0);
    QCOMPARE(qGray(shown.pixel(50, 30)), 255);
    // ...but it is not part of the image, nor of the saved file.
    QCOMPARE(page.Image().pixel(20, 20), qRgb(255, 255, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(page.saveBmp(buffer));
    const QByteArray bmp = buffer.data();
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // Offset 28 of the BMP header holds the bits per pixel.
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
    QImage reread = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reread, page.Image());

    // Printing into it hides the outline on screen.
    QString none;
    FixedPage fixed;
    // Printing, even an empty text through another surface, resets the marker's border style, so
    // the outline goes.
    Tools::prcPrintTextInFrame(none, fixed, *shp, 0, 0);
    shown = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(qGray(shown.pixel(20, 20)), 255);
}

void tst_FramePrinter::pageFontCoversTheSheetsCharacters()
{
    QImage white(100, 100, QImage::Format_RGB32);
    PagePicture page(white);
    page.setFontSize(10);
    page.setFontName("Times New Roman");
    // QRawFont::fromFont gives the font actually used, so supportsCharacter checks the glyphs the
    // page will really draw.
    const QRawFont raw = QRawFont::fromFont(page.font());
    QVERIFY(raw.isValid());
    for (const QChar c : QStringLiteral("éèàçêâÉ’«»°"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    // TextHeight does not depend on the text: an empty string measures as high as "Wg".
    QCOMPARE(page.TextHeight(QString()), page.TextHeight("Wg"));
    QVERIFY(page.TextHeight(QString()) > 0);
    // A 10 point line on a 96 dpi page is roughly 15 pixels high, whatever the screen.
    QVERIFY(page.TextHeight(QString()) >= 14 * 15 && page.TextHeight(QString()) <= 17 * 15);
    page.setFontSize(8);
    // The page's width of the word must stay below 1.5 times its QFontMetricsF advance at 15 twips
    // per pixel.
    QVERIFY(page.TextWidth("Kessport") < QFontMetricsF(page.font()).horizontalAdvance("Kessport") * 15 * 1.5);
}

QTEST_MAIN(tst_FramePrinter)
#include "tst_framePrinter.moc"
