#include "app/pages/ExportPage.h"
#include "app/ControlNames.h"
#include "app/pages/ExportCovers.h"

#include "common/AtomicFile.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "export/SaveList.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace zarlo {

namespace {

using art::TPicture;

// In the order of FExportOptions: the rows to save, then the kind of file.
constexpr TOptionDef Options[7] = {
    {ctl::ExportAllSongs, QT_TRANSLATE_NOOP("Zarlo", "Save all songs"), 233, 57, 384, 55},
    {ctl::ExportSelectedSongs, QT_TRANSLATE_NOOP("Zarlo", "Save selected songs"), 233, 75, 384, 73},
    {ctl::ExportQueue, QT_TRANSLATE_NOOP("Zarlo", "Save queue"), 233, 93, 384, 91},
    {ctl::ExportAsPlaylist, QT_TRANSLATE_NOOP("Zarlo", "Save as Playlist"), 17, 57, 160, 55},
    {ctl::ExportAsHtml, QT_TRANSLATE_NOOP("Zarlo", "Save as HTML file"), 17, 75, 160, 73},
    {ctl::ExportAsM3u8, QT_TRANSLATE_NOOP("Zarlo", "Save as M3U8 playlist"), 17, 93, 160, 91},
    {ctl::ExportAsXspf, QT_TRANSLATE_NOOP("Zarlo", "Save as XSPF playlist"), 17, 111, 160, 109},
};
// M3U8 and XSPF lists: paths relative to the list's folder.
constexpr TOptionDef RelativeOption{ctl::ExportRelativePaths, QT_TRANSLATE_NOOP("Zarlo", "Relative paths"), 233,
                                    111, 384, 109};

// Small cover pictures beside an HTML page: off until ticked.
constexpr TOptionDef CoversOption{ctl::ExportCovers, QT_TRANSLATE_NOOP("Zarlo", "With cover pictures"), 233, 129, 384,
                                  127};

constexpr TLabelDef Heading{QT_TRANSLATE_NOOP("Zarlo", "Save list as Playlist/HTML file"), 130, 6, true};
// The file name's row, below the five rows of options with a row's room
// between.
constexpr int SaveToY = 162;
constexpr TLabelDef SaveToLabel{QT_TRANSLATE_NOOP("Zarlo", "Save to"), 17, SaveToY + 3};

constexpr TButtonDef<TExportPage> Buttons[] = {
    {ctl::BrowseForListFile, 388, SaveToY - 1, TPicture::ChooseFile,
     QT_TRANSLATE_NOOP("Zarlo", "Choose the file to save to"), &TExportPage::BrowseForListFile},
    {ctl::CancelExport, 390, 190, TPicture::Cancel, nullptr, &TExportPage::BackToBrowse},
    {ctl::SaveList, 410, 190, TPicture::Ok, nullptr, &TExportPage::SaveList},
};

// The save dialog PlaySave: a playlist is proposed; HTML pages may be picked.
constexpr const char* PlaySaveFilter = QT_TRANSLATE_NOOP("Zarlo", "Playlists (*.pls);;HTML files (*.html *.htm)");
constexpr const char* M3u8Filter = QT_TRANSLATE_NOOP("Zarlo", "M3U8 playlists (*.m3u8 *.m3u)");
constexpr const char* XspfFilter = QT_TRANSLATE_NOOP("Zarlo", "XSPF playlists (*.xspf)");

} // namespace

TExportPage::TExportPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::ExportPage)
{
    // The heading stands in the middle of the page in every language (the
    // German one is much longer than the English).
    QLabel* heading = AddLabel(this, Heading);
    heading->move(std::max(0, (skin::PageRect.width() - heading->width()) / 2), heading->y());
    QLabel* optionLabels[7];
    for (int i = 0; i < 7; ++i) {
        const TOptionDef& d = Options[i];
        optionLabels[i] = AddLabel(this, {d.Label, d.LabelX, d.LabelY});
        // As designed: all songs, as a playlist.
        const bool chosen = i == 0 || i == 3;
        TOptionImage* op = AddOption(this, d.Name, d.X, d.Y, TOptionLook::Round, chosen, {});
        connect(op, &TOptionImage::clicked, this, [this, op] { Guard([this, op] { ChooseOption(op); }); });
        FExportOptions[i] = op;
    }
    QLabel* relativeLabel = AddLabel(this, {RelativeOption.Label, RelativeOption.LabelX, RelativeOption.LabelY});
    FRelativePaths = AddOption(this, RelativeOption.Name, RelativeOption.X, RelativeOption.Y, TOptionLook::TickBox,
                               false, {});
    connect(FRelativePaths, &TOptionImage::clicked, this,
            [this] { Guard([this] { FRelativePaths->SetChecked(!FRelativePaths->Checked()); }); });
    QLabel* coversLabel = AddLabel(this, {CoversOption.Label, CoversOption.LabelX, CoversOption.LabelY});
    FCovers = AddOption(this, CoversOption.Name, CoversOption.X, CoversOption.Y, TOptionLook::TickBox, false,
                        [this] { FCovers->SetChecked(!FCovers->Checked()); });
    QLabel* saveTo = AddLabel(this, SaveToLabel);
    FFileName = AddEdit(this, {ctl::ExportFileName, 64, SaveToY, 321});
    AddButtons<TExportPage>(this, Buttons);

    // Each label whole, with a gap before its control, in any font.
    const TLabelledControl rows[] = {{optionLabels[0], FExportOptions[0]},
                                     {optionLabels[1], FExportOptions[1]},
                                     {optionLabels[2], FExportOptions[2]},
                                     {relativeLabel, FRelativePaths},
                                     {coversLabel, FCovers}};
    const TLabelledControl kinds[] = {{optionLabels[3], FExportOptions[3]},
                                      {optionLabels[4], FExportOptions[4]},
                                      {optionLabels[5], FExportOptions[5]},
                                      {optionLabels[6], FExportOptions[6]}};
    const TLabelledControl name[] = {{saveTo, FFileName, true}};
    KeepClearOfLabels(rows);
    KeepClearOfLabels(kinds);
    KeepClearOfLabels(name);
}

