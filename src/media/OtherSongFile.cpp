// A song file of another kind than MP3, through TagLib's FileRef.
#include "media/OtherSongFile.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

namespace zarlo {

namespace {

bool NamedMp3(const std::string& path)
{
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    std::string ext = path.substr(path.size() - 3);
    for (char& c : ext)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return ext == "mp3";
}

} // namespace

std::optional<TOtherSongFacts> ReadOtherSongFacts(const std::string& path)
{
    // An MP3 file is read by the MP3 import alone, as fast as before.
    if (NamedMp3(path))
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
    facts.LengthMs = ref.audioProperties()->lengthInMilliseconds();
    return facts;
}

} // namespace zarlo
