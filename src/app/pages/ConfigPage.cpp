#include "ConfigPage.h"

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

// In the order of FOp: op1..op5.
constexpr TOptionDef Options[5] = {
    {"op1", "Use default windows MP3 player", 9, 51, 184, 49},
    {"op2", "Use absolute file paths", 9, 69, 184, 67},
    {"op3", "Load last library on start-up", 233, 33, 408, 31},
    {"op4", "Close ZARLO on play", 233, 51, 408, 49},
    {"op5", "Use Internal player", 9, 33, 184, 31},
};

constexpr TLabelDef Labels[] = {
    {"Configuration", 170, 8, true},
    {"Alternative player file name", 9, 99},
    {"Alternative player command line", 9, 123},
    {"Alternative drive letter", 9, 145},
};

constexpr TEditDef Edits[3] = {{"ope1", 168, 96, 233}, {"ope2", 168, 120, 233}, {"ope3", 168, 142, 25}};

constexpr TButtonDef<TConfigPage> Buttons[] = {
    {"folderBT1", 404, 95, 6, "Browse for the player program"},
    {"Image12", 390, 190, 32, nullptr, &TConfigPage::bt22Click},
    {"Image13", 410, 190, 30, nullptr},
};

} // namespace

TConfigPage::TConfigPage(TAppState& state, IPageHost& host) : TPage(state, host, "pgConfig")
{
    AddLabels(this, Labels);
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, skin::osOff, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { op1Click(op); }); });
        FOp[i] = op;
    }
    for (int i = 0; i < 3; ++i)
        FOpe[i] = AddEdit(this, Edits[i]);
    FOpe[2]->setMaxLength(1);
    AddButtons<TConfigPage>(this, Buttons);
}

void TConfigPage::PageShown()
{
    const TSettings& s = S.Settings;
    const bool values[5] = {s.DefaultPlayer, s.AbsPath, s.AutoLoad, s.AutoClose, s.Owner};
    for (int i = 0; i < 5; ++i)
        FOp[i]->SetTag(values[i] ? skin::osOn : skin::osOff);
    FOpe[0]->setText(FromLocal(s.ApPath));
    FOpe[1]->setText(FromLocal(s.ApLine));
    FOpe[2]->setText(FromLocal(s.AltDrive));
}

void TConfigPage::op1Click(TOptionImage* sender)
{
    sender->SetTag(sender->Tag() == skin::osOn ? skin::osOff : skin::osOn);
}

} // namespace zarlo
