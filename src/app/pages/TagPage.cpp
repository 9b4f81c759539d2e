/*
 * Shows and edits the tags of the songs in S.TagSongs. PageShown fills the boxes and clears their
 * modified flags; CommitTags later takes just the boxes the user changed, so a value that differs
 * between songs survives unless its box is edited. Checking the numbers and reading the pictures
 * come first, then one library change applies the facts and writes the files. Pictures go to the
 * song files alone, and so are read only when WriteTags is set.
 */
#include "app/pages/TagPage.h"
#include "app/ControlNames.h"
#include "app/pages/SongFileWriting.h"

#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/Translate.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"
#include "skin/SkinWidgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <dirent.h>

namespace zarlo {

namespace {

using art::TPicture;

struct TTagFieldDef {
    TEditDef Edit;
    TLabelDef Label;
};

// In TTagField's order: a line each, 24 pixels apart; year, track and disc
// share one.
constexpr TTagFieldDef Fields[TagFieldCount] = {
    {{ctl::TagFields[tfAlbum], 96, 8, 328}, {QT_TRANSLATE_NOOP("Zarlo", "Album"), 9, 11, true}},
    {{ctl::TagFields[tfAlbumArtist], 96, 32, 328}, {QT_TRANSLATE_NOOP("Zarlo", "Album artist"), 9, 35, true}},
    {{ctl::TagFields[tfYear], 96, 56, 48}, {QT_TRANSLATE_NOOP("Zarlo", "Year"), 9, 59, true}},
    {{ctl::TagFields[tfTrack], 218, 56, 64}, {QT_TRANSLATE_NOOP("Zarlo", "Track"), 164, 59, true}},
    {{ctl::TagFields[tfDisc], 360, 56, 64}, {QT_TRANSLATE_NOOP("Zarlo", "Disc"), 306, 59, true}},
    {{ctl::TagFields[tfGenre], 96, 80, 328}, {QT_TRANSLATE_NOOP("Zarlo", "Genre"), 9, 83, true}},
};

constexpr TEditDef CoverEdit{ctl::TagCoverFile, 96, 104, 305};
constexpr TLabelDef CoverLabel{QT_TRANSLATE_NOOP("Zarlo", "Cover picture"), 9, 107, true};
constexpr TOptionDef CoverBesideOption{ctl::CoverBesideSong,
                                       QT_TRANSLATE_NOOP("Zarlo", "Use the picture beside each song"), 96, 131, 408,
                                       129};

constexpr TButtonDef<TTagPage> Buttons[] = {
    {ctl::BrowseForCover, 404, 103, TPicture::ChooseFile, QT_TRANSLATE_NOOP("Zarlo", "Browse for the cover picture"),
     &TTagPage::BrowseForCover},
    {ctl::CancelTags, 390, 190, TPicture::Cancel, nullptr, &TTagPage::BackToBrowse},
    {ctl::ApplyTags, 410, 190, TPicture::Ok, nullptr, &TTagPage::CommitTags},
};

constexpr const char* ImageFilter = QT_TRANSLATE_NOOP("Zarlo", "Pictures (*.jpg *.jpeg *.png);;All files (*)");

// Goes by the file's name and not its bytes: whatever doesn't end in .png, even a file picked
// through the All files filter, is passed on as JPEG.
std::string MimeOf(const std::string& file)
{
    return file.size() > 4 && SameTextIgnoreCase(std::string_view(file).substr(file.size() - 4), ".png")
               ? "image/png"
               : "image/jpeg";
}

} // namespace

// Ranks the folder's entries by their place in Names, so the order in which the system lists them
// doesn't decide between two names. With front.png (rank 6) read first and Cover.JPG (rank 0)
// next, Cover.JPG wins; the other way round front.png is not even compared. The path returned
// keeps the spelling on disk, and is empty when the folder can't be opened or nothing matches.
std::string PictureBesideSong(const std::string& songFile)
{
    const std::string folder = ExtractFilePath(songFile);
    // A bare file name has no folder part, and opendir fails on an empty path.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    static constexpr const char* Names[] = {"cover.jpg", "cover.jpeg", "cover.png", "folder.jpg",
                                            "folder.png", "front.jpg",  "front.png"};
    std::string best;
    size_t bestRank = std::size(Names);
    while (const dirent* e = ::readdir(dir)) {
        // The bound shrinks with each match: from then on only better names are tried, and a match
        // also ends this loop. Of two entries that differ only in case, the first one read stays.
        for (size_t i = 0; i < bestRank; ++i)
            if (SameTextIgnoreCase(e->d_name, Names[i])) {
                best = folder + e->d_name;
                bestRank = i;
            }
    }
    ::closedir(dir);
    return best;
}

QString TTagPage::VariousText() { return QCoreApplication::translate("Zarlo", "(various)"); }

