/*
 * Picks the library rows a rating applies to, writes the stars into their facts and words those
 * facts as lines of text. The rows from RatingTargets can go straight to SetRating, which passes
 * them on without a range check, while ListeningLines checks its row itself.
 */
#include "library/Ratings.h"

#include "common/Translate.h"
#include "library/UndoHistory.h"

#include <algorithm>

namespace zarlo {

std::vector<int> RatingTargets(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown)
{
    std::vector<int> rows;
    for (int r = 0; r < library.Count(); ++r)
        if (IsMarked(library.Text(lcMark, r)))
            rows.push_back(r);
    // Marked entries win even while the queue is shown; the other conditions only bar the fallback
    // to the current row. The range is tested before the row's kind is looked up.
    if (!rows.empty() || queueShown || currentViewRow < 0 || currentViewRow >= view.RowCount() ||
        IsFolderRow(view, currentViewRow))
        return rows;
    const int current = ViewLibraryRow(library, view, currentViewRow);
    if (current >= 0 && current < library.Count())
        rows.push_back(current);
    return rows;
}

std::vector<int> SetRating(TLibrary& library, const std::vector<int>& rows, int stars, TTableChange* change)
{
    stars = std::clamp(stars, 0, MaxRating);
    std::vector<int> changed;
    for (int r : rows) {
        // An entry without facts counts as rated 0, so giving it 0 stars writes nothing.
        const std::optional<TSong> known = library.FactsAt(r);
        if ((known ? known->Rating : 0) == stars)
            continue;
        // The whole set of facts is handed back, so it starts from the known ones to keep play
        // counts and the rest.
        TSong facts = known.value_or(TSong());
        facts.Rating = stars;
        if (change)
            change->SetFacts(library, r, facts);
        else
            library.UpdateFacts(r, facts);
        changed.push_back(r);
    }
    return changed;
}

std::vector<std::string> ListeningLines(const TLibrary& library, int row)
{
    std::vector<std::string> lines;
    const std::optional<TSong> facts =
        row >= 0 && row < library.Count() ? library.FactsAt(row) : std::nullopt;
    if (!facts)
        return lines;
    if (facts->Rating > 0) {
        std::string stars;
        for (int i = 0; i < MaxRating; ++i)
            stars += i < facts->Rating ? "\u2605" : "\u2606";
        lines.push_back(FillIn(Tr("Library", "Rating: %1"), {stars}));
    }
    // One count above 0 shows both: no plays and two skips give "Plays: 0, skips: 2".
    if (facts->PlayCount > 0 || facts->SkipCount > 0)
        lines.push_back(FillIn(Tr("Library", "Plays: %1, skips: %2"),
                               {std::to_string(facts->PlayCount), std::to_string(facts->SkipCount)}));
    return lines;
}

} // namespace zarlo
