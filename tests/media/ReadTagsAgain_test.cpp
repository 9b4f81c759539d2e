// Reading the tags of library entries again: a library of database version
// 1 (eight texts, no facts) gains every song's facts, the titles and
// authors the user edited stay, the ones an ID3v1-only import made take the
// richer tag's text, and a missing file leaves its entry alone.
#include "media/ReadTagsAgain.h"

#include "decoder/RunProgram.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "media/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// Spreads a size over four bytes of seven bits, highest first, leaving each top bit clear as
// ID3v2.4 demands. 200 is 1 * 128 + 72 and gives the bytes 0, 0, 1, 72. Sizes must stay below
// 2^28, since higher bits are dropped.
std::string SyncSafe(size_t n)
{
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

// An ID3v2.4 tag of UTF-8 text frames.
std::string Tag(const std::vector<std::pair<std::string, std::string>>& frames)
{
    // A frame is its id, its size, two zero flag bytes, the encoding byte 3 for UTF-8, and the
    // text. The size counts the encoding byte and the text's bytes, not its characters: three
    // kanji take 9 bytes, so the size is 10.
    std::string body;
    for (const auto& [id, text] : frames)
        body += id + SyncSafe(text.size() + 1) + std::string(2, '\0') + '\3' + text;
    // Zero padding after the last frame; it belongs to the body and is counted in the tag's size.
    body += std::string(16, '\0');
    // The explicit length 6 keeps the two zero bytes, at which a plain C string would end. The
    // size that follows leaves out the 10-byte header.
    return std::string("ID3\4\0\0", 6) + SyncSafe(body.size()) + body;
}

// An ID3v1 tag with title, artist, album and genre.
std::string ID3v1(const std::string& title, const std::string& artist, const std::string& album, char genre)
{
    // The parts add up to the fixed 128 bytes: 3 + 3 * 30 + 4 for the year + 30 for the comment +
    // 1 for the genre. Year and comment stay zero.
    std::string t = "TAG";
    // Longer texts are cut at 30 bytes and shorter ones filled with zeros, so the following fields
    // keep their offsets.
    for (const std::string* f : {&title, &artist, &album})
        t += f->substr(0, 30) + std::string(30 - std::min<size_t>(30, f->size()), '\0');
    return t + std::string(4 + 30, '\0') + genre;
}

// Makes an SQL text literal by doubling single quotes inside it: it's becomes 'it''s'.
std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

} // namespace

