// Reading a file that someone else may have put at a name: what is read, what is refused, and
// where the size bound falls.

#include "common/HostileFiles.h"
#include "common/Watchdog.h"
#include "refdata/Loader.h"
#include "refdata/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// Registering ReadStatus as a metatype is what lets it be a data column, be fetched with QFETCH
// and be compared with QCOMPARE in files().
Q_DECLARE_METATYPE(ReadStatus)

class tst_RegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every name resolves inside the one temporary folder that lives as long as the test object,
    // so the rows of one test share their names with the others.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    [[nodiscard]] bool write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        // False on a failed open or a short write; callers wrap it in QVERIFY, so a row whose
        // setup failed stops there instead of reading a file that is not what the row meant.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Names that cannot be looked at.
        QVERIFY(QFile::link(path("loop"), path("loop")));
        // QFile::link takes the target first and the link's name second: "ping" is made while
        // "pong" does not exist yet, then "pong" closes the cycle back to "ping".
        QVERIFY(QFile::link(path("pong"), path("ping")));
        QVERIFY(QFile::link(path("ping"), path("pong")));
        // "plain" is the regular file that the "plain/inside" row of unreachable() walks through
        // as if it were a folder.
        QVERIFY(write("plain", "x"));
    }

    // Files and links to them are read whole up to the bound, which is inclusive; nothing at
    // the name, a link to nothing included, is missing.
    void files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<ReadStatus>("status");
        QTest::newRow("small file") << QByteArray("en-tête\r\nA;1\r\n") << false << kMaxTableSize << ReadStatus::Read;
        QTest::newRow("empty file") << QByteArray() << false << kMaxTableSize << ReadStatus::Read;
        QTest::newRow("link to a file") << QByteArray("lien") << true << kMaxTableSize << ReadStatus::Read;
        // With a bound of 100000, exactly 100000 bytes is still read and 100001 is refused, which
        // shows the bound is inclusive.
        QTest::newRow("at the bound") << QByteArray(100000, 'x') << false << qint64(100000) << ReadStatus::Read;
        QTest::newRow("one byte over") << QByteArray(100001, 'x') << false << qint64(100000) << ReadStatus::TooLarge;
        // The bound is applied to the file the link reaches: 11 bytes behind the link exceed a
        // bound of 10 although the link itself is a different object.
        QTest::newRow("link to one over") << QByteArray(11, 'x') << true << qint64(10) << ReadStatus::TooLarge;
    }
    void files()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, throughLink);
        QFETCH(qint64, bound);
        QFETCH(ReadStatus, status);
        // Each row starts from neither name, because link() does not replace an existing name and
        // a link left by an earlier row would make write() go through it into the old target.
        QFile::remove(path("target"));
        QFile::remove(path("name"));
        // In the link rows the bytes go to "target", and "name" only points at it.
        QVERIFY(write(throughLink ? "target" : "name", content));
        if (throughLink)
            QVERIFY(QFile::link(path("target"), path("name")));
        const FileContent read = fncReadRegularFile(path("name"), bound);
        QCOMPARE(read.status, status);
        if (status == ReadStatus::Read)
            QCOMPARE(read.bytes, content);
        else
            QVERIFY(read.bytes.isEmpty());
        // The size is reported for refused files as well as read ones, and for a link it is the
        // size of the target.
        QCOMPARE(read.size, content.size());
    }

    void missing()
    {
        QCOMPARE(fncReadRegularFile(path("absent"), kMaxTableSize).status, ReadStatus::Missing);
        // "nowhere" is never created, so this link points at nothing and must count as missing,
        // not as unreachable.
        QVERIFY(QFile::link(path("nowhere"), path("dangling")));
        QCOMPARE(fncReadRegularFile(path("dangling"), kMaxTableSize).status, ReadStatus::Missing);
    }

    // A name that cannot be looked at is not missing: something may be there.
    void unreachable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("link to itself") << "loop" << ELOOP;
        QTest::newRow("two links to each other") << "ping" << ELOOP;
        QTest::newRow("a file taken for a folder") << "plain/inside" << ENOTDIR;
    }
    void unreachable()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        // The row's name is a QString that may hold a slash, so it goes straight to filePath
        // instead of through path().
        const FileContent read = fncReadRegularFile(m_dir.filePath(name), kMaxTableSize);
        QCOMPARE(read.status, ReadStatus::Unreachable);
        // error holds the errno value from the failed lookup, matched against ELOOP or ENOTDIR
        // from <cerrno>.
        QCOMPARE(read.error, error);
        QVERIFY(read.bytes.isEmpty());
    }

    // Sizes in messages, rounded up: kilobytes below a megabyte, megabytes below a gigabyte,
    // gigabytes from there on.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte") << qint64(1) << "1 Ko";
        QTest::newRow("64 KiB") << qint64(65536) << "64 Ko";
        // Rounding up: 65537 bytes is 64 KiB plus one byte, so it shows as 65 Ko.
        QTest::newRow("one byte more") << qint64(65537) << "65 Ko";
        // 1048575 is one byte under 1024 × 1024, so it stays in kilobytes and rounds up to 1024 Ko
        // rather than switching to 1 Mo.
        QTest::newRow("just under a megabyte") << qint64(1048575) << "1024 Ko";
        QTest::newRow("a megabyte") << qint64(1048576) << "1 Mo";
        QTest::newRow("64 MiB") << (qint64(64) << 20) << "64 Mo";
        QTest::newRow("one byte more than 64 MiB") << (qint64(64) << 20) + 1 << "65 Mo";
        QTest::newRow("just under a gigabyte") << (qint64(1) << 30) - 1 << "1024 Mo";
        QTest::newRow("a gigabyte") << (qint64(1) << 30) << "1 Go";
        QTest::newRow("3 GiB") << (qint64(3) << 30) << "3 Go";
        // 3 GiB plus one byte rounds up to 4 Go, in the same way that the kilobyte and megabyte
        // rows round up.
        QTest::newRow("one byte more than 3 GiB") << (qint64(3) << 30) + 1 << "4 Go";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(fncSizeText(bytes), text);
    }

    // What is not a file is named, never read, and never waited on.
    void notAFile_data() { addNotAFileRows(); }
    void notAFile()
    {
        QFETCH(NotAFile, kind);
        QFETCH(QString, what);
        // Slashes in the data tag are replaced so that each row's object is a single entry
        // directly in the temporary folder.
        const QString name = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()).replace(u'/', u'_'));
        // The object of the row's kind is made at that name; if it cannot be made, the row fails
        // before the read.
        QVERIFY(putNotAFile(name, kind));
        // The watchdog stays alive over the read below, so a read that blocks instead of refusing
        // trips it rather than hanging the whole run.
        const Watchdog watchdog(20, "reading what is not a file");
        const FileContent read = fncReadRegularFile(name, kMaxTableSize);
        QCOMPARE(read.status, ReadStatus::NotRegular);
        // what is the name the reader gives to the kind of object it found, and it must match the
        // row's expected text.
        QCOMPARE(read.what, what);
        QVERIFY(read.bytes.isEmpty());
    }
};

// The slots run in declaration order after initTestCase, so the links and "plain" exist before
// unreachable() looks at them.
QTEST_MAIN(tst_RegularFile)
#include "tst_regularfile.moc"
