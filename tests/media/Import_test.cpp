// Importing song files: tag text into UTF-8, the fields of one file from
// real encoder fixtures, and the import of a list (order, failure, and the
// same result as a view rebuild after every file).
#include "media/Import.h"

#include "common/FileError.h"
#include "decoder/RunProgram.h"
#include "media/AudioIdentity.h"
#include "media/FolderImport.h"
#include "media/MpegAnalysis.h"
#include "media/TestFiles.h"

#include "support/ShownEntries.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

TFolderPath PathOf(std::vector<std::string> captions)
{
    TFolderPath p;
    for (const std::string& c : captions)
        EnterFolder(p, c);
    return p;
}

std::string Copy(const TTempDir& dir, const std::string& fixture, const std::string& name)
{
    const std::string to = dir.File(name);
    std::filesystem::copy_file(MediaFixture(fixture), to);
    return to;
}

} // namespace

TEST(TagText, ValidUtf8StaysOtherTextIsReadAsLatin1)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Plain", "Plain"},
        {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},               // UTF-8 "Été" stays
        {"\xC9t\xE9", "\xC3\x89t\xC3\xA9"},                       // Latin-1 "Été"
        {"\xF0\x9F\x8E\xB5 x", "\xF0\x9F\x8E\xB5 x"},             // four bytes stay
        {"\xC0\x80", "\xC3\x80\xC2\x80"},                         // overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},             // a surrogate
        {"Caf\xC3", "Caf\xC3\x83"},                               // cut inside a character
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // above U+10FFFF
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string got = TagTextToUtf8(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(got)) << c.in;
    }
}

