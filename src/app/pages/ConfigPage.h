// The Config page: five options and three edits that show the settings each
// time the page is opened.
#pragma once

#include "Page.h"

namespace zarlo {

class TConfigPage : public TPage {
    Q_OBJECT
public:
    TConfigPage(TAppState& state, IPageHost& host);

    // Fills the options and edits from the settings.
    void PageShown() override;

private:
    void op1Click(TOptionImage* sender);

    TOptionImage* FOp[5] = {}; // op1..op5
    QLineEdit* FOpe[3] = {};   // ope1..ope3
};

} // namespace zarlo
