/*
 * Turns every second block of played samples into a left and a right level and signals that new
 * values wait. Output measures a block, stores the results in atomics and calls Post; TakeLevels
 * clears the posted flag and reads them back. Reset takes the same path with zero levels, so the
 * gauges can fall when output starts or ends.
 */
#include "player/LevelMeter.h"

#include <algorithm>
#include <cstring>

namespace zarlo {

namespace {

struct TChannelSums {
    std::int64_t Sum = 0;
    int Peak = 0;
    void Add(int v) noexcept
    {
        Sum += v;
        Peak = std::max(Peak, v);
    }
    // The count must not be 0, which the check in Output ensures. With a peak of 40000 and a mean
    // of 32768, the level is 7232.
    int Level(std::int64_t count) const noexcept { return static_cast<int>(Peak - Sum / count); }
};

// Sample k of the block as an unsigned value: 16-bit samples are signed
// and shifted into 0..65535, 8-bit ones are unsigned already.
inline int Sample16(const unsigned char* bytes, std::int64_t k) noexcept
{
    std::int16_t v;
    // Copied bytewise because the block need not be aligned for 16-bit reads.
    std::memcpy(&v, bytes + 2 * k, 2);
    return v + 32768;
}
inline int Sample8(const unsigned char* bytes, std::int64_t k) noexcept { return bytes[k]; }

template <int (*Read)(const unsigned char*, std::int64_t)>
void Measure(const unsigned char* bytes, std::int64_t samples, int channels, int& left, int& right) noexcept
{
    TChannelSums l, r;
    if (channels == 2) {
        const std::int64_t frames = samples / 2;
        for (std::int64_t f = 0; f < frames; ++f) {
            l.Add(Read(bytes, 2 * f));
            r.Add(Read(bytes, 2 * f + 1));
        }
        left = l.Level(frames);
        right = r.Level(frames);
    } else {
        for (std::int64_t k = 0; k < samples; ++k)
            l.Add(Read(bytes, k));
        left = right = l.Level(samples);
    }
}

} // namespace

void TLevelMeter::Output(const void* sampleData, int sBits, int channels, int size) noexcept
{
    // Counted before the checks below, so a block that cannot be measured still keeps the
    // alternation going.
    const std::int32_t count = FOutputBlockCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count % 2 != 0)
        return;
    const bool wide = sBits == 16;
    const std::int64_t samples = size / (wide ? 2 : 1);
    // Leaves at least one whole frame to divide by: 3 bytes of 16-bit stereo make 1 sample, and 1
    // / 2 is 0, so the block is dropped and the old levels stay.
    if (channels <= 0 || !sampleData || samples / channels == 0)
        return;
    const auto* bytes = static_cast<const unsigned char*>(sampleData);
    int left = 0, right = 0;
    if (wide)
        Measure<Sample16>(bytes, samples, channels, left, right);
    else
        Measure<Sample8>(bytes, samples, channels, left, right);
    const std::int32_t full = wide ? 65535 : 255;
    FLevelMaxLeft.store(full, std::memory_order_relaxed);
    FLevelMaxRight.store(full, std::memory_order_relaxed);
    FLevelLeft.store(left, std::memory_order_relaxed);
    FLevelRight.store(right, std::memory_order_relaxed);
    Post();
}

void TLevelMeter::Reset() noexcept
{
    FLevelLeft.store(0, std::memory_order_relaxed);
    FLevelRight.store(0, std::memory_order_relaxed);
    FOutputBlockCount.store(0, std::memory_order_relaxed);
    Post();
}

void TLevelMeter::Post() noexcept
{
    // The exchange returns the old flag, so just the first call since TakeLevels posts; later
    // blocks merely replace the stored values.
    if (FPost && !FPosted.exchange(true, std::memory_order_acq_rel))
        FPost(FPostContext);
}

TLevels TLevelMeter::TakeLevels() noexcept
{
    // Cleared before the values are read: if it were cleared after them, a block stored in between
    // would find the flag set, post nothing and go unseen until a later post.
    FPosted.store(false, std::memory_order_release);
    TLevels l;
    l.Left = FLevelLeft.load(std::memory_order_relaxed);
    l.Right = FLevelRight.load(std::memory_order_relaxed);
    l.MaxLeft = FLevelMaxLeft.load(std::memory_order_relaxed);
    l.MaxRight = FLevelMaxRight.load(std::memory_order_relaxed);
    return l;
}

} // namespace zarlo
