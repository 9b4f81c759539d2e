// elamp.esp: the decoder module. It decodes MPEG audio with libmpg123 and
// plays it with libout123 on a thread of its own, behind the 41 entry points
// of ElSEntryPoints.h.
//
// Threads. Every entry point is called on the owner's thread. Each decoder
// instance runs one worker thread, from ESInitModule to ESDeInitModule, and
// only the worker touches the libmpg123 and libout123 handles: the owner
// hands it a command (open, play, seek, stop, ...) and waits until it is
// done. While playing, the worker looks for a command between output pieces
// of about kPieceMs of sound, so the owner waits at most one piece and never
// for a whole block. No command waits for the device to play out what it
// holds: pausing only stops the writes (closing a sound-server stream would
// first drain it), and the end of a song is waited for with the command
// queue open. Queries (mode, position, length, volume, last error) read
// atomics and never wait. The worker holds the lock only while taking a
// command, never while it carries one out, decodes or writes sound. The
// output and input procedures are called on the worker thread.
//
// Position. The worker counts the frames it has handed to the output; a
// live device still holds some of them. ESGetPos reports the frames heard:
// the count less what the device is estimated to hold (see TDevice). So a
// pause reports the position reached by the sound that is still playing
// out, and Resume writes on from the first frame not yet written: nothing
// is dropped and nothing is played twice.
//
// Blocks. Decoding fills one block of the size set by ESSetBuffers (default
// 16384 bytes), allocated when the input is opened; volume is applied in
// place, the block goes to the output procedure, then to the device in
// pieces. Nothing is allocated per block by this module.
//
// Player modes: 0 no input, 1 opened/stopped, 2 ready (after ESInitStream or
// a seek while stopped), 3 ended, 4 playing, 5 paused.

#include <mpg123.h>
#include <out123.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "player/ElSEntryPoints.h"

ZARLO_ES_DECLARE_EXPORTS()

namespace zarlo {
namespace {

using enum TElSInputMode;
using enum TElSOutputMode;

constexpr std::int32_t kVersion = 0x00010000; // 1.0
constexpr const char* kName = "elamp MPEG audio decoder";
constexpr const char* kExts = "*.mp3;*.mp2;*.mp1;*.mpa";
// Sound written to the device per call: the most a command waits for.
constexpr std::int64_t kPieceMs = 10;
constexpr std::int32_t kMinBlock = 1024;
constexpr std::int32_t kMaxBlock = 1 << 20;
constexpr std::int32_t kMaxBuffers = 64;

enum class TCommand { None, Open, Close, InitStream, Play, Pause, Resume, Stop, Seek, Quit };

using TClock = std::chrono::steady_clock;

std::int64_t Nanos(TClock::time_point t)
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

class TDecoder;

std::mutex gInstancesLock;
std::unordered_set<const TDecoder*> gInstances;

class TDecoder {
public:
    TDecoder() = default;
    ~TDecoder()
    {
        if (FAo)
            out123_del(FAo);
        if (FMh)
            mpg123_delete(FMh);
    }

    bool Init();
    void Shutdown();

    // Owner-side calls.
    bool Run(TCommand cmd, std::int64_t arg = 0);
    bool OnWorker() const;
    bool Fail(std::int32_t code)
    {
        FLastError.store(code);
        return false;
    }

    // Settings, stored under FLock, taken by the worker when a command
    // needs them.
    std::mutex FLock;
    TElSInputMode FInputMode = imFile;
    TElSOutputMode FOutputMode = omMMSystem;
    std::string FInputName;
    std::string FOutputName;
    std::string FOutputDev;
    std::int32_t FBuffersCount = 8;
    std::int32_t FBufferSize = 16384;
    std::int32_t FStartMs = 0;
    std::int32_t FEndMs = 0;
    std::intptr_t FWindow = 0;
    bool FUseOutCB = false;
    TESOutputProc FOutProc = nullptr;
    TESOutputActionProc FActionProc = nullptr;
    void* FOutUser = nullptr;
    TESInputOpenProc FInOpen = nullptr;
    TESInputCloseProc FInClose = nullptr;
    TESInputGetSizeProc FInGetSize = nullptr;
    TESInputSeekProc FInSeek = nullptr;
    TESInputReadProc FInRead = nullptr;
    void* FInUser = nullptr;

