// The Config page: six options and three edits that show the settings each
// time the page is opened.
#pragma once

#include "app/pages/Page.h"

namespace zarlo {

class TConfigPage : public TPage {
    Q_OBJECT
public:
    TConfigPage(TAppState& state, IPageHost& host);

    // Fills the options and edits from the settings.
    void PageShown() override;

    // Picks the other player's program file into its edit.
    void BrowseForOtherPlayer();
    // Picks the alternative music folder into its edit (not on Windows).
    void BrowseForMusicFolder();
    // The page of the library's music folders.
    void ShowMusicFolders() { Host.ShowPage(pgMusicFolders); }
    // OK: the options and edits become the settings; then Browse.
    void ApplyConfig();
    // The line beside "Even loudness": how many songs remain to measure.
    void ShowLoudnessRemaining(size_t songs);

private:
    void ToggleOption(TOptionImage* sender);
    // Options that cannot take effect with the others as they stand are
    // disabled (drawn dim), with their labels.
    void DimWhatHasNoEffect();

    TOptionImage* FOptions[5] = {}; // in the order of the Options table
    QLabel* FOptionLabels[5] = {};
    QLineEdit* FEdits[3] = {};      // the other player's path and arguments, the song drive or music folder

    // ARRANGE, on its own line below the edits.
    TOptionImage* FArrange = nullptr;
    TOptionImage* FWriteTags = nullptr;
    TOptionImage* FReplayGain[3] = {}; // Off, Track, Album: one chosen
    void ChooseReplayGain(TOptionImage* chosen);
    QLabel* FLoudnessLine = nullptr;
};

} // namespace zarlo
