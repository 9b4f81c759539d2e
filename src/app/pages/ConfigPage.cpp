#include "app/pages/ConfigPage.h"
#include "app/ControlNames.h"
#include "common/CommandLine.h"
#include "common/Translate.h"

#include "platform/Dialogs.h"
#include "player/PlayQueue.h"
#include "player/PlayerEngine.h"
#include "settings/DialogFolders.h"
#include "skin/ImageButton.h"
#include "skin/SkinWidgets.h"

#include <QLabel>
#include <QLineEdit>

namespace zarlo {

namespace {

using art::TPicture;

// The first option hands songs of every kind to the system's own player.
#ifdef _WIN32
constexpr const char* DesktopPlayerLabel = QT_TRANSLATE_NOOP("Zarlo", "Use default windows MP3 player");
#else
constexpr const char* DesktopPlayerLabel = QT_TRANSLATE_NOOP("Zarlo", "Use the desktop's player");
#endif

// The right column's labels start a little left of the designed 233, so
// that the longest of them ("Write changes into the song files") stands
// whole before the options at 408.
constexpr int RightLabelX = 213;

// In the order of FOptions.
constexpr TOptionDef Options[5] = {
    {ctl::UseDesktopPlayer, DesktopPlayerLabel, 9, 51, 184, 49},
    {ctl::AbsolutePaths, QT_TRANSLATE_NOOP("Zarlo", "Use absolute file paths"), 9, 69, 184, 67},
    {ctl::ReopenLastLibrary, QT_TRANSLATE_NOOP("Zarlo", "Load last library on start-up"), RightLabelX, 33, 408, 31},
    {ctl::CloseAfterHandOff, QT_TRANSLATE_NOOP("Zarlo", "Close ZARLO on play"), RightLabelX, 51, 408, 49},
    {ctl::UseInternalPlayer, QT_TRANSLATE_NOOP("Zarlo", "Use Internal player"), 9, 33, 184, 31},
};

// ARRANGE, on a line of its own below the edits: its label is too long for
// the columns above.
constexpr TOptionDef ArrangeOption{
    ctl::ArrangeNewSongs, QT_TRANSLATE_NOOP("Zarlo", "Arrange new songs by artist and album"), 9, 169, 184, 167};

// REPLAYGAIN, below ARRANGE: loudness levelling from the songs' ReplayGain
// values, one of three (in TSettings::TReplayGain's order).
constexpr TLabelDef ReplayGainLabel{QT_TRANSLATE_NOOP("Zarlo", "Even loudness (ReplayGain)"), 9, 191};
constexpr TOptionDef ReplayGainOptions[3] = {
    {ctl::ReplayGainChoices[0], QT_TRANSLATE_NOOP("Zarlo", "Off"), 184, 191, 206, 189},
    {ctl::ReplayGainChoices[1], QT_TRANSLATE_NOOP("Zarlo", "Track"), 236, 191, 272, 189},
    {ctl::ReplayGainChoices[2], QT_TRANSLATE_NOOP("Zarlo", "Album"), 302, 191, 340, 189},
};

// WRITETAGS, in the right column below "Close ZARLO on play".
constexpr TOptionDef WriteTagsOption{
    ctl::WriteTagsIntoFiles, QT_TRANSLATE_NOOP("Zarlo", "Write changes into the song files"), RightLabelX, 69, 408,
    67};

constexpr TLabelDef Heading{QT_TRANSLATE_NOOP("Zarlo", "Configuration"), 170, 8, true};

// The third edit holds ALTDRIVE: on Windows the drive letter that replaces
// a stored path's own; elsewhere the folder that replaces a stored path's
// volume (see ResolveOnVolume), picked with a Browse button of its own.
#ifdef _WIN32
constexpr const char* SongDriveLabel = QT_TRANSLATE_NOOP("Zarlo", "Alternative drive letter");
constexpr int SongDriveWidth = 25;
constexpr int SongDriveLength = 1;
#else
constexpr const char* SongDriveLabel = QT_TRANSLATE_NOOP("Zarlo", "Alternative music folder");
constexpr int SongDriveWidth = 233;
constexpr int SongDriveLength = 255;
#endif

// In the order of FEdits: ope1..ope3.
constexpr TLabelDef EditLabels[3] = {
    {QT_TRANSLATE_NOOP("Zarlo", "Alternative player file name"), 9, 99},
    {QT_TRANSLATE_NOOP("Zarlo", "Alternative player command line"), 9, 123},
    {SongDriveLabel, 9, 145},
};

constexpr TEditDef Edits[3] = {{ctl::OtherPlayerPath, 168, 96, 233},
                               {ctl::OtherPlayerArguments, 168, 120, 233},
                               {ctl::SongDrive, 168, 142, SongDriveWidth}};

constexpr TButtonDef<TConfigPage> Buttons[] = {
    {ctl::BrowseForOtherPlayer, 404, 95, TPicture::ChooseFile,
     QT_TRANSLATE_NOOP("Zarlo", "Browse for the player program"), &TConfigPage::BrowseForOtherPlayer},
#ifndef _WIN32
    {ctl::BrowseForMusicFolder, 404, 141, TPicture::ChooseFile,
     QT_TRANSLATE_NOOP("Zarlo", "Browse for the music folder"), &TConfigPage::BrowseForMusicFolder},
#endif
    {ctl::ShowMusicFolders, 360, 190, TPicture::AddFolder, QT_TRANSLATE_NOOP("Zarlo", "Music folders"),
     &TConfigPage::ShowMusicFolders},
    {ctl::CancelConfig, 390, 190, TPicture::Cancel, nullptr, &TConfigPage::BackToBrowse},
    {ctl::ApplyConfig, 410, 190, TPicture::Ok, nullptr, &TConfigPage::ApplyConfig},
};

// The open dialog EXE. Programs carry the extension "exe" only on Windows;
// elsewhere any file may be one.
#ifdef _WIN32
constexpr const char* ExeFilter = QT_TRANSLATE_NOOP("Zarlo", "Applications (*.exe);;All files (*.*)");
constexpr const char* ExeSuffix = "exe";
#else
constexpr const char* ExeFilter = QT_TRANSLATE_NOOP("Zarlo", "All files (*)");
constexpr const char* ExeSuffix = "";
#endif

#ifdef _WIN32
constexpr bool Windows = true;
#else
constexpr bool Windows = false;
#endif

// A folder value for the music folder edit: absolute, or nothing. A value
// that names no absolute folder (a drive letter from a settings file written
// on Windows) stands for the root and is shown as the empty value it means.
bool IsMusicFolder(const std::string& value) { return !value.empty() && value[0] == '/'; }

} // namespace

TConfigPage::TConfigPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::ConfigPage)
{
    AddLabel(this, Heading);
    QLabel* optionLabels[5];
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        optionLabels[i] = FOptionLabels[i] = AddLineLabel(this, {d.Label, d.LabelX, d.LabelY});
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::TickBox, false, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { ToggleOption(op); }); });
        FOptions[i] = op;
    }
    QLabel* editLabels[3];
    for (int i = 0; i < 3; ++i) {
        editLabels[i] = AddLabel(this, EditLabels[i]);
        FEdits[i] = AddEdit(this, Edits[i]);
    }
    FEdits[2]->setMaxLength(SongDriveLength);
    AddButtons<TConfigPage>(this, Buttons);
    QLabel* arrangeLabel = AddLabel(this, {ArrangeOption.Label, ArrangeOption.LabelX, ArrangeOption.LabelY});
    FArrange = AddOption(this, ArrangeOption.Name, ArrangeOption.X, ArrangeOption.Y, TOptionLook::TickBox, false, {});
    connect(FArrange, &TOptionImage::clicked, this, [this] { Guard([this] { ToggleOption(FArrange); }); });
    QLabel* writeTagsLabel = AddLineLabel(this, {WriteTagsOption.Label, WriteTagsOption.LabelX, WriteTagsOption.LabelY});
    FWriteTags = AddOption(this, WriteTagsOption.Name, WriteTagsOption.X, WriteTagsOption.Y, TOptionLook::TickBox, false, {});
    connect(FWriteTags, &TOptionImage::clicked, this, [this] { Guard([this] { ToggleOption(FWriteTags); }); });
    AddLabel(this, ReplayGainLabel);
    QLabel* gainLabels[3];
    for (int i = 0; i < 3; ++i) {
        const TOptionDef& d = ReplayGainOptions[i];
        gainLabels[i] = AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::Round, i == 0, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { ChooseReplayGain(op); }); });
        FReplayGain[i] = op;
    }
    // On the free end of the row above the loudness choices (the row below
    // them is the page's buttons).
    FLoudnessLine = AddLabel(this, {"", 258, 169});
    FLoudnessLine->setObjectName(QString::fromLatin1(ctl::LoudnessRemaining));
    ShowLoudnessRemaining(0);

    // The five options stand where they were designed, in any font: a label
    // too long for the room before its option is shortened (whole in its
    // tool tip). Each other label is whole, with a gap before its control.
    const TLabelledControl options[] = {{optionLabels[4], FOptions[4]},
                                        {optionLabels[0], FOptions[0]},
                                        {optionLabels[1], FOptions[1]},
                                        {optionLabels[2], FOptions[2]},
                                        {optionLabels[3], FOptions[3]}};
    const TLabelledControl edits[] = {
        {editLabels[0], FEdits[0], true}, {editLabels[1], FEdits[1], true}, {editLabels[2], FEdits[2], !Windows}};
    FitLabelsBeforeControls(options);
    KeepClearOfLabels(edits);
    const TLabelledControl arrange[] = {{arrangeLabel, FArrange}};
    KeepClearOfLabels(arrange);
    const TLabelledControl writeTags[] = {{writeTagsLabel, FWriteTags}};
    FitLabelsBeforeControls(writeTags);
    for (int i = 0; i < 3; ++i) {
        const TLabelledControl gain[] = {{gainLabels[i], FReplayGain[i]}};
        KeepClearOfLabels(gain);
    }
}

