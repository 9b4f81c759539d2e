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
        // The next part is found before it is counted, so Fetch adds
        // exactly what this says.
        const size_t shown = static_cast<size_t>(S.ViewRows.RowCount());
        FText.FindMore(FResult, shown + ShownPart);
        const size_t found = FResult.Rows.size();
        return static_cast<int>(found > shown ? std::min<size_t>(found - shown, ShownPart) : 0);
    };
    model.Fetch = [this] {
        ExtendSearchView(S.Library, FResult.Rows, S.ViewRows,
                         static_cast<size_t>(S.ViewRows.RowCount()) + ShownPart);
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
        FResult = TSearchResult();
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
    FResult = TSearchResult();
}

void TFindAsYouType::Search(const QString& text)
{
    std::vector<std::string> words = SearchWords(text.toLocal8Bit().toStdString());
    if (words.empty()) {
        const bool wasResult = !FResult.Words.empty();
        FResult = TSearchResult();
        if (wasResult && FolderViewWanted)
            FolderViewWanted();
        return;
    }
    if (words == FResult.Words)
        return;
    // A query typed further only narrows the last result. A long result is
    // found and shown a part at a time: the list asks for the next part as
    // it is scrolled to its end.
    FResult = NarrowsSearch(FResult.Words, words) ? FText.Narrowed(FResult, std::move(words))
                                                  : FText.Begin(std::move(words));
    FText.FindMore(FResult, ShownPart);
    // The folder view's top level is kept for when the search closes.
    S.TopLevelRows.Keep(S.ViewRows);
    BuildSearchView(S.Library, FResult.Rows, S.ViewRows, ShownPart);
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
