// The decoder instance behind the entry points of elamp.esp: the worker
// that joins a source (decoder/sources: the format's decoder) to a sink
// (decoder/sinks: the sound server's stream, libout123's devices and WAV
// writer, the output procedure) on a thread of its own, and carries the
// commands, the gapless queue, the format parts of a stream, the position
// and the volume. The server's stream ends at once (a song of another
// format starts without waiting for the old one to play out, and closing
// does not wait) and reports what it still holds.
//
// Threads. Every entry point is called on the owner's thread. Each decoder
// instance runs one worker thread, from ESInitModule to ESDeInitModule, and
// only the worker touches the source and the sinks: the owner hands it a
// command (open, play, seek, stop, ...) and waits in Run until it is done.
// While playing, the worker looks for a command between output pieces: of
// about kPieceMs of sound for a libout123 device, whose writes may block,
// so the owner waits at most one piece and never for a whole block; of what
// the server's stream takes (it never blocks) when a share of it is free
// (kServerRefillShare). No command waits for the device to play out what it
// holds: pausing corks the server's stream or, on a libout123 device, only
// stops the writes (closing a sound-server stream would first drain it),
// and the end of a song is waited for with the command queue open. Queries
// (mode, position, length, volume, last error) read atomics and never
// wait. The worker holds the lock only while taking a command, never while
// it carries one out, decodes or writes sound. The output and input
// procedures are called on the worker thread.
//
// Position (Position.h). A stream whose format changes midway is mapped
// into parts of one format each when it is opened (TFormatPart): the count
// then runs within the part played, at that part's rate, after the time of
// the parts before it, so that the position adds up the time of each
// format and the length is the same sum over the whole stream. A pause of
// the server's stream corks it: the sound stops at once, the stream keeps
// what it holds, the position stands at the frame where the sound stopped,
// and Resume plays on from that frame. A libout123 device cannot be
// silenced without losing what it holds: a pause there stops the writes,
// reports the position reached by the sound that is still playing out, and
// Resume writes on from the first frame not yet written. Either way
// nothing is dropped and nothing is played twice.
//
// Blocks. Decoding fills one block of the size set by ESSetBuffers
// (kDefaultBlockBytes), allocated when the input is opened; volume is
// applied in place, the block goes to the output procedure, then to the
// device in pieces. Nothing is allocated per block by this module.
//
// Player modes, failure codes and what each entry point promises:
// decoder/api/ElSEntryPoints.h.
//
// The rooms: Worker.cpp (the command channel and the worker loop),
// Input.cpp (opening, facts, seeking), Output.cpp (starting and ending the
// sink, play, stop, pause), Playing.cpp (decoding a block, format changes,
// volume, writing pieces), Queue.cpp (the gapless queue), Position.cpp;
// decoder/Exports.cpp (the entry points).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoder/api/ElSEntryPoints.h"
#include "decoder/sinks/Out123Sink.h"
#include "decoder/sinks/OutputProcedure.h"
#include "decoder/sinks/PulseSink.h"
#include "decoder/sources/Source.h"
#include "decoder/worker/Position.h"

namespace zarlo::elamp {

using enum TElSInputMode;
using enum TElSOutputMode;

// The block decoded at a time unless ESSetBuffers says otherwise: 16384
// bytes is about 93 ms of 44100 Hz stereo, few enough wake-ups to cost
// little, and small enough that the volume applies soon after a change.
constexpr std::int32_t kDefaultBlockBytes = 16384;
// Blocks the device's buffer is sized by unless ESSetBuffers says
// otherwise: 8 of the default block, about 0.74 s, capped below.
constexpr std::int32_t kDefaultBlockCount = 8;
// The device's buffer in sound, whatever ESSetBuffers asks: at least 50 ms
// (less underruns on a busy machine), at most 500 ms (a seek or a stop on a
// libout123 device is heard within that; the server's stream is flushed).
constexpr double kMinDeviceSeconds = 0.05;
constexpr double kMaxDeviceSeconds = 0.5;

enum class TCommand { None, Open, Close, InitStream, Play, Pause, Resume, Stop, Seek, Quit };

// The settings of the entry points ESSet... (but volume, priority, gain
// mode and the queue, which are atomics of their own).
//
// Threads. The owner writes them under TDecoder::FLock, on its own thread.
// The worker reads them WITHOUT the lock, and only while it carries out a
// command: the owner is then waiting in TDecoder::Run for that command, so
// no write can run at the same time, and the lock passed between the two
// threads when the command was handed over orders the owner's writes
// before the worker's reads. A procedure the worker calls (an input or
// output procedure) may set them: that write runs on the worker thread
// itself. The worker keeps what a command took (the output's mode and
// procedures while playing, the block size until the next open), never
// reading a setting outside a command.
struct TSettings {
    TElSInputMode InputMode = imFile;               // taken by Open
    TElSOutputMode OutputMode = omMMSystem;         // taken by Play from a stop
    std::string InputName;                          // taken by Open
    std::string OutputName;                         // the WAV file, taken by Play from a stop
    std::string OutputDev;                          // the server's sink, taken by Play from a stop
    std::int32_t BuffersCount = kDefaultBlockCount; // the device's buffer with BufferSize, taken by Play from a stop
    std::int32_t BufferSize = kDefaultBlockBytes;   // the block, taken by Open
    std::int32_t StartMs = 0;                       // taken by InitStream, and Play from the end
    std::int32_t EndMs = 0;                         // taken by Play
    std::intptr_t Window = 0;                       // kept only
    bool UseOutCB = false;                          // taken by Play from a stop
    TESOutputProc OutProc = nullptr;                // with the two below, taken by Play from a stop
    TESOutputActionProc ActionProc = nullptr;
    void* OutUser = nullptr;
    TInputProcs InProcs; // taken by Open in imCallback mode
};

class TDecoder {
public:
    TDecoder() = default;
    ~TDecoder() = default;
    TDecoder(const TDecoder&) = delete;
    TDecoder& operator=(const TDecoder&) = delete;

