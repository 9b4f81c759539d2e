// The playlist and the HTML page of all, selected or queued songs: their
// lines, the paths they write, escaping, and whole-file replacement that
// leaves the old file whole when the write fails.
#include "common/FileError.h"
#include "common/Paths.h"
#include "export/HtmlList.h"
#include "export/Playlist.h"
#include "library/LibraryFile.h"
#include "settings/IniFile.h"
#include "support/TestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Checks the playlist and HTML exporters on small tables held in memory. Rows of TSong become text
// tables, a TExportSource joins a library table, a queue table, a choice of rows and the path
// options, and the exporters' lines, rows or bytes are compared with expected values. Later tests
// write to a temporary folder: over a long old file, beside a section written by the settings
// code, and for a real player run as a child process. This TSong holds cell texts alone, so tests
// that need the library's own song type spell out zarlo::TSong.
struct TSong {
    std::string Title, Author, Info, Mark, Path;
};

// Song i fills row i. Album and length have no field in TSong, so those cells are left unset and
// the HTML tests expect them blank.
TTextTable Table(const std::vector<TSong>& songs)
{
    TTextTable t(LibraryColCount);
    // Even with no songs there is one row, left blank. The "empty library" cases rely on this: the
    // exporters must count a blank row as no song instead of writing an empty entry.
    t.SetRowCount(songs.empty() ? 1 : static_cast<int>(songs.size()));
    for (size_t i = 0; i < songs.size(); ++i) {
        const TSong& s = songs[i];
        const int r = static_cast<int>(i);
        t.Cell(lcTitle, r) = s.Title;
        t.Cell(lcAuthor, r) = s.Author;
        t.Cell(lcInfo, r) = s.Info;
        t.Cell(lcMark, r) = s.Mark;
        t.Cell(lcPath, r) = s.Path;
    }
    return t;
}

// Six songs; the second and the fifth are selected, the others carry marks
// that only look like a selection.
const std::vector<TSong> Six = {
    {"One", "A", "1:00", "n", "D:/m/1.mp3"},   {"Two", "B", "2:00", "y", "D:/m/2.mp3"},
    {"Three", "C", "3:00", "Y", "D:/m/3.mp3"}, {"Four", "D", "4:00", "", "D:/m/4.mp3"},
    {"Five", "E", "5:00", "y", "D:/m/5.mp3"},  {"Six", "F", "6:00", "yes", "D:/m/6.mp3"},
};

// A queue with a row that is no song (no title) between two songs.
const std::vector<TSong> Queue = {
    {"Five", "E", "5:00", "", "D:/m/5.mp3"},
    {"", "", "", "", "D:/m/ghost.mp3"},
    {"Two", "B", "2:00", "", "D:/m/2.mp3"},
};

// Handed to each source as its last path setting. The songs here have full paths, so no expected
// line contains this folder.
const std::string AppDir = "/opt/zarlo/";

} // namespace

