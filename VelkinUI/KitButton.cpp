/*
 * A push button whose look comes from a ButtonStyle. It paints either its own text with optional
 * symbols, or lays a content widget inside the margins. Press and hover each drive an
 * AnimatedValue; state() packs those values, together with the flags, into a ButtonState.
 * refresh() turns that state into the style's scale, opacity, shadow and label colour through the
 * EffectSlot, then repaints. event() keeps its own record of whether focus arrived by keyboard or
 * pointer, and paintEvent uses it to decide whether to draw the focus ring.
 */
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PaintedText.h"

#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/ButtonStyle.h"
#include "VelkinUI/EffectSlot.h"
#include "VelkinUI/KeyboardUse.h"
#include "VelkinUI/KitButtonAccessible.h"
#include "VelkinUI/Symbols.h"
#include "VelkinUI/TransformEffect.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace tessaron {

KitButton::KitButton(const QString& text, std::unique_ptr<ButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(std::move(style))
    , m_press(new AnimatedValue(0.0, this))
    , m_hover(new AnimatedValue(0.0, this))
    , m_effect(std::make_unique<EffectSlot>(this))
{
    KitButtonAccessible::install();
    // Started here so that input is already being watched when the first focus event arrives.
    KeyboardUse::watch();
    setText(text);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_press, &AnimatedValue::valueChanged, this, &KitButton::refresh);
    connect(m_hover, &AnimatedValue::valueChanged, this, &KitButton::refresh);
    // refresh() notices the change of isDown and starts the press animation.
    connect(this, &QAbstractButton::pressed, this, &KitButton::refresh);
    connect(this, &QAbstractButton::released, this, &KitButton::refresh);
    refresh();
}

KitButton::~KitButton() = default;

void KitButton::setButtonStyle(std::unique_ptr<ButtonStyle> style)
{
    m_style = std::move(style);
    // The layout's margins depend on the style's insets.
    applyLayout();
    updateGeometry();
    refresh();
}

void KitButton::setSelected(bool selected)
{
    // The first call always goes through, even when it matches the default, because it also makes
    // the button selectable.
    if (m_selectable && selected == m_selected)
        return;
    m_selectable = true;
    m_selected = selected;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Both flags are reported as changed, since readers may treat a choice as either selected
        // or checked.
        changed.selected = true;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void KitButton::setLeadingSymbol(const QString& name)
{
    m_leading = name;
    updateGeometry();
    update();
}

void KitButton::setTrailingSymbol(const QString& name)
{
    m_trailing = name;
    updateGeometry();
    update();
}

void KitButton::setSymbolSpacing(double spacing)
{
    m_symbolSpacing = spacing;
    updateGeometry();
}

void KitButton::setContent(QWidget* content)
{
    // The old layout and the old content are destroyed before the new content is taken. Passing
    // null leaves no layout, and the button draws its text again.
    delete layout();
    delete m_content;
    m_content = content;
    if (!content)
        return;
    auto* box = new QHBoxLayout(this);
    box->addWidget(content);
    // Clicks pass through the content to the button, so the whole tile still presses.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Under a button a label would draw in the button's text colour and ignore its own; on the
    // window's role it keeps the colour it was given and inherits the style's label colour otherwise.
    content->setBackgroundRole(QPalette::Window);
    applyLayout();
    updateGeometry();
}

QMarginsF KitButton::contentMargins() const
{
    QMarginsF m = m_style->insets();
    // Only a button that draws its own text and can take Tab focus needs to keep clear of the
    // ring.
    if (m_content || !(focusPolicy() & Qt::TabFocus))
        return m;
    // The focus ring is drawn inside the button's edge, as deep as the style's focus frame margins;
    // the text the button draws keeps out of it whatever the button's own insets, fonts or the
    // style's version. A content widget (a mascot, a composed label) lies within the style's insets.
    const double across = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    const double down = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    // Insets of 2 with a frame margin of 4 give a margin of 4 on each side; insets of 8 stay at 8.
    return QMarginsF(std::max(m.left(), across), std::max(m.top(), down), std::max(m.right(), across),
                     std::max(m.bottom(), down));
}

QRectF KitButton::labelRect() const
{
    const QRectF inner = QRectF(rect()).marginsRemoved(contentMargins());
    if (m_content)
        return QRectF(m_content->geometry());
    // Sized and centred exactly as paintEvent lays the row out.
    const QFontMetricsF fm(m_style->font(font()));
    const double w = labelWidth(fm);
    return QRectF(inner.center().x() - w / 2, inner.center().y() - fm.height() / 2, w, fm.height());
}

double KitButton::labelWidth(const QFontMetricsF& fm) const
{
    // Each symbol takes 0.9 of the line height, plus the spacing only when there is text. Text 40
    // wide at height 20 with a leading symbol and spacing 4 gives 40 + 18 + 4 = 62.
    const double symbol = fm.height() * 0.9;
    double w = fm.horizontalAdvance(text());
    const double gap = text().isEmpty() ? 0 : m_symbolSpacing;
    if (!m_leading.isEmpty())
        w += symbol + gap;
    if (!m_trailing.isEmpty())
        w += symbol + gap;
    return w;
}

void KitButton::applyLayout()
{
    if (!layout())
        return;
    const QMarginsF m = contentMargins();
    // Layout margins are whole pixels, so the fractional insets are rounded.
    layout()->setContentsMargins(int(std::lround(m.left())), int(std::lround(m.top())), int(std::lround(m.right())),
                                 int(std::lround(m.bottom())));
}

bool KitButton::windowActive() const { return window() && window()->isActiveWindow(); }

void KitButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    refresh();
}