    // State readable from any thread.
    std::atomic<std::int32_t> FMode{0};
    std::atomic<std::int32_t> FLastError{0};
    // Frames handed to the output (the decoding position) and the moment a
    // live device will have played them all (steady clock, ns; 0: nothing
    // held). Written together by the worker under FPosSeq (odd while being
    // written), read by ESGetPos.
    std::atomic<std::int64_t> FFramePos{0};
    std::atomic<std::int64_t> FDrainEndNs{0};
    std::atomic<std::uint32_t> FPosSeq{0};
    std::int64_t HeardFrames() const;
    std::atomic<std::int64_t> FLengthMs{-1};
    std::atomic<std::int32_t> FRate{0};
    std::atomic<std::int32_t> FBitrate{0};
    std::atomic<bool> FSeekable{false};
    // Left in the low half, right in the high half, as ESGetVolume gives it.
    std::atomic<std::uint32_t> FVolume{0xFFFFFFFFu};
    std::atomic<int> FPriority{0};
    std::atomic<long> FThreadId{0};

private:
    void Worker();
    bool Execute(TCommand cmd, std::int64_t arg); // on the worker, FLock free
    bool DoOpen();
    void DoClose();
    bool DoInitStream();
    bool DoPlay();
    bool DoSeek(std::int64_t ms);
    void DoStop();
    bool SeekFrame(std::int64_t frame);
    bool StartOutput();
    void EndOutput(bool drain);
    void CloseDevice();
    bool PlayStep(); // one piece of sound; false when the stream ended or failed
    void SetWritten(std::int64_t frames, std::int64_t drainEndNs);
    std::int64_t PieceFrames() const { return std::max<std::int64_t>(64, FFmtRate * kPieceMs / 1000); }
    bool DecodeBlock(); // fills FBlock; false at the end
    void ApplyVolume(std::size_t bytes);
    std::int64_t MsToFrame(std::int64_t ms) const;
    void ApplyPriority();

    static mpg123_ssize_t ReadCB(void* h, void* buf, size_t n);
    static off_t SeekCB(void* h, off_t offset, int whence);
    static void CleanupCB(void* h);

    mpg123_handle* FMh = nullptr;
    out123_handle* FAo = nullptr;
    std::thread FThread;
    std::condition_variable FWake;   // worker waits for a command
    std::condition_variable FDoneCv; // owner waits for the result
    TCommand FCmd = TCommand::None;
    std::int64_t FCmdArg = 0;
    bool FCmdDone = false;
    bool FStarted = false;
    bool FCmdResult = false;
    std::atomic<bool> FCmdPending{false};

