// A second program instance for the tests of saves made at the same moment. It composes a
// sheet whose two pages carry a tag and saves it as the player does, answering OK and Yes.
//
//   save_helper [--as-user UID] save <folder> <name> <tag> [--start-when FILE]
//                    [--hold READY RELEASE | --hold-at STAGE READY RELEASE] [--lock-timeout MS]
//                    [--kill-at STAGE]
//       Saves in <folder>. --start-when waits for FILE before pressing "Save". --hold creates
//       READY once the save holds the folder and has begun its first page, then waits for
//       RELEASE before writing on; --hold-at does so when the save reaches STAGE. --kill-at
//       kills the process (SIGKILL) when the save reaches STAGE: locked, front-written,
//       back-written, recorded, front-set-aside, back-set-aside, front-in-place, back-in-place,
//       finished, or, while it puts in order the working folder of a killed save,
//       settled-pages, settled-record, settled. --as-user runs the whole program as that user
//       (and its group), as another account of the machine. Prints one line per message box
//       ("box <icon> <text>", line breaks as "|"), "waiting" when it starts to wait for another
//       save, "asked" when the overwrite question came, and "saved" or "not saved".
//   save_helper pages <tag> <folder>
//       Writes the two pages that "save" would write, as <folder>/<tag>_1.bmp and _2.bmp.
//
// Exits with 0 when it ran to its end, 2 on wrong arguments, 3 when a file it waited for
// never came, 4 when it could not become the other user.

#include "SheetFixture.h"
#include "services/MsgBox.h"
#include "sheet/SheetSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <map>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Waits for a file another process makes; false when it never comes.
bool waitForFile(const QString& path)
{
    for (int i = 0; i < 12000; ++i) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int pages(const QString& tag, const QString& folder)
{
    frmFeuille* sheet = taggedSheet(QStringLiteral("pages"), tag);
    const PagePicture* pictures[2] = {sheet->pctRecto, sheet->pctVerso};
    for (int i = 0; i < 2; ++i) {
        QFile f(QDir(folder).filePath(tag + QStringLiteral("_%1.bmp").arg(i + 1)));
        if (!f.open(QIODevice::WriteOnly) || !pictures[i]->saveBmp(f))
            return 2;
    }
    return 0;
}

int save(const QStringList& args)
{
    if (args.size() < 5)
        return 2;
    const QString folder = args[2];
    const QString name = args[3];
    const QString tag = args[4];
    QString startWhen;
    QString ready;
    QString release;
    using SheetSave::Stage;
    std::optional<Stage> killAt;
    std::optional<Stage> holdAt;   // nothing with --hold: the first write of a page
    auto stageNamed = [](const QString& name) -> std::optional<Stage> {
        static const std::map<QString, Stage> stages = {
            {QStringLiteral("locked"), Stage::Locked},
            {QStringLiteral("front-written"), Stage::FrontWritten},
            {QStringLiteral("back-written"), Stage::BackWritten},
            {QStringLiteral("recorded"), Stage::Recorded},
            {QStringLiteral("front-set-aside"), Stage::FrontSetAside},
            {QStringLiteral("back-set-aside"), Stage::BackSetAside},
            {QStringLiteral("front-in-place"), Stage::FrontInPlace},
            {QStringLiteral("back-in-place"), Stage::BackInPlace},
            {QStringLiteral("finished"), Stage::Finished},
            {QStringLiteral("settled-pages"), Stage::SettledPages},
            {QStringLiteral("settled-record"), Stage::SettledRecord},
            {QStringLiteral("settled"), Stage::Settled}};
        const auto stage = stages.find(name);
        return stage == stages.end() ? std::nullopt : std::optional<Stage>(stage->second);
    };
    for (qsizetype i = 5; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--start-when") && i + 1 < args.size()) {
            startWhen = args[++i];
        } else if (args[i] == QLatin1String("--hold") && i + 2 < args.size()) {
            ready = args[++i];
            release = args[++i];
        } else if (args[i] == QLatin1String("--hold-at") && i + 3 < args.size()) {
            if (!(holdAt = stageNamed(args[++i])))
                return 2;
            ready = args[++i];
            release = args[++i];
        } else if (args[i] == QLatin1String("--lock-timeout") && i + 1 < args.size()) {
            SheetSave::setLockTimeout(args[++i].toInt());
        } else if (args[i] == QLatin1String("--kill-at") && i + 1 < args.size()) {
            if (!(killAt = stageNamed(args[++i])))
                return 2;
        } else {
            return 2;
        }
    }
    if (!QDir::setCurrent(folder))
        return 2;

    bool waited = true;
    bool first = true;
    auto hold = [&] {
        if (first) {
            first = false;
            waited = writeFile(ready, {}) && waitForFile(release);
        }
    };
    SheetSave::setStageHook([&](Stage reached) {
        if (reached == Stage::Waiting)
            say(QStringLiteral("waiting"));
        if (reached == killAt)
            std::raise(SIGKILL);
        if (reached == holdAt)
            hold();
    });
    if (!ready.isEmpty() && !holdAt) {
        SheetSave::setWriteFunction([&](int fd, const char* data, unsigned long size) -> long {
            hold();
            return long(::write(fd, data, size));
        });
    }

    bool saved = false;
    setMsgBoxHandler([&](const QString& text, MsgIcon icon, MsgButtons buttons, const QString&) {
        say(QStringLiteral("box %1 %2").arg(int(icon)).arg(QString(text).replace(u'\n', u'|')));
        if (text.startsWith(QStringLiteral("Un personnage avec un nom identique")))
            say(QStringLiteral("asked"));
        if (icon == MsgIcon::Information)
            saved = true;
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
    });

    frmFeuille* sheet = taggedSheet(name, tag);
    if (!startWhen.isEmpty() && !waitForFile(startWhen))
        return 3;
    sheet->cmdSave_Click(0);
    say(saved ? QStringLiteral("saved") : QStringLiteral("not saved"));
    return waited ? 0 : 3;
}

// Becomes the user `uid` (with the group of the same number) for good; false when it cannot.
bool becomeUser(const char* uid)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(uid, &end, 10);
    if (!end || *end != '\0' || ::setgroups(0, nullptr) != 0 || ::setgid(gid_t(id)) != 0 || ::setuid(uid_t(id)) != 0)
        return false;
    // Changing user makes a process undumpable, which would keep the sanitizers' leak check from
    // reading its own /proc entries.
    ::prctl(PR_SET_DUMPABLE, 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else of the program runs.
    if (argc >= 3 && std::strcmp(argv[1], "--as-user") == 0) {
        if (!becomeUser(argv[2]))
            return 4;
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("pages"))
        return pages(args[2], args[3]);
    if (args.size() >= 2 && args[1] == QLatin1String("save"))
        return save(args);
    return 2;
}
