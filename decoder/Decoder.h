// The decoder instance behind the entry points of elamp.esp: it decodes
// MPEG audio with libmpg123 and plays it on a thread of its own, through
// the sound server's own stream (TPulseOutput) where a server answers, with
// libout123 otherwise and for WAV files. The server's stream ends at once
// (a song of another format starts without waiting for the old one to play
// out, and closing does not wait) and reports what it still holds.
//
// Threads. Every entry point is called on the owner's thread. Each decoder
// instance runs one worker thread, from ESInitModule to ESDeInitModule, and
// only the worker touches the libmpg123 and libout123 handles: the owner
// hands it a command (open, play, seek, stop, ...) and waits until it is
// done. While playing, the worker looks for a command between output pieces
// of about kPieceMs of sound, so the owner waits at most one piece and never
// for a whole block. No command waits for the device to play out what it
// holds: pausing corks the server's stream or, on a libout123 device, only
// stops the writes (closing a sound-server stream would first drain it),
// and the end of a song is waited for with the command
// queue open. Queries (mode, position, length, volume, last error) read
// atomics and never wait. The worker holds the lock only while taking a
// command, never while it carries one out, decodes or writes sound. The
// output and input procedures are called on the worker thread.
//
// Position. The worker counts the frames it has handed to the output; a
// live device still holds some of them. ESGetPos reports the frames heard:
// the count less what the device holds (the sound server's own latency
// figure; for libout123 devices an estimate, see TDevice). A stream whose
// format changes midway is mapped into parts of one format each when it
// is opened (TFormatPart): the count then runs within the part played, at
// that part's rate, after the time of the parts before it, so that the
// position adds up the time of each format and the length is the same sum
// over the whole stream. A pause of the
// server's stream corks it: the sound stops at once, the stream keeps what
// it holds, the position stands at the frame where the sound stopped, and
// Resume plays on from that frame. A libout123 device cannot be silenced
// without losing what it holds: a pause there stops the writes, reports
// the position reached by the sound that is still playing out, and Resume
// writes on from the first frame not yet written. Either way nothing is
// dropped and nothing is played twice.
//
// Blocks. Decoding fills one block of the size set by ESSetBuffers (default
// 16384 bytes), allocated when the input is opened; volume is applied in
// place, the block goes to the output procedure, then to the device in
// pieces. Nothing is allocated per block by this module.
//
// Player modes, failure codes and what each entry point promises:
// decoder/api/ElSEntryPoints.h.
//
// The rooms: DeviceClock.h (what a live device holds), PulseOutput.h (the
// sound server's stream), Worker.cpp (the
// command channel and the worker loop), Input.cpp (opening, seeking,
// reading), Output.cpp (the device, decoding, volume and position),
// Exports.cpp (the 41 entry points).
#pragma once

#include <mpg123.h>
#include <out123.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoder/DeviceClock.h"
#include "decoder/PulseOutput.h"
#include "decoder/api/ElSEntryPoints.h"

namespace zarlo::elamp {

using enum TElSInputMode;
using enum TElSOutputMode;

enum class TCommand { None, Open, Close, InitStream, Play, Pause, Resume, Stop, Seek, Quit };

// The time of frames (samples of every channel) at rate, in microseconds,
// rounded down; and the frame count of a time, rounded up (a seek's frame).
inline std::int64_t FramesToUs(std::int64_t frames, std::int64_t rate) { return frames * 1000000 / rate; }
inline std::int64_t UsToFrames(std::int64_t us, std::int64_t rate) { return (us * rate + 999999) / 1000000; }

// A run of frames of one format in a stream whose format changes midway:
// the number of its first frame (libmpg123's frame numbering), the samples
// it decodes to, its format and where it starts in time.
struct TFormatPart {
    std::int64_t FirstFrame = 0;
    std::int64_t Frames = 0;
    std::int64_t Samples = 0;
    std::int64_t StartUs = 0;
    long Rate = 0;
    int Channels = 0;
    int SamplesPerFrame = 0;