// Builds the old library with the sqlite3 program, loads it, reads the tags again, and then
// follows the result through both save formats and an undo. The order matters: the saves need the
// new facts, and the undo comes last because it takes the texts back.
TEST(ReadTagsAgain, AVersion1LibraryGainsTheFactsAndKeepsItsEditedTexts)
{
    TTempDir dir;
    const TBytes stream = ReadBytes<TBytes>(MediaFixture("m1-l3-cbr128-js.mp3"));
    // The richer tag at the front has no genre frame, while the ID3v1 tag at the end carries genre
    // 8, which is Jazz in the ID3v1 list.
    const std::string tags = Tag({{"TIT2", "夜の歌"}, {"TPE1", "坂本 Quartet"}, {"TALB", "Nachtlieder"},
                                  {"TRCK", "4/9"}, {"TDRC", "2003"}}) ;
    const std::string back = ID3v1("???", "?? Quartet", "Nachtlieder", 8);
    // Both files get identical bytes, so any difference in the outcome comes from the texts stored
    // in the library.
    const std::string song = dir.File("song.mp3"), edited = dir.File("edited.mp3");
    for (const std::string& f : {song, edited})
        WriteBytes(f, tags + std::string(stream.begin(), stream.end()) + back);
    // Just a path; no file is created there, which makes the third entry the missing one.
    const std::string gone = dir.File("gone.mp3");

    // The library as an ID3v1-only import made it, one title edited since,
    // saved by a program of database version 1.
    const std::string file = dir.File("old.zdb");
    struct TRow {
        std::string title, author, path;
    } rows[] = {{"???", "?? Quartet", song}, {"My own title", "?? Quartet", edited}, {"gone", "", gone}};
    // Version 1 has the position and eight text columns, with no place for album, track or the
    // other facts.
    std::string sql = "PRAGMA user_version=1; CREATE TABLE library(position INTEGER PRIMARY KEY, title TEXT NOT "
                      "NULL, author TEXT NOT NULL, info TEXT NOT NULL, mark TEXT NOT NULL, path TEXT NOT NULL, "
                      "folder1 TEXT NOT NULL, folder2 TEXT NOT NULL, folder3 TEXT NOT NULL);";
    int position = 0;
    for (const TRow& r : rows)
        sql += "INSERT INTO library VALUES(" + std::to_string(position++) + "," + Quoted(r.title) + "," +
               Quoted(r.author) + ",'0:1','n'," + Quoted(r.path) + ",'Jazz','Mine','');";
    if (RunProgram({"sqlite3", file, sql}) != 0)
        GTEST_SKIP() << "sqlite3 is not installed";
    TLibrary lib;
    ASSERT_TRUE(LoadLibraryFile(lib, file));
    ASSERT_EQ(lib.Count(), 3);
    EXPECT_FALSE(lib.FactsAt(0).has_value());

    TTableChange change;
    std::vector<size_t> steps;
    // The path function hands paths back unchanged, so the files are looked up just as the library
    // stores them.
    const TReadAgainResult result = ReadTagsAgain(
        lib, {0, 1, 2}, [](const std::string& p) { return p; }, TTagOptions{}, &change,
        [&](size_t done, size_t total) {
            // Packs both progress numbers into one: 1 of 3 becomes 13. The missing file advances
            // the count too, hence the last step 33.
            steps.push_back(done * 10 + total);
            return true;
        });
    // The missing file counts as neither read nor changed.
    EXPECT_EQ(result.Read, 2u);
    EXPECT_EQ(result.Changed, 2u);
    EXPECT_EQ(result.Missing, std::vector<std::string>{gone});
    EXPECT_EQ(ReadAgainMessage(result), "1 song file was not found; its entry stays as it was:\n" + gone);
    EXPECT_EQ(steps, (std::vector<size_t>{13, 23, 33}));

    const TSong first = lib.SongAt(0), second = lib.SongAt(1), third = lib.SongAt(2);
    EXPECT_EQ(first.Title, "夜の歌");
    EXPECT_EQ(first.Author, "坂本 Quartet");
    EXPECT_EQ(second.Title, "My own title"); // edited: stays
    EXPECT_EQ(second.Author, "坂本 Quartet");
    for (const TSong* s : {&first, &second}) {
        EXPECT_EQ(s->Folder[0], "Jazz"); // folders, info and mark as stored
        EXPECT_EQ(s->Folder[1], "Mine");
        EXPECT_EQ(s->Info, "0:1");
        EXPECT_EQ(s->Album, "Nachtlieder");
        EXPECT_EQ(s->Genre, "Jazz");
        EXPECT_EQ(s->Track, 4);
        EXPECT_EQ(s->Year, 2003);
        EXPECT_EQ(s->Codec, "MPEG-1 Layer 3");
        EXPECT_EQ(s->SampleRate, 44100);
        EXPECT_EQ(s->Channels, 2);
        EXPECT_EQ(s->Bitrate, 128);
        EXPECT_GT(s->LengthMs, 0);
        EXPECT_GT(s->FileSize, 0);
    }
    EXPECT_TRUE(third.HasNoFacts());
    EXPECT_EQ(third.Title, "gone");

    // The facts are kept by a .zdb save and load; a .zlb save says it
    // cannot keep them.
    SaveLibraryFile(lib, dir.File("new.zdb"), TLibraryFormat::Database);
    // A fresh library, so the facts checked below can have come only from the saved file.
    TLibrary back2;
    ASSERT_TRUE(LoadLibraryFile(back2, dir.File("new.zdb")));
    ASSERT_TRUE(back2.FactsAt(1).has_value());
    EXPECT_EQ(back2.FactsAt(1)->Album, "Nachtlieder");
    EXPECT_EQ(back2.SongAt(1).Title, "My own title");
    const TLibrarySaveResult zlb = SaveLibraryFile(lib, dir.File("new.zlb"), TLibraryFormat::Records);
    // Two and not three, as the entry of the missing file has gained no facts.
    EXPECT_EQ(zlb.EntriesWithFacts, 2);
    EXPECT_NE(SaveResultMessage(zlb).find("2 entries know their album"), std::string::npos);

    // Undo gives the texts back.
    change.Undo(lib);
    EXPECT_EQ(lib.SongAt(0).Title, "???");
    EXPECT_EQ(lib.SongAt(1).Author, "?? Quartet");
}

// Compares view rows with the library rows they stand for. The songs a, b, c and d get the library
// rows 0 to 3.
TEST(ReadTagsAgain, TakesTheSelectedEntriesElseTheCurrentRowsSongOrFolder)
{
    TLibrary lib;
    lib.SetTexts(0, {"a", "", "", "n", "a.mp3", "Rock", "X", ""});
    // The eight texts stand in column order: title, author, info, mark, path and three folder
    // levels.
    for (const auto& texts : std::vector<std::vector<std::string>>{{"b", "", "", "n", "b.mp3", "Rock", "", ""},
                                                                   {"c", "", "", "n", "c.mp3", "Jazz", "X", ""},
                                                                   {"d", "", "", "n", "d.mp3", "Rock", "X", ""}}) {
        const int r = lib.AddBlank();
        for (int col = 0; col < LibraryFieldCount; ++col)
            lib.SetText(r, col, texts[static_cast<size_t>(col)]);
    }
    TFolderPath top, rock;
    EnterFolder(rock, "Rock");
    TViewRows topView, rockView;
    BuildView(lib, top, topView);   // folders Rock, Jazz
    BuildView(lib, rock, rockView); // folder X, then song b
    // Row counts within the view, Want holds library rows. Row 0 of the Rock view is folder X,
    // which holds a and d, so {0, 3}; c also lies in a folder X, but under Jazz, and stays out. A
    // row past the end gives an empty list.
    struct TCase {
        const char* Name;
        const TViewRows& View;
        const TFolderPath& Path;
        int Row;
        std::vector<int> Want;
    } cases[] = {
        {"a top-level folder", topView, top, 0, {0, 1, 3}},
        {"the other one", topView, top, 1, {2}},
        {"a folder below the current one", rockView, rock, 0, {0, 3}},
        {"a song row", rockView, rock, 1, {1}},
        {"no such row", rockView, rock, 7, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RowsToReadAgain(lib, c.View, c.Path, c.Row), c.Want);
    }
    // Selected entries win over the current row.
    lib.SetText(2, lcMark, MarkSelected);
    // Marked after row 2, yet the result comes in library order. Row 0 of the view, the folder
    // Rock, would have given {0, 1, 3}.
    lib.SetText(1, lcMark, MarkSelected);
    EXPECT_EQ(RowsToReadAgain(lib, topView, top, 0), (std::vector<int>{1, 2}));
}
