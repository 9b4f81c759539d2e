// The Browse list (ShowGrid): a table view over the rows of the folder view,
// drawn row by row in the list's own colours, with the keys the Browse page
// reacts to.
#pragma once

#include "cStd.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace zarlo {

// The five columns of the view as a Qt model; the table itself stays the
// window's. Call Reset after the table changed.
class TBrowseModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBrowseModel(const TTextTable& view, QObject* parent = nullptr) : QAbstractTableModel(parent), FView(view)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reset();

private:
    const TTextTable& FView;
};

// Draws one cell: row colour (dark for the current row, two alternating
// colours otherwise), the folder or song icon and title in column 0, author
// and info of song rows, the selection tick in column 3.
class TBrowseDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TBrowseDelegate(const TTextTable& view, QTableView* list);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TTextTable& FView;
    QTableView* FList;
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

signals:
    void openRow();  // double-click or Enter
    void folderUp(); // Ctrl+Up
    void rowSelected(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TBrowseModel* FModel;
};

} // namespace zarlo
