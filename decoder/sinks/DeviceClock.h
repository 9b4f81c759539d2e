// The clock of a live output device: what it still holds and when it will
// have room, estimated from the writes alone. Used by the worker only.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace zarlo::elamp {

// Sound written to a device that may block per call: the most a command
// waits for.
constexpr std::int64_t kPieceMs = 10;
// The smallest piece written at a time: 64 frames, for rates so low that
// kPieceMs holds fewer.
constexpr std::int64_t kMinPieceFrames = 64;

using TClock = std::chrono::steady_clock;

inline std::int64_t Nanos(TClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// What a live output device still holds, estimated from the writes alone:
// libout123 does not tell. Once playing, the device takes `rate` frames a
// second while it holds any, and a write that has to wait finds it full.
// Its capacity is learnt from the first write that waits after the device
// starts: the sound server starts playing once its buffer is full, so what
// was written until then is the capacity. Until then the capacity asked for
// when the device was opened caps the estimate. The sound server's own
// latency behind that buffer is not known here and is not subtracted.
// Worker-only; the result is the moment the device will run empty.
class TDevice {
public:
    // When the device starts; a capacity learnt before is kept while the
    // rate and the buffer asked for stay the same.
    void Start(long rate, std::int64_t nominalFrames)
    {
        if (rate != FRate || nominalFrames != FNominal)
            FCapacity = 0;
        FRate = rate;
        FNominal = nominalFrames;
        Empty();
    }
    // After the device dropped what it held, or stopped.
    void Empty()
    {
        FHeld = 0;
        FStamp = TClock::now();
    }
    // A write of `frames` that started at `before` and returned at `after`;
    // gives the moment the device will be empty.
    TClock::time_point Wrote(std::int64_t frames, TClock::time_point before, TClock::time_point after)
    {
        const double perSec = double(FRate);
        FHeld = std::max(0.0, FHeld - Seconds(before - FStamp) * perSec);
        const bool waited = Seconds(after - before) * 1000.0 >= kPieceMs / 2.0;
        if (waited && FCapacity == 0)
            FCapacity = FHeld + double(frames);
        const double cap = FCapacity > 0 ? FCapacity : double(FNominal);
        if (waited)
            FHeld = cap;
        else
            FHeld = std::min(cap, std::max(0.0, FHeld + double(frames) - Seconds(after - before) * perSec));
        FStamp = after;
        return after + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(FHeld / perSec));
    }
    // When the device will have room for `frames` and a margin of two more
    // pieces, so that the write does not wait: the worker waits for that
    // moment where a command can reach it. Now while the capacity is not
    // known yet (that write waits, and the capacity is learnt).
    TClock::time_point RoomFor(std::int64_t frames, TClock::time_point now) const
    {
        if (FCapacity <= 0)
            return now;
        const double perSec = double(FRate);
        const double held = std::max(0.0, FHeld - Seconds(now - FStamp) * perSec);
        const double over = held + 3.0 * double(frames) - FCapacity;
        if (over <= 0)
            return now;
        return now + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(over / perSec));
    }

private:
    static double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }
    long FRate = 0;
    std::int64_t FNominal = 0;
    double FCapacity = 0;
    double FHeld = 0;
    TClock::time_point FStamp{};
};

} // namespace zarlo::elamp
