#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace zarlo {

namespace {

// Installed families without the foundry that the database adds to a name
// several foundries provide ("Nimbus Sans [urw]").
QStringList InstalledFamilies()
{
    QStringList names;
    for (QString f : QFontDatabase::families()) {
        if (const qsizetype bracket = f.indexOf(QLatin1String(" ["), 0); bracket > 0)
            f.truncate(bracket);
        names.append(f);
    }
    return names;
}

} // namespace

QString FontFamilyOrFallback(const QString& designedFamily)
{
    const QStringList installed = InstalledFamilies();
    if (installed.contains(designedFamily, Qt::CaseInsensitive))
        return designedFamily;
    // Plain sans fonts whose letters are about as wide as the designed ones,
    // so captions fit the places they were laid out for; else the system's
    // sans font.
    static const char* const narrowSans[] = {"Liberation Sans", "Arimo", "Nimbus Sans", "FreeSans", "Arial"};
    for (const char* family : narrowSans)
        if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
            return QString::fromLatin1(family);
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    sans.setFamily(QStringLiteral("Sans Serif"));
    return QFontInfo(sans).family();
}

QFont DesignFont(const QString& designedFamily, int pixelSize, bool bold)
{
    QFont f(FontFamilyOrFallback(designedFamily));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace zarlo
