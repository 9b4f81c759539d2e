#include "library/ui/BrowseList.h"

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/LibrarySearch.h"
#include "library/ui/BrowsePlacement.h"
#include "library/ui/SongDetailsBox.h"
#include "media/ui/CoverView.h"
#include "skin/Artwork.h"
#include "skin/Skin.h"

#include <cmath>

#include <QApplication>
#include <QPolygonF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace zarlo {

namespace {
constexpr int ColumnWidths[ViewColCount] = {202, 148, 36, 56, 64};
// Free pixels between an ellipsis and the next column.
constexpr int TextGap = 3;
// The song icon lies in x 2..16 of the list; the details box stands just
// right of it, 2 pixels below the hovered row.
constexpr int IconLeft = 2, IconRight = 16;
constexpr int DetailsLeft = 18, DetailsBelowRow = 2;
// Where a cell's text starts: right of the icon in the title column.
constexpr int TitleTextLeft = 20, TextLeft = 2;
// The scroll mark: a bar 3 pixels wide, 1 pixel in from the right edge, on
// a thin track 2 pixels in from the top and bottom; never shorter than 6.
constexpr int MarkWidth = 3, MarkRight = 1, MarkEnds = 2, MarkMinHeight = 6;
// The track: the folder panels' green, between the row colours.
const QColor MarkTrackColour{100, 123, 100};
} // namespace

int TBrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FView.RowCount(); }

int TBrowseModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ViewColCount; }

QVariant TBrowseModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || !index.isValid() ||
        index.row() >= FView.RowCount() || index.column() >= ViewColCount)
        return {};
    const int row = index.row();
    const TCellText cell = FView.Cell(index.column(), row);
    // The mark and link columns show no text (a tick, or nothing in sight):
    // a screen reader that falls back on the shown text hears none there.
    if (role == Qt::DisplayRole)
        return index.column() >= vcMark ? QString() : QString::fromLocal8Bit(cell);
    const bool folder = IsFolderRow(FView, row);
    switch (index.column()) {
    case vcAuthor: return folder ? QCoreApplication::translate("Zarlo", "Folder") : QString::fromLocal8Bit(cell);
    case vcInfo: return folder ? QString() : QString::fromLocal8Bit(cell);
    case vcMark:
        if (folder)
            return QString();
        return IsMarked(cell) ? QCoreApplication::translate("Zarlo", "selected")
                              : QCoreApplication::translate("Zarlo", "not selected");
    case vcLink: return QString();
    default: return QString::fromLocal8Bit(cell);
    }
}

