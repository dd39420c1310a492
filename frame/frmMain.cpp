#include "frame/frmMain.h"

#include <QMdiArea>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName("frmMain");
    setCentralWidget(m_mdi);
}
