/*
 * Builds the tab strip. TabBar keeps one TabChip per session listed by AppState. It rebuilds every
 * chip whenever the session list changes and re-marks the selected chip when the selection
 * changes. Each chip paints a capsule, a status dot coloured by TabBar::statusColor, the elided
 * name, and a close button that is shown only while the chip is selected, hovered or focused.
 * Clicks and Space/Return hand the selection back to AppState. An accessibility factory, installed
 * once, presents the bar as a page-tab list and each chip as a selectable page tab.
 */
#include "Tessaron/workspace/TabBar.h"

#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/PlainText.h"
#include "VelkinUI/PaintedText.h"

#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/l10n/L10n.h"
#include "Tessaron/kit/ViewMotion.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/Brand.h"
#include "VelkinUI/Symbols.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace tessaron {

namespace {

using namespace TessaronPalette;

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// These sizes are shared by sizeHint, updateCloseButton and paintEvent, so the space a chip asks
// for matches where it paints the dot, the name and the close button.
constexpr double dotSize = 6.0;
constexpr double closeSize = 14.0;
constexpr double spacing = 7.0;

// A small icon-only button drawn with a symbol; it carries its text as tooltip and accessible name.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(QString symbol, double fontSize, double box, QColor ink, QColor fill, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(std::move(symbol))
        , m_fontSize(fontSize)
        , m_ink(ink)
        , m_fill(fill)
    {
        setFixedSize(int(box), int(box));
        setCursor(Qt::PointingHandCursor);
        // Tab focus only, so clicking the button does not pull keyboard focus onto it.
        setFocusPolicy(Qt::TabFocus);
        m_ring = new FocusRing(this);
    }

    void setLabel(const QString& text)
    {
        setToolTip(PlainText::toolTip(text));
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        // A fully transparent fill, as the close button uses, draws no disc at all; only the
        // symbol is painted.
        if (m_fill.alpha() > 0) {
            p.setPen(Qt::NoPen);
            // The fill is strengthened by a factor of 2.0 while pressed and 1.6 under the mouse.
            p.setBrush(isDown() ? withOpacity(m_fill, 2.0) : (underMouse() ? withOpacity(m_fill, 1.6) : m_fill));
            p.drawEllipse(r);
        }
        if (m_ring->shown())
            FocusRing::draw(p, r, r.height() / 2);
        const QColor ink = underMouse() ? withOpacity(m_ink, 1.5) : m_ink;
        Symbols::paint(p, m_symbol, Symbols::boxForSize(r.center(), m_fontSize), ink);
    }
    // The round "+" takes clicks on its circle only; the close button on its whole square.
    bool hitButton(const QPoint& pos) const override
    {
        if (m_fill.alpha() == 0)
            return rect().contains(pos);
        // Squared distance from the centre against the squared radius. On the 24-pixel "+", a
        // press at (0,0) is about 16.97 from the centre (12,12), which is more than 12, so it is
        // not a hit.
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= (width() / 2.0) * (width() / 2.0);
    }

private:
    QString m_symbol;
    double m_fontSize;
    QColor m_ink;
    QColor m_fill;
    FocusRing* m_ring;
};

// The strip reads as a list of tabs, the chip of the session on screen as the selected tab.
class ChipAccessible : public QAccessibleWidget {
public:
    explicit ChipAccessible(TabChip* chip)
        : QAccessibleWidget(chip, QAccessible::PageTab)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // The cast holds because the factory creates this interface only for objects that
        // qobject_cast to TabChip.
        s.selected = static_cast<const TabChip*>(widget())->isSelected();
        return s;
    }
};

QAccessibleInterface* tabAccessible(const QString&, QObject* object)
{
    if (auto* chip = qobject_cast<TabChip*>(object))
        return new ChipAccessible(chip);
    if (auto* bar = qobject_cast<TabBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::PageTabList);
    // Returning null for any other object lets Qt fall back to its other factories.
    return nullptr;
}

void installTabAccessible()
{
    // Both the bar and every chip constructor call this; call_once keeps the factory registered a
    // single time.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(tabAccessible); });
}

} // namespace

// ---- TabBar