QVariant TBrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const Names[ViewColCount] = {
        QT_TRANSLATE_NOOP("Zarlo", "Title"), QT_TRANSLATE_NOOP("Zarlo", "Author"), QT_TRANSLATE_NOOP("Zarlo", "Info"),
        QT_TRANSLATE_NOOP("Zarlo", "Selected"), QT_TRANSLATE_NOOP("Zarlo", "Entry")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ViewColCount)
        return QCoreApplication::translate("Zarlo", Names[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TBrowseModel::Reset()
{
    beginResetModel();
    endResetModel();
}

void TBrowseModel::RowChanged(int row)
{
    if (row >= 0 && row < FView.RowCount())
        emit dataChanged(index(row, 0), index(row, ViewColCount - 1));
}

bool TBrowseModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && RowsToFetch && RowsToFetch() > 0;
}

void TBrowseModel::fetchMore(const QModelIndex& parent)
{
    const int more = parent.isValid() || !RowsToFetch ? 0 : RowsToFetch();
    if (more <= 0 || !Fetch)
        return;
    const int rows = FView.RowCount();
    beginInsertRows({}, rows, rows + more - 1);
    Fetch();
    endInsertRows();
}

void TBrowseModel::FetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

TBrowseDelegate::TBrowseDelegate(const TViewRows& view, QTableView* list) :
    QStyledItemDelegate(list),
    FView(view),
    FList(list)
{
}

const QPixmap& TBrowseDelegate::Icon(art::TSymbol symbol, qreal dpr) const
{
    using art::TSymbol;
    if (dpr != FIconDpr) {
        for (const TSymbol s : {TSymbol::Folder, TSymbol::Song, TSymbol::Selected})
            FIcons[static_cast<int>(s)] = art::SymbolPicture(s, dpr);
        FIconDpr = dpr;
    }
    return FIcons[static_cast<int>(symbol)];
}

void TBrowseDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const int col = index.column();
    if (row >= FView.RowCount())
        return;
    const bool current = FList->currentIndex().row() == row;
    const QRect r = option.rect;
    p->save();
    p->setClipRect(r);
    p->fillRect(r, current ? skin::CurrentRowColour : (row % 2 ? skin::PageColour : skin::LightRowColour));
    p->setPen(current ? Qt::white : Qt::black);
    // The shown queue's song that plays stands out in bold; a song whose
    // file is missing is slanted and struck through (in the row's own text
    // colour, which keeps its contrast).
    QFont font = option.font;
    if (FView.Cell(vcMark, row) == ViewMarkPlaying)
        font.setBold(true);
    if (RowIsMissing && RowIsMissing(row)) {
        font.setItalic(true);
        font.setStrikeOut(true);
    }
    p->setFont(font);
    // A row that opens a list of songs looks like a folder.
    const bool folder = IsFolderRow(FView, row) || FView.Kind(row) == TViewRowKind::View;
    // The pixel ratio of what is really painted on (the screen, or an image
    // the list is rendered into).
    const QPaintDevice* target = p->paintEngine() ? p->paintEngine()->paintDevice() : nullptr;
    const qreal dpr = target ? target->devicePixelRatioF() : FList->devicePixelRatioF();
    // A text that fits the cell is drawn whole; the gap is kept only after
    // an ellipsis. (The info column is 36 pixels: "10:00" needs 32 of its
    // 34 right of the margin in DejaVu Sans.)
    auto text = [&](int dx, const std::string& s) {
        QString t = QString::fromLocal8Bit(s);
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(t) > r.width() - dx)
            t = fm.elidedText(t, Qt::ElideRight, std::max(r.width() - dx - TextGap, 0));
        p->drawText(r.adjusted(dx, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
    };
    // Icons are drawn on a transparent ground: the row colour shows through
    // around them.
    switch (col) {
    case vcTitle:
        p->drawPixmap(r.left() + 1, r.top() + 1, Icon(folder ? art::TSymbol::Folder : art::TSymbol::Song, dpr));
        text(TitleTextLeft, FView.Cell(vcTitle, row));
        break;
    case vcAuthor:
    case vcInfo:
        if (!folder)
            text(TextLeft, FView.Cell(col, row));
        if (!folder && col == vcAuthor && RatingOf)
            PaintStars(p, r, font, FView.Cell(vcAuthor, row), RatingOf(row), current);
        break;
    case vcMark:
        if (IsMarked(FView.Cell(vcMark, row)))
            p->drawPixmap(r.left() + 1, r.top() + 1, Icon(art::TSymbol::Selected, dpr));
        break;
    default: break;
    }
    p->restore();
}

namespace {

// A five-pointed star of the given size with its top left corner at 0, 0.
QPolygonF StarShape(qreal size)
{
    QPolygonF star;
    const qreal outer = size / 2, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const qreal radius = i % 2 ? inner : outer;
        star << QPointF(outer + radius * std::cos(angle), outer + radius * std::sin(angle));
    }
    return star;
}

} // namespace

void TBrowseDelegate::PaintStars(QPainter* p, const QRect& cell, const QFont& font, const std::string& author,
                                 int stars, bool current) const
{
    if (stars <= 0)
        return;
    // The stars of every row begin at one place: room for five is kept.
    const int width = MaxStars * (StarSize + StarGap);
    const int textWidth = QFontMetrics(font).horizontalAdvance(QString::fromLocal8Bit(author));
    if (TextLeft + textWidth + TextGap + width > cell.width())
        return; // no room beside the author
    // Drawn as the skin draws its marks: flat, in its text colours, with no
    // outline; the current row's light text colour on its dark ground.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(current ? QColor(Qt::white) : skin::DimTextColour);
    const QPolygonF star = StarShape(StarSize);
    const int top = cell.top() + (cell.height() - StarSize) / 2;
    for (int i = 0; i < stars; ++i)
        p->drawPolygon(star.translated(cell.right() - width + 1 + i * (StarSize + StarGap), top));
    p->restore();
}

