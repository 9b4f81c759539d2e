// A library file written by the program on Windows, opened in the real
// window on Qt's offscreen platform: 8-bit Windows titles, paths on drive D:
// with backslashes, and the songs copied to a folder here under other letter
// case. With the alternative music folder set and absolute paths off, the
// titles read right, the details box and the exports find the real files,
// and the real decoder module plays them into the test sound server.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "common/FileReader.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/ui/SongDetailsBox.h"
#include "media/SongDetails.h"
#include "player/PlayerEngine.h"
#include "support/SoundRecording.h"

#include <QLineEdit>
#include <QTest>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zarlo;

namespace {

// The lines of a text with CR LF line ends.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t from = 0, to; from < text.size(); from = to + 2) {
        to = text.find("\r\n", from);
        if (to == std::string::npos)
            to = text.size();
        lines.push_back(text.substr(from, to - from));
    }
    return lines;
}

std::string Fixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/" + name; }

// One 534-byte record as the Windows program writes it: each field a length
// byte and its 8-bit text, the rest of the field holding whatever the memory
// held (here 0xCC filler and, in the path, the tail of a longer old value).
std::string WindowsRecord(const std::array<std::string, 8>& fields)
{
    std::string rec;
    for (int f = 0; f < LibraryFieldCount; ++f) {
        const size_t cap = LibraryFieldCapacity[f];
        rec += static_cast<char>(fields[f].size());
        std::string body = fields[f] + (f == lcPath ? "\\Old\\Leftover.mp3" : "") + std::string(cap, '\xCC');
        rec += body.substr(0, cap);
    }
    return rec;
}

class WindowsLibraryTest : public zarlo::test::TWindowTest {
protected:
    std::string Disk;                // the copied disk, standing for D:
    std::string Song1, Song2, Song3; // its files, as named on it

    // Writes the library, the disk copy and the settings, then starts the
    // window with the library loaded.
    TMainWindow& Start()
    {
        Disk = Path("Copied disk");
        namespace fs = std::filesystem;
        fs::create_directories(Disk + "/MUSIC/CAFÉ/extra");
        Song1 = Disk + "/MUSIC/CAFÉ/01 song.MP3";
        Song2 = Disk + "/MUSIC/CAFÉ/02 MÜDE.mp3";
        Song3 = Disk + "/MUSIC/CAFÉ/extra/03 CRÈME.mp3";
        fs::copy_file(Fixture("decoder/tone2s.mp3"), Song1); // 440 Hz left, 660 Hz right, 2 s
        fs::copy_file(Fixture("decoder/mono1s.mp3"), Song2); // 1000 Hz, 1 s
        fs::copy_file(Fixture("decoder/tone2s.mp3"), Song3);

        // Titles, authors, paths and folders in Windows-1252: é E9, ü FC,
        // Ü DC, è E8, û FB.
        std::ofstream(Path("windows.zlb"), std::ios::binary)
            << WindowsRecord({"Caf\xE9 au lait",
                              "\xDC"
                              "ber Trio",
                              "0:02", "y", "D:\\Music\\Caf\xE9\\01 Song.mp3", "", "", ""})
            << WindowsRecord({"M\xFC"
                              "de Stadt",
                              "Caf\xE9 Trio", "0:01", "y",
                              "D:\\Music\\Caf\xE9\\02 M\xFC"
                              "de.mp3",
                              "", "", ""})
            << WindowsRecord({"Cr\xE8me br\xFBl\xE9"
                              "e",
                              "Ann", "0:02", "n", "D:\\Music\\Caf\xE9\\Extra\\03 Cr\xE8me.mp3", "Caf\xE9",
                              "\xDC"
                              "bung",
                              ""});
        std::ofstream(Ini(), std::ios::binary)
            << "[ZARLO]\r\nLASTLIB=" << Path("windows.zlb")
            << "\r\nAUTOLOAD=True\r\nOWNER=True\r\nDEFAULTPLAYER=True\r\nABSPATH=False\r\nALTDRIVE=" << Disk << "/\r\n";
        Create();
        return Show();
    }
    QString Shown(int row, int col) const { return Window->List()->model()->index(row, col).data().toString(); }
    void Export(const char* format, const std::string& fileName)
    {
        ClickButton(ctl::ShowExportPage);
        ASSERT_EQ(Window->CurrentPage(), pgHtml);
        Click(Window->Option(QString::fromLatin1(format)));
        Click(Window->Option(QString::fromLatin1(ctl::ExportAllSongs)));
        Window->Edit(QString::fromLatin1(ctl::ExportFileName))->setText(QString::fromStdString(fileName));
        ClickButton(ctl::SaveList);
        ASSERT_EQ(Window->CurrentPage(), pgBrowse);
    }
};

} // namespace

