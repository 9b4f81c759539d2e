// The sound server's playback stream (see PulseOutput.h).
#include "decoder/sinks/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>

namespace zarlo::elamp {
namespace {

using TSteady = std::chrono::steady_clock;

// How long the worker waits for the server: to connect or start a stream,
// for an operation's answer, and for a full stream to take more (a server
// that stops answering, hung or gone without closing its socket, then
// counts as failed instead of holding the worker for ever).
constexpr int ConnectMs = 5000, OperationMs = 2000;
constexpr auto StallTime = std::chrono::seconds(5);

void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

// With the loop locked: a wake-up of the loop after ms, so that a wait for
// the server's answer ends by then; Passed tells whether it is over.
class TDeadline {
public:
    TDeadline(pa_threaded_mainloop* loop, int ms) :
        FApi(pa_threaded_mainloop_get_api(loop)),
        FEnd(TSteady::now() + std::chrono::milliseconds(ms))
    {
        timeval tv{};
        pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(ms) * 1000);
        FEvent = FApi->time_new(FApi, &tv, &Wake, loop);
    }
    ~TDeadline()
    {
        if (FEvent)
            FApi->time_free(FEvent);
    }
    TDeadline(const TDeadline&) = delete;
    TDeadline& operator=(const TDeadline&) = delete;
    bool Passed() const { return TSteady::now() >= FEnd; }

private:
    static void Wake(pa_mainloop_api*, pa_time_event*, const timeval*, void* loop)
    {
        Signal(static_cast<pa_threaded_mainloop*>(loop));
    }
    pa_mainloop_api* FApi;
    TSteady::time_point FEnd;
    pa_time_event* FEvent = nullptr;
};

void ContextState(pa_context*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }
void StreamState(pa_stream*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }
void OperationDone(pa_stream*, int, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }

// With the loop locked: waits until a context or stream is ready (true)
// or has failed, or the server has not answered within ConnectMs.
template <class FState, class TState, class FGood>
bool WaitReady(pa_threaded_mainloop* loop, FState state, TState ready, FGood good)
{
    const TDeadline deadline(loop, ConnectMs);
    for (;;) {
        const TState st = state();
        if (st == ready)
            return true;
        if (!good(st) || deadline.Passed())
            return false;
        pa_threaded_mainloop_wait(loop);
    }
}

} // namespace

bool TPulseOutput::Connect()
{
    if (FContext)
        return true;
    if (!FLoop) {
        FLoop = pa_threaded_mainloop_new();
        if (!FLoop || pa_threaded_mainloop_start(FLoop) < 0) {
            if (FLoop)
                pa_threaded_mainloop_free(FLoop);
            FLoop = nullptr;
            return false;
        }
    }
    pa_threaded_mainloop_lock(FLoop);
    pa_context* c = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "zarlo");
    bool ready = false;
    if (c) {
        pa_context_set_state_callback(c, &ContextState, FLoop);
        ready = pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
                WaitReady(
                    FLoop, [c] { return pa_context_get_state(c); }, PA_CONTEXT_READY,
                    [](pa_context_state_t st) { return PA_CONTEXT_IS_GOOD(st) != 0; });
        if (!ready) {
            pa_context_set_state_callback(c, nullptr, nullptr);
            pa_context_disconnect(c);
            pa_context_unref(c);
            c = nullptr;
        }
    }
    FContext = c;
    pa_threaded_mainloop_unlock(FLoop);
    return ready;
}

bool TPulseOutput::Start(long rate, int channels, bool isFloat, double bufferSeconds, const std::string& sink)
{
    End();
    if (FStalled)
        Close(); // a server that stopped answering: connect again
    FStalled = false;
    FLastWritable = static_cast<std::size_t>(-1);
    FProgressAt = TSteady::now();
    if (!Connect())
        return false;
    pa_sample_spec sampleFormat{};
    sampleFormat.format = isFloat ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16NE;
    sampleFormat.rate = static_cast<std::uint32_t>(rate);
    sampleFormat.channels = static_cast<std::uint8_t>(channels);
    if (!pa_sample_spec_valid(&sampleFormat))
        return false;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength =
        static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(bufferSeconds * 1e6), &sampleFormat));
    // Playing starts (and, after running dry, goes on) once the buffer is
    // full: the worker fills it at once; the song's end is triggered.
    attr.prebuf = static_cast<std::uint32_t>(-1);
    // The server asks for more once a quarter of the buffer is free (the
    // worker's refill), not at every few milliseconds of sound it plays:
    // each ask wakes the client's event thread.
    attr.minreq = attr.tlength / 4;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pa_threaded_mainloop_lock(FLoop);
    bool ok = false;
    pa_stream* s = pa_stream_new(FContext, "zarlo", &sampleFormat, nullptr);
    if (s) {
        pa_stream_set_state_callback(s, &StreamState, FLoop);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                          PA_STREAM_ADJUST_LATENCY);
        ok =
            pa_stream_connect_playback(s, sink.empty() ? nullptr : sink.c_str(), &attr, flags, nullptr, nullptr) >= 0 &&
            WaitReady(
                FLoop, [s] { return pa_stream_get_state(s); }, PA_STREAM_READY,
                [](pa_stream_state_t st) { return PA_STREAM_IS_GOOD(st) != 0; });
        if (!ok) {
            pa_stream_set_state_callback(s, nullptr, nullptr);
            pa_stream_disconnect(s);
            pa_stream_unref(s);
            s = nullptr;
        }
    }
    FStream = s;
    FCorked = false;
    const pa_buffer_attr* got = s ? pa_stream_get_buffer_attr(s) : nullptr;
    FTargetBytes = got ? got->tlength : 0;
    const bool contextLost = !ok && (!PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)) || !s);
    pa_threaded_mainloop_unlock(FLoop);
    if (contextLost)
        Close(); // the next start connects again
    return ok;
}

