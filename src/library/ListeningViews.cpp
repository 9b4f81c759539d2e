#include "library/ListeningViews.h"

#include "common/Translate.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <optional>
#include <string_view>
#include <system_error>

namespace zarlo {

namespace {

constexpr const char* ViewNames[ListeningViewCount] = {
    ZARLO_TEXT("Library", "Recently added"), ZARLO_TEXT("Library", "Most played"),
    ZARLO_TEXT("Library", "Never played"),   ZARLO_TEXT("Library", "Top rated"),
    ZARLO_TEXT("Library", "Missing songs"),
};

// Libraries past this many entries are scanned in two halves at once.
constexpr int SplitScanFrom = 65536;

// What listening taught of entry r (the only fields a view's key looks
// at), read into one song kept per scanning thread (a scan looks at each
// song once and keeps nothing of it).
const TSong& FactsOf(const TLibrary& library, int r)
{
    thread_local TSong facts;
    library.ReadListeningFacts(r, facts);
    return facts;
}

// A listed song: its row and the key its view sorts it by, highest first
// (0 for a view in library order).
struct TListed {
    uint64_t Key;
    int Row;
};

// The key of a song in a view that looks only at its facts, or nothing when
// the song is not in it.
std::optional<uint64_t> ViewKey(const TSong& s, TListeningView view, int64_t since) noexcept
{
    const auto u32 = [](int64_t v) { return static_cast<uint64_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); };
    switch (view) {
    case TListeningView::RecentlyAdded:
        if (s.Added > 0 && s.Added >= since)
            return u32(s.Added);
        break;
    case TListeningView::MostPlayed:
        if (s.PlayCount > 0)
            return u32(s.PlayCount) << 32 | u32(s.LastPlayed);
        break;
    case TListeningView::NeverPlayed:
        if (s.PlayCount == 0)
            return 0;
        break;
    case TListeningView::TopRated:
        if (s.Rating >= TopRating)
            return u32(s.Rating);
        break;
    case TListeningView::MissingSongs: break;
    }
    return std::nullopt;
}

// The blank entry of an empty library, or any entry without a path, is no song.
bool IsSong(const TLibrary& library, int r) noexcept { return !library.Text(lcPath, r).empty(); }

void ScanRange(const TLibrary& library, TListeningView view, int64_t since, int from, int to,
               std::vector<TListed>& out)
{
    out.reserve(static_cast<size_t>(to - from) / 2);
    for (int r = from; r < to; ++r)
        if (const std::optional<uint64_t> key = ViewKey(FactsOf(library, r), view, since); key && IsSong(library, r))
            out.push_back({*key, r});
}

std::vector<TListed> ScanFacts(const TLibrary& library, TListeningView view, int64_t since)
{
    const int n = library.Count();
    std::vector<TListed> first, second;
    if (n < SplitScanFrom) {
        ScanRange(library, view, since, 0, n, first);
        return first;
    }
    const int half = n / 2;
    std::future<void> later;
    try {
        later = std::async(std::launch::async, [&] { ScanRange(library, view, since, half, n, second); });
    } catch (const std::system_error&) {
        ScanRange(library, view, since, half, n, second); // no thread to be had
    }
    ScanRange(library, view, since, 0, half, first);
    if (later.valid())
        later.get();
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Sorts by key, the highest first, equal keys keeping their order (library
// order): a stable radix sort by 16 bits at a time, passing over the digits
// every key shares. Linear in the songs: a view of a million sorts in a few
// milliseconds.
void SortByKeyDescending(std::vector<TListed>& items)
{
    std::vector<TListed> other(items.size());
    for (int shift = 0; shift < 64; shift += 16) {
        std::vector<size_t> count(65537, 0);
        for (const TListed& t : items)
            ++count[((~t.Key >> shift) & 0xFFFF) + 1];
        if (std::any_of(count.begin(), count.end(), [&](size_t c) { return c == items.size(); }))
            continue; // one digit for all: nothing to order
        for (size_t d = 1; d < count.size(); ++d)
            count[d] += count[d - 1];
        for (const TListed& t : items)
            other[count[(~t.Key >> shift) & 0xFFFF]++] = t;
        items.swap(other);
    }
}

} // namespace

std::string ListeningViewName(TListeningView view) { return Tr("Library", ViewNames[static_cast<int>(view)]); }

std::vector<int> ListeningViewRows(const TLibrary& library, TListeningView view, int64_t now,
                                   const TSongFileExists& exists)
{
    if (view == TListeningView::MissingSongs) {
        std::vector<int> rows;
        for (int r = 0; r < library.Count(); ++r)
            if (IsSong(library, r) && exists && !exists(std::string(library.Text(lcPath, r))))
                rows.push_back(r);
        return rows;
    }
    std::vector<TListed> listed = ScanFacts(library, view, now - RecentDays * 24 * 3600);
    if (view != TListeningView::NeverPlayed)
        SortByKeyDescending(listed);
    std::vector<int> rows(listed.size());
    for (size_t i = 0; i < listed.size(); ++i)
        rows[i] = listed[i].Row;
    return rows;
}

void AddListeningViewRows(const TLibrary& library, TViewRows& view)
{
    if (LibraryIsEmpty(library) && library.Count() == 1)
        return;
    int folders = 0;
    while (folders < view.RowCount() && view.Kind(folders) == TViewRowKind::Folder && view.Song(folders) == NoSongId)
        ++folders;
    if (view.Kind(folders) == TViewRowKind::View)
        return; // they are there already
    // The rows stay the top level BuildView made, views and all, so that
    // they are kept aside and taken back as such (TTopLevelRows).
    const uint64_t topLevelOf = view.TopLevelOf();
    // A blank row stands only for an empty view: the views take its place.
    const bool blank = view.RowCount() == 1 && view.Kind(0) == TViewRowKind::Blank;
    const int before = blank ? 0 : view.RowCount();
    view.SetRowCount(before + ListeningViewCount);
    // The rows after the folders move down, from the last one up.
    for (int r = before - 1; r >= folders; --r) {
        const std::string title(view.Cell(vcTitle, r)), author(view.Cell(vcAuthor, r)), info(view.Cell(vcInfo, r)),
            mark(view.Cell(vcMark, r));
        view.SetSongRow(r + ListeningViewCount, title, author, info, mark, view.Song(r));
    }
    for (int v = 0; v < ListeningViewCount; ++v)
        view.SetViewRow(folders + v, ListeningViewName(static_cast<TListeningView>(v)));
    view.SetTopLevelOf(topLevelOf);
}

bool HasListeningViewRows(const TViewRows& view)
{
    for (int r = 0; r < view.RowCount(); ++r)
        if (view.Kind(r) == TViewRowKind::View)
            return true;
    return false;
}

int ListeningViewOfRow(const TViewRows& view, int row)
{
    if (view.Kind(row) != TViewRowKind::View)
        return -1;
    for (int v = 0; v < ListeningViewCount; ++v)
        if (view.Name(row) == ListeningViewName(static_cast<TListeningView>(v)))
            return v;
    return -1;
}

} // namespace zarlo
