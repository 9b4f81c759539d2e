// A sink: where the worker's sound goes, behind one interface: the sound
// server's own stream (PulseSink.h), libout123's devices and its WAV writer
// (Out123Sink.h). The output procedure (OutputProcedure.h) gets every block
// besides, or alone in omCallback mode.
//
// Threads. A sink is used by the worker thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decoder/sinks/DeviceClock.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

// Where a sink plays: the device (sound-server sink) by name, empty for the
// default; or, for the WAV writer, the file.
struct TSinkTarget {
    std::string Device;
    std::string File;
    bool ToFile = false;
    // The buffer asked for, as that much sound.
    double Seconds = 0;
};

class TSink {
public:
    virtual ~TSink() = default;

    // Starts playing samples of format at target. A live stream kept idle
    // from the song before (see Finish) plays on where the format and the
    // target are the same. false when the device refused.
    virtual bool Start(const TSampleFormat& format, const TSinkTarget& target) = 0;
    // The format changes midway: the device starts again in the new one
    // (what it still held was waited for). false when it refused; the sink
    // is then not started.
    virtual bool Restart(const TSampleFormat& format) = 0;
    // It plays in real time (not into a file).
    virtual bool Live() const = 0;
    // What it holds is the server's own figure (PendingMicros), and it can
    // be silenced at once keeping what it holds (Silence). Otherwise a
    // write tells when the sound written will have played out.
    virtual bool ServerClock() const = 0;
    // When it will have room for its next piece without the write waiting:
    // now when it has, or when that is not known.
    virtual TClock::time_point RoomFor(TClock::time_point now) = 0;
    // Writes one piece of at most bytes (whole frames), as much as the sink
    // takes at a time: taken gets what it took (0 while it has no room yet);
    // for a live sink without a server clock,
    // heardByNs gets the moment (steady clock, ns) it will have played out
    // all it holds. false when the device failed.
    virtual bool Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs) = 0;
    // Microseconds of written sound not heard yet (-1: not known); fresh
    // asks the server first.
    virtual std::int64_t PendingMicros(bool fresh) = 0;
    // Drops what it holds (a seek).
    virtual void Drop() = 0;
    // Plays what it holds even below its start level (the song's end).
    virtual void PlayOutHeld() = 0;
    // Silences it at once keeping what it holds (true), or plays on (false);
    // only where ServerClock().
    virtual void Silence(bool silent) = 0;
    // The output ends: drain (the song played to its end, already waited
    // for on a live device) or drop what it holds. A live device stays
    // started, idle, for the next song (stopping a sound-server stream
    // waits until it has played out); a file is finished and closed.
    virtual void Finish(bool drain) = 0;
    // Ends the device and whatever it kept.
    virtual void Close() = 0;
};

} // namespace zarlo::elamp
