// Measuring songs' loudness (EBU R128 integrated loudness and true peak,
// with libebur128) over the samples the decoder module's own sources decode,
// so that every kind of song is measured as it is played. Plain C++; any
// thread (a meter is used by one thread at a time).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarlo {

// What a song or an album measures.
struct TLoudness {
    double IntegratedLufs = 0; // LUFS
    double TruePeak = 0;       // linear, 1.0 full scale
};

// The gain that brings a loudness to the ReplayGain reference of -18 LUFS, dB.
inline constexpr double ReferenceLufs = -18.0;
inline double GainForLoudness(double lufs) noexcept { return ReferenceLufs - lufs; }

// The songs of one album measured together: each song's loudness and the
// album's, the songs taken as one programme. A song that cannot be decoded
// has none (and takes no part in the album's).
struct TAlbumLoudness {
    std::vector<std::optional<TLoudness>> Songs;
    std::optional<TLoudness> Album;
};
TAlbumLoudness MeasureAlbum(const std::vector<std::string>& paths);

// One song alone.
std::optional<TLoudness> MeasureSong(const std::string& path);

} // namespace zarlo
