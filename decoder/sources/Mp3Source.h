// The MPEG audio source (layers 1 to 3) through libmpg123: files through
// the module's own reader, which can read on into the next song's file, and
// the owner's input procedures. Always 16-bit signed samples, mono or
// stereo, at every rate libmpg123 decodes; libmpg123's gapless mode removes
// the encoder's delay and padding that a LAME/Xing header records.
#pragma once

#include <mpg123.h>

#include "decoder/sources/Source.h"

namespace zarlo::elamp {

class TMp3Source final : public TSource {
public:
    TMp3Source() = default;
    ~TMp3Source() override;
    TMp3Source(const TMp3Source&) = delete;
    TMp3Source& operator=(const TMp3Source&) = delete;

    // Makes the decoding handles; false when libmpg123 refused.
    bool Init();
    static std::unique_ptr<TSource> Make();

    bool OpenFile(const std::string& name, std::int32_t gainMode) override;
    bool OpenProcs(const TInputProcs& procs, std::int32_t gainMode, bool& seekable) override;
    bool ReadFacts(bool seekable, TSourceFacts& facts) override;
    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    TSampleFormat Format() override;
    std::int64_t LengthSamples() override;
    std::int64_t SeekFrame(std::int64_t frame) override;
    bool SeekInPart(const TFormatPart& part, std::int64_t frame, std::int64_t& skip) override;
    void Close() override;

    bool ReadOnInto(const std::string& next, const TSampleFormat& format, TReadOnFacts& facts) override;
    void DisarmReadOn() override;
    bool ReadOn() const override { return FReaderSwitched; }
    void TakeReadOn() override;

private:
    // The parts of the stream of mh from its start; empty when it keeps one
    // format throughout or cannot be walked. frameCount (when given) gets
    // the frames of a stream in one format, -1 otherwise.
    static std::vector<TFormatPart> MapFormatParts(mpg123_handle* mh, std::int64_t* frameCount = nullptr);
    // Whether the length libmpg123 gave before any scan (from a Xing/Info
    // header's frame count) is exact for a stream of one format whose
    // frames were counted.
    bool HeaderLengthHolds(std::int64_t headerSamples, std::int64_t headerFrames, std::int64_t frames);
    void LevelWithoutAlbumGain(); // album mode, a song without an album value
    void SetDecoding(std::int32_t gainMode);
    // A song without a gapless header, in the format given, that keeps one
    // format throughout: its facts.
    bool ProbePlain(const std::string& name, const TSampleFormat& format, TReadOnFacts& facts);
    // The song of a joined stream on its own, to seek in.
    bool ReopenSong();

    static mpg123_ssize_t FileReadCB(void* h, void* buf, size_t n);
    static off_t FileSeekCB(void* h, off_t offset, int whence);
    static void FileCleanupCB(void* h);
    static mpg123_ssize_t ProcReadCB(void* h, void* buf, size_t n);
    static off_t ProcSeekCB(void* h, off_t offset, int whence);
    static void ProcCleanupCB(void* h);

    mpg123_handle* FMh = nullptr;
    mpg123_handle* FProbe = nullptr; // looks at a queued song before it plays
    bool FOpen = false;
    std::int32_t FGainMode = 0;
    // File input. A queued song read on into (see ReadOnInto) follows the
    // song's file at its end (FNextFd).
    int FFileFd = -1;
    int FNextFd = -1;
    bool FReaderSwitched = false; // the reader went on into FNextFd's file
    bool FReaderAtEnd = false;    // the reader met the end of the last file
    bool FContinued = false;      // FMh decodes a joined stream
    std::string FSongName;        // the file of the song playing
    std::string FNextName;        // the file armed to be read on into
    // The input procedures, copied at open, and their stream.
    TInputProcs FProcs;
    std::int32_t FProcData = 0;
    bool FProcsOpen = false;
    bool FProcsSeekable = false;
};

} // namespace zarlo::elamp
