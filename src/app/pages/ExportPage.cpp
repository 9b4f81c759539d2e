#include "app/pages/ExportPage.h"

#include "common/FileIO.h"
#include "export/HtmlList.h"
#include "export/Playlist.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"

#include <QLabel>
#include <QLineEdit>

namespace zarlo {

namespace {

using art::TPicture;

// In the order of FOph: the rows to save, then the kind of file.
constexpr TOptionDef Options[5] = {
    {"oph1", "Save all songs", 233, 57, 384, 55},   {"oph2", "Save selected songs", 233, 75, 384, 73},
    {"oph3", "Save queue", 233, 93, 384, 91},       {"oph4", "Save as Playlist", 17, 57, 160, 55},
    {"oph5", "Save as HTML file", 17, 75, 160, 73},
};

constexpr TLabelDef Heading{"Save list as Playlist/HTML file", 130, 6, true};
constexpr TLabelDef SaveToLabel{"Save to", 17, 147};

constexpr TButtonDef<TExportPage> Buttons[] = {
    {"folderBT2", 388, 143, TPicture::ChooseFile, "Choose the file to save to", &TExportPage::folderBT2Click},
    {"Image17", 390, 190, TPicture::Cancel, nullptr, &TExportPage::bt22Click},
    {"imOKh", 410, 190, TPicture::Ok, nullptr, &TExportPage::imOKhClick},
};

// The save dialog PlaySave: a playlist is proposed; HTML pages may be picked.
constexpr const char* PlaySaveFilter = "Playlists (*.pls);;HTML files (*.html *.htm)";

} // namespace

TExportPage::TExportPage(TAppState& state, IPageHost& host) : TPage(state, host, "pgHtml")
{
    AddLabel(this, Heading);
    QLabel* optionLabels[5];
    for (int i = 0; i < 5; ++i) {
        const TOptionDef& d = Options[i];
        optionLabels[i] = AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        // As designed: all songs, as a playlist.
        const bool chosen = i == 0 || i == 3;
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::Round, chosen, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { oph1Click(op); }); });
        FOph[i] = op;
    }
    QLabel* saveTo = AddLabel(this, SaveToLabel);
    FEName = AddEdit(this, {"eName", 64, 144, 321});
    AddButtons<TExportPage>(this, Buttons);

    // Each label whole, with a gap before its control, in any font.
    const TLabelledControl rows[] = {
        {optionLabels[0], FOph[0]}, {optionLabels[1], FOph[1]}, {optionLabels[2], FOph[2]}};
    const TLabelledControl kinds[] = {{optionLabels[3], FOph[3]}, {optionLabels[4], FOph[4]}};
    const TLabelledControl name[] = {{saveTo, FEName, true}};
    KeepClearOfLabels(rows);
    KeepClearOfLabels(kinds);
    KeepClearOfLabels(name);
}

void TExportPage::LoadFromSettings(const TSettings& s)
{
    for (TOptionImage* o : FOph)
        o->SetChecked(false);
    if (s.SaveType == 1 || s.SaveType == 2)
        FOph[s.SaveType == 1 ? 3 : 4]->SetChecked(true);
    if (s.SaveGrid >= 1 && s.SaveGrid <= 3)
        FOph[s.SaveGrid - 1]->SetChecked(true);
    oph1Click(nullptr);
    FEName->setText(FromLocal(s.SaveName));
}

void TExportPage::StoreToSettings(TSettings& s) const
{
    s.SaveType = FOph[3]->Checked() ? 1 : FOph[4]->Checked() ? 2 : 0;
    s.SaveGrid = 0;
    for (int i = 0; i < 3; ++i)
        if (FOph[i]->Checked())
            s.SaveGrid = i + 1;
    s.SaveName = ToLocal(FEName->text());
}

TExportRows TExportPage::ChosenRows() const
{
    for (int i = 0; i < 3; ++i)
        if (FOph[i]->Checked())
            return static_cast<TExportRows>(erAll + i);
    return erNone;
}

bool TExportPage::AskFileName()
{
    const std::optional<std::string> name =
        Host.Dialogs().SaveFileName({"Save list as", S.Settings.PlsLastDir, PlaySaveFilter, "pls"});
    if (!name)
        return false;
    FEName->setText(FromLocal(*name));
    return true;
}

void TExportPage::folderBT2Click() { AskFileName(); }

void TExportPage::imOKhClick()
{
    const bool playlist = FOph[3]->Checked();
    const bool html = FOph[4]->Checked();
    const TExportRows rows = ChosenRows();
    // A choice can be missing only after a stored value outside the known
    // ones; an export without it would write an empty or no file.
    if (!playlist && !html) {
        Host.Dialogs().ShowMessage("Choose how to save the list: as a playlist or as an HTML file.");
        return;
    }
    if (rows == erNone) {
        Host.Dialogs().ShowMessage("Choose the songs to save: all songs, the selected songs or the queue.");
        return;
    }
    if (FEName->text().isEmpty() && !AskFileName())
        return;
    // The name is used as it stands: the format comes from the choice, not
    // from the name's extension.
    const std::string fileName = ToLocal(FEName->text());
    const TExportSource source{S.MainGrid, S.QGrid, rows, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder};
    if (playlist)
        WritePlaylist(fileName, source);
    else
        WriteHtmlList(fileName, HtmlScratchTable(source));
    // Only a written file moves the dialog's starting folder and leaves the
    // page; a failure has been reported by the guard and the page stays.
    S.Settings.PlsLastDir = ExtractFilePath(fileName);
    Host.ShowPage(pgBrowse);
}

void TExportPage::oph1Click(TOptionImage* sender)
{
    if (sender && !sender->Checked()) {
        const bool rows = sender == FOph[0] || sender == FOph[1] || sender == FOph[2];
        const int first = rows ? 0 : 3, last = rows ? 2 : 4;
        for (int i = first; i <= last; ++i)
            FOph[i]->SetChecked(FOph[i] == sender);
    }
    for (TOptionImage* o : FOph)
        o->update();
}

} // namespace zarlo
