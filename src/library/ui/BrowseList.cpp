#include "BrowseList.h"

#include "Artwork.h"
#include "Library.h"
#include "Skin.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace zarlo {

namespace {
constexpr int ColumnWidths[ViewColCount] = {202, 148, 36, 56, 64};
} // namespace

int TBrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FView.RowCount(); }

int TBrowseModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ViewColCount; }

QVariant TBrowseModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FView.RowCount() ||
        index.column() >= FView.ColCount())
        return {};
    return QString::fromLocal8Bit(FView.Cell(index.column(), index.row()));
}

void TBrowseModel::Reset()
{
    beginResetModel();
    endResetModel();
}

TBrowseDelegate::TBrowseDelegate(const TTextTable& view, QTableView* list) :
    QStyledItemDelegate(list),
    FView(view),
    FList(list)
{
}

void TBrowseDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const int col = index.column();
    if (row >= FView.RowCount())
        return;
    const bool current = FList->currentIndex().row() == row;
    const QRect r = option.rect;
    p->fillRect(r, current ? skin::CurrentRowColour : (row % 2 ? skin::PageColour : skin::LightRowColour));
    p->setPen(current ? Qt::white : Qt::black);
    p->setFont(option.font);
    const bool folder = IsFolderRow(FView, row);
    const qreal dpr = FList->devicePixelRatioF();
    auto text = [&](int dx, const std::string& s) {
        p->drawText(r.adjusted(dx, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    QString::fromLocal8Bit(s));
    };
    switch (col) {
    case vcTitle:
        p->drawPixmap(r.left() + 1, r.top() + 1, art::FilesPic(folder ? 0 : 1, dpr));
        text(20, FView.Cell(vcTitle, row));
        break;
    case vcAuthor:
    case vcInfo:
        if (!folder)
            text(2, FView.Cell(col, row));
        break;
    case vcMark:
        if (IsMarked(FView.Cell(vcMark, row)))
            p->drawPixmap(r.left() + 1, r.top() + 1, art::FilesPic(2, dpr));
        break;
    default: break;
    }
}

TBrowseList::TBrowseList(const TTextTable& view, QWidget* parent) : QTableView(parent)
{
    FModel = new TBrowseModel(view, this);
    setModel(FModel);
    setItemDelegate(new TBrowseDelegate(view, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(BrowseRowHeight);
    for (int c = 0; c < ViewColCount; ++c)
        setColumnWidth(c, ColumnWidths[c]);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit openRow(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                viewport()->update();
                if (now.isValid())
                    emit rowSelected(now.row());
            });
}

int TBrowseList::CurrentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : 0;
}

void TBrowseList::SetCurrentRow(int row) { setCurrentIndex(FModel->index(row, 0)); }

void TBrowseList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.isValid())
        QTableView::scrollTo(FModel->index(index.row(), 0), hint);
    horizontalScrollBar()->setValue(0);
}

void TBrowseList::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only a double-click of the left button opens a row; with another
    // button the second press is an ordinary press.
    if (e->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(e);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void TBrowseList::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit openRow();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Up && (e->modifiers() & Qt::ControlModifier)) {
        emit folderUp();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        e->accept(); // whole rows only
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace zarlo
