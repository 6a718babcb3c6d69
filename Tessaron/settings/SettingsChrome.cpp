/*
 * Builds the shared pieces of the settings pages: helpers for zero-margin row and column layouts,
 * tinted selectable tiles, padded and surfaced panels, wrapping labels, icon badges and a mascot
 * button, plus the accent and muted colours and the spring motion the sections use. markSelected
 * restyles a tile and recolours its children found by object name ("check", "mark", "icon",
 * "badge"), so tiles built elsewhere must name their children that way to follow the selection.
 * IconBadge paints a rounded tinted square with a symbol, and SettingsSwitch paints a checkable
 * track and knob with a focus ring. readStored gathers the four stored preferences the sections
 * show into one value.
 */
#include "Tessaron/settings/SettingsChrome.h"
#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/PlainText.h"

#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/settings/SettingsLogic.h"
#include "TessaronCore/prefs/Preferences.h"
#include "Tessaron/kit/ViewMotion.h"
#include "VelkinUI/SymbolView.h"
#include "Tessaron/kit/TessaronMascot.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/Brand.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/Symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

namespace {

// A fixed square whose side is the requested size rounded up, e.g. 84.2 gives 85, so the mascot
// inside is not clipped and the button can size itself from this hint.
class MascotHolder : public QWidget {
public:
    explicit MascotHolder(double size)
        : m_side(int(std::ceil(size)))
    {
        setFixedSize(m_side, m_side);
    }
    QSize sizeHint() const override { return {m_side, m_side}; }

private:
    int m_side;
};

} // namespace

namespace SettingsChrome {

// The style is rebuilt only when no style is set or its selection differs, so repeated calls in
// the same state keep the current style object. The cast assumes the button was made with a
// ControlStyle, as tile does. Each named child is optional and skipped when absent, so one
// function serves preset, language and provider tiles.
void markSelected(KitButton* button, const QColor& tint, bool selected, const QMarginsF& insets)
{
    auto* style = static_cast<ControlStyle*>(button->buttonStyle());
    if (!style || style->selected() != selected)
        button->setButtonStyle(std::make_unique<ControlStyle>(tint, selected, true, insets));
    if (QWidget* check = button->findChild<QWidget*>(QStringLiteral("check")))
        check->setVisible(selected);
    if (auto* mark = button->findChild<SymbolView*>(QStringLiteral("mark"))) {
        // Selected rows show a filled check circle in the tint; the others show an empty circle at
        // 40% opacity of the muted colour.
        mark->setName(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
        mark->setColor(selected ? tint : TessaronPalette::withOpacity(secondary(), 0.4));
    }
    if (auto* icon = button->findChild<SymbolView*>(QStringLiteral("icon")))
        icon->setColor(selected ? tint : secondary());
    if (auto* badge = button->findChild<IconBadge*>(QStringLiteral("badge")))
        badge->setTint(selected ? tint : secondary());
    // The button's own selected state is set after its children have been restyled.
    button->setSelected(selected);
}

// Tiles start unselected, grow in width and keep a fixed height. Pass the same insets later to
// markSelected, because a rebuilt style takes its insets from that call.
KitButton* tile(const QMarginsF& insets, const QColor& tint, QWidget* parent)
{
    auto* button = new KitButton(QString(), std::make_unique<ControlStyle>(tint, false, true, insets), parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The content must already have a layout: its margins are set here before the panel wraps it.
QWidget* surfaced(QWidget* content, const QColor& tint, int margin)
{
    content->layout()->setContentsMargins(margin, margin, margin, margin);
    return panelSurface(content, tint);
}

Motion spring(const QWidget* owner)
{
    // Still under reduced motion, and while the window is not the active one.
    if (!motionAllowed(owner))
        return Motion::none();
    return Motion::withSpring(Spring{0.36, 0.82, 0.0});
}

// Reads, in this order, the messages-per-read count, the internal-topics flag, the AI provider
// text and the language text.
Stored readStored()
{
    const Preferences& prefs = Preferences::standard();
    return {prefs.whole(Pref::messagesPerRead), prefs.flag(Pref::showInternalTopics), prefs.text(Pref::aiProvider),
            prefs.text(Pref::language)};
}

// Moves the content into a new holder whose zero-spacing column carries the margins. The returned
// holder is the widget to place in a layout.
QWidget* padded(QWidget* content, const QMargins& margins, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = column(holder, 0);
    layout->setContentsMargins(margins);
    content->setParent(holder);
    layout->addWidget(content);
    return holder;
}

// Takes the third brand colour when the palette has more than two entries. A palette of two or
// fewer falls back to Brand::accent.
QColor accent()
{
    const QList<QColor> colors = Brand::palette();
    return colors.size() > 2 ? colors.at(2) : Brand::accent();
}

QColor secondary() { return TessaronPalette::muted(); }

QLabel* wrapping(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* made = label(text, font, color, parent);
    made->setWordWrap(true);
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return made;
}

IconBadge* iconBadge(const QString& symbol, const QColor& tint, QWidget* parent, double tile, double size)
{
    return new IconBadge(symbol, tint, tile, size, parent);
}

QBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The created mascot is returned through the reference so the caller can update it later. It is
// owned by its holder, which becomes the button's content.
KitButton* mascotButton(double size, TessaronMascot*& mascot, QWidget* parent)
{
    auto* button = new KitButton(
        QString(), std::make_unique<PlainButtonStyle>(KitFont::font(11), TessaronPalette::plainWhite()), parent);
    // The mascot sits in a holder that states its size: the button lays its content out by hint.
    auto* holder = new MascotHolder(size);
    mascot = new TessaronMascot(size, 0, holder);
    button->setContent(holder);
    button->setAccessibleName(L10n::t("Give Tessaron a boop"));
    button->setToolTip(L10n::t("Give Tessaron a boop"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace SettingsChrome

// The tile is the square side, truncated to whole pixels, and the size is the symbol's box.
// NoFocus keeps badges out of the tab order.
IconBadge::IconBadge(const QString& symbol, const QColor& tint, double tile, double size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_size(size)
{
    setFixedSize(int(tile), int(tile));
    setFocusPolicy(Qt::NoFocus);
}

void IconBadge::setTint(const QColor& tint)
{
    // An equal tint returns early, so no repaint is queued.
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void IconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 11, 11);
    // The square is filled at 9% of the tint, and the symbol is drawn in the full tint, centred.
    painter.fillPath(tile, TessaronPalette::withOpacity(m_tint, 0.09));
    Symbols::paint(painter, m_symbol, Symbols::boxForSize(QRectF(rect()).center(), m_size), m_tint);
}

// The switch fixes its size to its own hint, and the FocusRing is created as a child of this
// switch.
SettingsSwitch::SettingsSwitch(const QColor& tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    new FocusRing(this);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track is inset one pixel and fully rounded. The knob is two pixels inside it: for a
    // 22-pixel-high switch the track is 20 high, the knob 16, and when checked it starts at
    // track.right() minus 18. The edge pen turns fully transparent when checked.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(QPen(TessaronPalette::withOpacity(TessaronPalette::trackEdge(), isChecked() ? 0.0 : 1.0), 1));
    painter.setBrush(isChecked() ? m_tint : TessaronPalette::trackFill());
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? TessaronPalette::canvas() : TessaronPalette::ink());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    // The focus ring is drawn last, over the whole rect, with a radius one larger than the
    // track's.
    if (FocusRing::shownOn(this))
        FocusRing::draw(painter, QRectF(rect()), radius + 1);
}

} // namespace tessaron
