// The decoder module's interface: the 41 entry points a module exports with
// C linkage, the seven procedures the engine hands to it, and the types they
// share. The list below is written once and gives the module's declarations
// (decoder/ and the tests' fake module), the engine's pointer table and the
// loader's look-up loop (ElSounds.cpp).
//
// Threads: every entry point is called on the thread that owns the player
// (the user-interface thread). The output procedures are called on the
// module's own playing thread; the input procedures on whichever thread
// reads the input (the module's thread while it plays).
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define ES_CALL __stdcall
#else
#define ES_CALL
#endif

#if defined(_WIN32)
#define ES_EXPORT extern "C" __declspec(dllexport)
#else
#define ES_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace zarlo {

// A decoder instance; 0 means none.
using ESHandle = std::intptr_t;
// A Boolean result: only its low 8 bits count, non-zero is success.
using ESBool = std::int32_t;
// A Boolean written through a pointer, and the IsInit flag: one byte.
using ESByteBool = std::uint8_t;

inline bool ESTrue(ESBool r) noexcept { return (static_cast<std::uint32_t>(r) & 0xFFu) != 0; }

// Procedures handed to the module. The engine's user data (the player) comes
// last for the two output procedures and first for the five input ones.
extern "C" {
typedef ESBool(ES_CALL* TESOutputProc)(const void* SampleData, std::int32_t SBits, std::int32_t Channels,
                                       std::int32_t SampleRate, std::int32_t Size, void* User);
typedef ESBool(ES_CALL* TESOutputActionProc)(ESByteBool IsInit, void* User);
typedef ESBool(ES_CALL* TESInputOpenProc)(void* User, std::int32_t* UserData, ESByteBool* CanSetPos);
typedef ESBool(ES_CALL* TESInputCloseProc)(void* User, std::int32_t UserData);
typedef ESBool(ES_CALL* TESInputGetSizeProc)(void* User, std::int32_t UserData, std::int32_t* Size);
typedef ESBool(ES_CALL* TESInputSeekProc)(void* User, std::int32_t UserData, std::int32_t* NewPos,
                                          std::int32_t SeekMode);
typedef ESBool(ES_CALL* TESInputReadProc)(void* User, std::int32_t UserData, void* Buffer, std::int32_t BytesToRead,
                                          std::int32_t* BytesRead);
}

// Failure codes. ESLastError reports 0..9; the engine adds 10 and 11 for
// failures of its own. The engine's texts for them: EngineMessages.
enum : std::int32_t {
    esErrNone = 0,
    esErrNotImplemented = 1,
    esErrMode = 2,
    esErrInternal = 3,
    esErrHandle = 4,
    esErrInput = 5,
    esErrOutput = 6,
    esErrMemory = 7,
    esErrResources = 8,
    esErrCallback = 9,
    esErrNotLoaded = 10, // engine: module file not loadable, or an entry point missing
    esErrNoDecoder = 11, // engine: no decoder instance
};

// Where the module reads (ESSetInputMode) and where it plays
// (ESSetOutputMode): a file or the input procedures; the sound device, a
// WAV file, the sound device again (a second name for it), or only the
// output procedure.
enum class TElSInputMode : std::int32_t { imFile = 0, imCallback = 1 };
enum class TElSOutputMode : std::int32_t { omMMSystem = 0, omFile = 1, omDirectSound = 2, omCallback = 3 };

// Input seek modes for TESInputSeekProc (as lseek's whence).
enum : std::int32_t { esSeekSet = 0, esSeekCur = 1, esSeekEnd = 2 };

// Player modes reported by ESGetPlayerMode.
enum : std::int32_t {
    esModeClosed = 0,  // no input open
    esModeOpened = 1,  // input open, stopped (after ESOpen or ESStop)
    esModeReady = 2,   // ready to play from the current position (after ESInitStream or a seek while stopped)
    esModeEnded = 3,   // playing reached the end (or the end limit)
    esModePlaying = 4, // playing
    esModePaused = 5,  // paused
};

