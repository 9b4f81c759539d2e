/*
 * Ties the list's details box to the cover loader: a row shown becomes a file path and a request
 * at the view's device size, and the loader's answer comes back through Take.
 */
#include "app/pages/DetailsCover.h"

#include "app/AppState.h"
#include "library/SongLocation.h"
#include "library/SongPath.h"
#include "library/ui/BrowseList.h"
#include "media/ui/CoverView.h"

namespace zarlo {

TDetailsCover::TDetailsCover(TAppState& state, TBrowseList* list, QObject* parent) :
    QObject(parent),
    S(state),
    FList(list)
{
    FList->DetailsShown = [this](int row) { ShowFor(row); };
    connect(&FCovers, &TCoverLoader::Ready, this, [this](const TCoverImage& c) { Take(c); });
}

void TDetailsCover::ShowFor(int row)
{
    const std::optional<std::string> stored = StoredSongPath(S.Library, S.ViewRows, row);
    TCoverView* view = FList->DetailsCover();
    if (!stored || !view)
        return;
    FSong = LocateSongFile(*stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder);
    FCovers.Request(FSong, view->DeviceSize());
}

void TDetailsCover::Take(const TCoverImage& cover)
{
    TCoverView* view = FList->DetailsCover();
    // By the time an answer comes, the box may be hidden, resized or on another song; file and
    // size must both still match, or the picture is dropped.
    if (view && view->isVisible() && cover.SongPath == FSong && cover.Box == view->DeviceSize())
        view->SetImage(cover.Image);
}

} // namespace zarlo
