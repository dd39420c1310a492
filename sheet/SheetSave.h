#pragma once
// The files of a saved sheet: ./Perso/<name>_1.bmp (front page) and ./Perso/<name>_2.bmp
// (back page). The two pages always land as a pair from one save: the folder is reserved by a
// lock file from the existence check to the last rename, each page is written to a temporary
// file beside its final name and renamed over it (a link in the folder is replaced, never
// written through), and every failed step is reported with its reason in French.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace SheetSave {

// The folder of the saved sheets, relative to the current folder.
inline const QString kFolder = QStringLiteral("./Perso");

// "./Perso/<name>_1.bmp" for page 1, "./Perso/<name>_2.bmp" for page 2.
QString fncPagePath(const QString& name, int page);

// Why `name` cannot name the files of a sheet, as the text of a critical message; an empty
// text when it can. Refused: a "/" or "\", a character of the Unicode categories Cc, Cf, Zl,
// Zp (control, invisible and formatting characters, line and paragraph separators) or a lone
// surrogate, and a name made only of dots and blanks.
QString fncNameRefusal(const QString& name);

// The reason of a failed file operation in French, from its error number; the system's own
// text for an uncommon one.
QString fncErrorReason(int error);

// Any failure below comes as the full text of a critical message (nullopt: success).
using Failure = std::optional<QString>;

// Makes the folder when there is none. The folder may be a link to a folder.
Failure fncMakeFolder();

// Reserves the folder for one save, from the existence check to the last rename; released
// when destroyed. Waits for another save (of this or another program instance) at most
// lockTimeout() milliseconds.
class FolderLock {
public:
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Failure acquire();
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Whether the folder already holds an entry of that name: a file, a folder, or a link (even a
// link to nothing).
struct Presence {
    bool exists = false;
    Failure failure;
};
Presence fncPagePresence(const QString& path);

// Writes both pages of the sheet of `name` and puts them in place of an earlier pair. On
// failure nothing of an earlier sheet has changed and no temporary file is left.
Failure fncWritePair(const QString& name, const QByteArray& front, const QByteArray& back);

// ---- Seams for tests and helper programs ---------------------------------------------------

// How long a save waits for another one to end, in milliseconds (5000 unless set).
int lockTimeout();
void setLockTimeout(int milliseconds);

// Writes `size` bytes of `data` to the open file `fd` as write(2) does: the number of bytes
// written, or -1 with errno set. Replaceable so that tests can make a write fail; an empty
// function restores write(2).
using WriteFn = std::function<long(int fd, const char* data, unsigned long size)>;
void setWriteFunction(WriteFn fn);

} // namespace SheetSave
