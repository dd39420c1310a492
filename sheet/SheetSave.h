#pragma once
// The files of a saved sheet: ./Perso/<name>_1.bmp (front page) and ./Perso/<name>_2.bmp
// (back page). The two pages always land as a pair from one save: the folder is opened once
// and every step is taken inside the folder so opened; the folder is reserved against other
// saves only for the file steps, never while the player reads a question or a message; each
// page is written to a temporary file and renamed over its final name (a link in the folder is
// replaced, never written through); before its first rename a save records in the lock file
// what it is about to do, and the next save, whatever its name, puts in order what that record
// names and nothing else. These steps say what failed (the step, the entry, the error number);
// the sheet window words it for the player.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace SheetSave {

// The folder of the saved sheets, relative to the current folder.
inline const QString kFolder = QStringLiteral("./Perso");
// The lock file inside it, which also holds the record of the save that has it.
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
    LockFile,     // the lock file could not be made, or something else holds its name
    OpenLock,     // the lock file is there but cannot be opened, not even for reading
    Lock,         // the lock could not be taken; EWOULDBLOCK: another save held it too long
    Record,       // the lock file could not take the save's record, nor be replaced by one that can
    Settle,       // what an interrupted save recorded could not be put in order
    Check,        // what sits at one of the sheet's names could not be found out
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
    bool changed = false;       // what sits at `path` (or the folder itself) changed between two looks
};
using Result = std::optional<Failure>;   // nullopt: the step went well

// ---- One save -------------------------------------------------------------------------------

// What the player is asked, and what the program shows while the save waits for another one.
struct Asking {
    // Whether the earlier sheet of the name is replaced; true for yes.
    std::function<bool()> overwrite;
    // Another save holds the folder and this one starts to wait for it; then the wait is over.
    std::function<void()> beginWait;
    std::function<void()> endWait;
};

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

    // Gets the folder ready for the pages of `name`. When the front page's name holds an entry
    // (once what an interrupted save recorded is put in order), asks `asking.overwrite` first,
    // without holding the folder; `declined` tells that the player said no, and then nothing
    // in the folder has changed. Then reserves the folder against every other save and looks
    // again: when the front page appeared, went or was replaced meanwhile, frees the folder
    // and asks again (or goes on without a question when it went). Finally puts in order what
    // the record of an interrupted save names. On success the folder stays reserved until
    // unlock(); on failure it is free again.
    Result reserve(const QString& name, const Asking& asking, bool& declined);

    // Writes both pages of the sheet of `name` and puts them in place of an earlier pair; the
    // folder must be reserved. On failure the earlier pair is put back whole and no file of
    // this save is left; the folder stays reserved.
    Result writePair(const QString& name, const QByteArray& front, const QByteArray& back);

    // Frees the folder for other saves (done when destroyed too).
    void unlock();

private:
    Result lock(const std::function<void()>& beginWait);
    Result replaceLockFile();

    int m_dir = -1;
    int m_lock = -1;
    bool m_lockWritable = false;
    bool m_lockMade = false;   // the lock file was made by this save
    bool m_acting = false;     // the save went on past its questions and acts in the folder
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

// False: every temporary page is made under its name at once, as on a file system that cannot
// make a file without a name (true unless set).
void setUnnamedTemporaries(bool allowed);

// The points between the steps of a save, where a test may act (replace the folder, kill the
// process...). Waiting: the lock is held by another save and this one starts to wait.
// FrontWritten, BackWritten: a page is written and synced to its temporary file. Recorded: the
// record is in the lock file. TemporariesNamed: both temporary files have their names.
// SetAsideRemoved: the earlier front page is gone; Finished: the record is dropped.
// The Settled... points are those of putting in order what an interrupted save recorded, each
// reached whether or not that step had anything to do: the front page (the earlier one put
// back, or the new one removed), the back page's temporary file, the front page's temporary
// file and the set-aside page removed, then the record dropped (Settled).
// SecondLook: a call at a name failed, and the save looks again at what is there.
enum class Stage {
    Waiting,
    Locked,
    FrontWritten,
    BackWritten,
    Recorded,
    TemporariesNamed,
    FrontSetAside,
    FrontInPlace,
    BackInPlace,
    SetAsideRemoved,
    Finished,
    SettledFront,
    SettledBackTemp,
    SettledFrontTemp,
    SettledSetAside,
    Settled,
    SecondLook,
};
using StageHook = std::function<void(Stage)>;
void setStageHook(StageHook hook);

} // namespace SheetSave
