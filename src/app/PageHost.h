// What a page may ask of the window: show another page, rebuild the Browse
// view, report a failure, ask the user through the dialog seam, and place
// the keyboard focus after a command.
#pragma once

#include <string>
#include <vector>

namespace zarlo {

class TDialogs;

// The pages of the Notebook, in their order.
enum TNotebookPage { pgOpen = 0, pgBrowse, pgAdd, pgAbout, pgConfig, pgHtml, pgTags, pgMusicFolders, PageCount };

class IPageHost {
public:
    virtual void ShowPage(TNotebookPage page) = 0;
    // Builds the view rows again from the library and the folder path and
    // shows them from the top.
    virtual void RefreshView() = 0;
    // Shows a failure to the user (during start-up, once the window is up).
    virtual void ReportError(const std::string& text) = 0;
    virtual TDialogs& Dialogs() = 0;
    // A command of a page's button has run (or failed): the keyboard focus
    // goes where the next key is meant for (the Browse list on its page).
    virtual void CommandDone() {}
    // Playlist files dropped or picked to add: opened as files given to the
    // program are, their songs played as the queue.
    virtual void OpenPlaylists(const std::vector<std::string>& /*lists*/) {}

protected:
    ~IPageHost() = default;
};

} // namespace zarlo