    // Worker-only state.
    bool FOpen = false;
    bool FOutputOpen = false; // out123 device started
    bool FActionInit = false; // output-start reported to the action procedure
    bool FLive = false;       // the device plays in real time (not a file)
    bool FDraining = false;   // all written; waiting for the device to play it out
    // A live device left started between songs: stopping a sound-server
    // stream waits until it has played out, so it is kept for the next
    // song of the same format (FIdleRate, FIdleChannels).
    bool FDeviceIdle = false;
    long FIdleRate = 0;
    int FIdleChannels = 0;
    TDevice FDevice;
    double FDeviceSeconds = 0; // the device buffer asked for
    TElSOutputMode FActiveMode = omMMSystem;
    bool FActiveUseCB = false;
    TESOutputProc FActiveOut = nullptr;
    TESOutputActionProc FActiveAction = nullptr;
    void* FActiveUser = nullptr;
    std::string FOpenDriver, FOpenDevice; // the out123 driver currently open
    bool FDriverOpen = false;
    long FFmtRate = 0;
    int FFmtChannels = 0;
    std::vector<unsigned char> FBlock;
    std::size_t FBlockLen = 0, FBlockOff = 0;
    std::int64_t FEndFrame = -1;
    std::int32_t FInUserData = 0;
    bool FInOpened = false;
    // Copies of the input procedures for the reader, taken at open.
    TESInputCloseProc FRdClose = nullptr;
    TESInputSeekProc FRdSeek = nullptr;
    TESInputReadProc FRdRead = nullptr;
    void* FRdUser = nullptr;
};

// -------------------------------------------------------- life and commands

bool TDecoder::Init()
{
    int err = MPG123_OK;
    FMh = mpg123_new(nullptr, &err);
    FAo = out123_new();
    if (!FMh || !FAo)
        return false;
    mpg123_param(FMh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_param(FMh, MPG123_REMOVE_FLAGS, MPG123_FUZZY, 0.0);
    // Every rate, mono or stereo, always 16-bit signed samples.
    mpg123_format_none(FMh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(FMh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    out123_param(FAo, OUT123_ADD_FLAGS, OUT123_QUIET, 0.0, nullptr);
    out123_param(FAo, OUT123_NAME, 0, 0.0, "zarlo");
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
        if (FCmdPending.load(std::memory_order_acquire) && !FCmdDone) {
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
            if (FDraining) {
                // Everything is written: the device plays out what it holds
                // while commands are still taken (a Stop or a seek ends the
                // wait). Then the song has ended.
                const TClock::time_point end{
                    std::chrono::duration_cast<TClock::duration>(std::chrono::nanoseconds(FDrainEndNs.load()))};
                if (FWake.wait_until(lk, end, [this] { return FCmdPending.load() && !FCmdDone; }))
                    continue;
                lk.unlock();
                EndOutput(true);
                lk.lock();
                FDraining = false;
                FMode.store(esModeEnded);
                continue;
            }
            if (FLive) {
                const auto now = TClock::now();
                const auto room = FDevice.RoomFor(PieceFrames(), now);
                if (room > now) {
                    FWake.wait_until(lk, room, [this] { return FCmdPending.load() && !FCmdDone; });
                    continue;
                }
            }
            lk.unlock();
            FDraining = !PlayStep();
            lk.lock();
            continue;
        }
        FWake.wait(lk, [this] { return FCmdPending.load() && !FCmdDone; });
    }
}

bool TDecoder::Execute(TCommand cmd, std::int64_t arg)
{
    switch (cmd) {
    case TCommand::Open: return DoOpen();
    case TCommand::Close: DoClose(); return true;
    case TCommand::InitStream: return DoInitStream();
    case TCommand::Play: return DoPlay();
    case TCommand::Pause:
        if (FMode.load() == esModePaused)
            return true;
        if (FMode.load() != esModePlaying)
            return Fail(esErrMode);
        // The writes stop here; the device plays out what it holds and then
        // runs dry. libout123's pause would close a sound-server stream,
        // which first waits until it has played everything.
        FMode.store(esModePaused);
        return true;
    case TCommand::Resume:
        if (FMode.load() == esModePlaying)
            return true;
        if (FMode.load() != esModePaused)
            return Fail(esErrMode);
        FMode.store(esModePlaying);
        return true;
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

// ------------------------------------------------------------------ input

mpg123_ssize_t TDecoder::ReadCB(void* h, void* buf, size_t n)
{
    auto* d = static_cast<TDecoder*>(h);
    const std::int32_t want = static_cast<std::int32_t>(std::min<size_t>(n, INT32_MAX));
    std::int32_t got = 0;
    if (!ESTrue(d->FRdRead(d->FRdUser, d->FInUserData, buf, want, &got)))
        return -1;
    if (got < 0 || got > want)
        return -1;
    return got;
}

off_t TDecoder::SeekCB(void* h, off_t offset, int whence)
{
    auto* d = static_cast<TDecoder*>(h);
    if (!d->FRdSeek || !d->FSeekable.load())
        return -1;
    if (offset > INT32_MAX || offset < INT32_MIN)
        return -1;
    std::int32_t pos = static_cast<std::int32_t>(offset);
    const std::int32_t mode = whence == SEEK_CUR ? esSeekCur : whence == SEEK_END ? esSeekEnd : esSeekSet;
    if (!ESTrue(d->FRdSeek(d->FRdUser, d->FInUserData, &pos, mode)) || pos < 0)
        return -1;
    return pos;
}

void TDecoder::CleanupCB(void* h)
{
    auto* d = static_cast<TDecoder*>(h);
    if (d->FInOpened && d->FRdClose)
        d->FRdClose(d->FRdUser, d->FInUserData);
    d->FInOpened = false;
}

bool TDecoder::DoOpen()
{
    DoClose();
    const std::int32_t blockSize = FBufferSize;
    try {
        if (FBlock.size() != static_cast<size_t>(blockSize)) {
            FBlock.assign(static_cast<size_t>(blockSize), 0);
            FBlock.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        return Fail(esErrMemory);
    }
    int rc = MPG123_ERR;
    if (FInputMode == imFile) {
        // Only regular files: a FIFO or a device would block or never end.
        struct stat st {};
        if (FInputName.empty() || ::stat(FInputName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Fail(esErrInput);
        mpg123_replace_reader_handle(FMh, nullptr, nullptr, nullptr);
        FSeekable.store(true);
        rc = mpg123_open(FMh, FInputName.c_str());
    } else {
        if (!FInOpen || !FInRead || !FInClose)
            return Fail(esErrCallback);
        FRdClose = FInClose;
        FRdSeek = FInSeek;
        FRdRead = FInRead;
        FRdUser = FInUser;
        std::int32_t ud = 0;
        ESByteBool canSeek = 0;
        if (!ESTrue(FInOpen(FInUser, &ud, &canSeek)))
            return Fail(esErrInput);
        FInUserData = ud;
        FInOpened = true;
        FSeekable.store(canSeek != 0 && FInSeek != nullptr);
        mpg123_replace_reader_handle(FMh, &ReadCB, &SeekCB, &CleanupCB);
        rc = mpg123_open_handle(FMh, this);
        if (rc != MPG123_OK)
            CleanupCB(this);
        std::int32_t size = 0;
        if (rc == MPG123_OK && FInGetSize && ESTrue(FInGetSize(FInUser, ud, &size)) && size > 0)
            mpg123_set_filesize(FMh, size);
    }
    if (rc != MPG123_OK)
        return Fail(esErrInput);
    FOpen = true;
    long rate = 0;
    int channels = 0, enc = 0;
    if (mpg123_getformat(FMh, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || channels <= 0) {
        DoClose();
        return Fail(esErrInput);
    }
    FFmtRate = rate;
    FFmtChannels = channels;
    FRate.store(static_cast<std::int32_t>(rate));
    // The exact length needs a pass over the stream; without seeking the
    // header's estimate is what there is.
    if (FSeekable.load())
        mpg123_scan(FMh);
    const off_t samples = mpg123_length(FMh);
    FLengthMs.store(samples >= 0 ? static_cast<std::int64_t>(samples) * 1000 / rate : -1);
    mpg123_frameinfo info{};
    FBitrate.store(mpg123_info(FMh, &info) == MPG123_OK ? info.bitrate : 0);
    if (FSeekable.load() && mpg123_seek(FMh, 0, SEEK_SET) < 0) {
        DoClose();
        return Fail(esErrInput);
    }
    SetWritten(0, 0);
    FBlockLen = FBlockOff = 0;
    FMode.store(esModeOpened);
    return true;
}

void TDecoder::DoClose()
{
    if (FMode.load() != esModeClosed || FOpen)
        DoStop();
    if (FOpen)
        mpg123_close(FMh); // calls the input close procedure
    if (FInOpened)
        CleanupCB(this);
    FOpen = false;
    FLengthMs.store(-1);
    FRate.store(0);
    SetWritten(0, 0);
    FMode.store(esModeClosed);
}

std::int64_t TDecoder::MsToFrame(std::int64_t ms) const
{
    // Rounded up, so that the frame's position read back in whole
    // milliseconds gives the same number.
    const std::int64_t rate = FFmtRate;
    return (ms * rate + 999) / 1000;
}

bool TDecoder::SeekFrame(std::int64_t frame)
{
    if (frame < 0)
        frame = 0;
    // A position past the end lands at the end.
    const off_t length = mpg123_length(FMh);
    if (length >= 0 && frame > length)
        frame = length;
    const off_t got = mpg123_seek(FMh, static_cast<off_t>(frame), SEEK_SET);
    if (got < 0)
        return Fail(esErrInput);
    SetWritten(got, 0); // the caller empties a running device
    FBlockLen = FBlockOff = 0;
    FDraining = false;
    return true;
}

bool TDecoder::DoInitStream()
{
    if (FMode.load() == esModeClosed)
        return Fail(esErrMode);
    if (FMode.load() == esModePlaying || FMode.load() == esModePaused)
        DoStop();
    if (FSeekable.load()) {
        if (!SeekFrame(MsToFrame(std::max(0, FStartMs))))
            return false;
    } else if (FFramePos.load() != 0) {
        return Fail(esErrInput); // a stream that cannot seek plays once
    }
    FMode.store(esModeReady);
    return true;
}

bool TDecoder::DoSeek(std::int64_t ms)
{
    const std::int32_t mode = FMode.load();
    if (mode == esModeClosed)
        return Fail(esErrMode);
    if (!FSeekable.load())
        return Fail(esErrNotImplemented);
    if (ms < 0)
        ms = 0;
    if (!SeekFrame(MsToFrame(ms)))
        return false;
    if (FOutputOpen) {
        out123_drop(FAo);
        FDevice.Empty();
    }
    if (mode == esModeOpened || mode == esModeEnded)
        FMode.store(esModeReady);
    return true;
}

// ----------------------------------------------------------------- output

bool TDecoder::StartOutput()
{
    FActiveMode = FOutputMode;
    FActiveUseCB = FUseOutCB && FOutProc && FActionProc;
    FActiveOut = FOutProc;
    FActiveAction = FActionProc;
    FActiveUser = FOutUser;
    FLive = false;
    if (FActiveMode != omCallback) {
        std::string driver, device;
        if (FActiveMode == omFile) {
            if (FOutputName.empty())
                return Fail(esErrOutput);
            driver = "wav";
            // "-" would make the writer use standard output.
            device = FOutputName == "-" ? "./-" : FOutputName;
        } else {
            device = FOutputDev;
        }
        // About the room of BuffersCount blocks, within what devices take.
        const double bytesPerSec = double(FFmtRate) * FFmtChannels * 2;
        const double seconds = std::clamp(double(FBuffersCount) * FBufferSize / bytesPerSec, 0.05, 0.5);
        const bool sameDriver = FDriverOpen && driver == FOpenDriver && device == FOpenDevice && FActiveMode != omFile;
        const bool reuse = sameDriver && FDeviceIdle && FIdleRate == FFmtRate && FIdleChannels == FFmtChannels;
        if (!sameDriver)
            CloseDevice();
        else if (FDeviceIdle && !reuse) {
            out123_drop(FAo);
            out123_stop(FAo);
            FDeviceIdle = false;
        }
        if (!FDriverOpen) {
            out123_param(FAo, OUT123_DEVICEBUFFER, 0, seconds, nullptr);
            if (out123_open(FAo, driver.empty() ? nullptr : driver.c_str(),
                            device.empty() ? nullptr : device.c_str()) != 0)
                return Fail(esErrOutput);
            FDriverOpen = true;
            FOpenDriver = driver;
            FOpenDevice = device;
        }
        if (!reuse && out123_start(FAo, FFmtRate, FFmtChannels, MPG123_ENC_SIGNED_16) != 0) {
            out123_close(FAo);
            FDriverOpen = false;
            return Fail(esErrOutput);
        }
        FDeviceIdle = false;
        FOutputOpen = true;
        long props = 0;
        FLive = out123_getparam_int(FAo, OUT123_PROPFLAGS, &props) == 0 && (props & OUT123_PROP_LIVE) != 0;
        FDeviceSeconds = seconds;
        FDevice.Start(FFmtRate, static_cast<std::int64_t>(seconds * double(FFmtRate)));
    }
    FDraining = false;
    if (FActiveUseCB) {
        FActiveAction(1, FActiveUser);
        FActionInit = true;
    }
    return true;
}

void TDecoder::EndOutput(bool drain)
{
    if (FOutputOpen) {
        if (FLive && FActiveMode != omFile) {
            // Kept started (see FDeviceIdle). At the end of a song the
            // worker has already waited for the device to play out.
            if (!drain)
                out123_drop(FAo);
            FDeviceIdle = true;
            FIdleRate = FFmtRate;
            FIdleChannels = FFmtChannels;
        } else {
            if (drain)
                out123_drain(FAo);
            else
                out123_drop(FAo);
            out123_stop(FAo); // a WAV file gets its sizes here
            if (FActiveMode == omFile) {
                out123_close(FAo);
                FDriverOpen = false;
            }
        }
        FOutputOpen = false;
        FDevice.Empty();
        SetWritten(FFramePos.load(), 0);
    }
    if (FActionInit) {
        FActionInit = false;
        FActiveAction(0, FActiveUser);
    }
}

void TDecoder::CloseDevice()
{
    if (FDeviceIdle) {
        out123_drop(FAo);
        out123_stop(FAo);
        FDeviceIdle = false;
    }
    if (FDriverOpen)
        out123_close(FAo);
    FDriverOpen = false;
}

void TDecoder::DoStop()
{
    const std::int32_t mode = FMode.load();
    if (mode == esModePlaying || mode == esModePaused) {
        const std::int64_t heard = HeardFrames();
        EndOutput(false);
        // What was decoded but not yet heard (not yet written, or dropped
        // from the device) is given back, so that playing on starts where
        // the sound stopped.
        if ((FBlockOff < FBlockLen || heard != FFramePos.load()) && FSeekable.load())
            SeekFrame(heard);
        FBlockLen = FBlockOff = 0;
        FDraining = false;
    }
    if (mode != esModeClosed)
        FMode.store(esModeOpened);
}

bool TDecoder::DoPlay()
{
    std::int32_t mode = FMode.load();
    if (mode == esModeClosed)
        return Fail(esErrMode);
    if (mode == esModePlaying)
        return true;
    if (mode == esModePaused)
        return Execute(TCommand::Resume, 0);
    if (mode == esModeEnded && !DoInitStream())
        return false;
    FEndFrame = FEndMs > 0 ? MsToFrame(FEndMs) : -1;
    if (!StartOutput())
        return false;
    FMode.store(esModePlaying);
    return true;
}

void TDecoder::ApplyVolume(std::size_t bytes)
{
    const std::uint32_t v = FVolume.load(std::memory_order_relaxed);
    std::uint32_t left = v & 0xFFFF, right = v >> 16;
    if (left == 0xFFFF && right == 0xFFFF)
        return;
    // 65535 is unity gain: scale by (v + v/32768) / 65536.
    left += left >> 15;
    right += right >> 15;
    auto* s = reinterpret_cast<std::int16_t*>(FBlock.data());
    const std::size_t n = bytes / 2;
    if (FFmtChannels == 2) {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            s[i] = static_cast<std::int16_t>((std::int32_t(s[i]) * std::int32_t(left)) >> 16);
            s[i + 1] = static_cast<std::int16_t>((std::int32_t(s[i + 1]) * std::int32_t(right)) >> 16);
        }
    } else {
        // One channel: the louder of the two settings.
        const std::int32_t g = std::int32_t(std::max(left, right));
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<std::int16_t>((std::int32_t(s[i]) * g) >> 16);
    }
}

bool TDecoder::DecodeBlock()
{
    const std::size_t frameBytes = static_cast<std::size_t>(FFmtChannels) * 2;
    std::size_t want = FBlock.size() / frameBytes * frameBytes;
    if (want == 0)
        return false;
    if (FEndFrame >= 0) {
        const std::int64_t left = FEndFrame - FFramePos.load();
        if (left <= 0)
            return false;
        want = std::min<std::size_t>(want, static_cast<std::size_t>(left) * frameBytes);
    }
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(FMh, FBlock.data(), want, &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, enc = 0;
            mpg123_getformat(FMh, &rate, &channels, &enc);
            if (rate != FFmtRate || channels != FFmtChannels) {
                // A stream that changes its format mid-way: the device is
                // started again with the new one.
                FFmtRate = rate;
                FFmtChannels = channels;
                FRate.store(static_cast<std::int32_t>(rate));
                if (FOutputOpen) {
                    out123_drain(FAo);
                    out123_stop(FAo);
                    if (out123_start(FAo, rate, channels, MPG123_ENC_SIGNED_16) != 0) {
                        FOutputOpen = false;
                        FLastError.store(esErrOutput);
                        return false;
                    }
                    FDevice.Start(rate, static_cast<std::int64_t>(FDeviceSeconds * double(rate)));
                }
                return DecodeBlock();
            }
            if (done == 0)
                continue;
        }
        if (done > 0) {
            FBlockLen = done / frameBytes * frameBytes;
            FBlockOff = 0;
            return FBlockLen > 0;
        }
        if (rc == MPG123_DONE)
            return false;
        if (rc == MPG123_OK || rc == MPG123_NEED_MORE)
            continue;
        // A broken stream ends playing; the failure stays readable.
        FLastError.store(esErrInput);
        return false;
    }
}

bool TDecoder::PlayStep()
{
    if (FBlockOff >= FBlockLen) {
        if (!DecodeBlock())
            return false;
        ApplyVolume(FBlockLen);
        if (FActiveUseCB)
            FActiveOut(FBlock.data(), 16, FFmtChannels, static_cast<std::int32_t>(FFmtRate),
                       static_cast<std::int32_t>(FBlockLen), FActiveUser);
    }
    const std::size_t frameBytes = static_cast<std::size_t>(FFmtChannels) * 2;
    if (!FOutputOpen) {
        // Callback output: no device, no pacing; the block is done.
        SetWritten(FFramePos.load() + static_cast<std::int64_t>((FBlockLen - FBlockOff) / frameBytes), 0);
        FBlockOff = FBlockLen;
        return true;
    }
    const std::size_t piece = std::min(static_cast<std::size_t>(PieceFrames()) * frameBytes, FBlockLen - FBlockOff);
    const auto before = TClock::now();
    const std::size_t played = out123_play(FAo, FBlock.data() + FBlockOff, piece);
    const auto after = TClock::now();
    if (played == 0 && piece > 0) {
        FLastError.store(esErrOutput);
        return false;
    }
    FBlockOff += played;
    const auto frames = static_cast<std::int64_t>(played / frameBytes);
    SetWritten(FFramePos.load() + frames, FLive ? Nanos(FDevice.Wrote(frames, before, after)) : 0);
    return true;
}

void TDecoder::SetWritten(std::int64_t frames, std::int64_t drainEndNs)
{
    FPosSeq.fetch_add(1);
    FFramePos.store(frames);
    FDrainEndNs.store(drainEndNs);
    FPosSeq.fetch_add(1);
}

std::int64_t TDecoder::HeardFrames() const
{
    for (;;) {
        const std::uint32_t seq = FPosSeq.load();
        if (seq & 1u) {
            std::this_thread::yield();
            continue;
        }
        const std::int64_t written = FFramePos.load();
        const std::int64_t drainEnd = FDrainEndNs.load();
        if (FPosSeq.load() != seq)
            continue;
        const std::int64_t leftNs = drainEnd - Nanos(TClock::now());
        if (drainEnd == 0 || leftNs <= 0)
            return written;
        const std::int64_t held = leftNs * FRate.load() / 1000000000;
        return std::max<std::int64_t>(0, written - held);
    }
}

// ------------------------------------------------------------ entry glue

TDecoder* Lookup(ESHandle h)
{
    auto* d = reinterpret_cast<TDecoder*>(h);
    std::lock_guard<std::mutex> g(gInstancesLock);
    return gInstances.count(d) ? d : nullptr;
}

// The two-call text protocol: with no buffer the length goes to *len; with
// one, *len must give at least the text's length (the buffer holds *len + 1
// bytes) and the text is copied with its NUL.
ESBool GiveText(const std::string& text, char* buf, std::int32_t* len)
{
    if (!len)
        return 0;
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    if (!buf) {
        *len = n;
        return 1;
    }
    if (*len < n) {
        *len = n;
        return 0;
    }
    std::memcpy(buf, text.data(), text.size());
    buf[n] = '\0';
    *len = n;
    return 1;
}

template <class F>
ESBool WithDecoder(ESHandle h, F f)
{
    TDecoder* d = Lookup(h);
    if (!d)
        return 0;
    return f(*d) ? 1 : 0;
}

} // namespace
} // namespace zarlo

using namespace zarlo;

ESHandle ES_CALL ESInitModule(void)
{
    try {
        auto* d = new TDecoder();
        if (!d->Init()) {
            delete d;
            return 0;
        }
        std::lock_guard<std::mutex> g(gInstancesLock);
        gInstances.insert(d);
        return reinterpret_cast<ESHandle>(d);
    } catch (...) {
        return 0;
    }
}

ESBool ES_CALL ESDeInitModule(ESHandle h)
{
    TDecoder* d = Lookup(h);
    if (!d)
        return 0;
    if (d->OnWorker())
        return d->Fail(esErrMode); // it cannot join itself
    {
        std::lock_guard<std::mutex> g(gInstancesLock);
        gInstances.erase(d);
    }
    d->Shutdown();
    delete d;
    return 1;
}

ESBool ES_CALL ESOpen(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Open); });
}
ESBool ES_CALL ESClose(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Close); });
}
ESBool ES_CALL ESPlay(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Play); });
}
ESBool ES_CALL ESCanPause(ESHandle h)
{
    return WithDecoder(h, [](TDecoder&) { return true; });
}
ESBool ES_CALL ESPause(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Pause); });
}
ESBool ES_CALL ESResume(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Resume); });
}
ESBool ES_CALL ESStop(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::Stop); });
}
ESBool ES_CALL ESCanSetPos(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.FMode.load() != esModeClosed && d.FSeekable.load(); });
}

