// Reading a file that someone else may have put at a name: what is read, what is refused, and
// where the size bound falls.

#include "common/HostileFiles.h"
#include "common/Watchdog.h"
#include "refdata/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(ReadStatus)

class tst_RegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    [[nodiscard]] bool write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Files and links to them are read whole up to the bound, which is inclusive; nothing at
    // the name, a link to nothing included, is missing.
    void files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<ReadStatus>("status");
        QTest::newRow("small file") << QByteArray("en-tête\r\nA;1\r\n") << false << kMaxReadSize << ReadStatus::Read;
        QTest::newRow("empty file") << QByteArray() << false << kMaxReadSize << ReadStatus::Read;
        QTest::newRow("link to a file") << QByteArray("lien") << true << kMaxReadSize << ReadStatus::Read;
        QTest::newRow("at the bound") << QByteArray(100000, 'x') << false << qint64(100000) << ReadStatus::Read;
        QTest::newRow("one byte over") << QByteArray(100001, 'x') << false << qint64(100000) << ReadStatus::TooLarge;
        QTest::newRow("link to one over") << QByteArray(11, 'x') << true << qint64(10) << ReadStatus::TooLarge;
    }
    void files()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, throughLink);
        QFETCH(qint64, bound);
        QFETCH(ReadStatus, status);
        QFile::remove(path("target"));
        QFile::remove(path("name"));
        QVERIFY(write(throughLink ? "target" : "name", content));
        if (throughLink)
            QVERIFY(QFile::link(path("target"), path("name")));
        const FileContent read = fncReadRegularFile(path("name"), bound);
        QCOMPARE(read.status, status);
        if (status == ReadStatus::Read)
            QCOMPARE(read.bytes, content);
        else
            QVERIFY(read.bytes.isEmpty());
        QCOMPARE(read.size, content.size());
    }

    void missing()
    {
        QCOMPARE(fncReadRegularFile(path("absent")).status, ReadStatus::Missing);
        QVERIFY(QFile::link(path("nowhere"), path("dangling")));
        QCOMPARE(fncReadRegularFile(path("dangling")).status, ReadStatus::Missing);
    }

    // What is not a file is named, never read, and never waited on.
    void notAFile_data() { addNotAFileRows(); }
    void notAFile()
    {
        QFETCH(NotAFile, kind);
        QFETCH(QString, what);
        const QString name = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()).replace(u'/', u'_'));
        QVERIFY(putNotAFile(name, kind));
        const Watchdog watchdog(20, "reading what is not a file");
        const FileContent read = fncReadRegularFile(name);
        QCOMPARE(read.status, ReadStatus::NotRegular);
        QCOMPARE(read.what, what);
        QVERIFY(read.bytes.isEmpty());
    }
};

QTEST_MAIN(tst_RegularFile)
#include "tst_regularfile.moc"
