// Writing a song's own tags: the fields an edit changes go into the file's
// tag of its kind, through TagLib, and nothing else of the file changes.
//
//   MP3         ID3v2 in its own version (a 2.3 tag stays 2.3; a file
//               without one gets a 2.3 tag), and the ID3v1 tag where the
//               file has one
//   FLAC, Ogg Vorbis, Opus   Vorbis comments
//   MP4 (M4A)   its atoms
//   WavPack     APE
//   WAV         the ID3v2 tag where the file has one, else the INFO list
//   AIFF        ID3v2 in its own version
//
// TagLib works on the file through a stream that only records what it
// would write, so the write is first a plan: the new content as pieces of
// the old file and new bytes, and the way back to the old file. Applying
// the plan writes the changed regions in place through a journal
// (common/FileEdit.h): the file is never harmed, keeps its links,
// permissions, owner and attributes, and frames, pictures and padding the
// change does not touch stay byte for byte.
//
// Plain C++ over UTF-8 byte strings; any thread, one write of a file at a
// time. Failures throw TFileError with a text for the user.
#pragma once

#include "common/FileEdit.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarlo {

// The fields to change; a field without a value stays as the file has it.
// An empty text or a 0 number removes the field.
struct TTagChanges {
    std::optional<std::string> Title, Author, Album, AlbumArtist, Genre;
    std::optional<int32_t> Year, Track, Disc;
    // 0 (none) .. 5 stars.
    std::optional<int32_t> Rating;
    // A cover picture: the image file's bytes and its MIME type; it takes
    // the place of the front cover, other pictures stay.
    std::optional<std::string> Cover, CoverMime;
    // ReplayGain values, dB ("-6.50 dB"): REPLAYGAIN_TRACK_GAIN and
    // REPLAYGAIN_ALBUM_GAIN (ID3v2 TXXX frames, Vorbis comments, APE items,
    // MP4 freeform atoms).
    std::optional<double> GainTrack, GainAlbum;

    bool Empty() const noexcept
    {
        return !Title && !Author && !Album && !AlbumArtist && !Genre && !Year && !Track && !Disc && !Rating &&
               !Cover && !GainTrack && !GainAlbum;
    }
};

// A tag write worked out but not yet made.
struct TTagWritePlan {
    std::string Path;
    TFileState Before;     // the file as it was read
    TFileEdit Forward;     // the file with the new tag
    TFileEdit Backward;    // back to the file as it was, to the byte
    // Memory the plan holds (what an undo step of it keeps).
    size_t Bytes() const noexcept { return Forward.Bytes() + Backward.Bytes(); }
};

// Works out the write of changes into the file at path. Throws TFileError
// when the file cannot be read, cannot be written (a read-only file or file
// system: EACCES, EROFS), or is no song TagLib can write (EINVAL).
TTagWritePlan PlanTagWrite(const std::string& path, const TTagChanges& changes);

// Makes a planned write (see ApplyFileEdit): when the file is no longer as
// it was read, it is not written and TFileError says so (ESTALE). Returns
// the file's state afterwards.
TFileState ApplyTagWrite(const TTagWritePlan& plan, const std::string& journalFolder);

// The rating (0 none, 1..5 stars) written into a song file in one step: an
// ID3v2 POPM frame on the common byte scale (1, 64, 128, 196, 255), the
// FMPS_RATING (0.0..1.0) and RATING (0..100) Vorbis comments, and the same
// as APE items and MP4 freeform atoms. Throws as PlanTagWrite.
TFileState WriteRating(const std::string& path, int rating, const std::string& journalFolder);

// A song's track and album gains (dB) written as its ReplayGain tags, in one
// step as WriteRating. Throws as PlanTagWrite.
TFileState WriteGains(const std::string& path, double trackDb, double albumDb, const std::string& journalFolder);
// The same where the file can be written; nothing where it cannot (a gain
// the background measuring found is then kept in the library alone).
std::optional<TFileState> WriteGainsWherePossible(const std::string& path, double trackDb, double albumDb,
                                                  const std::string& journalFolder);

// The POPM byte of a rating of 0..5 stars, and the stars of a POPM byte.
int PopmByteOfRating(int rating) noexcept;
int RatingOfPopmByte(int popm) noexcept;

// The text of the failure for a file whose kind TagLib cannot write.
inline constexpr const char* CannotWriteTagsText =
    ZARLO_TEXT("Common", "Tags of this kind of file cannot be written");

} // namespace zarlo
