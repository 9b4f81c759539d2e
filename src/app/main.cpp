// Process entry: the command line, one window per session, and the window.
//
//   zarlo [--help | --version] [FILE...]
//
// --help and --version answer on the terminal and start no window (they are
// looked at before Qt, which needs a display). The files are opened in the
// window (TMainWindow::OpenGivenFiles); when the program already runs in
// this session, they go to that window and this start ends.
#include "app/GivenFiles.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "skin/Artwork.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const HelpText =
    "Usage: zarlo [FILE...]\n"
    "Keeps a catalogue of MP3 files and plays them.\n"
    "\n"
    "  FILE       an MP3 file is added to the library and the first one given\n"
    "             is played; the MP3 files below a folder are added; a library\n"
    "             file (.zlb, .zdb) is loaded; the songs of a PLS playlist\n"
    "             (.pls) are played as the queue.\n"
    "             When Zarlo already runs, the files go to its window.\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

// 0 or 2 when the program ends after the answer; -1 to go on.
int AnswerOnTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Zarlo %s\n", ZARLO_VERSION);
            return 0;
        }
    }
    return -1;
}

// The working folder as bytes ("/" when it cannot be told).
std::string WorkingFolder()
{
    std::vector<char> buf(4096);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// The files of the command line that Qt left, as absolute paths ("file:"
// addresses made paths), the bytes of each name as given: a name need not
// be UTF-8. An option this program does not know ends it.
bool GivenFiles(int argc, char** argv, QByteArrayList& files)
{
    bool optionsEnded = false;
    const std::string folder = WorkingFolder();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "zarlo: unknown option %s\nTry 'zarlo --help'.\n", argv[i]);
            return false;
        }
        const std::string path = zarlo::GivenFilePath(arg, folder);
        files << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
    }
    return true;
}

std::vector<std::string> ToPaths(const QByteArrayList& files)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(files.size()));
    for (const QByteArray& f : files)
        paths.push_back(f.toStdString());
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int answered = AnswerOnTerminal(argc, argv); answered >= 0)
        return answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarlo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zarlo"));
    QApplication::setApplicationVersion(QStringLiteral(ZARLO_VERSION));
    // Qt has taken its own options (-platform and the like) out of argv.
    QByteArrayList files;
    if (!GivenFiles(argc, argv, files))
        return 2;
    zarlo::TSingleInstance instance;
    if (instance.Claim(files) == zarlo::TSingleInstance::TRole::HandedOver)
        return 0;
    // Ties the window to the menu entry zarlo.desktop, and gives it the same
    // icon for task bars and window switchers.
    QGuiApplication::setDesktopFileName(QStringLiteral("zarlo"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(zarlo::art::AppIcon(size)));
    QApplication::setWindowIcon(icon);
    zarlo::TMainWindow window;
    QObject::connect(&instance, &zarlo::TSingleInstance::FilesGiven, &window,
                     [&window](const QByteArrayList& given) { window.OpenGivenFiles(ToPaths(given)); });
    window.show();
    // The files of this start are opened once the window is on screen, after
    // its start-up messages.
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, &files] { window.OpenGivenFiles(ToPaths(files)); });
    return QApplication::exec();
}
