/*
 * Plays sample blocks through one libout123 handle, either to a sound device or into a WAV file.
 * Init must succeed before Start; Write then takes the sound piece by piece, Restart changes the
 * format midway, and Finish ends a song. FDriverOpen and FIdle carry over from one song to the
 * next and decide how much of the last opening Start can use again. Writes to a live device feed
 * FClock, from which RoomFor and the time in heardByNs are estimated.
 */
#include "decoder/sinks/Out123Sink.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>

namespace zarlo::elamp {

TOut123Sink::~TOut123Sink()
{
    if (FAo)
        out123_del(FAo);
}

bool TOut123Sink::Init()
{
    FAo = out123_new();
    if (!FAo)
        return false;
    out123_param(FAo, OUT123_ADD_FLAGS, OUT123_QUIET, 0.0, nullptr);
    out123_param(FAo, OUT123_NAME, 0, 0.0, "zarlo");
    return true;
}

bool TOut123Sink::OpenDriver(const std::string& driver, const std::string& device, double seconds)
{
    // Start has already closed a driver that does not match, so one still open here is the one
    // wanted.
    if (FDriverOpen)
        return true;
    out123_param(FAo, OUT123_DEVICEBUFFER, 0, seconds, nullptr);
    if (out123_open(FAo, driver.empty() ? nullptr : driver.c_str(), device.empty() ? nullptr : device.c_str()) != 0)
        return false;
    FDriverOpen = true;
    FOpenDriver = driver;
    FOpenDevice = device;
    return true;
}

bool TOut123Sink::Start(const TSampleFormat& format, const TSinkTarget& target)
{
    const std::string driver = target.ToFile ? "wav" : "";
    // "-" would make the writer use standard output.
    const std::string device = !target.ToFile ? target.Device : target.File == "-" ? "./-" : target.File;
    // A file target never matches, so each file is opened anew even under the same name.
    const bool sameDriver = FDriverOpen && driver == FOpenDriver && device == FOpenDevice && !target.ToFile;
    const bool reuse = sameDriver && FIdle && FIdleFormat == format;
    if (!sameDriver)
        Close();
    else if (FIdle && !reuse) {
        // The idle device is still running in the old format: it is stopped here, but its driver
        // stays open for the start below.
        out123_drop(FAo);
        out123_stop(FAo);
        FIdle = false;
    }
    if (!OpenDriver(driver, device, target.Seconds))
        return false;
    // With reuse, DeviceEncoding is not called either, so FShort keeps the value found when this
    // format was started.
    if (!reuse && out123_start(FAo, format.Rate, format.Channels, DeviceEncoding(format)) != 0) {
        out123_close(FAo);
        FDriverOpen = false;
        return false;
    }
    FIdle = false;
    FToFile = target.ToFile;
    FFormat = format;
    long props = 0;
    FLive = out123_getparam_int(FAo, OUT123_PROPFLAGS, &props) == 0 && (props & OUT123_PROP_LIVE) != 0;
    FSeconds = target.Seconds;
    // The buffer in frames: 0.5 s at 44100 Hz gives 22050.
    FClock.Start(format.Rate, static_cast<std::int64_t>(FSeconds * double(format.Rate)));
    return true;
}

bool TOut123Sink::Restart(const TSampleFormat& format)
{
    // The worker waited until the device was estimated to have played out
    // the old format; what the estimate missed is dropped, so that stopping
    // a sound-server stream does not wait for it. A file is finished.
    if (FLive)
        out123_drop(FAo);
    else
        out123_drain(FAo);
    out123_stop(FAo);
    FFormat = format;
    if (out123_start(FAo, format.Rate, format.Channels, DeviceEncoding(format)) != 0)
        return false;
    FClock.Start(format.Rate, static_cast<std::int64_t>(FSeconds * double(format.Rate)));
    return true;
}

int TOut123Sink::DeviceEncoding(const TSampleFormat& format)
{
    FShort = false;
    if (!format.Float)
        return MPG123_ENC_SIGNED_16;
    // A failed query gives a negative value and so ends in 16 bits.
    const int encodings = out123_encodings(FAo, format.Rate, format.Channels);
    if (encodings > 0 && (encodings & MPG123_ENC_FLOAT_32) == MPG123_ENC_FLOAT_32)
        return MPG123_ENC_FLOAT_32;
    FShort = true; // a device without floating point: 16 bits made in Write
    return MPG123_ENC_SIGNED_16;
}

TClock::time_point TOut123Sink::RoomFor(TClock::time_point now) { return FClock.RoomFor(PieceFrames(), now); }

std::size_t TOut123Sink::PlayShort(const unsigned char* data, std::size_t bytes)
{
    const std::size_t n = bytes / 4;
    if (FShortBuf.size() < n)
        FShortBuf.resize(n); // grows to a piece's size once
    const auto* f = reinterpret_cast<const float*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        // NaN is the one value unequal to itself and becomes silence. 0.5 gives 16384; 1.0 would
        // give 32768 and is held to 32767.
        const float x = f[i] == f[i] ? std::clamp(f[i] * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
        FShortBuf[i] = static_cast<std::int16_t>(std::lrint(x));
    }
    const std::size_t played = out123_play(FAo, FShortBuf.data(), n * 2);
    // Back to source bytes, which Write counts in: 960 bytes played are 480 samples, so 1920 bytes
    // taken.
    return played / 2 * 4;
}

bool TOut123Sink::Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs)
{
    // At 44100 Hz a piece is 441 frames; at 4000 Hz, 10 ms would be 40, so 64 are used. The caller
    // passes the rest again, going by taken.
    bytes = std::min(bytes, static_cast<std::size_t>(PieceFrames()) * FFormat.FrameBytes());
    const auto before = TClock::now();
    taken = FShort ? PlayShort(data, bytes) : out123_play(FAo, const_cast<unsigned char*>(data), bytes);
    const auto after = TClock::now();
    if (taken == 0 && bytes > 0)
        return false;
    const auto frames = static_cast<std::int64_t>(taken / FFormat.FrameBytes());
    heardByNs = FLive ? Nanos(FClock.Wrote(frames, before, after)) : 0;
    return true;
}

void TOut123Sink::Drop()
{
    out123_drop(FAo);
    // Only the held amount is reset; a learnt capacity stays valid.
    FClock.Empty();
}

void TOut123Sink::Finish(bool drain)
{
    if (FLive && !FToFile) {
        // Kept started. At the end of a song the worker has already waited
        // for the device to play out.
        if (!drain)
            out123_drop(FAo);
        FIdle = true;
        FIdleFormat = FFormat;
    } else {
        if (drain)
            out123_drain(FAo);
        else
            out123_drop(FAo);
        out123_stop(FAo); // a WAV file gets its sizes here
        if (FToFile) {
            out123_close(FAo);
            FDriverOpen = false;
        }
    }
    FClock.Empty();
}

void TOut123Sink::Close()
{
    // An idle device was never stopped by Finish, so that is made up for here before the driver
    // closes. FAo itself survives for another Start.
    if (FIdle) {
        out123_drop(FAo);
        out123_stop(FAo);
        FIdle = false;
    }
    if (FDriverOpen)
        out123_close(FAo);
    FDriverOpen = false;
}

} // namespace zarlo::elamp
