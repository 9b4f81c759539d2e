// The MPEG audio source: libmpg123's handles, the module's reader for files
// and for the owner's input procedures, the pass that finds a stream's
// length and format parts, and reading on into the next song's file.
#include "decoder/sources/Mp3Source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace zarlo::elamp {

TMp3Source::~TMp3Source()
{
    Close();
    DisarmReadOn();
    if (FMh)
        mpg123_delete(FMh);
    if (FProbe)
        mpg123_delete(FProbe);
}

bool TMp3Source::Init()
{
    int err = MPG123_OK;
    FMh = mpg123_new(nullptr, &err);
    FProbe = mpg123_new(nullptr, &err);
    if (!FMh || !FProbe)
        return false;
    for (mpg123_handle* mh : {FMh, FProbe}) {
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_FUZZY, 0.0);
        // Every rate, mono or stereo, always 16-bit signed samples.
        mpg123_format_none(mh);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    return true;
}

std::unique_ptr<TSource> TMp3Source::Make()
{
    auto source = std::make_unique<TMp3Source>();
    if (!source->Init())
        return nullptr;
    return source;
}

// ------------------------------------------------------------- the readers

mpg123_ssize_t TMp3Source::FileReadCB(void* h, void* buf, size_t n)
{
    auto* s = static_cast<TMp3Source*>(h);
    for (;;) {
        const ssize_t got = ::read(s->FFileFd, buf, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 && s->FNextFd >= 0) {
            // The song's file ends: the queued song's bytes follow, so that
            // the decoder goes on as in one stream.
            ::close(s->FFileFd);
            s->FFileFd = s->FNextFd;
            s->FNextFd = -1;
            s->FReaderSwitched = true;
            continue;
        }
        if (got == 0)
            s->FReaderAtEnd = true;
        return got;
    }
}

off_t TMp3Source::FileSeekCB(void* h, off_t offset, int whence)
{
    auto* s = static_cast<TMp3Source*>(h);
    s->FReaderAtEnd = false;
    return ::lseek(s->FFileFd, offset, whence);
}

void TMp3Source::FileCleanupCB(void* h)
{
    auto* s = static_cast<TMp3Source*>(h);
    if (s->FFileFd >= 0)
        ::close(s->FFileFd);
    s->FFileFd = -1;
}

mpg123_ssize_t TMp3Source::ProcReadCB(void* h, void* buf, size_t n)
{
    auto* s = static_cast<TMp3Source*>(h);
    const std::int32_t want = static_cast<std::int32_t>(std::min<size_t>(n, INT32_MAX));
    std::int32_t got = 0;
    if (!ESTrue(s->FProcs.Read(s->FProcs.User, s->FProcData, buf, want, &got)))
        return -1;
    if (got < 0 || got > want)
        return -1;
    return got;
}

off_t TMp3Source::ProcSeekCB(void* h, off_t offset, int whence)
{
    auto* s = static_cast<TMp3Source*>(h);
    if (!s->FProcs.Seek || !s->FProcsSeekable)
        return -1;
    if (offset > INT32_MAX || offset < INT32_MIN)
        return -1;
    std::int32_t pos = static_cast<std::int32_t>(offset);
    const std::int32_t mode = whence == SEEK_CUR ? esSeekCur : whence == SEEK_END ? esSeekEnd : esSeekSet;
    if (!ESTrue(s->FProcs.Seek(s->FProcs.User, s->FProcData, &pos, mode)) || pos < 0)
        return -1;
    return pos;
}

void TMp3Source::ProcCleanupCB(void* h)
{
    auto* s = static_cast<TMp3Source*>(h);
    if (s->FProcsOpen && s->FProcs.Close)
        s->FProcs.Close(s->FProcs.User, s->FProcData);
    s->FProcsOpen = false;
}

// ---------------------------------------------------------------- opening

void TMp3Source::SetDecoding(std::int32_t gainMode)
{
    FGainMode = gainMode;
    mpg123_param(FMh, MPG123_RVA, gainMode, 0.0);
    // Gapless trimming on; ReadFacts turns it off for a stream of parts.
    mpg123_param(FMh, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0);
}

