// The ID3v1 tag of one MP3 file: the 128-byte block at the very end of the
// file with title, artist, album, year, comment and a genre number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarlo {

class TMP3Info {
public:
    // A notify event receives the component; an empty one is skipped.
    using TNotifyEvent = std::function<void(TMP3Info&)>;

    // Genres holds the 115 names, GenreID is 12 and Genre "Other", Valid
    // is false and every other text is empty.
    TMP3Info();

    const std::string& Filename() const { return FFilename; }
    // Stores the name and reads the tag at once. A file that exists but
    // cannot be opened or read throws TFileError (the system's text, errno
    // in ErrorCode()); the tag properties, Valid and Error then keep the
    // values they had.
    void SetFilename(const std::string& fileName);

    // Text writes keep the first 30 bytes (Year: 4), never cutting a UTF-8
    // character, then fire onChange. No file access.
    const std::string& Artist() const { return FArtist; }
    void SetArtist(const std::string& value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value);
    const std::string& Album() const { return FAlbum; }
    void SetAlbum(const std::string& value);
    const std::string& Year() const { return FYear; }
    void SetYear(const std::string& value);
    const std::string& Comment() const { return FComment; }
    void SetComment(const std::string& value);

    // Name of GenreID in Genres.
    const std::string& Genre() const { return FGenre; }
    uint8_t GenreID() const { return FGenreID; }
    // A number past the last name becomes 12; then fires onChange.
    void SetGenreID(uint8_t value);

    // The last read found a tag.
    bool Valid() const { return FValid; }
    // Text of the last failed read; success never clears it.
    const std::string& Error() const { return FError; }

    const std::vector<std::string>& Genres() const { return FGenres; }

    TNotifyEvent onChangeFile; // after a read that found a tag
    TNotifyEvent onChange;     // after each write of a tag property
    TNotifyEvent onError;      // after each failure that sets Error

    // Applies the last bytes of a file (the whole file when shorter than
    // 128 bytes) as a read would: a tag when they end in a "TAG" block,
    // else the no-tag failure. What SetFilename runs after reading.
    void ApplyFileTail(const unsigned char* tail, size_t n);

    static constexpr uint8_t kFallbackGenre = 12;
    static constexpr const char* kErrNoFile = "File doesn`t exist !";
    static constexpr const char* kErrNoTag = "Wrong file format or no ID3 Tag !";

private:
    void ReadTag();
    void ClearTag(const char* errorText);
    void Fire(const TNotifyEvent& event);
    void SetGenreQuiet(unsigned value);

    std::string FFilename, FArtist, FTitle, FAlbum, FYear, FComment, FGenre, FError;
    uint8_t FGenreID = kFallbackGenre;
    bool FValid = false;
    std::vector<std::string> FGenres;
};

} // namespace zarlo
