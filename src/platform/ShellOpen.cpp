#include "platform/ShellOpen.h"

#include "common/FileReader.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace zarlo {

bool ShellOpenDocument(const std::string& fileName)
{
    if (!FileExists(fileName))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(fileName)));
}

bool StartProgram(const std::string& program, const QStringList& arguments, const std::string& workingFolder)
{
    return QProcess::startDetached(QString::fromLocal8Bit(program), arguments, QString::fromLocal8Bit(workingFolder));
}

} // namespace zarlo
