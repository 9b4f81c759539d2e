#include "library/ListeningViews.h"

#include "common/Translate.h"

#include <algorithm>
#include <future>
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

const TSong NoFacts;

const TSong& FactsOf(const TLibrary& library, int r) noexcept
{
    const TSong* facts = library.FactsAt(r);
    return facts ? *facts : NoFacts;
}

// Whether the song at r belongs to a view that looks only at its facts.
bool InView(const TSong& s, TListeningView view, int64_t since) noexcept
{
    switch (view) {
    case TListeningView::RecentlyAdded: return s.Added > 0 && s.Added >= since;
    case TListeningView::MostPlayed: return s.PlayCount > 0;
    case TListeningView::NeverPlayed: return s.PlayCount == 0;
    case TListeningView::TopRated: return s.Rating >= TopRating;
    case TListeningView::MissingSongs: return false;
    }
    return false;
}

// The blank entry of an empty library, or any entry without a path, is no song.
bool IsSong(const TLibrary& library, int r) noexcept { return !library.Text(lcPath, r).empty(); }

void ScanRange(const TLibrary& library, TListeningView view, int64_t since, int from, int to, std::vector<int>& out)
{
    for (int r = from; r < to; ++r)
        if (InView(FactsOf(library, r), view, since) && IsSong(library, r))
            out.push_back(r);
}

std::vector<int> ScanFacts(const TLibrary& library, TListeningView view, int64_t since)
{
    const int n = library.Count();
    std::vector<int> first, second;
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

// Sorts rows by a key, the highest first, equal keys in library order.
template <typename TKey>
void SortDescending(const TLibrary& library, std::vector<int>& rows, TKey key)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return key(FactsOf(library, a)) > key(FactsOf(library, b)); });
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
    std::vector<int> rows = ScanFacts(library, view, now - RecentDays * 24 * 3600);
    switch (view) {
    case TListeningView::RecentlyAdded: SortDescending(library, rows, [](const TSong& s) { return s.Added; }); break;
    case TListeningView::MostPlayed:
        SortDescending(library, rows, [](const TSong& s) { return std::pair(s.PlayCount, s.LastPlayed); });
        break;
    case TListeningView::TopRated: SortDescending(library, rows, [](const TSong& s) { return s.Rating; }); break;
    default: break;
    }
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
