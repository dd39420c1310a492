#pragma once
// What may sit where the program expects a file it reads: a pipe, a folder, a device behind a
// link (/dev/zero or /dev/null, or a private node of theirs), a socket, a huge file that takes
// no room on the disk (a sparse one) or a paragraph of a megabyte; and a cap on the memory of
// the test program, so that reading such a file whole fails the test at once.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

enum class NotAFile { Fifo, Folder, LinkToDevZero, LinkToDevNull, Socket };
Q_DECLARE_METATYPE(NotAFile)

// The device a link of `kind` points to. For a test run as root it is a private node of the
// same device (made once, in a folder of its own), never /dev/null or /dev/zero themselves:
// a fault that replaced the file behind a link would otherwise replace the system's own
// device. Anyone else cannot replace them, and gets the system's own. Empty when the
// private node cannot be made.
inline QString deviceBehindLink(NotAFile kind)
{
    const bool zero = kind == NotAFile::LinkToDevZero;
    const QString system = zero ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/null");
    if (::geteuid() != 0)
        return system;
    static QTemporaryDir nodes;
    const QString node = nodes.filePath(zero ? QStringLiteral("zero") : QStringLiteral("null"));
    struct stat st {};
    if (::lstat(QFile::encodeName(node).constData(), &st) == 0)
        return S_ISCHR(st.st_mode) ? node : QString();
    if (!nodes.isValid() || ::stat(QFile::encodeName(system).constData(), &st) != 0 || !S_ISCHR(st.st_mode)
        || ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, st.st_rdev) != 0)
        return QString();
    return node;
}

// Puts `kind` at `path`; false when it cannot.
[[nodiscard]] inline bool putNotAFile(const QString& path, NotAFile kind)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case NotAFile::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    case NotAFile::Folder: return ::mkdir(name.constData(), 0700) == 0;
    case NotAFile::LinkToDevZero:
    case NotAFile::LinkToDevNull: {
        const QString device = deviceBehindLink(kind);
        return !device.isEmpty() && ::symlink(QFile::encodeName(device).constData(), name.constData()) == 0;
    }
    case NotAFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound;
    }
    }
    return false;
}

// The rows every test of a name that is not a file goes through, with what the program says
// is there.
inline void addNotAFileRows()
{
    QTest::addColumn<NotAFile>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("named pipe") << NotAFile::Fifo << QStringLiteral("un tube nommé (FIFO)");
    QTest::newRow("folder") << NotAFile::Folder << QStringLiteral("un dossier");
    QTest::newRow("link to /dev/zero") << NotAFile::LinkToDevZero << QStringLiteral("un périphérique");
    QTest::newRow("link to /dev/null") << NotAFile::LinkToDevNull << QStringLiteral("un périphérique");
    QTest::newRow("socket") << NotAFile::Socket << QStringLiteral("une prise de communication (socket)");
}

// True when `path` still holds what `putNotAFile` put there: nothing replaced or removed it.
[[nodiscard]] inline bool stillThere(const QString& path, NotAFile kind)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return false;
    switch (kind) {
    case NotAFile::Fifo: return S_ISFIFO(st.st_mode);
    case NotAFile::Folder: return S_ISDIR(st.st_mode);
    case NotAFile::LinkToDevZero:
    case NotAFile::LinkToDevNull: {
        struct stat device {};
        return S_ISLNK(st.st_mode) && QFile::symLinkTarget(path) == deviceBehindLink(kind)
               && ::lstat(QFile::encodeName(deviceBehindLink(kind)).constData(), &device) == 0
               && S_ISCHR(device.st_mode);
    }
    case NotAFile::Socket: return S_ISSOCK(st.st_mode);
    }
    return false;
}

// A paragraph of `length` letters without a blank, and one of as many letters in words: a
// help far beyond any real one.
inline QByteArray unbrokenWord(qsizetype length)
{
    QByteArray word(length, 'k');
    for (qsizetype i = 0; i < length; i += 7)
        word[i] = char('a' + i / 7 % 26);
    return word;
}
inline QByteArray manyWords(qsizetype length)
{
    QByteArray text;
    while (text.size() < length)
        text += "Kessport la grise ";
    return text.left(length);
}

// A file of `size` bytes that holds no block on the disk; false when it cannot be made.
[[nodiscard]] inline bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

// While it lives, the test program may map at most `headroom` bytes more than it has mapped
// now: reading a file of gigabytes whole then fails at once instead of taking the machine's
// memory. The address sanitizer reserves terabytes of address space at start, so under it the
// cap is left off (`active` is false) and the test relies on its other checks.
class MemoryCap {
public:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kUnderSanitizer = true;
#else
    static constexpr bool kUnderSanitizer = false;
#endif

    explicit MemoryCap(qint64 headroom = qint64(1) << 30)
    {
#if defined(__SANITIZE_ADDRESS__)
        Q_UNUSED(headroom);
#else
        if (::getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        const qint64 mapped = mappedBytes();
        if (mapped <= 0)
            return;
        rlimit capped = m_saved;
        capped.rlim_cur = rlim_t(mapped + headroom);
        if (m_saved.rlim_max != RLIM_INFINITY && capped.rlim_cur > m_saved.rlim_max)
            return;
        m_active = ::setrlimit(RLIMIT_AS, &capped) == 0;
#endif
    }
    ~MemoryCap()
    {
        if (m_active)
            ::setrlimit(RLIMIT_AS, &m_saved);
    }
    MemoryCap(const MemoryCap&) = delete;
    MemoryCap& operator=(const MemoryCap&) = delete;

    // True when the cap holds, or cannot under the address sanitizer.
    bool active() const { return m_active; }
    bool asExpected() const { return m_active || kUnderSanitizer; }

private:
    // The address space the program maps now (VmSize), in bytes.
    static qint64 mappedBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        return -1;
    }

    rlimit m_saved{};
    bool m_active = false;
};
