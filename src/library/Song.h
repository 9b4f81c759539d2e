// A song of the library: one record of typed fields. Plain C++ over byte
// strings holding UTF-8; no toolkit.
//
// The first eight fields are the texts every library entry has always had
// (what the .zlb record stores); the rest are what tags and the stream say
// and what listening teaches. A field that nothing has filled yet is empty
// or 0. A TSong is a value: import threads make songs and hand them to the
// user-interface thread, which alone puts them into the library
// (library/Library.h), where each gets its identity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zarlo {

// The identity of a song in the library: given when the song enters a
// library and kept through edits, moves, undo and redo while the program
// runs; never given twice in one run. 0 is no song.
using TSongId = uint32_t;
inline constexpr TSongId NoSongId = 0;

// The eight texts of an entry, in the order of the .zlb record and of the
// .zdb's first columns.
enum TLibraryColumn { lcTitle = 0, lcAuthor, lcInfo, lcMark, lcPath, lcFolder1, lcFolder2, lcFolder3 };
constexpr int LibraryFieldCount = 8;

// The selection mark of an entry: an entry is selected only when its mark
// is exactly "y"; new entries get "n". The mark stays a text, because a
// library file may hold any other byte there and saves it back as it was.
inline constexpr const char* MarkSelected = "y";
inline constexpr const char* MarkNotSelected = "n";
inline bool IsMarked(std::string_view mark) noexcept { return mark == MarkSelected; }

struct TSong {
    // Set by the library; a song made outside one has none.
    TSongId Id = NoSongId;

    // The eight texts of every entry.
    std::string Title, Author, Info, Mark, Path;
    std::string Folder[3];

    // What the tags say.
    std::string Album, AlbumArtist, Genre;
    int32_t Track = 0, Disc = 0, Year = 0;

    // What the stream and the file say.
    int64_t LengthMs = 0;
    std::string Codec;      // e.g. "MPEG-1 Layer 3"
    int32_t Bitrate = 0;    // kbit/s
    int32_t SampleRate = 0; // Hz
    int32_t Channels = 0;
    int32_t Bits = 0;       // bits per sample; 0 for a lossy stream
    int64_t FileSize = 0;   // bytes
    int64_t FileMtime = 0;  // seconds since 1970 (UTC)
    int64_t Added = 0;      // seconds since 1970 (UTC)

    // What listening teaches.
    int32_t PlayCount = 0;
    int64_t LastPlayed = 0; // seconds since 1970 (UTC)
    int32_t Rating = 0;     // 0 none, else 1..5
    double GainTrack = 0, GainAlbum = 0; // dB
    int32_t SkipCount = 0; // songs left early (before half and before 30 s)

    // A track of a file that holds several (a CUE sheet's): where it starts
    // and ends in the file, milliseconds from the file's start; EndMs 0 is
    // the file's end. Both 0 for a song that is its whole file.
    int64_t StartMs = 0, EndMs = 0;

    // Who the song's audio is, so that it is found again when its file moves
    // or only its tags change (media/AudioIdentity.h): a hash of the audio
    // data without the tags and that data's length in bytes; 0 when unknown.
    uint64_t AudioHash = 0;
    int64_t AudioBytes = 0;
    // The title and the author as the file's own tags gave them when it was
    // last read, as two 32-bit hashes (title high): a later read of the file
    // tells from it which texts the tags changed (library/DiskChanges.h).
    uint64_t TagDigest = 0;

    // Text number col (TLibraryColumn) of the eight.
    std::string& Text(int col) noexcept { return const_cast<std::string&>(std::as_const(*this).Text(col)); }
    const std::string& Text(int col) const noexcept
    {
        switch (col) {
        case lcTitle: return Title;
        case lcAuthor: return Author;
        case lcInfo: return Info;
        case lcMark: return Mark;
        case lcPath: return Path;
        default: return Folder[col - lcFolder1];
        }
    }

    // True when every field beyond the eight texts is empty or 0 (what the
    // library need not keep apart).
    bool HasNoFacts() const noexcept
    {
        return Album.empty() && AlbumArtist.empty() && Genre.empty() && Codec.empty() && Track == 0 && Disc == 0 &&
               Year == 0 && LengthMs == 0 && Bitrate == 0 && SampleRate == 0 && Channels == 0 && Bits == 0 &&
               FileSize == 0 && FileMtime == 0 && Added == 0 && PlayCount == 0 && LastPlayed == 0 && Rating == 0 &&
               GainTrack == 0 && GainAlbum == 0 && StartMs == 0 && EndMs == 0 && AudioHash == 0 && AudioBytes == 0 &&
               TagDigest == 0 && SkipCount == 0;
    }

    bool operator==(const TSong&) const = default;
};

// A song with the eight texts given, every other field empty.
inline TSong SongOfTexts(std::string title, std::string author, std::string info, std::string mark,
                         std::string path, std::string folder1 = {}, std::string folder2 = {},
                         std::string folder3 = {})
{
    TSong s;
    s.Title = std::move(title);
    s.Author = std::move(author);
    s.Info = std::move(info);
    s.Mark = std::move(mark);
    s.Path = std::move(path);
    s.Folder[0] = std::move(folder1);
    s.Folder[1] = std::move(folder2);
    s.Folder[2] = std::move(folder3);
    return s;
}

} // namespace zarlo