bool TMp3Source::OpenFile(const std::string& name, std::int32_t gainMode)
{
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    SetDecoding(gainMode);
    FFileFd = fd;
    FReaderSwitched = false;
    FReaderAtEnd = false;
    FContinued = false;
    mpg123_replace_reader_handle(FMh, &FileReadCB, &FileSeekCB, &FileCleanupCB);
    if (mpg123_open_handle(FMh, this) != MPG123_OK) {
        FileCleanupCB(this);
        return false;
    }
    if (st.st_size > 0 && st.st_size <= LONG_MAX)
        mpg123_set_filesize(FMh, static_cast<off_t>(st.st_size));
    FSongName = name;
    FOpen = true;
    return true;
}

bool TMp3Source::OpenProcs(const TInputProcs& procs, std::int32_t gainMode, bool& seekable)
{
    FProcs = procs;
    std::int32_t ud = 0;
    ESByteBool canSeek = 0;
    if (!ESTrue(procs.Open(procs.User, &ud, &canSeek)))
        return false;
    FProcData = ud;
    FProcsOpen = true;
    FProcsSeekable = seekable = canSeek != 0 && procs.Seek != nullptr;
    SetDecoding(gainMode);
    mpg123_replace_reader_handle(FMh, &ProcReadCB, &ProcSeekCB, &ProcCleanupCB);
    if (mpg123_open_handle(FMh, this) != MPG123_OK) {
        ProcCleanupCB(this);
        return false;
    }
    FOpen = true;
    std::int32_t size = 0;
    if (procs.GetSize && ESTrue(procs.GetSize(procs.User, ud, &size)) && size > 0)
        mpg123_set_filesize(FMh, size);
    return true;
}

