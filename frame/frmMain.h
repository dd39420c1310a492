#pragma once
// The main window: a multiple-document frame holding every child window of the program, with
// its menus and its placement remembered in the per-user settings.

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>

class QAction;
class QMdiArea;
class QMenu;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // The area of the child windows; the main window makes it the host of every child window
    // (see ChildHost) when it is built.
    QMdiArea* mdiArea() const { return m_mdi; }

    // Restores the placement from the settings (defaults when absent).
    void MDIForm_Load();
    // Stores the placement unless the window is minimized.
    void MDIForm_Unload();

    void mnuFileNewPJ_Click();
    void mnuFileExit_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrangeIcons_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();

    // Rebuilds the list of child windows at the bottom of the "Window" menu (done each time
    // the menu opens).
    void prcFillWindowList();
    QList<QAction*> windowListActions() const { return m_windowList; }

    // Placement in twips as it would be stored now.
    QRect fncPlacementTwips() const;

    static constexpr int kDefaultLeft = 1000;
    static constexpr int kDefaultTop = 1000;
    static constexpr int kDefaultWidth = 6500;
    static constexpr int kDefaultHeight = 6500;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addMenuAction(QMenu* menu, const char* name, const QString& caption);
    QMargins fncFrameMargins() const;
    void prcApplyOuterSize();
    void prcKeepOuterSize();

    QMdiArea* m_mdi = nullptr;
    QMenu* m_mnuWindow = nullptr;
    QAction* m_windowListSeparator = nullptr;
    QList<QAction*> m_windowList;
    QSize m_outerSize;        // stored outer size in pixels, until the window is framed and of that size
    QMargins m_appliedFrame;  // the frame the window's own size was last worked out for
};

// The one main window, made at start-up.
extern QPointer<frmMain> gfrmMain;
