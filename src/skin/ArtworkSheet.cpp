// zarlo_artwork_sheet [out.png]
// Renders every picture of the window into one PNG contact sheet: each
// picture at device pixel ratio 1 and 2, shown at its real device pixels,
// plus the small pictures of ratio 1 magnified four times, and the
// background cut to the skin's shape. Runs without a display. Also prints
// how long the pictures take to draw, so a slow drawing shows up here.
#include "skin/Artwork.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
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
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(10);
        const int w = std::max({img.width(), 24, QFontMetrics(f).horizontalAdvance(label)});
        if (FX + w > kSheetWidth - kGap && FX > kGap)
            NewRow();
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

// Every button picture, normal and pressed, labelled with its name.
void PlaceButtons(TSheet& s, qreal dpr, int magnify)
{
    for (int i = 0; i < PictureCount; ++i)
        for (const bool pressed : {false, true})
            s.Place(Physical(ButtonPicture(TPicture(i), pressed, dpr), magnify),
                    QString::fromLatin1(PictureName(TPicture(i))) + (pressed ? QStringLiteral(" *") : QString()));
}

void DrawAll(TSheet& s, qreal dpr)
{
    s.Heading(QStringLiteral("device pixel ratio %1").arg(dpr));
    s.Place(Shaped(dpr), QStringLiteral("background cut by the skin"));
    s.Place(Physical(Banner(TBanner::Name, dpr)), QStringLiteral("banner: name"));
    s.Place(Physical(Banner(TBanner::Music, dpr)), QStringLiteral("banner: music"));
    s.NewRow();
    PlaceButtons(s, dpr, 1);
    s.NewRow();
    for (int i = 0; i < SymbolCount; ++i)
        s.Place(Physical(SymbolPicture(TSymbol(i), dpr)), QStringLiteral("S%1").arg(i));
    s.Place(Physical(MiniButton(false, dpr)), QStringLiteral("min"));
    s.Place(Physical(MiniButton(true, dpr)), QStringLiteral("max"));
    s.Place(Physical(PlayerPanelBackground(dpr)), QStringLiteral("player panel"));
    s.Place(Physical(CoverPlaceholder(48, dpr)), QStringLiteral("no cover"));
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
            for (int i = 0; i < PictureCount; ++i)
                (void)ButtonPicture(TPicture(i), false, dpr), (void)ButtonPicture(TPicture(i), true, dpr);
        });
        const double files = MeanMs(20, [dpr] {
            for (int i = 0; i < SymbolCount; ++i)
                (void)SymbolPicture(TSymbol(i), dpr);
        });
        const double banners =
            MeanMs(20, [dpr] { (void)Banner(TBanner::Name, dpr), (void)Banner(TBanner::Music, dpr); });
        std::printf(
            "dpr %.0f: skin %.2f ms, background %.2f ms, all 60 button pictures %.2f ms, all 7 symbols %.2f ms, "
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
        PlaceButtons(s, 1, 4);
        s.NewRow();
        for (int i = 0; i < SymbolCount; ++i)
            s.Place(Physical(SymbolPicture(TSymbol(i), 1), 4), QStringLiteral("S%1").arg(i));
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
