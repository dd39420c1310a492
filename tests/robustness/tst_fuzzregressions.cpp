// Inputs that made the fuzz targets or their large-input runs find a fault, kept as cases.

#include "common/Fixture.h"
#include "common/Growth.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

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
    QTest::addColumn<QByteArray>("before");   // the table's text before the description,
    QTest::addColumn<QByteArray>("after");    // and after it
    QTest::addColumn<Table>("table");

    // A description made only of line-break markers: expanding it took a time that grew with
    // the square of its length (ten minutes under the sanitizers for 1 MB, seconds here).
    QTest::newRow("district description of markers")
        << "district.txt" << QByteArray("Nom;Description\r\nLe Port;") << QByteArray("\r\n") << Table::District;
    QTest::newRow("mutation description of markers")
        << "mutation.txt" << QByteArray("h\r\nAlpha;Plus;1;Force;") << QByteArray("\r\n") << Table::Mutation;
    QTest::newRow("profile description of markers")
        << "profil.txt" << QByteArray("h\r\nAsserment\xe9;True;") << QByteArray(";1;\r\n") << Table::Profil;
    QTest::newRow("art description of markers")
        << "martial_art.txt" << QByteArray("h\r\nBoxe;1;1;") << QByteArray(";\r\n") << Table::MartialArt;
}

void tst_FuzzRegressions::loaderInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(Table, table);

    // The one table of the case, with a description of `n` markers; the others are missing,
    // which the loader reports and skips. The description takes nearly the whole size bound
    // of a table.
    const int n = int(kMaxTableSize / 8) - 16;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeBytes(dir.path(), file, before + markers(n) + after));

    QStringList reports;
    prcClearReferenceData();
    Tools::prcLoadReferenceData([&](const QString& text, MsgIcon) { reports << text; }, dir.path());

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
    QCOMPARE(descro.size(), qsizetype(2 * n));
    QCOMPARE(descro, QStringLiteral("\r\n").repeated(n));

    // The work grows in step with the description: a hundred times as many markers take about
    // a hundred times as long, where work that grew with the square would take ten thousand.
    // A table holds too few markers for the square to show beside the reading of the files,
    // so the expansion is timed on its own, with descriptions of a thousand times that.
    const QString many = QString::fromLatin1(markers(250000));
    const QString fewer = QString::fromLatin1(markers(2500));
    const auto expand = [](const QString& text) { (void)Tools::fncExpandReturnMarkers(text); };
    const double growth = timeGrowth(expand, fewer, many);
    QVERIFY2(growth < kSquareShare * 100 * 100, qPrintable(QStringLiteral("%1 times as long").arg(growth)));
}

QTEST_MAIN(tst_FuzzRegressions)
#include "tst_fuzzregressions.moc"
