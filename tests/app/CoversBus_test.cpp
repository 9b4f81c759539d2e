// The cover on the desktop's sound menu: the real window and decoder module
// under a private session bus (the test runs inside dbus-run-session),
// playing into the test sound server. playerctl reads mpris:artUrl, a file
// in the cover cache folder whose picture is the song's cover, pixel for
// pixel, one file for the songs of an album.
#include "app/MainWindow.h"
#include "app/ToneSongs.h"
#include "app/WindowTest.h"
#include "common/FileReader.h"
#include "player/PlayerEngine.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

std::string Ctl(const QStringList& args)
{
    return zarlo::test::RunToEnd(QStringLiteral("playerctl"), QStringList{"-p", "zarlo"} + args);
}

class CoversOnTheBus : public zarlo::test::TWindowTest {
protected:
    zarlo::test::TEnvVar Cache{"XDG_CACHE_HOME", Path("cache")};
};

TEST_F(CoversOnTheBus, PlayerctlNamesAFileWhosePictureIsTheSongsCover)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run inside dbus-run-session";
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh";
    for (const char* tool : {"playerctl", "sox", "lame"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    // An album of two songs with a picture beside them, and a song whose
    // picture is in its tag (lame writes it as the front cover).
    std::filesystem::create_directories(Path("album"));
    std::filesystem::create_directories(Path("single"));
    QImage beside(240, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x)
            beside.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    ASSERT_TRUE(beside.save(QString::fromStdString(Path("album/cover.png"))));
    QImage tagged(120, 90, QImage::Format_RGB32);
    tagged.fill(QColor(20, 160, 220));
    ASSERT_TRUE(tagged.save(QString::fromStdString(Path("art.jpg")), "JPEG", 90));
    zarlo::test::MakeToneSong(Path("album/1"), 440, 20);
    zarlo::test::MakeToneSong(Path("album/2"), 660, 20);
    zarlo::test::MakeToneSong(Path("plain"), 880, 20);
    zarlo::test::RunToEnd(QStringLiteral("lame"), {"--quiet", "--ti", QString::fromStdString(Path("art.jpg")),
                                                    QString::fromStdString(Path("plain.wav")),
                                                    QString::fromStdString(Path("single/3.mp3"))});
    ASSERT_TRUE(FileExists(Path("single/3.mp3")));

    TLibrary t;
    for (const char* song : {"album/1.mp3", "album/2.mp3", "single/3.mp3"}) {
        const int r = AppendEntry(t);
        t.SetText(r, lcTitle, song);
        t.SetText(r, lcPath, Path(song));
        t.SetText(r, lcMark, "y");
    }
    SaveLibrary(t, Path("songs.zlb"));
    std::ofstream(Path("zarlo.ini"), std::ios::binary)
        << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << Path("songs.zlb") << "\r\nOWNER=True\r\n";
    std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    Create();
    Show();
    ASSERT_TRUE(Window->Player()->Initialized());

    // The picture playerctl names while the song at row plays.
    auto artOf = [&](const std::string& song) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Player()->InputName() == Path(song); }, 10000)) << song;
        std::string url;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !(url = Ctl({"metadata", "mpris:artUrl"})).empty(); }, 5000)) << song;
        return url;
    };
    DoubleClickRow(0); // the three songs as the queue
    const std::string first = artOf("album/1.mp3");
    ASSERT_TRUE(first.starts_with("file://" + Path("cache/zarlo/covers/"))) << first;
    const QString file = QUrl(QString::fromStdString(first)).toLocalFile();
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), beside);

    Window->findChild<TPlayerPanel*>()->NextSong();
    EXPECT_EQ(artOf("album/2.mp3"), first) << "one file for the album";
    Window->findChild<TPlayerPanel*>()->NextSong();
    const std::string third = artOf("single/3.mp3");
    EXPECT_NE(third, first);
    const QImage fromTag(QUrl(QString::fromStdString(third)).toLocalFile());
    EXPECT_EQ(fromTag, QImage(QString::fromStdString(Path("art.jpg"))));
    EXPECT_EQ(fromTag.size(), QSize(120, 90));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("cache/zarlo/covers")),
                            std::filesystem::directory_iterator()),
              2);
    Ctl({"stop"});
}

} // namespace
