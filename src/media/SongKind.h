// What kind of file a song file is, told by its name and its bytes: a
// playlist handed over as a song, an MP4 file that holds a video, and the
// one line that names a song's kind in the song details box. Plain C++, no
// Qt; the MP4 box walk is a pure function over a buffer so that it can be
// fuzzed on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarlo {

// True for a name ending in ".mp3" in any letter case (A to Z).
bool HasMp3Name(std::string_view path) noexcept;

// True for a playlist: a name ending in .m3u, .m3u8, .pls or .xspf (any
// letter case), or a file whose first bytes (after a UTF-8 byte-order mark
// and blanks) are "#EXTM3U", "[playlist]" or an XSPF document's start.
// Reads at most the first 512 bytes; a file that cannot be read is no
// playlist. Safe on any thread.
bool IsPlaylistFile(const std::string& path);

// True when the contents of an MP4 "moov" box (the box's payload, without
// its own 8-byte header) hold a track whose handler is "vide". Boxes that
// run past the end of the buffer are not looked into.
bool MoovHasVideoTrack(const unsigned char* data, std::size_t len) noexcept;

// True when the MP4 file's "moov" box holds a video track (read box by box
// from the file's start; a moov box above 64 MiB, or a file that cannot be
// read, counts as none).
bool Mp4FileHasVideo(const std::string& path);

// The facts of a stream that the kind's line names.
struct TStreamKind {
    std::string Codec;  // "FLAC", "Opus", "AAC"...
    int SampleRate = 0; // Hz
    int Channels = 0;
    int Bits = 0;        // bits per sample; 0 for a lossy stream
    bool Float = false;  // samples of floating point
    int BitrateKbps = 0; // average, 0 when unknown
};

// "FLAC 44.1 kHz 16 bit stereo, 1,411 kbit/s": the codec, the rate in kHz
// (up to three decimals, no trailing zeros), the bits per sample (with
// "float" for floating-point samples) where the stream has them, the
// channels, and the average bit rate with its thousands grouped; a part
// without its figure is left out.
std::string StreamKindLine(const TStreamKind& kind);

} // namespace zarlo
