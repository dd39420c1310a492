// Inputs that made the fuzz targets or their large-input runs find a fault, kept as cases.

#include "common/Fixture.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where a case looks for the description that it loaded.
enum class Table { Profil, Mutation, MartialArt, District };

QByteArray markers(int count)
{
    return QByteArray("[return]").repeated(count);
}

} // namespace

class tst_FuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { prcClearReferenceData(); }
    void loaderInput_data();
    void loaderInput();
};

void tst_FuzzRegressions::loaderInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Table>("table");
    QTest::addColumn<qsizetype>("descroSize"); // of the loaded description

    // A description made only of line-break markers: expanding it took a time that grew with
    // the square of its length (ten minutes under the sanitizers for 1 MB, seconds here).
    const int n = 250000;
    QTest::newRow("district description of markers")
        << "district.txt" << QByteArray("Nom;Description\r\nLe Port;" + markers(n) + "\r\n")
        << Table::District << qsizetype(2 * n);
    QTest::newRow("mutation description of markers")
        << "mutation.txt" << QByteArray("h\r\nAlpha;Plus;1;Force;" + markers(n) + "\r\n")
        << Table::Mutation << qsizetype(2 * n);
    QTest::newRow("profile description of markers")
        << "profil.txt" << QByteArray("h\r\nAsserment\xe9;True;" + markers(n) + ";1;\r\n")
        << Table::Profil << qsizetype(2 * n);
    QTest::newRow("art description of markers")
        << "martial_art.txt" << QByteArray("h\r\nBoxe;1;1;" + markers(n) + ";\r\n")
        << Table::MartialArt << qsizetype(2 * n);
}

void tst_FuzzRegressions::loaderInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(Table, table);
    QFETCH(qsizetype, descroSize);

    // The one table of the case; the others are missing, which the loader reports and skips.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeBytes(dir.path(), file, content));

    QStringList reports;
    prcClearReferenceData();
    QElapsedTimer timer;
    timer.start();
    Tools::prcLoadReferenceData([&](const QString& text, MsgIcon) { reports << text; }, dir.path());
    // Tens of milliseconds when the work is linear in the input, minutes when it is not.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));

    for (const QString& r : reports)
        QVERIFY2(r.startsWith(QStringLiteral("Fichier ")) && r.endsWith(QStringLiteral(" manquant.")),
                 qPrintable(r.left(200)));
    QCOMPARE(reports.size(), 7);

    QString descro;
    switch (table) {
    case Table::Profil:
        QCOMPARE(gcolProfil.Count(), 1);
        QCOMPARE(giProfilAsserm, int16_t(1));
        descro = gcolProfil.Item(1)->sDescro;
        break;
    case Table::Mutation:
        QCOMPARE(gcolMutation.Count(), 1);
        descro = gcolMutation.Item(1)->sDescro;
        break;
    case Table::MartialArt:
        QCOMPARE(gcolMartialArt.Count(), 1);
        descro = gcolMartialArt.Item(1)->sDescro;
        break;
    case Table::District:
        QCOMPARE(gcolDistrict.Count(), 1);
        descro = gcolDistrict.Item(1)->sDescro;
        break;
    }
    QCOMPARE(descro.size(), descroSize);
    QCOMPARE(descro, QStringLiteral("\r\n").repeated(int(descroSize / 2)));
}

QTEST_MAIN(tst_FuzzRegressions)
#include "tst_fuzzregressions.moc"
