#pragma once
// The files of a saved sheet: ./Perso/<name>_1.bmp (front page) and ./Perso/<name>_2.bmp
// (back page). The two pages always land as a pair from one save: the folder is opened once
// and every step is taken inside the folder so opened; the folder is reserved against other
// saves from the existence check to the last rename; each page is written to a temporary file
// beside its final name and renamed over it (a link in the folder is replaced, never written
// through); and a save first puts in order what an interrupted save of the same name left.
// These steps say what failed (the step, the entry, the error number); the sheet window words
// it for the player.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace SheetSave {

// The folder of the saved sheets, relative to the current folder.
inline const QString kFolder = QStringLiteral("./Perso");
// The lock file inside it.
inline const QString kLockName = QStringLiteral(".verrou");

// "./Perso/<name>_1.bmp" for page 1, "./Perso/<name>_2.bmp" for page 2.
QString fncPagePath(const QString& name, int page);

// "U+202E": how a message names a character.
QString fncCodePoint(char32_t c);

// ---- Names ----------------------------------------------------------------------------------

// Why a name cannot name the files of a sheet.
struct NameFault {
    enum Kind { Slash, Backslash, Control, Hidden, OnlyDotsAndBlanks };
    Kind kind = Slash;
    char32_t character = 0;   // the character refused (none for OnlyDotsAndBlanks)
    QString shown;            // the name with every hidden character written <U+XXXX>
};

// Refused: a "/" or "\", a character of the Unicode categories Cc, Cf, Zl, Zp (control,
// invisible and formatting characters, line and paragraph separators) or a lone surrogate,
// and a name made only of dots and blanks. Nothing when the name can be used.
std::optional<NameFault> fncNameFault(const QString& name);

// ---- What failed ----------------------------------------------------------------------------

enum class Step {
    MakeFolder,   // ./Perso was missing, or something else than a folder holds its name
    OpenFolder,   // ./Perso is a folder that could not be opened
    LockFile,     // the lock file could not be made or opened, or something else holds its name
    Lock,         // the lock could not be taken; EWOULDBLOCK: another save held it too long
    Settle,       // what an interrupted save left could not be put in order
    Check,        // whether an earlier front page exists could not be found out
    Write,        // a page could not be written to its temporary file
    Replace,      // a page could not be put in place of the earlier one
};

// What sits at a name.
enum class Entry { None, File, Folder, Link, Fifo, Device, Socket };
Entry fncEntryKind(mode_t mode);

struct Failure {
    Step step = Step::Write;
    QString path;               // the entry of the failing call, "./Perso/Anouk_1.tmp"
    int error = 0;              // the system's error number
    Entry inTheWay = Entry::None;   // when the failure is what sits at `path`: what it is
    QString page;               // the final page the step was for ("./Perso/Anouk_1.bmp"), or empty
};
using Result = std::optional<Failure>;   // nullopt: the step went well

// ---- One save -------------------------------------------------------------------------------

// One save's hold on ./Perso. Every step after open() is taken relative to the folder opened
// there, so that a save writes only into the folder it checked and reserved, even when the
// name ./Perso is given to another folder meanwhile. Closing it frees the folder.
class SaveFolder {
public:
    SaveFolder() = default;
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // Makes ./Perso when it is missing and opens it; a link to a folder is followed, once.
    Result open();

    // Reserves the folder against every other save, of this or another program instance: a
    // lock the system frees when its holder ends, so a save that was killed never blocks the
    // next one. While another save holds it, `beginWait` is called once and the lock is tried
    // again until lockTimeout() milliseconds have passed.
    Result lock(const std::function<void()>& beginWait);

    // Puts in order what an interrupted save of `name` left (see SheetSave.cpp): while its new
    // back page was still temporary the earlier pair is put back, once both of its pages were
    // in place the earlier front page it had set aside goes; its temporary pages go. Anything
    // that is no file of ours at a temporary name goes too, except a folder, which is in the way.
    Result settle(const QString& name);

    // Whether the folder holds an entry at the front page's name: a file, a folder, or a link
    // (even a link to nothing).
    Result hasFront(const QString& name, bool& exists);

    // Writes both pages of the sheet of `name` and puts them in place of an earlier pair. On
    // failure the earlier pair is put back whole and no temporary file is left.
    Result writePair(const QString& name, const QByteArray& front, const QByteArray& back);

    // Frees the folder for other saves (done when destroyed too).
    void unlock();

private:
    int m_dir = -1;
    int m_lock = -1;
    dev_t m_lockDevice = 0;
    ino_t m_lockInode = 0;
};

// ---- Seams for tests and helper programs ----------------------------------------------------

// How long a save waits for another one to end, in milliseconds (5000 unless set).
int lockTimeout();
void setLockTimeout(int milliseconds);

// Writes `size` bytes of `data` to the open file `fd` as write(2) does: the number of bytes
// written, or -1 with errno set. Replaceable so that tests can make a write fail; an empty
// function restores write(2).
using WriteFn = std::function<long(int fd, const char* data, unsigned long size)>;
void setWriteFunction(WriteFn fn);

// The points between the steps of a save, where a test may act (replace the folder, kill the
// process...). Waiting: the lock is held by another save and this one starts to wait.
enum class Stage { Waiting, Locked, FrontWritten, BackWritten, FrontSetAside, FrontInPlace, BackInPlace, Finished };
using StageHook = std::function<void(Stage)>;
void setStageHook(StageHook hook);

} // namespace SheetSave
