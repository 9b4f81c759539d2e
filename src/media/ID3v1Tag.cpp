#include "media/ID3v1Tag.h"

#include "common/FileError.h"
#include "common/FileReader.h"

#include <cstring>

namespace zarlo {

namespace {

// The genre numbers every tagger writes: 0..79 the ID3v1 list, 80..191 the
// extended list that other programs add to it (84 "Fast Fusion", 86
// "Latin"), so a genre number names what the program that wrote it meant.
// Names stored in a library before stay as they are: only a tag read again
// gives the name of its number by this list.
const char* const kGenreNames[] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk/Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A Cappella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Afro-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
    "Abstract",
    "Art Rock",
    "Baroque",
    "Bhangra",
    "Big Beat",
    "Breakbeat",
    "Chillout",
    "Downtempo",
    "Dub",
    "EBM",
    "Eclectic",
    "Electro",
    "Electroclash",
    "Emo",
    "Experimental",
    "Garage",
    "Global",
    "IDM",
    "Illbient",
    "Industro-Goth",
    "Jam Band",
    "Krautrock",
    "Leftfield",
    "Lounge",
    "Math Rock",
    "New Romantic",
    "Nu-Breakz",
    "Post-Punk",
    "Post-Rock",
    "Psytrance",
    "Shoegaze",
    "Space Rock",
    "Trop Rock",
    "World Music",
    "Neoclassical",
    "Audiobook",
    "Audio Theatre",
    "Neue Deutsche Welle",
    "Podcast",
    "Indie Rock",
    "G-Funk",
    "Dubstep",
    "Garage Rock",
    "Psybient",
};
static_assert(sizeof kGenreNames / sizeof kGenreNames[0] == 192);

constexpr size_t kTagSize = 128;

// A field of the tag: up to its first zero byte, trailing blanks removed.
std::string TagField(const unsigned char* p, size_t size)
{
    const void* zero = std::memchr(p, 0, size);
    size_t n = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - p) : size;
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

} // namespace

TID3v1Tag::TID3v1Tag() : FGenres(std::begin(kGenreNames), std::end(kGenreNames))
{
    // Genre names GenreID from the start, so the two never disagree.
    SetGenre(kFallbackGenre);
}

void TID3v1Tag::SetGenre(unsigned value)
{
    FGenreID = static_cast<uint8_t>(value < FGenres.size() ? value : kFallbackGenre);
    FGenre = FGenres[FGenreID];
}

void TID3v1Tag::Read(const std::string& fileName)
{
    FFilename = fileName;
    ReadTag();
}

void TID3v1Tag::ClearTag(const char* errorText)
{
    FValid = false;
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FComment.clear();
    FYear.clear();
    FTrack = 0;
    SetGenre(kFallbackGenre);
    FError = errorText;
}

void TID3v1Tag::ApplyFileTail(const unsigned char* b, size_t n)
{
    if (n < kTagSize) {
        ClearTag(kErrNoTag);
        return;
    }
    b += n - kTagSize;
    if (std::memcmp(b, "TAG", 3) != 0) {
        ClearTag(kErrNoTag);
        return;
    }
    FValid = true;
    FTitle = TagField(b + 3, 30);
    FArtist = TagField(b + 33, 30);
    FAlbum = TagField(b + 63, 30);
    FYear = TagField(b + 93, 4);
    FComment = TagField(b + 97, 30);
    FTrack = b[125] == 0 ? b[126] : 0;
    SetGenre(b[127]);
}

void TID3v1Tag::ReadTag()
{
    // Read the block first and change nothing until it is in: a failure
    // to open or read reaches the caller with the properties untouched.
    // A folder, a FIFO or a device counts as no file.
    TFileReader file;
    int r = file.Open(FFilename);
    if (r < 0) {
        ClearTag(kErrNoFile);
        return;
    }
    if (r > 0)
        TFileError::Raise(r);
    ReadTail(file);
}

void TID3v1Tag::Read(const TFileReader& file)
{
    FFilename = file.FileName();
    ReadTail(file);
}

void TID3v1Tag::Read(const std::string& fileName, const unsigned char* tail, size_t n)
{
    FFilename = fileName;
    ApplyFileTail(tail, n);
}

void TID3v1Tag::ReadTail(const TFileReader& file)
{
    unsigned char block[kTagSize];
    size_t got = 0;
    if (file.Size() >= static_cast<int64_t>(kTagSize)) {
        file.ReadExactAt(file.Size() - static_cast<int64_t>(kTagSize), block, kTagSize); // throws if the file shrank
        got = kTagSize;
    }
    ApplyFileTail(block, got);
}

} // namespace zarlo
