// The file steps of saving a sheet. docs/save.md tells each step, why it is there, and how a
// later save puts in order what a killed or failed one left.

#include "sheet/SheetSave.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>

#include <cerrno>
#include <chrono>
#include <dirent.h>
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

// The files of a working folder: its lock, its record, the new pages (front, back) and the
// earlier pages set aside (front, back).
const char* const kWorkLock = "verrou";
const char* const kJournal = "journal";
const char* const kNew[2] = {"recto.bmp", "verso.bmp"};
const char* const kOld[2] = {"ancien.bmp", "ancien_verso.bmp"};

// A record is a few lines of text; a larger file holds none.
constexpr qint64 kRecordMax = 4096;
constexpr auto kDigest = QCryptographicHash::Blake2b_256;

// What the folder holds at a name: its kind and, when there is something, what tells it apart
// from whatever could take its place (a file made later, even at the same inode, has another
// change time).
struct Seen {
    Entry kind = Entry::None;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    bool operator==(const Seen& o) const
    {
        return kind == o.kind
            && (kind == Entry::None
                || (device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec
                    && changed.tv_nsec == o.changed.tv_nsec));
    }
};

// What the folder holds at `name`; false, with `error` set, when that could not be found out.
bool look(int dir, const char* name, Seen& seen, int& error)
{
    struct stat st;
    seen = Seen{};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return errno == ENOENT;
    }
    seen = {fncEntryKind(st.st_mode), st.st_dev, st.st_ino, st.st_size, st.st_ctim};
    return true;
}

bool has(int dir, const char* name)
{
    struct stat st;
    return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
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

// Makes the file `name` in `dir`, never over anything nor through a link, and opens it; its
// owner may read and write it whatever the mask took away. -1, with errno set, on failure.
int makeFile(int dir, const char* name, mode_t mode)
{
    const int fd = ::openat(dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0600) != 0600)
        ::fchmod(fd, (st.st_mode & 07777) | 0600);
    return fd;
}

