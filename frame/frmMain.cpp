#include "frame/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName("frmMain");
    setCentralWidget(m_mdi);
}

QMdiSubWindow* frmMain::addChild(QWidget* child)
{
    child->setAttribute(Qt::WA_DeleteOnClose);
    return m_mdi->addSubWindow(child);
}
