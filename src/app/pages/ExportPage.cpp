#include "ExportPage.h"

#include "ImageButton.h"
#include "Skin.h"

#include <QLineEdit>

namespace zarlo {

namespace {

struct TOptionDef {
    const char* Name;
    const char* Label;
    int LabelX, LabelY, X, Y;
};

// In the order of FOph: the rows to save, then the kind of file.
constexpr TOptionDef Options[5] = {
    {"oph1", "Save all songs", 233, 57, 384, 55},   {"oph2", "Save selected songs", 233, 75, 384, 73},
    {"oph3", "Save queue", 233, 93, 384, 91},       {"oph4", "Save as Playlist", 17, 57, 160, 55},
    {"oph5", "Save as HTML file", 17, 75, 160, 73},
};

constexpr TLabelDef Labels[] = {
    {"Save list as Playlist/HTML file", 130, 6, true},
    {"Save to", 17, 147},
};

constexpr TButtonDef<TExportPage> Buttons[] = {
    {"folderBT2", 388, 143, 6, "Choose the file to save to"},
    {"Image17", 390, 190, 32, nullptr, &TExportPage::bt22Click},
    {"imOKh", 410, 190, 30, nullptr},
};

} // namespace

TExportPage::TExportPage(TAppState& state, IPageHost& host) : TPage(state, host, "pgHtml")
{
    AddLabels(this, Labels);
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        // As designed: all songs, as a playlist.
        const bool chosen = i == 0 || i == 3;
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, chosen ? skin::osChosen : skin::osNotChosen, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { oph1Click(op); }); });
        FOph[i] = op;
    }
    FEName = AddEdit(this, {"eName", 64, 144, 321});
    AddButtons<TExportPage>(this, Buttons);
}

void TExportPage::LoadFromSettings(const TSettings& s)
{
    for (TOptionImage* o : FOph)
        o->SetTag(skin::osNotChosen);
    if (s.SaveType == 1 || s.SaveType == 2)
        FOph[s.SaveType == 1 ? 3 : 4]->SetTag(skin::osChosen);
    if (s.SaveGrid >= 1 && s.SaveGrid <= 3)
        FOph[s.SaveGrid - 1]->SetTag(skin::osChosen);
    oph1Click(nullptr);
    FEName->setText(FromLocal(s.SaveName));
}

void TExportPage::StoreToSettings(TSettings& s) const
{
    s.SaveType = FOph[3]->Tag() == skin::osChosen ? 1 : FOph[4]->Tag() == skin::osChosen ? 2 : 0;
    s.SaveGrid = 0;
    for (int i = 0; i < 3; ++i)
        if (FOph[i]->Tag() == skin::osChosen)
            s.SaveGrid = i + 1;
    s.SaveName = ToLocal(FEName->text());
}

void TExportPage::oph1Click(TOptionImage* sender)
{
    if (sender && sender->Tag() == skin::osNotChosen) {
        const bool rows = sender == FOph[0] || sender == FOph[1] || sender == FOph[2];
        const int first = rows ? 0 : 3, last = rows ? 2 : 4;
        for (int i = first; i <= last; ++i)
            FOph[i]->SetTag(FOph[i] == sender ? skin::osChosen : skin::osNotChosen);
    }
    for (TOptionImage* o : FOph)
        o->update();
}

} // namespace zarlo
