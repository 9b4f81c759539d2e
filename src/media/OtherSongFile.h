// The facts of a song file of another kind than MP3 (FLAC, Ogg Vorbis, Opus,
// WAV, AIFF, WavPack, MP4...), read with TagLib: title, author, genre,
// album, album artist, track and disc numbers and year from the file's own
// tags, and the exact length, codec, rates, channels and bits from its
// stream. Plain C++, no Qt.
#pragma once

#include "media/SongKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarlo {

struct TOtherSongFacts {
    std::string Title; // UTF-8, as are the others; empty when the tag has none
    std::string Author;
    std::string Genre;
    std::string Album;
    std::int64_t LengthMs = 0;
    std::string AlbumArtist;
    int Track = 0, Disc = 0, Year = 0; // 0 when the tag has none
    std::string Codec;                 // "FLAC", "Vorbis", "Opus", "AAC", "ALAC", "WavPack", "PCM"...
    int Bitrate = 0;                   // kbit/s
    int SampleRate = 0;                // Hz
    int Channels = 0;
    int Bits = 0; // bits per sample of a lossless stream; 0 for a lossy one
    // The stream's kind; its codec is empty for a kind that TagLib reads
    // but the decoder module does not play (APE, Musepack, WMA, trackers...).
    TStreamKind Kind;
    // An MP4 file that holds a video track besides its sound.
    bool Video = false;
};

// The facts of a file TagLib reads as a song of a kind other than MPEG
// audio (chosen by TagLib from the name's extension) with a stream; none
// for an MPEG audio file, a file TagLib cannot read, or one without a
// stream, which the MP3 import then reads as before.
std::optional<TOtherSongFacts> ReadOtherSongFacts(const std::string& path);

} // namespace zarlo
