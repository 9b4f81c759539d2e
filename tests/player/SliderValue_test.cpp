// The sliders' value rules: clamping, change events only on a change, the
// user's hand on the thumb, and the guarded maximum.
#include <gtest/gtest.h>

#include "player/SliderValue.h"

namespace zarlo {
namespace {

struct TCounted {
    TSliderValue V{0, 300, 1, 0};
    int Changes = 0, Stops = 0;
    TCounted()
    {
        V.OnChange = [this] { ++Changes; };
        V.OnStopTracking = [this] { ++Stops; };
    }
};

TEST(SliderValue, ValueIsClampedAndChangesOnlyOnAChange)
{
    struct {
        int Set, Value, Changes;
    } const steps[] = {{10, 10, 1}, {10, 10, 1}, {-5, 0, 2}, {999, 300, 3}, {300, 300, 3}};
    TCounted s;
    for (const auto& st : steps) {
        s.V.SetValue(st.Set);
        EXPECT_EQ(s.V.Value(), st.Value) << st.Set;
        EXPECT_EQ(s.Changes, st.Changes) << st.Set;
    }
}

TEST(SliderValue, AMaximumBelowMinimumPlusIncrementIsIgnored)
{
    TCounted s;
    s.V.SetValue(250);
    s.V.SetMax(0);
    EXPECT_EQ(s.V.Max(), 300);
    s.V.SetMax(1);
    EXPECT_EQ(s.V.Max(), 1);
    EXPECT_EQ(s.V.Value(), 1) << "the value stays within the new limits";
    TSliderValue volume(0, 65535, 100, 65535);
    volume.SetMax(99);
    EXPECT_EQ(volume.Max(), 65535);
}

TEST(SliderValue, ProgramValuesWaitWhileTheUserHoldsTheThumb)
{
    TCounted s;
    s.V.BeginTracking();
    s.V.TrackTo(120);
    s.V.SetValue(40);
    EXPECT_EQ(s.V.Value(), 120);
    EXPECT_EQ(s.Changes, 1);
    EXPECT_EQ(s.Stops, 0);
    s.V.EndTracking();
    EXPECT_EQ(s.Stops, 1);
    s.V.SetValue(40);
    EXPECT_EQ(s.V.Value(), 40);

    // A disabled slider takes no hand; disabling drops it without an event.
    s.V.SetEnabled(false);
    s.V.BeginTracking();
    EXPECT_FALSE(s.V.Tracking());
    s.V.SetEnabled(true);
    s.V.BeginTracking();
    s.V.SetEnabled(false);
    s.V.EndTracking();
    EXPECT_EQ(s.Stops, 1);
}

} // namespace
} // namespace zarlo
