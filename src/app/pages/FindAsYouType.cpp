#include "app/pages/FindAsYouType.h"

#include "app/AppState.h"
#include "app/ControlNames.h"
#include "library/ui/BrowseList.h"
#include "platform/Fonts.h"
#include "skin/Skin.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace zarlo {

namespace {
// Rows of a search result put into the view at a time.
constexpr size_t ShownPart = 2048;
} // namespace

TFindAsYouType::TFindAsYouType(TAppState& state, TBrowseList* list, QWidget* page, const QRect& lineGeometry) :
    QObject(page),
    S(state),
    FList(list)
{
    FLine = new QLineEdit(page);
    FLine->setObjectName(QString::fromLatin1(ctl::SearchLine));
    FLine->setGeometry(lineGeometry);
    FLine->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    FLine->setPlaceholderText(QCoreApplication::translate("Zarlo", "Find: title, author, info or folder"));
    // Screen readers name the line by what it is for.
    FLine->setAccessibleName(QCoreApplication::translate("Zarlo", "Find"));
    // The skin's look: the lighter row colour in a thin dark frame, black
    // text, no system frame.
    FLine->setFrame(false);
    FLine->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: black; border: 1px solid %2;"
                                        " padding: 0px 2px; selection-background-color: %2; }")
                             .arg(skin::LightRowColour.name(), skin::CurrentRowColour.name()));
    FLine->hide();
    FLine->installEventFilter(this);
    TBrowseModel& model = FList->Model();
    model.RowsToFetch = [this]() -> int {
        if (!ShowsResult())
            return 0;
        const size_t shown = static_cast<size_t>(S.ViewRows.RowCount());
        return static_cast<int>(FRows.size() > shown ? std::min<size_t>(FRows.size() - shown, ShownPart) : 0);
    };
    model.Fetch = [this] {
        ExtendSearchView(S.Library, FRows, S.ViewRows, static_cast<size_t>(S.ViewRows.RowCount()) + ShownPart);
    };
    connect(FLine, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (FOpen)
            Search(text);
    });
}

void TFindAsYouType::Open()
{
    if (!FOpen) {
        FSavedRow = FList->CurrentRow();
        FSavedTop = FList->verticalScrollBar()->value();
        FText.Build(S.Library);
        FWords.clear();
        FRows.clear();
        FOpen = true;
        FLine->clear();
    }
    FLine->show();
    // Over the player panel too, which lies over the info line while a song
    // plays.
    FLine->raise();
    FLine->setFocus(Qt::ShortcutFocusReason);
    FLine->selectAll();
}

void TFindAsYouType::Close()
{
    if (!FOpen)
        return;
    FOpen = false;
    FLine->hide();
    FLine->clear();
    FText = TSearchText();
    FWords.clear();
    std::vector<int>().swap(FRows);
}

void TFindAsYouType::Search(const QString& text)
{
    std::vector<std::string> words = SearchWords(text.toLocal8Bit().toStdString());
    if (words.empty()) {
        const bool wasResult = !FWords.empty();
        FWords.clear();
        FRows.clear();
        if (wasResult && FolderViewWanted)
            FolderViewWanted();
        return;
    }
    if (words == FWords)
        return;
    // A query typed further only narrows the last result.
    FRows = NarrowsSearch(FWords, words) ? FText.Narrow(words, FWords, FRows) : FText.Find(words);
    FWords = std::move(words);
    // A long result is shown a part at a time: the list asks for the next
    // part as it is scrolled to its end.
    // The folder view's top level is kept for when the search closes.
    S.TopLevelRows.Keep(S.ViewRows);
    BuildSearchView(S.Library, FRows, S.ViewRows, ShownPart);
    if (ResultShown)
        ResultShown();
}

bool TFindAsYouType::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != FLine || e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    switch (key->key()) {
    case Qt::Key_Escape:
        if (CloseWanted)
            CloseWanted();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ShowsResult() && PlayWanted)
            PlayWanted();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The rows are walked in the list, where Space marks them; typing
        // there comes back to the line.
        FList->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(FList, e);
        return true;
    default: return false;
    }
}

} // namespace zarlo
