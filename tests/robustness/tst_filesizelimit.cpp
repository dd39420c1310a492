// A player's run under a limit on the size of files smaller than a sheet's page (as after
// `ulimit -f 1000`): after the program's own start-up, "&Save" fails with a French reason in a
// real message box instead of ending the program, and the earlier sheet stays whole.

#include "common/RealBoxes.h"
#include "common/Watchdog.h"
#include "common/Windows.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "services/MsgBox.h"
#include "services/Settings.h"
#include "sheet/SheetFixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

const QStringList kShipped = {"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",   "mutation.txt",
                              "martial_technic.txt", "martial_art.txt", "district.txt", "ReadMe.rtf"};

// The limit that `ulimit -f 1000` sets: 1000 blocks of 1024 bytes. A page is about 2 MB.
constexpr rlim_t kLimit = 1000 * 1024;

} // namespace

class tst_FileSizeLimit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveUnderTheLimitSaysWhy();

private:
    QTemporaryDir m_dir;
    QString m_previousCurrent;
    std::unique_ptr<frmMain> m_main;
};

void tst_FileSizeLimit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    for (const QString& file : kShipped)
        QVERIFY2(QFile::copy(QStringLiteral(VQ_ASSETS_DIR "/") + file, m_dir.filePath(file)), qPrintable(file));
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini")));
    QApplication::setQuitOnLastWindowClosed(false);
    // As a shell starts a program: the signal ends the process unless the program says otherwise.
    std::signal(SIGXFSZ, SIG_DFL);
}

void tst_FileSizeLimit::cleanupTestCase()
{
    m_main.reset();
    flushDeletes();
    setSettingsFile(QString());
    QDir::setCurrent(m_previousCurrent);
}

void tst_FileSizeLimit::saveUnderTheLimitSaysWhy()
{
    m_main.reset(Declaration::fncLaunch(QStringLiteral("."), msgBoxReporter(), Declaration::fncQtTranslationsFolder()));
    QVERIFY(m_main && m_main->isVisible());
    QVERIFY(QDir().mkdir(QStringLiteral("Perso")));
    QVERIFY(writeFile(QStringLiteral("Perso/Anouk_1.bmp"), "old front") && writeFile(QStringLiteral("Perso/Anouk_2.bmp"), "old back"));
    const QPointer<frmFeuille> sheet = taggedSheet(QStringLiteral("Anouk"), QStringLiteral("Joueuse"));
    QVERIFY(activate(sheet->window()));

    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = kLimit;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QList<SeenBox> boxes;
    QString fault;
    {
        const Watchdog watchdog(60, "a save under a file-size limit");
        // OK, then Yes to replacing the earlier sheet, then OK to the message: each the default
        // button, pressed with the Enter key.
        BoxWatch watch([](QMessageBox*) { typeKey(Qt::Key_Return); });
        pressSave(sheet);
        boxes = watch.boxes;
        fault = watch.fault;
    }
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);

    // Still here: the write failed instead of ending the program.
    QCOMPARE(fault, QString());
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[1].pressed, QStringLiteral("&Oui"));
    QCOMPARE(boxes[2].text, QStringLiteral("Impossible d'enregistrer le fichier ./Perso/Anouk_1.bmp : le fichier dépasserait "
                                           "la taille permise.\nLa feuille n'a pas été sauvegardée."));
    QCOMPARE(readFile(QStringLiteral("Perso/Anouk_1.bmp")), QByteArray("old front"));
    QCOMPARE(readFile(QStringLiteral("Perso/Anouk_2.bmp")), QByteArray("old back"));
    QCOMPARE(folderEntries(QStringLiteral("Perso")), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    flushDeletes();
    QVERIFY(sheet && sheet->isVisible());
}

QTEST_MAIN(tst_FileSizeLimit)
#include "tst_filesizelimit.moc"
