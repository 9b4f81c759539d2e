// Process entry: no command line is read. The window comes up with its
// start-up steps done, and the program ends when it closes.
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarlo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zarlo"));
    zarlo::TfmMain fmMain;
    fmMain.show();
    return QApplication::exec();
}
