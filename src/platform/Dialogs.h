// The seam between the main window and the user's answers: file dialogs and
// message boxes. The window calls this interface; the program uses the Qt
// dialogs, tests put in an implementation that answers for the user.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zarlo {

// The answers to a question before unsaved changes go.
enum class TSaveAnswer { Save, Discard, Cancel };

struct TFileDialogRequest {
    std::string Title;
    std::string StartFolder;   // empty: the dialog's own default folder
    std::string Filter;        // Qt filter text, ";;" between entries
    std::string DefaultSuffix; // without the dot, e.g. "zlb"
    // Save dialog: the filter shown first (when it names one of Filter's
    // entries) and, once accepted, the filter the user had chosen.
    std::string* ChosenFilter = nullptr;
};

// The song dialog's filter: every kind the module opens by its extensions
// (lower case, without the dot), "Music files (*.mp3 *.flac)", then MP3
// alone, then all files; MP3 alone, "MP3 (*.mp3)", when it is the only kind.
// With playlists, "Playlists (*.m3u *.m3u8 *.xspf *.pls)" comes before all
// files.
std::string SongFileFilter(const std::vector<std::string>& extensions, bool playlists = false);

class TDialogs {
public:
    virtual ~TDialogs() = default;
    // The chosen file name, or nullopt when the user cancelled. The open
    // dialog accepts names of files that do not exist; the save dialog
    // replaces an existing file without asking.
    virtual std::optional<std::string> OpenFileName(const TFileDialogRequest& request) = 0;
    virtual std::optional<std::string> SaveFileName(const TFileDialogRequest& request) = 0;
    // Several existing files picked at once, in the dialog's order; an
    // empty list when the user cancelled.
    virtual std::vector<std::string> OpenFileNames(const TFileDialogRequest& request) = 0;
    // An existing folder, or nullopt when the user cancelled. Filter and
    // DefaultSuffix of the request are not used.
    virtual std::optional<std::string> ChooseFolder(const TFileDialogRequest& request) = 0;
    // A failure report (the system's text of a file error, a module error).
    virtual void ShowError(const std::string& text) = 0;
    // A notice that asks the user to do something first (no failure).
    // Without an override it is shown as a failure report is.
    virtual void ShowMessage(const std::string& text) { ShowError(text); }
    // Asks the question (e.g. "Save changes to x.zlb?") with the answers
    // Save, Discard and Cancel; closing the box is Cancel.
    virtual TSaveAnswer AskSaveChanges(const std::string& question) = 0;
    // Asks whether to go on (e.g. "... cannot be undone. Go on?") with the
    // answers Yes and No; closing the box is No. Without an override the
    // answer is Yes.
    virtual bool AskToGoOn(const std::string& question)
    {
        (void)question;
        return true;
    }
    // Asks a question with the answers Yes and No; closing the box is No.
    // Without an override the answer is No.
    virtual bool AskYesNo(const std::string& /*question*/) { return false; }
};

// The real dialogs, owned by the given parent window.
class TQtDialogs : public TDialogs {
public:
    explicit TQtDialogs(QWidget* parent) : FParent(parent) {}
    std::optional<std::string> OpenFileName(const TFileDialogRequest& request) override;
    bool AskToGoOn(const std::string& question) override;
    std::optional<std::string> SaveFileName(const TFileDialogRequest& request) override;
    std::vector<std::string> OpenFileNames(const TFileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const TFileDialogRequest& request) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    TSaveAnswer AskSaveChanges(const std::string& question) override;
    bool AskYesNo(const std::string& question) override;

private:
    QWidget* FParent;
};

} // namespace zarlo