void TPulseOutput::End()
{
    if (!FStream)
        return;
    pa_threaded_mainloop_lock(FLoop);
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
    FStream = nullptr;
    FCorked = false;
    pa_threaded_mainloop_unlock(FLoop);
}

bool TPulseOutput::Healthy()
{
    if (!FStream || FStalled)
        return false;
    pa_threaded_mainloop_lock(FLoop);
    const bool ok = pa_stream_get_state(FStream) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(FLoop);
    return ok;
}

std::size_t TPulseOutput::Writable()
{
    if (!FStream || FStalled)
        return 0;
    pa_threaded_mainloop_lock(FLoop);
    std::size_t n = pa_stream_get_state(FStream) == PA_STREAM_READY ? pa_stream_writable_size(FStream) : 0;
    pa_threaded_mainloop_unlock(FLoop);
    n = n == static_cast<std::size_t>(-1) ? 0 : n;
    // A playing stream takes more as the server plays it: one whose room
    // stands still for StallTime while the worker waits for it has a server
    // that no longer plays.
    const auto now = TSteady::now();
    if (n != FLastWritable || FCorked)
        FProgressAt = now;
    else if (now - FProgressAt > StallTime)
        FStalled = true;
    FLastWritable = n;
    return FStalled ? 0 : n;
}

bool TPulseOutput::Write(const void* data, std::size_t bytes)
{
    if (!FStream || FStalled)
        return false;
    pa_threaded_mainloop_lock(FLoop);
    const bool ok = pa_stream_get_state(FStream) == PA_STREAM_READY &&
                    pa_stream_write(FStream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) >= 0;
    pa_threaded_mainloop_unlock(FLoop);
    return ok;
}

bool TPulseOutput::WaitFor(pa_operation* op)
{
    if (!op)
        return false;
    const TDeadline deadline(FLoop, FStalled ? 0 : OperationMs);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && pa_stream_get_state(FStream) == PA_STREAM_READY) {
        if (deadline.Passed()) {
            // No answer: the server stopped answering, the stream failed.
            pa_operation_cancel(op);
            FStalled = true;
            break;
        }
        pa_threaded_mainloop_wait(FLoop);
    }
    pa_operation_unref(op);
    return !FStalled;
}

void TPulseOutput::Flush()
{
    if (!FStream)
        return;
    pa_threaded_mainloop_lock(FLoop);
    WaitFor(pa_stream_flush(FStream, &OperationDone, FLoop));
    pa_threaded_mainloop_unlock(FLoop);
}

void TPulseOutput::Trigger()
{
    if (!FStream)
        return;
    pa_threaded_mainloop_lock(FLoop);
    WaitFor(pa_stream_trigger(FStream, &OperationDone, FLoop));
    pa_threaded_mainloop_unlock(FLoop);
}

void TPulseOutput::Cork(bool silent)
{
    if (!FStream || FCorked == silent)
        return;
    pa_threaded_mainloop_lock(FLoop);
    WaitFor(pa_stream_cork(FStream, silent ? 1 : 0, &OperationDone, FLoop));
    FCorked = silent;
    FProgressAt = TSteady::now(); // playing on, the stream takes more from now
    pa_threaded_mainloop_unlock(FLoop);
}

std::int64_t TPulseOutput::PendingMicros(bool fresh)
{
    if (!FStream)
        return -1;
    pa_threaded_mainloop_lock(FLoop);
    if (fresh)
        WaitFor(pa_stream_update_timing_info(FStream, &OperationDone, FLoop));
    pa_usec_t usec = 0;
    int negative = 0;
    const bool ok = pa_stream_get_latency(FStream, &usec, &negative) >= 0;
    pa_threaded_mainloop_unlock(FLoop);
    if (!ok)
        return -1;
    return negative ? 0 : static_cast<std::int64_t>(usec);
}

void TPulseOutput::Close()
{
    End();
    if (FLoop) {
        pa_threaded_mainloop_lock(FLoop);
        if (FContext) {
            pa_context_set_state_callback(FContext, nullptr, nullptr);
            pa_context_disconnect(FContext);
            pa_context_unref(FContext);
            FContext = nullptr;
        }
        pa_threaded_mainloop_unlock(FLoop);
        pa_threaded_mainloop_stop(FLoop);
        pa_threaded_mainloop_free(FLoop);
        FLoop = nullptr;
    }
}

} // namespace zarlo::elamp
