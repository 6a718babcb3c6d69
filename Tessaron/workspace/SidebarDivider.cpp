/*
 * Splits the sidebar resize in two. The widget only forwards left-button presses and releases, and
 * every move, in scene coordinates. DividerDrag remembers the press point and the width at the
 * drag's start, and writes each new clamped width to Preferences at once. Moves before a press, or
 * after a release, are ignored.
 */
#include "Tessaron/workspace/SidebarDivider.h"

#include "Tessaron/workspace/SidebarLogic.h"
#include "TessaronCore/prefs/Preferences.h"

#include <QMouseEvent>

#include <cmath>

namespace tessaron {

DividerDrag::DividerDrag(Preferences& prefs)
    : m_prefs(prefs)
{ }

void DividerDrag::press(QPointF at)
{
    m_pressedAt = at;
    // A new press forgets any earlier start width, so the threshold applies again.
    m_dragStart.reset();
}

std::optional<double> DividerDrag::move(QPointF to)
{
    if (!m_pressedAt)
        return std::nullopt;
    const QPointF travel = to - *m_pressedAt;
    // The threshold uses the straight-line distance, so a 10-point vertical move also starts the
    // drag, although only horizontal travel changes the width.
    if (!m_dragStart && std::hypot(travel.x(), travel.y()) < threshold)
        return std::nullopt;
    if (!m_dragStart)
        m_dragStart = Sidebar::storedWidth(m_prefs);
    const double width = Sidebar::clampWidth(*m_dragStart + travel.x());
    Sidebar::storeWidth(m_prefs, width);
    return width;
}

void DividerDrag::release()
{
    m_pressedAt.reset();
    m_dragStart.reset();
}

SidebarDivider::SidebarDivider(Preferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_drag(prefs)
{
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(gripWidth);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Window coordinates: the grip itself moves while it is dragged.
void SidebarDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.press(event->scenePosition());
}

void SidebarDivider::mouseMoveEvent(QMouseEvent* event) { m_drag.move(event->scenePosition()); }

void SidebarDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.release();
}

} // namespace tessaron
