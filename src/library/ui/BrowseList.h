// The Browse list: a table view over the rows of the folder view,
// drawn row by row in the list's own colours, with the keys and clicks the
// Browse page reacts to, and the song details box shown while the pointer
// rests on a song's icon.
#pragma once

#include "common/TextTable.h"
#include "library/ui/BrowsePlacement.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

namespace zarlo {

class TSongDetailsBox;
namespace art {
enum class TSymbol;
}

// The five columns of the view as a Qt model; the table itself stays the
// window's. Call Reset after the rows changed, RowChanged after one row's
// cells changed. Screen readers get the columns' names and each cell as a
// listener wants it: a folder row says "Folder", a marked row "Selected",
// and the internal markers and row numbers stay unsaid.
class TBrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBrowseModel(const TTextTable& view, QObject* parent = nullptr) : QAbstractTableModel(parent), FView(view)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reset();
    void RowChanged(int row);

private:
    const TTextTable& FView;
};

// Draws one cell: row colour (dark for the current row, two alternating
// colours otherwise), the folder or song icon and title in column 0, author
// and info of song rows, the selection tick in column 3. A text too wide for
// its cell ends with an ellipsis a few pixels before the next column.
class TBrowseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TBrowseDelegate(const TTextTable& view, QTableView* list);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TTextTable& FView;
    QTableView* FList;
    // The three icons (folder, song, selection tick: the first three
    // symbols), rendered once per device pixel ratio.
    mutable QPixmap FIcons[3];
    mutable qreal FIconDpr = 0;
    const QPixmap& Icon(art::TSymbol symbol, qreal dpr) const;
};

class TBrowseList : public QTableView {
    Q_OBJECT
public:
    TBrowseList(const TTextTable& view, QWidget* parent);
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

    // Set by the page. While QueueShown answers true the pointer shows no
    // details. DetailsOf gives the details lines of a song row's file, or
    // nothing when the file gives none.
    std::function<bool()> QueueShown;
    std::function<std::optional<QStringList>(int row)> DetailsOf;

signals:
    void openRow();    // double-click or Enter
    void folderUp();   // Ctrl+Up
    void toggleMark(); // Space, Ctrl with the left button, the right button
    void rowSelected(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void Hover(const QPoint& at);
    void ShowDetails(int row, const QStringList& lines);

    const TTextTable& FView;
    TBrowseModel* FModel;
    TSongDetailsBox* FDetails = nullptr;
    int FHoverCol = -1, FHoverRow = -1;
};

} // namespace zarlo
