/*
 * Shows the library's music folders in a list and lets the user add or remove one, or start the
 * search for moved songs. S.MusicFolders is the data, and the list widget is a copy that Fill
 * rebuilds whenever the page is shown and after each edit. AddFolder and RemoveFolder change the
 * data first, then the window's title mark, then the list, and last tell the window through
 * FoldersChanged. KeepsFolders decides whether editing is possible, and both the note and the
 * buttons follow it.
 */
#include "app/pages/MusicFoldersPage.h"

#include "app/AppState.h"
#include "app/ControlNames.h"
#include "common/Translate.h"
#include "library/MusicFolders.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>

namespace zarlo {

namespace {

using art::TPicture;

constexpr TLabelDef Heading{QT_TRANSLATE_NOOP("Zarlo", "Music folders"), 170, 8, true};

constexpr TButtonDef<TMusicFoldersPage> Buttons[] = {
    {ctl::AddMusicFolder, 404, 30, TPicture::AddFolder, QT_TRANSLATE_NOOP("Zarlo", "Add a music folder"),
     &TMusicFoldersPage::AddFolder},
    {ctl::RemoveMusicFolder, 404, 52, TPicture::DeleteItem,
     QT_TRANSLATE_NOOP("Zarlo", "Remove the chosen music folder"), &TMusicFoldersPage::RemoveFolder},
    {ctl::FindMovedSongs, 404, 74, TPicture::Magnifier, QT_TRANSLATE_NOOP("Zarlo", "Find moved songs"),
     &TMusicFoldersPage::FindMoved},
    {ctl::CloseMusicFolders, 410, 190, TPicture::Back, QT_TRANSLATE_NOOP("Zarlo", "Back to the configuration"),
     &TMusicFoldersPage::ShowConfig},
};

} // namespace

TMusicFoldersPage::TMusicFoldersPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::MusicFoldersPage)
{
    AddLabel(this, Heading);
    FList = new QListWidget(this);
    FList->setObjectName(QString::fromLatin1(ctl::MusicFolderList));
    FList->setGeometry(9, 30, 388, 130);
    // The skin's colours: the page's green, the current row dark.
    QPalette p = FList->palette();
    p.setColor(QPalette::Base, skin::LightRowColour);
    p.setColor(QPalette::AlternateBase, skin::PageColour);
    p.setColor(QPalette::Highlight, skin::CurrentRowColour);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Text, skin::TextColour);
    FList->setPalette(p);
    FList->setAlternatingRowColors(true);
    FList->setFrameShape(QFrame::Box);
    FNote = AddLabel(this, {"", 9, 166});
    FNote->setTextFormat(Qt::PlainText);
    FNote->setWordWrap(true);
    // AddLabel sized the label to its empty text, so it needs a fixed box in which the note can
    // wrap.
    FNote->setGeometry(9, 164, 380, 28);
    AddButtons<TMusicFoldersPage>(this, Buttons);
}

// A library without a file name yet counts as keeping folders. Once it has a file, only the
// database format does.
bool TMusicFoldersPage::KeepsFolders() const
{
    return S.LibraryFileName.empty() || S.LibraryFormat == TLibraryFormat::Database;
}

// Items are added in the order of S.MusicFolders, so a list row is also an index into that vector;
// RemoveFolder relies on this. Clearing the list also drops the current row.
void TMusicFoldersPage::Fill()
{
    FList->clear();
    for (const std::string& f : S.MusicFolders)
        FList->addItem(FromLocal(f));
    QString note;
    if (!KeepsFolders())
        note = QCoreApplication::translate("Zarlo", "A .zlb library keeps no music folders. Save the library as a "
                                                    "Zarlo database (*.zdb) to have its folders followed.");
    else if (S.MusicFolders.empty())
        note = QCoreApplication::translate("Zarlo", "No music folders yet: the folders given to Add folder become "
                                                    "music folders.");
    else
        note = QCoreApplication::translate("Zarlo", "New, changed, moved and deleted songs in these folders are "
                                                    "found while Zarlo runs and at its start.");
    FNote->setText(note);
    // Find moved songs stays enabled, as it does not edit the folder list.
    for (const char* name : {ctl::AddMusicFolder, ctl::RemoveMusicFolder})
        if (auto* b = findChild<QWidget*>(QString::fromLatin1(name)))
            b->setEnabled(KeepsFolders());
}

void TMusicFoldersPage::PageShown() { Fill(); }

void TMusicFoldersPage::AddFolder()
{
    if (!KeepsFolders())
        return;
    const std::optional<std::string> folder =
        Host.Dialogs().ChooseFolder({Tr("Zarlo", "Add a music folder"), S.Settings.SongDialogFolder, "", ""});
    // A cancelled dialog gives no folder, and a false result from AddMusicFolder ends the command
    // too: nothing is marked changed or announced.
    if (!folder || !AddMusicFolder(S.MusicFolders, *folder))
        return;
    // Set before ShowLibraryChanged, which reads the library's changed state at that moment. This
    // edit does not go through ChangeLibrary, so it records no undo step here.
    S.ChangedBesideHistory = true;
    ShowLibraryChanged();
    Fill();
    if (FoldersChanged)
        FoldersChanged();
}

void TMusicFoldersPage::RemoveFolder()
{
    const int row = FList->currentRow();
    // currentRow is -1 when no row is chosen. The upper bound keeps the index inside the vector.
    if (!KeepsFolders() || row < 0 || row >= static_cast<int>(S.MusicFolders.size()))
        return;
    // Its songs stay in the library; they are no longer followed.
    RemoveMusicFolder(S.MusicFolders, S.MusicFolders[static_cast<size_t>(row)]);
    S.ChangedBesideHistory = true;
    ShowLibraryChanged();
    Fill();
    if (FoldersChanged)
        FoldersChanged();
}

void TMusicFoldersPage::FindMoved()
{
    if (FindMovedSongs)
        FindMovedSongs();
}

} // namespace zarlo
