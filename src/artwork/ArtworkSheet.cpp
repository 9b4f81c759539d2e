// zarlo_artwork_sheet [out.png]
// Renders every picture of the window into one PNG contact sheet: each
// picture at device pixel ratio 1 and 2, shown at its real device pixels,
// plus the small pictures of ratio 1 magnified four times, and the
// background cut to the skin's shape. Runs without a display. Also prints
// how long the pictures take to draw, so a slow drawing shows up here.
#include "artwork/Artwork.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

using namespace zarlo::art;

constexpr int kSheetWidth = 1800;
constexpr int kGap = 10;
constexpr int kLabelH = 14;

// Places pictures left to right, wrapping to a new row at the sheet's width.
class TSheet {
public:
    explicit TSheet(QPainter& p) : FPainter(p) {}

    void Heading(const QString& text)
    {
        NewRow();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(18);
        f.setBold(true);
        FPainter.setFont(f);
        FPainter.setPen(Qt::white);
        FPainter.drawText(kGap, FY + 20, text);
        FY += 30;
    }

    void Place(const QImage& img, const QString& label)
    {
        const int w = std::max(img.width(), 24);
        if (FX + w > kSheetWidth - kGap && FX > kGap)
            NewRow();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        FPainter.setFont(f);
        FPainter.setPen(QColor(200, 200, 200));
        FPainter.drawText(FX, FY + 10, label);
        FPainter.drawImage(FX, FY + kLabelH, img);
        FX += w + kGap;
        FRowH = std::max(FRowH, img.height() + kLabelH);
    }

    void NewRow()
    {
        if (FX > kGap)
            FY += FRowH + kGap;
        FX = kGap;
        FRowH = 0;
    }

    int Bottom() const { return FY + FRowH + kGap; }

private:
    QPainter& FPainter;
    int FX = kGap, FY = kGap, FRowH = 0;
};

// The picture's own device pixels, laid out one to one.
QImage Physical(const QPixmap& pm, int magnify = 1)
{
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(1);
    if (magnify > 1)
        img = img.scaled(img.size() * magnify, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return img;
}

// The background with the outside of the skin shown as a checkerboard, as
// the shaped window shows it on a desktop.
QImage Shaped(qreal dpr)
{
    QImage bg = Physical(Background(dpr));
    const QImage skin = SkinImage();
    QImage out(bg.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const int sx = std::min(int(x / dpr), skin.width() - 1);
            const int sy = std::min(int(y / dpr), skin.height() - 1);
            const bool inside = qRed(skin.pixel(sx, sy)) == 0;
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            out.setPixel(x, y, inside ? bg.pixel(x, y) : (light ? 0xFFC8C8C8u : 0xFF9A9A9Au));
        }
    return out;
}

void DrawAll(TSheet& s, qreal dpr)
{
    s.Heading(QStringLiteral("device pixel ratio %1").arg(dpr));
    s.Place(Shaped(dpr), QStringLiteral("background cut by the skin"));
    s.Place(Physical(Banner(0, dpr)), QStringLiteral("banner 0"));
    s.Place(Physical(Banner(1, dpr)), QStringLiteral("banner 1"));
    s.NewRow();
    for (int i = 0; i < LoadPicCount; ++i)
        s.Place(Physical(LoadPic(i, dpr)), QString::number(i));
    s.NewRow();
    for (int i = 0; i < FilesPicCount; ++i)
        s.Place(Physical(FilesPic(i, dpr)), QStringLiteral("F%1").arg(i));
    s.Place(Physical(MiniButton(false, dpr)), QStringLiteral("min"));
    s.Place(Physical(MiniButton(true, dpr)), QStringLiteral("max"));
    s.Place(Physical(PlayerPanelBackground(dpr)), QStringLiteral("player panel"));
}

// Mean time of one call of `draw` over `rounds` calls, in milliseconds.
template <class F>
double MeanMs(int rounds, F draw)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        draw();
    return double(t.nsecsElapsed()) / 1e6 / rounds;
}

void PrintTimes()
{
    for (const qreal dpr : {1.0, 2.0}) {
        const double skin = MeanMs(20, [] { (void)SkinImage(); });
        const double bg = MeanMs(20, [dpr] { (void)Background(dpr); });
        const double pics = MeanMs(20, [dpr] {
            for (int i = 0; i < LoadPicCount; ++i)
                (void)LoadPic(i, dpr);
        });
        const double files = MeanMs(20, [dpr] {
            for (int i = 0; i < FilesPicCount; ++i)
                (void)FilesPic(i, dpr);
        });
        const double banners = MeanMs(20, [dpr] { (void)Banner(0, dpr), (void)Banner(1, dpr); });
        std::printf(
            "dpr %.0f: skin %.2f ms, background %.2f ms, all 60 LoadPic %.2f ms, all 7 FilesPic %.2f ms, "
            "both banners %.2f ms (mean of 20)\n",
            dpr, skin, bg, pics, files, banners);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("artwork-sheet.png");

    QImage sheet(kSheetWidth, 4000, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(48, 48, 52));
    int bottom = 0;
    {
        QPainter p(&sheet);
        TSheet s(p);
        DrawAll(s, 1);
        s.Heading(QStringLiteral("device pixel ratio 1, magnified x4"));
        for (int i = 0; i < LoadPicCount; ++i)
            s.Place(Physical(LoadPic(i, 1), 4), QString::number(i));
        s.NewRow();
        for (int i = 0; i < FilesPicCount; ++i)
            s.Place(Physical(FilesPic(i, 1), 4), QStringLiteral("F%1").arg(i));
        s.Place(Physical(MiniButton(false, 1), 4), QStringLiteral("min"));
        s.Place(Physical(MiniButton(true, 1), 4), QStringLiteral("max"));
        s.Place(Shaped(1).copy(430, 60, 80, 36).scaled(320, 144, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                QStringLiteral("title-strip marks"));
        DrawAll(s, 2);
        bottom = s.Bottom();
    }
    sheet = sheet.copy(0, 0, kSheetWidth, std::min(bottom, sheet.height()));
    if (!sheet.save(out, "PNG")) {
        std::fprintf(stderr, "zarlo_artwork_sheet: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %dx%d\n", qPrintable(out), sheet.width(), sheet.height());
    PrintTimes();
    return 0;
}
