// The host of the child windows: where a window opens with and without the main window's
// area, the cascade of new windows, activation (and which window comes forward when one
// closes), and the open windows in their order.

#include "common/Windows.h"
#include "services/ChildHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QtTest>

#include <memory>

namespace {
QWidget* captioned(const QString& caption)
{
    auto* w = new QWidget;
    w->setWindowTitle(caption);
    w->resize(120, 80);
    return w;
}
} // namespace

class tst_ChildHost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void withoutAreaAWindowStandsAlone();
    void newWindowsOpenInACascade();
    void areaIsForgottenOnceDestroyed();
    void activationIsToldWhileTheContextLives();
    void closingActivatesTheWindowActiveBefore();
    void openWindowsInTheOrderOpened();

private:
    std::unique_ptr<QMdiArea> m_area;
};

void tst_ChildHost::init()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(800, 600);
    m_area->show();
    ChildHost::setHostArea(m_area.get());
}

void tst_ChildHost::cleanup()
{
    m_area.reset();
    flushDeletes();
    ChildHost::setHostArea(nullptr);
}

void tst_ChildHost::withoutAreaAWindowStandsAlone()
{
    ChildHost::setHostArea(nullptr);
    QPointer<QWidget> w = captioned("Seule");
    QCOMPARE(ChildHost::hostChild(w), nullptr);
    QVERIFY(w->isWindow());
    w->show();
    QVERIFY(ChildHost::fncOpenWindows().contains(w.data()));
    w->close();
    flushDeletes();
    QVERIFY(w.isNull());
}

void tst_ChildHost::newWindowsOpenInACascade()
{
    QList<QPointer<QMdiSubWindow>> subs;
    for (int i = 0; i < 9; ++i) {
        QMdiSubWindow* sub = ChildHost::hostChild(captioned(QStringLiteral("Fenêtre %1").arg(i)));
        QVERIFY(sub);
        sub->show();
        subs << sub;
    }
    QCOMPARE(ChildHost::hostArea(), m_area.get());
    QCOMPARE(subs[3]->windowTitle(), QStringLiteral("Fenêtre 3"));
    const int step = subs[0]->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs[0]);
    QVERIFY(step > 0);
    // One caption lower and to the right each time, from the top-left corner again after eight.
    QCOMPARE(subs[0]->pos(), QPoint(0, 0));
    QCOMPARE(subs[1]->pos(), QPoint(step, step));
    QCOMPARE(subs[7]->pos(), QPoint(7 * step, 7 * step));
    QCOMPARE(subs[8]->pos(), QPoint(0, 0));

    // A closed child window goes with its window.
    QPointer<QWidget> inner = subs[2]->widget();
    subs[2]->close();
    flushDeletes();
    QVERIFY(inner.isNull());
    QVERIFY(subs[2].isNull());
}

void tst_ChildHost::areaIsForgottenOnceDestroyed()
{
    m_area.reset();
    QCOMPARE(ChildHost::hostArea(), nullptr);
    QWidget* w = captioned("Après");
    QCOMPARE(ChildHost::hostChild(w), nullptr);
    delete w;
}

void tst_ChildHost::activationIsToldWhileTheContextLives()
{
    QMdiSubWindow* a = ChildHost::hostChild(captioned("A"));
    QMdiSubWindow* b = ChildHost::hostChild(captioned("B"));
    a->show();
    b->show();
    int toldA = 0;
    auto context = std::make_unique<QObject>();
    ChildHost::onActivated(a, context.get(), [&toldA] { ++toldA; });

    m_area->setActiveSubWindow(b);
    const int before = toldA;
    m_area->setActiveSubWindow(a);
    QCOMPARE(toldA, before + 1);
    m_area->setActiveSubWindow(b);
    QCOMPARE(toldA, before + 1);

    context.reset();
    m_area->setActiveSubWindow(a);
    QCOMPARE(toldA, before + 1);
}

// Whatever the order the windows were opened in, a closing active window hands the activation
// and the keyboard to the one active before it that is still open.
void tst_ChildHost::closingActivatesTheWindowActiveBefore()
{
    QVERIFY(activate(m_area.get()));
    QList<QPointer<QMdiSubWindow>> subs;
    for (const char* caption : {"Un", "Deux", "Trois", "Quatre"}) {
        auto* inner = captioned(QLatin1String(caption));
        inner->setFocusPolicy(Qt::StrongFocus);
        QMdiSubWindow* sub = ChildHost::hostChild(inner);
        sub->show();
        subs << sub;
    }
    // Activated in the order Quatre (opened last), Deux, Un, Trois.
    for (int i : {1, 0, 2})
        m_area->setActiveSubWindow(subs[i]);
    const QList<std::pair<int, int>> closings = {{2, 0}, {0, 1}, {1, 3}};   // closed, then active
    for (const auto& [closed, next] : closings) {
        subs[closed]->close();
        flushDeletes();
        QCOMPARE(m_area->activeSubWindow(), subs[next].data());
        QCOMPARE(QApplication::focusWidget(), subs[next]->widget());
    }
}

void tst_ChildHost::openWindowsInTheOrderOpened()
{
    QMdiSubWindow* first = ChildHost::hostChild(captioned("Un"));
    QMdiSubWindow* hidden = ChildHost::hostChild(captioned("Caché"));
    QMdiSubWindow* last = ChildHost::hostChild(captioned("Trois"));
    first->show();
    last->show();
    m_area->setActiveSubWindow(first);
    QCOMPARE(ChildHost::fncOpenWindows(), (QList<QWidget*>{first->widget(), last->widget()}));
    hidden->show();
    QCOMPARE(ChildHost::fncOpenWindows(), (QList<QWidget*>{first->widget(), hidden->widget(), last->widget()}));
}

QTEST_MAIN(tst_ChildHost)
#include "tst_childhost.moc"
