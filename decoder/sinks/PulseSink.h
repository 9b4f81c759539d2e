// The sink of the sound server's own stream (TPulseOutput): written without
// ever blocking, its figure of what it holds is the server's, a pause corks
// it (silent at once, keeping what it holds), and ending it does not wait
// for it to play out. Worker-only.
#pragma once

#include "decoder/sinks/PulseOutput.h"
#include "decoder/sinks/Sink.h"

namespace zarlo::elamp {

class TPulseSink final : public TSink {
public:
    bool Start(const TSampleFormat& format, const TSinkTarget& target) override;
    bool Restart(const TSampleFormat& format) override;
    bool Live() const override { return true; }
    bool ServerClock() const override { return true; }
    TClock::time_point RoomFor(std::int64_t frames, TClock::time_point now) override;
    bool Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs) override;
    std::int64_t PendingMicros(bool fresh) override { return FStream.PendingMicros(fresh); }
    void Drop() override { FStream.Flush(); }
    void PlayOutHeld() override { FStream.Trigger(); }
    void Silence(bool silent) override { FStream.Cork(silent); }
    void Finish(bool drain) override;
    void Close() override;

private:
    TPulseOutput FStream;
    TSampleFormat FFormat;
    std::string FDevice; // the server's sink the stream plays on
    double FSeconds = 0; // the buffer asked for
    // The stream is started (playing, or idle since Finish: kept for the
    // next song of the same format on the same device).
    bool FActive = false;
    bool FIdle = false;
};

} // namespace zarlo::elamp
