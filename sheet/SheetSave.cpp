// The file steps of saving a sheet.
//
// The order of a save, and what an interruption at any point leaves. F and B are the final
// front and back pages (<name>_1.bmp, <name>_2.bmp), T1 and T2 their temporary files
// (<name>_1.tmp, <name>_2.tmp), O the earlier front page set aside (<name>_1.old).
//
//   1. T1 is written and synced, then T2: T2 is only made once T1 is complete.
//   2. When there is an earlier front page: F is renamed O.
//   3. T1 is renamed F.
//   4. T2 is renamed B.
//   5. O is removed, and the folder synced.
//
// Which of T1, T2 and O are there tells every state apart:
//   - T1 there: nothing of the new pair is in place. F and B are the earlier pages, except that
//     the earlier front page may be set aside as O. Settled by putting O back as F, then
//     removing T2, then T1.
//   - T2 there without T1: the new front page is in place as F and the new back page still
//     temporary; O, when there, is the earlier front page. Settled by renaming F back to T1,
//     which is the state above, and settling that. Without O there was no earlier front page
//     (a first save, or an earlier back page alone): the new front goes and nothing is asked.
//   - neither, but O: both new pages are in place. Settled by removing O.
//   - none of the three: nothing to settle.
// Every step of settling leaves a state of this list, so a save interrupted while settling is
// settled by the next one: that is why O is put back before the temporary files go, and T2
// goes before T1. A save that fails after writing its temporary files undoes itself the same
// way. Only regular files at T1 and T2 count as ours: a save never makes anything else there.
//
// The lock is the lock file ./Perso/.verrou, opened without following a link and locked with
// flock(2), which the system frees when its holder ends: a lock file left behind by a killed
// save is taken by the next save at once. A save that ends removes the file while it still
// holds it; a save that took a lock on a file removed meanwhile finds that the name no longer
// leads to it and tries again.

#include "sheet/SheetSave.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace SheetSave {

namespace {

int g_lockTimeout = 5000;
WriteFn g_write;
StageHook g_stageHook;

void reach(Stage stage)
{
    if (g_stageHook)
        g_stageHook(stage);
}

QByteArray local(const QString& name)
{
    return QFile::encodeName(name);
}

// What the folder holds at `name` (a name inside it); Entry::None when nothing, with `error`
// set when that could not be found out.
Entry entryAt(int dir, const QByteArray& name, int* error = nullptr)
{
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return fncEntryKind(st.st_mode);
    if (error)
        *error = errno == ENOENT ? 0 : errno;
    return Entry::None;
}

// A character that a file name must not hold because it does not show as itself.
bool isHidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

// The code points of a text; a surrogate without its other half stays a code point of its own.
template <typename F>
void forEachCodePoint(const QString& text, F&& f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

long writeSome(int fd, const char* data, unsigned long size)
{
    if (g_write)
        return g_write(fd, data, size);
    return long(::write(fd, data, size));
}

// 0, or the error number of the first failing write. An interrupted write is tried again.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    unsigned long left = static_cast<unsigned long>(bytes.size());
    while (left > 0) {
        const long n = writeSome(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= static_cast<unsigned long>(n);
    }
    return 0;
}

// The names of one sheet's files inside the folder, and how a message shows them.
struct SheetNames {
    explicit SheetNames(const QString& name)
        : shown{fncPagePath(name, 1), fncPagePath(name, 2), kFolder + u'/' + name + QStringLiteral("_1.tmp"),
                kFolder + u'/' + name + QStringLiteral("_2.tmp"), kFolder + u'/' + name + QStringLiteral("_1.old")}
    {
        for (int i = 0; i < 5; ++i)
            inFolder[i] = local(shown[i].mid(kFolder.size() + 1));
    }
    enum { Front, Back, FrontTemp, BackTemp, SetAside };
    QString shown[5];
    QByteArray inFolder[5];
    // The final page a file of the sheet stands for.
    const QString& pageOf(int file) const { return shown[file == Back || file == BackTemp ? Back : Front]; }
};

} // namespace

QString fncPagePath(const QString& name, int page)
{
    return kFolder + u'/' + name + QStringLiteral("_%1.bmp").arg(page);
}

QString fncCodePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<NameFault> fncNameFault(const QString& name)
{
    std::optional<NameFault> fault;
    bool onlyDotsAndBlanks = true;
    forEachCodePoint(name, [&](char32_t c) {
        if (c != U'.' && !QChar::isSpace(c))
            onlyDotsAndBlanks = false;
        if (fault)
            return;
        if (c == U'/')
            fault = NameFault{NameFault::Slash, c, {}};
        else if (c == U'\\')
            fault = NameFault{NameFault::Backslash, c, {}};
        else if (QChar::category(c) == QChar::Other_Control)
            fault = NameFault{NameFault::Control, c, {}};
        else if (isHidden(c))
            fault = NameFault{NameFault::Hidden, c, {}};
    });
    if (!fault && onlyDotsAndBlanks)
        fault = NameFault{NameFault::OnlyDotsAndBlanks, 0, {}};
    if (fault) {
        forEachCodePoint(name, [&](char32_t c) {
            if (isHidden(c))
                fault->shown += u'<' + fncCodePoint(c) + u'>';
            else
                fault->shown += QString::fromUcs4(&c, 1);
        });
    }
    return fault;
}

Entry fncEntryKind(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return Entry::File;
    case S_IFDIR: return Entry::Folder;
    case S_IFLNK: return Entry::Link;
    case S_IFIFO: return Entry::Fifo;
    case S_IFCHR:
    case S_IFBLK: return Entry::Device;
    case S_IFSOCK: return Entry::Socket;
    default: return Entry::File;
    }
}

