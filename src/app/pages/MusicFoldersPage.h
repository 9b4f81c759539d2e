// The music folders page, reached from the Config page: the library's music
// folders in a list, a folder added (the folder dialog) or the chosen one
// removed, and Find moved songs. A .zlb library keeps none: the page says so.
#pragma once

#include "app/pages/Page.h"

#include <functional>

class QListWidget;
class QLabel;

namespace zarlo {

class TMusicFoldersPage : public TPage {
    Q_OBJECT
public:
    TMusicFoldersPage(TAppState& state, IPageHost& host);

    void PageShown() override;
    void AddFolder();
    void RemoveFolder();
    void FindMoved();
    void ShowConfig() { Host.ShowPage(pgConfig); }

    // Set by the window: the folders changed (watch and walk them anew);
    // Find moved songs on the Browse page.
    std::function<void()> FoldersChanged;
    std::function<void()> FindMovedSongs;

    QListWidget* List() const noexcept { return FList; }
    QLabel* Note() const noexcept { return FNote; }

private:
    QListWidget* FList = nullptr;
    QLabel* FNote = nullptr;
    bool KeepsFolders() const;
    void Fill();
};

} // namespace zarlo
