// The window's background measuring of a real library: with even loudness
// on, an album of two songs without gain tags is measured after the library
// loads; the library keeps one album gain for both, WRITETAGS puts the gains
// into the files, and the Config page's line counts down to "Loudness: all songs measured".
#include "app/ControlNames.h"
#include "app/LoudnessKeeper.h"
#include "app/WindowTest.h"
#include "decoder/RunProgram.h"
#include "media/LoudnessScan.h"

#include <QLabel>

#include <cstdlib>

using namespace zarlo;
using zarlo::dectest::RunProgram;

namespace {

class LoudnessKeeperTest : public test::TWindowTest {};

TEST_F(LoudnessKeeperTest, AnAlbumIsMeasuredAfterLoadingKeptWithOneAlbumGainAndWrittenIntoTheFiles)
{
    std::vector<std::string> songs;
    for (int level : {-25, -12}) {
        const std::string wav = Path("n" + std::to_string(-level) + ".wav");
        songs.push_back(Path("n" + std::to_string(-level) + ".flac"));
        if (RunProgram({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "3", "pinknoise",
                        "gain", "-n", std::to_string(level + 10.5)}) != 0 ||
            RunProgram({"flac", "-s", "-o", songs.back(), wav}) != 0)
            GTEST_SKIP() << "sox or flac is missing";
    }
    TLibrary lib;
    for (size_t i = 0; i < songs.size(); ++i) {
        TSong s;
        s.Title = "Song " + std::to_string(i);
        s.Author = "Au";
        s.Album = "Noise";
        s.Mark = MarkNotSelected;
        s.Path = songs[i];
        if (i == 0)
            lib.Update(0, s);
        else
            lib.Add(s);
    }
    SaveLibraryFile(lib, Path("lib.zdb"), TLibraryFormat::Database);
    test::WriteSettingsFile(Ini(), {"LASTLIB=" + Path("lib.zdb"), "AUTOLOAD=True", "ABSPATH=True",
                                    "REPLAYGAIN=Track", "WRITETAGS=True"});
    TMainWindow& w = Create();
    auto* line = w.findChild<QLabel*>(QString::fromLatin1(ctl::LoudnessRemaining));
    ASSERT_TRUE(line);
    w.Loudness().Tick();
    EXPECT_EQ(line->text().toStdString(), "Loudness: 2 songs to measure");
    if (const char* shots = std::getenv("ZARLO_SHOTS")) {
        Show();
        ClickButton(ctl::ShowConfigPage);
        w.grab().save(QString::fromLocal8Bit(shots) + "/config-loudness.png");
    }
    for (int i = 0; i < 200 && w.Loudness().Remaining() > 0; ++i) {
        QTest::qWait(50);
        w.Loudness().Tick();
    }
    EXPECT_EQ(line->text().toStdString(), "Loudness: all songs measured");
    const TSong a = w.Library().SongAt(0), b = w.Library().SongAt(1);
    EXPECT_NEAR(a.GainTrack, 7, 1.5);
    EXPECT_NEAR(b.GainTrack, -6, 1.5);
    EXPECT_EQ(a.GainAlbum, b.GainAlbum);
    EXPECT_TRUE(w.isWindowModified());
    for (size_t i = 0; i < songs.size(); ++i) {
        const std::optional<TTagGains> tags = ReadGainTags(songs[i]);
        ASSERT_TRUE(tags);
        EXPECT_NEAR(tags->TrackDb, w.Library().SongAt(static_cast<int>(i)).GainTrack, 0.005);
    }
    // Nothing is measured again.
    w.Loudness().Tick();
    EXPECT_EQ(w.Loudness().Remaining(), 0u);
}

} // namespace