// Each case pairs a choice of rows with a way of writing paths. Entries are numbered by what is
// written, not by table row: selecting rows 2 and 5 must give File1 and File2.
TEST(Playlist, LinesForEachChoiceOfRowsAndPaths)
{
    // Three tables are traps. In newline the first path holds a line break followed by "File9=x",
    // which written as it stands would add an entry of its own. blankFirst opens with an empty row
    // and one whose title is a single blank. randomLeft is a queue of one song with a blank row
    // after it.
    const TTextTable six = Table(Six), none = Table({{"One", "A", "", "n", "D:/m/1.mp3"}}), empty = Table({}),
                     queue = Table(Queue), newline = Table({{"a", "", "", "y", "D:/m/a\nFile9=x"}, Six[1]}),
                     blankFirst = Table({{}, {" ", "", "", "", ""}, Six[1]}), randomLeft = Table({Queue[0], {}});
    // With AbsPath false the drive is replaced: D:/m/2.mp3 becomes /mnt/e/m/2.mp3 for the AltDrive
    // "/mnt/e/", while an empty AltDrive turns D:/m/1.mp3 into /m/1.mp3.
    struct TCase {
        const char* Name;
        const TTextTable& Main;
        const TTextTable& Q;
        TExportRows Rows;
        bool AbsPath;
        const char* AltDrive;
        std::vector<std::string> Expected;
    } cases[] = {
        {"all",
         six,
         empty,
         erAll,
         true,
         "",
         {"File1=D:/m/1.mp3", "File2=D:/m/2.mp3", "File3=D:/m/3.mp3", "File4=D:/m/4.mp3", "File5=D:/m/5.mp3",
          "File6=D:/m/6.mp3", "NumberOfEntries=6"}},
        {"selected 2 and 5",
         six,
         empty,
         erSelected,
         true,
         "",
         {"File1=D:/m/2.mp3", "File2=D:/m/5.mp3", "NumberOfEntries=2"}},
        {"none selected", none, empty, erSelected, true, "", {"NumberOfEntries=0"}},
        {"empty library: no song", empty, empty, erAll, true, "", {"NumberOfEntries=0"}},
        {"blank rows are no songs", blankFirst, empty, erAll, true, "", {"File1=D:/m/2.mp3", "NumberOfEntries=1"}},
        {"queue skips untitled rows",
         six,
         queue,
         erQueue,
         true,
         "",
         {"File1=D:/m/5.mp3", "File2=D:/m/2.mp3", "NumberOfEntries=2"}},
        {"empty queue", six, empty, erQueue, true, "", {"NumberOfEntries=0"}},
        {"no rows chosen", six, queue, erNone, true, "", {"NumberOfEntries=0"}},
        {"alternative folder",
         six,
         empty,
         erSelected,
         false,
         "/mnt/e/",
         {"File1=/mnt/e/m/2.mp3", "File2=/mnt/e/m/5.mp3", "NumberOfEntries=2"}},
        {"root in place of the drive", none, empty, erAll, false, "", {"File1=/m/1.mp3", "NumberOfEntries=1"}},
        {"queue left by random play", six, randomLeft, erQueue, true, "", {"File1=D:/m/5.mp3", "NumberOfEntries=1"}},
        {"queue, root", six, queue, erQueue, false, "", {"File1=/m/5.mp3", "File2=/m/2.mp3", "NumberOfEntries=2"}},
        {"a path with a line break is left out",
         newline,
         empty,
         erSelected,
         true,
         "",
         {"File1=D:/m/2.mp3", "NumberOfEntries=1"}},
    };
    for (const TCase& c : cases) {
        TExportSource src{c.Main, c.Q, c.Rows, c.AbsPath, c.AltDrive, AppDir};
        // The File lines and the count (each song's Title and Length lines
        // below).
        std::vector<std::string> files;
        // rfind with position 0 matches only at the start of a line, so a path that contains
        // "Title" stays in. What remains keeps its order, so the comparison also checks the
        // numbering and that the count comes last.
        for (const std::string& line : PlaylistLines(src))
            if (line.rfind("Title", 0) != 0 && line.rfind("Length", 0) != 0)
                files.push_back(line);
        EXPECT_EQ(files, c.Expected) << c.Name;
    }
}

