// The program's one window: a frameless, shaped window painted from its
// background picture, with six pages. It holds the program's state (library
// table, folder view, settings) and thin handlers that call the core.
#pragma once

#include "ElSounds.h"
#include "Library.h"
#include "Settings.h"
#include "cStd.h"

#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QStackedWidget;

namespace zarlo {

class TBrowseList;
class TClickArea;
class TDialogs;
class TImageButton;
class TOptionImage;
class TTransitionImage;
class TFolderPanel;
class TStripes;
class TBackground;

// The pages of Notebook.
enum TPage { pgOpen = 0, pgBrowse, pgAdd, pgAbout, pgConfig, pgHtml, PageCount };

struct TStartOptions {
    // The program's folder, with its trailing '/': the decoder module, the
    // settings file and the help folder are found here. Empty: AppFolder(0).
    std::string AppFolder;
    // Dialogs and message boxes; null: the real Qt ones.
    TDialogs* Dialogs = nullptr;
};

class TfmMain : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up steps (FormCreate) before the window is shown.
    explicit TfmMain(const TStartOptions& options = {});
    ~TfmMain() override;

    // --- state other parts (and tests) read ---
    const TTextTable& MainGrid() const noexcept { return FMainGrid; }
    TTextTable& MainGrid() noexcept { return FMainGrid; }
    const TTextTable& ShowGrid() const noexcept { return FShowGrid; }
    const TFolderPath& FolderPath() const noexcept { return FFolderPath; }
    const std::string& LibraryFileName() const noexcept { return FLibraryFileName; }
    const TSettings& Settings() const noexcept { return FSettings; }
    // The settings as they would be stored now (window position, volume,
    // export choices and name taken from the controls).
    TSettings CurrentSettings() const;
    std::string SettingsFile() const { return FAppFolder + "zarlo.ini"; }
    const std::string& AppDir() const noexcept { return FAppFolder; }
    bool SettingsUnreadable() const noexcept { return FSettingsUnreadable; }
    int HoverCol() const noexcept { return FHoverCol; }
    int HoverRow() const noexcept { return FHoverRow; }
    bool QueueShown() const noexcept { return FQueueShown; }
    TElPlayer* Player() const noexcept { return FPlayer; }

    int CurrentPage() const;
    QStackedWidget* Notebook() const noexcept { return FNotebook; }
    TBrowseList* List() const noexcept { return FShowGridView; }
    QLabel* InfoLine() const noexcept { return FInfo; }
    QLabel* FolderPanel(int i) const;
    TImageButton* Button(const QString& name) const;
    TOptionImage* Option(const QString& name) const;
    QLineEdit* Edit(const QString& name) const;
    QSlider* VolumeSlider() const noexcept { return FSlider2; }
    QWidget* PlayerPanel() const noexcept { return FPlayerPanel; }
    QStackedWidget* Banner() const noexcept { return FBanner; }
    TTransitionImage* BannerImage(int i) const noexcept { return i == 0 ? FIm1 : FIm2; }
    QTimer& BanTimer() noexcept { return FBanTimer; }

    // --- operations of the Browse page ---
    void RefreshView();
    void ShowRowInfo(int row);
    void ArrangeBrowseList();
    void OpenCurrentRow();
    void FolderUpCmd();

    // --- handlers ---
    void Image10Click(); // New Library
    void Image6Click();  // Load library
    void Image7Click();  // Save library
    void Image8Click();  // Configure: fill the Config page and show it
    void Image9Click();  // About
    void Image3Click();  // the export page
    void bt22Click();    // cancel / back: the Browse page
    void op1Click(TOptionImage* sender);
    void oph1Click(TOptionImage* sender);
    void NextBannerPage();
    void btHelpClick();

    // Start-up problems not yet shown to the user: they are shown once the
    // window is on screen, so the message stands in front of it.
    const std::vector<std::string>& PendingMessages() const noexcept { return FPendingMessages; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildWindow();
    QWidget* BuildBrowsePage();
    QWidget* BuildAddPage();
    QWidget* BuildAboutPage();
    QWidget* BuildConfigPage();
    QWidget* BuildHtmlPage();
    void BuildPlayerPanel(QWidget* page);
    TImageButton* AddButton(QWidget* parent, const char* name, int x, int y, int tag, const QString& hint = {});
    TOptionImage* AddOption(QWidget* parent, const char* name, int x, int y, int state);
    QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false);
    QLineEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width);

    void FormCreate();
    void LoadModuleStep();
    void LoadSettingsStep();
    void ApplySettingsToControls();
    void PlaceWindow(int x, int y);
    void NotebookPageChanged(int page);
    void ShowPage(int page);
    void ForgetHoverCell();
    void ReportError(const std::string& text);
    void ShowPendingMessages();

    // Program's folder and the user-answer seam.
    std::string FAppFolder;
    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs = nullptr;

    // Player engine: the window's one player.
    TElPlayerMan FElPlayer;
    TElPlayer* FPlayer = nullptr;

    // Library, view, folder path and settings.
    TTextTable FMainGrid{LibraryColCount};
    TTextTable FShowGrid{ViewColCount};
    TFolderPath FFolderPath;
    std::string FLibraryFileName;
    TSettings FSettings;
    // The settings file exists but could not be read: it is not overwritten
    // at shutdown, so the stored values are not replaced by defaults.
    bool FSettingsUnreadable = false;
    bool FClosed = false;
    bool FCreating = true;
    std::vector<std::string> FPendingMessages;

    // Browse state owned by other parts of the page.
    bool FQueueShown = false;
    int FHoverCol = -1, FHoverRow = -1;

    // Controls.
    TBackground* FMain = nullptr; // iMain
    QStackedWidget* FNotebook = nullptr;
    TBrowseList* FShowGridView = nullptr; // ShowGrid
    TStripes* FStripes = nullptr;         // iPolosi
    TFolderPanel* FFolders[3] = {};
    QLabel* FInfo = nullptr;         // lINFO
    QWidget* FPlayerPanel = nullptr; // pnPlayer
    QSlider* FSlider1 = nullptr;
    QSlider* FSlider2 = nullptr;
    QStackedWidget* FBanner = nullptr;
    TTransitionImage* FIm1 = nullptr;
    TTransitionImage* FIm2 = nullptr;
    QTimer FBanTimer;
    TOptionImage* FOp[5] = {};  // op1..op5
    TOptionImage* FOph[5] = {}; // oph1..oph5
    QLineEdit* FOpe[3] = {};    // ope1..ope3
    QLineEdit* FEName = nullptr;
};

} // namespace zarlo
