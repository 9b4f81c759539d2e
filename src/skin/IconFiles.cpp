// zarlo_icon_files OUT_DIR SIZE...
// Writes the program's icon into an icon theme's folder layout:
// OUT_DIR/scalable/apps/zarlo.svg and OUT_DIR/<n>x<n>/apps/zarlo.png for
// each size given, all drawn by the same code as the window's icon. Runs at
// build time without a display.
#include "skin/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, whose constructor picks the platform plugin. An unset
    // or empty variable gets offscreen; a value set by the caller stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> sizes;
    // Checks the whole list of sizes before writing anything: given 16 and abc, the run ends with
    // 2 and no folder is made. With fewer than three arguments the loop body does not run and the
    // usage text below follows.
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int n = QByteArray(argv[i]).toInt(&ok);
        if (!ok || zarlo::art::AppIcon(n).isNull()) {
            std::fprintf(stderr, "zarlo_icon_files: bad size %s\n", argv[i]);
            return 2;
        }
        sizes.append(n);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: zarlo_icon_files OUT_DIR SIZE...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Makes the apps folder and returns the file path without its suffix, which the caller adds:
    // 48x48 gives OUT_DIR/48x48/apps/zarlo. A folder that already exists is no failure.
    auto folder = [&out](const QString& sub) {
        const QString path = out + QLatin1Char('/') + sub + QStringLiteral("/apps");
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "zarlo_icon_files: cannot make %s\n", qPrintable(path));
            std::exit(1);
        }
        return path + QStringLiteral("/zarlo");
    };

    for (const int size : sizes) {
        const QString file = folder(QStringLiteral("%1x%1").arg(size)) + QStringLiteral(".png");
        if (!zarlo::art::AppIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "zarlo_icon_files: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    const QString svgFile = folder(QStringLiteral("scalable")) + QStringLiteral(".svg");
    QSvgGenerator svg;
    svg.setFileName(svgFile);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRectF(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Zarlo"));
    svg.setDescription(QStringLiteral("The Zarlo program icon"));
    {
        // begin() opens the output, so a path that cannot be written shows up here. The block ends
        // the painter, which completes the SVG, before main returns.
        QPainter p;
        if (!p.begin(&svg)) {
            std::fprintf(stderr, "zarlo_icon_files: cannot write %s\n", qPrintable(svgFile));
            return 1;
        }
        zarlo::art::PaintAppIcon(p, 256);
    }
    return 0;
}
