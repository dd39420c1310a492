#pragma once
// Runs a test program once more as an ordinary account, where permissions and the file mode mask
// bind it as they bind a player (root passes through both). CTest starts the program with
// VQ_TEST_ACCOUNT set to a user number; started as root, the program becomes that user (and the
// group of the same number) before anything else runs, with a home folder of its own in /tmp,
// removed at its end. Started by an ordinary account, the run would repeat the plain one: it
// ends at once with kAccountRunSkipped, which CTest reports as skipped.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

inline constexpr int kAccountRunSkipped = 77;

// Becomes the account VQ_TEST_ACCOUNT names, when it names one. `prepare` runs as root first,
// with the new home folder (to copy there what the account must run). Gives the home folder
// (empty when nothing changed), or sets `exitCode` when the program must end at once.
inline QByteArray becomeTestAccount(int& exitCode, const std::function<bool(const QByteArray& home)>& prepare = {})
{
    exitCode = -1;
    const QByteArray account = qgetenv("VQ_TEST_ACCOUNT");
    if (account.isEmpty())
        return {};
    if (::geteuid() != 0) {
        std::fprintf(stderr, "Already an ordinary account: the plain run of this program covers it.\n");
        exitCode = kAccountRunSkipped;
        return {};
    }
    bool number = false;
    const uint uid = account.toUInt(&number);
    QByteArray home = "/tmp/vq-account-XXXXXX";
    if (!number || !::mkdtemp(home.data()) || ::chown(home.constData(), uid, uid) != 0 || (prepare && !prepare(home))
        || ::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0) {
        std::fprintf(stderr, "Cannot become the account %s.\n", account.constData());
        exitCode = 1;
        return {};
    }
    // Changing user makes a process undumpable, which would keep the sanitizers' leak check from
    // reading its own /proc entries.
    ::prctl(PR_SET_DUMPABLE, 1);
    qputenv("HOME", home);
    qunsetenv("XDG_RUNTIME_DIR");
    return home;
}

// QTEST_MAIN for a widgets test, which runs as an ordinary account too (see above).
#define VQ_TEST_MAIN_ALSO_AS_ACCOUNT(TestObject, prepare)                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        int exitCode = -1;                                                                                             \
        const QByteArray home = becomeTestAccount(exitCode, prepare);                                                  \
        if (exitCode >= 0)                                                                                             \
            return exitCode;                                                                                           \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        exitCode = QTest::qExec(&tc, argc, argv);                                                                      \
        if (!home.isEmpty())                                                                                           \
            QDir(QString::fromLocal8Bit(home)).removeRecursively();                                                    \
        return exitCode;                                                                                               \
    }
