// The decoder module's contract: the 41 entry points a module exports with
// C linkage (and the optional ones it may add), the seven procedures the
// engine hands to it, and the types, failure codes and player modes they
// share. The list at the end is written
// once and gives the module's declarations (decoder/ and the tests' fake
// module), the engine's pointer table and the loader's look-up loop.
// Below the types, every entry point is described in list order: units,
// the modes in which it may be called, what it returns on failure and with
// which code, and the thread that calls it; as the module elamp.esp
// (decoder/) meets it and the engine (src/player/PlayerEngine) relies on it.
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

// The version of this contract (ESGetVersion): major 1, minor 0. The major
// number changes when an entry point of the 41 changes its meaning; the
// minor when optional entry points are added.
constexpr std::int32_t ESContractVersion = 0x00010000;
inline constexpr std::int32_t ESMajorVersion(std::int32_t version) noexcept { return version >> 16; }

// A decoder instance; 0 means none.
using ESHandle = std::intptr_t;
// A Boolean result: only its low 8 bits count, non-zero is success.
using ESBool = std::int32_t;
// A Boolean written through a pointer, and the IsInit flag: one byte.
using ESByteBool = std::uint8_t;

inline bool ESTrue(ESBool r) noexcept { return (static_cast<std::uint32_t>(r) & 0xFFu) != 0; }

// Procedures handed to the module. The engine's user data (the player) comes
// last for the two output procedures and first for the five input ones.
// The module calls them on its worker thread: the output procedures once
// when the output starts (IsInit 1) and ends (0) and once per block
// played; the input procedures while it opens, reads, seeks and closes.
// Each returns non-zero on success.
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