TEST(Import, SongsOfOtherKindsTakeTheirTagsAndStreamFactsFromTheirOwnTags)
{
    // A 10.6 s signal encoded by each format's encoder with its tags: the
    // play time is the stream's (an MPEG audio analysis of a FLAC file gave
    // "2:40"), title, author, genre and the other tags the file's own; sox
    // writes no tags into WAV or AIFF, so those keep the file name and
    // "Other". Codec, rate, channels and bits are what each file was made
    // with; a lossy stream has no bits per sample.
    TTempDir dir;
    const std::string wav = dir.File("signal.wav");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "10.6", "sine", "440"}) != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::vector<std::string> tagged = {"Song T", "Singer A", "Jazz"};
    struct Case {
        std::string name;
        std::vector<std::string> args; // OUT is the file made
        bool tags, more;               // more: album "LP", album artist "Various", track 3, disc 2, 1999
        std::string codec;
        int rate, channels, bits;
    } cases[] = {
        {"s.flac",
         {"flac", "-s", "-T", "TITLE=Song T", "-T", "ARTIST=Singer A", "-T", "GENRE=Jazz", "-T", "ALBUM=LP", "-T",
          "ALBUMARTIST=Various", "-T", "TRACKNUMBER=3", "-T", "DISCNUMBER=2/2", "-T", "DATE=1999-04-01", "-o", "OUT",
          wav},
         true, true, "FLAC", 44100, 2, 16},
        {"s24.flac", {"sox", wav, "-b", "24", "-c", "1", "-r", "48000", "OUT"}, false, false, "FLAC", 48000, 1, 24},
        {"o.oga", {"flac", "-s", "--ogg", "-o", "OUT", wav}, false, false, "FLAC", 44100, 2, 16},
        {"s.ogg",
         {"oggenc", "-Q", "-t", "Song T", "-a", "Singer A", "-G", "Jazz", "-l", "LP", "-N", "3", "-d", "1999", "-c",
          "ALBUMARTIST=Various", "-c", "DISCNUMBER=2", "-o", "OUT", wav},
         true, true, "Vorbis", 44100, 2, 0},
        {"s.opus",
         {"opusenc", "--quiet", "--title", "Song T", "--artist", "Singer A", "--genre", "Jazz", wav, "OUT"},
         true, false, "Opus", 48000, 2, 0},
        {"s.wv",
         {"wavpack", "-q", "-w", "Title=Song T", "-w", "Artist=Singer A", "-w", "Genre=Jazz", wav, "-o", "OUT"},
         true, false, "WavPack", 44100, 2, 16},
        {"s.m4a",
         {"ffmpeg", "-v", "quiet", "-i", wav, "-c:a", "aac", "-metadata", "title=Song T", "-metadata",
          "artist=Singer A", "-metadata", "genre=Jazz", "-metadata", "album=LP", "-metadata", "album_artist=Various",
          "-metadata", "track=3", "-metadata", "disc=2", "-metadata", "date=1999", "OUT"},
         true, true, "AAC", 44100, 2, 0},
        {"a.m4a", {"ffmpeg", "-v", "quiet", "-i", wav, "-c:a", "alac", "OUT"}, false, false, "ALAC", 44100, 2, 16},
        {"s.aiff", {"sox", wav, "OUT"}, false, false, "PCM", 44100, 2, 16},
        {"s.wav", {"sox", wav, "-b", "24", "OUT"}, false, false, "PCM", 44100, 2, 24},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.name);
        for (std::string& a : c.args)
            a = a == "OUT" ? file : a;
        if (RunProgram(c.args) != 0)
            continue; // the encoder is missing
        const std::string stem = c.name.substr(0, c.name.find('.'));
        TEntryPage page;
        TID3v1Tag mp3;
        EXPECT_TRUE(FillEntryFromFile(page, mp3, file, TFolderPath{}));
        EXPECT_EQ(page.Field[efAdd], "0:10");
        EXPECT_EQ(page.Field[efTitle], c.tags ? tagged[0] : stem);
        EXPECT_EQ(page.Field[efAuthor], c.tags ? tagged[1] : "");
        EXPECT_EQ(page.Field[efFolder1], c.tags ? tagged[2] : "Other");

        const TSong song = SongFromFile(file, TFolderPath{}).Song;
        EXPECT_EQ(song.Genre, c.tags ? tagged[2] : "");
        EXPECT_EQ(song.Album, c.more ? "LP" : "");
        EXPECT_EQ(song.AlbumArtist, c.more ? "Various" : "");
        EXPECT_EQ(song.Track, c.more ? 3 : 0);
        EXPECT_EQ(song.Disc, c.more ? 2 : 0);
        EXPECT_EQ(song.Year, c.more ? 1999 : 0);
        EXPECT_NEAR(static_cast<double>(song.LengthMs), 10600.0, 50.0);
        EXPECT_EQ(song.Codec, c.codec);
        EXPECT_EQ(song.SampleRate, c.rate);
        EXPECT_EQ(song.Channels, c.channels);
        EXPECT_EQ(song.Bits, c.bits);
        EXPECT_GT(song.Bitrate, 0);
        EXPECT_EQ(song.FileSize, static_cast<int64_t>(std::filesystem::file_size(file)));
    }
}

TEST(Import, AnMp3SongKeepsItsStreamFileAndTagFacts)
{
    TTempDir dir;
    const std::string tagged = Copy(dir, "m1-l3-cbr96-js-info-v1.mp3", "tagged.mp3");
    const std::string mono = Copy(dir, "m25-l3-cbr16-mono-8k.mp3", "mono.mp3");
    const std::string vbr = Copy(dir, "m2-l3-vbr-js-xing-24k.mp3", "vbr.mp3");
    struct Case {
        std::string path, codec;
        int rate, channels, bitrate, year;
        std::string album, genre;
    } cases[] = {
        {tagged, "MPEG-1 Layer 3", 32000, 2, 96, 1999, "An Album", "Rock"},
        {mono, "MPEG-2.5 Layer 3", 8000, 1, 16, 0, "", ""},
        {vbr, "MPEG-2 Layer 3", 24000, 2, -1, 0, "", ""},
    };
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TSong song = SongFromFile(c.path, TFolderPath{}).Song;
        TMPEGData data;
        ASSERT_EQ(AnalyzeMPEGFile(data, c.path), 0);
        EXPECT_EQ(song.Codec, c.codec);
        EXPECT_EQ(song.SampleRate, c.rate);
        EXPECT_EQ(song.Channels, c.channels);
        EXPECT_EQ(song.Bits, 0);
        if (c.bitrate > 0)
            EXPECT_EQ(song.Bitrate, c.bitrate);
        else
            EXPECT_EQ(song.Bitrate, data.BitRate); // the Xing header's average
        EXPECT_EQ(song.LengthMs, data.LengthMs);
        EXPECT_GT(song.LengthMs, 0);
        EXPECT_EQ(song.Year, c.year);
        EXPECT_EQ(song.Album, c.album);
        EXPECT_EQ(song.Genre, c.genre);
        struct stat st;
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
        EXPECT_EQ(song.FileSize, static_cast<int64_t>(st.st_size));
        EXPECT_EQ(song.FileMtime, static_cast<int64_t>(st.st_mtime));
        EXPECT_GE(song.Added, before);
        EXPECT_LE(song.Added, static_cast<int64_t>(std::time(nullptr)));
    }
    // A missing file knows nothing of a stream or a file.
    EXPECT_TRUE(SongFromFile(dir.File("gone.mp3"), TFolderPath{}).Song.HasNoFacts());
}

