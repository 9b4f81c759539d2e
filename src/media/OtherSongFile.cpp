// A song file of another kind than MP3, through TagLib's FileRef.
#include "media/OtherSongFile.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apeproperties.h>
#include <taglib/asffile.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacproperties.h>
#include <taglib/mp4file.h>
#include <taglib/mp4properties.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/wavpackproperties.h>

namespace zarlo {

namespace {

// The codec and bits per sample of the kinds the decoder module plays;
// an empty codec for any other kind TagLib reads.
void ReadPlayableKind(TagLib::File* file, TStreamKind& kind)
{
    // The braces replace the whole of kind, so ReadOtherSongFacts must call this function before
    // it fills in SampleRate, Channels and BitrateKbps; the other way round, these branches would
    // reset them.
    if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        kind = {"FLAC", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (auto* f = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) {
        kind = {"FLAC", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        // A lossy kind sets the codec alone and leaves the bits as they were.
        kind.Codec = "Ogg Vorbis";
    } else if (dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        kind.Codec = "Opus";
    } else if (auto* f = dynamic_cast<TagLib::WavPack::File*>(file)) {
        kind = {"WavPack", 0, 0, f->audioProperties()->bitsPerSample()};
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        // Formats 1 (integer PCM), 3 (floating point) and 0xFFFE (their
        // extensible form) are what the module's WAV reader plays.
        const int format = f->audioProperties()->format();
        // The last value marks floating-point samples. Format 3 gives "WAV" with that mark, format
        // 1 gives "WAV" without it, and a format such as 2 gives an empty codec, which tells the
        // caller that the module does not play the file.
        kind = {format == 1 || format == 3 || format == 0xFFFE ? "WAV" : "", 0, 0,
                f->audioProperties()->bitsPerSample(), format == 3};
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        // A plain AIFF file has no compression type, so the vector is empty, none of the
        // comparisons holds and the samples count as integers. AIFF-C files name floating point in
        // either letter case, and a ByteVector compares byte for byte, hence both spellings.
        const TagLib::ByteVector type = f->audioProperties()->compressionType();
        const bool isFloat = type == "fl32" || type == "FL32" || type == "fl64" || type == "FL64";
        kind = {"AIFF", 0, 0, f->audioProperties()->bitsPerSample(), isFloat};
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        // An MP4 file may hold a codec that is neither AAC nor ALAC. Its codec stays empty here,
        // while ReadCodec still shows it to the user as "MP4".
        const auto codec = f->audioProperties()->codec();
        kind.Codec = codec == TagLib::MP4::Properties::AAC    ? "AAC"
                     : codec == TagLib::MP4::Properties::ALAC ? "ALAC"
                                                              : "";
        // Only ALAC is lossless, so AAC reports 0 bits.
        kind.Bits = codec == TagLib::MP4::Properties::ALAC ? f->audioProperties()->bitsPerSample() : 0;
    }
}

// Gives null when the properties are of another class, which lets ReadCodec test and use the
// pointer in one condition.
template <class T>
const T* As(const TagLib::AudioProperties* p)
{
    return dynamic_cast<const T*>(p);
}

// The codec's name and the bits per sample of a lossless stream.
void ReadCodec(TagLib::File* file, const TagLib::AudioProperties* p, TOtherSongFacts& facts)
{
    namespace T = TagLib;
    // The properties' class is tried first because it also carries the bits per sample; the
    // branches further down go by the class of the file and set the name alone.
    if (const auto* flac = As<T::FLAC::Properties>(p)) {
        facts.Codec = "FLAC";
        facts.Bits = flac->bitsPerSample();
    } else if (const auto* wav = As<T::RIFF::WAV::Properties>(p)) {
        // Unlike the kind's codec, this name tells integer from floating-point samples: format 3
        // gives "PCM float", any other format "PCM".
        facts.Codec = wav->format() == 3 ? "PCM float" : "PCM";
        facts.Bits = wav->bitsPerSample();
    } else if (const auto* aiff = As<T::RIFF::AIFF::Properties>(p)) {
        facts.Codec = "PCM";
        facts.Bits = aiff->bitsPerSample();
    } else if (const auto* wv = As<T::WavPack::Properties>(p)) {
        facts.Codec = "WavPack";
        // WavPack also has a lossy mode, and a lossy stream reports 0 bits by the rule of
        // TOtherSongFacts::Bits.
        facts.Bits = wv->isLossless() ? wv->bitsPerSample() : 0;
    } else if (const auto* mp4 = As<T::MP4::Properties>(p)) {
        const bool alac = mp4->codec() == T::MP4::Properties::ALAC;
        // "MP4" names the container when the codec is neither of the two known ones, so the text
        // is not left empty.
        facts.Codec = alac ? "ALAC" : mp4->codec() == T::MP4::Properties::AAC ? "AAC" : "MP4";
        facts.Bits = alac ? mp4->bitsPerSample() : 0;
    } else if (const auto* ape = As<T::APE::Properties>(p)) {
        facts.Codec = "Monkey's Audio";
        facts.Bits = ape->bitsPerSample();
    } else if (dynamic_cast<T::Ogg::FLAC::File*>(file)) {
        facts.Codec = "FLAC";
    } else if (dynamic_cast<T::Ogg::Opus::File*>(file)) {
        // For the lossy kinds Bits keeps its default of 0.
        facts.Codec = "Opus";
    } else if (dynamic_cast<T::Ogg::Vorbis::File*>(file)) {
        facts.Codec = "Vorbis";
    } else if (dynamic_cast<T::Ogg::Speex::File*>(file)) {
        facts.Codec = "Speex";
    } else if (dynamic_cast<T::MPC::File*>(file)) {
        facts.Codec = "Musepack";
    } else if (dynamic_cast<T::TrueAudio::File*>(file)) {
        facts.Codec = "TTA";
    } else if (dynamic_cast<T::ASF::File*>(file)) {
        // A file that matches no branch leaves Codec empty.
        facts.Codec = "WMA";
    }
}

// The number before a "/" of a property ("3/12"), 0 when none.
int LeadingNumber(const TagLib::PropertyMap& map, const char* key)
{
    const auto it = map.find(key);
    // A key may be present with an empty list, and front() needs at least one value, so both cases
    // are tested.
    if (it == map.end() || it->second.isEmpty())
        return 0;
    const std::string text = it->second.front().to8Bit(true);
    int n = 0;
    size_t i = 0;
    // Stops at the first character that is no digit: "3/12" ends at the slash with i = 1 and n =
    // 3. At most six digits are taken, so n cannot overflow.
    for (; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n * 10 + (text[i] - '0');
    // Reaching i = 6 means six or more digits, which is not taken for a disc number: "12345" gives
    // 12345, "123456" gives 0. A text that starts with no digit leaves n at 0.
    return i < 6 ? n : 0;
}

// The first value of a property in UTF-8, or an empty text when the key is absent or has no
// values.
std::string FirstText(const TagLib::PropertyMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? std::string() : it->second.front().to8Bit(true);
}

} // namespace

// Turns files away in two steps, by name before anything is opened and by TagLib's class
// afterwards. The tag's texts are then copied first, the stream's numbers next and the playable
// kind last.
std::optional<TOtherSongFacts> ReadOtherSongFacts(const std::string& path)
{
    // An MP3 file is read by the MP3 import alone, as fast as before.
    if (HasMp3Name(path))
        return std::nullopt;
    // Fast reading: the length from the header's sample count, which is
    // exact for these formats; TagLib would read the whole file otherwise.
    TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
    // ref.file() may only be used once isNull() is ruled out, so the order of these tests matters.
    // The last one catches MPEG audio whose name HasMp3Name did not recognise.
    if (ref.isNull() || !ref.audioProperties() || dynamic_cast<TagLib::MPEG::File*>(ref.file()))
        return std::nullopt;
    TOtherSongFacts facts;
    // Without a tag the texts stay empty and the numbers 0; the file still counts as a song.
    if (const TagLib::Tag* tag = ref.tag()) {
        facts.Title = tag->title().to8Bit(true);
        facts.Author = tag->artist().to8Bit(true);
        facts.Genre = tag->genre().to8Bit(true);
        facts.Album = tag->album().to8Bit(true);
        facts.Track = static_cast<int>(tag->track());
        facts.Year = static_cast<int>(tag->year());
    }
    // The album artist and the disc number are not part of TagLib's common Tag interface, so they
    // come from the property map.
    const TagLib::PropertyMap map = ref.file()->properties();
    facts.AlbumArtist = FirstText(map, "ALBUMARTIST");
    facts.Disc = LeadingNumber(map, "DISCNUMBER");
    // The properties belong to the file that ref holds, so p is valid only while ref lives; facts
    // keeps copies.
    const TagLib::AudioProperties* p = ref.audioProperties();
    facts.LengthMs = p->lengthInMilliseconds();
    facts.Bitrate = p->bitrate();
    facts.SampleRate = p->sampleRate();
    facts.Channels = p->channels();
    ReadCodec(ref.file(), p, facts);
    ReadPlayableKind(ref.file(), facts.Kind);
    // Set after ReadPlayableKind, which may have replaced the whole kind. A kind that is not
    // played gets these numbers too.
    facts.Kind.SampleRate = p->sampleRate();
    facts.Kind.Channels = p->channels();
    facts.Kind.BitrateKbps = p->bitrate();
    // The name-based check for video runs only for files TagLib opened as MP4.
    facts.Video = dynamic_cast<TagLib::MP4::File*>(ref.file()) && Mp4FileHasVideo(path);
    return facts;
}

} // namespace zarlo
