// The Add page: the fields of one song entry (file, title, author, info,
// three folders) with OK and Cancel. It shows the shared entry state (set up
// by the Browse page's Edit item and Move selected items) in the layout that
// state names, and OK commits what the fields hold.
#pragma once

#include "library/EntryPage.h"
#include "app/pages/Page.h"
#include "library/EntryPage.h"

class QLabel;
class QLineEdit;

namespace zarlo {

class TTypingLimit;

class TAddPage : public TPage {
    Q_OBJECT
public:
    TAddPage(TAppState& state, IPageHost& host);

    // Fills the fields from the entry state and applies its layout.
    void PageShown() override;
    // OK: the fields are committed by the entry's mode, the view rebuilt,
    // and the Browse page shown.
    void CommitEntry();

    QLineEdit* Field(TEntryField f) const { return FEdits[f]; }
    QLabel* Label(int i) const { return FLabels[i]; } // l1..l8 as 0..7

private:
    void SetEntryLayout(TEntryLayout layout);

    QLineEdit* FEdits[EntryFieldCount] = {};
    QLabel* FLabels[EntryLabelCount] = {};
    TTypingLimit* FLimits[EntryFieldCount] = {};
};

} // namespace zarlo
