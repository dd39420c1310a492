// The blank pages shipped with the program: exact sizes, 24 bits per pixel, 96 dpi, and a
// plain field under every marker with room around it, so that printed text never meets a line.

#include "sheet/SheetMarkers.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <optional>

class tst_PageImages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pages_data();
    void pages();
    void fieldsLeaveRoomAroundMarkers_data();
    void fieldsLeaveRoomAroundMarkers();
};

void tst_PageImages::pages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    using namespace SheetMarkers;
    QTest::newRow("front, embedded") << kRectoResource << kRectoWidth << kRectoHeight;
    QTest::newRow("back, embedded") << kVersoResource << kVersoWidth << kVersoHeight;
    QTest::newRow("front, committed file") << VQ_ASSETS_DIR "/sheet_recto.bmp" << 660 << 1028;
    QTest::newRow("back, committed file") << VQ_ASSETS_DIR "/sheet_verso.bmp" << 657 << 1024;
}

void tst_PageImages::pages()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    const char* d = bytes.constData();
    QCOMPARE(qFromLittleEndian<qint32>(d + 18), width);
    QCOMPARE(qFromLittleEndian<qint32>(d + 22), height);
    QCOMPARE(qFromLittleEndian<quint16>(d + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<qint32>(d + 38), 3780);   // 96 dpi
    QCOMPARE(qFromLittleEndian<qint32>(d + 42), 3780);

    const QImage img = QImage::fromData(bytes, "BMP");
    QCOMPARE(img.size(), QSize(width, height));
}

namespace {
// Pixels left plain on every side of a marker's rectangle.
constexpr int kRoom = 2;

// The first pixel of `area` whose colour differs from the others; none when the area is one
// colour.
std::optional<QPoint> firstOddPixel(const QImage& page, const QRect& area)
{
    const QRgb plain = page.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (page.pixel(x, y) != plain)
                return QPoint(x, y);
    return std::nullopt;
}
} // namespace

void tst_PageImages::fieldsLeaveRoomAroundMarkers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRect>("marker");
    using namespace SheetMarkers;
    // A marker covers pixels left to left + width and top to top + height, both ends included.
    auto add = [](const QString& path, const Spec& s) {
        QTest::newRow(s.name) << path
                              << QRect(QPoint(s.left / 15, s.top / 15),
                                       QPoint((s.left + s.width) / 15, (s.top + s.height) / 15));
    };
    for (const auto& s : kRecto)
        add(QString::fromLatin1(kRectoResource), s);
    for (const auto& s : kVerso)
        add(QString::fromLatin1(kVersoResource), s);
}

// The marker's rectangle and the two pixels around it are all of the field's own plain colour:
// no border, underline or ruled line of the page comes nearer than that to printed text.
void tst_PageImages::fieldsLeaveRoomAroundMarkers()
{
    QFETCH(QString, path);
    QFETCH(QRect, marker);
    const QImage page(path);
    QVERIFY(!page.isNull());
    const QRect area = marker.adjusted(-kRoom, -kRoom, kRoom, kRoom);
    QVERIFY(page.rect().contains(area));
    const auto odd = firstOddPixel(page, area);
    QVERIFY2(!odd, qPrintable(QStringLiteral("pixel %1,%2 is not the field's colour")
                                  .arg(odd.value_or(QPoint()).x())
                                  .arg(odd.value_or(QPoint()).y())));
}

QTEST_MAIN(tst_PageImages)
#include "tst_pageImages.moc"
