// Output through the sound server's own interface (libpulse; PipeWire's
// server offers it too): a playback stream that the worker writes without
// ever blocking, flushes to drop what it holds, corks to silence it at once
// while keeping what it holds (the server takes back what its sink had
// already mixed of it), and disconnects at once (no play-out, unlike
// closing a libout123 stream), and whose timing report tells how much
// written sound is not heard yet.
//
// A server that stops answering (hung, or gone without closing its socket)
// is given up after a few seconds: the stream then counts as failed.
//
// Threads. Used by the worker only. libpulse runs its own event thread;
// its lock is taken only by the worker and that thread, for the length of
// one call, never by the owner's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;

namespace zarlo::elamp {

class TPulseOutput {
public:
    TPulseOutput() = default;
    ~TPulseOutput() { Close(); }
    TPulseOutput(const TPulseOutput&) = delete;
    TPulseOutput& operator=(const TPulseOutput&) = delete;

    // Connects to the server once (no server started on demand); false
    // when none answers.
    bool Connect();
    bool Connected() const { return FContext != nullptr; }
    // A new stream of 16-bit samples on the sink named (empty: the
    // server's default), holding up to bufferSeconds; an old one is ended.
    bool Start(long rate, int channels, bool isFloat, double bufferSeconds, const std::string& sink);
    bool Started() const { return FStream != nullptr; }
    // The bytes the server keeps the started stream filled to (what it made
    // of the buffer asked for; 0 when not known).
    std::size_t TargetBytes() const { return FTargetBytes; }
    // The stream is there and has not failed.
    bool Healthy();
    // Ends the stream at once; what it holds is not played.
    void End();
    // Bytes the stream takes now without waiting; 0 when it failed.
    std::size_t Writable();
    // Writes at most Writable() bytes; false when the stream failed.
    bool Write(const void* data, std::size_t bytes);
    // Drops what the stream holds.
    void Flush();
    // Starts playing what is held even when less than the start level.
    void Trigger();
    // Silences the stream at once, keeping what it holds (true), or plays
    // on from the frame where the sound stopped (false).
    void Cork(bool silent);
    bool Corked() const { return FCorked; }
    // Microseconds of written sound not heard yet (the server's latency
    // figure included); -1 when unknown. Fresh: asks the server for its
    // timing first (after a cork, the figure known before no longer holds
    // until the server's answer is in).
    std::int64_t PendingMicros(bool fresh = false);
    // Ends the stream and the connection.
    void Close();

private:
    bool WaitFor(pa_operation* op); // with the loop locked
    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    pa_stream* FStream = nullptr;
    bool FCorked = false;
    std::size_t FTargetBytes = 0;
    // The server stopped answering (an operation without an answer, or a
    // stream that took nothing for a while): the stream counts as failed
    // and the next start connects again.
    bool FStalled = false;
    std::size_t FLastWritable = static_cast<std::size_t>(-1);
    std::chrono::steady_clock::time_point FProgressAt;
};

} // namespace zarlo::elamp
