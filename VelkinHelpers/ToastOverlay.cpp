/*
 * Shows the current toast of a ToastCenter as a capsule that springs up from the bottom of a view.
 * The overlay is a translucent child of the view and filters the view's resize events. Two
 * animated values drive it: presence slides and fades the capsule in and out, and morph blends the
 * capsule between its old and new size when one toast replaces another. Each change to either
 * value calls place, which moves and sizes the widget; paintEvent draws a blurred shadow, a
 * grained fill, a tinted border, the kind's symbol and at most two lines of text.
 */
#include "VelkinHelpers/Toast.h"
#include "VelkinUI/PaintedText.h"

#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/Animation.h"
#include "VelkinUI/ImageBlur.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/NoiseOverlay.h"
#include "VelkinUI/Symbols.h"
#include "VelkinUI/VelkinPalette.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tessaron {

namespace {

constexpr double padX = 16;
constexpr double padY = 11;
constexpr double gap = 9;
constexpr double iconSize = 13; // the body text size where the overlay stands
constexpr double lift = 28;     // above the view's bottom edge
constexpr double margin = 24;   // room for the shadow around the capsule
constexpr double shadowBlur = 12;
constexpr double shadowDrop = 4;

QFont messageFont() { return KitFont::font(12, QFont::Medium); }

// The message cut into at most two lines of at most `width`; the second ends in "…" when the
// text runs on.
QStringList messageLines(const QString& message, double width)
{
    QStringList lines;
    if (message.isEmpty())
        return lines;
    QTextLayout layout(message, messageFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Records where the second line starts, so that text running past two lines can have its whole
    // remainder elided into that line.
    qsizetype secondStart = -1;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1)
            secondStart = line.textStart();
        lines.append(message.mid(line.textStart(), line.textLength()));
    }
    // A further valid line means the text does not fit. For example, a message wrapping to four
    // lines keeps line one, and lines two to four, with whitespace collapsed, become one line
    // elided to the width.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (more && secondStart >= 0) {
        const QString rest = message.mid(secondStart).simplified();
        lines[1] = QFontMetricsF(messageFont()).elidedText(rest, Qt::ElideRight, width);
    }
    // Trimming removes the spaces a word wrap leaves at the ends of lines.
    for (QString& l : lines)
        l = l.trimmed();
    return lines;
}

// The widest text the view leaves room for after padding, icon and gap, never below 40; for
// example a 400-pixel view gives 400 - 32 - 13 - 9 = 346.
double maxTextWidth(const QWidget* view) { return std::max(40.0, view->width() - 2 * padX - iconSize - gap); }

} // namespace

