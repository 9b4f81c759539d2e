// The table of sources and what it tells the owner: which source opens a
// file, and the extensions the module opens (ESGetExts).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "decoder/sources/FlacSource.h"
#include "decoder/sources/Mp3Source.h"
#include "decoder/sources/Mp4Source.h"
#include "decoder/sources/OpusSource.h"
#include "decoder/sources/SndfileSource.h"
#include "decoder/sources/VorbisSource.h"
#include "decoder/sources/WavPackSource.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

const std::vector<TSourceKind>& SourceKinds()
{
    // One entry per format, each format's own library first; the general
    // source, which opens what no other claims, last: MPEG audio through
    // libmpg123 (MPEG audio has no magic bytes of its own).
    static const std::vector<TSourceKind> kinds = {
        {"FLAC", {TContainer::Flac, TContainer::OggFlac}, {"flac", "oga"}, &TFlacSource::Make},
        {"Ogg Vorbis", {TContainer::OggVorbis}, {"ogg", "oga"}, &TVorbisSource::Make},
        {"Opus", {TContainer::OggOpus}, {"opus"}, &TOpusSource::Make},
        {"WAV and AIFF", {TContainer::Riff, TContainer::Aiff}, {"wav", "aif", "aiff", "aifc"}, &TSndfileSource::Make},
        {"WavPack", {TContainer::WavPack}, {"wv"}, &TWavPackSource::Make},
        {"MP4 audio", {TContainer::Mp4}, {"m4a", "mp4"}, &TMp4Source::Make},
        {"MPEG audio", {}, {"mp3"}, &TMp3Source::Make},
    };
    return kinds;
}

namespace {

TContainer FileContainer(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TContainer::Unknown;
    unsigned char head[SniffBytes];
    std::size_t len = 0;
    while (len < sizeof head) {
        const ssize_t got = ::read(fd, head + len, sizeof head - len);
        if (got <= 0)
            break;
        len += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return SniffContainer(head, len);
}

} // namespace

const TSourceKind& GeneralSourceKind() { return SourceKinds().back(); }

const TSourceKind& SourceKindFor(const std::string& name)
{
    const TContainer container = FileContainer(name);
    if (container == TContainer::Unknown)
        return GeneralSourceKind();
    for (const TSourceKind& kind : SourceKinds())
        if (std::find(kind.Containers.begin(), kind.Containers.end(), container) != kind.Containers.end())
            return kind;
    return GeneralSourceKind();
}

const std::string& SourceExtensionList()
{
    static const std::string list = [] {
        std::string text;
        for (const TSourceKind& kind : SourceKinds())
            for (const std::string& ext : kind.Extensions)
                if ((";" + text + ";").find(";*." + ext + ";") == std::string::npos)
                    text += (text.empty() ? "*." : ";*.") + ext; // once, though two kinds share it
        return text;
    }();
    return list;
}

} // namespace zarlo::elamp