// Makes the file `name` in `dir` (see makeFile), writes `bytes` and syncs it; 0 or the error
// number. An interrupted write is tried again.
int writeNewFile(int dir, const char* name, const QByteArray& bytes)
{
    const int fd = makeFile(dir, name, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    const char* data = bytes.constData();
    unsigned long left = static_cast<unsigned long>(bytes.size());
    while (left > 0 && error == 0) {
        const long n = g_write ? g_write(fd, data, left) : long(::write(fd, data, left));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = EIO;
        else if (n > 0) {
            data += n;
            left -= static_cast<unsigned long>(n);
        }
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Renames `from` in `fromDir` to `to` in `toDir`; 0 or the error number. Unless `replace`, an
// entry at `to` is never replaced (EEXIST).
int renameBetween(int fromDir, const char* from, int toDir, const char* to, bool replace)
{
    if (!replace) {
        if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system that cannot be asked not to replace: looked at first.
        if (has(toDir, to))
            return EEXIST;
    }
    return ::renameat(fromDir, from, toDir, to) == 0 ? 0 : errno;
}

// ---- The record of a working folder ---------------------------------------------------------

struct Record {
    QString name;          // the sheet's
    qint64 frontSize = 0;  // the new front page's size and digest
    QByteArray frontDigest;
};

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, kDigest).toHex();
}

QByteArray recordBytes(const Record& r)
{
    return "sauvegarde 2\nnom " + r.name.toUtf8().toHex() + "\nrecto " + QByteArray::number(r.frontSize) + ' '
         + r.frontDigest + "\nfin\n";
}

std::optional<Record> readRecord(int work)
{
    const int fd = ::openat(work, kJournal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(kRecordMax, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    static const QRegularExpression form(QStringLiteral(
        "^sauvegarde 2\nnom ((?:[0-9a-f]{2})+)\nrecto ([0-9]{1,18}) ([0-9a-f]{64})\nfin\n\\z"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(bytes.left(n > 0 && n < kRecordMax ? n : 0)));
    const Record r{QString::fromUtf8(QByteArray::fromHex(m.captured(1).toLatin1())), m.captured(2).toLongLong(),
                   m.captured(3).toLatin1()};
    if (!m.hasMatch() || fncNameFault(r.name))
        return std::nullopt;
    return r;
}

// Whether the regular file `seen` at `name` in `dir` holds the recorded front page, byte for
// byte as far as the digest tells.
bool isRecordedFront(int dir, const QByteArray& name, const Seen& seen, const Record& r)
{
    const int fd = seen.kind == Entry::File && seen.size == r.frontSize
                       ? ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                       : -1;
    QFile file;
    if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        ::close(fd);
    struct stat st;
    QCryptographicHash hash(kDigest);
    return file.isOpen() && ::fstat(fd, &st) == 0 && st.st_ino == seen.inode && st.st_dev == seen.device
        && hash.addData(&file) && hash.result().toHex() == r.frontDigest;
}

// ---- Working folders ------------------------------------------------------------------------

bool ownFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The working folder `name` in `dir`, opened; -1 when what is there is none of this account's:
// anything but a folder (a link is never followed), a folder of another account's, or one that
// another account may write into.
int openWorkFolder(int dir, const QByteArray& name)
{
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !ownFolder(st))) {
        ::close(fd);
        errno = ENOENT;   // as if nothing were there
        return -1;
    }
    return fd;
}

// The name of page `i` (0 front, 1 back) of the sheet `name` inside ./Perso.
QByteArray pageName(const QString& name, int i)
{
    return local(fncPagePath(name, i + 1).mid(kFolder.size() + 1));
}

// What is at the names of both pages of the sheet `name` in `dir`; the failure when that cannot
// be found out.
Result lookAtPages(int dir, const QString& name, std::array<Seen, 2>& at)
{
    for (int i = 0; i < 2; ++i) {
        int error = 0;
        if (!look(dir, pageName(name, i).constData(), at[i], error))
            return Failure{Step::Check, fncPagePath(name, i + 1), error, Entry::None, fncPagePath(name, i + 1)};
    }
    return std::nullopt;
}

// Puts in order what the working folder `work` of a save that is over, or that failed, changed
// in ./Perso (docs/save.md); false when a page could not be put back.
bool settlePages(int dir, int work)
{
    // Once the new back page has left the folder, the new pair stands.
    if (!has(work, kNew[1]))
        return true;
    // The record goes in before any page of ./Perso is touched: without it, an earlier page
    // set aside is all there is to keep.
    const std::optional<Record> r = readRecord(work);
    if (!r)
        return !has(work, kOld[0]) && !has(work, kOld[1]);
    bool settled = true;
    for (int i = 0; i < 2; ++i) {
        const bool setAside = has(work, kOld[i]);
        const bool placed = !has(work, kNew[i]);   // only the front page, here
        const QByteArray page = pageName(r->name, i);
        Seen at;
        int error = 0;
        if (!setAside && !placed)
            continue;
        // Each page on its own: one that cannot go back keeps no other from going back.
        if (!look(dir, page.constData(), at, error))
            settled = false;
        else if (const bool ours = placed && isRecordedFront(dir, page, at, *r);
                 setAside ? (at.kind != Entry::None && !ours) || renameBetween(work, kOld[i], dir, page.constData(), ours) != 0
                          : ours && ::unlinkat(dir, page.constData(), 0) != 0 && errno != ENOENT)
            settled = false;
    }
    return settled;
}

// Ends with the working folder `work`, named `name` in `dir`, and its lock file `held`. Once
// its pages are in order (`settled`), it is emptied, record first and lock file last, once
// given up (a file removed while open may stay in sight until it is closed, on a disk reached
// through FUSE), and removed: what a save did not put there stays, and the folder with it.
// Otherwise it is set aside once, under its name followed by kKeptSuffix, and named in `kept`.
void endWorkFolder(int dir, int work, const QByteArray& name, int held, bool settled, bool settling, QStringList& kept)
{
    if (settled) {
        ::unlinkat(work, kJournal, 0);
        if (settling)
            reach(Stage::SettledRecord);
        for (const char* file : {kOld[0], kOld[1], kNew[1], kNew[0]})
            ::unlinkat(work, file, 0);
        if (held >= 0)
            ::close(held);
        held = -1;
        ::unlinkat(work, kWorkLock, 0);
        ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
    } else {
        const QByteArray keptName = name + local(kKeptSuffix);
        const bool renamed = renameBetween(dir, name.constData(), dir, keptName.constData(), false) == 0;
        kept << kFolder + u'/' + QFile::decodeName(renamed ? keptName : name);
    }
    if (held >= 0)
        ::close(held);
    ::close(work);
}

// Puts in order every working folder of this account in ./Perso whose save is over; those set
// aside are named in `kept`.
void settleLeftovers(int dir, QStringList& kept)
{
    const QByteArray prefix = local(fncWorkPrefix(::geteuid()));
    QList<QByteArray> names;
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0)
            ::close(listed);
        return;   // a folder that may not be listed: nothing found to settle
    }
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n.size() == prefix.size() + 8 && n.startsWith(prefix))
            names << n;
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        const int work = openWorkFolder(dir, name);
        if (work < 0)
            continue;
        const int lockFd = ::openat(work, kWorkLock, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Its save is still at work (or that cannot be told): left alone.
        if ((lockFd < 0 && errno != ENOENT) || (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0)) {
            if (lockFd >= 0)
                ::close(lockFd);
            ::close(work);
            continue;
        }
        const bool settled = settlePages(dir, work);
        reach(Stage::SettledPages);
        endWorkFolder(dir, work, name, lockFd, settled, true, kept);
        reach(Stage::Settled);
    }
}