void TExportPage::LoadFromSettings(const TSettings& s)
{
    for (TOptionImage* o : FExportOptions)
        o->SetChecked(false);
    if (s.ExportFormat >= 1 && s.ExportFormat <= 4)
        FExportOptions[s.ExportFormat + 2]->SetChecked(true);
    FRelativePaths->SetChecked(s.ExportRelativePaths);
    if (s.ExportSongs >= 1 && s.ExportSongs <= 3)
        FExportOptions[s.ExportSongs - 1]->SetChecked(true);
    FFileName->setText(FromLocal(s.ExportFileName));
}

void TExportPage::StoreToSettings(TSettings& s) const
{
    const std::optional<TListFormat> format = ChosenFormat();
    s.ExportFormat = format ? static_cast<int>(*format) + 1 : 0;
    s.ExportRelativePaths = FRelativePaths->Checked();
    s.ExportSongs = 0;
    for (int i = 0; i < 3; ++i)
        if (FExportOptions[i]->Checked())
            s.ExportSongs = i + 1;
    s.ExportFileName = ToLocal(FFileName->text());
}

TExportRows TExportPage::ChosenRows() const
{
    for (int i = 0; i < 3; ++i)
        if (FExportOptions[i]->Checked())
            return static_cast<TExportRows>(erAll + i);
    return erNone;
}

std::optional<TListFormat> TExportPage::ChosenFormat() const
{
    for (int i = 3; i < 7; ++i)
        if (FExportOptions[i]->Checked())
            return static_cast<TListFormat>(i - 3);
    return std::nullopt;
}

bool TExportPage::AskFileName()
{
    // A playlist is proposed (HTML pages may be picked); for an M3U8 or XSPF
    // list, that kind.
    const TListFormat format = ChosenFormat().value_or(TListFormat::Playlist);
    static constexpr const char* Extensions[] = {"pls", "pls", "m3u8", "xspf"};
    const std::string pls = Tr("Zarlo", PlaySaveFilter), m3u8 = Tr("Zarlo", M3u8Filter), xspf = Tr("Zarlo", XspfFilter);
    const std::string filter = format == TListFormat::M3u8   ? m3u8 + ";;" + xspf + ";;" + pls
                               : format == TListFormat::Xspf ? xspf + ";;" + m3u8 + ";;" + pls
                                                             : pls + ";;" + m3u8 + ";;" + xspf;
    const std::optional<std::string> name = Host.Dialogs().SaveFileName(
        {Tr("Zarlo", "Save list as"), S.Settings.ListDialogFolder, filter, Extensions[static_cast<int>(format)]});
    if (!name)
        return false;
    FFileName->setText(FromLocal(*name));
    return true;
}

void TExportPage::BrowseForListFile() { AskFileName(); }

void TExportPage::SaveList()
{
    const std::optional<TListFormat> format = ChosenFormat();
    const TExportRows rows = ChosenRows();
    // A choice can be missing only after a stored value outside the known
    // ones; an export without it would write an empty or no file.
    if (!format) {
        Host.Dialogs().ShowMessage(Tr("Zarlo", "Choose how to save the list: as a playlist or as an HTML file."));
        return;
    }
    if (rows == erNone) {
        Host.Dialogs().ShowMessage(
            Tr("Zarlo", "Choose the songs to save: all songs, the selected songs or the queue."));
        return;
    }
    if (FFileName->text().isEmpty() && !AskFileName())
        return;
    // The name is used as it stands: the format comes from the choice, not
    // from the name's extension.
    const std::string fileName = ToLocal(FFileName->text());
    TExportSource source{S.Library.Texts(), S.Queue.Texts(), rows, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder};
    // The lengths and albums the M3U8 and XSPF lists write: a queued song's
    // are those of its library entry, while it is there.
    source.Facts = [this, rows](int row) -> std::optional<TSong> {
        const int index = rows == erQueue ? S.Library.IndexOf(S.Queue.Id(row)) : row;
        return index >= 0 ? S.Library.FactsAt(index) : std::nullopt;
    };
    TMakeHtmlPictures pictures;
    if (*format == TListFormat::Html && FCovers->Checked())
        pictures = [&fileName](const std::vector<std::string>& songFiles) { return WriteHtmlCovers(songFiles, fileName); };
    SaveSongList(fileName, source, *format, FRelativePaths->Checked() ? TListPaths::Relative : TListPaths::Absolute,
                 pictures);
    // Only a written file moves the dialog's starting folder and leaves the
    // page; a failure has been reported by the guard and the page stays.
    S.Settings.ListDialogFolder = ExtractFilePath(fileName);
    Host.ShowPage(pgBrowse);
}

void TExportPage::ChooseOption(TOptionImage* sender)
{
    // The options of one group (the rows to save, or the kind of file) take
    // turns: choosing one leaves the others of its group unchosen. Each
    // option repaints itself when its state changes.
    if (sender->Checked())
        return;
    const bool rows = sender == FExportOptions[0] || sender == FExportOptions[1] || sender == FExportOptions[2];
    const int first = rows ? 0 : 3, last = rows ? 2 : 6;
    for (int i = first; i <= last; ++i)
        FExportOptions[i]->SetChecked(FExportOptions[i] == sender);
}

} // namespace zarlo
