// The file steps of saving a sheet.
//
// The order of a save. F and B are the final front and back pages (<name>_1.bmp, <name>_2.bmp),
// T1 and T2 their temporary files (<name>_1.tmp, <name>_2.tmp), O the earlier front page set
// aside (<name>_1.old).
//
//   1. Each page is written and synced to a file of the folder that has no name yet.
//   2. The record goes into the lock file, synced: the sheet's name, the identity (device and
//      inode) of both temporary files, and that of the earlier front page when there is one.
//   3. The temporary files get their names T1 and T2.
//   4. When there is an earlier front page: F is renamed O.
//   5. T1 is renamed F.
//   6. T2 is renamed B.
//   7. O is removed, the folder synced, and the record dropped.
// Where the folder cannot hold a file without a name, each temporary file is made under its
// name and recorded right away, before a byte of it is written.
//
// A save killed before 2 leaves nothing behind. After 2, the next save, whatever its name, puts
// in order what the record names and acts only on entries whose identity is the recorded one:
// whatever else sits at those names is no file of that save and stays as it is.
//   - B is the recorded back page: the new pair stands, and O goes when it is the recorded one.
//   - Otherwise the new pair never stood. When O is the recorded earlier front page and F is
//     the new front page or nothing, O is renamed F: one rename puts the earlier pair back.
//     Else, when F is the new front page and T2 still the new back page, F goes (there was no
//     earlier front page to put back).
//   - T2, then T1 go when they are the recorded ones.
//   - Last, the record is dropped.
// Each step moves a recorded entry to where settling leaves it, so settling again does no more
// than settling once: a save killed while settling leaves the record, and the next one settles
// from what is there. Two orders matter. The front page is settled before T2 goes, since a new
// front page without an earlier one is known for unfinished only while T2 is still the new back
// page: the other way round, a kill between the two would leave a front page without its back
// page. The record is dropped last, since once it is gone nothing is known to be a save's:
// dropped first, a kill would leave a new front page beside the earlier back page for good,
// and the temporary files for the player to remove.
//
// The lock is the lock file ./Perso/.verrou, opened without following a link and locked with
// flock(2), which the system frees when its holder ends: a lock file left behind by a killed
// save is taken by the next save at once. flock(2) needs the file open for reading only, so a
// lock file this account may not write (left by another account's save) is locked all the
// same; what it records is settled, and it is then replaced by a lock file of this account's,
// which can take a record. A save that ends removes the lock file while it still holds it,
// unless it still records a save to settle; a save that took a lock on a file removed meanwhile
// finds that the name no longer leads to it and tries again.

#include "sheet/SheetSave.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace SheetSave {

