// The level meter's measure: from the sample blocks the decoder module is
// playing, a left and a right level (peak above the block's mean) and their
// full scale, for the two gauges of the player panel.
//
// Threads: Output, OutputInit and OutputDone run on the module's playing
// thread. They store plain integers atomically and call the post procedure,
// nothing else: no allocation and no lock. The post procedure is called
// only when the previous post has been taken (TakeLevels), so a slow
// user-interface thread gets one message, not a queue of them. TakeLevels
// runs on the user-interface thread and may see a newer block than the one
// that posted; it always shows the newest values.
#pragma once

#include <atomic>
#include <cstdint>

namespace zarlo {

struct TLevels {
    int Left = 0, Right = 0;       // levels of the last measured block
    int MaxLeft = 0, MaxRight = 0; // full scale: 65535 after 16-bit, 255 after other blocks
};

class TLevelMeter {
public:
    using TPostProc = void (*)(void* context);
    // The procedure that posts the level message to the window; set it
    // before the module plays.
    void SetPost(TPostProc post, void* context) noexcept
    {
        FPost = post;
        FPostContext = context;
    }

    // One played block. Every second block after output start is measured
    // (the 2nd, 4th, ...). 16-bit samples are signed little-endian and are
    // shifted by 32768 into 0..65535; other sample sizes are read as
    // unsigned bytes. With two channels the samples alternate left, right;
    // any other channel count is measured as one channel shown on both
    // gauges. A block without one whole sample per channel, or with no
    // channel, is counted but not measured.
    void Output(const void* sampleData, int sBits, int channels, int size) noexcept;
    // Output starts or ends: both levels 0, block count 0, maxima kept.
    void OutputInit() noexcept { Reset(); }
    void OutputDone() noexcept { Reset(); }

    // The newest values; allows the next post.
    TLevels TakeLevels() noexcept;

private:
    void Reset() noexcept;
    void Post() noexcept;

    std::atomic<std::int32_t> FLevelLeft{0}, FLevelRight{0}, FLevelMaxLeft{0}, FLevelMaxRight{0};
    std::atomic<std::int32_t> FOutputBlockCount{0};
    std::atomic<bool> FPosted{false};
    TPostProc FPost = nullptr;
    void* FPostContext = nullptr;
};

} // namespace zarlo