TEST_F(WindowsLibraryTest, TitlesReadRightAndTheDetailsAndExportsFindTheCopiedFiles)
{
    TMainWindow& w = Start();
    Dialogs.Errors.clear(); // no decoder module in this folder
    // The view: the folder, then the two songs at the top level.
    ASSERT_EQ(w.ViewRows().RowCount(), 3);
    EXPECT_EQ(Shown(0, vcTitle), QString("Café"));
    EXPECT_EQ(Shown(1, vcTitle), QString("Café au lait"));
    EXPECT_EQ(Shown(1, vcAuthor), QString("Über Trio"));
    EXPECT_EQ(Shown(2, vcTitle), QString("Müde Stadt"));
    EXPECT_EQ(w.Library().Text(lcFolder2, 2), "Übung");
    EXPECT_EQ(w.Library().Text(lcPath, 1), "D:\\Music\\Café\\02 Müde.mp3") << "stored paths stay as stored";

    // The details box over the first song's icon reads the copied file.
    TBrowseList* list = w.List();
    const QRect cell = list->visualRect(list->model()->index(1, 0));
    QTest::mouseMove(w.windowHandle(), list->viewport()->mapTo(&w, QPoint(8, cell.center().y())));
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->DetailsBox() && list->DetailsBox()->isVisible());
    const auto expected = SongDetailsLines(Song1);
    ASSERT_TRUE(expected.has_value());
    QStringList lines;
    for (const std::string& l : *expected)
        lines << QString::fromStdString(l);
    EXPECT_EQ(list->DetailsBox()->Lines(), lines);
    EXPECT_TRUE(lines.contains("Duration : 0 min 2 sec")) << lines.join(" | ").toStdString();

    Export(ctl::ExportAsPlaylist, Path("all.pls"));
    // The File lines name the files found (each song's Title and Length
    // lines between them).
    std::string files;
    for (const std::string& line : SplitLines(ReadWholeFile(Path("all.pls"))))
        if (line.rfind("Title", 0) != 0 && line.rfind("Length", 0) != 0)
            files += line + "\r\n";
    EXPECT_EQ(files, "[playlist]\r\nFile1=" + Song1 + "\r\nFile2=" + Song2 + "\r\nFile3=" + Song3 +
                         "\r\nNumberOfEntries=3\r\n");
    Export(ctl::ExportAsHtml, Path("all.html"));
    const std::string html = ReadWholeFile(Path("all.html"));
    for (const std::string& text :
         {std::string("Café au lait"), std::string("Über Trio"), std::string("Crème brûlée"), Song1, Song2, Song3})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_EQ(html.find("D:"), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0];
}

namespace {

// Zero crossings per second of one channel of 44.1 kHz stereo in [from, to).
double Frequency(const std::vector<std::int16_t>& s, size_t from, size_t to, int channel)
{
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f)
        if ((s[(f - 1) * 2 + channel] < 0) != (s[f * 2 + channel] < 0))
            ++crossings;
    return crossings / 2.0 / (double(to - from) / 44100.0);
}

} // namespace

