// The Browse list: a table view over the rows of the folder view,
// drawn row by row in the list's own colours, with the keys and clicks the
// Browse page reacts to, and the song details box shown while the pointer
// rests on a song's icon.
#pragma once

#include "common/TextTable.h"
#include "library/ui/BrowsePlacement.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

namespace zarlo {

class TCoverView;
class TSongDetailsBox;
namespace art {
enum class TSymbol;
}

// The five columns of the view as a Qt model; the table itself stays the
// window's. Call Reset after the rows changed, RowChanged after one row's
// cells changed. Screen readers get the columns' names and each cell as a
// listener wants it: a folder row says "Folder", a song row "selected" or
// "not selected", and the internal markers and row numbers stay unsaid.
class TBrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBrowseModel(const TViewRows& view, QObject* parent = nullptr) : QAbstractTableModel(parent), FView(view)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();
    void RowChanged(int row);

    // A view that shows a long list a part at a time: RowsToFetch says how
    // many rows Fetch would add at the end of the view (0: the list is
    // whole), Fetch adds them. The list asks when it is scrolled to its end.
    std::function<int()> RowsToFetch;
    std::function<void()> Fetch;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Every row still to come added to the view.
    void FetchAll();

private:
    const TViewRows& FView;
};

// Draws one cell: row colour (dark for the current row, two alternating
// colours otherwise), the folder or song icon and title in column 0, author
// and info of song rows, the selection tick in column 3. A text too wide for
// its cell ends with an ellipsis a few pixels before the next column.
class TBrowseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TBrowseDelegate(const TViewRows& view, QTableView* list);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole text of a cell that paint cuts short in that font and cell
    // width; empty when it fits or the cell shows no text.
    QString CutText(const QModelIndex& index, const QFont& font, int cellWidth) const;
    // Set by the page: true for a song row whose file is missing, drawn
    // apart (slanted and struck through).
    std::function<bool(int row)> RowIsMissing;
    // The stars (0..5) of a view row's song; unset: no stars are drawn.
    std::function<int(int row)> RatingOf;
    // Small stars at the right end of a song row's author cell, where its
    // text leaves room for them.
    static constexpr int StarSize = 6, StarGap = 1, MaxStars = 5;

private:
    const TViewRows& FView;
    QTableView* FList;
    // The three icons (folder, song, selection tick: the first three
    // symbols), rendered once per device pixel ratio.
    mutable QPixmap FIcons[3];
    mutable qreal FIconDpr = 0;
    const QPixmap& Icon(art::TSymbol symbol, qreal dpr) const;
    void PaintStars(QPainter* p, const QRect& cell, const QFont& font, const std::string& author, int stars,
                    bool current) const;
};

class TBrowseList : public QTableView {
    Q_OBJECT
public:
    TBrowseList(const TViewRows& view, QWidget* parent);
    TBrowseModel& Model() noexcept { return *FModel; }
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Scrolls rows only: the list never moves sideways, so the link column
    // stays out of sight whichever cell was clicked.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The hover cell: the cell whose song details were last shown or tried,
    // -1, -1 for none.
    int HoverCol() const noexcept { return FHoverCol; }
    int HoverRow() const noexcept { return FHoverRow; }
    // Hides the details box and forgets the hover cell.
    void ForgetHoverCell();
    // The details box (mInfo); null until it was first needed.
    TSongDetailsBox* DetailsBox() const noexcept { return FDetails; }
    // The song's cover beside the details box, at its top right, shown and
    // hidden with it: the placeholder until the page gives the picture.
    // Null until the box was first needed.
    TCoverView* DetailsCover() const noexcept { return FDetailsCover; }
    static constexpr int DetailsCoverSize = 57, DetailsCoverGap = 2;

    // Set by the page. While QueueShown answers true the pointer shows no
    // details. DetailsOf gives the details lines of a song row's file, or
    // nothing when the file gives none.
    std::function<bool()> QueueShown;
    TBrowseDelegate& Delegate() const noexcept { return *FDelegate; }
    std::function<std::optional<QStringList>(int row)> DetailsOf;
    // Told when the details box comes up for a song row, to ask for its cover.
    std::function<void(int row)> DetailsShown;
    // The stars (0..5) of a view row's song, drawn small in its row.
    void SetRatingOf(std::function<int(int row)> ratingOf);
    // Text typed on the list (letters, digits, signs): when this answers
    // true the page took it (for the search line); otherwise the list moves
    // to the next row starting with what was typed since the last pause.
    std::function<bool(const QString& text)> TextTyped;

    // Type-ahead: called by the list for each typed text.
    void keyboardSearch(const QString& search) override;

    // The scroll mark at the right edge (no scroll bars): where the shown
    // rows stand among all rows, in the viewport's pixels; not shown while
    // every row is in sight. Rows still to be fetched count as rows.
    TScrollMark ScrollMark() const;
    QRect ScrollMarkRect() const;
    static const QColor& ScrollMarkColour();

signals:
    void openRow();    // double-click or Enter
    void folderUp();   // Ctrl+Up
    void toggleMark(); // Space, Ctrl with the left button, the right button
    void rowSelected(int row);
    void escapePressed(); // Escape

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // Tool tips: the whole text of a cell cut short.
    bool viewportEvent(QEvent* e) override;
    // The rows, then the scroll mark over them.
    void paintEvent(QPaintEvent* e) override;
    // A scroll moves the rows, not the mark: the whole view is drawn again.
    void scrollContentsBy(int dx, int dy) override;

private:
    void Hover(const QPoint& at);
    void ShowDetails(int row, const QStringList& lines);

    const TViewRows& FView;
    TBrowseModel* FModel;
    TBrowseDelegate* FDelegate;
    TSongDetailsBox* FDetails = nullptr;
    TCoverView* FDetailsCover = nullptr;
    int FHoverCol = -1, FHoverRow = -1;
    // What was typed for type-ahead and when the last key came.
    QString FTyped;
    QElapsedTimer FTypedAt;
};

} // namespace zarlo
