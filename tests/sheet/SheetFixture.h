#pragma once
// Shared by the tests of the sheet window and of its saving: a sheet window with a tag printed
// on both pages, and small file helpers that report to their caller. The tests start from a
// MainWindowScene.

#include "common/MainWindowScene.h"
#include "frame/Globals.h"
#include "frame/frmMain.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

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
