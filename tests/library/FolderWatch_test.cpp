// The watch of the music folders: a change is told once every file written
// is complete (a slow copy only after its end), new folders are watched as
// they appear, and the watch limit is told once.
#include "library/FolderWatch.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace zarlo;
using namespace zarlo::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

// Waits until pred holds, at most limit.
template <class F>
bool WaitFor(F pred, std::chrono::milliseconds limit)
{
    const auto end = TClock::now() + limit;
    while (!pred()) {
        if (TClock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

TEST(FolderWatch, AChangeIsToldOnceTheFilesWrittenAreCompleteAlsoInNewFolders)
{
    TTempDir dir;
    const std::string music = dir.File("music");
    fs::create_directories(music + "/a");
    std::atomic<int> told{0};
    std::atomic<TClock::rep> lastTold{0};
    TFolderWatch watch({music}, {[&] {
                                     ++told;
                                     lastTold = TClock::now().time_since_epoch().count();
                                 },
                                 {}});
    EXPECT_EQ(watch.Watches(), 2u);
    EXPECT_FALSE(watch.NeedsWalking());

    WriteBytes(music + "/a/new.mp3", std::string(1000, 'x'));
    ASSERT_TRUE(WaitFor([&] { return told == 1; }, 5s));

    // A folder made and filled at once: it is watched and its file told.
    fs::create_directories(music + "/b/c");
    std::this_thread::sleep_for(100ms);
    WriteBytes(music + "/b/c/song.mp3", "y");
    ASSERT_TRUE(WaitFor([&] { return told == 2; }, 5s));
    EXPECT_EQ(watch.Watches(), 4u); // music, a, b, b/c

    // A file written slowly over 5 s is told once, after it is closed.
    {
        std::ofstream slow(music + "/a/slow.mp3", std::ios::binary);
        for (int i = 0; i < 25; ++i) {
            slow << std::string(4096, 'z') << std::flush;
            std::this_thread::sleep_for(200ms);
        }
    }
    const auto closed = TClock::now();
    ASSERT_TRUE(WaitFor([&] { return told == 3; }, 5s));
    EXPECT_GE(TClock::time_point(TClock::duration(lastTold.load())), closed);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(told, 3);
}

TEST(FolderWatch, TheWatchLimitIsToldOnceWithTheLimitAndTheFoldersAreToBeWalked)
{
    TTempDir dir;
    for (const char* f : {"m/a", "m/b", "m/c"})
        fs::create_directories(dir.File(f));
    TFolderWatch::MaxWatchesForTests = 2;
    std::vector<std::string> texts;
    {
        TFolderWatch watch({dir.File("m")}, {{}, [&](const std::string& t) { texts.push_back(t); }});
        EXPECT_TRUE(watch.NeedsWalking());
        EXPECT_EQ(watch.Watches(), 2u);
    }
    TFolderWatch::MaxWatchesForTests = 0;
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], WatchLimitText(2));
    EXPECT_NE(texts[0].find("fs.inotify.max_user_watches"), std::string::npos);
}
