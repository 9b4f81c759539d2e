// A song file of another kind than MP3, through TagLib's FileRef.
#include "media/OtherSongFile.h"

#include <taglib/aifffile.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

namespace zarlo {

namespace {

// The codec and bits per sample of the kinds the decoder module plays;
// an empty codec for any other kind TagLib reads.
void ReadCodec(TagLib::File* file, TStreamKind& kind)
{
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        kind = {"FLAC", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (auto* f = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) {
        kind = {"FLAC", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        kind.Codec = "Ogg Vorbis";
    } else if (dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        kind.Codec = "Opus";
    } else if (auto* f = dynamic_cast<TagLib::WavPack::File*>(file)) {
        kind = {"WavPack", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        // Formats 1 (integer PCM), 3 (floating point) and 0xFFFE (their
        // extensible form) are what the module's WAV reader plays.
        const int format = f->audioProperties()->format();
        kind = {format == 1 || format == 3 || format == 0xFFFE ? "WAV" : "", 0, 0,
                f->audioProperties()->bitsPerSample(), format == 3};
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        const TagLib::ByteVector type = f->audioProperties()->compressionType();
        const bool isFloat = type == "fl32" || type == "FL32" || type == "fl64" || type == "FL64";
        kind = {"AIFF", 0, 0, f->audioProperties()->bitsPerSample(), isFloat};
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        const auto codec = f->audioProperties()->codec();
        kind.Codec = codec == TagLib::MP4::Properties::AAC    ? "AAC"
                     : codec == TagLib::MP4::Properties::ALAC ? "ALAC"
                                                              : "";
        kind.Bits = codec == TagLib::MP4::Properties::ALAC ? f->audioProperties()->bitsPerSample() : 0;
    }
}

} // namespace

std::optional<TOtherSongFacts> ReadOtherSongFacts(const std::string& path)
{
    // An MP3 file is read by the MP3 import alone, as fast as before.
    if (HasMp3Name(path))
        return std::nullopt;
    // Fast reading: the length from the header's sample count, which is
    // exact for these formats; TagLib would read the whole file otherwise.
    TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
    if (ref.isNull() || !ref.audioProperties() || dynamic_cast<TagLib::MPEG::File*>(ref.file()))
        return std::nullopt;
    TOtherSongFacts facts;
    if (const TagLib::Tag* tag = ref.tag()) {
        facts.Title = tag->title().to8Bit(true);
        facts.Author = tag->artist().to8Bit(true);
        facts.Genre = tag->genre().to8Bit(true);
        facts.Album = tag->album().to8Bit(true);
    }
    const TagLib::AudioProperties* props = ref.audioProperties();
    facts.LengthMs = props->lengthInMilliseconds();
    ReadCodec(ref.file(), facts.Kind);
    facts.Kind.SampleRate = props->sampleRate();
    facts.Kind.Channels = props->channels();
    facts.Kind.BitrateKbps = props->bitrate();
    facts.Video = dynamic_cast<TagLib::MP4::File*>(ref.file()) && Mp4FileHasVideo(path);
    return facts;
}

} // namespace zarlo