SaveFolder::~SaveFolder()
{
    unlock();
    if (m_dir >= 0)
        ::close(m_dir);
}

Result SaveFolder::open()
{
    const QByteArray path = local(kFolder);
    // Twice: another instance may make the folder between our look and our making it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_DIRECTORY: a pipe or a device at the name is found without being opened.
        m_dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (m_dir < 0 && errno == EACCES)   // a folder we may write into but not list
            m_dir = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_dir >= 0)
            return std::nullopt;
        const int error = errno;
        if (error == ENOTDIR)
            return Failure{Step::MakeFolder, kFolder, error, entryAt(AT_FDCWD, path), {}};
        if (error != ENOENT)
            return Failure{Step::OpenFolder, kFolder, error, Entry::None, {}};
        if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
            return Failure{Step::MakeFolder, kFolder, errno, Entry::None, {}};
    }
    // Still nothing to open although the name is taken: a link that leads nowhere.
    return Failure{Step::MakeFolder, kFolder, ENOTDIR, entryAt(AT_FDCWD, path), {}};
}

Result SaveFolder::lock(const std::function<void()>& beginWait)
{
    const QByteArray name = local(kLockName);
    const QString shown = kFolder + u'/' + kLockName;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockTimeout);
    bool waiting = false;
    for (;;) {
        // Nothing but a file of ours is opened at the name: a pipe or a device is never opened,
        // a link never followed.
        int error = 0;
        const Entry there = entryAt(m_dir, name, &error);
        if (error)
            return Failure{Step::LockFile, shown, error, Entry::None, {}};
        if (there != Entry::None && there != Entry::File)
            return Failure{Step::LockFile, shown, EEXIST, there, {}};
        const int fd = ::openat(m_dir, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            const Entry now = entryAt(m_dir, name);
            return Failure{Step::LockFile, shown, error, now == Entry::File ? Entry::None : now, {}};
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            error = errno;
            ::close(fd);
            return Failure{Step::LockFile, shown, error, Entry::None, {}};
        }
        if (!S_ISREG(st.st_mode)) {   // put there between the look and the opening
            ::close(fd);
            return Failure{Step::LockFile, shown, EEXIST, fncEntryKind(st.st_mode), {}};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat now;
            if (::fstatat(m_dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev
                && now.st_ino == st.st_ino) {
                m_lock = fd;
                m_lockDevice = st.st_dev;
                m_lockInode = st.st_ino;
                reach(Stage::Locked);
                return std::nullopt;
            }
            // The save before removed this file as it ended: the lock is on the file there now.
            ::close(fd);
            continue;
        }
        error = errno;
        ::close(fd);
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return Failure{Step::Lock, shown, error, Entry::None, {}};
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure{Step::Lock, kFolder, EWOULDBLOCK, Entry::None, {}};
        if (!waiting) {
            waiting = true;
            if (beginWait)
                beginWait();
            reach(Stage::Waiting);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SaveFolder::unlock()
{
    if (m_lock < 0)
        return;
    // Removed while still held, and only when the name still leads to our file.
    const QByteArray name = local(kLockName);
    struct stat now;
    if (::fstatat(m_dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == m_lockDevice
        && now.st_ino == m_lockInode)
        ::unlinkat(m_dir, name.constData(), 0);
    ::close(m_lock);
    m_lock = -1;
}

Result SaveFolder::settle(const QString& name)
{
    const SheetNames n(name);
    auto failed = [&](int file, int error, Entry inTheWay = Entry::None) {
        return Failure{Step::Settle, n.shown[file], error, inTheWay, n.pageOf(file)};
    };
    auto remove = [&](int file) -> Result {
        if (::unlinkat(m_dir, n.inFolder[file].constData(), 0) == 0 || errno == ENOENT)
            return std::nullopt;
        return failed(file, errno);
    };

    bool ours[5] = {};
    for (int file : {SheetNames::FrontTemp, SheetNames::BackTemp, SheetNames::SetAside}) {
        int error = 0;
        const Entry there = entryAt(m_dir, n.inFolder[file], &error);
        if (error)
            return Failure{Step::Check, n.shown[file], error, Entry::None, n.pageOf(file)};
        if (there == Entry::Folder)
            return failed(file, EISDIR, Entry::Folder);
        // At a temporary name, anything but a file is no page of ours: it goes. Set aside can
        // be whatever the earlier front page was (a link, even a pipe).
        if (file != SheetNames::SetAside && there != Entry::File && there != Entry::None) {
            if (const Result r = remove(file))
                return r;
            continue;
        }
        ours[file] = there != Entry::None;
    }

    if (!ours[SheetNames::FrontTemp] && ours[SheetNames::BackTemp]) {
        // The new front page is in place, its back page is not: it becomes temporary again.
        if (entryAt(m_dir, n.inFolder[SheetNames::Front]) == Entry::File
            && ::renameat(m_dir, n.inFolder[SheetNames::Front].constData(), m_dir,
                          n.inFolder[SheetNames::FrontTemp].constData())
                   != 0)
            return failed(SheetNames::Front, errno);
        ours[SheetNames::FrontTemp] = true;
    }
    if (ours[SheetNames::FrontTemp]) {
        // Nothing of the new pair is in place: the earlier front page goes back first.
        if (ours[SheetNames::SetAside]
            && ::renameat(m_dir, n.inFolder[SheetNames::SetAside].constData(), m_dir,
                          n.inFolder[SheetNames::Front].constData())
                   != 0)
            return failed(SheetNames::Front, errno, errno == EISDIR ? Entry::Folder : Entry::None);
        if (const Result r = remove(SheetNames::BackTemp))
            return r;
        return remove(SheetNames::FrontTemp);
    }
    if (ours[SheetNames::SetAside])
        return remove(SheetNames::SetAside);   // both new pages are in place
    return std::nullopt;
}

Result SaveFolder::hasFront(const QString& name, bool& exists)
{
    const SheetNames n(name);
    int error = 0;
    exists = entryAt(m_dir, n.inFolder[SheetNames::Front], &error) != Entry::None;
    if (error)
        return Failure{Step::Check, n.shown[SheetNames::Front], error, Entry::None, n.shown[SheetNames::Front]};
    return std::nullopt;
}

Result SaveFolder::writePair(const QString& name, const QByteArray& front, const QByteArray& back)
{
    const SheetNames n(name);
    auto failed = [&](Step step, int file, int error, Entry inTheWay = Entry::None) {
        return Failure{step, n.shown[file], error, inTheWay, n.pageOf(file)};
    };
    // A failure once temporary files exist puts the earlier pair back as settling does.
    auto undone = [&](const Failure& f) {
        settle(name);
        return f;
    };
    auto rename = [&](int from, int to) {
        return ::renameat(m_dir, n.inFolder[from].constData(), m_dir, n.inFolder[to].constData()) == 0 ? 0 : errno;
    };

    // A folder is never replaced.
    for (int file : {SheetNames::Front, SheetNames::Back})
        if (entryAt(m_dir, n.inFolder[file]) == Entry::Folder)
            return failed(Step::Replace, file, EISDIR, Entry::Folder);

    const QByteArray* bytes[2] = {&front, &back};
    const Stage written[2] = {Stage::FrontWritten, Stage::BackWritten};
    for (int i = 0; i < 2; ++i) {
        const int file = i == 0 ? SheetNames::FrontTemp : SheetNames::BackTemp;
        // A new file: never through a link, never over anything (settling cleared the name).
        const int fd = ::openat(m_dir, n.inFolder[file].constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            const Entry there = error == EEXIST ? entryAt(m_dir, n.inFolder[file]) : Entry::None;
            return undone(failed(Step::Write, file, error, there));
        }
        int error = writeAll(fd, *bytes[i]);
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return undone(failed(Step::Write, file, error));
        reach(written[i]);
    }

    int error = 0;
    if (entryAt(m_dir, n.inFolder[SheetNames::Front]) != Entry::None) {
        if ((error = rename(SheetNames::Front, SheetNames::SetAside)) != 0)
            return undone(failed(Step::Replace, SheetNames::Front, error));
        reach(Stage::FrontSetAside);
    }
    if ((error = rename(SheetNames::FrontTemp, SheetNames::Front)) != 0)
        return undone(failed(Step::Replace, SheetNames::Front, error));
    reach(Stage::FrontInPlace);
    if ((error = rename(SheetNames::BackTemp, SheetNames::Back)) != 0)
        return undone(failed(Step::Replace, SheetNames::Back, error, error == EISDIR ? Entry::Folder : Entry::None));
    reach(Stage::BackInPlace);
    // Left there, it would be removed by the next save of the name.
    ::unlinkat(m_dir, n.inFolder[SheetNames::SetAside].constData(), 0);
    // Makes the renames durable; a folder that cannot be synced is no failure.
    ::fsync(m_dir);
    reach(Stage::Finished);
    return std::nullopt;
}

int lockTimeout()
{
    return g_lockTimeout;
}

void setLockTimeout(int milliseconds)
{
    g_lockTimeout = milliseconds;
}

void setWriteFunction(WriteFn fn)
{
    g_write = std::move(fn);
}

void setStageHook(StageHook hook)
{
    g_stageHook = std::move(hook);
}

} // namespace SheetSave
