#include "platform/ShellOpen.h"

#include "common/Charset.h"
#include "common/FileReader.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__unix__) || defined(__APPLE__)
#define ZARLO_POSIX_START 1
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
extern char** environ;
#else
#include <QProcess>
#include <QStringList>
#endif

namespace zarlo {

namespace {

void SetReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

// Why the program file cannot be run, in the system's words; "" when it
// looks runnable. A name without a folder is looked up in PATH by the start
// itself, so it is not checked here.
std::string ProgramFileProblem(const std::string& program)
{
    if (program.find('/') == std::string::npos)
        return {};
    struct stat st;
    if (::stat(program.c_str(), &st) != 0)
        return std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode))
        return std::strerror(EACCES);
    if (::access(program.c_str(), X_OK) != 0)
        return std::strerror(errno);
    return {};
}

// The file's address. On Linux a file name is bytes: a name that is no
// UTF-8 (an old archive's Latin-1 name) goes into the address
// percent-encoded as it is on disk, where text would carry a replacement
// mark instead.
QUrl FileAddress(const std::string& fileName)
{
#ifndef _WIN32
    if (!fileName.empty() && fileName[0] == '/' && !IsValidUtf8(fileName))
        return QUrl::fromEncoded("file://" + QByteArray::fromStdString(fileName).toPercentEncoding("/"));
#endif
    return QUrl::fromLocalFile(QString::fromLocal8Bit(fileName));
}

#ifdef ZARLO_POSIX_START

// A relative path made absolute against the current folder, so that it
// names the same file once the program's start has entered its own folder.
std::string FromCurrentFolder(const std::string& path)
{
    char here[4096];
    if (path.empty() || path[0] == '/' || !::getcwd(here, sizeof here))
        return path;
    return std::string(here) + "/" + path;
}

// The file a start runs: a name with a folder as it is, a bare name the
// first runnable file of that name in a folder of PATH (an empty entry
// being the current folder), as a shell finds it; "" when there is none.
// A relative result is made absolute.
std::string ProgramFile(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return FromCurrentFolder(program);
    const char* path = std::getenv("PATH");
    const std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t from = 0;;) {
        const size_t end = std::min(folders.find(':', from), folders.size());
        const std::string folder = end == from ? std::string(".") : folders.substr(from, end - from);
        if (const std::string file = folder + "/" + program; ProgramFileProblem(file).empty())
            return FromCurrentFolder(file);
        if (end == folders.size())
            return {};
        from = end + 1;
    }
}

void WriteError(int fd, int error) { [[maybe_unused]] const ssize_t n = ::write(fd, &error, sizeof error); }

// Runs file with argv (which ends in nullptr) in folder (nullptr: this
// one), as the grandchild of this process: the child in between starts it
// in a session of its own and ends at once, is waited for here, and the
// program is taken over by the system, so no zombie is left behind. The
// error of a failed start comes back through a pipe that the program's
// start closes. Returns 0 or that error. Between fork and exec a child of a
// program with threads may call only async-signal-safe functions: all it
// needs is made beforehand.
int StartDetached(const char* file, char* const* argv, const char* folder)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            // The program starts with the signals as a shell would give it.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction plain = {};
            plain.sa_handler = SIG_DFL;
            ::sigaction(SIGPIPE, &plain, nullptr);
            if (!folder || ::chdir(folder) == 0)
                ::execve(file, argv, environ);
            WriteError(report[1], errno);
            ::_exit(127);
        }
        if (program < 0)
            WriteError(report[1], errno);
        ::_exit(0);
    }
    ::close(report[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

#endif

// A relative file name made absolute against the current folder.
#ifdef ZARLO_POSIX_START
std::string WholePath(const std::string& fileName) { return FromCurrentFolder(fileName); }
#else
std::string WholePath(const std::string& fileName)
{
    return QFileInfo(QString::fromLocal8Bit(fileName)).absoluteFilePath().toLocal8Bit().toStdString();
}
#endif

} // namespace

bool ShellOpenDocument(const std::string& fileName, std::string* reason)
{
    if (!FileExists(fileName)) {
        SetReason(reason, std::strerror(ENOENT));
        return false;
    }
    // The desktop's program runs elsewhere: it is given the whole address,
    // which a name beginning with "-" cannot turn into one of its options.
    if (!QDesktopServices::openUrl(FileAddress(WholePath(fileName)))) {
        SetReason(reason, "the desktop has no program for this kind of file, or it could not be started");
        return false;
    }
    return true;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder, std::string* reason)
{
    if (program.empty()) {
        SetReason(reason, "no program is chosen");
        return false;
    }
    if (std::string problem = ProgramFileProblem(program); !problem.empty()) {
        SetReason(reason, problem);
        return false;
    }
    struct stat st;
    if (!workingFolder.empty() && (::stat(workingFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        SetReason(reason, "its folder \"" + workingFolder + "\" cannot be entered");
        return false;
    }
#ifdef ZARLO_POSIX_START
    const std::string file = ProgramFile(program);
    if (file.empty()) {
        SetReason(reason, std::strerror(ENOENT));
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (const int error =
            StartDetached(file.c_str(), argv.data(), workingFolder.empty() ? nullptr : workingFolder.c_str());
        error != 0) {
        SetReason(reason, std::strerror(error));
        return false;
    }
    return true;
#else
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromLocal8Bit(a);
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(program));
    process.setArguments(args);
    process.setWorkingDirectory(QString::fromLocal8Bit(workingFolder));
    if (process.startDetached())
        return true;
    const QString text = process.errorString();
    SetReason(reason, text.isEmpty() ? std::string("the system could not start it") : text.toLocal8Bit().toStdString());
    return false;
#endif
}

} // namespace zarlo
