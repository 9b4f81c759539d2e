#include "decoder/sinks/PulseSink.h"

#include <algorithm>

namespace zarlo::elamp {

void TPulseSink::TakeFormat(const TSampleFormat& format)
{
    FFormat = format;
    const std::int64_t piece = std::max(kMinPieceFrames, format.Rate * kPieceMs / 1000);
    // A share of the buffer the server made of the one asked for.
    const auto target = static_cast<std::int64_t>(FStream.TargetBytes() / format.FrameBytes());
    const auto refill = static_cast<std::int64_t>(double(target) * kServerRefillShare);
    FPieceBytes = static_cast<std::size_t>(piece) * format.FrameBytes();
    FRefillBytes = static_cast<std::size_t>(std::max(piece, refill)) * format.FrameBytes();
    FRefilling = true;
}

bool TPulseSink::Start(const TSampleFormat& format, const TSinkTarget& target)
{
    // A stream kept from the song before plays on when the format and the
    // device are the same; another format gets a new stream at once (ending
    // a stream does not wait for it to play out).
    const bool reuse = FActive && FStream.Healthy() && FIdle && FFormat == format && FDevice == target.Device;
    if (!reuse && !FStream.Start(format.Rate, format.Channels, format.Float, target.Seconds, target.Device))
        return false;
    FActive = true;
    FIdle = false;
    FDevice = target.Device;
    FSeconds = target.Seconds;
    TakeFormat(format);
    return true;
}

bool TPulseSink::Restart(const TSampleFormat& format)
{
    FFormat = format;
    if (!FStream.Start(format.Rate, format.Channels, format.Float, FSeconds, FDevice)) {
        FActive = false;
        return false;
    }
    TakeFormat(format);
    return true;
}

TClock::time_point TPulseSink::RoomFor(TClock::time_point now)
{
    const std::size_t frameBytes = FFormat.FrameBytes();
    // A refill goes on until the stream is full: it starts playing only
    // then (at its start, after running dry or a cork). A stream whose room
    // stood still since the worker last waited for it is not playing: it
    // is filled up too.
    const std::size_t room = FStream.Writable();
    if (room < FPieceBytes)
        FRefilling = false;
    else if (room >= FRefillBytes || room == FLastRoom)
        FRefilling = true;
    FLastRoom = room;
    const std::size_t want = FRefilling ? FPieceBytes : FRefillBytes;
    if (room >= want || !FStream.Healthy())
        return now; // a failed stream is found by the write
    const double seconds = double(want - room) / (double(FFormat.Rate) * double(frameBytes));
    return now + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds)) +
           std::chrono::milliseconds(1);
}

bool TPulseSink::Write(const unsigned char* data, std::size_t bytes, std::size_t& taken, std::int64_t& heardByNs)
{
    const std::size_t frameBytes = FFormat.FrameBytes();
    const std::size_t piece = std::min(bytes, FStream.Writable() / frameBytes * frameBytes);
    taken = 0;
    heardByNs = -1; // the server's figure tells
    if (piece == 0 && FStream.Healthy())
        return true; // the worker waits for room
    if (piece == 0 || !FStream.Write(data, piece))
        return false;
    taken = piece;
    return true;
}

void TPulseSink::Drop()
{
    FStream.Flush();
    FRefilling = true;
}

void TPulseSink::Silence(bool silent)
{
    // Corked and let go again, the stream waits until it is full before it
    // plays on.
    FStream.Cork(silent);
    FRefilling = true;
}

void TPulseSink::Finish(bool drain)
{
    // Kept for the next song: flushed unless it played out, and no longer
    // silenced by a pause.
    if (!drain)
        FStream.Flush();
    FStream.Cork(false);
    FIdle = true;
}

void TPulseSink::Close()
{
    if (FActive)
        FStream.End();
    FActive = false;
    FIdle = false;
}

} // namespace zarlo::elamp