    // Makes the general source and the libout123 handle and starts the
    // worker; false when a library refused or no thread could start.
    bool Init();
    // Ends the worker (Quit: the input closed, the device ended).
    void Shutdown();

    // Owner side: hands cmd to the worker and waits for its result. Fails
    // with esErrMode on the worker (it would wait for itself).
    bool Run(TCommand cmd, std::int64_t arg = 0);
    bool OnWorker() const;
    bool Fail(std::int32_t code)
    {
        FLastError.store(code);
        return false;
    }

    // Guards the settings (see TSettings), the queued name, and the
    // command channel.
    std::mutex FLock;
    TSettings FSettings;

    // The gapless queue (Queue.cpp): the song named by ESQueueNext, under
    // FLock; the worker takes it (under FLock) while playing, when
    // FQueuedChanged says it changed.
    std::string FQueuedName;
    std::atomic<bool> FQueuedChanged{false};
    std::atomic<std::int32_t> FJoins{0};
    // Loudness levelling (ESSetGainMode): the source's gain mode, taken as
    // each song is opened.
    std::atomic<std::int32_t> FGainMode{0};
    // Gains the library measured (ESSetLibraryGain), by file name, for songs
    // whose tags carry none; under FLibraryGainLock (any thread sets, the
    // worker reads as it opens a song).
    struct TLibraryGain {
        std::string Name;
        double TrackDb = 0, AlbumDb = 0;
    };
    static constexpr size_t LibraryGainsKept = 8;
    std::mutex FLibraryGainLock;
    std::vector<TLibraryGain> FLibraryGains;
    void SetLibraryGain(const char* name, double trackDb, double albumDb);
    // The factor of the named song's library gain in the gain mode (1: none).
    float LibraryGainFactor(const std::string& name);

    // State readable from any thread.
    std::atomic<std::int32_t> FMode{0};
    std::atomic<std::int32_t> FLastError{0};
    TPositionClock FPosition;
    std::int64_t HeardFrames() const { return FPosition.HeardFrames(); }
    std::int64_t HeardMs() const { return FPosition.HeardMs(); } // -1 without a rate
    std::atomic<std::int64_t> FLengthMs{-1};
    std::atomic<std::int32_t> FRate{0};
    std::atomic<std::int32_t> FBitrate{0};
    std::atomic<bool> FSeekable{false};
    // Left in the low half, right in the high half, as ESGetVolume gives
    // it; read by the worker for every block.
    std::atomic<std::uint32_t> FVolume{0xFFFFFFFFu};
    std::atomic<int> FPriority{0};
    std::atomic<long> FThreadId{0};

private:
    // The worker (Worker.cpp).
    void Worker();
    void PlayingTurn(std::unique_lock<std::mutex>& lk); // one turn of the loop while playing
    bool CommandWaiting() const { return FCmdPending.load() && !FCmdDone; }
    bool Execute(TCommand cmd, std::int64_t arg); // on the worker, FLock free
    bool DoPause();
    bool DoResume();
    void ApplyPriority();

    // The input (Input.cpp).
    bool DoOpen();
    bool OpenSource(const TSourceKind& kind); // FSource of that kind, made once
    bool OpenInput();
    void DoClose();
    bool DoInitStream();
    bool DoSeek(std::int64_t ms);
    bool SeekFrame(std::int64_t frame);
    std::int64_t MsToFrame(std::int64_t ms) const;
    // Seeks to a time: to the frame of a song of one format, or within the
    // part of a stream of several formats that holds it.
    bool SeekTime(std::int64_t us);
    bool SeekPart(std::int64_t us);
    // After an open: format (joining: a new one is pending for the device),
    // length and bit rate; back at the start.
    bool TakeStreamFacts(bool joining);

