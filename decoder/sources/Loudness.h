// A song's own loudness tags, as the sources read them from their formats'
// comments (Vorbis comments of FLAC, Ogg Vorbis and Opus, APE items of
// WavPack, MP4 freeform atoms), and the factor the loudness levelling of
// ESSetGainMode scales its samples by. Plain C++; used on the worker thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zarlo::elamp {

struct TLoudnessTags {
    // ReplayGain values: gains in dB to reach its reference level (-18 LUFS
    // in the measure ReplayGain 2 uses), peaks as fractions of full scale.
    std::optional<double> TrackGainDb, AlbumGainDb, TrackPeak, AlbumPeak;
    // Opus's R128_TRACK_GAIN / R128_ALBUM_GAIN, already brought to the
    // ReplayGain reference (see Note); taken before the ReplayGain values.
    std::optional<double> R128TrackDb, R128AlbumDb;

    // Notes one tag: REPLAYGAIN_TRACK_GAIN and REPLAYGAIN_ALBUM_GAIN ("-6.50
    // dB", the unit optional), REPLAYGAIN_TRACK_PEAK and REPLAYGAIN_ALBUM_PEAK
    // ("0.988"), R128_TRACK_GAIN and R128_ALBUM_GAIN (a whole number in Q7.8
    // dB relative to -23 LUFS: 256 is 1 dB, and 5 dB more reach -18 LUFS).
    // Names in any letter case; another name, or a value that is no number
    // (or a gain beyond +-64 dB, a peak not above 0), leaves the tags as
    // they were.
    void Note(std::string_view name, std::string_view value);
    // Notes a "NAME=value" comment (see Note); one without '=' is left out.
    void NoteComment(std::string_view comment);

    // The factor for a gain mode (0 off, 1 the track's gain, 2 the album's,
    // else the track's): 10^(gain/20), lowered where the peak would go past
    // full scale to 1/peak; 1 off and without a gain.
    float Factor(std::int32_t mode) const;
    // The tags hold a gain for the mode (1 or 2; the album's falls back to
    // the track's as in Factor).
    bool HasGain(std::int32_t mode) const { return mode != 0 && (TrackGainDb || AlbumGainDb || R128TrackDb || R128AlbumDb); }
};

} // namespace zarlo::elamp