QString TBrowseDelegate::CutText(const QModelIndex& index, const QFont& font, int cellWidth) const
{
    const int row = index.row(), col = index.column();
    if (row < 0 || row >= FView.RowCount())
        return {};
    const bool folder = IsFolderRow(FView, row);
    int left;
    if (col == vcTitle)
        left = TitleTextLeft;
    else if ((col == vcAuthor || col == vcInfo) && !folder)
        left = TextLeft;
    else
        return {};
    const QString t = QString::fromLocal8Bit(FView.Cell(col, row));
    return QFontMetrics(font).horizontalAdvance(t) > cellWidth - left ? t : QString();
}

TBrowseList::TBrowseList(const TViewRows& view, QWidget* parent) : QTableView(parent), FView(view)
{
    FModel = new TBrowseModel(view, this);
    setModel(FModel);
    FDelegate = new TBrowseDelegate(view, this);
    setItemDelegate(FDelegate);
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
    setAccessibleName(QCoreApplication::translate("Zarlo", "Songs and folders"));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit openRow(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                viewport()->update();
                if (now.isValid())
                    emit rowSelected(now.row());
            });
    // New rows, or rows scrolled under a pointer that stood still: the cell
    // under the pointer may hold another song now.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TBrowseList::ForgetHoverCell);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TBrowseList::ForgetHoverCell);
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

void TBrowseList::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // The row under the pointer becomes current, then its mark flips;
        // below the last row nothing happens.
        e->accept();
        const int row = rowAt(at.y());
        if (row < 0)
            return;
        SetCurrentRow(row);
        emit toggleMark();
        return;
    }
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
        // The clicked row becomes current as with a plain press (with Ctrl
        // the list would take it out of its selection instead), then its
        // mark flips.
        QMouseEvent plain(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                          e->modifiers() & ~Qt::ControlModifier, e->pointingDevice());
        QTableView::mousePressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        if (indexAt(at).isValid())
            emit toggleMark();
        return;
    }
    QTableView::mousePressEvent(e);
}

void TBrowseList::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only a double-click of the left button opens a row; with another
    // button the second press is an ordinary press.
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

void TBrowseList::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit openRow(); break;
    case Qt::Key_Space: emit toggleMark(); break;
    case Qt::Key_Up:
        if (!(e->modifiers() & Qt::ControlModifier)) {
            QTableView::keyPressEvent(e);
            return;
        }
        emit folderUp();
        break;
    case Qt::Key_Home: SetCurrentRow(0); break;
    case Qt::Key_End:
        FModel->FetchAll();
        SetCurrentRow(FModel->rowCount() - 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: break; // whole rows only
    case Qt::Key_Escape: emit escapePressed(); break;
    default: QTableView::keyPressEvent(e); return;
    }
    e->accept();
}

bool TBrowseList::viewportEvent(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(e);
    // A text cut short in its cell shows whole in a tool tip; one that fits
    // shows none.
    const auto* help = static_cast<QHelpEvent*>(e);
    const QModelIndex index = indexAt(help->pos());
    const QString whole = index.isValid() ? FDelegate->CutText(index, font(), visualRect(index).width()) : QString();
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
    return true;
}

const QColor& TBrowseList::ScrollMarkColour()
{
    // The dark of the sliders' groove: it reads on both row colours and on
    // the current row.
    static const QColor colour{40, 52, 40};
    return colour;
}

TScrollMark TBrowseList::ScrollMark() const
{
    const int total = FModel->rowCount() + (FModel->RowsToFetch ? FModel->RowsToFetch() : 0);
    const int shown = viewport()->height() / BrowseRowHeight;
    return PlaceScrollMark(total, shown, verticalScrollBar()->value(), viewport()->height() - 2 * MarkEnds,
                           MarkMinHeight);
}

