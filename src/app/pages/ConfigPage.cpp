#include "app/pages/ConfigPage.h"

#include "platform/Dialogs.h"
#include "skin/ImageButton.h"

#include <QLabel>
#include <QLineEdit>

namespace zarlo {

namespace {

using art::TPicture;

// In the order of FOp: op1..op5.
constexpr TOptionDef Options[5] = {
    {"op1", "Use default windows MP3 player", 9, 51, 184, 49},
    {"op2", "Use absolute file paths", 9, 69, 184, 67},
    {"op3", "Load last library on start-up", 233, 33, 408, 31},
    {"op4", "Close ZARLO on play", 233, 51, 408, 49},
    {"op5", "Use Internal player", 9, 33, 184, 31},
};

constexpr TLabelDef Heading{"Configuration", 170, 8, true};

// In the order of FOpe: ope1..ope3.
constexpr TLabelDef EditLabels[3] = {
    {"Alternative player file name", 9, 99},
    {"Alternative player command line", 9, 123},
    {"Alternative drive letter", 9, 145},
};

constexpr TEditDef Edits[3] = {{"ope1", 168, 96, 233}, {"ope2", 168, 120, 233}, {"ope3", 168, 142, 25}};

constexpr TButtonDef<TConfigPage> Buttons[] = {
    {"folderBT1", 404, 95, TPicture::ChooseFile, "Browse for the player program", &TConfigPage::folderBT1Click},
    {"Image12", 390, 190, TPicture::Cancel, nullptr, &TConfigPage::bt22Click},
    {"Image13", 410, 190, TPicture::Ok, nullptr, &TConfigPage::Image13Click},
};

// The open dialog EXE. Programs carry the extension "exe" only on Windows;
// elsewhere any file may be one.
#ifdef _WIN32
constexpr const char* ExeFilter = "Applications (*.exe);;All files (*.*)";
constexpr const char* ExeSuffix = "exe";
#else
constexpr const char* ExeFilter = "All files (*)";
constexpr const char* ExeSuffix = "";
#endif

} // namespace

TConfigPage::TConfigPage(TAppState& state, IPageHost& host) : TPage(state, host, "pgConfig")
{
    AddLabel(this, Heading);
    QLabel* optionLabels[5];
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        optionLabels[i] = AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::TickBox, false, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { op1Click(op); }); });
        FOp[i] = op;
    }
    QLabel* editLabels[3];
    for (int i = 0; i < 3; ++i) {
        editLabels[i] = AddLabel(this, EditLabels[i]);
        FOpe[i] = AddEdit(this, Edits[i]);
    }
    FOpe[2]->setMaxLength(1);
    AddButtons<TConfigPage>(this, Buttons);

    // Each label whole, with a gap before its control, in any font.
    const TLabelledControl left[] = {{optionLabels[4], FOp[4]}, {optionLabels[0], FOp[0]}, {optionLabels[1], FOp[1]}};
    const TLabelledControl right[] = {{optionLabels[2], FOp[2]}, {optionLabels[3], FOp[3]}};
    const TLabelledControl edits[] = {
        {editLabels[0], FOpe[0], true}, {editLabels[1], FOpe[1], true}, {editLabels[2], FOpe[2]}};
    KeepClearOfLabels(left);
    KeepClearOfLabels(right);
    KeepClearOfLabels(edits);
}

void TConfigPage::PageShown()
{
    const TSettings& s = S.Settings;
    const bool values[5] = {s.DefaultPlayer, s.AbsPath, s.AutoLoad, s.AutoClose, s.Owner};
    for (int i = 0; i < 5; ++i)
        FOp[i]->SetChecked(values[i]);
    FOpe[0]->setText(FromLocal(s.ApPath));
    FOpe[1]->setText(FromLocal(s.ApLine));
    FOpe[2]->setText(FromLocal(s.AltDrive));
}

void TConfigPage::folderBT1Click()
{
    // Starts in the program's folder each time; the pick reaches the
    // settings only through OK.
    const std::optional<std::string> name =
        Host.Dialogs().OpenFileName({"Alternative player", S.AppFolder, ExeFilter, ExeSuffix});
    if (name)
        FOpe[0]->setText(FromLocal(*name));
}

void TConfigPage::Image13Click()
{
    TSettings& s = S.Settings;
    bool* values[5] = {&s.DefaultPlayer, &s.AbsPath, &s.AutoLoad, &s.AutoClose, &s.Owner};
    for (int i = 0; i < 5; ++i)
        *values[i] = FOp[i]->Checked();
    s.ApPath = ToLocal(FOpe[0]->text());
    s.ApLine = ToLocal(FOpe[1]->text());
    s.AltDrive = ToLocal(FOpe[2]->text());
    Host.ShowPage(pgBrowse);
}

void TConfigPage::op1Click(TOptionImage* sender) { sender->SetChecked(!sender->Checked()); }

} // namespace zarlo
