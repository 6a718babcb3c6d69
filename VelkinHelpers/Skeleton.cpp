/*
 * Draws placeholder bars crossed by a moving light band while content is loading. Each SkeletonRow
 * owns a looping MotionAnimation. Every value it produces becomes m_phase, repaints the bar and
 * emits phaseChanged, and the animation runs only while the row is shown. SkeletonList stacks the
 * given number of 10-pixel rows in a top-left column, cycling through the widths it is given.
 */
#include "VelkinHelpers/Skeleton.h"

#include "VelkinUI/MotionAnimation.h"
#include "VelkinUI/VelkinPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

namespace {

QColor white(double opacity) { return VelkinPalette::light(float(opacity)); }

} // namespace

// Negative sizes are clamped to 0, and the widget is fixed to the bar size rounded up; for example
// 120.4 by 10 gives 121 by 10.
SkeletonRow::SkeletonRow(double width, double height, QWidget* parent)
    : QWidget(parent)
    , m_width(std::max(0.0, width))
    , m_height(std::max(0.0, height))
    , m_sweep(new MotionAnimation(this))
{
    m_sweep->setMotion(Motion::easeInOut(sweepMs / 1000.0));
    m_sweep->setStartValue(startPhase);
    m_sweep->setEndValue(endPhase);
    // A loop count of -1 repeats the sweep until it is paused or stopped.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toDouble();
        update();
        emit phaseChanged(m_phase);
    });
    setFixedSize(sizeHint());
}

QSize SkeletonRow::sizeHint() const { return QSize(int(std::ceil(m_width)), int(std::ceil(m_height))); }

void SkeletonRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A paused sweep resumes where it stopped, and a stopped one starts from the beginning, which
    // is how the first show begins the animation.
    if (m_sweep->state() == QAbstractAnimation::Paused)
        m_sweep->resume();
    else if (m_sweep->state() == QAbstractAnimation::Stopped)
        m_sweep->start();
}

void SkeletonRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing to sweep while nobody sees it; showing it again carries on.
    if (m_sweep->state() == QAbstractAnimation::Running)
        m_sweep->pause();
}

void SkeletonRow::paintEvent(QPaintEvent*)
{
    // The bar is centred in the widget; a bar of zero width or height draws nothing.
    const QRectF bar(QPointF((width() - m_width) / 2.0, (height() - m_height) / 2.0), QSizeF(m_width, m_height));
    if (bar.isEmpty())
        return;
    // The band is one bar width long and starts m_phase widths from the left edge, brightest in
    // its middle; at phase 0 the bright point is the bar's centre, and beyond the band's ends the
    // default pad spread keeps the dim colour.
    QLinearGradient band(QPointF(bar.left() + m_phase * bar.width(), bar.center().y()),
                         QPointF(bar.left() + (m_phase + 1.0) * bar.width(), bar.center().y()));
    band.setColorAt(0.0, white(0.05));
    band.setColorAt(0.5, white(0.18));
    band.setColorAt(1.0, white(0.05));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(bar, 4.0, 4.0);
}

SkeletonList::SkeletonList(int rows, const QList<double>& widths, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_widths(widths)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 0);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Without widths there is nothing to cycle through: the column stays empty.
    if (m_widths.isEmpty())
        return;
    // Widths repeat by index modulo their count; for example 5 rows with widths {120, 80} get 120,
    // 80, 120, 80, 120, and a count of 0 or less adds no rows.
    for (int i = 0; i < rows; ++i) {
        auto* bar = new SkeletonRow(m_widths.at(i % m_widths.size()), 10.0, this);
        column->addWidget(bar, 0, Qt::AlignLeft);
        m_bars.append(bar);
    }
}

} // namespace tessaron
