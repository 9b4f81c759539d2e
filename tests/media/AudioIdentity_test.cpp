// Who a file's audio is: the same after a retag by each format's own tool
// and after a move, another for other audio or the same audio cut shorter.
#include "media/AudioIdentity.h"

#include "decoder/RunProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// Checks that ReadAudioIdentity follows a file's audio alone: the identity is taken, what
// surrounds the audio is changed, and the two results are compared. Three helpers build tags byte
// by byte, so that the first test can wrap one MP3 stream in chosen mixtures of them, while the
// second has command-line tools make and retag files of several formats. Each test works in a
// temporary folder and is skipped when its source audio cannot be made.
std::string Bytes(const std::string& path) { return ReadBytes<std::string>(path); }

// An ID3v2.3 tag with one title frame, of the title given.
std::string ID3v2With(const std::string& title)
{
    // The size byte counts the encoding byte before the title too, so "One" gives 4.
    const std::string frame = std::string("TIT2") + std::string(3, '\0') + char(title.size() + 1) + std::string(2, '\0') +
                              '\0' + title;
    const size_t n = frame.size() + 100; // padding
    // The size is spread over four bytes of 7 bits and leaves out the 10-byte header. A title of
    // 9000 bytes makes a frame of 9011 and n = 9111, written as 0, 0, 71, 23 (71 * 128 + 23).
    std::string tag = std::string("ID3\x03\0\0", 6) + char((n >> 21) & 0x7F) + char((n >> 14) & 0x7F) +
                      char((n >> 7) & 0x7F) + char(n & 0x7F) + frame;
    return tag + std::string(100, '\0');
}

std::string ID3v1With(const std::string& title)
{
    std::string tag = "TAG" + title;
    // An ID3v1 tag is 128 bytes long and is looked for at that distance from the file's end, so it
    // has to be appended last.
    tag.resize(128, '\0');
    return tag;
}

// An APEv2 tag of one item, with header and footer.
std::string ApeWith(const std::string& value)
{
    std::string item = std::string(4, '\0') + std::string(4, '\0') + "Title" + '\0' + value;
    item[0] = char(value.size());
    // The size counts the item and the 32-byte footer but not the header: "Three" makes an item of
    // 19 bytes and a size of 51.
    const uint32_t size = static_cast<uint32_t>(item.size() + 32);
    auto block = [&](bool header) {
        std::string b = "APETAGEX";
        b += std::string("\xD0\x07\0\0", 4);
        for (int i = 0; i < 4; ++i)
            b += char((size >> (8 * i)) & 0xFF);
        b += std::string("\x01\0\0\0", 4);
        b += std::string("\0\0\0", 3) + char(header ? 0xA0 : 0x80);
        return b + std::string(8, '\0');
    };
    return block(true) + item + block(false);
}

} // namespace

TEST(AudioIdentity, AnMp3KeepsItsIdentityUnderEveryTagAndLosesItWithItsAudio)
{
    TTempDir dir;
    const std::string wav = dir.File("a.wav"), wav2 = dir.File("b.wav"), mp3 = dir.File("a.mp3");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "12", "sine", "440"}) != 0 ||
        RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav2, "synth", "12", "sine", "441"}) != 0 ||
        RunProgram({"lame", "--quiet", "-b", "128", wav, mp3}) != 0)
        GTEST_SKIP() << "sox or lame is not installed";
    const std::string audio = Bytes(mp3);
    const TAudioIdentity plain = ReadAudioIdentity(mp3);
    ASSERT_TRUE(plain.Known());
    // lame was given no tags, so here the audio is the whole file.
    EXPECT_EQ(plain.Bytes, static_cast<int64_t>(audio.size()));

    const std::string tagged[] = {
        ID3v2With("One") + audio,
        ID3v2With("A much longer title than before") + ID3v2With("x") + audio + ID3v1With("Two"),
        audio + ApeWith("Three") + ID3v1With("Three"),
        ID3v2With("Four") + audio + ApeWith("Four"),
        // A tag larger than the bytes read at the start: the data's first
        // window lies past them.
        ID3v2With(std::string(9000, 'x')) + audio + ID3v1With("Five"),
    };
    for (const std::string& bytes : tagged) {
        const std::string f = dir.File("tagged.mp3");
        WriteBytes(f, bytes);
        EXPECT_EQ(ReadAudioIdentity(f), plain) << bytes.size();
    }
    std::filesystem::create_directory(dir.File("moved"));
    std::filesystem::rename(mp3, dir.File("moved/renamed.mp3"));
    EXPECT_EQ(ReadAudioIdentity(dir.File("moved/renamed.mp3")), plain);

    // Other audio of the same length, and the same audio cut shorter.
    const std::string other = dir.File("other.mp3"), cut = dir.File("cut.mp3");
    ASSERT_EQ(RunProgram({"lame", "--quiet", "-b", "128", wav2, other}), 0);
    // At 128 kbit/s and 44100 Hz an unpadded frame is 144 * 128000 / 44100 = 417 bytes, so about
    // one frame is lost.
    WriteBytes(cut, audio.substr(0, audio.size() - 417));
    // Only the hashes are compared, so a different byte count cannot make this pass.
    EXPECT_NE(ReadAudioIdentity(other).Hash, plain.Hash);
    EXPECT_NE(ReadAudioIdentity(cut), plain);
    EXPECT_FALSE(ReadAudioIdentity(dir.File("gone.mp3")).Known());
}

