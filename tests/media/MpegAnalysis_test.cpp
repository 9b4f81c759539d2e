#include "media/ID3v2Tag.h"
#include "media/MpegAnalysis.h"
#include "media/XingHeader.h"

#include "media/TestFiles.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// A header value from its four bytes in file order.
constexpr uint32_t H(unsigned b0, unsigned b1, unsigned b2, unsigned b3)
{
    return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

// A byte source over a vector, for running both searches on the same bytes.
class TVectorSource final : public TMPEGSource {
public:
    explicit TVectorSource(TBytes bytes) : FBytes(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
    size_t ReadAt(int64_t offset, void* buf, size_t n) const override
    {
        if (offset >= Size())
            return 0;
        size_t k = std::min(n, FBytes.size() - static_cast<size_t>(offset));
        std::memcpy(buf, FBytes.data() + offset, k);
        return k;
    }

private:
    TBytes FBytes;
};

void ExpectSameData(const TMPEGData& a, const TMPEGData& b)
{
    EXPECT_EQ(a.Duration, b.Duration);
    EXPECT_EQ(a.FileLength, b.FileLength);
    EXPECT_EQ(a.MPEGVersion, b.MPEGVersion);
    EXPECT_EQ(a.Layer, b.Layer);
    EXPECT_EQ(a.SamplingRate, b.SamplingRate);
    EXPECT_EQ(a.BitRate, b.BitRate);
    EXPECT_EQ(a.Mode, b.Mode);
    EXPECT_EQ(a.Padding, b.Padding);
    EXPECT_EQ(a.ProtectionBit, b.ProtectionBit);
    EXPECT_EQ(a.FrameLength, b.FrameLength);
    EXPECT_EQ(a.Encoder, b.Encoder);
}

// Both searches over the same bytes must find the same frame.
void ExpectSearchesAgree(const TBytes& bytes, int64_t start = 0)
{
    TVectorSource source(bytes);
    TMPEGData fast, slow;
    int64_t a = FindFirstFrame(source, start, fast);
    int64_t b = FindFirstFrameByteByByte(source, start, slow);
    EXPECT_EQ(a, b);
    ExpectSameData(fast, slow);
}

class MPEGFileTest : public ::testing::Test {
protected:
    TTempDir Dir;

    // A file of the given size whose first bytes are the given ones (the
    // rest reads as zero), analysed.
    int Analyze(TMPEGData& d, int64_t size, const std::vector<std::pair<int64_t, TBytes>>& pieces)
    {
        std::string path = Dir.File("song.mp3");
        WriteSparse(path, size, pieces);
        return AnalyzeMPEGFile(d, path);
    }
};

// The fields the header FF FB 90 64 gives in a file of 4,000,000 bytes:
// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC, original,
// 417-byte frames, 250 s.
void ExpectFFFB9064In4000000Bytes(const TMPEGData& d)
{
    EXPECT_EQ(d.MPEGVersion, 1);
    EXPECT_EQ(d.Layer, 3);
    EXPECT_EQ(d.BitRate, 128);
    EXPECT_EQ(d.SamplingRate, 44100);
    EXPECT_EQ(d.Mode, 1);
    EXPECT_TRUE(d.ProtectionBit);
    EXPECT_TRUE(d.Original);
    EXPECT_FALSE(d.Copyright);
    EXPECT_FALSE(d.Padding);
    EXPECT_EQ(d.FrameLength, 417);
    EXPECT_EQ(d.Duration, 250);
}

} // namespace

TEST(DecodeFrameHeader, DecodesEveryField)
{
    TMPEGData d;
    ResetMPEGData(d);
    d.FileLength = 4000000;
    d.Encoder = "kept";
    ASSERT_TRUE(DecodeFrameHeader(H(0xFF, 0xFB, 0x90, 0x64), d));
    ExpectFFFB9064In4000000Bytes(d);
    EXPECT_EQ(d.FileLength, 4000000);
    EXPECT_EQ(d.Encoder, "kept");

    // Copyright, padding, CRC present, single channel.
    ASSERT_TRUE(DecodeFrameHeader(H(0xFF, 0xFA, 0x92, 0xC8), d));
    EXPECT_TRUE(d.Copyright);
    EXPECT_FALSE(d.Original);
    EXPECT_TRUE(d.Padding);
    EXPECT_FALSE(d.ProtectionBit);
    EXPECT_EQ(d.Mode, 3);
    EXPECT_EQ(d.FrameLength, 418);
}

TEST(DecodeFrameHeader, VersionsLayersAndRates)
{
    struct Case {
        uint32_t h;
        int version, layer, rate, bitRate, frameLength;
    } cases[] = {
        {H(0xFF, 0xF3, 0x80, 0x00), 2, 3, 22050, 64, 417},   // MPEG-2 L3, index 8
        {H(0xFF, 0xF3, 0x82, 0x00), 2, 3, 22050, 64, 418},   // ... with padding
        {H(0xFF, 0xE3, 0x18, 0x00), 3, 3, 8000, 8, 144},     // MPEG-2.5 L3 8 kHz
        {H(0xFF, 0xE3, 0x54, 0x00), 3, 3, 12000, 40, 480},   // MPEG-2.5 12 kHz
        {H(0xFF, 0xFD, 0xE8, 0x00), 1, 2, 32000, 384, 1728}, // MPEG-1 L2 top rate
        {H(0xFF, 0xFF, 0xE4, 0x00), 1, 1, 48000, 448, 1344}, // MPEG-1 L1 top rate
        {H(0xFF, 0xF7, 0x90, 0x00), 2, 1, 22050, 144, 940},  // MPEG-2 L1 table
        {H(0xFF, 0xF5, 0x90, 0x00), 2, 2, 22050, 80, 522},   // MPEG-2 L2 shares L3's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.h);
        TMPEGData d;
        ResetMPEGData(d);
        EXPECT_TRUE(DecodeFrameHeader(c.h, d));
        EXPECT_EQ(d.MPEGVersion, c.version);
        EXPECT_EQ(d.Layer, c.layer);
        EXPECT_EQ(d.SamplingRate, c.rate);
        EXPECT_EQ(d.BitRate, c.bitRate);
        EXPECT_EQ(d.FrameLength, c.frameLength);
    }
}

TEST(DecodeFrameHeader, RejectsReservedAndFreeValues)
{
    for (uint32_t h : {H(0xFF, 0xFB, 0x00, 0x64), // free format
                       H(0xFF, 0xFB, 0xF0, 0x64), // bit-rate index 15
                       H(0xFF, 0xFB, 0x9C, 0x64), // sampling index 3
                       H(0xFF, 0xEB, 0x90, 0x64), // reserved version
                       H(0xFF, 0xF9, 0x90, 0x64), // reserved layer
                       H(0xFF, 0xDB, 0x90, 0x64), // one sync bit missing
                       H(0x7F, 0xFB, 0x90, 0x64)}) {
        TMPEGData d;
        ResetMPEGData(d);
        EXPECT_FALSE(DecodeFrameHeader(h, d)) << std::hex << h;
        EXPECT_FALSE(IsValidMPEGData(d));
    }
    EXPECT_EQ(CalcFrameLength(0, 128, true), 0);
}

TEST(NameTables, MatchTheFieldValues)
{
    EXPECT_STREQ(MPEGVersionNames[0], "Unknown");
    EXPECT_STREQ(MPEGVersionNames[3], "2.5");
    EXPECT_STREQ(MPEGModeNames[1], "Joint-Stereo");
    EXPECT_STREQ(MPEGModeNames[3], "Single-Channel");
    EXPECT_STREQ(MPEGLayerNames[3], "III");
}

TEST_F(MPEGFileTest, ConstantRateEstimateFromHeader)
{
    TMPEGData d;
    ASSERT_EQ(Analyze(d, 4000000, {{0, {0xFF, 0xFB, 0x90, 0x64}}}), 0);
    EXPECT_EQ(d.FileLength, 4000000);
    ExpectFFFB9064In4000000Bytes(d);
    EXPECT_EQ(d.Encoder, "Encoder nicht erkannt");
}

TEST_F(MPEGFileTest, XingHeaderGivesTheAverage)
{
    const TBytes head = {0xFF, 0xFB, 0x90, 0x64};
    // 9600 frames = 0x2580.
    TBytes xing = {'X', 'i', 'n', 'g', 0x55, 0x66, 0x77, 0x0F, 0x00, 0x00, 0x25, 0x80};
    TMPEGData d;
    ASSERT_EQ(Analyze(d, 4000000, {{0, head}, {36, xing}}), 0);
    EXPECT_EQ(d.FrameLength, 416);
    EXPECT_EQ(d.BitRate, 127);
    EXPECT_EQ(d.Duration, 251);
    EXPECT_EQ(d.Encoder, "Audio Catalyst VBR");

    xing[7] = 0x07; // not all four fields: the header's values stay
    ASSERT_EQ(Analyze(d, 4000000, {{0, head}, {36, xing}}), 0);
    EXPECT_EQ(d.FrameLength, 417);
    EXPECT_EQ(d.BitRate, 128);
    EXPECT_EQ(d.Duration, 250);
    EXPECT_EQ(d.Encoder, "Encoder nicht erkannt");

    xing[7] = 0x0F; // a frame count of 0 has no average: no failure either
    xing[10] = xing[11] = 0;
    ASSERT_EQ(Analyze(d, 4000000, {{0, head}, {36, xing}}), 0);
    EXPECT_EQ(d.BitRate, 128);
    EXPECT_EQ(d.Duration, 250);

    // A count so large the average frame rounds to a bit rate of 0 or less.
    xing[8] = 0x7F;
    TBytes padded = {0xFF, 0xFB, 0x92, 0x64};
    ASSERT_EQ(Analyze(d, 4000000, {{0, padded}, {36, xing}}), 0);
    EXPECT_EQ(d.Duration, 0);
}

TEST_F(MPEGFileTest, EncoderGuess)
{
    struct Case {
        unsigned e3, e6, e7;
        const char* encoder;
    } cases[] = {
        {0x04, 0x0F, 0, "Mp3 Compressor"},
        {0x04, 0x01, 0, "Xing 2.20"},
        {0x44, 0x01, 0, "l3Enc"},
        {0x44, 0x01, 5, "Audioactive P. Studio"},
        {0x44, 0x02, 5, "mp3 Producer"},
        {0x6C, 0x00, 0, "Audio Catalyst"},
        {0x4C, 0x00, 0, "Audio Catalyst VBR"},
        {0x64, 0x0F, 5, "Encoder nicht erkannt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        TMPEGData d;
        TBytes head = {0xFF,
                       0xFB,
                       0x90,
                       static_cast<unsigned char>(c.e3),
                       0,
                       0,
                       static_cast<unsigned char>(c.e6),
                       static_cast<unsigned char>(c.e7)};
        ASSERT_EQ(Analyze(d, 100000, {{0, head}}), 0);
        EXPECT_EQ(d.Encoder, c.encoder);
    }
}

TEST_F(MPEGFileTest, HugeFileKeepsItsDuration)
{
    TMPEGData d;
    ASSERT_EQ(Analyze(d, 300LL * 1024 * 1024, {{0, {0xFF, 0xFB, 0x90, 0x64}}}), 0);
    EXPECT_EQ(d.Duration, 19660);
    EXPECT_EQ(d.FileLength, 300LL * 1024 * 1024);
}

TEST_F(MPEGFileTest, TheSearchGivesUpAfterItsBoundPastTheLeadingTag)
{
    // 20 GiB sparse files of zeros: without a frame within the bound, the
    // analysis reads the bound's bytes and no more.
    const int64_t size = int64_t(20) << 30;
    const TBytes frame = {0xFF, 0xFB, 0x90, 0x64};
    // An ID3v2.4 tag of 100 MiB by its header (0x32 << 21 bytes), skipped
    // whole: the bound counts from its end.
    const TBytes tag = {'I', 'D', '3', 4, 0, 0, 0x32, 0, 0, 0};
    const int64_t tagEnd = 10 + (int64_t(0x32) << 21);
    struct Case {
        const char* what;
        std::vector<std::pair<int64_t, TBytes>> pieces;
        int result;
    } cases[] = {
        {"no frame at all", {}, -1},
        {"a frame at the bound's last byte", {{MaxFrameSearchBytes - 1, frame}}, 0},
        {"a frame just past the bound", {{MaxFrameSearchBytes, frame}}, -1},
        {"after a tag, a frame at the bound's last byte", {{0, tag}, {tagEnd + MaxFrameSearchBytes - 1, frame}}, 0},
        {"after a tag, a frame just past the bound", {{0, tag}, {tagEnd + MaxFrameSearchBytes, frame}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMPEGData d;
        const int64_t before = BytesReadByThisThread();
        ASSERT_GE(before, 0) << "no read count for this thread";
        EXPECT_EQ(Analyze(d, size, c.pieces), c.result);
        EXPECT_LE(BytesReadByThisThread() - before, MaxFrameSearchBytes + (int64_t(1) << 20));
        EXPECT_EQ(d.BitRate, c.result == 0 ? 128 : 0);
    }
}

TEST_F(MPEGFileTest, ResultCodes)
{
    TMPEGData d;
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.File("missing.mp3")), -1);
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.Path()), -1); // a folder is no file

    // Five bytes or less: 0 with every field 0, even with a header inside.
    WriteBytes(Dir.File("five.mp3"), {0xFF, 0xFB, 0x90, 0x64, 0x00});
    d.BitRate = 99;
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.File("five.mp3")), 0);
    EXPECT_EQ(d.FileLength, 0);
    EXPECT_EQ(d.MPEGVersion, 0);
    EXPECT_EQ(d.BitRate, 0);
    EXPECT_EQ(d.Duration, 0);
    WriteBytes(Dir.File("empty.mp3"), TBytes{});
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.File("empty.mp3")), 0);

    WriteBytes(Dir.File("six.mp3"), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.File("six.mp3")), -1);
    // No 0xFF anywhere in a large file: read through, nothing found.
    EXPECT_EQ(Analyze(d, 3000000, {{1000, {0x7F, 0xFB, 0x90, 0x64}}}), -1);
    EXPECT_EQ(d.MPEGVersion, 0);
}

