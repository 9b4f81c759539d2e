// The gapless queue: file input through the module's own reader, the song
// queued by ESQueueNext, and the move on to it at the stream's end without
// leaving the output (see ESQueueNext in decoder/api/ElSEntryPoints.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "decoder/Decoder.h"

namespace zarlo::elamp {

mpg123_ssize_t TDecoder::FileReadCB(void* h, void* buf, size_t n)
{
    auto* d = static_cast<TDecoder*>(h);
    for (;;) {
        const ssize_t got = ::read(d->FFileFd, buf, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 && d->FNextFd >= 0) {
            // The song's file ends: the queued song's bytes follow, so that
            // the decoder goes on as in one stream.
            ::close(d->FFileFd);
            d->FFileFd = d->FNextFd;
            d->FNextFd = -1;
            d->FReaderSwitched = true;
            continue;
        }
        if (got == 0)
            d->FReaderAtEnd = true;
        return got;
    }
}

off_t TDecoder::FileSeekCB(void* h, off_t offset, int whence)
{
    auto* d = static_cast<TDecoder*>(h);
    d->FReaderAtEnd = false;
    return ::lseek(d->FFileFd, offset, whence);
}

void TDecoder::FileCleanupCB(void* h)
{
    auto* d = static_cast<TDecoder*>(h);
    if (d->FFileFd >= 0)
        ::close(d->FFileFd);
    d->FFileFd = -1;
}

bool TDecoder::OpenFileInput(const std::string& name)
{
    // Only regular files: a FIFO or a device would block or never end.
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    mpg123_param(FMh, MPG123_RVA, FGainMode.load(), 0.0);
    mpg123_param(FMh, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0); // see TakeStreamFacts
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
    return true;
}

void TDecoder::DisarmNext()
{
    if (FNextFd >= 0)
        ::close(FNextFd);
    FNextFd = -1;
    FSongEndFrame = -1;
}

void TDecoder::ClearQueue()
{
    {
        std::lock_guard<std::mutex> g(FLock);
        FQueuedName.clear();
        FQueuedChanged.store(false);
    }
    FNextName.clear();
    DisarmNext();
}

void TDecoder::TakeQueued()
{
    // Once the reader went on into the armed song, a name set later waits
    // for the move on.
    if (!FQueuedChanged.load() || FReaderSwitched)
        return;
    {
        std::lock_guard<std::mutex> g(FLock);
        FNextName = FQueuedName;
        FQueuedChanged.store(false);
    }
    DisarmNext();
    // Read on from the song's end only where nothing is trimmed at the join
    // (neither song has a gapless header), the formats agree, no end limit
    // cuts the song and the reader has not met its end yet.
    if (FNextName.empty() || FFileFd < 0 || FEndUs >= 0 || FReaderAtEnd || FFormatPending || !FParts.empty())
        return;
    long delay = -1, padding = -1;
    double unused = 0;
    mpg123_getstate(FMh, MPG123_ENC_DELAY, &delay, &unused);
    mpg123_getstate(FMh, MPG123_ENC_PADDING, &padding, &unused);
    if (delay >= 0 || padding >= 0)
        return;
    if (mpg123_open(FProbe, FNextName.c_str()) != MPG123_OK)
        return;
    long rate = 0;
    int channels = 0, enc = 0;
    bool plain =
        mpg123_getformat(FProbe, &rate, &channels, &enc) == MPG123_OK && rate == FFmtRate && channels == FFmtChannels;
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
        FNextLengthMs = samples >= 0 ? static_cast<std::int64_t>(samples) * 1000 / rate : -1;
        mpg123_frameinfo info{};
        FNextBitrate = mpg123_info(FProbe, &info) == MPG123_OK ? info.bitrate : 0;
    }
    mpg123_close(FProbe);
    const off_t songEnd = mpg123_length(FMh);
    if (!plain || songEnd <= 0)
        return;
    FNextFd = ::open(FNextName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FNextFd >= 0)
        FSongEndFrame = songEnd;
}

void TDecoder::JoinContinued()
{
    FSongEndFrame = -1;
    FContinued = true;
    FParts.clear(); // a song read on keeps one format
    FPartBaseUs = 0;
    FPartRate = FFmtRate;
    FSongName = FNextName;
    FNextName.clear();
    FLengthMs.store(FNextLengthMs);
    FBitrate.store(FNextBitrate);
    // The new song's position starts at 0; the device still plays the end
    // of the song before, so the position stays at 0 until it is heard.
    SetWritten(0, FDrainEndNs.load());
    FReaderSwitched = false;
    FJoins.fetch_add(1);
}

bool TDecoder::JoinAtEnd()
{
    if (FNextName.empty() || FEndUs >= 0)
        return false;
    const std::string name = FNextName;
    FNextName.clear();
    DisarmNext();
    mpg123_close(FMh); // closes the song's file or the input procedures
    if (FInOpened)
        CleanupCB(this);
    FSeekable.store(true);
    if (!OpenFileInput(name) || !TakeStreamFacts(true)) {
        FLastError.store(esErrInput);
        return false;
    }
    SetWritten(0, FDrainEndNs.load());
    FJoins.fetch_add(1);
    return true;
}

bool TDecoder::ReopenSong()
{
    // The joined stream's frame numbers count from the song before: the
    // song is opened on its own to seek in it.
    const std::string name = FSongName;
    mpg123_close(FMh);
    if (!OpenFileInput(name))
        return false;
    mpg123_scan(FMh);
    return true;
}

} // namespace zarlo::elamp