namespace {

int g_lockTimeout = 5000;
WriteFn g_write;
StageHook g_stageHook;
bool g_unnamedTemporaries = true;

void reach(Stage stage)
{
    if (g_stageHook)
        g_stageHook(stage);
}

QByteArray local(const QString& name)
{
    return QFile::encodeName(name);
}

const QString& lockShown()
{
    static const QString shown = kFolder + u'/' + kLockName;
    return shown;
}

// The identity of an entry: its device and inode.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// What the folder holds at a name: its kind and, when there is something, its identity.
struct Seen {
    Entry kind = Entry::None;
    FileId id;
    bool is(const std::optional<FileId>& recorded) const { return kind != Entry::None && recorded && id == *recorded; }
    bool operator==(const Seen& other) const
    {
        return kind == other.kind && (kind == Entry::None || id == other.id);
    }
};

// What the folder holds at `name` (a name inside it); nothing, with `error` set, when that could
// not be found out.
Seen seenAt(int dir, const QByteArray& name, int* error = nullptr)
{
    struct stat st;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return {fncEntryKind(st.st_mode), {st.st_dev, st.st_ino}};
    if (error)
        *error = errno == ENOENT ? 0 : errno;
    return {};
}

Entry entryAt(int dir, const QByteArray& name, int* error = nullptr)
{
    return seenAt(dir, name, error).kind;
}

// Whether the folder open as `dir` was removed since it was opened.
bool folderGone(int dir)
{
    struct stat st;
    return ::fstat(dir, &st) == 0 && st.st_nlink == 0;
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
    enum { Front, Back, FrontTemp, BackTemp, SetAside, Count };
    QString shown[Count];
    QByteArray inFolder[Count];
    // The final page a file of the sheet stands for.
    const QString& pageOf(int file) const { return shown[file == Back || file == BackTemp ? Back : Front]; }
};

// Renames `from` to `to` inside the folder; 0 or the error number. Unless `replace`, an entry
// at `to` is never replaced (EEXIST), where the file system can refuse it.
int renameIn(int dir, const QByteArray& from, const QByteArray& to, bool replace)
{
    if (!replace) {
        if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
    }
    return ::renameat(dir, from.constData(), dir, to.constData()) == 0 ? 0 : errno;
}

// What the folder holds at each of a sheet's names.
Result lookAtAll(int dir, const SheetNames& n, Seen (&at)[SheetNames::Count])
{
    for (int file = 0; file < SheetNames::Count; ++file) {
        int error = 0;
        at[file] = seenAt(dir, n.inFolder[file], &error);
        if (error)
            return Failure{Step::Check, n.shown[file], error, Entry::None, n.pageOf(file)};
    }
    return std::nullopt;
}

// ---- The record -----------------------------------------------------------------------------

// What a save records in the lock file before its first rename.
struct Record {
    QString name;
    std::optional<FileId> temp[2];   // the front page's and the back page's temporary file
    std::optional<FileId> setAside;  // the earlier front page, set aside as <name>_1.old
};

// A record is a few lines of text; a lock file larger than this holds none.
constexpr qint64 kRecordMax = 4096;

QByteArray recordBytes(const Record& r)
{
    QByteArray b = "sauvegarde 1\nnom " + r.name.toUtf8().toHex() + '\n';
    auto id = [&b](const char* key, const std::optional<FileId>& f) {
        if (f)
            b += QByteArray(key) + ' ' + QByteArray::number(qulonglong(f->device)) + ' '
                 + QByteArray::number(qulonglong(f->inode)) + '\n';
    };
    id("temporaire1", r.temp[0]);
    id("temporaire2", r.temp[1]);
    id("ancienne", r.setAside);
    return b + "fin\n";
}

// The record in `bytes`; nothing when they hold none, a record cut short, or one of a name
// that cannot name a sheet's files.
std::optional<Record> parseRecord(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines[0] != "sauvegarde 1")
        return std::nullopt;
    Record r;
    bool named = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        if (f.size() == 1 && f[0] == "fin")
            return named ? std::optional<Record>(r) : std::nullopt;
        if (f.size() == 2 && f[0] == "nom" && !named) {
            r.name = QString::fromUtf8(QByteArray::fromHex(f[1]));
            named = !r.name.isEmpty() && r.name.toUtf8().toHex() == f[1] && !fncNameFault(r.name);
            if (!named)
                return std::nullopt;
            continue;
        }
        if (f.size() != 3)
            return std::nullopt;
        bool deviceRead = false;
        bool inodeRead = false;
        const FileId id{dev_t(f[1].toULongLong(&deviceRead)), ino_t(f[2].toULongLong(&inodeRead))};
        if (!deviceRead || !inodeRead)
            return std::nullopt;
        if (f[0] == "temporaire1")
            r.temp[0] = id;
        else if (f[0] == "temporaire2")
            r.temp[1] = id;
        else if (f[0] == "ancienne")
            r.setAside = id;
        else
            return std::nullopt;
    }
    return std::nullopt;   // no end line: cut short
}

// The record that the open lock file `fd` holds.
std::optional<Record> readRecord(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kRecordMax)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), '\0');
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    if (n <= 0)
        return std::nullopt;
    bytes.truncate(qsizetype(n));
    return parseRecord(bytes);
}

// The record of the lock file, read without holding the lock: only a file is opened there,
// never a pipe or a device, never through a link.
std::optional<Record> peekRecord(int dir)
{
    const QByteArray name = local(kLockName);
    if (entryAt(dir, name) != Entry::File)
        return std::nullopt;
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<Record> record = readRecord(fd);
    ::close(fd);
    return record;
}

