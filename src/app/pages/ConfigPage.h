// The Config page: five options and three edits that show the settings each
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

    // folderBT1: picks the alternative player's program file into ope1.
    void BrowseForOtherPlayer();
    // OK: the options and edits become the settings; then Browse.
    void ApplyConfig();

private:
    void ToggleOption(TOptionImage* sender);

    TOptionImage* FOptions[5] = {}; // op1..op5
    QLineEdit* FEdits[3] = {};   // ope1..ope3
};

} // namespace zarlo