TabBar::TabBar(AppState* app, QAction* openAnother, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_openAnother(openAnother)
    , m_layout(new QHBoxLayout(this))
{
    installTabAccessible();
    setObjectName(QStringLiteral("tabBar"));
    m_layout->setContentsMargins(14, 10, 14, 2);
    m_layout->setSpacing(int(spacing));
    auto* plus = new SymbolButton(QStringLiteral("plus"), 11, 24, white(0.55), white(0.05), this);
    plus->setObjectName(QStringLiteral("openAnotherBroker"));
    plus->setLabel(L10n::t("Open another broker"));
    connect(plus, &QAbstractButton::clicked, this, [this] {
        // m_openAnother is a QPointer, so if the action has been destroyed the "+" falls back to
        // showing the picker directly.
        if (m_openAnother)
            m_openAnother->trigger();
        else
            m_app->setShowingPicker(true);
    });
    m_plus = plus;
    m_layout->addWidget(m_plus, 0, Qt::AlignVCenter);
    m_layout->addStretch(1);

    // Any change to the session list rebuilds all chips, while a selection change only re-marks
    // the existing ones.
    connect(m_app, &AppState::sessionsChanged, this, &TabBar::rebuild);
    connect(m_app, &AppState::selectedChanged, this, &TabBar::updateSelection);
    rebuild();
}

QColor TabBar::statusColor(const BrokerSession& session)
{
    // The order of checks decides the colour. A session that is connecting shows the accent colour
    // even if an earlier error is still set.
    if (session.isConnecting())
        return accent();
    if (session.connectionError())
        return amber();
    // A client whose listing failed, or whose connection was lost since, is not connected.
    if (session.connection() && !session.isConnected())
        return amber();
    if (session.connection() && session.connection()->kind() == BrokerSession::Connection::kafka)
        return jade();
    return white(0.3);
}

void TabBar::rebuild()
{
    // A chip may be the sender of the close that brought us here: let it finish first.
    for (TabChip* chip : std::as_const(m_chips)) {
        m_layout->removeWidget(chip);
        // Hiding at once removes the chip from view now, while deleteLater defers its destruction.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    int index = 0;
    for (BrokerSession* session : m_app->sessions()) {
        auto* chip = new TabChip(m_app, session, this);
        // Inserting at a running index keeps the chips, in session order, ahead of the "+" and the
        // trailing stretch.
        m_layout->insertWidget(index++, chip, 0, Qt::AlignVCenter);
        chip->setVisible(true);
        m_chips.append(chip);
    }
    // The focus chain runs from the bar through the chips in order and ends at the "+". With no
    // chips, the bar goes straight to the "+".
    setTabOrder(this, m_plus);
    QWidget* previous = nullptr;
    for (TabChip* chip : std::as_const(m_chips)) {
        if (previous)
            setTabOrder(previous, chip);
        previous = chip;
    }
    if (previous)
        setTabOrder(previous, m_plus);
    updateSelection();
}

void TabBar::updateSelection()
{
    // Compares each chip's id with the selected id, so every chip whose id matches is marked
    // selected and the rest are cleared.
    for (TabChip* chip : std::as_const(m_chips))
        chip->setSelected(m_app->selected() == chip->brokerId());
}

// ---- TabChip

TabChip::TabChip(AppState* app, BrokerSession* session, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_session(session)
    , m_id(session->id())
    , m_name(session->broker().name)
    , m_selection(new AnimatedValue(0.0, this))
{
    installTabAccessible();
    setObjectName(QStringLiteral("tabChip"));
    // Hover attributes give the widget hover-state repaints on entering and leaving.
    setAttribute(Qt::WA_Hover);
    // A click takes the focus too, so a chip the keyboard left focused does not keep its ring
    // beside the one just chosen.
    setFocusPolicy(Qt::StrongFocus);
    m_ring = new FocusRing(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The transparent fill makes this button take clicks on its whole square and paint no disc.
    auto* close = new SymbolButton(QStringLiteral("xmark"), 8, closeSize, white(0.45), QColor(Qt::transparent), this);
    close->setObjectName(QStringLiteral("closeTab"));
    close->setLabel(L10n::t("Close this broker"));
    // The lambda captures the id, not the session pointer, so closing does not depend on the
    // session object still being alive.
    connect(close, &QAbstractButton::clicked, this, [this] { m_app->close(m_id); });
    m_close = close;

    // qOverload picks the no-argument update(), so each animation step repaints the whole chip.
    connect(m_selection, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));

    auto redraw = [this] { update(); };
    // Every signal that feeds statusColor triggers a repaint, so the dot follows the connection
    // state.
    connect(session, &BrokerSession::isConnectingChanged, this, redraw);
    connect(session, &BrokerSession::connectionErrorChanged, this, redraw);
    connect(session, &BrokerSession::connectionChanged, this, redraw);
    connect(session, &BrokerSession::topicsListedChanged, this, redraw);
    connect(session, &BrokerSession::lostConnectionChanged, this, redraw);
    // A new chip is unselected and not hovered, so this hides the close button before the first
    // layout.
    updateCloseButton();
}

// m_session is a QPointer; once the session object is destroyed, the dot falls back to grey.
QColor TabChip::statusColor() const { return m_session ? TabBar::statusColor(*m_session) : white(0.3); }

// The body face of the application at 12 points.
QFont TabChip::nameFont() const
{
    QFont f = font();
    // 12 × 72 / 96 = 9 points, which is 12 pixels at 96 dots per inch.
    f.setPointSizeF(12.0 * 72.0 / 96.0);
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

void TabChip::setSelected(bool selected)
{
    // Returning early on an unchanged value avoids restarting the animation and sending a needless
    // accessibility event.
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Only the "selected" flag is set here, telling assistive tools which state changed.
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    m_selection->animateTo(selected ? 1.0 : 0.0,
                           isVisible() ? decorativeMotion(this, Motion::easeOut(0.12)) : Motion::none());
    updateCloseButton();
    // The name's weight changes with selection, so does the width it needs.
    updateGeometry();
    update();
}

QSize TabChip::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    const double text = std::ceil(metrics.horizontalAdvance(m_name));
    // For a name 60 wide with the close button shown: trailing = 7 + 14 + 5 = 26, width = 10 + 6 +
    // 7 + 60 + 26 = 109. Without the button, trailing is 10 and width is 93.
    const double trailing = showsClose() ? spacing + closeSize + 5 : 10;
    const double width = 10 + dotSize + spacing + text + trailing;
    // The height is the taller of the text line and the close button, plus 6 above and 6 below.
    const double height = 6 + std::max(metrics.height(), closeSize) + 6;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void TabChip::updateCloseButton()
{
    const bool shows = showsClose();
    // isVisibleTo(this) reads the button's own shown state relative to the chip, so the check
    // works even while the chip itself is hidden.
    if (m_close->isVisibleTo(this) != shows) {
        m_close->setVisible(shows);
        updateGeometry();
    }
    // Pins the button 5 pixels from the right edge and centres it vertically. For a chip 27 high,
    // y = (27 − 14) / 2 = 6.
    m_close->move(width() - 5 - int(closeSize), (height() - int(closeSize)) / 2);
}

void TabChip::resizeEvent(QResizeEvent*)
{
    // Keeps the close button pinned to the right edge after the layout resizes the chip.
    m_close->move(width() - 5 - int(closeSize), (height() - int(closeSize)) / 2);
}

void TabChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the widget's bounds.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);

    const QColor idle = white(m_hover ? 0.07 : 0.03);
    const QColor chosen = withOpacity(accent(), 0.2);
    const double selection = m_selection->value();
    // Selection fades the fill from the idle white to the tinted accent; at 0.5 the fill sits
    // halfway between them.
    p.fillPath(capsule, mix(idle, chosen, selection));
    if (selection > 0.0)
        p.strokePath(capsule, QPen(withOpacity(accent(), 0.4 * selection), 1.0));
    if (m_ring->shown())
        FocusRing::draw(p, QRectF(rect()), height() / 2.0);

    const double cy = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(statusColor());
    p.drawEllipse(QPointF(10 + dotSize / 2, cy), dotSize / 2, dotSize / 2);

    const QFont font = nameFont();
    p.setFont(font);
    p.setPen(white(m_selected ? 0.95 : 0.65));
    const double left = 10 + dotSize + spacing;
    // The text stops before the close button only while it is shown, matching the trailing space
    // in sizeHint.
    const double right = showsClose() ? width() - 5 - closeSize - spacing : width() - 10;
    const QRectF textRect(left, 0, std::max(0.0, right - left), height());
    PaintedText::draw(p, textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      QFontMetricsF(font).elidedText(m_name, Qt::ElideRight, textRect.width()), m_name);
}

void TabChip::enterEvent(QEnterEvent*)
{
    m_hover = true;
    // Entering and leaving change showsClose, so the close button's visibility and the chip's size
    // hint are re-evaluated.
    updateCloseButton();
    update();
}

void TabChip::leaveEvent(QEvent*)
{
    m_hover = false;
    updateCloseButton();
    update();
}

void TabChip::focusInEvent(QFocusEvent*)
{
    // Focus is part of showsClose, so the button appears when the keyboard reaches the chip and
    // disappears when it leaves.
    updateCloseButton();
    update();
}

void TabChip::focusOutEvent(QFocusEvent*)
{
    updateCloseButton();
    update();
}

void TabChip::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click; any other button disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TabChip::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the chip cancels the click, as with a push button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        select();
}

void TabChip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        select();
        return;
    default:
        // All other keys, Tab navigation included, go to QWidget's default handling.
        QWidget::keyPressEvent(event);
    }
}

// Only asks AppState to change the selection. The chip's look then follows through
// selectedChanged, updateSelection and setSelected.
void TabChip::select() { m_app->setSelected(m_id); }

} // namespace tessaron