bool TMp3Source::ReadFacts(bool seekable, TSourceFacts& facts)
{
    long rate = 0;
    int channels = 0, enc = 0;
    if (mpg123_getformat(FMh, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || channels <= 0)
        return false;
    facts = TSourceFacts{};
    facts.Format = {rate, channels};
    // The exact length needs a pass over the stream; without seeking the
    // header's estimate is what there is. The bit rate is the first frame's,
    // read before the pass moves on.
    mpg123_frameinfo info{};
    facts.Bitrate = mpg123_info(FMh, &info) == MPG123_OK ? info.bitrate : 0;
    if (seekable) {
        // The length a Xing/Info header gives, before the pass: the pass
        // counts the frames, and where they agree with the header no second
        // pass (libmpg123's scan) is needed.
        const std::int64_t headerSamples = mpg123_length(FMh), headerFrames = mpg123_framelength(FMh);
        std::int64_t frames = -1;
        facts.Parts = MapFormatParts(FMh, &frames);
        if (!facts.Parts.empty() || !HeaderLengthHolds(headerSamples, headerFrames, frames))
            mpg123_scan(FMh);
        // A gapless header describes the first part only, and libmpg123
        // would trim the stream's end in samples of mixed formats: such a
        // stream plays untrimmed, frame for frame as mapped.
        if (!facts.Parts.empty())
            mpg123_param(FMh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    }
    facts.LengthSamples = mpg123_length(FMh);
    long delay = -1, padding = -1;
    double unused = 0;
    mpg123_getstate(FMh, MPG123_ENC_DELAY, &delay, &unused);
    mpg123_getstate(FMh, MPG123_ENC_PADDING, &padding, &unused);
    facts.Trimmed = delay >= 0 || padding >= 0;
    LevelWithoutAlbumGain();
    // libmpg123 levels the song itself; a gain it found is not 0 dB (a
    // tagged 0 dB reads as none, and then a library gain may stand in).
    double base = 0, really = 0, gainDb = 0;
    facts.TagGain = FGainMode != 0 && mpg123_getvolume(FMh, &base, &really, &gainDb) == MPG123_OK && gainDb != 0.0;
    facts.AtStart = !seekable || mpg123_seek(FMh, 0, SEEK_SET) >= 0;
    return true;
}

void TMp3Source::LevelWithoutAlbumGain()
{
    // libmpg123's album mode leaves a song that has no album value at its
    // own loudness; its track value levels it then, as listeners expect.
    if (FGainMode != MPG123_RVA_ALBUM)
        return;
    double base = 0, really = 0, gainDb = 0;
    if (mpg123_getvolume(FMh, &base, &really, &gainDb) != MPG123_OK || gainDb != 0.0)
        return;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(FMh, &v1, &v2) == MPG123_OK && v2) {
        // An album value of 0 dB is a value.
        for (size_t i = 0; i < v2->extras; ++i)
            if (v2->extra[i].description.p && std::strcmp(v2->extra[i].description.p, "replaygain_album_gain") == 0)
                return;
    }
    mpg123_param(FMh, MPG123_RVA, MPG123_RVA_MIX, 0.0);
    mpg123_volume_change(FMh, 0.0); // takes the gain now
}

bool TMp3Source::HeaderLengthHolds(std::int64_t headerSamples, std::int64_t headerFrames, std::int64_t frames)
{
    // One format throughout: the frames counted, less the encoder's delay
    // and padding that the gapless header records, are the length the
    // scan would find. A header whose count is wrong (a cut or joined
    // file), or a length estimated from the file's size, does not match.
    const int spf = mpg123_spf(FMh);
    if (frames <= 0 || spf <= 0 || headerFrames != frames)
        return false;
    long delay = -1, padding = -1;
    double unused = 0;
    mpg123_getstate(FMh, MPG123_ENC_DELAY, &delay, &unused);
    mpg123_getstate(FMh, MPG123_ENC_PADDING, &padding, &unused);
    const std::int64_t trimmed = std::max(delay, 0L) + std::max(padding, 0L);
    return headerSamples == frames * spf - trimmed;
}

std::vector<TFormatPart> TMp3Source::MapFormatParts(mpg123_handle* mh, std::int64_t* frameCount)
{
    // The frames' headers, read without decoding: a new part starts where
    // the rate, the channels or the samples per frame change.
    std::vector<TFormatPart> parts;
    if (mpg123_seek(mh, 0, SEEK_SET) < 0)
        return parts;
    auto take = [&parts, mh](std::int64_t frame) {
        mpg123_frameinfo info{};
        if (mpg123_info(mh, &info) != MPG123_OK || info.rate <= 0)
            return false;
        const int channels = info.mode == MPG123_M_MONO ? 1 : 2;
        const int spf = mpg123_spf(mh);
        if (spf <= 0)
            return false;
        if (parts.empty() || parts.back().Rate != info.rate || parts.back().Channels != channels ||
            parts.back().SamplesPerFrame != spf)
            parts.push_back({frame, 0, 0, 0, info.rate, channels, spf});
        ++parts.back().Frames;
        return true;
    };
    // The seek read the first frame.
    if (mpg123_tellframe(mh) != 0 || !take(0))
        return {};
    for (;;) {
        const int rc = mpg123_framebyframe_next(mh);
        if (rc == MPG123_DONE)
            break;
        if ((rc != MPG123_OK && rc != MPG123_NEW_FORMAT) || !take(mpg123_tellframe(mh)))
            return {};
    }
    if (frameCount)
        *frameCount = parts.size() == 1 ? parts.front().Frames : -1;
    if (parts.size() < 2)
        return {};
    std::int64_t us = 0;
    for (auto& part : parts) {
        part.Samples = part.Frames * part.SamplesPerFrame;
        part.StartUs = us;
        us += FramesToUs(part.Samples, part.Rate);
    }
    return parts;
}

// ------------------------------------------------------ reading and seeking

TReadResult TMp3Source::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    const int rc = mpg123_read(FMh, buf, bytes, &done);
    switch (rc) {
    case MPG123_NEW_FORMAT: return TReadResult::NewFormat;
    case MPG123_DONE: return TReadResult::End;
    case MPG123_OK:
    case MPG123_NEED_MORE: return TReadResult::Samples;
    default: return TReadResult::Failed;
    }
}

