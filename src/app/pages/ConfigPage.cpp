#include "app/pages/ConfigPage.h"
#include "app/ControlNames.h"

#include "platform/Dialogs.h"
#include "skin/ImageButton.h"

#include <QLabel>
#include <QLineEdit>

namespace zarlo {

namespace {

using art::TPicture;

// In the order of FOptions.
constexpr TOptionDef Options[5] = {
    {ctl::UseDesktopPlayer, "Use default windows MP3 player", 9, 51, 184, 49},
    {ctl::AbsolutePaths, "Use absolute file paths", 9, 69, 184, 67},
    {ctl::ReopenLastLibrary, "Load last library on start-up", 233, 33, 408, 31},
    {ctl::CloseAfterHandOff, "Close ZARLO on play", 233, 51, 408, 49},
    {ctl::UseInternalPlayer, "Use Internal player", 9, 33, 184, 31},
};

constexpr TLabelDef Heading{"Configuration", 170, 8, true};

// In the order of FEdits: ope1..ope3.
constexpr TLabelDef EditLabels[3] = {
    {"Alternative player file name", 9, 99},
    {"Alternative player command line", 9, 123},
    {"Alternative drive letter", 9, 145},
};

constexpr TEditDef Edits[3] = {
    {ctl::OtherPlayerPath, 168, 96, 233}, {ctl::OtherPlayerArguments, 168, 120, 233}, {ctl::SongDrive, 168, 142, 25}};

constexpr TButtonDef<TConfigPage> Buttons[] = {
    {ctl::BrowseForOtherPlayer, 404, 95, TPicture::ChooseFile, "Browse for the player program",
     &TConfigPage::BrowseForOtherPlayer},
    {ctl::CancelConfig, 390, 190, TPicture::Cancel, nullptr, &TConfigPage::BackToBrowse},
    {ctl::ApplyConfig, 410, 190, TPicture::Ok, nullptr, &TConfigPage::ApplyConfig},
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

TConfigPage::TConfigPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::ConfigPage)
{
    AddLabel(this, Heading);
    QLabel* optionLabels[5];
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        optionLabels[i] = AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::TickBox, false, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { ToggleOption(op); }); });
        FOptions[i] = op;
    }
    QLabel* editLabels[3];
    for (int i = 0; i < 3; ++i) {
        editLabels[i] = AddLabel(this, EditLabels[i]);
        FEdits[i] = AddEdit(this, Edits[i]);
    }
    FEdits[2]->setMaxLength(1);
    AddButtons<TConfigPage>(this, Buttons);

    // Each label whole, with a gap before its control, in any font.
    const TLabelledControl left[] = {
        {optionLabels[4], FOptions[4]}, {optionLabels[0], FOptions[0]}, {optionLabels[1], FOptions[1]}};
    const TLabelledControl right[] = {{optionLabels[2], FOptions[2]}, {optionLabels[3], FOptions[3]}};
    const TLabelledControl edits[] = {
        {editLabels[0], FEdits[0], true}, {editLabels[1], FEdits[1], true}, {editLabels[2], FEdits[2]}};
    KeepClearOfLabels(left);
    KeepClearOfLabels(right);
    KeepClearOfLabels(edits);
}

void TConfigPage::PageShown()
{
    const TSettings& s = S.Settings;
    const bool values[5] = {s.UseDesktopPlayer, s.AbsPath, s.ReopenLastLibrary, s.CloseAfterHandOff,
                            s.UseInternalPlayer};
    for (int i = 0; i < 5; ++i)
        FOptions[i]->SetChecked(values[i]);
    FEdits[0]->setText(FromLocal(s.OtherPlayerPath));
    FEdits[1]->setText(FromLocal(s.OtherPlayerArguments));
    FEdits[2]->setText(FromLocal(s.AltDrive));
}

void TConfigPage::BrowseForOtherPlayer()
{
    // Starts in the program's folder each time; the pick reaches the
    // settings only through OK.
    const std::optional<std::string> name =
        Host.Dialogs().OpenFileName({"Alternative player", S.AppFolder, ExeFilter, ExeSuffix});
    if (name)
        FEdits[0]->setText(FromLocal(*name));
}

void TConfigPage::ApplyConfig()
{
    TSettings& s = S.Settings;
    bool* values[5] = {&s.UseDesktopPlayer, &s.AbsPath, &s.ReopenLastLibrary, &s.CloseAfterHandOff,
                       &s.UseInternalPlayer};
    for (int i = 0; i < 5; ++i)
        *values[i] = FOptions[i]->Checked();
    s.OtherPlayerPath = ToLocal(FEdits[0]->text());
    s.OtherPlayerArguments = ToLocal(FEdits[1]->text());
    s.AltDrive = ToLocal(FEdits[2]->text());
    Host.ShowPage(pgBrowse);
}

void TConfigPage::ToggleOption(TOptionImage* sender) { sender->SetChecked(!sender->Checked()); }

} // namespace zarlo
