// A source: one format's decoder behind one small interface, that the worker
// (decoder/worker) opens, reads samples from (TSampleFormat), seeks in and
// closes.
// The module has one table of sources (Sources.cpp); a file is opened by the
// source that claims the container its first bytes show (Sniff.h), anything
// else by the general source, the table's last.
//
// Threads. A source is used by the worker thread only, from its open to its
// close; it may call the owner's input procedures, on that thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoder/api/ElSEntryPoints.h"
#include "decoder/sources/Sniff.h"

namespace zarlo::elamp {

// The time of frames (samples of every channel) at rate, in microseconds,
// rounded down; and the frame count of a time, rounded up (a seek's frame).
inline std::int64_t FramesToUs(std::int64_t frames, std::int64_t rate) { return frames * 1000000 / rate; }
inline std::int64_t UsToFrames(std::int64_t us, std::int64_t rate) { return (us * rate + 999999) / 1000000; }

// What a source decodes to: interleaved samples at a rate, one or two
// channels; signed 16-bit, or with Float 32-bit floating point (full scale
// 1.0), which a source of more than 16 bits gives so that its low bits
// reach the device.
struct TSampleFormat {
    long Rate = 0;
    int Channels = 0;
    bool Float = false;
    bool operator==(const TSampleFormat&) const = default;
    std::size_t SampleBytes() const { return Float ? 4 : 2; }
    std::size_t FrameBytes() const { return static_cast<std::size_t>(Channels) * SampleBytes(); }
};

// A run of frames of one format in a stream whose format changes midway:
// the number of its first coded frame (the source's own numbering), the
// samples it decodes to, its format and where it starts in time.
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

// What the source found when it was opened.
struct TSourceFacts {
    TSampleFormat Format;
    // The length in samples at Format's rate (-1: not known); without a
    // seekable stream the header's estimate.
    std::int64_t LengthSamples = -1;
    // The first frame's bit rate, kbit/s (0: not known).
    std::int32_t Bitrate = 0;
    // The stream's parts where its format changes midway; empty otherwise.
    std::vector<TFormatPart> Parts;
    // Gapless: the song's header gave the encoder's delay and padding,
    // which the source removes (a song without one may be read on into
    // the next, see TSource::ReadOnInto).
    bool Trimmed = false;
    // The source stands at the stream's start again (false: the seek back
    // after the pass over the stream failed).
    bool AtStart = true;
    // The loudness levelling's factor that the worker scales the song's
    // samples by (1: the source levels them itself, or no levelling).
    float Gain = 1.0f;
    // The song's own tags gave a gain for the gain mode in force (else a
    // gain the library measured may stand in, see ESSetLibraryGain).
    bool TagGain = false;
};

// A song that a source reads on into, decoding it as one stream with the
// song before (see ReadOnInto): its length and bit rate.
struct TReadOnFacts {
    std::int64_t LengthMs = -1;
    std::int32_t Bitrate = 0;
    // The frame of the joined stream where the song before ends.
    std::int64_t SongEndFrame = -1;
};

// The owner's input procedures and their user data, copied when opened.
struct TInputProcs {
    TESInputOpenProc Open = nullptr;
    TESInputCloseProc Close = nullptr;
    TESInputGetSizeProc GetSize = nullptr;
    TESInputSeekProc Seek = nullptr;
    TESInputReadProc Read = nullptr;
    void* User = nullptr;
};

// What one read gave: samples (possibly none yet), the end of the format
// before a new one (Format() then gives it; done may hold the old format's
// last samples), the stream's end, or a broken stream.
enum class TReadResult { Samples, NewFormat, End, Failed };

class TSource {
public:
    virtual ~TSource() = default;

    // Opens a regular file (the caller has checked that it is one), with
    // the loudness levelling of ESSetGainMode; false when it cannot.
    virtual bool OpenFile(const std::string& name, std::int32_t gainMode) = 0;
    // Opens the owner's input procedures: seekable gets whether the stream
    // can seek (the procedure said so and a seek procedure is given).
    // false when the open procedure or the decoder refused.
    virtual bool OpenProcs(const TInputProcs& procs, std::int32_t gainMode, bool& seekable) = 0;
    // Right after an open: the format, and with a seekable stream the exact
    // length and the format parts (a pass over the stream); back at the
    // start. false when the stream gives no format.
    virtual bool ReadFacts(bool seekable, TSourceFacts& facts) = 0;
    // Decodes up to bytes (a whole number of frames) into buf; done gets
    // the bytes written.
    virtual TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) = 0;
    // The format of the samples read from now on.
    virtual TSampleFormat Format() = 0;
    // The length in samples of the song open (-1: not known).
    virtual std::int64_t LengthSamples() = 0;
    // Moves to a frame of a stream of one format; the frame reached, or -1.
    virtual std::int64_t SeekFrame(std::int64_t frame) = 0;
    // Moves to sample `frame` of a part: to the coded frame that holds it;
    // skip gets the samples to drop ahead of it. false when refused.
    virtual bool SeekInPart(const TFormatPart& part, std::int64_t frame, std::int64_t& skip) = 0;
    // Closes what is open (calling the input close procedure); nothing
    // happens when nothing is open.
    virtual void Close() = 0;

    // Gapless joins. A source may read on from the end of the song's file
    // into the next song's bytes, so that its decoder goes on as in one
    // stream (songs encoded to be joined, without a gapless header): true
    // when it will, with the next song's facts; the caller has checked that
    // the song open is not Trimmed and that nothing else forbids it. The
    // default: never.
    virtual bool ReadOnInto(const std::string& next, const TSampleFormat& format, TReadOnFacts& facts)
    {
        (void)next;
        (void)format;
        (void)facts;
        return false;
    }
    // The next song's file, armed by ReadOnInto, is no longer read on into.
    virtual void DisarmReadOn() {}
    // The reader went on into the armed file.
    virtual bool ReadOn() const { return false; }
    // The joined stream reached the next song: that song is the one open.
    virtual void TakeReadOn() {}
};

// One entry of the table of sources: the containers it opens, the
// extensions its files go by (lower case, without the dot; what ESGetExts
// lists) and how one is made (null when its library refused).
struct TSourceKind {
    const char* Name;
    std::vector<TContainer> Containers;
    std::vector<std::string> Extensions;
    std::unique_ptr<TSource> (*Make)();
};

// The table of sources, the general one last.
const std::vector<TSourceKind>& SourceKinds();
// The kind that opens a file of this name: the one claiming the container
// its first bytes show, else the general one.
const TSourceKind& SourceKindFor(const std::string& name);
// The kind for the owner's input procedures, which carry no name: the
// general one.
const TSourceKind& GeneralSourceKind();
// Every extension of the table as ESGetExts gives it: "*.mp3;*.flac".
const std::string& SourceExtensionList();

} // namespace zarlo::elamp
