#pragma once
// The file steps of saving a sheet as ./Perso/<name>_1.bmp (front page) and
// ./Perso/<name>_2.bmp (back page); docs/save.md describes them and what they guarantee. These
// steps say what failed (the step, the entry, the error number); the sheet window words it for
// the player.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace SheetSave {

// The folder of the saved sheets, relative to the current folder.
inline const QString kFolder = QStringLiteral("./Perso");
// The file inside it on which saves take turns; it is only ever locked, never written.
inline const QString kLockName = QStringLiteral(".verrou");
// The working folders of the saves of the account `uid` are named this, followed by eight
// letters or digits; one that could not be put in order is set aside under its name followed
// by kKeptSuffix.
QString fncWorkPrefix(uint uid);
inline const QString kKeptSuffix = QStringLiteral("-conserve");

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
    Lock,         // another save held the folder longer than a save waits, or the folder went
    WorkFolder,   // the save's working folder could not be made or written in
    Check,        // what sits at one of the sheet's names could not be found out
    Write,        // a page could not be written in the save's working folder
    Replace,      // a page could not be put in place of the earlier one
};

// What sits at a name.
enum class Entry { None, File, Folder, Link, Fifo, Device, Socket };
Entry fncEntryKind(mode_t mode);

struct Failure {
    Step step = Step::Write;
    QString path;               // the entry of the failing call, "./Perso/Anouk_1.bmp"
    int error = 0;              // the system's error number
    Entry inTheWay = Entry::None;   // when the failure is what sits at `path`: what it is
    QString page;               // the final page the step was for ("./Perso/Anouk_1.bmp"), or empty
    bool changed = false;       // what sits at `path` (or the folder itself) changed between two looks
};
using Result = std::optional<Failure>;   // nullopt: the step went well

// ---- One save -------------------------------------------------------------------------------

// What the player is asked, and what the program does while the save waits for another one.
struct Asking {
    // Whether the earlier sheet of the name is replaced; true for yes.
    std::function<bool()> overwrite;
    // Another save holds the folder and this one starts to wait for it; then the wait is over.
    std::function<void()> beginWait;
    std::function<void()> endWait;
    // Lets the given milliseconds go by while waiting (the window keeps painting); a plain
    // sleep when empty.
    std::function<void(int milliseconds)> pause;
};

// One save's hold on ./Perso. Every step after open() is taken relative to the folder opened
// there, so that a save writes only into the folder it checked, even when the name ./Perso is
// given to another folder meanwhile. Closing it gives up the turn.
class SaveFolder {
public:
    SaveFolder() = default;
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // Makes ./Perso when it is missing and opens it; a link to a folder is followed, once.
    Result open();

    // Gets the folder ready for the pages of `name`: takes the turn, puts in order what killed
    // saves of this account left, and looks at both pages' names. When either holds something,
    // gives up the turn, asks `asking.overwrite`, takes the turn again and looks again: when
    // what is there changed meanwhile, asks again (or goes on without a question when nothing
    // is left). `declined` tells that the player said no; the turn is then given up. On
    // success the turn is held until unlock(); on failure it is given up.
    Result reserve(const QString& name, const Asking& asking, bool& declined);

    // Writes both pages of the sheet of `name` and puts them in place of what is at their
    // names; reserve() came first. On failure what was there is put back and no file of this
    // save is left.
    Result writePair(const QString& name, const QByteArray& front, const QByteArray& back);

    // Gives up the turn (done when destroyed too).
    void unlock();

    // The working folders this save set aside ("./Perso/.sauvegarde-…-conserve"), its own or
    // killed saves', each holding an earlier page that could not go back to its name.
    const QStringList& kept() const;

private:
    Result lock(const Asking& asking);

    int m_dir = -1;
    int m_lock = -1;
    QStringList m_kept;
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
// process...). LockSeen: the lock file is found at its name and is about to be opened;
// Waiting: another save holds it and this one starts to wait; Locked: this save has its turn.
// FrontWritten, BackWritten: a page is written and synced in the working folder. Recorded: the
// working folder records what the save is about to do. FrontSetAside, BackSetAside: what was at
// the page's name, if anything, is moved into the working folder; FrontInPlace, BackInPlace: a
// new page has its final name; Finished: the working folder is gone.
// While a save puts in order the working folder of a killed one: SettledPages, the pages in
// ./Perso are in order; SettledRecord, its record is gone; Settled, the folder is gone or set
// aside. SecondLook: a call at a name failed, and the save looks again at what is there.
enum class Stage {
    LockSeen, Waiting, Locked,
    FrontWritten, BackWritten, Recorded, FrontSetAside, BackSetAside, FrontInPlace, BackInPlace, Finished,
    SettledPages, SettledRecord, Settled,
    SecondLook
};
using StageHook = std::function<void(Stage)>;
void setStageHook(StageHook hook);

} // namespace SheetSave
