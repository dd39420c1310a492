#pragma once
// What a test of the windows inside the main window starts from: a temporary folder as the
// current folder (tables are read and sheets saved there), a settings store of its own in that
// folder, and a shown, active main window that holds the child windows, either built alone
// (setUp) or by the program's whole start-up as Declaration::Main runs it (launch). The main
// window reads its placement from the store and writes it back when it closes; Qt's test mode
// alone would share one store between all the tests that run at the same time.

#include "common/Windows.h"
#include "frame/Declaration.h"
#include "frame/frmMain.h"
#include "services/MsgBox.h"
#include "services/Settings.h"

#include <QDir>
#include <QPointer>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class MainWindowScene {
public:
    // A fresh temporary folder made the current one, with its settings store, and no main
    // window yet; false when the folder cannot be made the current one.
    [[nodiscard]] bool prepare()
    {
        tearDown();
        m_up = true;
        m_oldCurrent = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !QDir::setCurrent(dir->path()))
            return false;
        QStandardPaths::setTestModeEnabled(true);
        setSettingsFile(dir->filePath(QStringLiteral("settings.ini")));
        return true;
    }

    // A main window of `size` built and shown in a prepared folder; false when the folder cannot
    // be prepared or the window never becomes active.
    [[nodiscard]] bool setUp(QSize size = QSize(1000, 800))
    {
        if (!prepare())
            return false;
        main = new frmMain;
        gfrmMain = main;
        main->resize(size);
        main->show();
        return activate(main);
    }

    // The program started on the tables of the prepared current folder, with Qt's translations
    // taken from `translations`; false when its main window does not end up shown and active.
    [[nodiscard]] bool launch(const QString& translations = Declaration::fncQtTranslationsFolder())
    {
        main = Declaration::fncLaunch(QStringLiteral("."), msgBoxReporter(), translations);
        return main && QTest::qWaitForWindowExposed(main) && activate(main);
    }

    // Deletes the main window with its child windows (only closing it stores its placement),
    // and gives back the current folder and the program's own settings store.
    void tearDown()
    {
        if (!m_up)
            return;
        m_up = false;
        delete main.data();
        flushDeletes();
        setSettingsFile(QString());
        QDir::setCurrent(m_oldCurrent);
        dir.reset();
    }

    std::unique_ptr<QTemporaryDir> dir;
    QPointer<frmMain> main;

private:
    bool m_up = false;
    QString m_oldCurrent;
};
