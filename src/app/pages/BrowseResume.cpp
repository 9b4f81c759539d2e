// Going on where the last run stopped: the song's folder shown with the song
// current, and the player panel paused at its position.
#include "app/pages/BrowsePage.h"

#include "app/AppState.h"
#include "app/pages/PlayerPanel.h"
#include "library/ui/BrowseList.h"

namespace zarlo {

void TBrowsePage::ResumeLastSong()
{
    const TSettings& s = S.Settings;
    if (!s.Resume || s.ResumeSong.empty())
        return;
    const int row = S.Library.FindPath(s.ResumeSong);
    if (row < 0)
        return;
    // The folder the song sits in: its folders down to the first empty one.
    ResetFolderPath(S.FolderPath);
    for (int f = 0; f < 3 && !S.Library.Text(lcFolder1 + f, row).empty(); ++f)
        EnterFolder(S.FolderPath, std::string(S.Library.Text(lcFolder1 + f, row)));
    RefreshView();
    const TSongId id = S.Library.IdAt(row);
    for (int v = 0; v < S.ViewRows.RowCount(); ++v)
        if (S.ViewRows.Song(v) == id) {
            FList->SetCurrentRow(v);
            FList->scrollTo(FList->model()->index(v, 0));
            ShowRowInfo(v);
            break;
        }
    FPlayerPanel->Playback().OpenPausedAt(row, s.ResumePosition);
}

} // namespace zarlo