// Writes the record into the held lock file and syncs it; 0 or the error number. It is written
// over the one before and then cut to its length, so that the file never holds no record while
// a file named in the one before still has its name.
int writeRecord(int fd, const Record& r)
{
    const QByteArray bytes = recordBytes(r);
    const ssize_t n = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0);
    if (n < 0)
        return errno;
    if (n != bytes.size())
        return ENOSPC;
    if (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// Empties the held lock file. A failure leaves a record that settling again changes nothing
// with, and the next record is written over it.
void dropRecord(int fd)
{
    if (fd >= 0 && ::ftruncate(fd, 0) == 0)
        ::fsync(fd);
}

// ---- Settling -------------------------------------------------------------------------------

// What settling a record does, from what the folder holds now.
struct Plan {
    bool putBack = false;       // O goes back to F, over the new front page or where nothing is
    bool removeFront = false;   // F, the new front page, goes: there is no earlier one to put back
    bool removeTemp[2] = {};
    bool removeSetAside = false;
    Seen frontAfter;            // what F holds once settled
};

Result planFor(int dir, const Record& r, Plan& p)
{
    using N = SheetNames;
    const N n(r.name);
    Seen at[N::Count];
    if (const Result failure = lookAtAll(dir, n, at))
        return failure;
    p = Plan{};
    if (at[N::Back].is(r.temp[1])) {
        p.removeSetAside = at[N::SetAside].is(r.setAside);
    } else if (at[N::SetAside].is(r.setAside) && (at[N::Front].kind == Entry::None || at[N::Front].is(r.temp[0]))) {
        p.putBack = true;
    } else if (at[N::Front].is(r.temp[0]) && at[N::BackTemp].is(r.temp[1])) {
        p.removeFront = true;
    }
    p.removeTemp[0] = at[N::FrontTemp].is(r.temp[0]);
    p.removeTemp[1] = at[N::BackTemp].is(r.temp[1]);
    p.frontAfter = p.putBack ? at[N::SetAside] : p.removeFront ? Seen{} : at[N::Front];
    return std::nullopt;
}

// Puts in order what `r` names (see the top of this file), then drops the record from the held
// lock file `lockFd` (-1: a lock file that cannot be written, which the caller replaces).
Result settleRecord(int dir, int lockFd, const Record& r)
{
    using N = SheetNames;
    Plan p;
    if (const Result failure = planFor(dir, r, p))
        return failure;
    const N n(r.name);
    auto failed = [&](int file, int error) {
        Failure f{Step::Settle, n.shown[file], error, Entry::None, n.pageOf(file)};
        // The entry went, or another took its place, since the look of the plan.
        f.changed = error == ENOENT || error == EEXIST || error == EISDIR || folderGone(dir);
        return f;
    };
    auto remove = [&](int file) -> Result {
        if (::unlinkat(dir, n.inFolder[file].constData(), 0) == 0 || errno == ENOENT)
            return std::nullopt;
        return failed(file, errno);
    };

    if (p.putBack) {
        // Over the new front page, or where nothing is: never over anything else.
        const bool overNewFront = seenAt(dir, n.inFolder[N::Front]).is(r.temp[0]);
        if (const int error = renameIn(dir, n.inFolder[N::SetAside], n.inFolder[N::Front], overNewFront))
            return failed(N::Front, error);
    } else if (p.removeFront) {
        if (const Result failure = remove(N::Front))
            return failure;
    }
    reach(Stage::SettledFront);
    if (p.removeTemp[1])
        if (const Result failure = remove(N::BackTemp))
            return failure;
    reach(Stage::SettledBackTemp);
    if (p.removeTemp[0])
        if (const Result failure = remove(N::FrontTemp))
            return failure;
    reach(Stage::SettledFrontTemp);
    if (p.removeSetAside)
        if (const Result failure = remove(N::SetAside))
            return failure;
    reach(Stage::SettledSetAside);
    ::fsync(dir);
    dropRecord(lockFd);
    reach(Stage::Settled);
    return std::nullopt;
}

// What F of `name` holds once the record is settled: what it holds now, unless the record is
// of that name.
Result frontOnceSettled(int dir, const QString& name, const std::optional<Record>& record, Seen& front)
{
    if (record && record->name == name) {
        Plan p;
        if (const Result failure = planFor(dir, *record, p))
            return failure;
        front = p.frontAfter;
        return std::nullopt;
    }
    const SheetNames n(name);
    int error = 0;
    front = seenAt(dir, n.inFolder[SheetNames::Front], &error);
    if (error)
        return Failure{Step::Check, n.shown[SheetNames::Front], error, Entry::None, n.shown[SheetNames::Front]};
    return std::nullopt;
}

// What sits at ./Perso instead of a folder, looked at again after opening it as one failed
// with `error`.
Failure insteadOfFolder(Step step, int error)
{
    const QByteArray path = local(kFolder);
    reach(Stage::SecondLook);
    Failure f{step, kFolder, error, Entry::None, {}};
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        // Gone since the opening found something there.
        f.changed = errno == ENOENT;
        if (!f.changed)
            f.error = errno;
        return f;
    }
    const Entry kind = fncEntryKind(st.st_mode);
    struct stat target;
    if (kind == Entry::Folder || (kind == Entry::Link && ::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode)))
        f.changed = true;   // a folder now, where the opening found none
    else
        f.inTheWay = kind;
    return f;
}

