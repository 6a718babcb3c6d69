/*
 * Lays items out left to right and wraps to a new line when the next item would not fit the width.
 * place both measures and positions: heightForWidth runs it without applying to get the height for
 * a width, and setGeometry runs it again to move the items. Empty items are skipped in every pass.
 * The layout owns its QLayoutItems and deletes them when it is destroyed.
 */
#include "Tessaron/kit/FlowRow.h"

#include <QWidget>

#include <algorithm>

namespace tessaron {

FlowRow::FlowRow(QWidget* parent, int spacing, int lineSpacing)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // Only the layout items are deleted; the widgets they wrap are left alone.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem* item) { m_items.append(item); }

void FlowRow::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // The index is clamped, so -1 inserts at the front and any index past the end appends.
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), new QWidgetItem(widget));
    invalidate();
}

int FlowRow::count() const { return int(m_items.size()); }

// value() yields null for an index out of range.
QLayoutItem* FlowRow::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* FlowRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// The row never asks for spare space in either direction.
Qt::Orientations FlowRow::expandingDirections() const { return {}; }

bool FlowRow::hasHeightForWidth() const { return true; }

int FlowRow::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize FlowRow::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Items 50 and 60 wide with spacing 8 give a one-line width of 118.
        width += hint.width() + (shown++ > 0 ? m_spacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowRow::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item, since at the narrowest each item can take a line of
    // its own.
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowRow::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is narrowed to it, to no less than 1 point.
        QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        // An item that wraps itself (a row of chips) is as tall as the width it is given makes it.
        if (item->hasHeightForWidth())
            hint.setHeight(item->heightForWidth(hint.width()));
        // Wraps only if the item is not first on its line, so an overlong item takes a line to
        // itself rather than leaving an empty one. With a 200-wide area, an item 60 wide at x 150
        // ends at 210 and wraps.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_lineSpacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // The height is measured from the rect's top: the top margin, the lines and the gaps between
    // them, then the bottom margin; with no shown items it is just the two margins.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace tessaron
