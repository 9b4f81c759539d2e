// The command channel between the owner's thread and the worker, and the
// worker's loop: it carries out one command at a time and, while playing,
// writes the sound in pieces with the command queue open between them.
#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "decoder/worker/Decoder.h"

namespace zarlo::elamp {

bool TDecoder::Init()
{
    // The general source is made now, so that a decoding library that
    // refuses shows at once; the others when a song of theirs opens.
    const TSourceKind& general = GeneralSourceKind();
    FSource = general.Make();
    FSourceKind = &general;
    if (!FSource || !FOut123.Init())
        return false;
    try {
        FThread = std::thread([this] { Worker(); });
    } catch (...) {
        return false;
    }
    // Once the thread is known, a priority set right after this call
    // reaches it at once.
    std::unique_lock<std::mutex> lk(FLock);
    FDoneCv.wait(lk, [this] { return FStarted; });
    return true;
}

void TDecoder::Shutdown()
{
    Run(TCommand::Quit);
    if (FThread.joinable())
        FThread.join();
}

bool TDecoder::OnWorker() const { return std::this_thread::get_id() == FThread.get_id(); }

bool TDecoder::Run(TCommand cmd, std::int64_t arg)
{
    // A procedure called on the worker that asks for a command would wait
    // for itself.
    if (OnWorker())
        return Fail(esErrMode);
    std::unique_lock<std::mutex> lk(FLock);
    FDoneCv.wait(lk, [this] { return FCmd == TCommand::None; });
    FCmd = cmd;
    FCmdArg = arg;
    FCmdDone = false;
    FCmdPending.store(true, std::memory_order_release);
    FWake.notify_one();
    FDoneCv.wait(lk, [this] { return FCmdDone; });
    FCmd = TCommand::None;
    FDoneCv.notify_all();
    return FCmdResult;
}

void TDecoder::Worker()
{
#if defined(__linux__)
    FThreadId.store(static_cast<long>(::syscall(SYS_gettid)));
#endif
    ApplyPriority();
    std::unique_lock<std::mutex> lk(FLock);
    FStarted = true;
    FDoneCv.notify_all();
    for (;;) {
        if (CommandWaiting()) {
            const TCommand cmd = FCmd;
            const std::int64_t arg = FCmdArg;
            // The owner waits for the result; the lock is free meanwhile so
            // that procedures called from here may change settings.
            lk.unlock();
            const bool result = Execute(cmd, arg);
            lk.lock();
            FCmdResult = result;
            FCmdDone = true;
            FCmdPending.store(false, std::memory_order_release);
            FDoneCv.notify_all();
            if (cmd == TCommand::Quit)
                return;
            continue;
        }
        if (FMode.load() == esModePlaying) {
            PlayingTurn(lk);
            continue;
        }
        FWake.wait(lk, [this] { return CommandWaiting(); });
    }
}

void TDecoder::PlayingTurn(std::unique_lock<std::mutex>& lk)
{
    if (FDraining) {
        // Everything is written, of the song or of the stream's format
        // before a change: the device plays out what it holds while
        // commands are still taken (a Stop or a seek ends the wait). Then
        // the song has ended, or the device starts again in the new format
        // and playing goes on.
        const TClock::time_point end{
            std::chrono::duration_cast<TClock::duration>(std::chrono::nanoseconds(FPosition.DrainEndNs()))};
        if (FWake.wait_until(lk, end, [this] { return CommandWaiting(); }))
            return;
        lk.unlock();
        const bool playOn = FFormatPending && SwitchFormat();
        if (!playOn)
            EndOutput(true);
        lk.lock();
        FDraining = false;
        if (!playOn)
            FMode.store(esModeEnded);
        return;
    }
    if (FLive) {
        const auto now = TClock::now();
        const auto room = FSink->RoomFor(now);
        if (room > now) {
            FWake.wait_until(lk, room, [this] { return CommandWaiting(); });
            return;
        }
    }
    lk.unlock();
    TakeQueued();
    FDraining = !PlayStep();
    if (FDraining && FOutputOpen && FSink->ServerClock()) {
        // Less than the start level may be held: play it, and take the
        // server's figure of when it will have been heard.
        FSink->PlayOutHeld();
        TakeServerClock(FPosition.Written());
    }
    lk.lock();
}

bool TDecoder::Execute(TCommand cmd, std::int64_t arg)
{
    switch (cmd) {
    case TCommand::Open: return DoOpen();
    case TCommand::Close: DoClose(); return true;
    case TCommand::InitStream: return DoInitStream();
    case TCommand::Play: return DoPlay();
    case TCommand::Pause: return DoPause();
    case TCommand::Resume: return DoResume();
    case TCommand::Stop:
        if (FMode.load() == esModeClosed)
            return Fail(esErrMode);
        DoStop();
        return true;
    case TCommand::Seek: return DoSeek(arg);
    case TCommand::Quit:
        DoClose();
        CloseDevice();
        return true;
    case TCommand::None: break;
    }
    return Fail(esErrInternal);
}

bool TDecoder::DoPause()
{
    if (FMode.load() == esModePaused)
        return true;
    if (FMode.load() != esModePlaying)
        return Fail(esErrMode);
    // The writes stop here. The server's stream is corked: silent at once,
    // holding what it had. A libout123 device plays out what it holds and
    // then runs dry (its pause would close a sound-server stream, which
    // first waits until it has played everything).
    if (FOutputOpen && FSink->ServerClock())
        SilenceServer();
    FMode.store(esModePaused);
    return true;
}

bool TDecoder::DoResume()
{
    if (FMode.load() == esModePlaying)
        return true;
    if (FMode.load() != esModePaused)
        return Fail(esErrMode);
    if (FOutputOpen && FSink->ServerClock())
        ResumeServer();
    else if (FSink == &FPulse)
        FResumeFloor = HeardFrames();
    FMode.store(esModePlaying);
    return true;
}

// Thread priority numbers -15 (idle) .. 15 (time critical) as nice values
// 19 .. -15, given to one thread. Raising the priority needs rights an
// ordinary user lacks; the refusal is not an error, the thread then keeps
// the normal priority.
void SetThreadPriority(long tid, int priority)
{
#if defined(__linux__)
    if (tid == 0)
        return;
    const int p = std::clamp(priority, -15, 15);
    const int nice = p <= -15 ? 19 : p < 0 ? std::min(19, -p * 5) : p >= 15 ? -15 : std::max(-15, -p * 5);
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0 && nice < 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 0);
#else
    (void)tid;
    (void)priority;
#endif
}

void TDecoder::ApplyPriority() { SetThreadPriority(FThreadId.load(), FPriority.load()); }

} // namespace zarlo::elamp
