// The media-player interfaces without a bus: each command asks the panel for
// what its buttons would do in the state at hand, positions and volume are
// turned into the sliders' values, the song is described as other programs
// expect, and only real changes are announced.
#include "player/ui/MediaKeys.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace zarlo;

namespace {

TSongShown ShownSong(std::string title, std::string author, std::string path, std::int64_t lengthMs, int number)
{
    TSongShown s;
    s.Title = std::move(title);
    s.Author = std::move(author);
    s.Path = std::move(path);
    s.LengthMs = lengthMs;
    s.Number = number;
    return s;
}

// The panel's controls as a script: the state they report and the commands
// they received.
class TFakeControls : public IPlayerControls {
public:
    TPlayState Now = TPlayState::Stopped;
    TSongShown Shown = ShownSong("Song", "Author", "/m/song.mp3", 200000, 7);
    std::int64_t Ms = 10000;
    bool Player = true, Continuous = false, Movable = true;
    int Vol = 65535;
    std::vector<std::string> Calls;

    TPlayState State() override { return Now; }
    TSongShown Song() override { return Shown; }
    std::int64_t PositionMs() override { return Ms; }
    bool HasPlayer() override { return Player; }
    bool ContinuousPlay() override { return Continuous; }
    bool CanMove() override { return Movable; }
    void Play() override { Calls.push_back("Play"); }
    void PauseResume() override { Calls.push_back("PauseResume"); }
    void Stop() override { Calls.push_back("Stop"); }
    void Next() override { Calls.push_back("Next"); }
    void Previous() override { Calls.push_back("Previous"); }
    void MoveTo(int seconds) override { Calls.push_back("MoveTo " + std::to_string(seconds)); }
    int Volume() override { return Vol; }
    void SetVolume(int value) override { Calls.push_back("Volume " + std::to_string(value)); }
    void Raise() override { Calls.push_back("Raise"); }
    void Quit() override { Calls.push_back("Quit"); }
};

QObject* Root(TMediaKeys& keys) { return keys.findChild<TMprisRoot*>(); }

TEST(MediaKeys, CommandsAskForWhatTheButtonsDoInThatState)
{
    using S = TPlayState;
    struct {
        const char* Method;
        S State;
        bool Player, Continuous;
        std::vector<std::string> Calls;
    } const cases[] = {
        {"Play", S::Stopped, true, false, {"Play"}},
        {"Play", S::Paused, true, false, {"Play"}}, // the Play button resumes a paused song
        {"Play", S::Playing, true, false, {}},      // would start the list's row afresh
        {"Play", S::Stopped, false, false, {}},     // no player module
        {"Pause", S::Playing, true, false, {"PauseResume"}},
        {"Pause", S::Paused, true, false, {}},
        {"Pause", S::Stopped, true, false, {}},
        {"PlayPause", S::Playing, true, false, {"PauseResume"}},
        {"PlayPause", S::Paused, true, false, {"PauseResume"}},
        {"PlayPause", S::Stopped, true, false, {"Play"}},
        {"Stop", S::Playing, true, false, {"Stop"}},
        {"Stop", S::Stopped, true, true, {"Stop"}}, // also ends queue play between songs
        {"Next", S::Playing, true, true, {"Next"}},
        {"Next", S::Playing, true, false, {}}, // no queue: nowhere to go
        {"Previous", S::Playing, true, true, {"Previous"}},
        {"Previous", S::Paused, true, false, {"Previous"}}, // the song from its start
        {"Previous", S::Stopped, true, true, {}},
        {"Raise", S::Stopped, true, false, {"Raise"}},
        {"Quit", S::Playing, true, false, {"Quit"}},
    };
    for (const auto& c : cases) {
        TFakeControls controls;
        controls.Now = c.State;
        controls.Player = c.Player;
        controls.Continuous = c.Continuous;
        TMediaKeys keys(controls);
        const bool root = std::string(c.Method) == "Raise" || std::string(c.Method) == "Quit";
        ASSERT_TRUE(QMetaObject::invokeMethod(root ? Root(keys) : keys.Player, c.Method)) << c.Method;
        EXPECT_EQ(controls.Calls, c.Calls) << c.Method << " in state " << int(c.State);
    }
}

TEST(MediaKeys, PositionsAndVolumeBecomeTheSlidersValues)
{
    struct {
        qlonglong Us;
        int Seconds;
    } const positions[] = {{0, 0}, {-5, 0}, {499999, 0}, {500000, 1}, {12600000, 13}, {200000000, 200}};
    for (const auto& p : positions)
        EXPECT_EQ(PositionSliderValue(p.Us), p.Seconds) << p.Us;
    struct {
        double Fraction;
        int Value;
    } const volumes[] = {{0.0, 0},  {1.0, 65535}, {0.5, 32768},
                         {-0.2, 0}, {1.7, 65535}, {std::numeric_limits<double>::quiet_NaN(), -1}};
    for (const auto& v : volumes)
        EXPECT_EQ(VolumeSliderValue(v.Fraction), v.Value) << v.Fraction;

    TFakeControls controls;
    controls.Now = TPlayState::Playing;
    controls.Vol = 16384;
    TMediaKeys keys(controls);
    QObject* player = keys.Player;
    EXPECT_DOUBLE_EQ(player->property("Volume").toDouble(), 16384 / 65535.0);
    EXPECT_EQ(player->property("Position").toLongLong(), 10000000);
    player->setProperty("Volume", 0.25);
    player->setProperty("Volume", std::numeric_limits<double>::quiet_NaN()); // ignored

    // Seeks from 10 s in a song of 200 s stop at its ends; a place is
    // taken only for the song playing and inside it.
    QSignalSpy seeked(keys.Player, &TMprisPlayer::Seeked);
    const QDBusObjectPath song(QStringLiteral("/org/zarlo/track/7"));
    keys.Player->Seek(5000000);
    keys.Player->Seek(-20000000);
    keys.Player->Seek(std::numeric_limits<qlonglong>::max());
    keys.Player->Seek(std::numeric_limits<qlonglong>::min());
    keys.Player->SetPosition(song, 30400000);
    keys.Player->SetPosition(QDBusObjectPath(QStringLiteral("/org/zarlo/track/6")), 30000000);
    keys.Player->SetPosition(song, -1);
    keys.Player->SetPosition(song, 200000001);
    EXPECT_EQ(controls.Calls, (std::vector<std::string>{"Volume 16384", "MoveTo 15", "MoveTo 0", "MoveTo 200",
                                                        "MoveTo 0", "MoveTo 30"}));
    ASSERT_EQ(seeked.count(), 5);
    EXPECT_EQ(seeked.at(0).at(0).toLongLong(), 10000000) << "where the song stands after the move";

    // Nothing to move while stopped or while the slider takes no hand.
    controls.Calls.clear();
    controls.Movable = false;
    keys.Player->Seek(1000000);
    controls.Movable = true;
    controls.Now = TPlayState::Stopped;
    keys.Player->Seek(1000000);
    keys.Player->SetPosition(keys.TrackId(), 0);
    EXPECT_TRUE(controls.Calls.empty());
    EXPECT_EQ(player->property("Position").toLongLong(), 0);
}

TEST(MediaKeys, MetadataDescribesTheSongPlaying)
{
    TFakeControls controls;
    controls.Now = TPlayState::Paused;
    controls.Shown = ShownSong("Bl\xC3\xA5 sang", "\xC3\x98ystein", "/m/a b/\xC3\xA9t\xC3\xA9 #1.mp3", 184321, 12);
    TMediaKeys keys(controls);
    const QVariantMap m = keys.Player->property("Metadata").toMap();
    EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(), QStringLiteral("/org/zarlo/track/12"));
    EXPECT_EQ(m.value("xesam:title").toString(), QString::fromUtf8("Bl\xC3\xA5 sang"));
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{QString::fromUtf8("\xC3\x98ystein")});
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 184321000);
    EXPECT_EQ(m.value("xesam:url").toString(), QStringLiteral("file:///m/a%20b/%C3%A9t%C3%A9%20%231.mp3"));
    EXPECT_EQ(m.size(), 5);

    // What the library knows of the song goes with it; nothing known, no key.
    controls.Shown.Album = "Vinter";
    controls.Shown.AlbumArtist = "Diverse";
    controls.Shown.Genre = "Folk";
    controls.Shown.Track = 3;
    controls.Shown.Disc = 2;
    const QVariantMap all = keys.Player->property("Metadata").toMap();
    EXPECT_EQ(all.value("xesam:album").toString(), QStringLiteral("Vinter"));
    EXPECT_EQ(all.value("xesam:albumArtist").toStringList(), QStringList{QStringLiteral("Diverse")});
    EXPECT_EQ(all.value("xesam:genre").toStringList(), QStringList{QStringLiteral("Folk")});
    EXPECT_EQ(all.value("xesam:trackNumber").toInt(), 3);
    EXPECT_EQ(all.value("xesam:discNumber").toInt(), 2);
    EXPECT_EQ(all.size(), 10);

    // A song without an author has no artist; no song open, no metadata.
    controls.Shown.Author.clear();
    EXPECT_FALSE(keys.Player->property("Metadata").toMap().contains("xesam:artist"));
    controls.Now = TPlayState::Stopped;
    EXPECT_TRUE(keys.Player->property("Metadata").toMap().isEmpty());
    EXPECT_EQ(keys.TrackId().path(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

TEST(MediaKeys, OnlyRealChangesAreAnnounced)
{
    TFakeControls controls;
    controls.Now = TPlayState::Playing;
    controls.Continuous = true;
    TMediaKeys keys(controls);
    QSignalSpy announced(&keys, &TMediaKeys::Announced);
    keys.CheckChanges();
    controls.Ms = 50000; // the position moves on by itself: never announced
    keys.CheckChanges();
    EXPECT_EQ(announced.count(), 0);

    // A command announces its effect at once, without waiting for the tick.
    controls.Now = TPlayState::Paused;
    keys.Player->Pause(); // nothing asked of a paused song, yet the change is seen
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), QStringLiteral("org.mpris.MediaPlayer2.Player"));
    EXPECT_EQ(announced.at(0).at(1).toMap(), (QVariantMap{{"PlaybackStatus", QStringLiteral("Paused")}}));

    // The next song: new metadata, the queue ended; the volume slider moved.
    controls.Now = TPlayState::Playing;
    controls.Shown.Number = 8;
    controls.Continuous = false;
    controls.Vol = 0;
    keys.CheckChanges();
    ASSERT_EQ(announced.count(), 2);
    const QVariantMap changed = announced.at(1).at(1).toMap();
    EXPECT_EQ(changed.keys(), (QStringList{"CanGoNext", "Metadata", "PlaybackStatus", "Volume"}));
    EXPECT_EQ(changed.value("Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>().path(),
              QStringLiteral("/org/zarlo/track/8"));
    EXPECT_EQ(changed.value("Volume").toDouble(), 0.0);
    keys.CheckChanges();
    EXPECT_EQ(announced.count(), 2);
}

} // namespace
