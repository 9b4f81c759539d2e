// The WAV and AIFF source: libsndfile's virtual input on the module's byte
// input.
#include "decoder/sources/SndfileSource.h"

#include <algorithm>

namespace zarlo::elamp {

namespace {

sf_count_t InputLength(void* h) { return static_cast<TByteInput*>(h)->Size(); }
sf_count_t InputSeek(sf_count_t offset, int whence, void* h)
{
    return static_cast<TByteInput*>(h)->Seek(offset, whence);
}
sf_count_t InputRead(void* buf, sf_count_t n, void* h)
{
    const long got = static_cast<TByteInput*>(h)->Read(buf, static_cast<std::size_t>(n));
    // libsndfile's read callback returns a plain count with no value for an error, so a failed
    // read is passed on as 0 bytes.
    return got < 0 ? 0 : got;
}
// Fills the write slot of the callback table; the file is opened with SFM_READ, so there is
// nothing to write.
sf_count_t NoWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t InputTell(void* h) { return static_cast<TByteInput*>(h)->Tell(); }

} // namespace

bool TSndfileSource::StartDecoder()
{
    // One table can serve all sources because it holds only functions; the input of each source
    // travels as the user pointer, &FInput.
    static SF_VIRTUAL_IO io = {&InputLength, &InputSeek, &InputRead, &NoWrite, &InputTell};
    SF_INFO info{};
    FSf = sf_open_virtual(&io, SFM_READ, &info, &FInput);
    if (!FSf)
        return false;
    // The mask drops the container and byte order bits, so WAV and AIFF files compare alike below.
    const int sub = info.format & SF_FORMAT_SUBMASK;
    // Samples of more than 16 bits, integer or not, are read as floating
    // point (libsndfile scales integers to full scale 1.0 exactly).
    FFloat = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE || sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32;
    FFormat = {info.samplerate, info.channels, FFloat};
    // libsndfile may give SF_COUNT_MAX for a frame count it doesn't know; that becomes -1, the
    // unknown length.
    FLength = info.frames >= 0 && info.frames != SF_COUNT_MAX ? info.frames : -1;
    return true;
}

TReadResult TSndfileSource::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    if (FAtEnd)
        return TReadResult::End;
    // At most 65536 frames go out per call, which is 262144 bytes for 16-bit stereo; a larger
    // request is only partly filled and the caller reads on.
    const sf_count_t frames = static_cast<sf_count_t>(std::min<std::size_t>(bytes / FFormat.FrameBytes(), 1 << 16));
    sf_count_t got = 0;
    // This choice must agree with the FFormat set in StartDecoder, since frames was worked out
    // from that format's frame size.
    if (FFloat) {
        got = sf_readf_float(FSf, reinterpret_cast<float*>(buf), frames);
    } else {
        got = sf_readf_short(FSf, reinterpret_cast<short*>(buf), frames);
    }
    if (got > 0) {
        done = static_cast<std::size_t>(got) * FFormat.FrameBytes();
        return TReadResult::Samples;
    }
    // No frames can mean the end or a failure; only libsndfile's error state tells them apart.
    return sf_error(FSf) == SF_ERR_NO_ERROR ? TReadResult::End : TReadResult::Failed;
}

std::int64_t TSndfileSource::SeekFrame(std::int64_t frame)
{
    FAtEnd = false;
    // Handled without libsndfile: its read position stays, and FAtEnd alone ends the reading until
    // the next seek.
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    const sf_count_t got = sf_seek(FSf, frame, SEEK_SET);
    return got < 0 ? -1 : got;
}

void TSndfileSource::StopDecoder()
{
    if (FSf)
        sf_close(FSf);
    // Cleared so that a second call doesn't close the same handle again.
    FSf = nullptr;
}

} // namespace zarlo::elamp
