/*
 * Converts between stars and the rating values kept in song tags, and reads or writes those values
 * in files. Reading tries the ID3v2 tag at the head of the file first, and turns to TagLib's
 * property map only when there is no such tag and neither the name nor TagLib's class says MPEG
 * audio. Writing chooses between the POPM frame and the two text fields by the class TagLib opened
 * the file as. The table of written bytes and the limits used for reading must fit together, or a
 * rating would change on its way through a file.
 */
#include "media/RatingTags.h"

#include "common/FileReader.h"
#include "media/ID3v2Tag.h"

#include <taglib/fileref.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>

namespace zarlo {

namespace {

// Indexed by the number of stars. Each byte must lie within the range StarsOfPopmByte reads as the
// same number: 196, for instance, lies between 160 and 223 and reads as 4.
constexpr int PopmBytes[] = {0, 1, 64, 128, 196, 255};

// A decimal number of the whole text, or NaN.
double NumberOf(std::string_view text) noexcept
{
    // std::from_chars skips no leading spaces, and the check below wants the text used up to its
    // end, so spaces go from both sides first.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double v = NAN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Text left over after the number makes the whole invalid: "0.8x" gives NaN, as does an empty
    // text.
    return error == std::errc() && end == text.data() + text.size() ? v : NAN;
}

int ClampStars(double stars) noexcept
{
    // NaN is tested first because std::lround has no defined result for it. Halves round away from
    // zero, so 2.5 becomes 3.
    return std::isnan(stars) ? 0 : std::clamp(static_cast<int>(std::lround(stars)), 0, 5);
}

TagLib::ID3v2::PopularimeterFrame* FirstPopm(TagLib::ID3v2::Tag& tag)
{
    const TagLib::ID3v2::FrameList& frames = tag.frameList("POPM");
    // The frame still belongs to the tag, so the pointer must not be deleted or outlive it.
    return frames.isEmpty() ? nullptr : dynamic_cast<TagLib::ID3v2::PopularimeterFrame*>(frames.front());
}

std::string FirstValue(const TagLib::PropertyMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? std::string() : it->second.front().to8Bit(true);
}

// The stars of the POPM frame of the ID3v2 tag at the start of a file, read
// from the tag's own bytes (TagLib would look through a whole MP3 file for
// its first frame); -1 when the file begins with no ID3v2 tag.
int StarsOfHeadTag(const std::string& path)
{
    TFileReader file;
    if (!file.OpenExisting(path))
        return -1;
    unsigned char header[10];
    // ReadAt fills header before ID3v2TagSize runs, because a call's arguments are evaluated
    // first; a short read passes on its smaller count.
    size_t size = ID3v2TagSize(header, file.ReadAt(0, header, sizeof header));
    if (size == 0)
        return -1;
    // The size in the header is only what the tag claims, so it is limited to the file's length
    // before memory is set aside.
    if (static_cast<int64_t>(size) > file.Size())
        size = static_cast<size_t>(file.Size());
    std::string bytes(size, '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), size));
    TagLib::ByteVector data(bytes.data(), static_cast<unsigned>(bytes.size()));
    // The stream must outlive tagOnly, which reads through it; declared earlier, it is destroyed
    // later. The false below keeps TagLib from looking for audio properties in bytes that hold
    // only a tag.
    TagLib::ByteVectorStream stream(data);
    TagLib::MPEG::File tagOnly(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    TagLib::ID3v2::Tag* tag = tagOnly.isValid() ? tagOnly.ID3v2Tag(false) : nullptr;
    const TagLib::ID3v2::PopularimeterFrame* popm = tag ? FirstPopm(*tag) : nullptr;
    // A tag without a POPM frame gives 0, not -1, and so ends the search in ReadRatingTag.
    return popm ? StarsOfPopmByte(popm->rating()) : 0;
}

bool NamedMp3(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // The dot and three letters make four characters: in "song.MP3" the dot is at 4 and the size
    // is 8.
    if (dot == std::string::npos || path.size() - dot != 4)
        return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == "mp3" || ext == "mp2" || ext == "mpa";
}

} // namespace

int StarsOfPopmByte(int byte) noexcept
{
    // Halfway between the bytes written: any tagger's scale reads alike.
    if (byte <= 0)
        return 0;
    // The limits are tested in rising order, so each needs only its upper end: 100 passes neither
    // 32 nor 96 and gives 3 stars.
    if (byte < 32)
        return 1;
    if (byte < 96)
        return 2;
    if (byte < 160)
        return 3;
    if (byte < 224)
        return 4;
    return 5;
}

// Clamping keeps the index inside the table, so 7 stars write 255.
int PopmByteOfStars(int stars) noexcept { return PopmBytes[std::clamp(stars, 0, 5)]; }

int StarsOfFmpsRating(std::string_view text) noexcept
{
    const double v = NumberOf(text);
    // NaN fails both comparisons and gives 0. "0.8" gives 4 stars.
    return v >= 0 && v <= 1 ? ClampStars(v * 5) : 0;
}

int StarsOfRatingField(std::string_view text) noexcept
{
    const double v = NumberOf(text);
    // Written as a negation so that NaN, for which every comparison is false, also ends here.
    if (!(v >= 0 && v <= 100))
        return 0;
    // Whole numbers up to 5 are taken as stars and the rest as a share of 100: "4" and "80" both
    // give 4.
    return v <= 5 && v == std::floor(v) ? static_cast<int>(v) : ClampStars(v / 20);
}

int ReadRatingTag(const std::string& path)
{
    // An ID3v2 tag at the start: its POPM frame (any kind of file may carry
    // one). Another MP3 file has no rating.
    if (const int stars = StarsOfHeadTag(path); stars >= 0)
        return stars;
    if (NamedMp3(path))
        return 0;
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull())
        return 0;
    if (dynamic_cast<TagLib::MPEG::File*>(ref.file()))
        return 0;
    const TagLib::PropertyMap map = ref.file()->properties();
    // A FMPS_RATING that is present decides alone, even when its text is no number and gives 0.
    if (const std::string fmps = FirstValue(map, "FMPS_RATING"); !fmps.empty())
        return StarsOfFmpsRating(fmps);
    return StarsOfRatingField(FirstValue(map, "RATING"));
}

bool WriteRatingTag(const std::string& path, int stars)
{
    stars = std::clamp(stars, 0, 5);
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull())
        return false;
    if (auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
        TagLib::ID3v2::Tag* tag = mp3->ID3v2Tag(true);
        // All POPM frames go, so that no older rating remains beside the new one; for 0 stars this
        // is the whole change.
        tag->removeFrames("POPM");
        if (stars > 0) {
            auto* popm = new TagLib::ID3v2::PopularimeterFrame();
            popm->setRating(PopmByteOfStars(stars));
            // The tag takes ownership of the frame and deletes it.
            tag->addFrame(popm);
        }
        return mp3->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
    }
    TagLib::PropertyMap map = ref.file()->properties();
    // Inserting under a key that exists appends to its values, so both fields are erased first.
    map.erase("FMPS_RATING");
    map.erase("RATING");
    if (stars > 0) {
        // 4 stars are written as "0.8" and "80", which both read back as 4.
        const double share = stars / 5.0;
        char fmps[8];
        std::snprintf(fmps, sizeof fmps, "%.1f", share);
        map.insert("FMPS_RATING", TagLib::StringList(TagLib::String(fmps)));
        map.insert("RATING", TagLib::StringList(TagLib::String(std::to_string(stars * 20))));
    }
    ref.file()->setProperties(map);
    return ref.save();
}

} // namespace zarlo
