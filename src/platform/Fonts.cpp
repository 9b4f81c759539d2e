#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace zarlo {

QString FontFamilyOrFallback(const QString& designedFamily)
{
    if (QFontDatabase::families().contains(designedFamily, Qt::CaseInsensitive))
        return designedFamily;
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
