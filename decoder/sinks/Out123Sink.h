// The sink of libout123: the sound devices it drives (where the sound
// server's own stream is not to be had) and its WAV file writer. A device
// cannot be silenced without losing what it holds, and does not tell what
// it holds: the device clock (DeviceClock.h) estimates it from the writes.
// Worker-only.
#pragma once

#include <out123.h>

#include <cstdint>
#include <vector>

#include "decoder/sinks/Sink.h"

namespace zarlo::elamp {

class TOut123Sink final : public TSink {
public:
    TOut123Sink() = default;
    ~TOut123Sink() override;
    TOut123Sink(const TOut123Sink&) = delete;
    TOut123Sink& operator=(const TOut123Sink&) = delete;

    // Makes the output handle; false when libout123 refused.
    bool Init();

    bool Start(const TSampleFormat& format, const TSinkTarget& target) override;
    bool Restart(const TSampleFormat& format) override;
    bool Live() const override { return FLive; }
    bool ServerClock() const override { return false; }
    TClock::time_point RoomFor(TClock::time_point now) override;
    bool Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs) override;
    std::int64_t PendingMicros(bool) override { return -1; }
    void Drop() override;
    void PlayOutHeld() override {}
    void Silence(bool) override {}
    void Finish(bool drain) override;
    void Close() override;

private:
    // The frames of one write: about kPieceMs of sound, so that a command
    // waits at most that long for a write that blocks.
    std::int64_t PieceFrames() const { return std::max(kMinPieceFrames, FFormat.Rate * kPieceMs / 1000); }
    // Opens the driver for the target unless it is open already.
    bool OpenDriver(const std::string& driver, const std::string& device, double seconds);
    // The device's encoding for the format (its driver open, not started):
    // floating point where the format has it and the device takes it, else
    // 16 bits (FShort: floating-point samples are made 16-bit as written).
    int DeviceEncoding(const TSampleFormat& format);
    // Plays floating-point samples as 16-bit ones; the source bytes taken.
    std::size_t PlayShort(const unsigned char* data, std::size_t bytes);

    out123_handle* FAo = nullptr;
    TDevice FClock;
    TSampleFormat FFormat;
    bool FLive = false;                   // the device plays in real time (not a file)
    bool FToFile = false;                 // the WAV writer
    double FSeconds = 0;                  // the buffer asked for
    std::string FOpenDriver, FOpenDevice; // the driver currently open
    bool FDriverOpen = false;
    // A live device left started between songs (see TSink::Finish), for
    // the next song of the same format.
    bool FIdle = false;
    TSampleFormat FIdleFormat;
    bool FShort = false;
    std::vector<std::int16_t> FShortBuf;
};

} // namespace zarlo::elamp
