// The program's one window: a frameless, shaped window painted from its
// background picture, with the title strip's marks and a stack of six pages.
// It owns the player and the state the pages share and runs start-up and
// shutdown; each page is a class of its own in pages/.
//
// Lifetimes: the player and the state are made before the pages and go
// after them. The destructor takes things down in order: the desktop's
// media keys, the module (its thread feeds the player panel), then the
// pages; the members follow.
#pragma once

#include "app/AppState.h"
#include "app/PageHost.h"
#include "player/PlayerEngine.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;

namespace zarlo {

class TAboutPage;
class TAddPage;
class TBackground;
class TBrowseList;
class TBrowsePage;
class TConfigPage;
class TLoudnessKeeper;
class TDialogs;
class TExportPage;
class TMusicFoldersPage;
class TImageButton;
class TMediaKeys;
class TOptionImage;
class TPanelControls;
class TSlider;
class TTransitionImage;
struct TGivenFiles;
struct TPlaylistSongs;

struct TStartOptions {
    // The program's folder, with its trailing '/': the decoder module, the
    // settings file and the help folder are found here. Empty: ProgramFolder().
    std::string AppFolder;
    // Dialogs and message boxes; null: the real Qt ones.
    TDialogs* Dialogs = nullptr;
};

// The top-left corner for a window of wanted's size as near wanted's as
// fits within area (a screen's available geometry); top left of the area
// when the window is larger.
QPoint PlaceOnScreen(const QRect& wanted, const QRect& area);

class TMainWindow : public QWidget, private IPageHost {
    Q_OBJECT
public:
    // Runs the start-up steps before the window is shown.
    explicit TMainWindow(const TStartOptions& options = {});
    ~TMainWindow() override;

    // --- state other parts (and tests) read ---
    const TLibrary& Library() const noexcept { return FState.Library; }
    TLibrary& Library() noexcept { return FState.Library; }
    const TViewRows& ViewRows() const noexcept { return FState.ViewRows; }
    const TPlayQueue& Queue() const noexcept { return FState.Queue; }
    const TFolderPath& FolderPath() const noexcept { return FState.FolderPath; }
    const std::string& LibraryFileName() const noexcept { return FState.LibraryFileName; }
    const TUndoHistory& History() const noexcept { return FState.History; }
    const TSettings& Settings() const noexcept { return FState.Settings; }
    // The settings as they would be stored now (window position, volume,
    // export choices and name taken from the controls).
    TSettings CurrentSettings() const;
    std::string SettingsFile() const { return FState.SettingsFile(); }
    const std::string& AppDir() const noexcept { return FState.AppFolder; }
    const TMusicFolderList& MusicFolders() const noexcept { return FState.MusicFolders; }
    const TMissingSongs& MissingSongs() const noexcept { return FState.Missing; }
    bool SettingsUnreadable() const noexcept { return FSettingsUnreadable; }
    int HoverCol() const;
    int HoverRow() const;
    bool QueueShown() const noexcept { return FState.QueueShown; }
    TElPlayer* Player() const noexcept { return FState.Player; }
    // The panel as the media keys use it, and the media-player interfaces.
    TPanelControls& PanelControls() const noexcept { return *FPanelControls; }
    TMediaKeys& MediaKeys() const noexcept { return *FMediaKeys; }

    // --- the window's pages and controls ---
    int CurrentPage() const;
    QStackedWidget* Pages() const noexcept { return FPages; }
    TBrowseList* List() const;
    QLabel* InfoLine() const;
    QLabel* FolderPanel(int i) const;
    TImageButton* Button(const QString& name) const;
    TOptionImage* Option(const QString& name) const;
    QLineEdit* Edit(const QString& name) const;
    TSlider* VolumeSlider() const;
    QWidget* PlayerPanel() const;
    QStackedWidget* Banner() const;
    TTransitionImage* BannerImage(int i) const;
    QTimer& BannerTick();
    void NextBannerPage();

    // Opens files handed to the program (GivenFiles.h): MP3 files are added
    // to the library and the first is played, the MP3 files below a folder
    // are added as Add folder adds them, a library is loaded, a PLS
    // playlist's songs play as the queue. Failures are told to the user.
    void OpenGivenFiles(const std::vector<std::string>& paths);

    // Start-up problems not yet shown to the user: they are shown once the
    // window is on screen, so the message stands in front of it.
    const std::vector<std::string>& PendingMessages() const noexcept { return FPendingMessages; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // IPageHost
    void ShowPage(TNotebookPage page) override;
    void RefreshView() override;
    void ReportError(const std::string& text) override;
    TDialogs& Dialogs() override { return *FDialogs; }
    void CommandDone() override;
    void OpenPlaylists(const std::vector<std::string>& lists) override { OpenGivenFiles(lists); }

    void BuildWindow();
    void ConnectLibraryHelpers();
    void StartUp();
    void StartPlayer();
    void PaintBackground();
    void LoadSettingsAndLastLibrary();
    void RemoveLeftoverTemps();
    void ApplySettingsToControls();
    void PlaceWindow(int x, int y);
    void OnPageChanged(int page);
    void ShowHelp();
    void ShowPendingMessages();
    // Given files: sorts them and reads the playlists given on a thread of
    // its own under the progress window; false when the user cancelled.
    bool CheckGivenFiles(const std::vector<std::string>& paths, TGivenFiles& given, TPlaylistSongs& listed);
    // Adds the songs given that are not in the library yet and the MP3
    // files below the folders given; with play, the first song given then
    // plays from its library entry.
    void ImportGivenSongs(const TGivenFiles& given, bool play);
    // Plays a playlist's songs, in its order, as the queue of their library
    // entries; the songs not in the library are added first (one undo step).
    // names: the name the list gives each song (tells tracks of one album
    // file apart).
    void PlayPlaylistSongs(const std::vector<std::string>& songs, const std::vector<std::string>& names);

    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs = nullptr;

    // The window's one player; FState.Player points to it from the start.
    TElPlayer FPlayer;
    TAppState FState;

    // The settings file exists but could not be read: it is not overwritten
    // at shutdown, so the stored values are not replaced by defaults.
    bool FSettingsUnreadable = false;
    bool FClosed = false;
    bool FCreating = true;
    bool FOpeningGiven = false; // given files are being opened
    std::vector<std::string> FPendingMessages;
    // The position read from the settings and where the window was put for it.
    QPoint FStoredPosition, FPlacedPosition;

    TBackground* FBackground = nullptr;
    // The title strip's name, with the unsaved-changes mark: the frameless
    // window's own title is never shown.
    QLabel* FCaption = nullptr;
    void ShowCaption();
    QStackedWidget* FPages = nullptr;
    TBrowsePage* FBrowse = nullptr;
    TAddPage* FAdd = nullptr;
    TAboutPage* FAbout = nullptr;
    TConfigPage* FConfig = nullptr;
    TExportPage* FExport = nullptr;
    TMusicFoldersPage* FMusicFolders = nullptr;

    // The player panel offered to media keys and the desktop's sound menu;
    // gone before the panel is (see the destructor).
    std::unique_ptr<TPanelControls> FPanelControls;
    std::unique_ptr<TMediaKeys> FMediaKeys;
    // Measures the songs without a gain in the background (a child object).
    TLoudnessKeeper* FLoudness = nullptr;

public:
    TLoudnessKeeper& Loudness() { return *FLoudness; }
};

} // namespace zarlo
