/*
 * A list view over one model column in which every row has the same height, so a row's place
 * follows from its number instead of from laid-out items. The height is measured once from row 0's
 * delegate size hint and cached in m_rowSize until updateGeometries clears it. visualRect,
 * indexAt, rowsIn, scrolling, paging, rubber-band selection and painting all work from that height
 * and the vertical scroll bar's value. Painting visits only the rows under the exposed rectangle.
 * Data, focus and selection changes are reported to accessibility with the row number as the
 * child.
 */
#include "Tessaron/browser/RowList.h"

#include <QAccessible>
#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tessaron {

RowList::RowList(QWidget* parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
    // With no spacing, row n's top in content coordinates is exactly n times the row height, which
    // every position computation below relies on.
    setSpacing(0);
    // Per-pixel scrolling makes the scroll bar's value a pixel offset, which verticalOffset
    // returns as it is.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Rows are counted under rootIndex only; with no model there are none.
int RowList::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

QModelIndex RowList::rowIndex(int row) const
{
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

// Keyboard movement skips rows whose model flags lack ItemIsEnabled.
bool RowList::usable(int row) const { return model()->flags(rowIndex(row)) & Qt::ItemIsEnabled; }

QSize RowList::rowSize() const
{
    // An invalid cached size means "not measured": with no row 0 or no delegate, nothing is cached
    // and the next call measures again, so an empty list starts reporting a height once its first
    // row arrives.
    if (!m_rowSize.isValid()) {
        const QModelIndex first = rowIndex(0);
        QAbstractItemDelegate* delegate = first.isValid() ? itemDelegateForIndex(first) : nullptr;
        if (!delegate)
            return {};
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The delegate is asked for its size against the whole viewport, as each row is drawn the
        // viewport's full width.
        option.rect = viewport()->rect();
        m_rowSize = delegate->sizeHint(option, first);
    }
    return m_rowSize;
}

// Returns the inclusive range of rows touched by content pixels top to bottom, or {0, -1} when
// none are. Example: height 20, 50 rows, top 30, bottom 75 gives rows 1 to 3; top 1000 is past the
// 1000-pixel content and gives none.
std::pair<int, int> RowList::rowsIn(int top, int bottom) const
{
    const int height = rowSize().height();
    const int count = rows();
    // The content height is taken in 64 bits so a long list cannot overflow the product.
    if (height <= 0 || count <= 0 || bottom < 0 || qint64(top) >= qint64(count) * height)
        return {0, -1};
    // A bottom past the content is clamped to the last row; a slightly negative top divides to 0.
    return {std::max(0, top / height), std::min(count - 1, bottom / height)};
}

QRect RowList::visualRect(const QModelIndex& index) const
{
    // An index from another model, parent or column has no place in this view.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()
        || index.column() != modelColumn())
        return {};
    const int height = rowSize().height();
    if (height <= 0)
        return {};
    // Example: row 5, height 20, scrolled by 30 gives a rectangle whose top is 70 in viewport
    // coordinates.
    return {0, index.row() * height - verticalOffset(), viewport()->width(), height};
}

QModelIndex RowList::indexAt(const QPoint& point) const
{
    const int height = rowSize().height();
    // The point is in viewport coordinates; adding the offset turns it into a content position.
    const int y = point.y() + verticalOffset();
    if (height <= 0 || y < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    // Example: content y 45 with height 20 falls in row 2; a row at or past rows() means a point
    // below the last row.
    const int row = y / height;
    return row < rows() ? rowIndex(row) : QModelIndex();
}

void RowList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    // A row already wholly shown is only repainted.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    int value = verticalScrollBar()->value();
    // rect is relative to the viewport, so adding its top to the scroll value lines the row's top
    // up with the viewport's top.
    if (hint == PositionAtTop || above)
        value += rect.top();
    else if (hint == PositionAtBottom || below)
        value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        value += rect.top() - (area.height() - rect.height()) / 2;
    // Example, viewport 100 high, row at 150 to 169: at bottom the value grows by min(150, 70) =
    // 70, putting the row at 80 to 99; at center it grows by 150 - 40 = 110, putting the row at 40
    // to 59. The min keeps a row taller than the viewport top-aligned.
    verticalScrollBar()->setValue(value);
}

// The base view settles the scroll bars (measuring the rows again) and draws again; there is
// nothing to place.
void RowList::doItemsLayout() { QAbstractItemView::doItemsLayout(); }

void RowList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // A row's data changing (selected, an outlier) moves no row: it is drawn again.
    if (topLeft == bottomRight || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()) {
        // A single index, an invalid corner or rows under another parent go the base way.
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A band of rows (every row held, when the verdict names outliers anew): Qt's view asks where
    // each row of the band is, a hundred thousand on a long read, where a row's place is its number.
    if (isVisible()) {
        const int height = rowSize().height();
        // Row numbers times the height can pass INT_MAX on a long read, so both edges are computed
        // in 64 bits.
        const qint64 top = qint64(topLeft.row()) * height - verticalOffset();
        const qint64 bottom = qint64(bottomRight.row() + 1) * height - verticalOffset();
        const QRect shown = viewport()->rect();
        // Both edges are clamped to the viewport, so one update covers the visible part of the
        // band. Example: height 20, rows 10 to 5000, offset 100, viewport 400 high: top 100,
        // bottom 99920, so pixels 100 to 399 are repainted.
        const int from = int(std::clamp<qint64>(top, shown.top(), qint64(shown.bottom()) + 1));
        const int to = int(std::clamp<qint64>(bottom, shown.top(), qint64(shown.bottom()) + 1));
        if (to > from)
            viewport()->update(QRect(0, from, shown.width(), to - from));
    }
    // The base handler is not called for a band, so the accessibility change notice for it is
    // raised here.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

void RowList::updateGeometries()
{
    // Forgetting the cached height makes a changed font, delegate or first row take effect on the
    // next measure.
    m_rowSize = {};
    const int height = rowSize().height();
    QScrollBar* bar = verticalScrollBar();
    if (height <= 0 || geometry().isEmpty()) {
        bar->setRange(0, 0);
    } else {
        // Example: 1000 rows of 20 pixels in a 400-pixel viewport give a range of 0 to 19600;
        // content shorter than the viewport gives 0.
        const qint64 contents = qint64(rows()) * height;
        // One arrow step scrolls one row, one page step a viewport's height.
        bar->setSingleStep(height);
        bar->setPageStep(viewport()->height());
        bar->setRange(0, int(std::clamp<qint64>(contents - viewport()->height(), 0, INT_MAX)));
    }
    // Rows always span the viewport width, so there is never anything to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

int RowList::horizontalOffset() const { return 0; }

int RowList::verticalOffset() const { return verticalScrollBar()->value(); }

// Qt's list moves what is shown only by the rows it laid out, and there are none here.
void RowList::scrollContentsBy(int dx, int dy) { QAbstractItemView::scrollContentsBy(dx, dy); }

QModelIndex RowList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rows();
    const QModelIndex current = currentIndex();
    // With no current row, any movement lands on the first enabled row, or nowhere when none is
    // enabled.
    if (!current.isValid()) {
        for (int row = 0; row < count; ++row) {
            if (usable(row))
                return rowIndex(row);
        }
        return {};
    }
    switch (action) {
    case MoveUp:
    case MovePrevious:
        for (int row = current.row() - 1; row >= 0; --row) {
            if (usable(row))
                return rowIndex(row);
        }
        // No enabled row above leaves the cursor where it is; the same holds downward.
        return current;
    case MoveDown:
    case MoveNext:
        for (int row = current.row() + 1; row < count; ++row) {
            if (usable(row))
                return rowIndex(row);
        }
        return current;
    case MovePageUp:
    case MovePageDown:
        return pageStep(current, action == MovePageDown);
    case MoveHome:
        // Home and End go to the first and last row without checking whether they are enabled.
        return rowIndex(0);
    case MoveEnd:
        return rowIndex(count - 1);
    case MoveLeft:
    // A single column has nothing to the left or right.
    case MoveRight:
        break;
    }
    return current;
}

// A page away, as Qt's list finds it: a band one row high a viewport's height (less a pixel) past
// the current row, or the content's last pixels when that is past the end, walked back a pixel at a
// time until the row nearest the current one that it touches lies within a viewport of it.
QModelIndex RowList::pageStep(const QModelIndex& current, bool down) const
{
    const qint64 height = rowSize().height();
    const qint64 page = viewport()->height();
    const int count = rows();
    // When one row fills the viewport, a page is one row: the next enabled row that way, or the
    // current one.
    if (height >= page) {
        const int step = down ? 1 : -1;
        for (int row = current.row() + step; row >= 0 && row < count; row += step) {
            if (usable(row))
                return rowIndex(row);
        }
        return current;
    }
    const qint64 contents = count * height;
    const qint64 currentTop = current.row() * height;
    const qint64 currentBottom = currentTop + height - 1;
    // The band starts one viewport, less a pixel, away from the current row's top, one row high.
    qint64 top = down ? currentTop + page - 1 : currentTop - page + 1;
    qint64 bottom = top + height - 1;
    // Near the end (or the start) the band becomes the content's last (or first) pixels, so paging
    // toward an edge reaches the edge row.
    if (down && bottom > contents - height) {
        top = contents - 1;
        bottom = contents;
    } else if (!down && top < height) {
        top = 0;
        bottom = 1;
    }
    // The touched row nearest the current one (the rows touched are consecutive).
    auto nearest = [&]() -> qint64 {
        if (bottom < 0 || top >= contents)
            return -1;
        const qint64 first = std::max<qint64>(0, top / height);
        const qint64 last = std::min<qint64>(count - 1, bottom / height);
        return std::clamp<qint64>(current.row(), first, last);
    };
    qint64 found = -1;
    // The band is moved one pixel back before the first check, then the found row is taken once it
    // lies within a viewport of the current row. Example: height 20, viewport 100, 50 rows,
    // current row 10, down: the band starts at 299 to 318, moves to 298 to 317, touches rows 14
    // and 15, and row 14 is returned because its bottom, 299, is under 300.
    while (true) {
        if (found >= 0) {
            const bool tooFar = down ? found * height + height - 1 >= page + currentTop || bottom > contents
                                     : found * height <= currentBottom - page || top <= 0;
            if (!tooFar)
                return rowIndex(int(found));
        }
        top += down ? -1 : 1;
        bottom += down ? -1 : 1;
        // A band that has left the content finds no row, and the cursor stays put.
        if (down ? top >= contents : bottom <= 0)
            return current;
        found = nearest();
    }
}

void RowList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect band = rect.normalized();
    // The rubber band is in viewport coordinates; offsetting it selects every row it crosses,
    // whole.
    const auto [first, last] = rowsIn(band.top() + verticalOffset(), band.bottom() + verticalOffset());
    QItemSelection selection;
    if (first <= last)
        selection.select(rowIndex(first), rowIndex(last));
    // The command is applied even when no row is crossed, so flags such as Clear still act.
    selectionModel()->select(selection, command);
}

QRegion RowList::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // Ranges under another parent, or not covering this view's column, draw nothing here.
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > modelColumn()
            || range.right() < modelColumn())
            continue;
        // A range is one rectangle from its top row to its bottom row, since rows are contiguous.
        const QRect rect = visualRect(rowIndex(range.top())).united(visualRect(rowIndex(range.bottom())));
        // Only ranges touching the viewport are added.
        if (viewport()->rect().intersects(rect))
            region += rect;
    }
    return region;
}

