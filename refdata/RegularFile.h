#pragma once
// Reads a whole file that someone else may have put at a name the program reads (a reference
// table, the help file, the settings) without ever blocking on it: a pipe, a device, a folder
// or a socket at the name is reported for what it is and never read, and a file larger than a
// bound is refused before a byte of it is read. The type is checked before opening, so that no
// device is even opened, and again on the opened descriptor, so that nothing swapped in between
// the two is read; the opening itself never waits (O_NONBLOCK).

#include <QByteArray>
#include <QString>

enum class ReadStatus {
    Read,        // `bytes` holds the whole file
    Missing,     // nothing at the name (a link to nothing included)
    Unreachable, // a name that cannot be looked at (a loop of links, a folder on the way that
                 // cannot be searched or is not a folder ...): `error` holds the system's error number
    NotRegular,  // something other than a file: `what` says what
    TooLarge,    // larger than the bound: `size` holds its size; nothing was read
    Unopenable,  // a file that cannot be opened: `error` holds the system's error number
    ReadError,   // a file whose reading failed part way: `error` holds the system's error number
};

struct FileContent {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    QString what;
    qint64 size = 0;
    int error = 0;
};

// Reads the file at `path` (a link is followed) when it is a regular file of at most
// `maxSize` bytes. Each kind of file the program reads has a bound of its own, set where it is
// read, low enough that the file is shown or loaded quickly in whatever shape it comes.
FileContent fncReadRegularFile(const QString& path, qint64 maxSize);

// What sits at a name, in French, with its article ("un dossier", "un tube nommé (FIFO)", "un
// périphérique", "un lien symbolique", "un fichier" ...), from the type bits of its mode.
QString fncWhatIsThere(unsigned int mode);

// A size for messages, rounded up: in kilobytes (1024 bytes, "64 Ko") below a megabyte, in
// megabytes (1 048 576 bytes, "64 Mo") below a gigabyte, in gigabytes ("3 Go") from there on.
QString fncSizeText(qint64 bytes);
