// Which files are songs the player can play: the kind's line of the details
// box, playlists by name and content, video in MP4 by its tracks (boxes
// made byte by byte, and files made by the real encoder), and a folder of
// mixed files imported with what cannot play refused and named.
#include "media/FolderImport.h"
#include "media/SongDetails.h"
#include "media/SongKind.h"

#include "decoder/RunProgram.h"
#include "media/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on to read it.
void WriteText(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// An MP4 box: its 32-bit size, its type, its payload.
std::string Box(const char* type, const std::string& payload)
{
    // The size covers the 8-byte header as well as the payload and is stored highest byte first: a
    // payload of 100 bytes gives 108, or 00 00 00 6C. The type must be four characters for the
    // header to be 8 bytes long.
    const std::uint32_t n = static_cast<std::uint32_t>(8 + payload.size());
    std::string out{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return out + type + payload;
}

// Builds the smallest track that still states its type. The handler, "soun" or "vide", stands 8
// bytes into the hdlr payload, and hdlr comes after tkhd and mdhd, so a reader has to step over
// sibling boxes to reach it.
std::string Track(const char* handler)
{
    const std::string hdlr = std::string(8, '\0') + handler + std::string(12, '\0');
    return Box("trak", Box("tkhd", std::string(84, '\0')) +
                           Box("mdia", Box("mdhd", std::string(24, '\0')) + Box("hdlr", hdlr)));
}

// Takes the content of a moov box without the box's own header, as MoovHasVideoTrack expects.
bool MoovHasVideo(const std::string& moovPayload)
{
    return MoovHasVideoTrack(reinterpret_cast<const unsigned char*>(moovPayload.data()), moovPayload.size());
}

} // namespace

// The values of a kind are codec, sample rate, channels, bits, whether the samples are float, and
// kbit/s. A zero drops its part from the line, as the ALAC case shows with three of them at once.
// Rates keep just the decimals they need: 96000 is 96 kHz and 11025 is 11.025 kHz.
TEST(SongKind, KindLineNamesCodecRateBitsChannelsAndBitRate)
{
    struct Case {
        TStreamKind kind;
        std::string line;
    } cases[] = {
        {{"FLAC", 44100, 2, 16, false, 1411}, "FLAC 44.1 kHz 16 bit stereo, 1,411 kbit/s"},
        {{"WavPack", 96000, 2, 24, false, 2304}, "WavPack 96 kHz 24 bit stereo, 2,304 kbit/s"},
        {{"WAV", 22050, 1, 32, true, 705}, "WAV 22.05 kHz 32 bit float mono, 705 kbit/s"},
        {{"Opus", 48000, 6, 0, false, 96}, "Opus 48 kHz 6 channels, 96 kbit/s"},
        {{"AAC", 11025, 2, 0, false, 0}, "AAC 11.025 kHz stereo"},
        {{"ALAC", 0, 0, 0, false, 12345}, "ALAC, 12,345 kbit/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StreamKindLine(c.kind), c.line);
}

// A playlist's extension is enough whatever the content and case, even for an empty file.
// Otherwise the first bytes decide: a byte order mark and white space may precede #EXTM3U, and XML
// counts only when it is a playlist, not an SVG picture. In song.m3u.flac the last extension is
// the one that matters.
TEST(SongKind, PlaylistsByNameOrByTheirFirstBytes)
{
    TTempDir dir;
    struct Case {
        std::string name, bytes;
        bool playlist;
    } cases[] = {
        {"a.M3U", "", true},
        {"a.m3u8", "x", true},
        {"a.pls", "", true},
        {"a.Xspf", "", true},
        {"list.txt", "\xEF\xBB\xBF\n  #EXTM3U\n#EXTINF:1,x\nsong.flac\n", true},
        {"list", "[Playlist]\nFile1=a.mp3\n", true},
        {"list.xml", "<?xml version=\"1.0\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">", true},
        {"other.xml", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">", false},
        {"song.flac", "fLaC\0\0\0\x22", false},
        {"song.m3u.flac", "", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        WriteText(path, c.bytes);
        EXPECT_EQ(IsPlaylistFile(path), c.playlist) << c.name;
    }
    EXPECT_FALSE(IsPlaylistFile(dir.File("missing.ogg")));
}

// Each case is the payload of a moov box. Where a broken box stands before a complete video track,
// the expected answer is still no, because the search ends at a size it cannot follow.
TEST(SongKind, VideoTrackFoundAmongTheMoovBoxesAndBrokenBoxesAreNotLookedInto)
{
    const std::string header = Box("mvhd", std::string(100, '\0'));
    const std::string sound = Track("soun"), video = Track("vide");
    // The cut cases keep the size from the full track's header, so it points past the bytes that
    // are there. A size of 1 announces a 64-bit size after the type, here all ones. A size of 4
    // cannot even cover the 8-byte header.
    struct Case {
        std::string moov;
        bool video;
    } cases[] = {
        {header + sound, false},
        {header + sound + video, true},
        {header + Track("text") + sound, false},                     // a chapter track
        {header + Box("udta", Box("meta", video)), false},           // not a track of the movie
        {header + sound + video.substr(0, video.size() - 1), false}, // cut short
        {header + video.substr(0, 8) + std::string(4, '\0'), false},
        {std::string("\0\0\0\x01trak", 8) + std::string(8, '\xff') + video, false}, // 64-bit size past the end
        {std::string("\0\0\0\x04trak", 8) + video, false},                          // smaller than its header
        {"", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MoovHasVideo(cases[i].moov), cases[i].video) << i;
    // The null pointer comes with a length of 10, so the length alone must not lead to a read.
    EXPECT_FALSE(MoovHasVideoTrack(nullptr, 10));
}

// Makes nine files, four of which can be added, and checks the library, the refusals with their
// reasons, and the details of a good file.
TEST(SongKind, FolderOfMixedFilesAddsEverySongAndNamesWhatCannotPlay)
{
    TTempDir dir;
    const std::string wav = dir.File("signal.wav");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440"}) != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::string flac = dir.File("a.flac"), m4a = dir.File("b.m4a"), video = dir.File("c.mp4");
    ASSERT_EQ(RunProgram({"flac", "-s", "-o", flac, wav}), 0);
    // The second command makes a one-second MP4 with both a picture and a sound track, so finding
    // sound alone must not be enough to accept it.
    const bool ffmpeg = RunProgram({"ffmpeg", "-v", "quiet", "-i", wav, "-c:a", "aac", m4a}) == 0 &&
                        RunProgram({"ffmpeg", "-v", "quiet", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-i",
                                    wav, "-t", "1", "-c:v", "mpeg4", "-c:a", "aac", video}) == 0;
    if (!ffmpeg)
        GTEST_SKIP() << "ffmpeg is not installed";
    // A text file named as a song, a playlist, an MP3 file without a stream
    // (added as ever, without its play time), a FLAC file whose metadata
    // blocks after the first are noise (refused), and one cut short in its
    // audio (added with its header's length: the module plays what there
    // is of it).
    std::string broken = ReadBytes(flac).substr(0, 42);
    // A fixed seed gives the same noise on every run. The 42 bytes kept before it are the "fLaC"
    // mark, a 4-byte block header and the 34 bytes of STREAMINFO, so the file starts out valid.
    std::mt19937 noise(7);
    for (int i = 0; i < 4000; ++i)
        broken += char(noise());
    WriteText(dir.File("d.flac"), std::string("not a song"));
    WriteText(dir.File("d.wv"), std::string("not a song"));
    WriteText(dir.File("e.m3u"), "#EXTM3U\na.flac\n");
    WriteText(dir.File("f.mp3"), std::string(2000, 'x'));
    WriteText(dir.File("g.flac"), broken);
    const std::string whole = ReadBytes(flac);
    // Half of the file still holds the header with the full length, which is why this entry shows
    // 0:1 like the whole one.
    WriteText(dir.File("h.flac"), whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(Mp4FileHasVideo(m4a));
    EXPECT_TRUE(Mp4FileHasVideo(video));

    TLibrary lib;
    TEntryPage page;
    const std::vector<std::string> paths = {flac,
                                            m4a,
                                            video,
                                            dir.File("d.flac"),
                                            dir.File("d.wv"),
                                            dir.File("e.m3u"),
                                            dir.File("f.mp3"),
                                            dir.File("g.flac"),
                                            dir.File("h.flac")};
    const TFolderImportResult result = ImportFilesOnPool(page, lib, paths, TFolderPath{}, {}, 2);
    std::vector<std::string> added;
    // Joins path and play time. An entry without a play time ends in a bare space, as f.mp3 does
    // below.
    for (int r = 0; r < lib.Count(); ++r)
        added.push_back(lib.Text(lcPath, r) + " " + lib.Text(lcInfo, r));
    // The entries must stand in the order of the paths given, even though the import runs on a
    // pool.
    EXPECT_EQ(added, (std::vector<std::string>{flac + " 0:1", m4a + " 0:1", dir.File("f.mp3") + " ",
                                               dir.File("h.flac") + " 0:1"}));
    // Five refused and four added account for all nine paths.
    EXPECT_EQ(result.Refused, 5u);
    EXPECT_EQ(RefusedMessage(result),
              "5 files are of a kind Zarlo cannot play and were not added:\n" + video + ": a video\n" +
                  dir.File("d.flac") + ": not a kind of sound file Zarlo plays\n" + dir.File("d.wv") +
                  ": not a kind of sound file Zarlo plays\n" + dir.File("e.m3u") + ": a playlist, not a song\n" +
                  dir.File("g.flac") + ": not a kind of sound file Zarlo plays");
    // This is f.mp3: it was added, and is counted here instead of among the refused.
    EXPECT_EQ(result.NoStream.WithoutStream, 1u);

    const auto details = SongDetailsLines(flac);
    ASSERT_TRUE(details);
    ASSERT_EQ(details->size(), 2u);
    // Compares only the start of the line, since the bit rate after it depends on how well the
    // encoder packed the signal.
    EXPECT_EQ((*details)[0].rfind("FLAC 44.1 kHz 16 bit stereo, ", 0), 0u) << (*details)[0];
    EXPECT_EQ((*details)[1], "Duration : 0 min 1 sec");
}
