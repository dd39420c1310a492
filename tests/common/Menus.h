#pragma once
// Chooses an entry of a window's menu bar with the mouse, as a player does: a click on the
// menu's title, then one on the entry in the menu that opens.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// Clicks the menu named `menuName` in the menu bar of `window`, then its entry named
// `entryName`; false when either is missing or the menu never opens or stays open.
[[nodiscard]] inline bool clickMenuEntry(QMainWindow* window, const char* menuName, const char* entryName)
{
    QMenuBar* bar = window->menuBar();
    auto* menu = window->findChild<QMenu*>(QLatin1String(menuName));
    auto* entry = window->findChild<QAction*>(QLatin1String(entryName));
    if (!menu || !entry)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return !menu->isVisible();
}
