// Where stored song paths lead with and without absolute paths.
#include "library/SongPath.h"

#include <gtest/gtest.h>

using namespace zarlo;

TEST(SongPath, ResolvesByTheTwoSettingsAndTheProgramsFolder)
{
    struct TCase {
        const char* Stored;
        bool AbsPath;
        const char* AltDrive;
        const char* AppFolder;
        const char* Expected;
    } cases[] = {
        {"D:\\Music\\a.mp3", true, "E", "C:\\Zarlo\\", "D:\\Music\\a.mp3"}, // absolute: unchanged
        {"", true, "E", "/opt/zarlo/", ""},
        {"D:\\Music\\a.mp3", false, "E", "C:\\Zarlo\\", "E:\\Music\\a.mp3"},
        {"D:\\Music\\a.mp3", false, "", "C:\\Zarlo\\", "C:\\Music\\a.mp3"}, // the program's drive
        {"D:\\Music\\a.mp3", false, "e", "C:\\", "e:\\Music\\a.mp3"},       // used as typed
        {"D:\\Music\\a.mp3", false, " ", "C:\\", " :\\Music\\a.mp3"},       // a blank is not empty
        {"D:\\Music\\a.mp3", false, "EF", "C:\\", "EF:\\Music\\a.mp3"},     // a long value goes in whole
        {"\\\\server\\share\\a.mp3", false, "E", "C:\\", "E\\server\\share\\a.mp3"},
        {"", false, "E", "C:\\", "E"},
        {"", false, "", "/opt/zarlo/", "/"},
        {"/music/a.mp3", false, "", "/opt/zarlo/", "/music/a.mp3"},
        {"Ä:/m/a.mp3", false, "E", "/", "E:/m/a.mp3"}, // a whole character goes, not one byte
        {"D:/m/a.mp3", false, "", "Ö:/zarlo/", "Ö:/m/a.mp3"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResolveDriveLetterPath(c.Stored, c.AbsPath, c.AltDrive, c.AppFolder), c.Expected)
            << c.Stored << " abs=" << c.AbsPath << " alt=" << c.AltDrive;
}