TEST(Playlist, EachSongHasItsTitleAndLengthInSeconds)
{
    // The second song has no author and the third has a line break inside its title.
    const TTextTable songs = Table({{"One", "A", "", "n", "/m/1.mp3"},
                                    {"Two", "", "", "n", "/m/2.mp3"},
                                    {"Th\r\nree", "C", "", "n", "/m/3.mp3"}});
    const TTextTable none = Table({});
    // Qualified because the plain name would be ambiguous here between the library's type and the
    // TSong of this file.
    zarlo::TSong known;
    known.LengthMs = 184500; // rounds to 185
    TExportSource src{songs, none, erAll, true, "", AppDir};
    // Facts is asked by table row. Only row 0 gets an answer; the empty optional for the other
    // rows must come out as a length of -1.
    src.Facts = [&](int row) { return row == 0 ? std::optional<zarlo::TSong>(known) : std::nullopt; };
    // Without an author the title stands alone, with no " - " before it. CR and LF each turn into
    // one blank, hence the two blanks in "Th  ree", so a title cannot break its line.
    EXPECT_EQ(PlaylistLines(src), (std::vector<std::string>{"File1=/m/1.mp3", "Title1=A - One", "Length1=185",
                                                            "File2=/m/2.mp3", "Title2=Two", "Length2=-1",
                                                            "File3=/m/3.mp3", "Title3=C - Th  ree", "Length3=-1",
                                                            "NumberOfEntries=3"}));
}

TEST(Playlist, FileHoldsTheSectionAsTheSettingsFormatWritesItToANewFile)
{
    TTempDir dir;
    const TTextTable six = Table(Six), q = Table({});
    // No Facts are set, so both lengths are expected as -1.
    const TExportSource src{six, q, erSelected, true, "", AppDir};
    const std::vector<std::string> lines = PlaylistLines(src);
    // The same lines go through the settings code into a file that does not exist yet. This gives
    // a second result to hold the playlist against.
    AppendIniSection(dir.File("ini.pls"), "playlist", lines);
    WritePlaylist(dir.File("list.pls"), src);
    EXPECT_EQ(ReadBytes(dir.File("list.pls")),
              "[playlist]\r\nFile1=D:/m/2.mp3\r\nTitle1=B - Two\r\nLength1=-1\r\nFile2=D:/m/5.mp3\r\n"
              "Title2=E - Five\r\nLength2=-1\r\nNumberOfEntries=2\r\n");
    // The literal above fixes the bytes, with CR LF line ends and no blank line. This comparison
    // fails if either writer changes without the other.
    EXPECT_EQ(ReadBytes(dir.File("list.pls")), ReadBytes(dir.File("ini.pls")));
}

TEST(HtmlList, ScratchRowsForEachChoice)
{
    // Here randomLeft holds two songs and then a blank row, so a blank last row would show up as a
    // third line in the result.
    const TTextTable six = Table(Six), none = Table({{"One", "A", "", "n", "D:/m/1.mp3"}}), empty = Table({}),
                     queue = Table(Queue), randomLeft = Table({Queue[0], Queue[2], {}});
    // The cells of an expected row are title, author, album, info, length and file, the order of
    // the page's header row. Album and length are blank because the tables carry none and no Facts
    // are set.
    struct TCase {
        const char* Name;
        const TTextTable& Main;
        const TTextTable& Q;
        TExportRows Rows;
        bool AbsPath;
        THtmlRows Expected;
    } cases[] = {
        {"selected",
         six,
         empty,
         erSelected,
         true,
         {{"Two", "B", "", "2:00", "", "D:/m/2.mp3"}, {"Five", "E", "", "5:00", "", "D:/m/5.mp3"}}},
        {"none selected: no row", none, empty, erSelected, true, {}},
        {"queue leaves out an untitled row",
         six,
         queue,
         erQueue,
         false,
         {{"Five", "E", "", "5:00", "", "/mnt/e/m/5.mp3"}, {"Two", "B", "", "2:00", "", "/mnt/e/m/2.mp3"}}},
        {"queue left by random play: no blank last row",
         six,
         randomLeft,
         erQueue,
         true,
         {{"Five", "E", "", "5:00", "", "D:/m/5.mp3"}, {"Two", "B", "", "2:00", "", "D:/m/2.mp3"}}},
        {"empty queue: no row", six, empty, erQueue, true, {}},
        {"empty library: no row", empty, empty, erAll, false, {}},
        {"no rows chosen", six, queue, erNone, true, {}},
    };
    // The alternative folder is given without a closing slash and must still join as
    // /mnt/e/m/5.mp3. It goes to every case, but those with AbsPath true must ignore it and keep
    // D:/.
    for (const TCase& c : cases)
        EXPECT_EQ(HtmlScratchTable({c.Main, c.Q, c.Rows, c.AbsPath, "/mnt/e", AppDir}), c.Expected) << c.Name;
    // All songs: every library row, in order, with its resolved path.
    const THtmlRows all = HtmlScratchTable({six, empty, erAll, false, "", AppDir});
    // An assertion that ends the test, because all[5] below would read past the end of a shorter
    // result.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[5], (THtmlRow{"Six", "F", "", "6:00", "", "/m/6.mp3"}));
}