QRect TBrowseList::ScrollMarkRect() const
{
    const TScrollMark m = ScrollMark();
    if (!m.Shown)
        return {};
    return {viewport()->width() - MarkRight - MarkWidth, MarkEnds + m.Top, MarkWidth, m.Height};
}

void TBrowseList::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    const QRect bar = ScrollMarkRect();
    if (bar.isEmpty())
        return;
    QPainter p(viewport());
    p.fillRect(QRect(bar.center().x(), MarkEnds, 1, viewport()->height() - 2 * MarkEnds), MarkTrackColour);
    p.fillRect(bar, ScrollMarkColour());
}

void TBrowseList::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    viewport()->update();
}

void TBrowseList::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || (TextTyped && TextTyped(search)))
        return;
    // Keys typed within the system's input interval make one text.
    if (!FTypedAt.isValid() || FTypedAt.elapsed() > QApplication::keyboardInputInterval())
        FTyped.clear();
    FTyped += search;
    FTypedAt.start();
    const int row = TypeAheadRow(FView, CurrentRow(), FTyped.toLocal8Bit().toStdString());
    if (row >= 0) {
        SetCurrentRow(row);
        scrollTo(FModel->index(row, 0));
    }
}

void TBrowseList::mouseMoveEvent(QMouseEvent* e)
{
    QTableView::mouseMoveEvent(e);
    Hover(e->position().toPoint());
}

void TBrowseList::leaveEvent(QEvent* e)
{
    // Wherever the pointer goes from here (the panels, the buttons, the
    // page around the list), the details go.
    ForgetHoverCell();
    QTableView::leaveEvent(e);
}

void TBrowseList::SetRatingOf(std::function<int(int row)> ratingOf)
{
    FDelegate->RatingOf = std::move(ratingOf);
    viewport()->update();
}

void TBrowseList::ForgetHoverCell()
{
    FHoverCol = -1;
    FHoverRow = -1;
    if (FDetails)
        FDetails->hide();
    if (FDetailsCover)
        FDetailsCover->hide();
}

void TBrowseList::Hover(const QPoint& at)
{
    if (QueueShown && QueueShown())
        return;
    const QModelIndex cell = indexAt(at);
    // Below the last row, off the icon, or on a folder's icon: no details.
    if (!cell.isValid() || cell.column() != vcTitle || at.x() < IconLeft || at.x() > IconRight ||
        IsFolderRow(FView, cell.row())) {
        ForgetHoverCell();
        return;
    }
    // The same icon: its details are up already, or its file gave none.
    if (cell.column() == FHoverCol && cell.row() == FHoverRow)
        return;
    const QRect r = visualRect(cell);
    const std::optional<QStringList> lines = DetailsOf ? DetailsOf(cell.row()) : std::nullopt;
    if (lines) {
        ShowDetails(r.top() + r.height() + DetailsBelowRow, *lines);
        if (DetailsShown)
            DetailsShown(cell.row());
    } else if (FDetails) {
        FDetails->hide();
        FDetailsCover->hide();
    }
    // Remembered after a failed analysis too, so the file is not read again
    // while the pointer stays on the icon.
    FHoverCol = cell.column();
    FHoverRow = cell.row();
}

void TBrowseList::ShowDetails(int top, const QStringList& lines)
{
    QWidget* host = window();
    if (!FDetails || FDetails->parentWidget() != host) {
        delete FDetails;
        FDetails = new TSongDetailsBox(host);
    }
    FDetails->SetLines(lines);
    FDetails->move(viewport()->mapTo(host, QPoint(DetailsLeft, top)));
    FDetails->show();
    FDetails->raise();
    if (!FDetailsCover || FDetailsCover->parentWidget() != host) {
        delete FDetailsCover;
        FDetailsCover = new TCoverView(host);
        FDetailsCover->setObjectName(QStringLiteral("mInfoCover"));
        FDetailsCover->SetFramed(true);
    }
    FDetailsCover->setGeometry(FDetails->geometry().right() + 1 + DetailsCoverGap, FDetails->y(), DetailsCoverSize,
                               DetailsCoverSize);
    FDetailsCover->SetImage({});
    FDetailsCover->show();
    FDetailsCover->raise();
}

} // namespace zarlo
