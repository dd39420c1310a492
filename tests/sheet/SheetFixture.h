#pragma once
// Shared by the tests of the sheet window and of its saving: a sheet window with a tag printed
// on both pages, and small file helpers that report to their caller.

#include "common/Watchdog.h"
#include "common/Windows.h"
#include "services/ChildHost.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// What each test of a sheet starts from: a temporary folder as the current folder and a shown
// multiple-document area, as the main window hands down, to hold the sheet windows.
class SheetScene {
public:
    // False when the folder cannot be made the current one.
    bool setUp()
    {
        m_oldCurrent = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !QDir::setCurrent(dir->path()))
            return false;
        main = new QMdiArea;
        main->resize(1000, 800);
        main->show();
        ChildHost::setHostArea(main);
        return true;
    }

    void tearDown()
    {
        delete main;
        flushDeletes();
        QDir::setCurrent(m_oldCurrent);
        dir.reset();
    }

    std::unique_ptr<QTemporaryDir> dir;
    QPointer<QMdiArea> main;

private:
    QString m_oldCurrent;
};

// A sheet window captioned `name`, with `tag` printed on the front page (the player's name)
// and on the back page (the equipment), as the composer would.
inline frmFeuille* taggedSheet(const QString& name, const QString& tag)
{
    frmFeuille* f = frmFeuille::NewSheet();
    f->setWindowTitle(name);
    for (PagePicture* page : {f->pctRecto, f->pctVerso})
        page->setFontName(QStringLiteral("Times New Roman"));
    QString front = tag;
    Tools::prcPrintTextInFrame(front, *f->pctRecto, *f->shp(QStringLiteral("shpJoueur")), 0, 0);
    QString back = tag;
    Tools::prcPrintTextInFrame(back, *f->pctVerso, *f->shp(QStringLiteral("shpMatos")), 0, 0);
    return f;
}

// The process's file mode mask, set for as long as it lives (and for the programs it starts).
struct ProcessMask {
    explicit ProcessMask(int mask) : before(::umask(mode_t(mask))) {}
    ~ProcessMask() { ::umask(before); }
    ProcessMask(const ProcessMask&) = delete;
    ProcessMask& operator=(const ProcessMask&) = delete;
    mode_t before;
};

// Presses "&Save" as the player does, with the mouse.
inline void pressSave(frmFeuille* sheet)
{
    QTest::mouseClick(sheet->cmdSave[0], Qt::LeftButton);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included, by name.
inline QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What a folder holds, byte for byte: one line per entry, hidden ones included, with its kind,
// its inode, and the digest of a file's bytes or the target of a link. Equal snapshots: nothing
// in the folder was made, removed, replaced, renamed or written.
inline QStringList folderSnapshot(const QString& path)
{
    QStringList lines;
    for (const QString& e : folderEntries(path)) {
        const QByteArray local = QFile::encodeName(path + u'/' + e);
        struct stat st;
        if (::lstat(local.constData(), &st) != 0) {
            lines << e + QStringLiteral(" gone");
            continue;
        }
        QString what;
        if (S_ISREG(st.st_mode)) {
            what = QString::fromLatin1(QCryptographicHash::hash(readFile(path + u'/' + e), QCryptographicHash::Sha256).toHex());
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(local.constData(), target, sizeof target);
            what = QStringLiteral("-> ") + QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(n, 0))));
        }
        lines << QStringLiteral("%1 mode %2 inode %3 %4").arg(e).arg(st.st_mode, 0, 8).arg(qulonglong(st.st_ino)).arg(what);
    }
    return lines;
}
