#include "frame/Declaration.h"

#include <QApplication>
#include <QMessageBox>

// Placeholder until the application frame lands.
int Declaration::Main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, "Morvane", "Le programme n'est pas encore prêt.");
    return 0;
}