std::int32_t ES_CALL ESGetPos(ESHandle h)
{
    TDecoder* d = Lookup(h);
    if (!d)
        return -1;
    const std::int32_t rate = d->FRate.load();
    if (d->FMode.load() == esModeClosed || rate <= 0) {
        d->Fail(esErrMode);
        return -1;
    }
    const std::int64_t ms = d->HeardFrames() * 1000 / rate;
    return static_cast<std::int32_t>(std::min<std::int64_t>(ms, INT32_MAX));
}

ESBool ES_CALL ESSetPos(ESHandle h, std::int32_t ms)
{
    return WithDecoder(h, [ms](TDecoder& d) { return d.Run(TCommand::Seek, ms); });
}

ESBool ES_CALL ESGetAbout(char* buf, std::int32_t* len)
{
    const std::string text = std::string(kName) + " 1.0: decodes MPEG audio with libmpg123 (API " +
                             std::to_string(MPG123_API_VERSION) + ") and plays it with libout123";
    return GiveText(text, buf, len);
}

ESBool ES_CALL ESGetName(char* buf, std::int32_t* len) { return GiveText(kName, buf, len); }

std::int32_t ES_CALL ESGetSize(ESHandle h)
{
    TDecoder* d = Lookup(h);
    if (!d)
        return -1;
    const std::int64_t ms = d->FLengthMs.load();
    if (d->FMode.load() == esModeClosed) {
        d->Fail(esErrMode);
        return -1;
    }
    if (ms < 0) {
        d->Fail(esErrInput);
        return -1;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(ms, INT32_MAX));
}

