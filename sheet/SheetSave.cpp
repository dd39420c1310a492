// Saving a sheet: the handler of the sheet window's save buttons and the file steps it takes.

#include "sheet/SheetSave.h"

#include "refdata/Conversions.h"
#include "services/MsgBox.h"
#include "sheet/FramePrinter.h"
#include "sheet/frmFeuille.h"
#include "sheet/PagePicture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SheetSave {

namespace {

const QString kNotSaved = QStringLiteral("La feuille n'a pas été sauvegardée.");

int g_lockTimeout = 5000;
WriteFn g_write;

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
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

// The name as a message can show it: every hidden character written as its code point.
QString shownName(const QString& name)
{
    QString shown;
    forEachCodePoint(name, [&](char32_t c) {
        if (isHidden(c))
            shown += u'<' + codePoint(c) + u'>';
        else
            shown += QString::fromUcs4(&c, 1);
    });
    return shown;
}

QString failedFile(const QString& path, int error)
{
    return QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.\n").arg(path, fncErrorReason(error)) + kNotSaved;
}

long writeSome(int fd, const char* data, unsigned long size)
{
    if (g_write)
        return g_write(fd, data, size);
    return long(::write(fd, data, size));
}

// 0, or the error number of the first failing step.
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

// Removes a directory entry of ours that may be left from an interrupted save; 0 when there
// was none.
int removeLeftover(const QString& path)
{
    if (::unlink(local(path).constData()) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// Writes `bytes` into a new file `path` (never through a link: a leftover entry of that name
// is removed first) and makes it durable; 0 or the error number.
int writeNewFile(const QString& path, const QByteArray& bytes)
{
    if (const int e = removeLeftover(path))
        return e;
    const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    int e = writeAll(fd, bytes);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    if (e != 0)
        ::unlink(local(path).constData());
    return e;
}

// Makes the renames of the folder durable; a folder that cannot be synced is no failure.
void syncFolder()
{
    const int fd = ::open(local(kFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int renameEntry(const QString& from, const QString& to)
{
    return ::rename(local(from).constData(), local(to).constData()) == 0 ? 0 : errno;
}

bool isFolder(const QString& path)
{
    struct stat st;
    return ::lstat(local(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The page as the bytes of a 24-bit BMP file; the failure message otherwise.
Failure encodePage(const PagePicture& page, const QString& path, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    QString error;
    if (buffer.open(QIODevice::WriteOnly) && page.saveBmp(buffer, &error))
        return std::nullopt;
    return QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.\n").arg(path, error) + kNotSaved;
}

} // namespace

QString fncPagePath(const QString& name, int page)
{
    return kFolder + u'/' + name + QStringLiteral("_%1.bmp").arg(page);
}

QString fncNameRefusal(const QString& name)
{
    QString why;
    bool onlyDotsAndBlanks = true;
    forEachCodePoint(name, [&](char32_t c) {
        if (c != U'.' && !QChar::isSpace(c))
            onlyDotsAndBlanks = false;
        if (!why.isEmpty())
            return;
        if (c == U'/')
            why = QStringLiteral("il contient une barre oblique (/)");
        else if (c == U'\\')
            why = QStringLiteral("il contient une barre oblique inverse (\\)");
        else if (QChar::category(c) == QChar::Other_Control)
            why = QStringLiteral("il contient un caractère de contrôle (%1)").arg(codePoint(c));
        else if (isHidden(c))
            why = QStringLiteral("il contient un caractère invisible ou de mise en forme (%1)").arg(codePoint(c));
    });
    if (why.isEmpty() && onlyDotsAndBlanks)
        why = QStringLiteral("il n'est fait que de points ou de blancs, et ses fichiers seraient cachés ou "
                             "sans nom visible");
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Le nom « %1 » ne peut pas nommer les fichiers de la feuille : %2.\n"
                          "Corrigez le nom du personnage, puis visualisez-le à nouveau.")
        .arg(shownName(name), why);
}

QString fncErrorReason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("le disque est plein");
    case EDQUOT: return QStringLiteral("votre quota d'espace disque est atteint");
    case EACCES:
    case EPERM: return QStringLiteral("permission refusée, vous n'avez pas le droit d'écrire à cet endroit");
    case EROFS: return QStringLiteral("le disque est en lecture seule");
    case ENAMETOOLONG: return QStringLiteral("le nom du fichier est trop long");
    case EISDIR:
    case ENOTEMPTY: return QStringLiteral("un dossier porte ce nom");
    case ENOTDIR: return QStringLiteral("un fichier se trouve là où un dossier devrait être");
    case EEXIST: return QStringLiteral("un fichier de ce nom existe déjà");
    case ENOENT: return QStringLiteral("le dossier n'existe pas ou plus");
    case EIO: return QStringLiteral("erreur de lecture ou d'écriture sur le disque");
    case ELOOP: return QStringLiteral("trop de liens symboliques s'enchaînent");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers sont ouverts");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("le fichier est en cours d'utilisation");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

Failure fncMakeFolder()
{
    struct stat st;
    // A link to a folder is a folder here.
    if (::stat(local(kFolder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return std::nullopt;
    int error = 0;
    if (::mkdir(local(kFolder).constData(), 0777) == 0)
        return std::nullopt;
    error = errno;
    if (error == EEXIST) {
        // Another instance made it meanwhile, or something that is no folder holds the name.
        if (::stat(local(kFolder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return std::nullopt;
        error = ENOTDIR;
    }
    return QStringLiteral("Impossible de créer le dossier %1/ : %2.\n").arg(kFolder, fncErrorReason(error)) + kNotSaved;
}

FolderLock::FolderLock() : m_lock(std::make_unique<QLockFile>(kFolder + QStringLiteral("/.verrou")))
{
    // A save may wait long on the overwrite question; only a holder that is gone frees the
    // lock early.
    m_lock->setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

Failure FolderLock::acquire()
{
    if (m_lock->tryLock(0))
        return std::nullopt;
    // Another save holds the folder: wait for it, showing that the program is busy.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool locked = m_lock->tryLock(g_lockTimeout);
    QGuiApplication::restoreOverrideCursor();
    if (locked)
        return std::nullopt;
    if (m_lock->error() == QLockFile::LockFailedError)
        return QStringLiteral("Une autre sauvegarde est en cours dans le dossier %1/ et ne s'est pas terminée "
                              "à temps.\n%2 Réessayez dans un instant ; si aucune autre sauvegarde n'est en "
                              "cours, supprimez le fichier %1/.verrou.")
            .arg(kFolder, kNotSaved);
    // The lock file could not be made: find out why from the folder itself.
    const int error = ::access(local(kFolder).constData(), W_OK) != 0 ? errno : EIO;
    return QStringLiteral("Impossible d'écrire dans le dossier %1/ : %2.\n").arg(kFolder, fncErrorReason(error)) + kNotSaved;
}

void FolderLock::release()
{
    m_lock->unlock();
}

Presence fncPagePresence(const QString& path)
{
    struct stat st;
    if (::lstat(local(path).constData(), &st) == 0)
        return {true, std::nullopt};
    if (errno == ENOENT)
        return {false, std::nullopt};
    return {false, failedFile(path, errno)};
}

Failure fncWritePair(const QString& name, const QByteArray& front, const QByteArray& back)
{
    // The temporary names have the length of the final ones, so that a name too long shows
    // before anything is replaced.
    const QString finals[2] = {fncPagePath(name, 1), fncPagePath(name, 2)};
    const QString temps[2] = {kFolder + u'/' + name + QStringLiteral("_1.tmp"),
                              kFolder + u'/' + name + QStringLiteral("_2.tmp")};
    // The earlier front page, kept until the back page is in place.
    const QString kept = kFolder + u'/' + name + QStringLiteral("_1.old");
    const QByteArray* bytes[2] = {&front, &back};

    // A folder is never replaced.
    for (const QString& path : finals)
        if (isFolder(path))
            return failedFile(path, EISDIR);

    auto removeTemps = [&] {
        for (const QString& t : temps)
            ::unlink(local(t).constData());
    };
    for (int i = 0; i < 2; ++i) {
        if (const int e = writeNewFile(temps[i], *bytes[i])) {
            removeTemps();
            return failedFile(finals[i], e);
        }
    }

    const bool hadFront = fncPagePresence(finals[0]).exists;
    if (hadFront) {
        int e = removeLeftover(kept);
        if (e == 0)
            e = renameEntry(finals[0], kept);
        if (e != 0) {
            removeTemps();
            return failedFile(finals[0], e);
        }
    }
    // Puts the earlier front page back after a failure.
    auto restoreFront = [&] {
        if (hadFront)
            renameEntry(kept, finals[0]);
        else
            ::unlink(local(finals[0]).constData());
    };
    for (int i = 0; i < 2; ++i) {
        if (const int e = renameEntry(temps[i], finals[i])) {
            if (i == 1 || hadFront)
                restoreFront();
            removeTemps();
            return failedFile(finals[i], e);
        }
    }
    if (hadFront)
        ::unlink(local(kept).constData());
    syncFolder();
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

} // namespace SheetSave

void frmFeuille::cmdSave_Click(int)
{
    using namespace SheetSave;
    const QString sName = windowTitle();
    if (const QString refusal = fncNameRefusal(sName); !refusal.isEmpty()) {
        MsgBox(refusal, MsgIcon::Critical);
        return;
    }

    if (MsgBox(QStringLiteral("Après la sauvegarde, vous ne pourrez plus modifier le personnage.\n"
                              "Etes-vous certain de vouloir continuer ?"),
               MsgIcon::Question, MsgButtons::OKCancel, QStringLiteral("Sauvegarde de ") + sName)
        != MsgAnswer::OK)
        return;

    auto fail = [](const QString& message) { MsgBox(message, MsgIcon::Critical); };
    if (const Failure failure = fncMakeFolder())
        return fail(*failure);

    // From here to the last rename no other save writes into the folder.
    FolderLock lock;
    if (const Failure failure = lock.acquire())
        return fail(*failure);

    const QString front = fncPagePath(sName, 1);
    const QString back = fncPagePath(sName, 2);
    const Presence earlier = fncPagePresence(front);
    if (earlier.failure)
        return fail(*earlier.failure);
    if (earlier.exists
        && MsgBox(QStringLiteral("Un personnage avec un nom identique a déjà été créer.\n"
                                 "Voulez-vous écraser le précédent par celui-ci ?"),
                  MsgIcon::Question, MsgButtons::YesNo)
               != MsgAnswer::Yes)
        return;

    // The drawn power goes onto the front page now; a failed save takes it off again, so
    // that the sheet stays as it was.
    const QImage frontBefore = pctRecto->Image();
    if (m_drawn && m_drawn->mutation) {
        QString categ = m_drawn->sCateg + u' ' + m_drawn->sSign + u' ' + fncIntText(m_drawn->mutation->iNum);
        Tools::prcPrintTextInFrame(categ, *pctRecto, *shp(QStringLiteral("shpMutaCateg")), 0, 0);
        QString name = m_drawn->mutation->sName;
        Tools::prcPrintTextInFrame(name, *pctRecto, *shp(QStringLiteral("shpMutaName")), 0, 0);
        QString descro = m_drawn->mutation->sDescro;
        Tools::prcPrintTextInFrame(descro, *pctRecto, *shp(QStringLiteral("shpMutaDescro")), 0, 0);
    }

    QByteArray frontBytes;
    QByteArray backBytes;
    Failure failure = encodePage(*pctRecto, front, frontBytes);
    if (!failure)
        failure = encodePage(*pctVerso, back, backBytes);
    if (!failure)
        failure = fncWritePair(sName, frontBytes, backBytes);
    if (failure) {
        pctRecto->setImage(frontBefore);
        return fail(*failure);
    }
    lock.release();

    MsgBox(sName + QStringLiteral(" sauvé(e) dans ./Perso/") + sName + QStringLiteral("_x.bmp."), MsgIcon::Information);

    // The character's editor closes before the sheet.
    QPointer<frmFeuille> self(this);
    emit Saved(sName);
    if (self)
        prcCloseWindow();
}