// ------------------------------------------------------------ the contract
//
// Threads. The engine calls every entry point on the thread that owns the
// player (the user-interface thread). A decoder instance runs one worker
// thread of its own, from ESInitModule to ESDeInitModule; the output
// procedures, and the input procedures while the module reads, are called
// on that worker. Entry points are of three kinds:
//  - commands (ESOpen, ESClose, ESPlay, ESPause, ESResume, ESStop,
//    ESSetPos, ESInitStream, ESDeInitModule) are carried out by the worker
//    while the caller waits. While playing, the worker takes a command
//    between writes to the device, none of which waits for more than about
//    10 ms of sound to play (and, where a stream changes its format, once
//    the device is started again in the new one); no command waits for the
//    device to play out what it holds. Called on the
//    worker (from an output or input procedure) a command would wait for
//    itself: it fails with esErrMode.
//  - settings store a value under a short lock and never wait for the
//    worker; the worker takes them when a later command needs them (named
//    under each setting).
//  - queries read the instance's state and never wait.
//
// Failures. An entry point with a handle that is not a live instance
// (never given by ESInitModule, or already passed to ESDeInitModule) does
// nothing and returns 0 (-1 where the result is a number, mode 0 for
// ESGetPlayerMode); ESLastError then gives esErrHandle. Otherwise a failure
// returns 0 (or -1) and leaves its code for ESLastError. A code stays until
// the next failure: success does not clear it. Failures found by the worker
// while it plays (a broken stream: esErrInput; the device refusing sound:
// esErrOutput) end playing (mode esModeEnded) and leave their code.
//
// Units. Positions, lengths and limits are milliseconds of sound from the
// stream's start; buffer sizes are bytes; volumes are 0..65535 per channel,
// linear, 65535 playing the samples unchanged.
//
//  1 ESInitModule() -> handle. Creates a decoder instance and starts its
//    worker. Mode after: esModeClosed. Fails: 0 (no memory, the decoding or
//    output library refused, no thread); there is no instance for a code.
//  2 ESDeInitModule(h). Command. Ends whatever the instance does (playing
//    included), closes the input and the device, ends the worker and frees
//    the instance; h is dead after it. Any mode. Fails: 0 on the worker
//    (esErrMode: it cannot end itself).
//  3 ESOpen(h). Command. Closes an open input first (stopping it), then
//    opens the input set by ESSetInputMode: the regular file named by
//    ESSetInputName, or the input procedures of ESSetInCB; reads the
//    format, the length (a pass over a seekable stream) and the first
//    frame's bit rate, and allocates the decoding block (ESSetBuffers).
//    Any mode. After: esModeOpened at the start. Fails: 0 and no input
//    open (esModeClosed): esErrInput (no name, not a regular file, the open
//    procedure failed, no stream its source decodes), esErrCallback (input
//    procedures mode without the open, read and close procedures),
//    esErrMemory (no room for the block).
//  4 ESClose(h). Command. Stops playing and closes the input (the close
//    procedure is called in input procedures mode); a live device stays
//    open for the next song. Any mode. After: esModeClosed. Fails only on the
//    worker (esErrMode).
//  5 ESPlay(h). Command. Plays from the current position: from esModeOpened
//    or esModeReady; from esModeEnded it first does what ESInitStream does;
//    in esModePaused it resumes; in esModePlaying it succeeds and does
//    nothing. Takes the output mode, name, device, output procedures and
//    ESUseOutCB, the buffers and the end limit as they are now. After:
//    esModePlaying. Fails: 0 with esErrMode in esModeClosed; esErrOutput
//    (the device or the WAV file cannot be opened or started; a WAV file
//    without a name); esErrInput (from esModeEnded: a stream that cannot
//    seek plays once).
//  6 ESCanPause(h). Query: non-zero for every live instance.
//  7 ESPause(h). Command. On the sound server's stream the sound stops at
//    once, the stream keeping what it holds, and the position stands at
//    the frame heard last. On a libout123 device the writes stop; the
//    device plays out what it holds, and the position follows that sound
//    and stops with it. In esModePlaying, esModePaused (nothing to do).
//    After: esModePaused. Fails: 0 with esErrMode in any other mode.
//  8 ESResume(h). Command. Plays on from the frame where the sound stopped
//    (the server's stream: what it held, then the frames not yet written).
//    In esModePaused, esModePlaying (nothing to do). After: esModePlaying.
//    Fails: 0 with esErrMode in any other mode.
//  9 ESStop(h). Command. Ends playing; a seekable stream keeps the position
//    of the sound heard, so ESPlay goes on from there. Any mode but
//    esModeClosed. After: esModeOpened. Fails: 0 with esErrMode in
//    esModeClosed.
// 10 ESCanSetPos(h). Query: non-zero when an input is open and can seek (a
//    file always; input procedures when the open procedure said so and a
//    seek procedure is set). Zero otherwise, without a code.
// 11 ESGetPos(h) -> milliseconds. Query: the position of the sound heard
//    (what was handed to the output less what a live device still holds).
//    In a stream whose format changes midway, the time of each format
//    played, added up. Any mode but esModeClosed. Fails: -1 with esErrMode in esModeClosed.
// 12 ESSetPos(h, ms). Command. Moves to ms (below 0: the start; past the
//    end: the end). While playing, the device drops what it holds and plays
//    on from there; paused, it stays paused there; from esModeOpened or
//    esModeEnded the mode becomes esModeReady. Any mode but esModeClosed.
//    Fails: 0 with esErrMode in esModeClosed, esErrNotImplemented on a
//    stream that cannot seek, esErrInput when the stream refuses the seek.
// 13 ESGetAbout(buf, len), 14 ESGetName(buf, len), 31 ESGetExts(buf, len).
//    Texts, no instance needed, any thread. With buf null: *len gets the
//    text's length in bytes (without the NUL). With buf: *len gives its room
//    (buf holds *len + 1 bytes); the text and its NUL are copied and *len
//    gets the length. Fails: 0 when len is null, or when *len is below the
//    length (then *len gets the length); no code (no instance).
//    ESGetExts: the file names the module opens, as patterns of "*." and
//    an extension, joined by ";" ("*.mp3;*.flac"), ASCII, in the order of
//    the module's sources (the general one's last). The text stays the same
//    for the module's whole life, and the caller's copy is its own: the
//    program reads it once after loading, for the folder scan and the file
//    dialogs' filter, which match an extension in any letter case.
//    elamp.esp gives "*.flac;*.oga;*.ogg;*.opus;*.wav;*.aif;*.aiff;*.aifc;
//    *.wv;*.m4a;*.mp4;*.mp3" (see "What differs per format" below).
// 15 ESGetSize(h) -> milliseconds. Query: the open stream's length (for a
//    seekable stream whose format changes midway, the time of each part
//    added up, as ESGetPos counts it). Any mode but esModeClosed. Fails: -1
//    with esErrMode in esModeClosed, esErrInput when the length is not
//    known.
// 16 ESSetInputMode(h, mode). Setting (TElSInputMode), taken by the next
//    ESOpen. Any mode. Fails: 0 with esErrMode for a value not listed.
// 17 ESSetOutputMode(h, mode). Setting (TElSOutputMode), taken when the
//    output next starts (ESPlay from a stop). Any mode. Fails: 0 with
//    esErrMode for a value not listed.
// 18 ESSetInputName(h, name). Setting: the file ESOpen opens; null is
//    empty. Any mode. Never fails.
// 19 ESSetOutputName(h, name). Setting: the WAV file of omFile, taken when
//    the output next starts; null is empty. Any mode. Never fails.
// 20 ESSetOutputDev(h, device). Setting: the sound server's device for
//    omMMSystem and omDirectSound (empty: the default), taken when the
//    device is next opened. Any mode. Never fails.
// 21 ESGetPlayerMode(h) -> esMode... Query. Any mode. An unknown handle
//    gives esModeClosed.
// 22 ESLastError(h) -> code. Query: the code of the instance's last
//    failure (esErrNone when none yet). An unknown handle gives esErrHandle.
// 23 ESGetVersion() -> version: the contract version the module was built
//    against, ESContractVersion (0x00010000 for 1.0): the major number in
//    the high 16 bits, the minor in the low ones. No instance needed, any
//    thread. The engine calls it at load, before ESInitModule, and refuses
//    a module of another major version (esErrNotLoaded); a higher minor
//    version only adds optional entry points.
// 24 ESSetBuffers(h, count, size). Setting: count 1..64 blocks of size
//    1024..1048576 bytes. The block size is taken by the next ESOpen; count
//    times size sets the device's buffer (as that much sound, within 50 to
//    500 ms) when the output next starts. Any mode. Fails: 0 with
//    esErrResources out of range.
// 25 ESSetPriority(h, priority). Setting: the worker's thread priority,
//    -15 (idle) .. 15 (time critical), values beyond clamped; applied to
//    the worker at once, best effort (a raise the system refuses keeps the
//    normal priority and still succeeds). Any mode. Never fails.
// 26 ESSetLimits(h, startMs, endMs). Setting: where ESInitStream (and ESPlay
//    from esModeEnded) starts, and where playing ends (0: the stream's end),
//    taken by those commands. Any mode. Fails: 0 with esErrMode when a value
//    is below 0 or endMs is not 0 and not above startMs.
// 27 ESSetOutCB(h, out, action, user). Setting: the output procedures and
//    their user data, taken when the output next starts. Any mode. Never
//    fails.
// 28 ESGetVolume(h, volume). Query: *volume gets the left volume in the low
//    16 bits, the right one in the high 16 bits. Any mode. Fails: 0 with
//    esErrInternal when volume is null.
// 29 ESSetVolume(h, volume). Setting, read by the worker for every decoded
//    block: the left volume in the HIGH 16 bits, the right in the low ones
//    (the reverse of ESGetVolume). A mono stream plays at the louder one.
//    Any mode. Never fails.
// 30 ESCanSetVolume(h, separate). Query: *separate (when not null) gets 1,
//    the two channels are set separately. Any mode. Never fails.
// 32 ESGetInfo1(h) -> Hz. Query: the open stream's sample rate; -1 in
//    esModeClosed, without a code.
// 33 ESGetInfo2(h) -> kbit/s. Query: the open stream's first frame's bit
//    rate; -1 in esModeClosed, without a code.
// 34 ESInitStream(h). Command. Makes an open input ready to play from the
//    start limit (ESSetLimits), stopping it first when it plays or is
//    paused. Any mode but esModeClosed. After: esModeReady. Fails: 0 with
//    esErrMode in esModeClosed, esErrInput when the seek fails or a stream
//    that cannot seek was already read.
// 35 ESSetDevNum(h, device). Setting with no effect: the sound server
//    chooses the device (ESSetOutputDev names one). Any mode. Fails: 0 with
//    esErrMode for a number below 0.
// 36 ESSetInCB(h, open, close, getSize, seek, read, user). Setting: the
//    input procedures and their user data, taken by the next ESOpen in
//    imCallback mode (getSize and seek may be null). Any mode. Never fails.
// 37 ESSetWindow(h, window). Setting: kept only, nothing is sent to it. Any
//    mode. Never fails.
// 38 ESUseOutCB(h, use). Setting: whether the output procedures get every
//    block played (both must be set too), taken when the output next
//    starts. Any mode. Never fails.
// 39 ESUseEQ(h, use). Setting: there is no equalizer; off succeeds. Fails:
//    0 with esErrNotImplemented for on.
// 40 ESHasEQ(h, has). Query: *has (when not null) gets 0. Never fails.
// 41 ESEQ(h, band, gain). Fails: 0 with esErrNotImplemented (no equalizer).

