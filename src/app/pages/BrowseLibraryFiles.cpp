// The Browse page's library files: a new library, Load library, Save
// library (as), and the question before unsaved changes go.
#include "app/pages/BrowsePage.h"

#include "app/ControlNames.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "library/LibraryFile.h"
#include "library/LibraryLoad.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"

#include <QCoreApplication>

namespace zarlo {

namespace {

// Filters of the load dialog: the program's library files of both kinds,
// then all. The save dialog offers each kind on its own (LibrarySaveFilters).
const char* const LibraryFilter = QT_TRANSLATE_NOOP("Zarlo", "ZARLO Library (*.zlb *.zdb);;All files (*)");

} // namespace

void TBrowsePage::NewLibrary()
{
    if (!ConfirmDiscardChanges())
        return;
    S.LibraryFileName.clear();
    S.Library.Clear();
    S.History.Clear();
    ForgetDisk();
    S.Learned = false;
    ShowLibraryChanged();
    ResetFolderPath(S.FolderPath);
    Host.RefreshView();
}

void TBrowsePage::LoadLibraryFile()
{
    if (!ConfirmDiscardChanges())
        return;
    const std::optional<std::string> name = Host.Dialogs().OpenFileName(
        {Tr("Zarlo", "Load library"), S.Settings.LibraryDialogFolder, Tr("Zarlo", LibraryFilter), "zlb"});
    if (!name)
        return;
    ReadLibraryFile(*name);
}

void TBrowsePage::LoadLibraryNamed(const std::string& fileName)
{
    if (ConfirmDiscardChanges())
        ReadLibraryFile(fileName);
}

void TBrowsePage::ReadLibraryFile(const std::string& name)
{
    // The file is read and checked whole before anything changes: a failure
    // leaves the library, its view, its name and its kind as they were.
    TLoadedLibrary loaded = ReadAnyLibrary(name, S.Settings.LibCharset);
    S.Library = std::move(loaded.Songs);
    S.LibraryFormat = loaded.Format;
    S.LibraryFileName = name;
    S.Settings.LibraryDialogFolder = ExtractFilePath(name);
    ResetFolderPath(S.FolderPath);
    S.History.Clear();
    ForgetDisk();
    S.MusicFolders = std::move(loaded.MusicFolders);
    S.Learned = false;
    ShowLibraryChanged();
    Host.RefreshView();
    WalkMusicFoldersSoon();
}

void TBrowsePage::SaveLibraryClicked()
{
    const auto* button = findChild<TImageButton*>(QString::fromLatin1(ctl::SaveLibrary));
    if (button && button->ClickModifiers().testFlag(Qt::ShiftModifier))
        SaveLibraryAs();
    else
        SaveLibraryFile();
}

void TBrowsePage::SaveLibraryFile()
{
    if (S.LibraryFileName.empty())
        SaveLibraryAs();
    else
        WriteLibrary(S.LibraryFileName, S.LibraryFormat);
}

void TBrowsePage::SaveLibraryAs()
{
    std::string filter = Tr("Library", LibraryFormatFilter(S.LibraryFormat));
    const std::optional<std::string> name =
        Host.Dialogs().SaveFileName({Tr("Zarlo", "Save library"), S.Settings.LibraryDialogFolder,
                                     LibrarySaveFilters(S.LibraryFormat), "", &filter});
    if (!name)
        return;
    const TLibrarySaveTarget target = LibrarySaveTarget(*name, filter);
    WriteLibrary(target.FileName, target.Format);
    // The file written becomes the library's file (and LASTLIB at close).
    S.Settings.LibraryDialogFolder = ExtractFilePath(target.FileName);
    S.LibraryFileName = target.FileName;
    S.LibraryFormat = target.Format;
}

void TBrowsePage::WriteLibrary(const std::string& fileName, TLibraryFormat format)
{
    const TLibrarySaveResult result = WriteAnyLibrary(S.Library, fileName, format, S.MusicFolders);
    S.History.MarkSaved();
    S.ChangedBesideHistory = false;
    S.Learned = false;
    ShowLibraryChanged();
    if (const std::string message = SaveResultMessage(result); !message.empty())
        Host.Dialogs().ShowMessage(message);
}

bool TBrowsePage::ConfirmDiscardChanges()
{
    if (!S.LibraryChanged())
        return true;
    const std::string question = S.LibraryFileName.empty()
                                     ? Tr("Zarlo", "Save changes to the new library?")
                                     : FillIn(Tr("Zarlo", "Save changes to %1?"), {S.LibraryFileName});
    switch (Host.Dialogs().AskSaveChanges(question)) {
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Save:
        // A failed save throws on to the command's guard, which stops it; a
        // cancelled save dialog leaves the changes unsaved.
        SaveLibraryFile();
        return !S.LibraryChanged();
    case TSaveAnswer::Cancel: break;
    }
    return false;
}

} // namespace zarlo
