#include "platform/ShellOpen.h"

#include "common/Charset.h"
#include "common/FileReader.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

bool ShellOpenDocument(const std::string& fileName, std::string* reason)
{
    if (!FileExists(fileName)) {
        SetReason(reason, std::strerror(ENOENT));
        return false;
    }
    if (!QDesktopServices::openUrl(FileAddress(fileName))) {
        SetReason(reason, "the desktop has no program for this kind of file, or it could not be started");
        return false;
    }
    return true;
}

bool StartProgram(const std::string& program, const QStringList& arguments, const std::string& workingFolder,
                  std::string* reason)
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
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromLocal8Bit(workingFolder));
    if (process.startDetached())
        return true;
    const QString text = process.errorString();
    SetReason(reason, text.isEmpty() ? std::string("the system could not start it") : text.toLocal8Bit().toStdString());
    return false;
}

} // namespace zarlo
