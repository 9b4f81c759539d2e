// The export page ("Save list as Playlist/HTML file"): which rows to save
// (all, selected, queue), as what (playlist, HTML), and the file to save to.
#pragma once

#include "Page.h"

namespace zarlo {

class TExportPage : public TPage {
    Q_OBJECT
public:
    TExportPage(TAppState& state, IPageHost& host);

    // The export choices and the file name from the settings, and back.
    void LoadFromSettings(const TSettings& s);
    void StoreToSettings(TSettings& s) const;

private:
    // A click on a not-chosen option chooses it and unchooses the others of
    // its group (rows: oph1..oph3, kind: oph4..oph5).
    void oph1Click(TOptionImage* sender);

    TOptionImage* FOph[5] = {}; // oph1..oph5
    QLineEdit* FEName = nullptr;
};

} // namespace zarlo