TEST(Import, FieldsOfOneFile)
{
    TTempDir dir;
    // 4,000,000 bytes of a 128 kbit/s MPEG-1 Layer III stream: 250 s.
    const std::string long128 = dir.File("long.mp3");
    WriteSparse(long128, 4000000, {{0, {0xFF, 0xFB, 0x90, 0x64}}});
    const std::string folder = dir.File("Some.Folder");
    std::filesystem::create_directory(folder);
    const std::string untagged = Copy(dir, "m1-l3-cbr128-js.mp3", "07.mp3");

    struct Case {
        std::string path;
        std::vector<std::string> folderPath;
        std::string title, author, info, f1, f2, f3;
    } cases[] = {
        // At the top level a tagged file lands in its genre's folder.
        {MediaFixture("m1-l3-cbr96-js-info-v1.mp3"), {}, "Short Song", "Some Artist", "0:1", "Rock", "", ""},
        // Without a tag: the name as title, inside the current folders.
        {untagged, {"A", "B"}, "07", "", "0:1", "A", "B", ""},
        {untagged, {}, "07", "", "0:1", "Other", "", ""},
        {untagged, {"A", "B", "C"}, "07", "", "0:1", "A", "B", "C"},
        // An empty tag title with an artist.
        {MediaFixture("tag-artist-only-v1.mp3"), {"A"}, "tag-artist-only-v1", "Only Artist", "0:1", "A", "", ""},
        // lame writes Latin-1: the library gets UTF-8.
        {MediaFixture("tag-latin1-v1.mp3"), {}, "\xC3\x89t\xC3\xA9", "S\xC3\xB3", "0:1", "Rock", "", ""},
        {long128, {}, "long", "", "4:10", "Other", "", ""},
        // A folder and a missing file become entries without a play time.
        {folder, {}, "Some", "", "", "Other", "", ""},
        {dir.File("gone.mp3"), {"A"}, "gone", "", "", "A", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TEntryPage page;
        for (std::string& f : page.Field)
            f = "stale";
        TID3v1Tag mp3;
        FillEntryFromFile(page, mp3, c.path, PathOf(c.folderPath));
        const std::string expected[EntryFieldCount] = {c.path, c.title, c.author, c.info, c.f1, c.f2, c.f3};
        for (int f = 0; f < EntryFieldCount; ++f)
            EXPECT_EQ(page.Field[f], expected[f]) << f;
        // The same song made without the page, ready for the library.
        // It also knows its file: size, time and audio identity, which
        // find it again after a move (a folder or a missing file has none).
        const TFileSong made = SongFromFile(c.path, PathOf(c.folderPath));
        EXPECT_EQ(made.Song.AudioBytes > 0, !c.info.empty());
        EXPECT_EQ(made.Song.FileSize > 0, !c.info.empty());
        const TSong texts = SongOfTexts(c.title, c.author, c.info, MarkNotSelected, c.path, c.f1, c.f2, c.f3);
        for (int col = 0; col < LibraryFieldCount; ++col)
            EXPECT_EQ(made.Song.Text(col), texts.Text(col)) << col;
        EXPECT_EQ(made.Stream, !c.info.empty());
    }
}

TEST(Import, FilesArriveInListOrderAndTheViewMatchesARebuildPerFile)
{
    TTempDir dir;
    std::vector<std::string> paths;
    const char* fixtures[] = {"tag-latin1-v1.mp3", "m2-l3-cbr64-js-22k.mp3", "m1-l3-cbr96-js-info-v1.mp3",
                              "tag-artist-only-v1.mp3"};
    for (int i = 0; i < 12; ++i)
        paths.push_back(Copy(dir, fixtures[i % 4], "s" + std::to_string(i) + ".mp3"));

    for (const TFolderPath& where : {TFolderPath{}, PathOf({"Rock"}), PathOf({"A", "B"})}) {
        SCOPED_TRACE(where.Level);
        // One blank-titled entry already there, so AppendEntry adds rows.
        TLibrary once, each;
        for (TLibrary* t : {&once, &each}) {
            t->SetText(0, lcTitle, "Old");
            t->SetText(0, lcFolder1, "Rock");
        }
        TViewRows viewOnce;
    TViewRows viewEach;
        TEntryPage pageOnce, pageEach;
        pageOnce.Mode = pageEach.Mode = emMove;
        TID3v1Tag mp3;
        std::vector<size_t> done;
        ImportFiles(pageOnce, once, paths, where,
                    [&](size_t n, size_t total) { done.push_back(n * 100 + total); });
        BuildView(once, where, viewOnce);

        // The same files the slow way: commit and rebuild after every file.
        TFolderPath path = where;
        pageEach.Mode = emAdd;
        for (const std::string& p : paths) {
            FillEntryFromFile(pageEach, mp3, p, path);
            CommitEntryPage(pageEach, each, path);
            BuildView(each, path, viewEach);
        }
        EXPECT_EQ(pageOnce.Mode, emAdd);
        ASSERT_EQ(once.Count(), 13);
        for (int r = 0; r < 13; ++r) {
            EXPECT_EQ(once.Texts().Row(r), each.Texts().Row(r)) << r;
            if (r > 0) {
                EXPECT_EQ(once.Text(lcPath, r), paths[static_cast<size_t>(r - 1)]);
            }
        }
        ASSERT_EQ(viewOnce.RowCount(), viewEach.RowCount());
        for (int r = 0; r < viewOnce.RowCount(); ++r)
            EXPECT_EQ(test::ViewRowTexts(once, viewOnce, r), test::ViewRowTexts(each, viewEach, r)) << r;
        for (int f = 0; f < EntryFieldCount; ++f)
            EXPECT_EQ(pageOnce.Field[f], pageEach.Field[f]); // the last file's fields stay
        ASSERT_EQ(done.size(), 12u);
        EXPECT_EQ(done.front(), 112u);
        EXPECT_EQ(done.back(), 1212u);
    }
}

TEST(Import, AnUnreadableFileStopsTheImportThere)
{
    TTempDir dir;
    const std::vector<std::string> paths = {
        Copy(dir, "m1-l3-cbr128-js.mp3", "one.mp3"), Copy(dir, "m1-l3-cbr128-js.mp3", "two.mp3"),
        Copy(dir, "m1-l3-cbr128-js.mp3", "locked.mp3"), Copy(dir, "m1-l3-cbr128-js.mp3", "four.mp3")};
    ASSERT_EQ(::chmod(paths[2].c_str(), 0), 0);
    const int status = RunAsOtherUser([&] {
        TLibrary lib;
        TEntryPage page;
        try {
            ImportFiles(page, lib, paths, TFolderPath{});
            return 1;
        } catch (const TFileError& e) {
            if (e.ErrorCode() != EACCES ||
                std::string(e.what()) != "The file \"" + paths[2] + "\" could not be read: " + std::strerror(EACCES))
                return 2;
        }
        if (lib.Count() != 2 || lib.Text(lcTitle, 0) != "one" || lib.Text(lcTitle, 1) != "two")
            return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(Import, ASongImportedKeepsItsFactsInTheLibraryAndAnUndoneOneLeavesNoneBehind)
{
    TTempDir dir;
    const std::string song = Copy(dir, "m1-l3-cbr96-js-info-v1.mp3", "s.mp3");
    TLibrary lib; // empty: its blank entry takes the song
    TEntryPage page;
    TTableChange change;
    ImportFilesOnPool(page, lib, {song}, TFolderPath{}, TTagOptions{}, 1, {}, &change);
    ASSERT_EQ(lib.Count(), 1);
    ASSERT_TRUE(lib.FactsAt(0).has_value());
    EXPECT_EQ(lib.FactsAt(0)->Album, "An Album");
    EXPECT_EQ(lib.FactsAt(0)->Codec, "MPEG-1 Layer 3");
    // Undone, the entry is blank again; the entry typed next knows nothing
    // of the song that was there.
    change.Undo(lib);
    EXPECT_TRUE(lib.IsEmpty());
    page.Field[efTitle] = "Typed";
    CommitNewEntry(page, lib);
    EXPECT_EQ(lib.Text(lcTitle, 0), "Typed");
    EXPECT_FALSE(lib.FactsAt(0).has_value());
}

namespace {

// An ID3v2.3 tag with a title and an artist frame, padded to at least pad
// bytes (a large tag pushes the audio past the bytes read at the start).
std::string ID3v2Tag(const std::string& title, const std::string& artist, size_t pad)
{
    const auto frame = [](const char* id, const std::string& text) {
        const size_t n = text.size() + 1;
        return std::string(id) + char(n >> 24) + char((n >> 16) & 0xFF) + char((n >> 8) & 0xFF) + char(n & 0xFF) +
               std::string(2, '\0') + '\0' + text;
    };
    std::string body = frame("TIT2", title) + frame("TPE1", artist);
    body.resize(std::max(body.size(), pad), '\0');
    const size_t n = body.size();
    return std::string("ID3\x03\0\0", 6) + char((n >> 21) & 0x7F) + char((n >> 14) & 0x7F) + char((n >> 7) & 0x7F) +
           char(n & 0x7F) + body;
}

std::string ID3v1Tag(const std::string& title)
{
    std::string tag = "TAG" + title;
    tag.resize(128, '\0');
    return tag;
}

} // namespace

// The import reads the tags, the stream and the audio identity from blocks
// of the file read once; they must be what the plain reads find, for files
// that fit one read, files whose tags reach past the blocks, and files
// shorter than a tag.
TEST(Import, TheSharedReadsGiveTheSameSongAsThePlainReadsAndTheFilesOwnIdentity)
{
    TTempDir dir;
    const std::string audio = ReadBytes<std::string>(MediaFixture("m1-l3-cbr128-js.mp3"));
    const std::string three = audio + audio + audio;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"small", audio},
        {"small-tagged", ID3v2Tag("Title", "Artist", 200) + audio + ID3v1Tag("Old")},
        {"large-tag", ID3v2Tag("Big", "Cover", 9000) + three + ID3v1Tag("V1")},
        {"huge-tag", ID3v2Tag("Huge", "Picture", 70000) + three},
        {"v1-only", three + ID3v1Tag("Only v1")},
        {"tiny", std::string(60, 'x')},
    };
    TTagOptions without;
    without.FileFacts = false;
    for (const auto& c : cases) {
        const std::string path = dir.File(std::string(c.Name) + ".mp3");
        WriteBytes(path, c.Bytes);
        const TFileSong with = SongFromFile(path, TFolderPath{});
        const TFileSong plain = SongFromFile(path, TFolderPath{}, without);
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(with.Song.Title, plain.Song.Title);
        EXPECT_EQ(with.Song.Author, plain.Song.Author);
        EXPECT_EQ(with.Song.Info, plain.Song.Info);
        EXPECT_EQ(with.Song.LengthMs, plain.Song.LengthMs);
        EXPECT_EQ(with.Song.Bitrate, plain.Song.Bitrate);
        EXPECT_EQ(with.Stream, plain.Stream);
        const TAudioIdentity id = ReadAudioIdentity(path);
        EXPECT_EQ(with.Song.AudioHash, id.Hash);
        EXPECT_EQ(with.Song.AudioBytes, id.Bytes);
        EXPECT_EQ(with.Song.FileSize, static_cast<int64_t>(c.Bytes.size()));
        EXPECT_NE(with.Song.TagDigest, 0u);
    }
}
