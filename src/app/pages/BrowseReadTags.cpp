// The Browse page's Read tags again: the list's context menu (the menu
// key), Ctrl+R, and the entries read from their song files again.
#include "app/pages/BrowsePage.h"

#include "app/ErrorGuard.h"
#include "app/pages/FindAsYouType.h"
#include "common/Translate.h"
#include "library/SongLocation.h"
#include "library/ui/BrowseList.h"
#include "media/ReadTagsAgain.h"
#include "platform/Dialogs.h"
#include "platform/WorkProgress.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include <functional>
#include <utility>

namespace zarlo {

QKeySequence TBrowsePage::ReadTagsAgainKey() { return QKeySequence(Qt::CTRL | Qt::Key_R); }

namespace {

// The list's context menu, opened from the keyboard (the menu key): a
// right-click ticks a song, as it always has, and opens no menu.
class TListMenuFilter : public QObject {
public:
    TListMenuFilter(QObject* parent, std::function<void(QPoint)> open) : QObject(parent), FOpen(std::move(open)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::ContextMenu)
            return false;
        const auto* menu = static_cast<QContextMenuEvent*>(e);
        if (menu->reason() != QContextMenuEvent::Keyboard)
            return false;
        FOpen(menu->globalPos());
        return true;
    }

private:
    std::function<void(QPoint)> FOpen;
};

} // namespace

void TBrowsePage::AddListMenu()
{
    auto* shortcut = new QShortcut(ReadTagsAgainKey(), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { Guard([this] { ReadTagsOfSongsAgain(); }); });
    auto* filter = new TListMenuFilter(this, [this](QPoint at) {
        if (S.QueueShown || FImporting)
            return;
        QMenu menu(this);
        QAction* read = menu.addAction(QCoreApplication::translate("Zarlo", "Read tags again"));
        read->setShortcut(ReadTagsAgainKey());
        if (menu.exec(at) == read)
            Guard([this] { ReadTagsOfSongsAgain(); });
    });
    FList->installEventFilter(filter);
    FList->viewport()->installEventFilter(filter);
}

void TBrowsePage::ReadTagsOfSongsAgain()
{
    if (S.QueueShown || FImporting || (FFind && FFind->ShowsResult()))
        return;
    const std::vector<int> rows = RowsToReadAgain(S.Library, S.ViewRows, S.FolderPath, FList->CurrentRow());
    if (rows.empty())
        return;
    TReadAgainResult result;
    const int current = FList->CurrentRow();
    ChangeLibrary(TUndoKind::Edit, [&](TTableChange* change) {
        TWorkProgress progress(window(), QCoreApplication::translate("Zarlo", "Reading tags"), rows.size(), true);
        const TTagOptions tags{S.Settings.ID3v2, S.Settings.TagCharset, false};
        const auto locate = [this](const std::string& stored) {
            return LocateSongFile(stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder);
        };
        const auto step = [&progress](size_t done, size_t) {
            progress.Step(done);
            return !progress.Cancelled();
        };
        result = ReadTagsAgain(S.Library, rows, locate, tags, change, step);
    });
    // The facts read are no undo step, but the library now differs from
    // its file.
    if (result.Read > 0) {
        S.History.MarkUnsaved();
        ShowLibraryChanged();
    }
    BuildView(S.Library, S.FolderPath, S.ViewRows);
    FList->Model().Reset();
    FList->SetCurrentRow(current);
    if (const std::string text = ReadAgainMessage(result); !text.empty())
        Host.Dialogs().ShowMessage(text);
}

} // namespace zarlo
