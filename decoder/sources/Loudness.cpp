// Loudness tags read from text, and the levelling factor they give.
#include "decoder/sources/Loudness.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zarlo::elamp {

namespace {

// Only the letters A to Z are folded, so the result does not depend on the locale. The sizes are
// compared first, which keeps std::equal from reading past the end of b.
bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The number at the text's start, after blanks and a '+'; the unit that
// may follow ("dB") is left unread.
std::optional<double> NumberIn(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // from_chars accepts a minus sign but no plus, so "+3.5 dB" would otherwise give no number.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // from_chars, unlike strtod, reads a '.' whatever the process's locale.
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", which would spoil the factor.
    if (ec != std::errc() || end == text.data() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// At the limit of 64 dB the factor is already about 1585.
std::optional<double> Gain(std::string_view value)
{
    const std::optional<double> v = NumberIn(value);
    return v && std::fabs(*v) <= 64 ? v : std::nullopt;
}

} // namespace

void TLoudnessTags::Note(std::string_view name, std::string_view value)
{
    // A value that did not parse leaves the earlier one in place; of several good ones the last
    // wins.
    const auto set = [](std::optional<double>& to, std::optional<double> v) {
        if (v)
            to = v;
    };
    if (SameNoCase(name, "replaygain_track_gain")) {
        set(TrackGainDb, Gain(value));
    } else if (SameNoCase(name, "replaygain_album_gain")) {
        set(AlbumGainDb, Gain(value));
    } else if (SameNoCase(name, "replaygain_track_peak") || SameNoCase(name, "replaygain_album_peak")) {
        std::optional<double> peak = NumberIn(value);
        if (peak && *peak > 0)
            set(SameNoCase(name, "replaygain_track_peak") ? TrackPeak : AlbumPeak, peak);
    } else if (SameNoCase(name, "r128_track_gain") || SameNoCase(name, "r128_album_gain")) {
        // A whole number of 1/256 dB, from -32768 to 32767.
        int q = 0;
        // The whole value has to be the number here, with no blanks or unit around it. "-512" is
        // -2 dB, stored as 3 dB after the shift of 5.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), q);
        if (ec != std::errc() || end != value.data() + value.size() || q < -32768 || q > 32767)
            return;
        (SameNoCase(name, "r128_track_gain") ? R128TrackDb : R128AlbumDb) = q / 256.0 + 5.0;
    }
}

void TLoudnessTags::NoteComment(std::string_view comment)
{
    // The first '=' splits the comment; later ones stay in the value.
    const size_t eq = comment.find('=');
    if (eq != std::string_view::npos)
        Note(comment.substr(0, eq), comment.substr(eq + 1));
}

float TLoudnessTags::Factor(std::int32_t mode) const
{
    if (mode == 0)
        return 1.0f;
    // The choice is made separately for track and album, so one may come from R128 and the other
    // from ReplayGain.
    const std::optional<double> track = R128TrackDb ? R128TrackDb : TrackGainDb;
    const std::optional<double> album = R128AlbumDb ? R128AlbumDb : AlbumGainDb;
    // Mode 2 without an album gain falls back to the track's gain, and then to the track's peak
    // too.
    const bool useAlbum = mode == 2 && album;
    const std::optional<double> gain = useAlbum ? album : track;
    if (!gain)
        return 1.0f;
    double factor = std::pow(10.0, *gain / 20.0);
    // The album's peak with its gain, the track's with the track's.
    const std::optional<double> peak = useAlbum ? (AlbumPeak ? AlbumPeak : TrackPeak) : TrackPeak;
    // A gain of 6 dB is a factor of about 1.995; with a peak of 0.8 that would reach 1.6, so the
    // factor becomes 1 / 0.8 = 1.25. Without a peak nothing is lowered.
    if (peak && *peak * factor > 1.0)
        factor = 1.0 / *peak;
    return static_cast<float>(factor);
}

} // namespace zarlo::elamp
