/*
 * Pure conversions between slider values and outside units, with out-of-range input clamped.
 */
#include "player/PlayerControls.h"

#include <algorithm>
#include <cmath>

namespace zarlo {

double VolumeFraction(int sliderValue) { return std::clamp(sliderValue, 0, 65535) / 65535.0; }

int VolumeSliderValue(double fraction)
{
    if (std::isnan(fraction))
        return -1;
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 65535.0));
}

int PositionSliderValue(std::int64_t microseconds)
{
    if (microseconds <= 0)
        return 0;
    // Adding half a second before dividing rounds to nearest: 1499999 gives 1, 1500000 gives 2.
    const std::int64_t seconds = (microseconds + 500000) / 1000000;
    return static_cast<int>(std::min<std::int64_t>(seconds, 0x7fffffff));
}

} // namespace zarlo
