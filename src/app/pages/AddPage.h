// The Add page: the fields of one song entry (file, title, author, info,
// three folders) with OK and Cancel.
#pragma once

#include "Page.h"

namespace zarlo {

class TAddPage : public TPage {
    Q_OBJECT
public:
    TAddPage(TAppState& state, IPageHost& host);
};

} // namespace zarlo
