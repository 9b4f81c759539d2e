// The sink of the sound server's own stream (TPulseOutput): written without
// ever blocking, its figure of what it holds is the server's, a pause corks
// it (silent at once, keeping what it holds), and ending it does not wait
// for it to play out. Worker-only.
#pragma once

#include "decoder/sinks/PulseOutput.h"
#include "decoder/sinks/Sink.h"

namespace zarlo::elamp {

// The stream is topped up once this share of its buffer is free, and then
// filled up: a few wake-ups a second (8 at the 0.5 s buffer) instead of
// one per kPieceMs, while it still holds the rest. Its writes never wait,
// so a command waits no longer for a large piece than for a small one.
constexpr double kServerRefillShare = 0.25;

class TPulseSink final : public TSink {
public:
    bool Start(const TSampleFormat& format, const TSinkTarget& target) override;
    bool Restart(const TSampleFormat& format) override;
    bool Live() const override { return true; }
    bool ServerClock() const override { return true; }
    TClock::time_point RoomFor(TClock::time_point now) override;
    bool Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs) override;
    std::int64_t PendingMicros(bool fresh) override { return FStream.PendingMicros(fresh); }
    void Drop() override;
    void PlayOutHeld() override { FStream.Trigger(); }
    void Silence(bool silent) override;
    void Finish(bool drain) override;
    void Close() override;

private:
    TPulseOutput FStream;
    TSampleFormat FFormat;
    std::string FDevice; // the server's sink the stream plays on
    double FSeconds = 0; // the buffer asked for
    // The room the worker waits for (kServerRefillShare), and the piece a
    // refill goes on with until the stream is full.
    std::size_t FRefillBytes = 0;
    std::size_t FPieceBytes = 0;
    bool FRefilling = true;
    std::size_t FLastRoom = 0; // what RoomFor found last
    void TakeFormat(const TSampleFormat& format);
    // The stream is started (playing, or idle since Finish: kept for the
    // next song of the same format on the same device).
    bool FActive = false;
    bool FIdle = false;
};

} // namespace zarlo::elamp