TEST_F(MPEGFileTest, UnopenableFileGivesTheSystemErrorNumber)
{
    std::string path = Dir.File("locked.mp3");
    WriteSparse(path, 10000, {{0, {0xFF, 0xFB, 0x90, 0x64}}});
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    int status = RunAsOtherUser([&] {
        TMPEGData d;
        d.BitRate = 5;
        int r = AnalyzeMPEGFile(d, path);
        return (r == EACCES && d.BitRate == 0 && d.FileLength == 0 && d.Encoder == "Encoder nicht erkannt") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(MPEGFileTest, FrameThatEndsPastTheFileIsPassedOver)
{
    // At 0 a valid MPEG-1 header whose 417-byte frame does not fit into
    // 300 bytes; the walk goes on four bytes later, so the MPEG-2.5 header
    // at 3 is never looked at, and the one at 10 is taken.
    TBytes bytes(300, 0);
    const unsigned char m1[] = {0xFF, 0xFB, 0x90, 0xFF};
    const unsigned char m25[] = {0xFF, 0xE3, 0x18, 0xC4};
    std::memcpy(&bytes[0], m1, 4);
    std::memcpy(&bytes[3], m25, 4);
    std::memcpy(&bytes[10], m25, 4);
    bytes[12] = 0x14; // 8 kbit/s at 12000 Hz: a different rate from the one at 3
    WriteBytes(Dir.File("near-end.mp3"), bytes);
    TMPEGData d;
    ASSERT_EQ(AnalyzeMPEGFile(d, Dir.File("near-end.mp3")), 0);
    EXPECT_EQ(d.MPEGVersion, 3);
    EXPECT_EQ(d.SamplingRate, 12000);
    ExpectSearchesAgree(bytes);

    // Only the oversized frame: nothing acceptable.
    TBytes alone(300, 0);
    std::memcpy(&alone[0], m1, 4);
    WriteBytes(Dir.File("alone.mp3"), alone);
    EXPECT_EQ(AnalyzeMPEGFile(d, Dir.File("alone.mp3")), -1);
}

TEST_F(MPEGFileTest, PlayTimeCountsTheSoundAndNotTheTagsAroundIt)
{
    // 60 s of 128 kbit/s sound (16,000 bytes a second) behind a 60 KB
    // ID3v2 tag (a cover picture), with and without an ID3v1 tag after it,
    // and with an Info header whose frame count says the same.
    const TBytes tag = {'I', 'D', '3', 3, 0, 0, 0, 3, 0x54, 0x60}; // 60,000 body bytes
    const TBytes frame = {0xFF, 0xFB, 0x90, 0x64};
    const TBytes info = {'I', 'n', 'f', 'o', 0, 0, 0, 0x0F, 0x00, 0x00, 0x08, 0xF9}; // 2297 frames
    const TBytes v1 = {'T', 'A', 'G'};
    const int64_t start = 60010, sound = 60 * 16000;
    struct Case {
        const char* what;
        int64_t size;
        std::vector<std::pair<int64_t, TBytes>> pieces;
    } cases[] = {
        {"tag before", start + sound, {{0, tag}, {start, frame}}},
        {"tags before and after", start + sound + 128, {{0, tag}, {start, frame}, {start + sound, v1}}},
        {"Info header", start + sound, {{0, tag}, {start, frame}, {start + 36, info}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMPEGData d;
        ASSERT_EQ(Analyze(d, c.size, c.pieces), 0);
        EXPECT_EQ(d.BitRate, 128);
        EXPECT_EQ(d.Duration, 60);
        EXPECT_EQ(d.LengthMs / 1000, 60);
    }
}

TEST_F(MPEGFileTest, LeadingID3v2TagIsSkipped)
{
    // A well-formed ID3v2.3 tag of 40 body bytes holding FF FE 54 00 (a
    // UTF-16 text frame's byte-order mark, which decodes as Layer I).
    TBytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 40};
    TBytes body(40, 0);
    body[20] = 0xFF, body[21] = 0xFE, body[22] = 0x54, body[23] = 0x00;
    tag.insert(tag.end(), body.begin(), body.end());
    TBytes frame = {0xFF, 0xFB, 0x90, 0x64};
    TMPEGData d;
    ASSERT_EQ(Analyze(d, 400000, {{0, tag}, {50, frame}}), 0);
    EXPECT_EQ(d.Layer, 3);
    EXPECT_EQ(d.BitRate, 128);
    EXPECT_EQ(d.FileLength, 400000); // the whole file, tag included
    EXPECT_EQ(d.Duration, 24);        // the sound after the tag only

    // In a version 2.4 tag the footer flag adds ten bytes: a header inside
    // them is not taken.
    TBytes footer = tag;
    footer[3] = 4;
    footer[5] = 0x10;
    ASSERT_EQ(Analyze(d, 400000, {{0, footer}, {52, {0xFF, 0xF3, 0x80, 0x00}}, {60, frame}}), 0);
    EXPECT_EQ(d.MPEGVersion, 1);

    // Before version 2.4 the flag means no footer (the tag reader's rule):
    // the stream starts right after the body.
    TBytes v23 = tag;
    v23[5] = 0x10;
    ASSERT_EQ(Analyze(d, 400000, {{0, v23}, {50, {0xFF, 0xF3, 0x80, 0x00}}, {60, frame}}), 0);
    EXPECT_EQ(d.MPEGVersion, 2);

    // A size byte of 0x80 or more: not a tag; the bytes are searched and
    // the header inside them is taken.
    TBytes broken = tag;
    broken[9] = 0x80;
    ASSERT_EQ(Analyze(d, 400000, {{0, broken}, {50, frame}}), 0);
    EXPECT_EQ(d.Layer, 1);
    EXPECT_EQ(d.MPEGVersion, 1);

    EXPECT_EQ(ID3v2TagSize(tag.data(), tag.size()), 50u);
    EXPECT_EQ(ID3v2TagSize(footer.data(), footer.size()), 60u);
    EXPECT_EQ(ID3v2TagSize(v23.data(), v23.size()), 50u);
    EXPECT_EQ(ID3v2TagSize(tag.data(), 9), 0u);
    TBytes version = tag;
    version[3] = 0xFF;
    EXPECT_EQ(ID3v2TagSize(version.data(), version.size()), 0u);
}

TEST(MPEGFixtures, RealFilesFromTheEncoder)
{
    struct Case {
        const char* file;
        int version, rate, bitRate, mode;
        bool xing;    // a Xing frame after the side information replaced the estimate
        int duration; // whole seconds
    } cases[] = {
        {"m1-l3-cbr128-js.mp3", 1, 44100, 128, 1, false, 1},
        {"m1-l3-cbr64-mono-32k.mp3", 1, 32000, 64, 3, false, 1},
        {"m1-l3-cbr96-js-info-v1.mp3", 1, 32000, 96, 1, false, 1},
        {"m2-l3-cbr64-js-22k.mp3", 2, 22050, 64, 1, false, 1},
        {"m2-l3-cbr32-mono-16k.mp3", 2, 16000, 32, 3, false, 1},
        {"m25-l3-cbr16-mono-8k.mp3", 3, 8000, 16, 3, false, 1},
        {"m25-l3-cbr32-stereo-11k.mp3", 3, 11025, 32, 0, false, 1},
        {"m1-l3-vbr-js-xing.mp3", 1, 44100, 0, 1, true, 2},
        // lame puts the Xing frame at + 21 for mono and MPEG-2 stereo.
        {"m1-l3-vbr-mono-xing.mp3", 1, 44100, 0, 3, true, 1},
        {"m2-l3-vbr-js-xing-24k.mp3", 2, 24000, 0, 1, true, 1},
        {"id3v2-utf16-m1-cbr128.mp3", 1, 44100, 128, 1, false, 1},
        {"id3v2-utf16-m1-vbr-xing.mp3", 1, 44100, 0, 1, true, 2},
        {"id3v2-utf16-m2-cbr64-22k.mp3", 2, 22050, 64, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = MediaFixture(c.file);
        TMPEGData d;
        ASSERT_EQ(AnalyzeMPEGFile(d, path), 0);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(d.FileLength, st.st_size);
        EXPECT_EQ(d.MPEGVersion, c.version);
        EXPECT_EQ(d.Layer, 3);
        EXPECT_EQ(d.SamplingRate, c.rate);
        EXPECT_EQ(d.Mode, c.mode);
        if (c.bitRate) {
            EXPECT_EQ(d.BitRate, c.bitRate);
        }
        if (c.xing) {
            // lame writes the frame count: the average of a quiet tone
            // lies well below the 128 kbit/s of the first frame.
            EXPECT_GT(d.BitRate, 8);
            EXPECT_LT(d.BitRate, 100);
            EXPECT_NE(d.FrameLength, CalcFrameLength(d.SamplingRate, 128, d.Padding));
        }
        EXPECT_EQ(d.Duration, c.duration);
    }
}

TEST(MPEGFixtures, BlockSearchMatchesByteWalk)
{
    for (const std::string& name : MediaFixtures()) {
        SCOPED_TRACE(name);
        TBytes bytes = ReadBytes<TBytes>(MediaFixture(name));
        ASSERT_FALSE(bytes.empty());
        ExpectSearchesAgree(bytes);
        ExpectSearchesAgree(bytes, 1);
        // The same stream behind 200 KB of dense and then sparse 0xFF
        // bytes: the search crosses block boundaries and switches modes.
        TBytes padded;
        for (int i = 0; i < 50000; ++i) {
            padded.push_back(0xFF);
            padded.push_back(0xE0);
        }
        for (int i = 0; i < 100000; ++i)
            padded.push_back(i % 97 == 0 ? 0xFF : 0x20);
        padded.insert(padded.end(), bytes.begin(), bytes.end());
        ExpectSearchesAgree(padded);
    }
}

TEST(MPEGSearch, AgreesOnCandidatesNearBlockEdgesAndFileEnd)
{
    // Valid headers placed around the block edges (16 KiB + 3, then the
    // blocks double), at the very end of the data, over a sparse and over a
    // dense (FF E0 repeated) background. The one at "at" does not fit into
    // the data when near the end; the small MPEG-2.5 frame after it does.
    const unsigned char big[4] = {0xFF, 0xFB, 0x90, 0x64};
    const unsigned char small[4] = {0xFF, 0xE3, 0x18, 0x00};
    for (bool dense : {false, true}) {
        for (size_t size : {size_t(16384 + 3), size_t(16384 + 9), size_t(49152 + 5), size_t(200000)}) {
            std::vector<size_t> spots = {size - 4, size - 5, size - 8, size - 300};
            for (size_t edge : {size_t(16384), size_t(49152), size_t(114688)})
                for (size_t delta = 0; delta < 8; ++delta)
                    if (edge + delta >= 4 && edge + delta - 4 + 8 <= size)
                        spots.push_back(edge + delta - 4);
            for (size_t at : spots) {
                TBytes bytes(size);
                for (size_t i = 0; i < size; ++i)
                    bytes[i] = dense ? (i % 2 ? 0xE0 : 0xFF) : 0x11;
                for (size_t i = 0; i < 4 && at + i < size; ++i)
                    bytes[at + i] = big[i];
                for (size_t i = 0; i < 4 && at + 5 + i < size; ++i)
                    bytes[at + 5 + i] = small[i];
                SCOPED_TRACE(testing::Message() << dense << " " << size << " " << at);
                ExpectSearchesAgree(bytes);
            }
        }
    }
}

TEST(MPEGFixtures, SearchFromByteZeroWouldTakeTheTagsByteOrderMark)
{
    // What skipping the tag mends: inside the real ID3v2.3 tag the first
    // UTF-16 byte-order mark passes as an MPEG-1 Layer I header.
    TBytes bytes = ReadBytes<TBytes>(MediaFixture("id3v2-utf16-m1-cbr128.mp3"));
    TVectorSource source(bytes);
    const auto tagEnd = static_cast<int64_t>(ID3v2TagSize(bytes.data(), bytes.size()));
    ASSERT_GT(tagEnd, 10);
    TMPEGData d;
    int64_t at = FindFirstFrame(source, 0, d);
    EXPECT_LT(at, tagEnd);
    EXPECT_EQ(d.Layer, 1);
    EXPECT_EQ(FindFirstFrame(source, tagEnd, d), tagEnd);
    EXPECT_EQ(d.Layer, 3);
}

namespace {

// The play time in seconds that the decoder library finds by scanning every
// frame of the file.
double DecoderSeconds(const std::string& path)
{
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h)
        return -1;
    double seconds = -1;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h, path.c_str()) == MPG123_OK && mpg123_scan(h) == MPG123_OK &&
        mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK && rate > 0)
        seconds = static_cast<double>(mpg123_length(h)) / static_cast<double>(rate);
    mpg123_close(h);
    mpg123_delete(h);
    return seconds;
}

} // namespace

TEST(MPEGFixtures, VariableRateLengthsMatchTheDecoder)
{
    // Five seconds each; the Xing header sits at + 21 (MPEG-1 mono, MPEG-2
    // stereo) or + 13 (MPEG-2 mono), and MPEG-2 frames hold 576 samples.
    struct Case {
        const char* file;
        int version, mode, offset;
    } cases[] = {
        {"m1-l3-vbr-mono-xing-5s.mp3", 1, 3, 21},
        {"m2-l3-vbr-js-xing-22k-5s.mp3", 2, 1, 21},
        {"m2-l3-vbr-mono-xing-22k-5s.mp3", 2, 3, 13},
        {"m1-l3-vbr-js-xing.mp3", 1, 1, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = MediaFixture(c.file);
        TMPEGData d;
        ASSERT_EQ(AnalyzeMPEGFile(d, path), 0);
        EXPECT_EQ(d.MPEGVersion, c.version);
        EXPECT_EQ(d.Mode, c.mode);
        EXPECT_EQ(XingOffset(d), c.offset);
        const double decoded = DecoderSeconds(path);
        ASSERT_GT(decoded, 1.0);
        // Whole seconds of an average rate cut to whole kbit/s: within one
        // second of the decoder's length.
        EXPECT_NEAR(d.Duration, decoded, 1.0);
    }
}

TEST(MPEGFixtures, LengthInMillisecondsMatchesTheDecoderWithinTheEncodersDelay)
{
    // Every real fixture, constant and variable rate, with and without a
    // Xing or Info header and tags: the length in milliseconds is within
    // the encoder's delay and padding (at most three frames) of what the
    // decoder library finds by scanning every frame.
    const char* files[] = {
        "m1-l3-cbr128-js.mp3",          "m1-l3-cbr64-mono-32k.mp3",     "m2-l3-cbr64-js-22k.mp3",
        "m2-l3-cbr32-mono-16k.mp3",     "m25-l3-cbr16-mono-8k.mp3",     "m25-l3-cbr32-stereo-11k.mp3",
        "m1-l3-cbr96-js-info-v1.mp3",   "m1-l3-vbr-js-xing.mp3",        "m1-l3-vbr-mono-xing.mp3",
        "m2-l3-vbr-js-xing-24k.mp3",    "m1-l3-vbr-mono-xing-5s.mp3",   "m2-l3-vbr-js-xing-22k-5s.mp3",
        "m2-l3-vbr-mono-xing-22k-5s.mp3", "tag-latin1-v1.mp3",          "id3v2-utf16-m1-cbr128.mp3",
        "id3v2-utf16-m1-vbr-xing.mp3",  "id3v2-utf16-m2-cbr64-22k.mp3",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string path = MediaFixture(file);
        TMPEGData d;
        ASSERT_EQ(AnalyzeMPEGFile(d, path), 0);
        const double decoded = DecoderSeconds(path);
        ASSERT_GT(decoded, 0.5);
        const double frameMs = (d.MPEGVersion == 1 ? 1152.0 : 576.0) * 1000.0 / d.SamplingRate;
        EXPECT_NEAR(static_cast<double>(d.LengthMs), decoded * 1000.0, 3 * frameMs);
    }
    TMPEGData none;
    const unsigned char junk[64] = {};
    EXPECT_EQ(AnalyzeMPEGBuffer(none, junk, sizeof junk), -1);
    EXPECT_EQ(none.LengthMs, 0);
}
