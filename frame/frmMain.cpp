#include "frame/frmMain.h"

#include "controls/KeyboardFocus.h"
#include "controls/Palette.h"
#include "controls/Units.h"
#include "editor/frmPersonnage.h"
#include "frame/frmSplash.h"
#include "services/ChildHost.h"
#include "services/FrmReadMe.h"
#include "services/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cfloat>
#include <cmath>

QPointer<frmMain> gfrmMain;

namespace {

const QString kSection = QStringLiteral("Settings");

// A stored placement value in twips, as a pixel coordinate the window system can hold.
int placementPixels(double twips)
{
    const double limit = 32767.0 * kTwipsPerPixel;
    return int(std::lround(qBound(-limit, twips, limit) / kTwipsPerPixel));
}

// A stored outer size in pixels, brought down to twice the virtual desktop: a window larger
// than that shows nothing more, and a huge one would need gigabytes to paint.
int boundedSize(int pixels, int desktop)
{
    return desktop > 0 ? qMin(pixels, 2 * desktop) : pixels;
}

double placementValue(const QString& key, int defaultValue)
{
    const double v = fncGetSettingNumber(kSection, key, defaultValue);
    // The value is a single-precision number: one out of its range counts as absent.
    if (std::fabs(v) > double(FLT_MAX))
        return defaultValue;
    return v;
}

// Child windows that take part in cascading and tiling: shown and not minimized, in the order
// in which they were last activated, the current one last.
QList<QMdiSubWindow*> arrangeable(QMdiArea* mdi)
{
    QList<QMdiSubWindow*> result;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (!w->isHidden() && !w->isMinimized())
            result.append(w);
    if (QMdiSubWindow* current = mdi->currentSubWindow(); result.removeOne(current))
        result.append(current);
    return result;
}

QList<QMdiSubWindow*> minimizedWindows(QMdiArea* mdi)
{
    QList<QMdiSubWindow*> result;
    for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder))
        if (!w->isHidden() && w->isMinimized())
            result.append(w);
    return result;
}

// Height of the row of minimized windows at the bottom of the area, 0 when there is none.
int iconRowHeight(QMdiArea* mdi)
{
    int h = 0;
    for (QMdiSubWindow* w : minimizedWindows(mdi))
        h = qMax(h, w->height());
    return h;
}

// Lines the minimized windows up side by side, left to right from the bottom-left corner of
// the area, in rows above one another when they do not fit across. `bottom` is the row just
// below the area to fill.
void lineUpIcons(QMdiArea* mdi, int bottom)
{
    const QRect area = mdi->viewport()->rect();
    int x = area.left();
    int rowHeight = 0;
    for (QMdiSubWindow* w : minimizedWindows(mdi)) {
        const QSize s = w->size();
        if (x > area.left() && x + s.width() > area.right() + 1) {
            x = area.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        w->move(x, bottom - s.height());
        x += s.width();
        rowHeight = qMax(rowHeight, s.height());
    }
}

// Brings the area back to where nothing is scrolled, so that an arrangement starts at the
// top-left corner of what the area holds.
void scrollToOrigin(QMdiArea* mdi)
{
    mdi->horizontalScrollBar()->setValue(0);
    mdi->verticalScrollBar()->setValue(0);
}

// Height of the caption bar of a child window, with the border above it: how far the next
// window of a cascade must stand lower so that this caption stays in sight.
int captionHeight(const QMdiSubWindow* w)
{
    if (const QWidget* inner = w->widget(); inner && inner->y() > 0)
        return inner->y();
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w)
        + w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w);
}

// The size a child window can take along one direction: what it asks for within its limits.
int boundedExtent(int wanted, int minimum, int maximum)
{
    return qMax(minimum, qMin(wanted, maximum));
}

// The smallest size a child window can take.
QSize smallestSize(const QMdiSubWindow* w)
{
    return w->minimumSize().expandedTo(w->minimumSizeHint()).boundedTo(w->maximumSize());
}

