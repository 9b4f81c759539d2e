// Process entry: no command line is read. The window comes up with its
// start-up steps done, and the program ends when it closes.
#include "app/MainWindow.h"
#include "skin/Artwork.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarlo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zarlo"));
    // Ties the window to the menu entry zarlo.desktop, and gives it the same
    // icon for task bars and window switchers.
    QGuiApplication::setDesktopFileName(QStringLiteral("zarlo"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(zarlo::art::AppIcon(size)));
    QApplication::setWindowIcon(icon);
    zarlo::TMainWindow window;
    window.show();
    return QApplication::exec();
}
