// Find as you type on the Browse page: the search line that opens over the
// info line, the search text of the library it keeps while open, and the
// flat list of the entries holding every typed word that each keystroke
// puts into the view rows. The page shows those rows, plays and marks them
// as it does the folder view's, and goes back to the folder view when the
// search closes.
#pragma once

#include "library/LibrarySearch.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace zarlo {

struct TAppState;
class TBrowseList;

class TFindAsYouType : public QObject {
    Q_OBJECT
public:
    // The search line lies over the info line (lineGeometry) of page.
    TFindAsYouType(TAppState& state, TBrowseList* list, QWidget* page, const QRect& lineGeometry);

    QLineEdit* Line() const noexcept { return FLine; }
    // True while the search line is open.
    bool IsOpen() const noexcept { return FOpen; }
    // True while the view rows hold a search result (some word is typed).
    bool ShowsResult() const noexcept { return FOpen && !FResult.Words.empty(); }
    // The list's current row and scroll position when the search opened.
    int SavedRow() const noexcept { return FSavedRow; }
    int SavedTop() const noexcept { return FSavedTop; }

    // Opens the search line and builds the library's search text; an open
    // line only takes the focus again.
    void Open();
    // Hides the line and frees the search text; the view rows are the
    // page's to rebuild.
    void Close();
    // The search for the line's text: the result into the view rows (no
    // word: FolderViewWanted).
    void Search(const QString& text);

    // Set by the page.
    std::function<void()> ResultShown;      // the view rows hold a new result
    std::function<void()> FolderViewWanted; // no word typed: the folder view as it was
    std::function<void()> PlayWanted;       // Enter on the line
    std::function<void()> CloseWanted;      // Escape on the line

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TAppState& S;
    TBrowseList* FList;
    QLineEdit* FLine;
    bool FOpen = false;
    int FSavedRow = 0, FSavedTop = 0;
    TSearchText FText;
    // The result shown: its words, and its rows found so far (the list
    // asks for more as it is scrolled to its end).
    TSearchResult FResult;
};

} // namespace zarlo