TEST(AudioIdentity, EachFormatKeepsItsIdentityWhenItsOwnToolRetagsIt)
{
    TTempDir dir;
    const std::string wav = dir.File("source.wav");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "8", "sine", "300"}) != 0)
        GTEST_SKIP() << "sox is not installed";
    struct TCase {
        std::string Name;
        // IN: the file made; OUT: a retagged copy (else retagged in place);
        // no Retag: a LIST chunk is put before the data by hand (sox
        // writes no tags into WAV).
        std::vector<std::string> Make, Retag;
    } cases[] = {
        {"s.flac", {"flac", "-s", "-T", "TITLE=a", "-o", "IN", wav},
         {"metaflac", "--remove-tag=TITLE", "--set-tag=TITLE=a much longer title", "--set-tag=ARTIST=b", "IN"}},
        {"s.ogg", {"oggenc", "-Q", "-t", "a", "-o", "IN", wav},
         {"vorbiscomment", "-w", "-t", "TITLE=a much longer title " + std::string(5000, 'x'), "IN"}},
        {"s.m4a", {"ffmpeg", "-v", "quiet", "-i", wav, "-c:a", "aac", "-metadata", "title=a", "IN"},
         {"ffmpeg", "-v", "quiet", "-i", "IN", "-c", "copy", "-metadata", "title=a much longer title", "OUT"}},
        {"s.wv", {"wavpack", "-q", "-w", "Title=a", wav, "-o", "IN"},
         {"wavpack", "-q", "-w", "Title=a much longer title", "-w", "Artist=b", "-o", "OUT", wav}},
        {"s.aiff", {"sox", wav, "IN"}, {"sox", wav, "--comment", "a comment", "OUT"}},
        {"s.wav", {"sox", wav, "IN"}, {}},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string in = dir.File(c.Name), out = dir.File("retagged-" + c.Name);
        // A placeholder is replaced only where it is the whole argument. The cases are changed in
        // place, hence not const.
        for (auto* args : {&c.Make, &c.Retag})
            for (std::string& a : *args)
                a = a == "IN" ? in : a == "OUT" ? out : a;
        if (RunProgram(c.Make) != 0)
            continue; // the encoder is missing
        // Taken before the retag, since some tools change the file in place.
        const TAudioIdentity before = ReadAudioIdentity(in);
        const std::string bytesBefore = Bytes(in);
        ASSERT_TRUE(before.Known());
        EXPECT_LT(before.Bytes, static_cast<int64_t>(bytesBefore.size()));
        if (c.Retag.empty()) {
            std::string riff = bytesBefore;
            const std::string list = std::string("LIST\x0c\0\0\0INFOINAM\0\0\0\0", 20);
            // Past the 12-byte RIFF header, the 8-byte chunk header and 16 bytes of format, so the
            // list lands right before the data chunk.
            riff.insert(12 + 8 + 16, list);
            // Only the low byte is raised, which works while it does not overflow: 8 s of audio
            // make a RIFF size of 1411236 with low byte 164, and 164 + 20 = 184.
            riff[4] = static_cast<char>(static_cast<unsigned char>(riff[4]) + list.size());
            WriteBytes(out, riff);
        } else
            ASSERT_EQ(RunProgram(c.Retag), 0);
        const std::string retagged = std::filesystem::exists(out) ? out : in;
        // If the file had not changed, the next check would prove nothing.
        EXPECT_NE(Bytes(retagged), bytesBefore);
        EXPECT_EQ(ReadAudioIdentity(retagged), before);
    }
}
