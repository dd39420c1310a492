#include "refdata/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The verdict on what `st` describes; Read when it may be read.
FileContent judge(const struct stat& st, qint64 maxSize)
{
    FileContent c;
    if (!S_ISREG(st.st_mode)) {
        c.status = ReadStatus::NotRegular;
        c.what = fncWhatIsThere(st.st_mode);
    } else if (st.st_size > maxSize) {
        c.status = ReadStatus::TooLarge;
        c.size = st.st_size;
    } else {
        c.status = ReadStatus::Read;
        c.size = st.st_size;
    }
    return c;
}

FileContent failed(ReadStatus status, int error)
{
    FileContent c;
    c.status = status;
    c.error = error;
    return c;
}

} // namespace

QString fncWhatIsThere(unsigned int mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("un dossier");
    if (S_ISFIFO(mode))
        return QStringLiteral("un tube nommé (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un périphérique");
    if (S_ISSOCK(mode))
        return QStringLiteral("une prise de communication (socket)");
    if (S_ISLNK(mode))
        return QStringLiteral("un lien symbolique");
    if (S_ISREG(mode))
        return QStringLiteral("un fichier");
    return QStringLiteral("un objet du système qui n'est pas un fichier");
}

QString fncSizeText(qint64 bytes)
{
    constexpr qint64 kKilobyte = 1024;
    constexpr qint64 kMegabyte = 1024 * kKilobyte;
    constexpr qint64 kGigabyte = 1024 * kMegabyte;
    const auto roundedUp = [bytes](qint64 unit) { return QString::number(bytes / unit + (bytes % unit ? 1 : 0)); };
    if (bytes < kMegabyte)
        return roundedUp(kKilobyte) + QStringLiteral(" Ko");
    if (bytes < kGigabyte)
        return roundedUp(kMegabyte) + QStringLiteral(" Mo");
    return roundedUp(kGigabyte) + QStringLiteral(" Go");
}

FileContent fncReadRegularFile(const QString& path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);

    // What the name shows before anything is opened: a device is never opened, not even
    // without waiting, since opening some of them has effects of its own. Only a name at
    // which nothing is found is missing; one that cannot be looked at may hold anything.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return failed(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreachable, errno);
    if (FileContent c = judge(st, maxSize); c.status != ReadStatus::Read)
        return c;

    // Something else may have taken the name since: what counts is what was opened.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unopenable, errno);
    const Descriptor file(fd);
    if (::fstat(fd, &st) != 0)
        return failed(ReadStatus::Unopenable, errno);
    FileContent c = judge(st, maxSize);
    if (c.status != ReadStatus::Read)
        return c;

    // A file still being written may grow while it is read: it is read on in small steps, and
    // one byte beyond the bound is enough to know it is too large.
    constexpr qint64 kStep = 64 * 1024;
    QByteArray bytes;
    bytes.resize(qsizetype(c.size));
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxSize)
                break;
            bytes.resize(qsizetype(qMin(maxSize + 1, total + kStep)));
        }
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(ReadStatus::ReadError, errno);
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxSize) {
        c.status = ReadStatus::TooLarge;
        c.size = total;
        return c;
    }
    bytes.truncate(qsizetype(total));
    c.bytes = std::move(bytes);
    c.size = total;
    return c;
}