ButtonState KitButton::state() const
{
    ButtonState s;
    s.pressed = isDown();
    s.hovered = m_hovered;
    s.enabled = isEnabled();
    s.windowActive = windowActive();
    s.busy = m_busy;
    s.press = m_press->value();
    s.hover = m_hover->value();
    return s;
}

void KitButton::setHovering(bool hovering)
{
    m_pointerInside = hovering;
    applyHover(hovering, true);
}

void KitButton::showPressed(bool pressed)
{
    setDown(pressed);
    refresh();
}

void KitButton::applyHover(bool hovering, bool animate)
{
    ButtonState s = state();
    // The style may refuse hover in some states; the pointer being inside is then ignored.
    const bool effective = hovering && m_style->acceptsHover(s);
    // Skips only when both the flag and the animation's target already agree, so an unfinished
    // opposite animation is still redirected.
    if (effective == m_hovered && m_hover->target() == (effective ? 1.0 : 0.0))
        return;
    m_hovered = effective;
    s.hovered = effective;
    // Motion::none() makes the hover value jump without animating.
    m_hover->animateTo(effective ? 1.0 : 0.0, animate ? m_style->hoverMotion(s) : Motion::none());
    refresh();
}

void KitButton::refresh()
{
    ButtonState s = state();
    // The press animation starts only when isDown actually changes. The state is read again
    // afterwards so the style sees the new press target.
    if (s.pressed != m_lastPressed) {
        m_lastPressed = s.pressed;
        m_press->animateTo(s.pressed ? 1.0 : 0.0, m_style->pressMotion(s));
        s = state();
    }
    const double k = m_style->scale(s);
    const QPointF centre = QRectF(rect()).center();
    // The scale is applied about the centre so the button shrinks in place: k 0.96 on a 100-wide
    // button puts its edges at 2 and 98.
    m_effect->apply(k == 1.0 ? QTransform() : Transforms::scaleAbout(k, k, centre), m_style->opacity(s),
                    m_style->shadow(s), 0.0, m_style->overflow());
    if (const auto color = m_style->labelColor(s)) {
        QPalette p = palette();
        // The palette is changed only when the colour differs, so repeated refreshes do not keep
        // replacing it. All three text roles change so that content widgets follow too.
        if (p.color(QPalette::WindowText) != *color) {
            p.setColor(QPalette::WindowText, *color);
            p.setColor(QPalette::ButtonText, *color);
            p.setColor(QPalette::Text, *color);
            setPalette(p);
        }
    }
    update();
}

QSize KitButton::sizeHint() const
{
    const QMarginsF m = contentMargins();
    if (m_content) {
        const QSize c = m_content->sizeHint();
        return QSize(int(std::ceil(c.width() + m.left() + m.right())),
                     int(std::ceil(c.height() + m.top() + m.bottom())));
    }
    const QFontMetricsF fm(m_style->font(font()));
    double w = fm.horizontalAdvance(text());
    const double symbol = fm.height() * 0.9;
    // Same arithmetic as labelWidth, so the hint fits the painted row.
    if (!m_leading.isEmpty())
        w += symbol + (text().isEmpty() ? 0 : m_symbolSpacing);
    if (!m_trailing.isEmpty())
        w += symbol + (text().isEmpty() ? 0 : m_symbolSpacing);
    // Rounded up so the label is never cut by a fraction of a pixel.
    return QSize(int(std::ceil(w + m.left() + m.right())), int(std::ceil(fm.height() + m.top() + m.bottom())));
}

void KitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ButtonState s = state();
    const QRectF r = QRectF(rect());
    m_style->paintBackground(painter, r, s);
    if (!m_content) {
        const QFont f = m_style->font(font());
        // Without a colour from the style, the palette's button text colour is used.
        const QColor color = m_style->labelColor(s).value_or(palette().color(QPalette::ButtonText));
        const QMarginsF m = contentMargins();
        const QRectF inner = r.marginsRemoved(m);
        const QFontMetricsF fm(f);
        const double symbol = fm.height() * 0.9;
        const double gap = text().isEmpty() ? 0 : m_symbolSpacing;
        // The row starts half its width left of the centre, so text and symbols are centred
        // together.
        double x = inner.center().x() - labelWidth(fm) / 2;
        const double cy = inner.center().y();
        if (!m_leading.isEmpty()) {
            // Each symbol is drawn in a box 0.8 of the line height, centred in its 0.9-wide slot.
            Symbols::paint(painter, m_leading, Symbols::boxForSize({x + symbol / 2, cy}, fm.height() * 0.8), color);
            x += symbol + gap;
        }
        painter.setFont(f);
        painter.setPen(color);
        const double tw = fm.horizontalAdvance(text());
        PaintedText::draw(painter, QRectF(x, inner.top(), tw + 1, inner.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          text());
        x += tw + gap;
        if (!m_trailing.isEmpty())
            Symbols::paint(painter, m_trailing, Symbols::boxForSize({x + symbol / 2, cy}, fm.height() * 0.8), color);
    }
    m_style->paintOverlay(painter, r, s);
    // The focus ring comes from the application's style, once the keyboard has moved focus. The
    // button keeps its own account of how the focus came: newer Qt no longer marks the window for
    // every Tab that lands here.
    if (hasFocus() && (m_keyboardFocus || (!m_pointerFocus && window()->testAttribute(Qt::WA_KeyboardFocusChange)))) {
        QStyleOptionFocusRect ring;
        ring.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, &painter, this);
    }
}

void KitButton::enterEvent(QEnterEvent* event)
{
    // Remembered so that re-enabling can restore hover without a fresh enter event.
    m_pointerInside = true;
    applyHover(true, true);
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event)
{
    m_pointerInside = false;
    applyHover(false, true);
    QAbstractButton::leaveEvent(event);
}

void KitButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Some styles drop hover at once when the window loses activation, with no animation.
        if (!windowActive() && m_style->clearsHoverOnDeactivation())
            applyHover(false, false);
        refresh();
    } else if (event->type() == QEvent::StyleChange) {
        // The style says how deep its focus ring goes.
        applyLayout();
        updateGeometry();
    } else if (event->type() == QEvent::EnabledChange) {
        // After an enable change, hover returns only if the pointer is still inside.
        applyHover(m_pointerInside && isEnabled(), false);
        refresh();
    }
    QAbstractButton::changeEvent(event);
}

bool KitButton::event(QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            // Passed on from a control a click disabled is no keyboard's doing.
            m_keyboardFocus = KeyboardUse::gaveFocus(static_cast<QFocusEvent*>(event)->reason());
            m_pointerFocus = !m_keyboardFocus;
            break;
        case Qt::MouseFocusReason:
            m_keyboardFocus = false;
            m_pointerFocus = true;
            break;
        default:
            break; // the window coming back: the ring stays as it was
        }
    } else if (event->type() == QEvent::KeyPress && hasFocus() && !m_keyboardFocus) {
        m_keyboardFocus = true;
        m_pointerFocus = false;
        update();
    } else if (event->type() == QEvent::MouseButtonPress && m_keyboardFocus) {
        m_keyboardFocus = false;
        m_pointerFocus = true;
        update();
    }
    if (event->type() == QEvent::Resize) {
        // The scale centre depends on the size, so the transform is rebuilt.
        refresh();
    } else if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::WindowActivate) {
        // Qt tells every widget of a window when the window's activity changes.
        if (event->type() == QEvent::WindowDeactivate && m_style->clearsHoverOnDeactivation())
            applyHover(false, false);
        refresh();
    }
    // Every event still reaches QAbstractButton, which handles clicks, focus and keys.
    return QAbstractButton::event(event);
}

} // namespace tessaron
