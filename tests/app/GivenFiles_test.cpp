// Files handed to the window: sorted by kind, and opened only once the
// window is free (no box waiting for an answer).
#include "app/GivenFiles.h"
#include "app/WindowTest.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"

#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

using GivenFilesTest = TWindowTest;

const std::string Song = std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3";

} // namespace

TEST_F(GivenFilesTest, FilesAreSortedByNameAndByTheDatabaseHeader)
{
    std::filesystem::create_directory(Path("folder.mp3"));
    WriteBytes(Path("LIB.ZLB"), "records");
    WriteBytes(Path("db.zdb"), "not even a database");
    WriteBytes(Path("renamed-db"), std::string(SqliteFileHeader) + std::string(100, '\0'));
    WriteBytes(Path("short-sqlite"), "SQLite format");
    WriteBytes(Path("list.PLS"), "[playlist]\r\n");
    WriteBytes(Path("song.mp3"), "ID3");
    const TGivenFiles given =
        SortGivenFiles({Path("song.mp3"), Path("LIB.ZLB"), Path("gone.mp3"), Path("db.zdb"), Path("renamed-db"),
                        Path("short-sqlite"), Path("list.PLS"), Path("folder.mp3")});
    EXPECT_EQ(given.Songs, (std::vector<std::string>{Path("song.mp3"), Path("short-sqlite")}));
    EXPECT_EQ(given.Libraries, (std::vector<std::string>{Path("LIB.ZLB"), Path("db.zdb"), Path("renamed-db")}));
    EXPECT_EQ(given.Playlists, (std::vector<std::string>{Path("list.PLS")}));
    EXPECT_EQ(given.Missing, (std::vector<std::string>{Path("gone.mp3"), Path("folder.mp3")}));
}

TEST_F(GivenFilesTest, FilesGivenWhileABoxWaitsAreOpenedOnceItIsAnswered)
{
    TMainWindow& w = Create();
    Show();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zarlo"), QStringLiteral("A question"), QMessageBox::Ok,
                    &w);
    box.open();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
    w.OpenGivenFiles({Song});
    QTest::qWait(600);
    EXPECT_TRUE(LibraryIsEmpty(w.Library())) << "the library changed under an open box";
    box.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LibraryIsEmpty(w.Library()); }, 3000));
    EXPECT_EQ(w.Library().Text(lcPath, 0), Song);
    EXPECT_EQ(w.Queue().Cell(lcPath, 0), Song);
}