    // The output (Output.cpp).
    bool StartOutput();
    bool StartSink();
    TSinkTarget SinkTarget() const;
    bool OutputStarted(); // tells the output procedure
    void EndOutput(bool drain);
    void CloseDevice();
    bool DoPlay();
    void DoStop();
    // The sound server's clock of what its stream holds, the pause that
    // silences it at once and the resume.
    void TakeServerClock(std::int64_t frames, bool fresh = false);
    void SilenceServer();
    void ResumeServer();
    void SetWritten(std::int64_t frames, std::int64_t drainEndNs); // and no floor
    void StoreWritten(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames);

    // Playing (Playing.cpp).
    bool PlayStep(); // one piece of sound; false when the stream ended or failed
    bool WritePiece();
    bool DecodeBlock();      // fills FBlock; false at the end or at a format change
    std::size_t BlockWant(); // bytes the next read may give, 0 at an end (joins a read-on song)
    // A read's samples: those ahead of a seek's frame dropped; the block's
    // length, or 0 when nothing is left of them.
    std::size_t KeepRead(std::size_t done);
    void NoteNewFormat(); // the source's new format, taken at once or pending
    void AdoptPendingFormat();
    bool SwitchFormat(); // the device's format change, once it played out
    void ApplyVolume(std::size_t bytes);

    // The gapless queue (Queue.cpp).
    void TakeQueued();    // the name set last, on the worker, FLock free
    void DisarmNext();    // the queued song's file is no longer read on
    void ClearQueue();    // ESOpen, ESClose
    bool JoinAtEnd();     // the stream ended: open the queued song
    void JoinContinued(); // the joined stream reached the queued song

    // The command channel, under FLock.
    std::thread FThread;
    std::condition_variable FWake;   // worker waits for a command
    std::condition_variable FDoneCv; // owner waits for the result
    TCommand FCmd = TCommand::None;
    std::int64_t FCmdArg = 0;
    bool FCmdDone = false;
    bool FStarted = false;
    bool FCmdResult = false;
    std::atomic<bool> FCmdPending{false};

    // Everything below is the worker's alone.

    // The source open (FOpen), and the kind it is of.
    std::unique_ptr<TSource> FSource;
    const TSourceKind* FSourceKind = nullptr;
    bool FOpen = false;

    // The sinks: FSink is the device started or kept idle (null: none).
    TPulseSink FPulse;
    TOut123Sink FOut123;
    TSink* FSink = nullptr;
    TOutputProcedure FProcedure;
    bool FOutputOpen = false;      // FSink plays this output
    bool FLive = false;            // the output plays in real time (not a file)
    bool FDraining = false;        // all written; waiting for the device to play it out
    std::int64_t FResumeFloor = 0; // the floor of the position while the server's stream plays on

    // The format the output plays. A format change met while decoding for
    // a device: the stream's new format, taken once the device has played
    // out the old one; with FPendingRebase the count starts again after the
    // time of the part played once it is taken.
    TSampleFormat FFormat;
    bool FFormatPending = false;
    TSampleFormat FPendingFormat;
    bool FPendingRebase = false;
    // The stream's parts (empty: one format) and the count's part: its
    // start in time and rate, published with the count. After a seek
    // within a part, the frames decoded ahead of the time asked for are
    // skipped.
    std::vector<TFormatPart> FParts;
    std::int64_t FPartBaseUs = 0;
    long FPartRate = 0;
    std::int64_t FSkipFrames = 0;
    // The song open has a gapless header (TSourceFacts::Trimmed).
    bool FTrimmed = false;
    // The song's levelling factor from its source (TSourceFacts::Gain),
    // applied with the volume; worker thread only.
    float FSongGain = 1.0f;
    // The song's tags gave its gain (TSourceFacts::TagGain).
    bool FSongTagGain = false;
    // Without a tag gain, the library's gain for the song just opened.
    void TakeLibraryGain(const std::string& name)
    {
        if (!FSongTagGain)
            FSongGain = LibraryGainFactor(name);
    }
    // The source's samples are floating point (else 16-bit). It differs
    // from FFormat.Float (the device's) when a queued song of the other
    // encoding joins the device stream: its samples are converted as they
    // are read, so that only a change of rate or channels restarts it.
    bool FSourceFloat = false;
    // The samples just read, done bytes of the source's encoding, made the
    // device's in FBlock; the bytes they take now.
    std::size_t ConvertRead(std::size_t done);

    // The block decoded, what of it is written, and the end limit
    // (TSettings::EndMs) in time while playing (-1: none).
    std::vector<unsigned char> FBlock;
    std::size_t FBlockLen = 0, FBlockOff = 0;
    std::int64_t FEndUs = -1;

    // The queued song taken from FQueuedName. Read on into by the source
    // (TSource::ReadOnInto), the song before ends at FSongEndFrame of the
    // joined stream; the next song's length and bit rate then.
    std::string FNextName;
    std::int64_t FSongEndFrame = -1;
    TReadOnFacts FNextFacts;
};

// Thread priority numbers -15 (idle) .. 15 (time critical) given to one
// thread (Worker.cpp).
void SetThreadPriority(long tid, int priority);

} // namespace zarlo::elamp
