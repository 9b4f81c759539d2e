// Song file locations: the drive-letter rule, and the stored path a view row
// leads to.
#include "library/SongPath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zarlo;
using zarlo::test::TTempDir;

TEST(ResolveSongPath, ReplacesTheFirstCharacterOnlyWithoutAbsolutePaths)
{
    struct {
        std::string Stored;
        bool AbsPath;
        std::string AltDrive, AppFolder, Expected;
    } cases[] = {
        {"D:\\Music\\a.mp3", true, "E", "C:\\Zarlo\\", "D:\\Music\\a.mp3"},
        {"/music/a.mp3", true, "X", "/opt/zarlo/", "/music/a.mp3"},
        {"D:\\Music\\a.mp3", false, "E", "C:\\Zarlo\\", "E:\\Music\\a.mp3"},
        {"D:\\Music\\a.mp3", false, "", "C:\\Zarlo\\", "C:\\Music\\a.mp3"},
        {"/music/a.mp3", false, "", "/opt/zarlo/", "/music/a.mp3"},
        {"\\\\server\\a.mp3", false, "E", "C:\\", "E\\server\\a.mp3"}, // network path: same rule
        {"music/a.mp3", false, "E", "C:\\", "Eusic/a.mp3"},            // relative path: same rule
        {"", false, "E", "C:\\", "E"},
        {"", false, "", "C:\\Zarlo\\", "C"},
        {"D:\\a.mp3", false, "EF:", "C:\\", "EF::\\a.mp3"}, // a long value goes in whole
        {"D:\\a.mp3", false, "e", "C:\\", "e:\\a.mp3"},     // used as typed
        {"D:\\a.mp3", false, " ", "C:\\", " :\\a.mp3"},     // a blank is not empty
        {"Ü:\\a.mp3", false, "E", "C:\\", "E:\\a.mp3"},     // one character, not one byte
        {"D:\\a.mp3", false, "", "Ö:\\Zarlo\\", "Ö:\\a.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveDriveLetterPath(c.Stored, c.AbsPath, c.AltDrive, c.AppFolder), c.Expected)
            << c.Stored << " / " << c.AltDrive;
}

TEST(SongPath, StoredPathOnlyForSongRowsThatLeadIntoTheLibrary)
{
    TTextTable main(LibraryColCount), view(ViewColCount);
    main.Cell(lcTitle, 0) = "Song";
    main.Cell(lcPath, 0) = "/m/song.mp3";
    main.Cell(lcFolder1, 0) = "";
    const int r = main.AddRow();
    main.Cell(lcTitle, r) = "Inside";
    main.Cell(lcFolder1, r) = "F";
    BuildView(main, TFolderPath{}, view);
    ASSERT_EQ(view.RowCount(), 2); // folder F, then the song
    EXPECT_EQ(StoredSongPath(main, view, 0), std::nullopt);
    EXPECT_EQ(StoredSongPath(main, view, 1), std::optional<std::string>("/m/song.mp3"));
    EXPECT_EQ(StoredSongPath(main, view, 2), std::nullopt);
    view.Cell(vcLink, 1) = "7";
    EXPECT_EQ(StoredSongPath(main, view, 1), std::nullopt);
}
