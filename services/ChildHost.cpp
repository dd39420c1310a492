/*
 * Keeps the one MDI area that hosts child windows, places new children in it in a cascade, runs
 * callbacks when a given child becomes active, and lists the open windows. hostChild hosts nothing
 * until setHostArea has been given an area. The area is held through a QPointer, so it reads as
 * null once destroyed, and fncOpenWindows then lists the visible top-level widgets instead.
 */
#include "services/ChildHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>

namespace {
// A function-local static, created on first use.
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}
} // namespace

namespace ChildHost {

void setHostArea(QMdiArea* host)
{
    area() = host;
    // When a child window closes, the area activates the window that was active before it.
    if (host)
        host->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QMdiArea* hostArea()
{
    return area().data();
}

QMdiSubWindow* hostChild(QWidget* child)
{
    // Set before the area is checked, so the widget is deleted on close whether or not it gets
    // hosted.
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea* mdi = hostArea();
    if (!mdi)
        return nullptr;
    const int open = int(mdi->subWindowList().size());
    QMdiSubWindow* sub = mdi->addSubWindow(child);
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // One title-bar height further per window already open, wrapping after eight: with 10 open and
    // a 20-pixel step, the new one goes to (40, 40).
    sub->move((open % 8) * step, (open % 8) * step);
    return sub;
}

void onActivated(QMdiSubWindow* sub, QObject* context, std::function<void()> activated)
{
    // Nothing is connected for a null child or one outside any area; the connection ends when
    // `context` is destroyed.
    if (QMdiArea* mdi = sub ? sub->mdiArea() : nullptr)
        QObject::connect(mdi, &QMdiArea::subWindowActivated, context,
                         [sub, activated = std::move(activated)](QMdiSubWindow* active) {
                             // The signal comes for every child, so only this one's activation
                             // runs the callback.
                             if (active == sub)
                                 activated();
                         });
}

QList<QWidget*> fncOpenWindows()
{
    QList<QWidget*> windows;
    if (QMdiArea* mdi = hostArea()) {
        for (QMdiSubWindow* sub : mdi->subWindowList(QMdiArea::CreationOrder)) {
            // Children without a widget and hidden ones are left out.
            if (sub->widget() && !sub->isHidden())
                windows.append(sub->widget());
        }
    } else {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                windows.append(w);
        }
    }
    return windows;
}

} // namespace ChildHost
