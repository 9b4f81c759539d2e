// Song file locations: where a stored path leads with and without absolute
// paths (the drive-letter rule), and the stored path a view row leads to.
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/SongPath.h"

#include "support/ShownEntries.h"

#include <gtest/gtest.h>

using namespace zarlo;

TEST(SongPath, ResolvesByTheTwoSettingsAndTheProgramsFolder)
{
    struct TCase {
        std::string Stored;
        bool AbsPath;
        std::string AltDrive, AppFolder, Expected;
    } cases[] = {
        {"D:\\Music\\a.mp3", true, "E", "C:\\Zarlo\\", "D:\\Music\\a.mp3"}, // absolute: unchanged
        {"", true, "E", "/opt/zarlo/", ""},
        {"D:\\Music\\a.mp3", false, "E", "C:\\Zarlo\\", "E:\\Music\\a.mp3"},
        {"D:\\Music\\a.mp3", false, "", "C:\\Zarlo\\", "C:\\Music\\a.mp3"},          // the program's drive
        {"D:\\Music\\a.mp3", false, "e", "C:\\", "e:\\Music\\a.mp3"},                // used as typed
        {"D:\\Music\\a.mp3", false, " ", "C:\\", " :\\Music\\a.mp3"},                // a blank is not empty
        {"D:\\Music\\a.mp3", false, "EF", "C:\\", "EF:\\Music\\a.mp3"},              // a long value goes in whole
        {"\\\\server\\share\\a.mp3", false, "E", "C:\\", "E\\server\\share\\a.mp3"}, // network path: same rule
        {"", false, "E", "C:\\", "E"},
        {"", false, "", "/opt/zarlo/", "/"},
        {"/music/a.mp3", false, "", "/opt/zarlo/", "/music/a.mp3"},
        {"Ä:/m/a.mp3", false, "E", "/", "E:/m/a.mp3"}, // a whole character goes, not one byte
        {"D:/m/a.mp3", false, "", "Ö:/zarlo/", "Ö:/m/a.mp3"},
        {"/music/a.mp3", true, "X", "/opt/zarlo/", "/music/a.mp3"},
        {"music/a.mp3", false, "E", "C:\\", "Eusic/a.mp3"}, // relative path: same rule
        {"", false, "", "C:\\Zarlo\\", "C"},
        {"D:\\a.mp3", false, "EF:", "C:\\", "EF::\\a.mp3"}, // a colon in it too
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolveDriveLetterPath(c.Stored, c.AbsPath, c.AltDrive, c.AppFolder), c.Expected)
            << c.Stored << " abs=" << c.AbsPath << " alt=" << c.AltDrive << " app=" << c.AppFolder;
}

TEST(SongPath, StoredPathOnlyForSongRowsThatLeadIntoTheLibrary)
{
    TLibrary main;
    TViewRows view;
    main.SetText(0, lcTitle, "Song");
    main.SetText(0, lcPath, "/m/song.mp3");
    main.SetText(0, lcFolder1, "");
    const int r = main.AddBlank();
    main.SetText(r, lcTitle, "Inside");
    main.SetText(r, lcFolder1, "F");
    BuildView(main, TFolderPath{}, view);
    ASSERT_EQ(view.RowCount(), 2); // folder F, then the song
    EXPECT_EQ(StoredSongPath(main, view, 0), std::nullopt);
    EXPECT_EQ(StoredSongPath(main, view, 1), std::optional<std::string>("/m/song.mp3"));
    EXPECT_EQ(StoredSongPath(main, view, 2), std::nullopt);
    test::MakeRowStale(view, 1);
    EXPECT_EQ(StoredSongPath(main, view, 1), std::nullopt);
}