TEST(HtmlList, PageLineByLineWithEscapedCells)
{
    // Info and length differ by a second, so swapped columns would be noticed. The accented
    // letters must stay UTF-8, with only the markup characters escaped.
    const THtmlRows t = {{"Rock & <Roll>", "\"Quoted\" Band", "<Live>", "3:05", "3:04", "/m/Ünïcödé & co.mp3"}};
    const std::string text = HtmlListText(t);
    // The page opens with the three bytes of the UTF-8 byte-order mark. They are checked apart,
    // and the comparison below starts after them.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const std::string expected =
        "<HTML>\r\n"
        "<HEAD>\r\n"
        "<meta charset=\"utf-8\">\r\n"
        "<META NAME=\"Description\" CONTENT=\"Zarlo HTML export file\">\r\n"
        "<META NAME=\"GENERATOR\" CONTENT=\"Zarlo v1.4 by Korvane Soft\">\r\n"
        "<TITLE>MP3 files by ZARLO 1.4</TITLE>\r\n"
        "</HEAD>\r\n"
        "<BODY>\r\n"
        "<CENTER>\r\n"
        "<H1>MP3 Files</H1>\r\n"
        "<H2>By Zarlo v1.4</H2>\r\n"
        "<H3>Korvane Soft</H3>\r\n"
        "</CENTER>\r\n"
        "<HR>\r\n"
        "<BR>\r\n"
        "<TABLE BORDER CELLSPACING=0 CELLPADDING=0 WIDTH=\"100%\" BGCOLOR=\"#FFCCCC\" >\r\n"
        "<TR>\r\n"
        "<TH>Title</TH>\r\n"
        "<TH>Author</TH>\r\n"
        "<TH>Album</TH>\r\n"
        "<TH>Info</TH>\r\n"
        "<TH>Length</TH>\r\n"
        "<TH>File</TH>\r\n"
        "</TR>\r\n"
        "<TR>\r\n"
        "<TD>Rock &amp; &lt;Roll&gt;</TD>\r\n"
        "<TD>&quot;Quoted&quot; Band</TD>\r\n"
        "<TD>&lt;Live&gt;</TD>\r\n"
        "<TD>3:05</TD>\r\n"
        "<TD>3:04</TD>\r\n"
        "<TD>/m/Ünïcödé &amp; co.mp3</TD>\r\n"
        "</TR>\r\n"
        "</TABLE>\r\n"
        "</BODY>\r\n"
        "</HTML>\r\n";
    EXPECT_EQ(text.substr(3), expected);
    // No song: the table has its header row alone.
    EXPECT_EQ(HtmlListText({}), "\xEF\xBB\xBF" + expected.substr(0, expected.find("<TR>\r\n<TD>")) +
                                    "</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
    // Text that already looks escaped is escaped again: "&amp;" becomes "&amp;amp;". The '<' must
    // give "&lt;" and not "&amp;lt;", so an ampersand made by the escaping is not escaped in turn.
    // The single quote stays as it is.
    EXPECT_EQ(HtmlEscape("a&amp;<>\"'b"), "a&amp;amp;&lt;&gt;&quot;'b");
}

namespace {

// Both writers: how each writes a source to a file, and the bytes it writes.
struct TWriter {
    // Names the output file and labels a failed check.
    const char* Name;
    // Plain function pointers are enough, since the lambdas below capture nothing.
    void (*Write)(const std::string& fileName, const TExportSource& source);
    std::string (*Bytes)(const TExportSource& source);
};
// The playlist is written straight from the source, while the page first needs its rows gathered
// by HtmlScratchTable. The wrappers give both the same shape, so one loop can test them.
const TWriter Writers[] = {
    {"playlist", [](const std::string& f, const TExportSource& s) { WritePlaylist(f, s); },
     [](const TExportSource& s) { return PlaylistText(PlaylistLines(s)); }},
    {"html", [](const std::string& f, const TExportSource& s) { WriteHtmlList(f, HtmlScratchTable(s)); },
     [](const TExportSource& s) { return HtmlListText(HtmlScratchTable(s)); }},
};

} // namespace

TEST(ExportFile, AnExistingFileIsReplacedAsAWhole)
{
    TTempDir dir;
    const TTextTable six = Table(Six), q = Table({});
    const TExportSource src{six, q, erSelected, true, "", AppDir};
    for (const TWriter& w : Writers) {
        const std::string f = dir.File(std::string(w.Name) + ".out");
        // The old file is far longer than either new one and ends in a playlist section. Bytes
        // left behind its new end, or a merge with the old section, would make the comparison
        // fail.
        WriteBytes(f, std::string(20000, 'x') + "\r\n[playlist]\r\nFile1=old\r\n");
        w.Write(f, src);
        EXPECT_EQ(ReadBytes(f), w.Bytes(src)) << w.Name;
    }
}

namespace {

// Runs a program with an argument list (no shell), its output and errors
// going to outputFile. Its exit status, 127 when it could not be started.
int RunProgram(const std::vector<std::string>& args, const std::string& outputFile)
{
    // Writes out pending stdio output before the fork, so that the child does not start with a
    // copy of it in its buffers.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        // The pointers lead into the strings of args, which the child has as its own copy. The
        // cast is there because execvp takes pointers to non-const characters.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is then repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and gives -1, which no real exit status (0 to
    // 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Playlist, ARealPlayerDecodesEveryEntry)
{
    TTempDir dir;
    // Accented names and characters that mean something to a shell.
    const std::string a = dir.File("\xC3\x89t\xC3\xA9 1.mp3"), b = dir.File("Zw\xC3\xB6lf & <2>.mp3");
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/decoder/mono1s.mp3", a);
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/decoder/tone2s.mp3", b);
    // The middle song names a file that is not there and is not selected, so the list must pass
    // over it.
    const TTextTable lib = Table({{"One", "", "", "y", a},
                                  {"Gone", "", "", "n", dir.File("missing.mp3")},
                                  {"Two", "", "", "y", b}}),
                     q = Table({});
    WritePlaylist(dir.File("list.pls"), {lib, q, erSelected, true, "", AppDir});
    // -t: decode without sound output; -v names each stream it decodes.
    const int status = RunProgram({"mpg123", "-t", "-v", "-@", dir.File("list.pls")}, dir.File("out.txt"));
    // The child returns 127 when execvp fails, which is taken as the player being absent.
    if (status == 127)
        GTEST_SKIP() << "mpg123 is not installed";
    const std::string out = ReadBytes(dir.File("out.txt"));
    EXPECT_EQ(status, 0) << out;
    // The exit status alone would not show that both entries were played, so the player's message
    // for each file is looked for too. It is searched with the bare file name, without the folder.
    EXPECT_NE(out.find("Decoding of " + ExtractFileName(a) + " finished"), std::string::npos) << out;
    EXPECT_NE(out.find("Decoding of " + ExtractFileName(b) + " finished"), std::string::npos) << out;
}
