// The loudness tags as the sources note them from text, and the factor a
// gain mode gives: names in any letter case, "dB" or not, R128's Q7.8 gains
// brought to the ReplayGain reference, values that are no number left out,
// and the peak that holds a gain below full scale.
#include "decoder/sources/Loudness.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using zarlo::elamp::TLoudnessTags;

namespace {

double FactorDb(const TLoudnessTags& tags, int mode) { return 20 * std::log10(tags.Factor(mode)); }

} // namespace

TEST(LoudnessTags, CommentsGiveTheGainEachModeAsksFor)
{
    struct Case {
        std::vector<const char*> comments;
        double offDb, trackDb, albumDb;
    } cases[] = {
        {{"REPLAYGAIN_TRACK_GAIN=-6.50 dB", "replaygain_album_gain=+3 dB"}, 0, -6.5, 3},
        {{"ReplayGain_Track_Gain=  +2.25"}, 0, 2.25, 2.25},              // no album gain: the track's
        {{"REPLAYGAIN_ALBUM_GAIN=-4 dB"}, 0, 0, -4},                     // no track gain: none
        {{"R128_TRACK_GAIN=-2816", "R128_ALBUM_GAIN=256"}, 0, -6, 6},    // -11 dB and +1 dB, then +5
        {{"REPLAYGAIN_TRACK_GAIN=-1 dB", "R128_TRACK_GAIN=0"}, 0, 5, 5}, // R128 first
        {{"REPLAYGAIN_TRACK_GAIN=loud", "R128_TRACK_GAIN=1.5", "R128_ALBUM_GAIN=40000"}, 0, 0, 0},
        {{"REPLAYGAIN_TRACK_GAIN=-99 dB", "REPLAYGAIN_TRACK_GAIN", "=1"}, 0, 0, 0},
        // +12 dB on a peak of 0.5 is held to +6.02 dB; the album's peak with its gain.
        {{"REPLAYGAIN_TRACK_GAIN=+12 dB", "REPLAYGAIN_TRACK_PEAK=0.5", "REPLAYGAIN_ALBUM_GAIN=+12 dB",
          "REPLAYGAIN_ALBUM_PEAK=0.25"},
         0,
         20 * std::log10(2.0),
         12},
        {{"REPLAYGAIN_TRACK_GAIN=+3 dB", "REPLAYGAIN_TRACK_PEAK=0", "REPLAYGAIN_TRACK_PEAK=x"}, 0, 3, 3},
    };
    // A locale whose decimal mark is a comma, as a desktop program may run in.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (size_t i = 0; i < std::size(cases); ++i) {
        TLoudnessTags tags;
        for (const char* c : cases[i].comments)
            tags.NoteComment(c);
        EXPECT_NEAR(FactorDb(tags, 0), cases[i].offDb, 1e-4) << i;
        EXPECT_NEAR(FactorDb(tags, 1), cases[i].trackDb, 1e-4) << i;
        EXPECT_NEAR(FactorDb(tags, 2), cases[i].albumDb, 1e-4) << i;
    }
    if (comma)
        std::setlocale(LC_NUMERIC, "C");
}