ESBool ES_CALL ESSetInputMode(ESHandle h, std::int32_t mode)
{
    return WithDecoder(h, [mode](TDecoder& d) {
        if (mode != static_cast<std::int32_t>(imFile) && mode != static_cast<std::int32_t>(imCallback))
            return d.Fail(esErrMode);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FInputMode = static_cast<TElSInputMode>(mode);
        return true;
    });
}

ESBool ES_CALL ESSetOutputMode(ESHandle h, std::int32_t mode)
{
    return WithDecoder(h, [mode](TDecoder& d) {
        if (mode < static_cast<std::int32_t>(omMMSystem) || mode > static_cast<std::int32_t>(omCallback))
            return d.Fail(esErrMode);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FOutputMode = static_cast<TElSOutputMode>(mode);
        return true;
    });
}

ESBool ES_CALL ESSetInputName(ESHandle h, const char* name)
{
    return WithDecoder(h, [name](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FInputName = name ? name : "";
        return true;
    });
}

ESBool ES_CALL ESSetOutputName(ESHandle h, const char* name)
{
    return WithDecoder(h, [name](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FOutputName = name ? name : "";
        return true;
    });
}

// The output device by name for the sound-server modes (empty: default).
ESBool ES_CALL ESSetOutputDev(ESHandle h, const char* device)
{
    return WithDecoder(h, [device](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FOutputDev = device ? device : "";
        return true;
    });
}