// Texts are byte strings; lengths are counted in bytes without the NUL.
// X(result, name, (parameters), (argument names)) in look-up order.
#define ZARLO_ES_ENTRY_POINTS(X)                                                                                       \
    X(zarlo::ESHandle, ESInitModule, (void), ())                                                                       \
    X(zarlo::ESBool, ESDeInitModule, (zarlo::ESHandle h), (h))                                                         \
    X(zarlo::ESBool, ESOpen, (zarlo::ESHandle h), (h))                                                                 \
    X(zarlo::ESBool, ESClose, (zarlo::ESHandle h), (h))                                                                \
    X(zarlo::ESBool, ESPlay, (zarlo::ESHandle h), (h))                                                                 \
    X(zarlo::ESBool, ESCanPause, (zarlo::ESHandle h), (h))                                                             \
    X(zarlo::ESBool, ESPause, (zarlo::ESHandle h), (h))                                                                \
    X(zarlo::ESBool, ESResume, (zarlo::ESHandle h), (h))                                                               \
    X(zarlo::ESBool, ESStop, (zarlo::ESHandle h), (h))                                                                 \
    X(zarlo::ESBool, ESCanSetPos, (zarlo::ESHandle h), (h))                                                            \
    X(std::int32_t, ESGetPos, (zarlo::ESHandle h), (h))                                                                \
    X(zarlo::ESBool, ESSetPos, (zarlo::ESHandle h, std::int32_t ms), (h, ms))                                          \
    X(zarlo::ESBool, ESGetAbout, (char* buf, std::int32_t* len), (buf, len))                                           \
    X(zarlo::ESBool, ESGetName, (char* buf, std::int32_t* len), (buf, len))                                            \
    X(std::int32_t, ESGetSize, (zarlo::ESHandle h), (h))                                                               \
    X(zarlo::ESBool, ESSetInputMode, (zarlo::ESHandle h, std::int32_t mode), (h, mode))                                \
    X(zarlo::ESBool, ESSetOutputMode, (zarlo::ESHandle h, std::int32_t mode), (h, mode))                               \
    X(zarlo::ESBool, ESSetInputName, (zarlo::ESHandle h, const char* name), (h, name))                                 \
    X(zarlo::ESBool, ESSetOutputName, (zarlo::ESHandle h, const char* name), (h, name))                                \
    X(zarlo::ESBool, ESSetOutputDev, (zarlo::ESHandle h, const char* device), (h, device))                             \
    X(std::int32_t, ESGetPlayerMode, (zarlo::ESHandle h), (h))                                                         \
    X(std::int32_t, ESLastError, (zarlo::ESHandle h), (h))                                                             \
    X(std::int32_t, ESGetVersion, (void), ())                                                                          \
    X(zarlo::ESBool, ESSetBuffers, (zarlo::ESHandle h, std::int32_t count, std::int32_t size), (h, count, size))       \
    X(zarlo::ESBool, ESSetPriority, (zarlo::ESHandle h, std::int32_t priority), (h, priority))                         \
    X(zarlo::ESBool, ESSetLimits, (zarlo::ESHandle h, std::int32_t startMs, std::int32_t endMs), (h, startMs, endMs))  \
    X(zarlo::ESBool, ESSetOutCB,                                                                                       \
      (zarlo::ESHandle h, zarlo::TESOutputProc out, zarlo::TESOutputActionProc action, void* user),                    \
      (h, out, action, user))                                                                                          \
    X(zarlo::ESBool, ESGetVolume, (zarlo::ESHandle h, std::uint32_t * volume), (h, volume))                            \
    X(zarlo::ESBool, ESSetVolume, (zarlo::ESHandle h, std::uint32_t volume), (h, volume))                              \
    X(zarlo::ESBool, ESCanSetVolume, (zarlo::ESHandle h, zarlo::ESByteBool * separate), (h, separate))                 \
    X(zarlo::ESBool, ESGetExts, (char* buf, std::int32_t* len), (buf, len))                                            \
    X(std::int32_t, ESGetInfo1, (zarlo::ESHandle h), (h))                                                              \
    X(std::int32_t, ESGetInfo2, (zarlo::ESHandle h), (h))                                                              \
    X(zarlo::ESBool, ESInitStream, (zarlo::ESHandle h), (h))                                                           \
    X(zarlo::ESBool, ESSetDevNum, (zarlo::ESHandle h, std::int32_t device), (h, device))                               \
    X(zarlo::ESBool, ESSetInCB,                                                                                        \
      (zarlo::ESHandle h, zarlo::TESInputOpenProc open, zarlo::TESInputCloseProc close,                                \
       zarlo::TESInputGetSizeProc getSize, zarlo::TESInputSeekProc seek, zarlo::TESInputReadProc read, void* user),    \
      (h, open, close, getSize, seek, read, user))                                                                     \
    X(zarlo::ESBool, ESSetWindow, (zarlo::ESHandle h, std::intptr_t window), (h, window))                              \
    X(zarlo::ESBool, ESUseOutCB, (zarlo::ESHandle h, zarlo::ESBool use), (h, use))                                     \
    X(zarlo::ESBool, ESUseEQ, (zarlo::ESHandle h, zarlo::ESBool use), (h, use))                                        \
    X(zarlo::ESBool, ESHasEQ, (zarlo::ESHandle h, zarlo::ESByteBool * has), (h, has))                                  \
    X(zarlo::ESBool, ESEQ, (zarlo::ESHandle h, std::int32_t band, std::int32_t gain), (h, band, gain))

// Declares every entry point with C linkage, exported; a module includes
// this once and defines them all.
#define ZARLO_ES_DECLARE_EXPORT(ret, name, params, args) ES_EXPORT ret ES_CALL name params;
#define ZARLO_ES_DECLARE_EXPORTS() ZARLO_ES_ENTRY_POINTS(ZARLO_ES_DECLARE_EXPORT)

// The table of resolved entry points, one pointer per name.
struct TESEntryPoints {
#define ZARLO_ES_POINTER(ret, name, params, args) ret(ES_CALL* name) params = nullptr;
    ZARLO_ES_ENTRY_POINTS(ZARLO_ES_POINTER)
#undef ZARLO_ES_POINTER
};

constexpr int ESEntryPointCount = 0
#define ZARLO_ES_COUNT(ret, name, params, args) +1
    ZARLO_ES_ENTRY_POINTS(ZARLO_ES_COUNT)
#undef ZARLO_ES_COUNT
    ;
static_assert(ESEntryPointCount == 41, "the module interface has 41 entry points");

} // namespace zarlo
