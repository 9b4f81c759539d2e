/*
 * Moves the tag page's six fields between songs, typed text and file changes. SharedTagFields
 * fills the page, BadNumberField checks what was typed, TagChangesOf prepares the changes for the
 * files, and TSongFactsChange::Apply puts the same input into the library. Each field is reached
 * by its TTagField index, and a field without a value is passed over throughout. TSongFactsChange
 * keeps the replaced facts, and Undo and Redo swap them with the library's before they turn to the
 * attached files.
 */
#include "media/TagPageEdit.h"

#include "common/Text.h"

namespace zarlo {

namespace {

bool IsNumberField(int f) { return f == tfYear || f == tfTrack || f == tfDisc; }

// A number not set is shown as empty text, which NumberOf reads back as 0.
std::string NumberText(int32_t n) { return n > 0 ? std::to_string(n) : std::string(); }

std::string FieldOf(const TSong& s, int f)
{
    switch (f) {
    case tfAlbum: return s.Album;
    case tfAlbumArtist: return s.AlbumArtist;
    case tfYear: return NumberText(s.Year);
    case tfTrack: return NumberText(s.Track);
    case tfDisc: return NumberText(s.Disc);
    default: return s.Genre;
    }
}

// "" is 0; else digits only, at most 9999.
std::optional<int32_t> NumberOf(const std::string& text)
{
    if (text.empty())
        return 0;
    // Four characters at most keep the sum below within 9999. Leading zeros count as well: "0007"
    // gives 7, but "00012" is refused.
    if (text.size() > 4)
        return std::nullopt;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "1998" builds up as 1, 19, 199, 1998.
        n = n * 10 + (c - '0');
    }
    return n;
}

void SetField(TSong& s, int f, const std::string& text)
{
    switch (f) {
    case tfAlbum: s.Album = text; break;
    case tfAlbumArtist: s.AlbumArtist = text; break;
    case tfYear: s.Year = NumberOf(text).value_or(0); break;
    case tfTrack: s.Track = NumberOf(text).value_or(0); break;
    case tfDisc: s.Disc = NumberOf(text).value_or(0); break;
    default: s.Genre = text; break;
    }
}

} // namespace

TTagPageFields SharedTagFields(const TLibrary& library, const std::vector<TSongId>& songs)
{
    TTagPageFields out;
    // Stays true until a song is found in the library, so unknown ids ahead of it do not set the
    // common values.
    bool first = true;
    bool differ[TagFieldCount] = {};
    for (TSongId id : songs) {
        const int index = library.IndexOf(id);
        if (index < 0)
            continue;
        const TSong song = library.SongAt(index);
        for (int f = 0; f < TagFieldCount; ++f) {
            const std::string value = FieldOf(song, f);
            if (first)
                out.Field[f] = value;
            else if (!differ[f] && out.Field[f] != value) {
                // Once two songs differ the field stays without a value: albums "A", "B", "A" give
                // none, although the last equals the first.
                differ[f] = true;
                out.Field[f].reset();
            }
        }
        first = false;
    }
    // With no song found the fields are empty text, not missing values, which would mean that
    // songs differ.
    if (first)
        for (auto& f : out.Field)
            f = std::string();
    return out;
}

int BadNumberField(const TTagPageInput& input)
{
    for (int f = 0; f < TagFieldCount; ++f)
        if (IsNumberField(f) && input.Field[f] && !NumberOf(TrimBlanks(*input.Field[f], 2)))
            return f;
    return -1;
}

TTagChanges TagChangesOf(const TTagPageInput& input)
{
    TTagChanges c;
    for (int f = 0; f < TagFieldCount; ++f) {
        if (!input.Field[f])
            continue;
        // Empty text is a value here and is passed on as a change, unlike a field left alone.
        const std::string& v = *input.Field[f];
        switch (f) {
        case tfAlbum: c.Album = v; break;
        case tfAlbumArtist: c.AlbumArtist = v; break;
        case tfYear: c.Year = NumberOf(v).value_or(0); break;
        case tfTrack: c.Track = NumberOf(v).value_or(0); break;
        case tfDisc: c.Disc = NumberOf(v).value_or(0); break;
        default: c.Genre = v; break;
        }
    }
    return c;
}

void TSongFactsChange::Apply(TLibrary& library, const std::vector<TSongId>& songs, const TTagPageInput& input)
{
    for (TSongId id : songs) {
        const int index = library.IndexOf(id);
        if (index < 0)
            continue;
        const TSong before = library.SongAt(index);
        TSong after = before;
        for (int f = 0; f < TagFieldCount; ++f)
            if (input.Field[f])
                SetField(after, f, *input.Field[f]);
        // A song whose facts already match is not kept, so undo holds just the songs that changed.
        if (after == before)
            continue;
        // Kept before the library is updated; if memory runs out here, this song's facts are still
        // untouched.
        FSongs.push_back({id, before});
        library.UpdateFacts(index, after);
    }
}

void TSongFactsChange::Swap(TLibrary& library) noexcept
{
    // Exchanges whole sets of facts, so calling it again reverses it; Undo and Redo can therefore
    // share it.
    for (TKept& k : FSongs) {
        const int index = library.IndexOf(k.Song);
        if (index < 0)
            continue;
        TSong now = library.SongAt(index);
        library.UpdateFacts(index, k.Other);
        k.Other = std::move(now);
    }
}

std::string TSongFactsChange::Undo(TLibrary& library) noexcept
{
    // The facts go first because they bring back the old file size and time; the files' undo then
    // notes the sizes and times they really have.
    Swap(library);
    return FFiles ? FFiles->Undo(library) : std::string();
}

std::string TSongFactsChange::Redo(TLibrary& library) noexcept
{
    Swap(library);
    return FFiles ? FFiles->Redo(library) : std::string();
}

size_t TSongFactsChange::Bytes() const noexcept
{
    size_t n = sizeof(*this) + FSongs.capacity() * sizeof(TKept);
    for (const TKept& k : FSongs)
        n += k.Other.Album.capacity() + k.Other.AlbumArtist.capacity() + k.Other.Genre.capacity() +
             k.Other.Codec.capacity();
    return n + (FFiles ? FFiles->Bytes() : 0);
}

} // namespace zarlo