std::int32_t ES_CALL ESGetPlayerMode(ESHandle h)
{
    TDecoder* d = Lookup(h);
    return d ? d->FMode.load() : 0;
}

std::int32_t ES_CALL ESLastError(ESHandle h)
{
    TDecoder* d = Lookup(h);
    return d ? d->FLastError.load() : esErrHandle;
}

std::int32_t ES_CALL ESGetVersion(void) { return kVersion; }

ESBool ES_CALL ESSetBuffers(ESHandle h, std::int32_t count, std::int32_t size)
{
    return WithDecoder(h, [count, size](TDecoder& d) {
        if (count < 1 || count > kMaxBuffers || size < kMinBlock || size > kMaxBlock)
            return d.Fail(esErrResources);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FBuffersCount = count; // both take effect at the next ESOpen
        d.FBufferSize = size;
        return true;
    });
}

ESBool ES_CALL ESSetPriority(ESHandle h, std::int32_t priority)
{
    TDecoder* d = Lookup(h);
    if (!d)
        return 0;
    // Best effort: a refused raise still succeeds (SetThreadPriority).
    d->FPriority.store(priority);
    SetThreadPriority(d->FThreadId.load(), priority);
    return 1;
}

ESBool ES_CALL ESSetLimits(ESHandle h, std::int32_t startMs, std::int32_t endMs)
{
    return WithDecoder(h, [startMs, endMs](TDecoder& d) {
        if (startMs < 0 || endMs < 0 || (endMs > 0 && endMs <= startMs))
            return d.Fail(esErrMode);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FStartMs = startMs; // taken by the next ESInitStream and ESPlay
        d.FEndMs = endMs;
        return true;
    });
}