// Whether the file `st` can serve for taking turns: a file of this account's with one name.
// Anything else (a pipe or a device, which is never opened, a second name of a file elsewhere,
// another account's file, which this account could neither remove nor stop another from
// holding) is left alone, and the save goes on without taking turns.
bool canServe(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// The lock file, opened; -1 when what holds its name cannot serve.
int openLockFile(int dir)
{
    const QByteArray name = local(kLockName);
    struct stat st;
    int fd = -1;
    // Another save may remove the file or make it between a look and the opening: then the
    // name is looked at again (a few times: a disk whose looks and openings disagree for good
    // is one without turns).
    for (int look = 0; look < 100 && fd < 0; ++look) {
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (!canServe(st))
                return -1;
            reach(Stage::LockSeen);
            fd = ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        } else {
            fd = errno == ENOENT ? makeFile(dir, name.constData(), 0600) : -1;
        }
        if (fd < 0 && errno != ENOENT && errno != EEXIST)
            return -1;
    }
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !canServe(st))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the name `name` in `dir` still leads to the open file `fd`.
bool stillNamed(int dir, const char* name, int fd)
{
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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

} // namespace

QString fncWorkPrefix(uint uid)
{
    return QStringLiteral(".sauvegarde-%1-").arg(uid);
}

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
        const bool made = ::mkdir(path.constData(), 0777) == 0;
        if (!made && errno != EEXIST)
            return Failure{Step::MakeFolder, kFolder, errno, Entry::None, {}};
        struct stat st;   // a folder made here is its owner's, whatever the mask
        if (made && ::lstat(path.constData(), &st) == 0)
            ::fchmodat(AT_FDCWD, path.constData(), (st.st_mode & 07777) | 0700, AT_SYMLINK_NOFOLLOW);
    }
    // Still nothing to open although the name is taken: a link that leads nowhere, or what is
    // there keeps changing.
    return insteadOfFolder(Step::MakeFolder, ENOTDIR);
}

