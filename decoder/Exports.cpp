// The 41 entry points of elamp.esp and its optional ones (the contract,
// decoder/api/ElSEntryPoints.h, states each one's): handle look-up, the
// text protocol, and each entry point handing its work to its decoder
// instance.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include <mpg123.h>

#include "decoder/worker/Decoder.h"

ZARLO_ES_DECLARE_EXPORTS()

namespace zarlo::elamp {
namespace {

constexpr const char* kName = "elamp MPEG audio decoder";
// What ESSetBuffers takes: blocks of 1 KiB (a few ms of sound: smaller ones
// would only add wake-ups) up to 1 MiB (seconds of sound, the most a
// volume change may wait), and up to 64 of them.
constexpr std::int32_t kMinBlock = 1024;
constexpr std::int32_t kMaxBlock = 1 << 20;
constexpr std::int32_t kMaxBuffers = 64;

std::mutex gInstancesLock;
std::unordered_set<const TDecoder*> gInstances;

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
} // namespace zarlo::elamp

using namespace zarlo;
using namespace zarlo::elamp;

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
    const std::int64_t ms = std::max<std::int64_t>(0, d->HeardMs());
    return static_cast<std::int32_t>(std::min<std::int64_t>(ms, INT32_MAX));
}

ESBool ES_CALL ESSetPos(ESHandle h, std::int32_t ms)
{
    return WithDecoder(h, [ms](TDecoder& d) { return d.Run(TCommand::Seek, ms); });
}

ESBool ES_CALL ESGetAbout(char* buf, std::int32_t* len)
{
    const std::string text = std::string(kName) + " 1.0: decodes MPEG audio with libmpg123 (API " +
                             std::to_string(MPG123_API_VERSION) +
                             "), FLAC with libFLAC, Ogg Vorbis with libvorbisfile, Opus with libopusfile, WAV and "
                             "AIFF with libsndfile, WavPack with libwavpack, MP4 audio with libavcodec, and plays it with libout123";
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
        d.FSettings.InputMode = static_cast<TElSInputMode>(mode);
        return true;
    });
}

ESBool ES_CALL ESSetOutputMode(ESHandle h, std::int32_t mode)
{
    return WithDecoder(h, [mode](TDecoder& d) {
        if (mode < static_cast<std::int32_t>(omMMSystem) || mode > static_cast<std::int32_t>(omCallback))
            return d.Fail(esErrMode);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.OutputMode = static_cast<TElSOutputMode>(mode);
        return true;
    });
}

ESBool ES_CALL ESSetInputName(ESHandle h, const char* name)
{
    return WithDecoder(h, [name](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.InputName = name ? name : "";
        return true;
    });
}

ESBool ES_CALL ESSetOutputName(ESHandle h, const char* name)
{
    return WithDecoder(h, [name](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.OutputName = name ? name : "";
        return true;
    });
}

// The output device by name for the sound-server modes (empty: default).
ESBool ES_CALL ESSetOutputDev(ESHandle h, const char* device)
{
    return WithDecoder(h, [device](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.OutputDev = device ? device : "";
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

std::int32_t ES_CALL ESGetVersion(void) { return ESContractVersion; }

ESBool ES_CALL ESSetBuffers(ESHandle h, std::int32_t count, std::int32_t size)
{
    return WithDecoder(h, [count, size](TDecoder& d) {
        if (count < 1 || count > kMaxBuffers || size < kMinBlock || size > kMaxBlock)
            return d.Fail(esErrResources);
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.BuffersCount = count; // both take effect at the next ESOpen
        d.FSettings.BufferSize = size;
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
        d.FSettings.StartMs = startMs; // taken by the next ESInitStream and ESPlay
        d.FSettings.EndMs = endMs;
        return true;
    });
}

ESBool ES_CALL ESSetOutCB(ESHandle h, TESOutputProc out, TESOutputActionProc action, void* user)
{
    return WithDecoder(h, [=](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.OutProc = out;
        d.FSettings.ActionProc = action;
        d.FSettings.OutUser = user;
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

ESBool ES_CALL ESGetExts(char* buf, std::int32_t* len) { return GiveText(SourceExtensionList(), buf, len); }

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
        d.FSettings.InProcs.Open = open;
        d.FSettings.InProcs.Close = close;
        d.FSettings.InProcs.GetSize = getSize;
        d.FSettings.InProcs.Seek = seek;
        d.FSettings.InProcs.Read = read;
        d.FSettings.InProcs.User = user;
        return true;
    });
}

ESBool ES_CALL ESSetWindow(ESHandle h, std::intptr_t window)
{
    return WithDecoder(h, [window](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.Window = window; // kept only; nothing is posted to it
        return true;
    });
}

ESBool ES_CALL ESUseOutCB(ESHandle h, ESBool use)
{
    return WithDecoder(h, [use](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FSettings.UseOutCB = ESTrue(use); // taken when the next output starts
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

// The optional entry points: the gapless queue and loudness levelling. A build without them
// (ZARLO_ELAMP_WITHOUT_QUEUE) is the plain 41-point module.
#if !defined(ZARLO_ELAMP_WITHOUT_QUEUE)
ZARLO_ES_DECLARE_OPTIONAL_EXPORTS()

ESBool ES_CALL ESQueueNext(ESHandle h, const char* name)
{
    return WithDecoder(h, [name](TDecoder& d) {
        std::lock_guard<std::mutex> g(d.FLock);
        d.FQueuedName = name ? name : ""; // taken by the worker while it plays
        d.FQueuedChanged.store(true);
        return true;
    });
}

std::int32_t ES_CALL ESJoinCount(ESHandle h)
{
    TDecoder* d = Lookup(h);
    return d ? d->FJoins.load() : -1;
}

ESBool ES_CALL ESSetGainMode(ESHandle h, std::int32_t mode)
{
    return WithDecoder(h, [mode](TDecoder& d) {
        if (mode < 0 || mode > 2)
            return d.Fail(esErrMode);
        d.FGainMode.store(mode); // taken by the worker at the next open
        return true;
    });
}

ESBool ES_CALL ESSetLibraryGain(ESHandle h, const char* name, std::int32_t trackCentiDb, std::int32_t albumCentiDb)
{
    return WithDecoder(h, [=](TDecoder& d) {
        if (name && *name && (std::abs(trackCentiDb) > 6400 || std::abs(albumCentiDb) > 6400))
            return d.Fail(esErrMode);
        d.SetLibraryGain(name, trackCentiDb / 100.0, albumCentiDb / 100.0);
        return true;
    });
}
#endif
