#pragma once
// Shared by the tests of the sheet window and of its saving: a sheet window with a tag printed
// on both pages, and small file helpers that report to their caller.

#include "common/Windows.h"
#include "services/ChildHost.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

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

// Ends the test program when what it guards blocks: unless destroyed within `seconds`, it
// names what blocked and aborts, so that a hang fails the test instead of stopping it.
class Watchdog {
public:
    Watchdog(int seconds, const char* what)
        : m_thread([this, seconds, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL! blocked for %d s: %s\n", seconds, what);
                  std::fflush(stderr);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};