TSampleFormat TMp3Source::Format()
{
    long rate = 0;
    int channels = 0, enc = 0;
    mpg123_getformat(FMh, &rate, &channels, &enc);
    return {rate, channels};
}

std::int64_t TMp3Source::LengthSamples() { return mpg123_length(FMh); }

std::int64_t TMp3Source::SeekFrame(std::int64_t frame)
{
    if (FContinued && !ReopenSong())
        return -1;
    // A position past the end lands at the end.
    const off_t length = mpg123_length(FMh);
    if (length >= 0 && frame > length)
        frame = length;
    const off_t got = mpg123_seek(FMh, static_cast<off_t>(frame), SEEK_SET);
    return got < 0 ? -1 : static_cast<std::int64_t>(got);
}

bool TMp3Source::SeekInPart(const TFormatPart& part, std::int64_t frame, std::int64_t& skip)
{
    if (mpg123_seek_frame(FMh, static_cast<off_t>(part.FirstFrame + frame / part.SamplesPerFrame), SEEK_SET) < 0)
        return false;
    skip = frame % part.SamplesPerFrame;
    return true;
}

void TMp3Source::Close()
{
    if (FOpen)
        mpg123_close(FMh); // calls the cleanup of the reader
    if (FProcsOpen)
        ProcCleanupCB(this);
    FOpen = false;
}

// ---------------------------------------------------------------- reading on

bool TMp3Source::ProbePlain(const std::string& name, const TSampleFormat& format, TReadOnFacts& facts)
{
    if (mpg123_open(FProbe, name.c_str()) != MPG123_OK)
        return false;
    long rate = 0, delay = -1, padding = -1;
    int channels = 0, enc = 0;
    double unused = 0;
    bool plain = mpg123_getformat(FProbe, &rate, &channels, &enc) == MPG123_OK && rate == format.Rate &&
                 channels == format.Channels;
    mpg123_getstate(FProbe, MPG123_ENC_DELAY, &delay, &unused);
    mpg123_getstate(FProbe, MPG123_ENC_PADDING, &padding, &unused);
    plain = plain && delay < 0 && padding < 0;
    if (plain) {
        mpg123_scan(FProbe);
        // A song whose format changes midway is opened on its own, to be
        // mapped into its parts.
        plain = MapFormatParts(FProbe).empty();
    }
    if (plain) {
        const off_t samples = mpg123_length(FProbe);
        facts.LengthMs = samples >= 0 ? static_cast<std::int64_t>(samples) * 1000 / rate : -1;
        mpg123_frameinfo info{};
        facts.Bitrate = mpg123_info(FProbe, &info) == MPG123_OK ? info.bitrate : 0;
    }
    mpg123_close(FProbe);
    return plain;
}

bool TMp3Source::ReadOnInto(const std::string& next, const TSampleFormat& format, TReadOnFacts& facts)
{
    DisarmReadOn();
    // Only where the next song has no gapless header either (nothing is
    // trimmed at the join) and the reader of a file has not met its end.
    if (FFileFd < 0 || FReaderAtEnd)
        return false;
    if (!ProbePlain(next, format, facts))
        return false;
    const off_t songEnd = mpg123_length(FMh);
    if (songEnd <= 0)
        return false;
    FNextFd = ::open(next.c_str(), O_RDONLY | O_CLOEXEC);
    if (FNextFd < 0)
        return false;
    FNextName = next;
    facts.SongEndFrame = songEnd;
    return true;
}

void TMp3Source::DisarmReadOn()
{
    if (FNextFd >= 0)
        ::close(FNextFd);
    FNextFd = -1;
}

void TMp3Source::TakeReadOn()
{
    FContinued = true;
    FSongName = FNextName;
    FNextName.clear();
    FReaderSwitched = false;
}

bool TMp3Source::ReopenSong()
{
    // The joined stream's frame numbers count from the song before: the
    // song is opened on its own to seek in it.
    const std::string name = FSongName;
    Close();
    if (!OpenFile(name, FGainMode))
        return false;
    mpg123_scan(FMh);
    return true;
}

} // namespace zarlo::elamp