// ------------------------------------------------ what differs per format
//
// elamp.esp chooses the source of a file by its first bytes, whatever its
// name: "fLaC" (after an ID3v2 tag too), an Ogg page whose first packet is
// FLAC, Vorbis or Opus, RIFF WAVE, FORM AIFF/AIFC, "wvpk", an MP4 "ftyp" box
// (its audio through libavformat/libavcodec, the general library, taken for
// MP4 alone: each other format's own library first); anything else goes
// to the general source, MPEG audio (libmpg123). The input procedures carry
// no name and no first bytes looked at: they are always read as MPEG audio.
// Every source hands the output mono or stereo samples: 16-bit signed ones,
// or 32-bit floating-point ones (full scale 1.0) for a lossless stream of
// more than 16 bits (FLAC, WavPack, WAV and AIFF of 24 and 32 bits and
// float), which the device stream (the sound server's, libout123's, the
// WAV file) then takes as they are, volume and gain applied without
// clipping. ESSetOutCB's bits are always 16 (floating-point blocks are
// handed over as 16-bit ones, held to full scale), the level meter's
// blocks too. A queued song of the same rate and channels but the other
// encoding goes on in the device's stream in the device's encoding; only a
// change of rate or channels starts the device again. A stream of more
// than two channels is refused at ESOpen, except Opus.
//   MPEG audio (libmpg123): as described above; the length of a seekable
//     stream from a pass over it; a LAME/Xing header's delay and padding
//     trimmed; ESSetGainMode's ReplayGain from its tags.
//   FLAC, native and in Ogg (libFLAC): any rate, 4 to 32 bits; length
//     from STREAMINFO, exact.
//   Ogg Vorbis (libvorbisfile): its own rate; length from the granule
//     positions, exact, the encoder's delay and padding trimmed; a chained
//     stream may change its format midway, but its length and seeks count
//     in the first link's rate.
//   Opus (libopusfile): always 48 kHz stereo (mono doubled, more channels
//     mixed down), the header's output gain applied; the pre-skip and the
//     end trimming removed, so the length is exact.
//   WAV and AIFF (libsndfile): PCM of 8 to 32 bits and float (full scale
//     1.0).
//   WavPack (libwavpack): integer samples of 1 to 32 bits and float, as
//     WAV; a correction file is not read.
//   MP4/M4A (libavformat, libavcodec, libswresample): AAC, ALAC and any
//     audio codec libavcodec decodes, more than two channels mixed down to
//     stereo; the edit list's encoder delay removed and the samples past
//     the stream's length (the end padding) dropped; a seek decodes from
//     two frames ahead and drops the samples before the one asked for.
// For all but MPEG audio: ESGetSize and ESGetPos are exact to the sample's
// millisecond, ESSetPos lands on the sample ms * rate / 1000 (rounded up;
// the source decodes from that sample on), the bit rate of ESGetInfo2 is
// the stream's mean, and ESSetGainMode levels by the song's own tags (see
// there; WAV and AIFF carry none it reads). These streams are trimmed
// exactly, so a queued song (ESQueueNext) is opened at the end of the one
// before and its samples follow without a gap or an overlap, in the same
// device stream when the two formats agree in rate and channels (also
// across sources: FLAC then WavPack).

