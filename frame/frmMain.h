#pragma once

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

// Placeholder until the application frame lands.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return m_mdi; }
    // Puts `child` into the multiple-document area as a child window (deleted when closed).
    QMdiSubWindow* addChild(QWidget* child);

private:
    QMdiArea* m_mdi = nullptr;
};
