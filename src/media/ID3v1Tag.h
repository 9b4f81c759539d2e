// The ID3v1 tag of one MP3 file: the 128-byte block at the very end of the
// file with title, artist, album, year, comment and a genre number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarlo {

class TFileReader;

// The reader of that block. Not shared between threads: each thread that
// reads tags has its own.
class TID3v1Tag {
public:
    // Genres holds the 192 names of the common numbering, GenreID is 12
    // and Genre "Other", Valid is false and every other text is empty.
    TID3v1Tag();

    const std::string& Filename() const { return FFilename; }
    // Stores the name and reads the file's tag. A file that exists but
    // cannot be opened or read throws TFileError (the system's text, errno
    // in ErrorCode()); the tag fields, Valid and Error then keep the values
    // they had.
    void Read(const std::string& fileName);
    // The same for a file already open (its name stored as Filename): a
    // read failure throws TFileError, the fields then as they were.
    void Read(const TFileReader& file);
    // The same with the file's last bytes read already (as ApplyFileTail
    // takes them), the name stored as Filename.
    void Read(const std::string& fileName, const unsigned char* tail, size_t n);

    // The tag's texts as read: up to the first zero byte of their place,
    // trailing blanks removed (at most 30 bytes; Year 4).
    const std::string& Artist() const { return FArtist; }
    const std::string& Title() const { return FTitle; }
    const std::string& Album() const { return FAlbum; }
    const std::string& Year() const { return FYear; }
    const std::string& Comment() const { return FComment; }
    // The track number of an ID3v1.1 tag (a zero byte ends the comment's
    // place at byte 28 and byte 29 holds the number), else 0.
    int Track() const { return FTrack; }

    // Name of GenreID in Genres; a number past the last name reads as 12.
    const std::string& Genre() const { return FGenre; }
    uint8_t GenreID() const { return FGenreID; }

    // The last read found a tag.
    bool Valid() const { return FValid; }
    // Text of the last failed read; success never clears it.
    const std::string& Error() const { return FError; }

    const std::vector<std::string>& Genres() const { return FGenres; }

    // Applies the last bytes of a file (the whole file when shorter than
    // 128 bytes) as a read would: a tag when they end in a "TAG" block,
    // else the no-tag failure. What Read runs after reading.
    void ApplyFileTail(const unsigned char* tail, size_t n);

    static constexpr uint8_t kFallbackGenre = 12;
    static constexpr const char* kErrNoFile = "File doesn`t exist !";
    static constexpr const char* kErrNoTag = "Wrong file format or no ID3 Tag !";

private:
    void ReadTag();
    void ReadTail(const TFileReader& file);
    void ClearTag(const char* errorText);
    void SetGenre(unsigned value);

    std::string FFilename, FArtist, FTitle, FAlbum, FYear, FComment, FGenre, FError;
    uint8_t FGenreID = kFallbackGenre;
    bool FValid = false;
    std::vector<std::string> FGenres;
    int FTrack = 0;
};

} // namespace zarlo