ESBool ES_CALL ESSetOutCB(ESHandle h, TESOutputProc out, TESOutputActionProc action, void* user)
{
    return WithDecoder(h, [=](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FOutProc = out;
        d.FActionProc = action;
        d.FOutUser = user;
        return true;
    });
}

ESBool ES_CALL ESGetVolume(ESHandle h, std::uint32_t* volume)
{
    return WithDecoder(h, [volume](TDecoder& d) {
        if (!volume)
            return d.Fail(esErrInternal);
        *volume = d.FVolume.load();
        return true;
    });
}

ESBool ES_CALL ESSetVolume(ESHandle h, std::uint32_t volume)
{
    return WithDecoder(h, [volume](TDecoder& d) {
        // Left arrives in the high half; kept with left in the low half.
        d.FVolume.store((volume >> 16) | (volume << 16));
        return true;
    });
}

ESBool ES_CALL ESCanSetVolume(ESHandle h, ESByteBool* separate)
{
    return WithDecoder(h, [separate](TDecoder&) {
        if (separate)
            *separate = 1;
        return true;
    });
}

ESBool ES_CALL ESGetExts(char* buf, std::int32_t* len) { return GiveText(kExts, buf, len); }

// Sample rate of the open stream in Hz, -1 without one.
std::int32_t ES_CALL ESGetInfo1(ESHandle h)
{
    TDecoder* d = Lookup(h);
    if (!d || d->FMode.load() == esModeClosed)
        return -1;
    return d->FRate.load();
}

