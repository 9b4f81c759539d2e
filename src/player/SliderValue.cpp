#include "player/SliderValue.h"

#include <algorithm>

namespace zarlo {

TSliderValue::TSliderValue(int min, int max, int increment, int value) :
    FMin(min),
    FMax(std::max(max, min)),
    FIncrement(std::max(increment, 1)),
    FValue(std::clamp(value, FMin, FMax))
{
}

void TSliderValue::Move(int value)
{
    value = std::clamp(value, FMin, FMax);
    if (value == FValue)
        return;
    FValue = value;
    Updated();
    if (OnChange)
        OnChange();
}

void TSliderValue::SetValue(int value)
{
    if (!FTracking)
        Move(value);
}

void TSliderValue::SetMax(int max)
{
    if (max < FMin + FIncrement || max == FMax)
        return;
    FMax = max;
    Updated();
    // The thumb stays where the user holds it; the value follows on release.
    if (!FTracking)
        Move(FValue);
}

void TSliderValue::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // Disabling drops the hand without a stop-tracking event: nothing the
    // user let go of is to be acted on.
    if (!enabled)
        FTracking = false;
    Updated();
}

void TSliderValue::BeginTracking()
{
    if (FEnabled && !FTracking) {
        FTracking = true;
        Updated();
    }
}

void TSliderValue::TrackTo(int value)
{
    if (FTracking)
        Move(value);
}

void TSliderValue::EndTracking()
{
    if (!FTracking)
        return;
    FTracking = false;
    // A maximum lowered while the thumb was held takes effect now.
    Move(FValue);
    Updated();
    if (OnStopTracking)
        OnStopTracking();
}

} // namespace zarlo
