#include "platform/Translations.h"

#include "common/Translate.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace zarlo {

namespace {

std::string TranslateWithQt(const char* context, const char* sourceText)
{
    return QCoreApplication::translate(context, sourceText).toLocal8Bit().toStdString();
}

} // namespace

TTranslations::~TTranslations()
{
    if (FProgramInstalled)
        QCoreApplication::removeTranslator(&FProgram);
    if (FQtInstalled)
        QCoreApplication::removeTranslator(&FQt);
}

bool TTranslations::Load(const QLocale& locale, const std::string& programFolder)
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!FQtInstalled && FQt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder))
        FQtInstalled = QCoreApplication::installTranslator(&FQt);
    const QString ownFolder = QString::fromLocal8Bit(programFolder) + QStringLiteral("translations");
    if (!FProgramInstalled && FProgram.load(locale, QStringLiteral("zarlo"), QStringLiteral("_"), ownFolder))
        FProgramInstalled = QCoreApplication::installTranslator(&FProgram);
    SetTranslator(&TranslateWithQt);
    return FProgramInstalled;
}

} // namespace zarlo
