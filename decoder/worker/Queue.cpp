// The gapless queue: the song queued by ESQueueNext, and the move on to it
// at the stream's end without leaving the output (see ESQueueNext in
// decoder/api/ElSEntryPoints.h): a source that can reads on into the next
// song's bytes (TSource::ReadOnInto), any other song is opened when the
// stream ends.
#include "decoder/worker/Decoder.h"

namespace zarlo::elamp {

void TDecoder::DisarmNext()
{
    FSource->DisarmReadOn();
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
    if (!FQueuedChanged.load() || FSource->ReadOn())
        return;
    {
        std::lock_guard<std::mutex> g(FLock);
        FNextName = FQueuedName;
        FQueuedChanged.store(false);
    }
    DisarmNext();
    // Read on from the song's end only where nothing of it is trimmed (no
    // gapless header), the next song is read by the same kind of source,
    // the formats agree, no end limit cuts the song, and the stream keeps
    // one format.
    if (FNextName.empty() || FTrimmed || FEndUs >= 0 || FFormatPending || !FParts.empty() ||
        &SourceKindFor(FNextName) != FSourceKind)
        return;
    TReadOnFacts facts;
    if (FSource->ReadOnInto(FNextName, FFormat, facts)) {
        FNextFacts = facts;
        FSongEndFrame = facts.SongEndFrame;
    }
}

void TDecoder::JoinContinued()
{
    FSongEndFrame = -1;
    FSource->TakeReadOn();
    FParts.clear();   // a song read on keeps one format
    FTrimmed = false; // and has no gapless header
    FPartBaseUs = 0;
    FPartRate = FFormat.Rate;
    FNextName.clear();
    FLengthMs.store(FNextFacts.LengthMs);
    FBitrate.store(FNextFacts.Bitrate);
    // The new song's position starts at 0; the device still plays the end
    // of the song before, so the position stays at 0 until it is heard.
    SetWritten(0, FPosition.DrainEndNs());
    FJoins.fetch_add(1);
}

bool TDecoder::JoinAtEnd()
{
    if (FNextName.empty() || FEndUs >= 0)
        return false;
    const std::string name = FNextName;
    FNextName.clear();
    DisarmNext();
    FSource->Close(); // closes the song's file or the input procedures
    FSeekable.store(true);
    if (!OpenSource(SourceKindFor(name)) || !FSource->OpenFile(name, FGainMode.load()) || !TakeStreamFacts(true)) {
        FLastError.store(esErrInput);
        return false;
    }
    TakeLibraryGain(name);
    SetWritten(0, FPosition.DrainEndNs());
    FJoins.fetch_add(1);
    return true;
}

} // namespace zarlo::elamp
