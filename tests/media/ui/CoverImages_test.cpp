// Cover pictures decoded for the window: every kind of picture fitted to its
// place, damaged and huge pictures refused; the loader answering from its
// worker thread, from its cache while the files stay as they were, and
// again when they change.
#include "common/FileReader.h"
#include "media/ui/CoverImages.h"
#include "skin/Artwork.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace zarlo;
using zarlo::test::TEnvVar;
using zarlo::test::TTempDir;

namespace {

QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

QImage Filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// A picture with detail in it: a JPEG of it is long enough to cut.
QImage Stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
    return image;
}

bool NearColour(QRgb a, QColor b, int tolerance = 12)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

void Write(const std::string& path, const QByteArray& bytes)
{
    zarlo::test::WriteBytes(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

TEST(CoverPictures, EveryKindIsFittedToItsPlaceAndDamagedOrHugeOnesGiveNone)
{
    const QSize box(62, 62);
    const QByteArray jpeg = Encoded(Stripes(900, 900), "JPEG", 90);
    QByteArray jpegWithTail = Encoded(Filled(300, 300, Qt::blue), "JPEG");
    jpegWithTail += QByteArray(300, '\0') + "trailing bytes a tagger left";
    const QByteArray png = Encoded(Filled(600, 400, Qt::red), "PNG");
    // 100 megapixels of one bit each: 12.5 MB decoded, a few kB stored.
    QImage huge(10000, 10000, QImage::Format_Mono);
    huge.fill(1);
    const QByteArray hugePng = Encoded(huge, "PNG");
    QByteArray noise(4000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size; // empty: no image
        QColor colour;
    } cases[] = {
        {"PNG, wider than high", png, {62, 41}, Qt::red},
        {"JPEG, decoded at a fraction", jpeg, {62, 62}, {}},
        {"JPEG with bytes after its end", jpegWithTail, {62, 62}, Qt::blue},
        {"WebP", Encoded(Filled(200, 300, Qt::green), "WEBP", 90), {41, 62}, Qt::green},
        {"a small picture, made larger", Encoded(Filled(8, 8, Qt::red), "PNG"), {62, 62}, Qt::red},
        {"JPEG cut short", jpeg.left(jpeg.size() * 6 / 10), {}, {}},
        {"JPEG cut in its header", jpeg.left(200), {}, {}},
        {"PNG cut short", png.left(png.size() / 2), {}, {}},
        {"100-megapixel PNG", hugePng, {}, {}},
        {"noise", noise, {}, {}},
        {"nothing", {}, {}, {}},
    };
    ASSERT_LT(hugePng.size(), 1 << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = DecodeCoverPicture(c.bytes, box);
        EXPECT_EQ(image.size(), c.size.isValid() ? c.size : QSize(0, 0));
        if (c.colour.isValid() && !image.isNull()) {
            EXPECT_TRUE(NearColour(image.pixel(image.width() / 2, image.height() / 2), c.colour));
        }
    }
    // A picture at ratio 2: twice the pixels of the place.
    EXPECT_EQ(DecodeCoverPicture(jpeg, QSize(124, 124)).size(), QSize(124, 124));
}

TEST(CoverPictures, ACoverIsPaintedPixelForPixelAndThePlaceholderWhereThereIsNone)
{
    const QImage red = DecodeCoverPicture(Encoded(Filled(100, 50, Qt::red), "PNG"), QSize(64, 64));
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage canvas(qRound(40 * dpr), qRound(40 * dpr), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            PaintCover(p, QRect(4, 4, 32, 32), dpr == 2 ? red : red.scaled(32, 16), dpr);
        }
        // The picture's band in the middle, the dark ground above and below
        // it, nothing outside the place.
        EXPECT_EQ(canvas.pixel(qRound(20 * dpr), qRound(20 * dpr)), qRgb(255, 0, 0));
        EXPECT_EQ(canvas.pixel(qRound(5 * dpr), qRound(12.5 * dpr) - 1), qRgb(255, 0, 0));
        EXPECT_EQ(canvas.pixel(qRound(20 * dpr), qRound(5 * dpr)), qRgb(28, 34, 28));
        EXPECT_EQ(canvas.pixel(qRound(2 * dpr), qRound(2 * dpr)), qRgb(255, 255, 255));
        QImage empty = canvas;
        empty.fill(Qt::white);
        {
            QPainter p(&empty);
            PaintCover(p, QRect(4, 4, 32, 32), QImage(), dpr);
        }
        const QImage placeholder = art::CoverPlaceholder(32, dpr).toImage();
        EXPECT_EQ(empty.copy(qRound(4 * dpr), qRound(4 * dpr), placeholder.width(), placeholder.height())
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  placeholder.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

class CoverLoader : public ::testing::Test {
protected:
    TTempDir Dir;
    std::vector<TCoverImage> Answers;
    bool InRequest = false;
    int AnsweredInRequest = 0;

    void Listen(TCoverLoader& loader)
    {
        QObject::connect(&loader, &TCoverLoader::Ready, [this](const TCoverImage& c) {
            Answers.push_back(c);
            AnsweredInRequest += InRequest;
        });
    }
    void Ask(TCoverLoader& loader, const std::string& song, QSize box = {40, 40})
    {
        InRequest = true;
        loader.Request(song, box);
        InRequest = false;
    }
    bool Answered(size_t count) { return QTest::qWaitFor([&] { return Answers.size() >= count; }, 10000); }
    std::string Folder(const std::string& name)
    {
        const std::string f = Dir.File(name) + "/";
        std::filesystem::create_directories(f);
        return f;
    }
};

TEST_F(CoverLoader, AnswersFromItsThreadThenFromItsCacheUntilTheFilesChange)
{
    TCoverLoader loader(false);
    Listen(loader);
    const std::string album = Folder("album");
    Write(album + "song.mp3", "not really a song");
    Write(album + "cover.png", Encoded(Filled(50, 50, Qt::red), "PNG"));

    Ask(loader, album + "song.mp3");
    EXPECT_EQ(AnsweredInRequest, 0) << "the picture was read on the window's thread";
    ASSERT_TRUE(Answered(1));
    EXPECT_EQ(Answers[0].SongPath, album + "song.mp3");
    ASSERT_EQ(Answers[0].Image.size(), QSize(40, 40));
    EXPECT_TRUE(NearColour(Answers[0].Image.pixel(20, 20), Qt::red));
    EXPECT_TRUE(Answers[0].CacheFile.empty());

    // Asked again: from the cache, at once; at another size: read anew.
    Ask(loader, album + "song.mp3");
    EXPECT_EQ(AnsweredInRequest, 1);
    EXPECT_EQ(loader.Reads(), 1);
    Ask(loader, album + "song.mp3", QSize(80, 80));
    ASSERT_TRUE(Answered(3));
    EXPECT_EQ(Answers[2].Image.size(), QSize(80, 80));
    EXPECT_EQ(loader.Reads(), 2);

    // The picture replaced (another size of file), then a better-named
    // picture added beside it: each time read anew.
    Write(album + "cover.png", Encoded(Filled(60, 60, Qt::blue), "PNG"));
    Ask(loader, album + "song.mp3");
    ASSERT_TRUE(Answered(4));
    EXPECT_TRUE(NearColour(Answers[3].Image.pixel(20, 20), Qt::blue));
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a new modification time for the folder
    Write(album + "cover.jpg", Encoded(Filled(60, 60, Qt::green), "JPEG"));
    Ask(loader, album + "song.mp3");
    ASSERT_TRUE(Answered(5));
    EXPECT_TRUE(NearColour(Answers[4].Image.pixel(20, 20), Qt::green));
    EXPECT_EQ(loader.Reads(), 4);

    // A damaged picture and a song without one: no image, the placeholder's
    // turn.
    const std::string damaged = Folder("damaged");
    Write(damaged + "folder.jpg", Encoded(Stripes(300, 300), "JPEG").left(3000));
    for (const std::string& song : {damaged + "a.mp3", Folder("none") + "b.mp3", Dir.File("gone/c.mp3")}) {
        const size_t before = Answers.size();
        Ask(loader, song);
        ASSERT_TRUE(Answered(before + 1));
        EXPECT_EQ(Answers.back().SongPath, song);
        EXPECT_TRUE(Answers.back().Image.isNull());
    }
}

TEST_F(CoverLoader, ANewerRequestReplacesTheOneThatWaits)
{
    TCoverLoader loader(false);
    Listen(loader);
    std::vector<std::string> songs;
    for (int i = 0; i < 4; ++i) {
        const std::string f = Folder("a" + std::to_string(i));
        Write(f + "cover.jpg", Encoded(Stripes(2000, 2000), "JPEG", 95));
        songs.push_back(f + "s.mp3");
    }
    // The pointer passing over four songs: the first is read, the last
    // waits in place of the two between.
    for (const std::string& s : songs)
        Ask(loader, s);
    ASSERT_TRUE(Answered(2));
    QTest::qWait(200);
    ASSERT_EQ(Answers.size(), 2u);
    EXPECT_EQ(Answers[0].SongPath, songs[0]);
    EXPECT_EQ(Answers[1].SongPath, songs[3]);
    // Gone while it reads: it waits for its thread, nothing is answered.
    {
        TCoverLoader doomed(false);
        Listen(doomed);
        Ask(doomed, songs[1]);
    }
    QTest::qWait(100);
    EXPECT_EQ(Answers.size(), 2u);
}

TEST_F(CoverLoader, StoresEachPictureOnceInTheCacheFolderForOtherPrograms)
{
    TEnvVar cache("XDG_CACHE_HOME", Dir.File("cache"));
    TCoverLoader loader(true);
    Listen(loader);
    const std::string album = Folder("album");
    const QByteArray picture = Encoded(Filled(30, 30, Qt::red), "PNG");
    Write(album + "Folder.PNG", picture);
    const std::string damaged = Folder("damaged");
    Write(damaged + "cover.png", picture.left(picture.size() / 2));
    // The picture first, then its file once stored.
    auto stored = [&](const std::string& song) {
        Answers.clear();
        Ask(loader, song);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.size() == 2; }, 10000)) << song;
        EXPECT_FALSE(Answers.front().Image.isNull());
        EXPECT_EQ(Answers.front().CacheFile, "") << "the picture waited for its file";
        return Answers.back().CacheFile;
    };
    const std::string file = stored(album + "1.flac");
    EXPECT_TRUE(file.starts_with(Dir.File("cache/zarlo/covers/"))) << file;
    EXPECT_TRUE(file.ends_with(".png"));
    EXPECT_EQ(ReadWholeFile(file), picture.toStdString());
    EXPECT_EQ(stored(album + "2.flac"), file) << "one file for the album";
    // From the cache: at once, with its file.
    Answers.clear();
    Ask(loader, album + "1.flac");
    ASSERT_EQ(AnsweredInRequest, 1);
    EXPECT_EQ(Answers.back().CacheFile, file);
    // No file for a picture that cannot be shown.
    Answers.clear();
    Ask(loader, damaged + "3.flac");
    ASSERT_TRUE(Answered(1));
    QTest::qWait(100);
    EXPECT_EQ(Answers.size(), 1u);
    EXPECT_EQ(Answers.back().CacheFile, "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.File("cache/zarlo/covers")),
                            std::filesystem::directory_iterator()),
              1);
    // The stored file removed (the cache cleaned): stored again when asked.
    std::filesystem::remove(file);
    EXPECT_EQ(stored(album + "1.flac"), file);
    EXPECT_TRUE(FileExists(file));
}