// Tiles the windows one under another (`rows`) or side by side, the current one first. A
// window that can be resized takes its share of the area; one of fixed size keeps its size
// and the next window starts after it, so that none overlaps another and the area scrolls to
// reach those that do not fit.
void tile(QMdiArea* mdi, bool rows)
{
    QList<QMdiSubWindow*> windows = arrangeable(mdi);
    if (windows.isEmpty())
        return;
    std::reverse(windows.begin(), windows.end());
    scrollToOrigin(mdi);
    const QRect viewport = mdi->viewport()->rect();
    QRect area = viewport;
    area.setBottom(area.bottom() - iconRowHeight(mdi));
    const int n = int(windows.size());
    const int extent = rows ? area.height() : area.width();
    int edge = rows ? area.top() : area.left();
    int lowest = area.bottom();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows.at(i);
        if (w->isMaximized())
            w->showNormal();
        const QSize minimum = smallestSize(w);
        const QSize maximum = w->maximumSize();
        const int share = extent * (i + 1) / n - extent * i / n;
        QRect r;
        if (rows) {
            r = QRect(area.left(), edge, boundedExtent(area.width(), minimum.width(), maximum.width()),
                      boundedExtent(share, minimum.height(), maximum.height()));
            edge += r.height();
        } else {
            r = QRect(edge, area.top(), boundedExtent(share, minimum.width(), maximum.width()),
                      boundedExtent(area.height(), minimum.height(), maximum.height()));
            edge += r.width();
        }
        w->setGeometry(r);
        lowest = qMax(lowest, r.bottom());
    }
    // Minimized windows stay below the tiles, at the bottom of the area or further down.
    lineUpIcons(mdi, qMax(viewport.bottom(), lowest + iconRowHeight(mdi)) + 1);
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    prcReadableGreyedText(this);
    setWindowTitle(QStringLiteral("Varden Quillon"));
    KeyboardFocus::install();
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // Child windows beyond the visible area can be scrolled to.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    ChildHost::setHostArea(m_mdi);

    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("Action"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* newPJ = addMenuAction(mnuFile, "mnuFileNewPJ", QStringLiteral("New PJ"));
    newPJ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(newPJ, &QAction::triggered, this, &frmMain::mnuFileNewPJ_Click);
    // Entries kept for a later release: hidden, without a command, their shortcuts inert.
    QAction* newPNJ = addMenuAction(mnuFile, "mnuFileNewPNJ", QStringLiteral("New PNJ"));
    newPNJ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    newPNJ->setVisible(false);
    QAction* bar11 = mnuFile->addSeparator();
    bar11->setObjectName(QStringLiteral("mnuFileBar11"));
    bar11->setVisible(false);
    QAction* settings = addMenuAction(mnuFile, "mnuFileChangeSettings", QStringLiteral("Change settings"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    settings->setVisible(false);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileBar3"));
    connect(addMenuAction(mnuFile, "mnuFileExit", QStringLiteral("Exit")), &QAction::triggered, this,
            &frmMain::mnuFileExit_Click);

    m_mnuWindow = menuBar()->addMenu(QStringLiteral("Window"));
    m_mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    connect(addMenuAction(m_mnuWindow, "mnuWindowCascade", QStringLiteral("Cascade")), &QAction::triggered,
            this, &frmMain::mnuWindowCascade_Click);
    connect(addMenuAction(m_mnuWindow, "mnuWindowTileHorizontal", QStringLiteral("Tile Horizontal")),
            &QAction::triggered, this, &frmMain::mnuWindowTileHorizontal_Click);
    connect(addMenuAction(m_mnuWindow, "mnuWindowTileVertical", QStringLiteral("Tile Vertical")),
            &QAction::triggered, this, &frmMain::mnuWindowTileVertical_Click);
    connect(addMenuAction(m_mnuWindow, "mnuWindowArrangeIcons", QStringLiteral("Arrange Icons")),
            &QAction::triggered, this, &frmMain::mnuWindowArrangeIcons_Click);
    m_windowListSeparator = m_mnuWindow->addSeparator();
    m_windowListSeparator->setObjectName(QStringLiteral("mnuWindowListBar"));
    m_windowListSeparator->setVisible(false);
    connect(m_mnuWindow, &QMenu::aboutToShow, this, &frmMain::prcFillWindowList);

    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    connect(addMenuAction(mnuHelp, "mnuHelpContents", QStringLiteral("Contents")), &QAction::triggered, this,
            &frmMain::mnuHelpContents_Click);
    mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar0"));
    connect(addMenuAction(mnuHelp, "mnuHelpAbout", QStringLiteral("About")), &QAction::triggered, this,
            &frmMain::mnuHelpAbout_Click);
}

QAction* frmMain::addMenuAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

void frmMain::MDIForm_Load()
{
    const double left = placementValue(QStringLiteral("MainLeft"), kDefaultLeft);
    const double top = placementValue(QStringLiteral("MainTop"), kDefaultTop);
    const double width = placementValue(QStringLiteral("MainWidth"), kDefaultWidth);
    const double height = placementValue(QStringLiteral("MainHeight"), kDefaultHeight);
    move(placementPixels(left), placementPixels(top));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize();
    m_outerSize = QSize(boundedSize(placementPixels(width), desktop.width()),
                        boundedSize(placementPixels(height), desktop.height()));
    prcApplyOuterSize();
}

QMargins frmMain::fncFrameMargins() const
{
    // The window system's own figure: the widget's copy of it is renewed only when the window
    // moves or is resized, so it can lag behind a frame that changed (a window maximized).
    if (const QWindow* window = windowHandle())
        return window->frameMargins();
    return QMargins();
}

void frmMain::prcApplyOuterSize()
{
    m_appliedFrame = fncFrameMargins();
    resize(m_outerSize.shrunkBy(m_appliedFrame));
}

bool frmMain::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        prcKeepOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

// A window manager frames the window some time after it is shown, and the frame it gives is
// the first sign that it is there. Until then the stored outer size can only be given to the
// window itself; once the frame is known the window is made that much smaller, so that the
// frame and the window together take the stored size again. Without a window manager the
// frame stays empty and nothing changes.
void frmMain::prcKeepOuterSize()
{
    if (!m_outerSize.isValid() || !isVisible())
        return;
    if (windowState() != Qt::WindowNoState) {
        m_outerSize = QSize();   // maximized or minimized: the placement is no longer ours to give
        return;
    }
    const QMargins frame = fncFrameMargins();
    if (frame != m_appliedFrame)
        prcApplyOuterSize();
    if (!frame.isNull())
        m_outerSize = QSize();   // framed, and of the stored size outside
}

QRect frmMain::fncPlacementTwips() const
{
    const QRect r = geometry().marginsAdded(fncFrameMargins());
    return QRect(r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel,
                 r.height() * kTwipsPerPixel);
}

void frmMain::MDIForm_Unload()
{
    if (isMinimized())
        return;
    const QRect r = fncPlacementTwips();
    prcSaveSetting(kSection, QStringLiteral("MainLeft"), QString::number(r.x()));
    prcSaveSetting(kSection, QStringLiteral("MainTop"), QString::number(r.y()));
    prcSaveSetting(kSection, QStringLiteral("MainWidth"), QString::number(r.width()));
    prcSaveSetting(kSection, QStringLiteral("MainHeight"), QString::number(r.height()));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Child windows go first; none of them asks anything.
    m_mdi->closeAllSubWindows();
    MDIForm_Unload();
    event->accept();
}

void frmMain::mnuFileNewPJ_Click()
{
    frmPersonnage::NewPJ();
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuWindowCascade_Click()
{
    // Each window stands one caption lower and to the right of the one before it, the current
    // one last and on top: every caption bar stays in sight. A window that can be resized is
    // made to end within the area when it can.
    const QList<QMdiSubWindow*> windows = arrangeable(m_mdi);
    if (windows.isEmpty())
        return;
    scrollToOrigin(m_mdi);
    const QRect area = m_mdi->viewport()->rect();
    QPoint corner = area.topLeft();
    for (QMdiSubWindow* w : windows) {
        if (w->isMaximized())
            w->showNormal();
        const QSize minimum = smallestSize(w);
        const QSize size(boundedExtent(qMin(w->width(), area.right() + 1 - corner.x()), minimum.width(),
                                       w->maximumWidth()),
                         boundedExtent(qMin(w->height(), area.bottom() + 1 - corner.y()), minimum.height(),
                                       w->maximumHeight()));
        w->setGeometry(QRect(corner, size));
        w->raise();
        const int step = captionHeight(w);
        corner += QPoint(step, step);
    }
    m_mdi->setActiveSubWindow(windows.last());
}

void frmMain::mnuWindowTileHorizontal_Click()
{
    tile(m_mdi, true);
}

void frmMain::mnuWindowTileVertical_Click()
{
    tile(m_mdi, false);
}

void frmMain::mnuWindowArrangeIcons_Click()
{
    lineUpIcons(m_mdi, m_mdi->viewport()->rect().bottom() + 1);
}

void frmMain::mnuHelpContents_Click()
{
    FrmReadMe::ShowShared();
}

void frmMain::mnuHelpAbout_Click()
{
    frmSplash::ShowAbout(this);
}

void frmMain::prcFillWindowList()
{
    for (QAction* a : std::as_const(m_windowList)) {
        m_mnuWindow->removeAction(a);
        delete a;
    }
    m_windowList.clear();
    QMdiSubWindow* current = m_mdi->currentSubWindow();
    int n = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden())
            continue;
        QString caption = sub->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* a = new QAction(caption, m_mnuWindow);
        a->setObjectName(QStringLiteral("mnuWindowList_%1").arg(++n));
        a->setCheckable(true);
        a->setChecked(sub == current);
        const QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
        m_mnuWindow->addAction(a);
        m_windowList.append(a);
    }
    m_windowListSeparator->setVisible(!m_windowList.isEmpty());
}