// Qt's list names the row by its place among the laid-out rows; here every row is in its place.
// Focus moves only with the keyboard's: a row made current from elsewhere (a button in the case
// notes selecting a message) is no focus change.
void RowList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The focus notice is raised only while the view has focus; the accessible child is the row
    // number.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void RowList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive()) {
        // Only the first index added and the first removed are announced.
        if (const QModelIndex added = selected.indexes().value(0); added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        if (const QModelIndex removed = deselected.indexes().value(0); removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void RowList::paintEvent(QPaintEvent* event)
{
    // The exposed rectangle is turned into content pixels to find the rows to draw.
    const auto [first, last] =
        rowsIn(event->rect().top() + verticalOffset(), event->rect().bottom() + verticalOffset());
    if (first > last)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    // The focus frame goes on the current row only while the view or its viewport has focus.
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State viewState = option.state;
    const bool enabled = viewState & QStyle::State_Enabled;
    const QItemSelectionModel* selections = selectionModel();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        if (!delegate)
            continue;
        option.rect = visualRect(index);
        // Each row starts again from the view's state, so one row's selected or hover flags never
        // leak into the next.
        option.state = viewState;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // A row is drawn disabled only when the view is enabled; a disabled view keeps its own
        // state for every row.
        if (enabled) {
            const bool rowEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, rowEnabled);
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, m_hover == index);
        // Odd rows get the alternate base when the view asks for alternating colours.
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2 == 1);
        // The row's own panel (only ever the alternate base), then the delegate draws the rest.
        const QStyle::State drawn = option.state;
        // The selection flag is cleared for the row panel so the style paints only its base there;
        // the delegate then gets the full state and draws the selection itself.
        option.state &= ~QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        option.state = drawn;
        delegate->paint(&painter, option, index);
    }
}

bool RowList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // m_hover is read by paintEvent to set the mouse-over state on the row under the pointer.
        m_hover = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        // Leaving the viewport clears the hover so no row stays highlighted.
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void RowList::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse moves update the hovered row as well.
    m_hover = indexAt(event->position().toPoint());
    QListView::mouseMoveEvent(event);
}

} // namespace tessaron