Result SaveFolder::lock(const Asking& asking)
{
    if (folderGone(m_dir))
        return Failure{Step::Lock, kFolder, ENOENT, Entry::None, {}, true};
    const QByteArray name = local(kLockName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockTimeout);
    bool waiting = false;
    int error = 0;
    for (int fd; m_lock < 0 && (fd = openLockFile(m_dir)) >= 0;) {
        while ((error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) == EINTR
               || (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline)) {
            if (error == EINTR)
                continue;
            if (!waiting) {
                waiting = true;
                if (asking.beginWait)
                    asking.beginWait();
                reach(Stage::Waiting);
            }
            if (asking.pause)
                asking.pause(20);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The save before may have removed or replaced the file as it ended: the turn is then
        // on the file at the name now.
        if (error == 0 && stillNamed(m_dir, name.constData(), fd))
            m_lock = fd;
        else
            ::close(fd);
        if (error != 0)
            break;   // waited for too long, or a disk that cannot lock: the save goes on without
    }
    if (waiting && asking.endWait)
        asking.endWait();
    if (error == EWOULDBLOCK)
        return Failure{Step::Lock, kFolder, EWOULDBLOCK, Entry::None, {}};
    reach(Stage::Locked);
    return std::nullopt;
}

void SaveFolder::unlock()
{
    if (m_lock < 0)
        return;
    // The lock file goes with the save that holds it, when it is empty and still the one at the
    // name.
    struct stat own;
    if (::fstat(m_lock, &own) == 0 && canServe(own) && own.st_size == 0
        && stillNamed(m_dir, local(kLockName).constData(), m_lock))
        ::unlinkat(m_dir, local(kLockName).constData(), 0);
    ::close(m_lock);
    m_lock = -1;
}

Result SaveFolder::reserve(const QString& name, const Asking& asking, bool& declined)
{
    declined = false;
    std::optional<std::array<Seen, 2>> agreed;   // the pages the player agreed to replace
    for (;;) {
        if (const Result failure = lock(asking))
            return failure;
        // What killed saves left is put in order before anything is asked about it.
        settleLeftovers(m_dir, m_kept);
        std::array<Seen, 2> now;
        if (const Result failure = lookAtPages(m_dir, name, now)) {
            unlock();
            return failure;
        }
        if ((now[0].kind == Entry::None && now[1].kind == Entry::None) || agreed == now)
            return std::nullopt;
        // Asked without holding the folder: no other save waits while the player reads.
        unlock();
        if (!asking.overwrite || !asking.overwrite()) {
            declined = true;
            return std::nullopt;
        }
        agreed = now;
    }
}

Result SaveFolder::writePair(const QString& name, const QByteArray& front, const QByteArray& back)
{
    const QString shown[2] = {fncPagePath(name, 1), fncPagePath(name, 2)};
    const QByteArray page[2] = {pageName(name, 0), pageName(name, 1)};
    auto failed = [&](Step step, int file, int error, Entry inTheWay = Entry::None) {
        Failure f{step, shown[file], error, inTheWay, shown[file]};
        // An entry appeared at a name found free, or went: the folder changed meanwhile.
        f.changed = inTheWay == Entry::None
                 && (error == EEXIST || error == ENOENT || error == EISDIR || folderGone(m_dir));
        return f;
    };

    std::array<Seen, 2> at;
    if (const Result failure = lookAtPages(m_dir, name, at))
        return failure;
    for (int file = 0; file < 2; ++file)
        if (at[file].kind == Entry::Folder)   // a folder is never replaced
            return failed(Step::Replace, file, EISDIR, Entry::Folder);

    // The working folder, under a name no other is using, its owner's whatever the mask.
    const QByteArray prefix = local(fncWorkPrefix(::geteuid()));
    QByteArray workName;
    int made = -1;
    for (int attempt = 0; attempt < 16 && made != 0; ++attempt) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        workName = prefix;
        for (int i = 0; i < 8; ++i)
            workName += letters[QRandomGenerator::system()->bounded(36)];
        made = ::mkdirat(m_dir, workName.constData(), 0700) == 0 ? 0 : errno;
        if (made != EEXIST)
            break;
    }
    if (made != 0)
        return Failure{Step::WorkFolder, kFolder, made, Entry::None, {}, folderGone(m_dir)};
    ::fchmodat(m_dir, workName.constData(), 0700, AT_SYMLINK_NOFOLLOW);
    const int work = openWorkFolder(m_dir, workName);
    // Held as long as this save lives, so that no other save takes the folder for a killed one's.
    const int held = work < 0 ? -1 : makeFile(work, kWorkLock, 0600);
    if (held < 0) {
        const int error = errno;
        if (work >= 0)
            ::close(work);
        ::unlinkat(m_dir, workName.constData(), AT_REMOVEDIR);
        return Failure{Step::WorkFolder, kFolder, error, Entry::None, {}, error == ENOENT || folderGone(m_dir)};
    }
    ::flock(held, LOCK_EX | LOCK_NB);
    // What failed is put back as a later save would, from the working folder.
    auto undone = [&](const Failure& f) {
        endWorkFolder(m_dir, work, workName, held, settlePages(m_dir, work), false, m_kept);
        return f;
    };

    const QByteArray bytes[2] = {front, back};
    for (int i = 0; i < 2; ++i) {
        if (const int error = writeNewFile(work, kNew[i], bytes[i]))
            return undone(failed(Step::Write, i, error));
        reach(i == 0 ? Stage::FrontWritten : Stage::BackWritten);
    }
    const Record record{name, front.size(), digest(front)};
    if (int error = writeNewFile(work, kJournal, recordBytes(record)); error != 0 || (error = ::fsync(work) == 0 ? 0 : errno) != 0)
        return undone(Failure{Step::WorkFolder, kFolder, error, Entry::None, {}});
    reach(Stage::Recorded);
    // Earlier pages are set aside, never replaced, and the new ones never put over anything.
    for (int i = 0; i < 2; ++i) {
        if (at[i].kind != Entry::None)
            if (const int error = renameBetween(m_dir, page[i].constData(), work, kOld[i], false))
                return undone(failed(Step::Replace, i, error));
        reach(i == 0 ? Stage::FrontSetAside : Stage::BackSetAside);
    }
    for (int i = 0; i < 2; ++i) {
        if (const int error = renameBetween(work, kNew[i], m_dir, page[i].constData(), false))
            return undone(failed(Step::Replace, i, error));
        reach(i == 0 ? Stage::FrontInPlace : Stage::BackInPlace);
    }
    // Makes the renames durable before the set-aside pages go; a folder that cannot be synced
    // is no failure.
    ::fsync(m_dir);
    endWorkFolder(m_dir, work, workName, held, true, false, m_kept);
    reach(Stage::Finished);
    return std::nullopt;
}

const QStringList& SaveFolder::kept() const
{
    return m_kept;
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