// Errors of making a file without a name that only say the file system cannot.
bool cannotBeUnnamed(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The path by which a file without a name gets one.
QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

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
            return insteadOfFolder(Step::MakeFolder, error);
        if (error != ENOENT)
            return Failure{Step::OpenFolder, kFolder, error, Entry::None, {}};
        if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST)
            return Failure{Step::MakeFolder, kFolder, errno, Entry::None, {}};
    }
    // Still nothing to open although the name is taken: a link that leads nowhere, or what is
    // there keeps changing.
    return insteadOfFolder(Step::MakeFolder, ENOTDIR);
}

Result SaveFolder::lock(const std::function<void()>& beginWait)
{
    const QByteArray name = local(kLockName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockTimeout);
    bool waiting = false;
    for (;;) {
        // Nothing but a file of ours is opened at the name: a pipe or a device is never opened,
        // a link never followed.
        int error = 0;
        const Entry there = entryAt(m_dir, name, &error);
        if (error)
            return Failure{Step::LockFile, lockShown(), error, Entry::None, {}};
        if (there != Entry::None && there != Entry::File)
            return Failure{Step::LockFile, lockShown(), EEXIST, there, {}};
        bool writable = true;
        int fd = ::openat(m_dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        const bool made = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            fd = ::openat(m_dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
                // A lock file this account may not write: flock(2) needs it open for reading only.
                writable = false;
                fd = ::openat(m_dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0 && errno != ENOENT)
                    return Failure{Step::OpenLock, lockShown(), errno, Entry::None, {}};
            }
            if (fd < 0 && errno == ENOENT)
                continue;   // removed meanwhile: made anew
        }
        if (fd < 0) {
            Failure f{Step::LockFile, lockShown(), errno, Entry::None, {}};
            reach(Stage::SecondLook);
            f.changed = entryAt(m_dir, name) != there || folderGone(m_dir);
            return f;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            error = errno;
            ::close(fd);
            return Failure{Step::LockFile, lockShown(), error, Entry::None, {}};
        }
        if (!S_ISREG(st.st_mode)) {   // put there between the look and the opening
            ::close(fd);
            Failure f{Step::LockFile, lockShown(), EEXIST, fncEntryKind(st.st_mode), {}};
            f.changed = true;
            return f;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat now;
            if (::fstatat(m_dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev
                && now.st_ino == st.st_ino) {
                m_lock = fd;
                m_lockWritable = writable;
                m_lockMade = made;
                m_acting = false;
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
            return Failure{Step::Lock, lockShown(), error, Entry::None, {}};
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

Result SaveFolder::replaceLockFile()
{
    const QByteArray name = local(kLockName);
    struct stat now;
    if (::fstatat(m_dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == m_lockDevice
        && now.st_ino == m_lockInode && ::unlinkat(m_dir, name.constData(), 0) != 0)
        return Failure{Step::Record, lockShown(), errno, Entry::None, {}};
    ::close(m_lock);
    m_lock = -1;
    return std::nullopt;
}

void SaveFolder::unlock()
{
    if (m_lock < 0)
        return;
    // Removed while still held, only when the name still leads to our file and that holds no
    // record still to settle; a lock file left by another save only by a save that went on to
    // act in the folder.
    const QByteArray name = local(kLockName);
    struct stat own;
    struct stat now;
    if ((m_lockMade || m_acting) && ::fstat(m_lock, &own) == 0 && own.st_size == 0
        && ::fstatat(m_dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == m_lockDevice
        && now.st_ino == m_lockInode)
        ::unlinkat(m_dir, name.constData(), 0);
    ::close(m_lock);
    m_lock = -1;
}

Result SaveFolder::reserve(const QString& name, const Asking& asking, bool& declined)
{
    declined = false;
    std::optional<FileId> agreed;   // the front page the player agreed to replace
    for (;;) {
        // Asked before the folder is reserved: no other save waits while the player reads.
        Seen front;
        if (const Result failure = frontOnceSettled(m_dir, name, peekRecord(m_dir), front))
            return failure;
        if (front.kind != Entry::None && agreed != front.id) {
            if (!asking.overwrite || !asking.overwrite()) {
                declined = true;
                return std::nullopt;
            }
            agreed = front.id;
        }

        bool waited = false;
        const Result locked = lock([&] {
            waited = true;
            if (asking.beginWait)
                asking.beginWait();
        });
        if (waited && asking.endWait)
            asking.endWait();
        if (locked)
            return locked;

        // Looked at again under the lock: the answer holds only for what is there now.
        const std::optional<Record> record = readRecord(m_lock);
        Seen now;
        if (const Result failure = frontOnceSettled(m_dir, name, record, now)) {
            unlock();
            return failure;
        }
        if (!(now == front)) {
            unlock();
            continue;
        }
        if (record) {
            if (const Result failure = settleRecord(m_dir, m_lockWritable ? m_lock : -1, *record)) {
                unlock();
                return failure;
            }
        } else if (m_lockWritable) {
            dropRecord(m_lock);   // whatever else the file holds is no record
        }
        m_acting = true;
        if (!m_lockWritable) {
            if (const Result failure = replaceLockFile()) {
                unlock();
                return failure;
            }
            continue;
        }
        return std::nullopt;
    }
}

Result SaveFolder::writePair(const QString& name, const QByteArray& front, const QByteArray& back)
{
    using N = SheetNames;
    const N n(name);
    auto failed = [&](Step step, int file, int error, Entry inTheWay = Entry::None) {
        Failure f{step, n.shown[file], error, inTheWay, n.pageOf(file)};
        // An entry appeared at a name found free, or went: the folder changed meanwhile.
        f.changed = inTheWay == Entry::None
                    && (error == EEXIST || error == ENOENT || error == EISDIR || folderGone(m_dir));
        return f;
    };

    Seen at[N::Count];
    if (const Result failure = lookAtAll(m_dir, n, at))
        return failure;
    // A folder is never replaced.
    for (int file : {N::Front, N::Back})
        if (at[file].kind == Entry::Folder)
            return failed(Step::Replace, file, EISDIR, Entry::Folder);
    // The working names must be free: what is there now is no file of a save (settling removed
    // those), and stays as it is.
    for (int file : {N::FrontTemp, N::BackTemp})
        if (at[file].kind != Entry::None)
            return failed(Step::Write, file, EEXIST, at[file].kind);
    const bool earlier = at[N::Front].kind != Entry::None;
    if (earlier && at[N::SetAside].kind != Entry::None)
        return failed(Step::Replace, N::SetAside, EEXIST, at[N::SetAside].kind);

    Record record;
    record.name = name;
    int fds[2] = {-1, -1};
    bool named[2] = {false, false};
    auto closeFiles = [&fds] {
        int error = 0;
        for (int& fd : fds) {
            if (fd >= 0 && ::close(fd) != 0 && error == 0)
                error = errno;
            fd = -1;
        }
        return error;
    };
    // A failure puts the earlier pair back as settling does, from what this save knows it made.
    auto undone = [&](const Failure& f) {
        closeFiles();
        settleRecord(m_dir, m_lock, record);
        return f;
    };

    const QByteArray* bytes[2] = {&front, &back};
    const Stage written[2] = {Stage::FrontWritten, Stage::BackWritten};
    for (int i = 0; i < 2; ++i) {
        const int file = i == 0 ? N::FrontTemp : N::BackTemp;
        if (g_unnamedTemporaries) {
            fds[i] = ::openat(m_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fds[i] < 0 && !cannotBeUnnamed(errno))
                return undone(failed(Step::Write, file, errno));
            if (fds[i] >= 0 && ::faccessat(AT_FDCWD, procPath(fds[i]).constData(), F_OK, 0) != 0) {
                ::close(fds[i]);   // no way to give it a name
                fds[i] = -1;
            }
        }
        if (fds[i] < 0) {
            // A new file under its name: never through a link, never over anything.
            fds[i] = ::openat(m_dir, n.inFolder[file].constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
            if (fds[i] < 0)
                return undone(failed(Step::Write, file, errno));
            named[i] = true;
        }
        struct stat st;
        if (::fstat(fds[i], &st) != 0)
            return undone(failed(Step::Write, file, errno));
        record.temp[i] = FileId{st.st_dev, st.st_ino};
        if (named[i]) {
            if (const int error = writeRecord(m_lock, record))
                return undone(Failure{Step::Record, lockShown(), error, Entry::None, {}});
        }
        int error = writeAll(fds[i], *bytes[i]);
        if (error == 0 && ::fsync(fds[i]) != 0)
            error = errno;
        if (error != 0)
            return undone(failed(Step::Write, file, error));
        reach(written[i]);
    }

    if (earlier)
        record.setAside = at[N::Front].id;
    if (const int error = writeRecord(m_lock, record))
        return undone(Failure{Step::Record, lockShown(), error, Entry::None, {}});
    reach(Stage::Recorded);
    for (int i = 0; i < 2; ++i) {
        const int file = i == 0 ? N::FrontTemp : N::BackTemp;
        if (!named[i]
            && ::linkat(AT_FDCWD, procPath(fds[i]).constData(), m_dir, n.inFolder[file].constData(), AT_SYMLINK_FOLLOW)
                   != 0)
            return undone(failed(Step::Write, file, errno));
    }
    if (const int error = closeFiles())
        return undone(failed(Step::Write, N::FrontTemp, error));
    reach(Stage::TemporariesNamed);

    int error = 0;
    if (earlier) {
        if ((error = renameIn(m_dir, n.inFolder[N::Front], n.inFolder[N::SetAside], false)) != 0)
            return undone(failed(Step::Replace, N::Front, error));
        reach(Stage::FrontSetAside);
    }
    if ((error = renameIn(m_dir, n.inFolder[N::FrontTemp], n.inFolder[N::Front], false)) != 0)
        return undone(failed(Step::Replace, N::Front, error));
    reach(Stage::FrontInPlace);
    if ((error = renameIn(m_dir, n.inFolder[N::BackTemp], n.inFolder[N::Back], true)) != 0)
        return undone(failed(Step::Replace, N::Back, error));
    reach(Stage::BackInPlace);
    // The set-aside page goes; when it cannot, the record stays, and the next save removes it.
    const bool setAsideGone = !earlier || ::unlinkat(m_dir, n.inFolder[N::SetAside].constData(), 0) == 0;
    reach(Stage::SetAsideRemoved);
    // Makes the renames durable before the record goes; a folder that cannot be synced is no
    // failure.
    ::fsync(m_dir);
    if (setAsideGone)
        dropRecord(m_lock);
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

void setUnnamedTemporaries(bool allowed)
{
    g_unnamedTemporaries = allowed;
}

void setStageHook(StageHook hook)
{
    g_stageHook = std::move(hook);
}

} // namespace SheetSave
