#include "AddPage.h"

#include "ImageButton.h"

namespace zarlo {

namespace {

struct TFieldDef {
    TEditDef Edit;
    const char* Label;
    bool Bold;
};

// One row each, 24 pixels apart from y 8.
constexpr TFieldDef Fields[] = {
    {{"eFilePath", 96, 8, 328}, "File Name", true},  {{"eTitle", 96, 32, 328}, "Title", true},
    {{"eAuthor", 96, 56, 328}, "Author", true},      {{"eAdd", 96, 80, 97}, "Additional info", true},
    {{"eFolder1", 96, 104, 328}, "Folder 1", false}, {{"eFolder2", 96, 128, 328}, "Folder 2", false},
    {{"eFolder3", 96, 152, 328}, "Folder 3", false},
};

constexpr TButtonDef<TAddPage> Buttons[] = {
    {"bt22", 390, 190, 32, nullptr, &TAddPage::bt22Click},
    {"bt21", 410, 190, 30, nullptr},
};

} // namespace

TAddPage::TAddPage(TAppState& state, IPageHost& host) : TPage(state, host, "pgAdd")
{
    for (const TFieldDef& f : Fields) {
        AddEdit(this, f.Edit);
        AddLabel(this, {f.Label, 9, f.Edit.Y + 3, f.Bold});
    }
    AddLabel(this, {"(by default song duration)", 201, 83});
    AddButtons<TAddPage>(this, Buttons);
}

} // namespace zarlo
