// The Browse page: the list of the current folder's subfolders and songs
// with the folder panels above it, the info line, the library and page
// buttons, and the player panel lying over its lower part.
#pragma once

#include "app/pages/Page.h"

#include <string>
#include <vector>

namespace zarlo {

class TBrowseList;
class TDropFiles;
class TFolderPanel;
class TPlayerPanel;
class TStripes;

class TBrowsePage : public TPage {
    Q_OBJECT
public:
    TBrowsePage(TAppState& state, IPageHost& host);

    // The view rows built again from the library and the folder path, shown
    // from the top with the folder panels of the path.
    void RefreshView();
    // Shows the view rows as they stand (RefreshView without the rebuild).
    void ShowView();
    // lINFO shows the file name of the song in that view row.
    void ShowRowInfo(int row);
    // Places the list under the folder panels for the current level.
    void ArrangeBrowseList();
    // Enters the folder of the current row (a folder row); a song row starts
    // queue play.
    void OpenCurrentRow();
    void FolderUpCmd();

    TBrowseList* List() const noexcept { return FList; }
    QLabel* InfoLine() const noexcept { return FInfo; }
    QLabel* FolderPanel(int i) const;
    TPlayerPanel* PlayerPanel() const noexcept { return FPlayerPanel; }
    int HoverCol() const;
    int HoverRow() const;

    // Library commands.
    void Image10Click(); // New Library
    void Image6Click();  // Load library
    void Image7Click();  // Save library
    // Page commands.
    void Image8Click() { Host.ShowPage(pgConfig); }
    void Image9Click() { Host.ShowPage(pgAbout); }
    void Image3Click() { Host.ShowPage(pgHtml); }
    // Selection and list editing.
    void ToggleMarkCmd();
    void btClearSelClick(); // Clear selection
    void bt16Click();       // Delete item
    void bt11Click();       // Move up
    void bt12Click();       // Move down
    // Playing: Play file(s), Play random files, Show/hide queue list.
    void Image4Click();
    void Image21Click();
    void btShowQClick();
    // Entry commands: the Add page set up for the current row, for moving
    // the selected entries, and songs added from the file dialog.
    void Image5Click();  // Edit item
    void Image16Click(); // Move selected items
    void Image15Click(); // Add file(s)
    // Imports the files as new entries and rebuilds the view once; a file
    // that cannot be read stops the import there. Long imports show their
    // progress and take no other command meanwhile.
    void ImportSongFiles(const std::vector<std::string>& paths);
    TDropFiles* DropTarget() const noexcept { return FDrop; }

private:
    TBrowseList* FList = nullptr; // ShowGrid
    TStripes* FStripes = nullptr; // iPolosi
    TFolderPanel* FFolders[3] = {};
    QLabel* FInfo = nullptr; // lINFO
    TPlayerPanel* FPlayerPanel = nullptr;
    TDropFiles* FDrop = nullptr; // mdDrop
    bool FImporting = false;
};

} // namespace zarlo
