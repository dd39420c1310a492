// The blank pages shipped with the program: exact sizes, 24 bits per pixel, 96 dpi.

#include "sheet/SheetMarkers.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

class tst_PageImages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pages_data();
    void pages();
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

QTEST_MAIN(tst_PageImages)
#include "tst_pageImages.moc"