void TConfigPage::ShowLoudnessRemaining(size_t songs)
{
    const std::string text = songs == 0 ? Tr("Zarlo", "Loudness: all songs measured")
                                        : FillIn(Tr("Zarlo", "Loudness: %1 songs to measure"), {std::to_string(songs)});
    FLoudnessLine->setText(QString::fromLocal8Bit(text));
    FLoudnessLine->setToolTip(QString::fromLocal8Bit(FillIn(Tr("Zarlo", "Songs whose loudness is still to be measured: %1"), {std::to_string(songs)})));
    FLoudnessLine->adjustSize();
}

void TConfigPage::PageShown()
{
    const TSettings& s = S.Settings;
    const bool values[5] = {s.UseDesktopPlayer, s.AbsPath, s.ReopenLastLibrary, s.CloseAfterHandOff,
                            s.UseInternalPlayer};
    for (int i = 0; i < 5; ++i)
        FOptions[i]->SetChecked(values[i]);
    FArrange->SetChecked(s.Arrange);
    FWriteTags->SetChecked(s.WriteTags);
    for (int i = 0; i < 3; ++i)
        FReplayGain[i]->SetChecked(s.ReplayGain == i);
    DimWhatHasNoEffect();
    FEdits[0]->setText(FromLocal(s.OtherPlayerPath));
    FEdits[1]->setText(FromLocal(s.OtherPlayerArguments));
    FEdits[2]->setText(Windows || IsMusicFolder(s.AltDrive) ? FromLocal(s.AltDrive) : QString());
}