TEST_F(WindowsLibraryTest, TheRealModulePlaysTheCopiedSongsIntoTheSoundServer)
{
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound test";
    if (::access("/usr/bin/parec", X_OK) != 0)
        GTEST_SKIP() << "parec is not installed";
    std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    const std::string raw = Path("rec.raw");
    zarlo::test::TRecording rec(zarlo::test::SinkMonitor(), raw, 44100 * 4 / 5);
    ASSERT_TRUE(rec.Ready()) << "parec records nothing";

    TMainWindow& w = Start();
    ASSERT_TRUE(w.Player()->Initialized());
    // Opening "Café au lait" plays it, then the other marked song.
    DoubleClickRow(1);
    ASSERT_EQ(w.Player()->InputName(), Song1);
    EXPECT_EQ(Panel().Playback().NowPlayingTitle(), "Café au lait");
    EXPECT_EQ(Panel().Playback().NowPlayingDuration(), 2);
    bool second = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        QTest::qWait(20);
        second = second || w.Player()->InputName() == Song2;
        if (second && !Panel().Playback().PlayingQueue())
            break;
    }
    rec.Stop();
    ASSERT_TRUE(second) << "the second song never started";
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors[0];

    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    const size_t frames = s.size() / 2;
    size_t first = 0;
    while (first < frames && std::abs(s[first * 2]) < 1000)
        ++first;
    ASSERT_LT(first + 44100 * 3, frames) << "the recording holds less than three seconds of sound";
    const size_t ms = 441;
    EXPECT_NEAR(Frequency(s, first + 20 * ms, first + 170 * ms, 0), 440, 10);
    EXPECT_NEAR(Frequency(s, first + 20 * ms, first + 170 * ms, 1), 660, 10);
    size_t beep = first + 200 * ms;
    while (beep + 30 * ms < frames && std::abs(Frequency(s, beep, beep + 30 * ms, 0) - 1000) > 20)
        beep += 5 * ms;
    ASSERT_LT(beep + 30 * ms, frames) << "no 1000 Hz tone after the first song";
    EXPECT_LT(beep, first + 350 * ms);
    std::printf("first song from %.3f s, second from %.3f s of the recording\n", first / 44100.0, beep / 44100.0);
}

TEST_F(WindowsLibraryTest, ReadTagsAgainFillsTheFactsOfTheSelectedSongsAndKeepsTheirTitles)
{
    // The library knows only the eight texts of its songs; the first two are
    // selected, and their titles are not the files' names (as typed).
    TMainWindow& w = Start();
    ASSERT_EQ(w.Library().Count(), 3);
    for (int r = 0; r < 3; ++r)
        ASSERT_FALSE(w.Library().FactsAt(r).has_value());
    EXPECT_FALSE(w.isWindowModified());
    QTest::keyClick(w.List(), Qt::Key_R, Qt::ControlModifier);
    const TLibrary& lib = w.Library();
    const auto stereo = lib.FactsAt(0);
    const auto mono = lib.FactsAt(1);
    ASSERT_TRUE(stereo && mono);
    EXPECT_FALSE(lib.FactsAt(2).has_value()); // not selected
    EXPECT_EQ(stereo->Codec, "MPEG-1 Layer 3");
    EXPECT_EQ(stereo->Channels, 2);
    EXPECT_EQ(stereo->Bitrate, 128);
    EXPECT_NEAR(static_cast<double>(stereo->LengthMs), 2000.0, 100.0);
    EXPECT_EQ(mono->Codec, "MPEG-2 Layer 3");
    EXPECT_EQ(mono->SampleRate, 22050);
    EXPECT_EQ(mono->Channels, 1);
    EXPECT_NEAR(static_cast<double>(mono->LengthMs), 1000.0, 100.0);
    EXPECT_EQ(lib.SongAt(0).Title, "Café au lait");
    EXPECT_EQ(lib.SongAt(1).Author, "Café Trio");
    // The library now differs from its file, and every file was found.
    EXPECT_TRUE(w.isWindowModified());
    EXPECT_TRUE(Dialogs.Messages.empty());
    // Saved back into its .zlb file, the user is told what it cannot keep.
    ClickButton(ctl::SaveLibrary);
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{FactsNotKeptMessage(2)});
    EXPECT_FALSE(w.isWindowModified());
}