TTagPage::TTagPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::TagPage)
{
    QLabel* labels[TagFieldCount];
    for (int f = 0; f < TagFieldCount; ++f) {
        labels[f] = AddLabel(this, Fields[f].Label);
        FEdits[f] = AddEdit(this, Fields[f].Edit);
        connect(FEdits[f], &QLineEdit::returnPressed, this, [this] { Guard([this] { CommitTags(); }); });
    }
    QLabel* coverLabel = AddLabel(this, CoverLabel);
    FCover = AddEdit(this, CoverEdit);
    connect(FCover, &QLineEdit::returnPressed, this, [this] { Guard([this] { CommitTags(); }); });
    AddButtons<TTagPage>(this, Buttons);
    QLabel* besideLabel =
        AddLineLabel(this, {CoverBesideOption.Label, CoverBesideOption.LabelX, CoverBesideOption.LabelY});
    FCoverBeside = AddOption(this, CoverBesideOption.Name, CoverBesideOption.X, CoverBesideOption.Y,
                             TOptionLook::TickBox, false, {});
    connect(FCoverBeside, &TOptionImage::clicked, this,
            [this] { Guard([this] { FCoverBeside->SetChecked(!FCoverBeside->Checked()); }); });
    FCount = AddLabel(this, {"", 9, 155});
    FCount->setObjectName(QString::fromLatin1(ctl::TagSongCount));
    FCount->resize(300, FCount->height());

    // Each label whole before its control, in any font; the controls of a
    // line move right together when a label needs the room.
    const TLabelledControl column[] = {{labels[tfAlbum], FEdits[tfAlbum], true},
                                       {labels[tfAlbumArtist], FEdits[tfAlbumArtist], true},
                                       {labels[tfYear], FEdits[tfYear]},
                                       {labels[tfGenre], FEdits[tfGenre], true},
                                       {coverLabel, FCover, true}};
    KeepClearOfLabels(column);
    // These two sit further along the year's line, so each is fitted by itself and not with the
    // column that starts at x 96.
    for (int f : {tfTrack, tfDisc}) {
        const TLabelledControl line[] = {{labels[f], FEdits[f]}};
        KeepClearOfLabels(line);
    }
    const TLabelledControl beside[] = {{besideLabel, FCoverBeside}};
    FitLabelsBeforeControls(beside);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { BackToBrowse(); });
}

void TTagPage::PageShown()
{
    const TTagPageFields shared = SharedTagFields(S.Library, S.TagSongs);
    for (int f = 0; f < TagFieldCount; ++f) {
        FEdits[f]->setText(shared.Field[f] ? FromLocal(*shared.Field[f]) : QString());
        FEdits[f]->setPlaceholderText(shared.Field[f] ? QString() : VariousText());
        // CommitTags goes by this flag alone, so it must be clear after filling; a set flag on an
        // untouched (various) box would pass an empty text for all the songs.
        FEdits[f]->setModified(false);
    }
    FCover->clear();
    FCoverBeside->SetChecked(false);
    FCount->setText(S.TagSongs.size() == 1
                        ? QCoreApplication::translate("Zarlo", "1 song")
                        : QCoreApplication::translate("Zarlo", "%1 songs").arg(S.TagSongs.size()));
    FEdits[tfAlbum]->setFocus();
}

void TTagPage::BrowseForCover()
{
    const std::optional<std::string> name = Host.Dialogs().OpenFileName(
        {Tr("Zarlo", "Cover picture"), ExtractFilePath(ToLocal(FCover->text())), Tr("Zarlo", ImageFilter), ""});
    if (name)
        FCover->setText(FromLocal(*name));
}

void TTagPage::AddCover(std::vector<TSongTagWrite>& writes) const
{
    // The tick box wins over a file named in the cover box. A song with no picture beside it gets
    // no cover change, but its write stays in the list for its other tags.
    if (FCoverBeside->Checked()) {
        for (TSongTagWrite& w : writes)
            if (const std::string picture = PictureBesideSong(w.Path); !picture.empty()) {
                w.Changes.Cover = ReadWholeFile(picture);
                w.Changes.CoverMime = MimeOf(picture);
            }
        return;
    }
    const std::string file = ToLocal(FCover->text());
    if (file.empty())
        return;
    const std::string bytes = ReadWholeFile(file); // a failure is reported before anything changes
    for (TSongTagWrite& w : writes) {
        w.Changes.Cover = bytes;
        w.Changes.CoverMime = MimeOf(file);
    }
}

void TTagPage::CommitTags()
{
    TTagPageInput input;
    // A box the user emptied counts as modified and passes an empty text, while an untouched one
    // passes nothing.
    for (int f = 0; f < TagFieldCount; ++f)
        if (FEdits[f]->isModified())
            input.Field[f] = TrimBlanks(ToLocal(FEdits[f]->text()), 2);
    // The result is both the number of the bad field and its place in FEdits. Album is 0, so only
    // a negative result means that no field is bad.
    if (const int bad = BadNumberField(input); bad >= 0) {
        Host.Dialogs().ShowMessage(Tr("Zarlo", "Year, track and disc take a whole number from 0 to 9999."));
        FEdits[bad]->setFocus();
        return;
    }
    std::vector<TSongTagWrite> writes;
    if (S.Settings.WriteTags) {
        const TTagChanges changes = TagChangesOf(input);
        for (TSongId id : S.TagSongs)
            if (const int index = S.Library.IndexOf(id); index >= 0) {
                const TSong song = S.Library.SongAt(index);
                writes.push_back(SongTagWriteOf(song, SongFileOf(S, song), changes));
            }
        AddCover(writes);
        // Must follow AddCover: when a picture is the only change, the writes are still empty
        // before it and would all be dropped.
        std::erase_if(writes, [](const TSongTagWrite& w) { return w.Changes.Empty(); });
    }
    ChangeLibrary(TUndoKind::Edit, [&](TTableChange* change) {
        // The library is edited before the files are written, so the edit doesn't wait on their
        // outcome. When change is null there is no undo step to join, and facts is dropped at the
        // end of the lambda while the edits stay.
        auto facts = std::make_unique<TSongFactsChange>();
        facts->Apply(S.Library, S.TagSongs, input);
        facts->AttachFiles(WriteSongFiles(window(), S, Host.Dialogs(), writes));
        if (change && !facts->Empty())
            change->Attach(std::move(facts));
    });
    Host.RefreshView();
    Host.ShowPage(pgBrowse);
}

} // namespace zarlo