void TConfigPage::BrowseForOtherPlayer()
{
    // Starts in the program's folder each time (the music folder when that
    // cannot be written: an installed program); the pick reaches the
    // settings only through OK.
    const std::optional<std::string> name =
        Host.Dialogs().OpenFileName({Tr("Zarlo", "Alternative player"), DialogStartFolder(S.AppFolder, S.AppFolder),
                                     Tr("Zarlo", ExeFilter), ExeSuffix});
    if (name)
        FEdits[0]->setText(FromLocal(*name));
}

void TConfigPage::BrowseForMusicFolder()
{
    // Starts in the folder the edit names, when it names one.
    const std::string current = ToLocal(FEdits[2]->text());
    const std::optional<std::string> folder = Host.Dialogs().ChooseFolder(
        {Tr("Zarlo", "Alternative music folder"), IsMusicFolder(current) ? current : "", "", ""});
    if (folder)
        FEdits[2]->setText(FromLocal(*folder));
}

void TConfigPage::ApplyConfig()
{
    TSettings& s = S.Settings;
    const std::string songDrive = ToLocal(FEdits[2]->text());
    // A typed folder that is not absolute would silently stand for the
    // root: the user is asked for an absolute one and the page stays.
    if (!Windows && !songDrive.empty() && !IsMusicFolder(songDrive)) {
        Host.Dialogs().ShowMessage(FillIn(Tr("Zarlo",
                                             "The alternative music folder \"%1\" is not an absolute "
                                             "folder. Choose a folder starting with \"/\", or leave it "
                                             "empty for the root."),
                                          {songDrive}));
        return;
    }
    // A command line that cannot be split into arguments (an unbalanced
    // quote) would start nothing: said now, and the page stays.
    const std::string playerLine = ToLocal(FEdits[1]->text());
    const std::string lineError = SplitCommandLine(playerLine).Error;
    if (!lineError.empty()) {
        Host.Dialogs().ShowMessage(PlayerLineErrorText(playerLine, lineError));
        return;
    }
    bool* values[5] = {&s.UseDesktopPlayer, &s.AbsPath, &s.ReopenLastLibrary, &s.CloseAfterHandOff,
                       &s.UseInternalPlayer};
    for (int i = 0; i < 5; ++i)
        *values[i] = FOptions[i]->Checked();
    s.Arrange = FArrange->Checked();
    s.WriteTags = FWriteTags->Checked();
    for (int i = 0; i < 3; ++i)
        if (FReplayGain[i]->Checked())
            s.ReplayGain = i;
    s.OtherPlayerPath = ToLocal(FEdits[0]->text());
    s.OtherPlayerArguments = playerLine;
    s.AltDrive = songDrive;
    Host.ShowPage(pgBrowse);
}

void TConfigPage::ToggleOption(TOptionImage* sender)
{
    sender->SetChecked(!sender->Checked());
    DimWhatHasNoEffect();
}

void TConfigPage::DimWhatHasNoEffect()
{
    // While the built-in player plays the songs, no song goes to the
    // desktop's player. Without the decoder module songs go to the other
    // players whatever "Use Internal player" says.
    const bool builtInPlays = FOptions[4]->Checked() && S.Player && S.Player->Initialized();
    FOptions[0]->setEnabled(!builtInPlays);
    FOptionLabels[0]->setEnabled(!builtInPlays);
}

void TConfigPage::ChooseReplayGain(TOptionImage* chosen)
{
    for (TOptionImage* op : FReplayGain)
        op->SetChecked(op == chosen);
}

} // namespace zarlo