// ------------------------------------------------ optional entry points
//
// Beyond the 41, a module may export the entry points below; the engine
// looks each up and uses it when found, and plays as before without it (a
// module that lacks one is still complete).
//
// The gapless queue: the next song is named while one plays, and the
// module moves on to it as the stream ends, in the same output, without a
// gap: a song of the same format goes on in the same device stream; the
// encoder's delay and padding recorded in a LAME/Xing header are removed
// (libmpg123's gapless mode); songs that carry no such header (as encoded
// to be joined, lame --nogap) are decoded as one stream, so that nothing of
// the decoder's state is lost at the join. A song of another format starts
// the device again in its format once the one before has played out.
//
// 42 ESQueueNext(h, name). Setting: the regular file played right after
//    the open input reaches its end while playing (not at an end limit of
//    ESSetLimits: there playing ends as before); null or empty: none. It is
//    taken (and cleared) by that move on; ESOpen and ESClose clear it. At
//    the move on the position starts again at 0
//    for the new song (ESGetPos stays at 0 until the new song is heard),
//    and ESGetSize, ESGetInfo1 and ESGetInfo2 give the new song's figures.
//    A file that cannot be opened then ends playing as the stream's end
//    would (esModeEnded, esErrInput left). Any mode. Never fails.
// 43 ESJoinCount(h) -> count. Query: how many queued songs the instance
//    has moved on to since it was created; the engine learns of a move on
//    by a change. -1 for an unknown handle.
//
// Loudness levelling: a song's ReplayGain values scale its sound, so that
// songs play at even loudness: in MPEG audio ID3v2 RVA2 frames and TXXX
// frames named replaygain_track_gain / replaygain_album_gain (as libmpg123
// reads them); in FLAC, Ogg Vorbis and Opus the Vorbis comments
// REPLAYGAIN_TRACK_GAIN / _ALBUM_GAIN with _TRACK_PEAK / _ALBUM_PEAK; in
// WavPack the APE items of those names; in MP4 the freeform atoms
// "----:com.apple.iTunes:replaygain_track_gain" and alike. Opus's
// R128_TRACK_GAIN / R128_ALBUM_GAIN (Q7.8 dB relative to -23 LUFS, on top
// of the header's output gain) are taken before those, 5 dB higher, so as
// to reach the -18 LUFS reference of ReplayGain. Beyond MPEG audio a gain
// that would lift the tagged peak past full scale is held to 1/peak, and
// 16-bit samples are held to their range (floating-point ones are not).
// 44 ESSetGainMode(h, mode). Setting: 0 off, 1 the track's gain, 2 the
//    album's gain (the track's where a song has no album value). Taken by the next song opened (ESOpen, a queued song).
//    Any mode. Fails: 0 with esErrMode for another number.
// 45 ESSetLibraryGain(h, name, trackCentiDb, albumCentiDb). Setting: the
//    gains (hundredths of a dB, as ReplayGain's) that the owner measured
//    for the regular file of that name, used in place of tag gains when
//    that file is opened (ESOpen, a queued song) and its tags carry no
//    gain for the mode of ESSetGainMode (libmpg123's MPEG audio: no gain
//    other than 0 dB). The last 8 names are kept; a name given again
//    replaces its gains; null or empty forgets them all. 16-bit samples are
//    held to their range as with tag gains. Any mode. Fails: 0 with
//    esErrMode for a gain beyond +-64 dB.
#define ZARLO_ES_OPTIONAL_ENTRY_POINTS(X)                                                                              \
    X(zarlo::ESBool, ESQueueNext, (zarlo::ESHandle h, const char* name), (h, name))                                    \
    X(std::int32_t, ESJoinCount, (zarlo::ESHandle h), (h))                                                             \
    X(zarlo::ESBool, ESSetGainMode, (zarlo::ESHandle h, std::int32_t mode), (h, mode))                                \
    X(zarlo::ESBool, ESSetLibraryGain,                                                                                 \
      (zarlo::ESHandle h, const char* name, std::int32_t trackCentiDb, std::int32_t albumCentiDb),                     \
      (h, name, trackCentiDb, albumCentiDb))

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
#define ZARLO_ES_DECLARE_OPTIONAL_EXPORTS() ZARLO_ES_OPTIONAL_ENTRY_POINTS(ZARLO_ES_DECLARE_EXPORT)

// The table of resolved entry points, one pointer per name.
struct TESEntryPoints {
#define ZARLO_ES_POINTER(ret, name, params, args) ret(ES_CALL* name) params = nullptr;
    ZARLO_ES_ENTRY_POINTS(ZARLO_ES_POINTER)
#undef ZARLO_ES_POINTER
};

// The optional entry points the module has; null where it has none.
struct TESOptionalEntryPoints {
#define ZARLO_ES_POINTER(ret, name, params, args) ret(ES_CALL* name) params = nullptr;
    ZARLO_ES_OPTIONAL_ENTRY_POINTS(ZARLO_ES_POINTER)
#undef ZARLO_ES_POINTER
};

constexpr int ESEntryPointCount = 0
#define ZARLO_ES_COUNT(ret, name, params, args) +1
    ZARLO_ES_ENTRY_POINTS(ZARLO_ES_COUNT)
#undef ZARLO_ES_COUNT
    ;
static_assert(ESEntryPointCount == 41, "the module interface has 41 entry points");

} // namespace zarlo
