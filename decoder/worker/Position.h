// The position heard, published by the worker and read by ESGetPos on the
// owner's thread without a lock.
//
// The worker counts the frames it has handed to the output; a live device
// still holds some of them. The position heard is the count less what the
// device holds: the moment it will have played them all out, from the
// sound server's own latency figure or, for libout123 devices, an estimate
// (TDevice). The count runs within one format part of the stream, at that
// part's rate, after the time of the parts before it (the base).
#pragma once

#include <atomic>
#include <cstdint>

namespace zarlo::elamp {

class TPositionClock {
public:
    // Worker: the frames handed to the output, the moment a live device
    // will have played them all (steady clock, ns; 0: nothing held), the
    // frames heard the position does not go below, and the count's part.
    void Store(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames, std::int64_t baseUs, long rate);
    // Worker: the position stands at `heard` frames until the next Store
    // (a pause of the server's stream).
    void Freeze(std::int64_t heard);
    // Any thread: the frames heard of the count; with base and rate, the
    // count's start in time and its rate.
    std::int64_t HeardFrames(std::int64_t* baseUs = nullptr, std::int64_t* rate = nullptr) const;
    // Any thread: the time heard in milliseconds; -1 without a rate.
    std::int64_t HeardMs() const;
    // The frames handed to the output, and when they will all be heard.
    std::int64_t Written() const { return FFramePos.load(); }
    std::int64_t DrainEndNs() const { return FDrainEndNs.load(); }

private:
    // Written together by the worker under FPosSeq (odd while being
    // written); a reader that saw the sequence change reads again.
    std::atomic<std::int64_t> FFramePos{0};
    std::atomic<std::int64_t> FDrainEndNs{0};
    std::atomic<std::int64_t> FBaseUs{0};
    std::atomic<std::int32_t> FPosRate{0};
    // The frames heard when playing resumed: a stream that ran dry during
    // the pause holds silence ahead of the new sound, which the server's
    // latency figure counts, so the position does not go below it.
    std::atomic<std::int64_t> FHeardFloor{0};
    // The frames heard when the sound server's stream was silenced by a
    // pause (-1: not silenced): the position stands there until Resume.
    std::atomic<std::int64_t> FFrozenHeard{-1};
    std::atomic<std::uint32_t> FPosSeq{0};
};

} // namespace zarlo::elamp
