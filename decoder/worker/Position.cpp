/*
 * Works out the position from the worker's last stored state and the present time, so it advances
 * between stores. Readers copy the fields as one snapshot and retry if a write overlaps, which
 * keeps count, base and rate matched. The paired sequence increments rely on a single writing
 * thread.
 */
#include "decoder/worker/Position.h"

#include <algorithm>
#include <thread>

#include "decoder/sinks/DeviceClock.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

void TPositionClock::Store(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames, std::int64_t baseUs,
                           long rate)
{
    FPosSeq.fetch_add(1);
    FFramePos.store(frames);
    FDrainEndNs.store(drainEndNs);
    FHeardFloor.store(floorFrames);
    // Ends a freeze; otherwise HeardFrames would go on returning the frozen count.
    FFrozenHeard.store(-1);
    FBaseUs.store(baseUs);
    FPosRate.store(static_cast<std::int32_t>(rate));
    FPosSeq.fetch_add(1);
}

void TPositionClock::Freeze(std::int64_t heard)
{
    FPosSeq.fetch_add(1);
    // A negative count would read as not frozen, so it is raised to 0.
    FFrozenHeard.store(std::max<std::int64_t>(0, heard));
    FPosSeq.fetch_add(1);
}

std::int64_t TPositionClock::HeardMs() const
{
    std::int64_t baseUs = 0, rate = 0;
    const std::int64_t frames = HeardFrames(&baseUs, &rate);
    return rate > 0 ? (baseUs + FramesToUs(frames, rate)) / 1000 : -1;
}

std::int64_t TPositionClock::HeardFrames(std::int64_t* baseUs, std::int64_t* rate) const
{
    for (;;) {
        const std::uint32_t seq = FPosSeq.load();
        if (seq & 1u) {
            std::this_thread::yield();
            continue;
        }
        const std::int64_t written = FFramePos.load();
        const std::int64_t drainEnd = FDrainEndNs.load();
        const std::int64_t floor = FHeardFloor.load();
        const std::int64_t frozen = FFrozenHeard.load();
        const std::int64_t base = FBaseUs.load();
        const std::int64_t posRate = FPosRate.load();
        // The copies may mix two writes, so the caller's outputs are set only after this check.
        if (FPosSeq.load() != seq)
            continue;
        if (baseUs)
            *baseUs = base;
        if (rate)
            *rate = posRate;
        if (frozen >= 0)
            return frozen;
        const std::int64_t leftNs = drainEnd - Nanos(TClock::now());
        if (drainEnd == 0 || leftNs <= 0)
            return written;
        // With 88200 frames written at 44100 Hz and 0.5 s left, 22050 are held and 66150 heard.
        const std::int64_t held = leftNs * posRate / 1000000000;
        return std::max<std::int64_t>(floor, written - held);
    }
}

} // namespace zarlo::elamp
