// The tag page without its widgets: the fields many songs share (album,
// album artist, year, track, disc, genre), which of them differ among the
// songs ("(various)"), and the edit of the songs' facts as typed, undone
// and redone with the files it wrote. Plain C++ over UTF-8 byte strings.
#pragma once

#include "library/Library.h"
#include "library/UndoHistory.h"
#include "media/SongTagWrite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarlo {

// The fields of the page, in their order from the top.
enum TTagField { tfAlbum = 0, tfAlbumArtist, tfYear, tfTrack, tfDisc, tfGenre };
constexpr int TagFieldCount = 6;

// What the page shows for the songs: each field's common text, or none
// when the songs differ in it (shown as "(various)").
struct TTagPageFields {
    std::optional<std::string> Field[TagFieldCount];
};
TTagPageFields SharedTagFields(const TLibrary& library, const std::vector<TSongId>& songs);

// What the user typed: a field without a value is left alone. A number
// field takes "" (none) or a whole number from 0 to 9999.
struct TTagPageInput {
    std::optional<std::string> Field[TagFieldCount];
};

// The first number field whose text is no number, -1 when all are.
int BadNumberField(const TTagPageInput& input);

// The tag changes for the songs' files: every field typed (a file may hold
// other values than its library entry).
TTagChanges TagChangesOf(const TTagPageInput& input);

// The facts of songs changed by an edit of the tag page, and the files it
// wrote: undone and redone together (the facts swapped back, each file put
// back to the byte).
class TSongFactsChange : public TOutsideChange {
public:
    // Sets each song's typed fields in the library, keeping what they were.
    void Apply(TLibrary& library, const std::vector<TSongId>& songs, const TTagPageInput& input);
    void AttachFiles(std::unique_ptr<TSongFileWrites> files) noexcept { FFiles = std::move(files); }
    bool Empty() const noexcept { return FSongs.empty() && !FFiles; }

    std::string Undo(TLibrary& library) noexcept override;
    std::string Redo(TLibrary& library) noexcept override;
    size_t Bytes() const noexcept override;

private:
    struct TKept {
        TSongId Song;
        TSong Other; // the facts the song does not hold now
    };
    std::vector<TKept> FSongs;
    std::unique_ptr<TSongFileWrites> FFiles;
    void Swap(TLibrary& library) noexcept;
};

} // namespace zarlo
