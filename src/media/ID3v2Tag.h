// The ID3v2 tag at the start of an MP3 file (versions 2.2 to 2.4, with
// unsynchronisation, extended headers and every text encoding), read with
// TagLib for the fields the library takes from a tag: the title (TIT2), the
// lead artist (TPE1), the genre (TCON), the album (TALB), the album artist
// (TPE2), track and disc numbers (TRCK, TPOS) and the year (TDRC, or TYER
// of older versions). Everything else about the file (its MPEG stream, its
// ID3v1 tag) stays with our own readers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarlo {

class TFileReader;

struct TID3v2Fields {
    std::string Title, Author, Genre; // UTF-8, single lines; may be empty
    std::string Album;                // TALB, likewise
    std::string AlbumArtist;          // TPE2, likewise
    int Track = 0, Disc = 0;          // the number before a "/", 0 when none
    int Year = 0;                     // the first four digits of the date, 0 when none
};

// The fields of the ID3v2 tag in a file's first bytes, or nullopt when the
// file has no well-formed tag there or the tag gives none of the fields (a
// tag without a title still gives its others). A genre frame holding a
// number ("17", "(17)") gives that entry of the genre names (see
// TID3v1Tag::Genres); a number past them gives no genre. Damaged tags
// never crash or hang: what TagLib cannot use is left out. A missing file, a
// folder or another file that is no regular file has no tag; one that exists
// but cannot be opened or read throws TFileError.
std::optional<TID3v2Fields> ReadID3v2Fields(const std::string& fileName);

// The same for a file already open: only the tag's bytes are read; a read
// failure throws TFileError.
std::optional<TID3v2Fields> ReadID3v2Fields(const TFileReader& file);

// The same for the bytes of a tag in memory ("ID3" header first).
std::optional<TID3v2Fields> ParseID3v2Fields(std::string_view tagBytes);

// Size of the whole tag that the first n bytes of a file announce: the
// 10-byte header, the body, and a 10-byte footer when the footer flag (0x10)
// is set in a version 2.4 or later tag (the flag means no footer in older
// versions). 0 when the bytes are no well-formed ID3v2 header ("ID3", version
// and revision below 0xFF, size bytes below 0x80) or n is below 10. The one
// rule for the tag reader and the MPEG analysis, which skips the tag.
size_t ID3v2TagSize(const unsigned char* head, size_t n) noexcept;

} // namespace zarlo