    std::int64_t EndUs() const { return StartUs + FramesToUs(Samples, Rate); }
};

class TDecoder {
public:
    TDecoder() = default;
    ~TDecoder()
    {
        if (FAo)
            out123_del(FAo);
        if (FMh)
            mpg123_delete(FMh);
        if (FProbe)
            mpg123_delete(FProbe);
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

    // The gapless queue (Queue.cpp): the song named by ESQueueNext, under
    // FLock, taken by the worker while playing.
    std::string FQueuedName;
    std::atomic<bool> FQueuedChanged{false};
    std::atomic<std::int32_t> FJoins{0};
    // Loudness levelling (ESSetGainMode): libmpg123's MPG123_RVA value,
    // given to the decoder as each song is opened.
    std::atomic<std::int32_t> FGainMode{0};

    // State readable from any thread.
    std::atomic<std::int32_t> FMode{0};
    std::atomic<std::int32_t> FLastError{0};
    // Frames handed to the output (the decoding position) and the moment a
    // live device will have played them all (steady clock, ns; 0: nothing
    // held). Written together by the worker under FPosSeq (odd while being
    // written), read by ESGetPos.
    std::atomic<std::int64_t> FFramePos{0};
    std::atomic<std::int64_t> FDrainEndNs{0};
    // The time before the first frame counted (the parts of other formats
    // played before) and the rate the count runs at.
    std::atomic<std::int64_t> FBaseUs{0};
    std::atomic<std::int32_t> FPosRate{0};
    // The frames heard when playing resumed: a stream that ran dry during
    // the pause holds silence ahead of the new sound, which the server's
    // latency figure counts, so the position does not go below it.
    std::atomic<std::int64_t> FHeardFloor{0};
    // The frames heard when the sound server's stream was silenced by a
    // pause (-1: not silenced): the position stands there until Resume.
    std::atomic<std::int64_t> FFrozenHeard{-1};
    std::atomic<std::uint32_t> FPosSeq{0};
    // The frames heard of the count; with base and rate, the count's start
    // in time and its rate.
    std::int64_t HeardFrames(std::int64_t* baseUs = nullptr, std::int64_t* rate = nullptr) const;
    std::int64_t HeardMs() const; // -1 without a rate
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
    bool OutputStarted(); // tells the action procedure
    void EndOutput(bool drain);
    void CloseDevice();
    bool PlayStep(); // one piece of sound; false when the stream ended or failed
    void SetWritten(std::int64_t frames, std::int64_t drainEndNs); // and no floor
    void StoreWritten(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames);
    // The sound server's stream (FPulseActive): starting it, the moment it
    // has room for a piece, and the clock of what it still holds.
    bool StartPulse(double seconds);
    TClock::time_point PulseRoomFor(TClock::time_point now);
    void TakePulseClock(std::int64_t frames, bool fresh = false);
    // Pause and Resume of the server's stream: corked, so the sound stops
    // at once and what it holds plays on at Resume.
    void SilencePulse();
    void ResumePulse();
    std::int64_t PieceFrames() const { return std::max<std::int64_t>(64, FFmtRate * kPieceMs / 1000); }
    bool DecodeBlock(); // fills FBlock; false at the end or at a format change
    void AdoptPendingFormat();
    bool SwitchFormat(); // the device's format change, once it played out
    void ApplyVolume(std::size_t bytes);
    std::int64_t MsToFrame(std::int64_t ms) const;
    // Seeks to a time: to the frame of a song of one format, or within the
    // part of a stream of several formats that holds it.
    bool SeekTime(std::int64_t us);
    bool SeekPart(std::int64_t us);
    // The parts of the stream of mh from its start; empty when it keeps one
    // format throughout or cannot be walked.
    static std::vector<TFormatPart> MapFormatParts(mpg123_handle* mh);
    void ApplyPriority();

    // After an open: format (joining: a new one is pending for the device),
    // length and bit rate; back at the start.
    bool TakeStreamFacts(bool joining);
    void LevelWithoutAlbumGain(); // album mode, a song without an album value
    // The gapless queue (Queue.cpp).
    void TakeQueued();    // the name set last, on the worker, FLock free
    void DisarmNext();    // the queued song's file is no longer read on
    void ClearQueue();    // ESOpen, ESClose
    bool JoinAtEnd();     // the stream ended: open the queued song
    void JoinContinued(); // the joined stream reached the queued song
    bool ReopenSong();    // the song of a joined stream on its own, to seek in
    bool OpenFileInput(const std::string& name);
    static mpg123_ssize_t FileReadCB(void* h, void* buf, size_t n);
    static off_t FileSeekCB(void* h, off_t offset, int whence);
    static void FileCleanupCB(void* h);

    static mpg123_ssize_t ReadCB(void* h, void* buf, size_t n);
    static off_t SeekCB(void* h, off_t offset, int whence);
    static void CleanupCB(void* h);

    mpg123_handle* FMh = nullptr;
    mpg123_handle* FProbe = nullptr; // looks at a queued song before it plays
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
    TPulseOutput FPulse;
    std::int64_t FResumeFloor = 0; // FHeardFloor while the server's stream plays on
    bool FPulseActive = false;     // the output is FPulse, not libout123
    std::string FPulseSink;        // the sink FPulse's stream plays on
    double FDeviceSeconds = 0;     // the device buffer asked for
    TElSOutputMode FActiveMode = omMMSystem;
    bool FActiveUseCB = false;
    TESOutputProc FActiveOut = nullptr;
    TESOutputActionProc FActiveAction = nullptr;
    void* FActiveUser = nullptr;
    std::string FOpenDriver, FOpenDevice; // the out123 driver currently open
    bool FDriverOpen = false;
    long FFmtRate = 0;
    int FFmtChannels = 0;
    // A format change met while decoding for a device: the stream's new
    // format, taken once the device has played out the old one.
    bool FFormatPending = false;
    long FPendingRate = 0;
    int FPendingChannels = 0;
    // The pending format follows the count's part in the stream: once it
    // is taken, the count starts again after the time of the part played.
    bool FPendingRebase = false;
    // The stream's parts (empty: one format) and the count's part: its
    // start in time and rate, published with the count. After a seek
    // within a part, the frames decoded ahead of the time asked for are
    // skipped.
    std::vector<TFormatPart> FParts;
    std::int64_t FPartBaseUs = 0;
    long FPartRate = 0;
    std::int64_t FSkipFrames = 0;
    std::vector<unsigned char> FBlock;
    std::size_t FBlockLen = 0, FBlockOff = 0;
    std::int64_t FEndUs = -1; // the end limit (FEndMs) in time while playing; -1: none
    // File input and the queue, worker-only. A queued song without a
    // gapless header, after one without, in the same format, is read on
    // from the end of the song's file (FNextFd), so that libmpg123 decodes
    // one stream; the song before ends at FSongEndFrame of that stream.
    int FFileFd = -1;
    int FNextFd = -1;
    bool FReaderSwitched = false; // the reader went on into FNextFd's file
    bool FReaderAtEnd = false;    // the reader met the end of the last file
    bool FContinued = false;      // FMh decodes a joined stream
    std::string FSongName;        // the file of the song playing
    std::string FNextName;        // the queued song taken from FQueuedName
    std::int64_t FSongEndFrame = -1;
    std::int64_t FNextLengthMs = -1;
    std::int32_t FNextBitrate = 0;
    std::int32_t FInUserData = 0;
    bool FInOpened = false;
    // Copies of the input procedures for the reader, taken at open.
    TESInputCloseProc FRdClose = nullptr;
    TESInputSeekProc FRdSeek = nullptr;
    TESInputReadProc FRdRead = nullptr;
    void* FRdUser = nullptr;
};

// Thread priority numbers -15 (idle) .. 15 (time critical) given to one
// thread (Worker.cpp).
void SetThreadPriority(long tid, int priority);

} // namespace zarlo::elamp
