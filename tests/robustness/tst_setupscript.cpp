// The set-up script on a machine that is not Debian: it skips the package installation with a
// one-line notice and lets the build go on.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_SetupScript : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void withoutDpkgQueryTheInstallerIsSkipped()
    {
        const QString script = QDir(QStringLiteral(VQ_ASSETS_DIR "/../scripts")).filePath("install-deps");
        QVERIFY(QFileInfo::exists(script));
        const QString bash = QStringLiteral("/bin/bash");
        if (!QFileInfo::exists(bash))
            QSKIP("no /bin/bash on this machine");

        // A search path holding no program at all: no dpkg-query, and no apt-get or sudo that
        // the script could reach by mistake.
        QTemporaryDir emptyPath;
        QVERIFY(emptyPath.isValid());
        QProcessEnvironment env;
        env.insert("PATH", emptyPath.path());
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(bash, {script});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput(), QByteArray());
        const QList<QByteArray> lines = run.readAllStandardError().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("dpkg-query") && lines.first().contains("skipped"), lines.first().constData());
    }
};

QTEST_MAIN(tst_SetupScript)
#include "tst_setupscript.moc"