ToastOverlay::ToastOverlay(ToastCenter* center, QWidget* view)
    : QWidget(view)
    , m_center(center)
    , m_presence(new AnimatedValue(0.0, this))
    , m_morph(new AnimatedValue(1.0, this))
{
    setObjectName(QStringLiteral("toastOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Stays hidden until onCurrentChanged has a toast to show.
    hide();
    // Watching the view lets the overlay refit the capsule and move it when the view is resized.
    view->installEventFilter(this);
    connect(m_presence, &AnimatedValue::valueChanged, this, [this] { place(); });
    connect(m_morph, &AnimatedValue::valueChanged, this, [this] { place(); });
    // Only the end of an exit, whose target is 0, forgets the toast and hides the overlay; the end
    // of an entrance changes nothing here.
    connect(m_presence, &AnimatedValue::finished, this, [this] {
        if (m_presence->target() <= 0.0) {
            m_shown.reset();
            hide();
        }
    });
    if (center) {
        connect(center, &ToastCenter::currentChanged, this, &ToastOverlay::onCurrentChanged);
        // A released centre takes its toast with it.
        connect(center, &QObject::destroyed, this, [this] { onCurrentChanged(std::nullopt); });
        // Picks up a toast that is already current when the overlay is made.
        onCurrentChanged(center->current());
    }
}

double ToastOverlay::presence() const { return m_presence->value(); }

void ToastOverlay::onCurrentChanged(const std::optional<ToastCenter::Toast>& toast)
{
    const Motion bouncy = Motion::withSpring(Animation::velkin::bouncy());
    // On dismissal only presence animates; m_shown is kept so the capsule goes on drawing its last
    // toast while it slides away, until the finished handler clears it.
    if (!toast) {
        if (m_shown)
            m_presence->animateTo(0.0, bouncy);
        return;
    }
    const QSizeF size = capsuleSizeFor(*toast);
    // m_shown is still set while a dismissal is sliding out, so a toast arriving then morphs in
    // place and presence springs back from its current value.
    if (m_shown) {
        // In place: the capsule reshapes to the new toast under the same spring.
        m_fromSize = capsule().size();
        m_toSize = size;
        m_morph->setImmediately(0.0);
        m_morph->animateTo(1.0, bouncy);
    } else {
        // First appearance: there is no morph, and presence restarts at 0 so the capsule rises
        // from below the edge.
        m_fromSize = m_toSize = size;
        m_morph->setImmediately(1.0);
        m_presence->setImmediately(0.0);
    }
    m_shown = toast;
    m_presence->animateTo(1.0, bouncy);
    place();
    show();
    raise();
    update();
}

QSizeF ToastOverlay::capsuleSizeFor(const ToastCenter::Toast& toast) const
{
    const QWidget* view = parentWidget();
    const QFontMetricsF metrics(messageFont());
    const QStringList lines = messageLines(toast.message, maxTextWidth(view));
    double textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double textHeight = lines.size() * metrics.lineSpacing();
    // When there are lines, the width is the padding, the icon, the gap and the widest line
    // rounded up; for example one 100-pixel line gives 13 + 9 + 100 + 32 = 154.
    const double rowWidth = iconSize + (lines.isEmpty() ? 0.0 : gap + std::ceil(textWidth));
    const double rowHeight = std::max(iconSize, textHeight);
    return QSizeF(rowWidth + 2 * padX, rowHeight + 2 * padY);
}

QRectF ToastOverlay::capsule() const
{
    const double t = m_morph->value();
    // A linear blend by morph, reaching m_toSize at 1; the offset by margin leaves room for the
    // shadow above and to the left.
    const QSizeF size = m_fromSize + (m_toSize - m_fromSize) * t;
    return QRectF(QPointF(margin, margin), size);
}

QSize ToastOverlay::sizeHint() const
{
    const QSizeF size = capsule().size();
    return QSize(int(std::ceil(size.width() + 2 * margin)), int(std::ceil(size.height() + 2 * margin)));
}

void ToastOverlay::place()
{
    const QWidget* view = parentWidget();
    if (!view || !m_shown)
        return;
    const QSize size = sizeHint();
    const QSizeF cap = capsule().size();
    // For example, with a view 600 high and a capsule 40 high, rest is 508 and the capsule spans
    // 532 to 572, 28 above the bottom. At presence 0, y becomes 600, which puts the capsule a
    // margin below the edge.
    const double rest = view->height() - lift - cap.height() - margin;
    // Hidden, the capsule sits just below the view's bottom edge.
    const double y = rest + (1.0 - m_presence->value()) * (lift + cap.height() + margin);
    // The capsule is centred horizontally, and the widget reaches a margin beyond it on each side.
    const double x = (view->width() - cap.width()) / 2.0 - margin;
    setGeometry(int(std::lround(x)), int(std::lround(y)), size.width(), size.height());
    update();
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A resize changes the wrap width, so the target size is measured again; a running morph keeps
    // its start size and heads for the new target.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_shown) {
        const QSizeF size = capsuleSizeFor(*m_shown);
        m_fromSize = m_fromSize.isEmpty() ? size : m_fromSize;
        m_toSize = size;
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::mousePressEvent(QMouseEvent* event)
{
    // The hit test follows the rounded outline, so clicks in the corners or the shadow margin are
    // ignored and go on to the view.
    const double radius = capsule().height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(capsule(), radius, radius);
    if (m_center && m_center->current() && path.contains(event->position())) {
        // The pending dismissal stays; when it fires it finds nothing left to clear.
        m_center->setCurrent(std::nullopt);
        event->accept();
        return;
    }
    event->ignore();
}

void ToastOverlay::paintEvent(QPaintEvent*)
{
    if (!m_shown)
        return;
    const ToastCenter::Toast& toast = *m_shown;
    const QRectF cap = capsule();
    const double radius = cap.height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(cap, radius, radius);
    const QColor tint = ToastCenter::colour(toast.kind);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting fades with presence, clamped to the 0 to 1 range that painter opacity takes.
    painter.setOpacity(std::clamp(m_presence->value(), 0.0, 1.0));

    // Shadow, drawn by hand: Qt's drop-shadow effect would not combine with the fade.
    QImage shadow(size(), QImage::Format_ARGB32_Premultiplied);
    // The image covers the whole widget so the blur can spread into the margin; it is filled,
    // drawn and blurred again on each paint.
    shadow.fill(Qt::transparent);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.fillPath(path.translated(0, shadowDrop), VelkinPalette::toastShadow());
    }
    ImageBlur::blur(shadow, shadowBlur);
    painter.drawImage(0, 0, shadow);

    // Widgets cannot blur what lies behind them: a translucent fill with fine grain stands in for
    // the thin frosted material.
    painter.fillPath(path, VelkinPalette::toastFill());
    painter.save();
    painter.setClipPath(path);
    // The grain has a fixed number of dots; thin it out on small capsules so it stays fine.
    painter.setOpacity(painter.opacity() * std::clamp(cap.width() * cap.height() / 30000.0, 0.15, 1.0));
    NoiseOverlay::paintGrain(painter, cap);
    painter.restore();
    QColor border = tint;
    border.setAlphaF(0.4);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel border exactly inside the fill's edge.
    const double inset = 0.5;
    painter.drawRoundedRect(cap.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);

    const QFontMetricsF metrics(messageFont());
    // Uses the same width rule as capsuleSizeFor, so the lines are cut the way the capsule was
    // measured.
    const QStringList lines = messageLines(toast.message, maxTextWidth(parentWidget()));
    const double rowHeight = cap.height() - 2 * padY;
    const QPointF iconCentre(cap.left() + padX + iconSize / 2.0, cap.center().y());
    Symbols::paint(painter, ToastCenter::symbol(toast.kind), Symbols::boxForSize(iconCentre, iconSize), tint);

    painter.setFont(messageFont());
    painter.setPen(VelkinPalette::toastText());
    const double textLeft = cap.left() + padX + iconSize + gap;
    // The block of lines is centred vertically in the row, so a single line in a row set by the
    // icon's height sits in its middle.
    double y = cap.top() + padY + (rowHeight - lines.size() * metrics.lineSpacing()) / 2.0;
    for (const QString& line : lines) {
        PaintedText::draw(painter, QPointF(textLeft, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

QWidget* toasts(QWidget* view, ToastCenter* center)
{
    // The overlay is a child of the view and is owned by it; the view is returned either way, and
    // nothing is made when either pointer is null.
    if (view && center)
        new ToastOverlay(center, view);
    return view;
}

} // namespace tessaron
