// The export page ("Save list as Playlist/HTML file"): which rows to save
// (all, selected, queue), as what (PLS, HTML, M3U8, XSPF; paths absolute or
// relative to the list), and the file to save to.
#pragma once

#include "app/pages/Page.h"
#include "export/ExportSource.h"
#include "export/SaveList.h"

#include <optional>

namespace zarlo {

class TExportPage : public TPage {
    Q_OBJECT
public:
    TExportPage(TAppState& state, IPageHost& host);

    // The export choices and the file name from the settings, and back.
    void LoadFromSettings(const TSettings& s);
    void StoreToSettings(TSettings& s) const;

    // Picks the file to save to with the save dialog PlaySave.
    void BrowseForListFile();
    // OK: writes the chosen rows in the chosen format to the file named by
    // eName (asking for a name when it is empty), then shows Browse. A
    // missing choice is asked for instead; a failed write is reported and
    // the page stays.
    void SaveList();

private:
    // Runs PlaySave; a confirmed name goes into eName. False when cancelled.
    bool AskFileName();
    TExportRows ChosenRows() const;

    // The kind of file chosen (FExportOptions 3..6), none: nullopt.
    std::optional<TListFormat> ChosenFormat() const;

    // A click on a not-chosen option chooses it and unchooses the others of
    // its group (the rows to save: 0..2, the kind of file: 3..6).
    void ChooseOption(TOptionImage* sender);

    TOptionImage* FExportOptions[7] = {}; // in the order of the Options table
    TOptionImage* FRelativePaths = nullptr; // M3U8 and XSPF paths relative to the list
    QLineEdit* FFileName = nullptr;
    TOptionImage* FCovers = nullptr; // small cover pictures beside an HTML page
};

} // namespace zarlo