// Bit rate of the open stream's first frame in kbit/s, -1 without one.
std::int32_t ES_CALL ESGetInfo2(ESHandle h)
{
    TDecoder* d = Lookup(h);
    if (!d || d->FMode.load() == esModeClosed)
        return -1;
    return d->FBitrate.load();
}

ESBool ES_CALL ESInitStream(ESHandle h)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Run(TCommand::InitStream); });
}

// Device numbers other than 0 have no meaning here: the sound server
// chooses, or ESSetOutputDev names a device.
ESBool ES_CALL ESSetDevNum(ESHandle h, std::int32_t device)
{
    return WithDecoder(h, [device](TDecoder& d) { return device >= 0 ? true : d.Fail(esErrMode); });
}

ESBool ES_CALL ESSetInCB(ESHandle h, TESInputOpenProc open, TESInputCloseProc close, TESInputGetSizeProc getSize,
                         TESInputSeekProc seek, TESInputReadProc read, void* user)
{
    return WithDecoder(h, [=](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FInOpen = open;
        d.FInClose = close;
        d.FInGetSize = getSize;
        d.FInSeek = seek;
        d.FInRead = read;
        d.FInUser = user;
        return true;
    });
}

ESBool ES_CALL ESSetWindow(ESHandle h, std::intptr_t window)
{
    return WithDecoder(h, [window](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FWindow = window; // kept only; nothing is posted to it
        return true;
    });
}

ESBool ES_CALL ESUseOutCB(ESHandle h, ESBool use)
{
    return WithDecoder(h, [use](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FUseOutCB = ESTrue(use); // taken when the next output starts
        return true;
    });
}

// There is no equalizer: turning it on is not implemented, off succeeds.
ESBool ES_CALL ESUseEQ(ESHandle h, ESBool use)
{
    return WithDecoder(h, [use](TDecoder& d) { return ESTrue(use) ? d.Fail(esErrNotImplemented) : true; });
}

ESBool ES_CALL ESHasEQ(ESHandle h, ESByteBool* has)
{
    return WithDecoder(h, [has](TDecoder&) {
        if (has)
            *has = 0;
        return true;
    });
}

ESBool ES_CALL ESEQ(ESHandle h, std::int32_t, std::int32_t)
{
    return WithDecoder(h, [](TDecoder& d) { return d.Fail(esErrNotImplemented); });
}
