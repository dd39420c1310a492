// The settings store: what it keeps, and that nothing at its name or beside it (a pipe, a
// folder, a device, a socket, a huge file, a lock left by someone else) blocks the program,
// is written through or is replaced.

#include "common/HostileFiles.h"
#include "common/Watchdog.h"
#include "services/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSection = QStringLiteral("Settings");

[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_Settings : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = m_dir->filePath("settings.ini");
        setSettingsFile(m_store);
    }

    void cleanup()
    {
        setSettingsFile(QString());
        m_dir.reset();
    }

    // A value written is read back; what else the store holds stays; a value that is not a
    // number reads as the default.
    void keepsWhatItHolds()
    {
        QVERIFY(writeFile(m_store, "[Autre]\ncle=valeur\n\n[Settings]\nMainTop=abc\n"));
        prcSaveSetting(kSection, "MainLeft", "1200");
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", -1), 1200.0);
        QCOMPARE(fncGetSettingNumber(kSection, "MainTop", 1000), 1000.0);
        QCOMPARE(fncGetSettingNumber(kSection, "MainWidth", 6500), 6500.0);
        QCOMPARE(fncOpenSettings()->value("Autre/cle").toString(), QStringLiteral("valeur"));
        const QByteArray content = readFile(m_store);
        QVERIFY2(content.contains("MainLeft=1200") && content.contains("cle=valeur"), content.constData());
    }

    // A store missing, in a folder missing too, is made at the first value written.
    void madeWhenMissing()
    {
        m_store = m_dir->filePath("Morvane/settings.ini");
        setSettingsFile(m_store);
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
        prcSaveSetting(kSection, "MainLeft", "-45");
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), -45.0);
        QVERIFY(QFileInfo(m_store).isFile());
    }

    // A store reached through a link stays a link: the file it names is rewritten.
    void linkedStoreStaysLinked()
    {
        const QString target = m_dir->filePath("elsewhere.ini");
        QVERIFY(writeFile(target, "[Settings]\nMainLeft=10\n"));
        QVERIFY(QFile::link(target, m_store));
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 10.0);
        prcSaveSetting(kSection, "MainLeft", "20");
        QVERIFY(QFileInfo(m_store).isSymLink());
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 20.0);
        QVERIFY(readFile(target).contains("MainLeft=20"));
    }

    // Whatever is at the store's name, reading gives the defaults and writing neither waits,
    // nor writes through it, nor replaces it.
    void notAFileIsLeftAlone_data() { addNotAFileRows(); }
    void notAFileIsLeftAlone()
    {
        QFETCH(NotAFile, kind);
        QVERIFY(putNotAFile(m_store, kind));
        {
            const Watchdog watchdog(20, "the settings store not a file");
            QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
            QVERIFY(!fncOpenSettings()->contains("Settings/MainLeft"));
            prcSaveSetting(kSection, "MainLeft", "1200");
            QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
        }
        QVERIFY(stillThere(m_store, kind));
        if (kind == NotAFile::Folder)
            QVERIFY(QDir(m_store).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        // Only the store's own name was looked at: nothing was left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{"settings.ini"});
    }

    // A store beyond the size bound is neither read nor replaced: under a cap of a gigabyte of
    // memory a sparse store of 3 GB gives the defaults at once.
    void tooLargeIsLeftAlone()
    {
        const qint64 size = qint64(3) << 30;
        QVERIFY(makeSparseFile(m_store, size));
        {
            const MemoryCap cap;
            QVERIFY(cap.asExpected());
            const Watchdog watchdog(20, "a settings store of 3 GB");
            QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
            prcSaveSetting(kSection, "MainLeft", "1200");
        }
        QCOMPARE(QFileInfo(m_store).size(), size);
    }

    // A name that cannot be looked at is not a missing store: it reads as the defaults and is
    // left as it is at exit, neither replaced by a file nor written through.
    void unreachableIsLeftAlone_data()
    {
        QTest::addColumn<QString>("name");   // the store's name, in the test's folder
        QTest::addColumn<QString>("link");   // a link made there, to ...
        QTest::addColumn<QString>("target"); // ... this, in the test's folder
        QTest::newRow("link to itself") << "settings.ini" << "settings.ini" << "settings.ini";
        QTest::newRow("two links to each other") << "settings.ini" << "settings.ini" << "other.ini";
        QTest::newRow("a file taken for a folder") << "plain/settings.ini" << QString() << QString();
    }
    void unreachableIsLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(QString, target);
        const QDir dir(m_dir->path());
        if (!link.isEmpty()) {
            QVERIFY(QFile::link(dir.filePath(target), dir.filePath(link)));
            if (target != link)
                QVERIFY(QFile::link(dir.filePath(link), dir.filePath(target)));
        }
        QVERIFY(writeFile(dir.filePath("plain"), "[Settings]\nMainLeft=10\n"));
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        m_store = dir.filePath(name);
        setSettingsFile(m_store);
        {
            const Watchdog watchdog(20, "the settings store at a name that cannot be looked at");
            QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
            prcSaveSetting(kSection, "MainLeft", "1200");
            QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 1000.0);
        }
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), before);
        if (!link.isEmpty()) {
            QVERIFY(QFileInfo(dir.filePath(link)).isSymLink());
            QCOMPARE(QFile::symLinkTarget(dir.filePath(link)), dir.filePath(target));
        }
        QCOMPARE(readFile(dir.filePath("plain")), QByteArray("[Settings]\nMainLeft=10\n"));
    }

    // A store of exactly the bound is read and written; one byte more is neither read nor
    // replaced.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the bound") << kMaxSettingsSize << true;
        QTest::newRow("one byte over") << kMaxSettingsSize + 1 << false;
    }
    void sizeBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        const QByteArray head = "[Settings]\nMainLeft=10\nAutre=";
        const QByteArray store = head + QByteArray(size - head.size() - 1, 'x') + "\n";
        QVERIFY(writeFile(m_store, store));
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), read ? 10.0 : 1000.0);
        prcSaveSetting(kSection, "MainLeft", "20");
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), read ? 20.0 : 1000.0);
        if (!read)
            QCOMPARE(readFile(m_store), store);
    }

    // Names beside the store that a settings library locks with (`<store>.lock` and its
    // helper `.rmlock`) are never opened: whatever sits there, the store is written at once.
    void lockNamesBesideAreNotUsed_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<NotAFile>("kind");
        for (const char* suffix : {".lock", ".lock.rmlock"}) {
            QTest::addRow("pipe at %s", suffix) << QString::fromLatin1(suffix) << NotAFile::Fifo;
            QTest::addRow("folder at %s", suffix) << QString::fromLatin1(suffix) << NotAFile::Folder;
        }
    }
    void lockNamesBesideAreNotUsed()
    {
        QFETCH(QString, suffix);
        QFETCH(NotAFile, kind);
        QVERIFY(writeFile(m_store, "[Settings]\nMainLeft=10\n"));
        if (suffix == ".lock.rmlock") // the lock found taken, which sends a locker to its helper
            QVERIFY(putNotAFile(m_store + ".lock", NotAFile::Fifo));
        QVERIFY(putNotAFile(m_store + suffix, kind));
        {
            const Watchdog watchdog(20, "saving a setting with " + suffix.toStdString() + " not a file");
            prcSaveSetting(kSection, "MainLeft", "20");
        }
        QCOMPARE(fncGetSettingNumber(kSection, "MainLeft", 1000), 20.0);
        QVERIFY(stillThere(m_store + suffix, kind));
    }
};

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
