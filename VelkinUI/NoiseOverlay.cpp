/*
 * Lays a fine grain of small light dots over a rectangle. The dot pattern is generated once, on
 * first use, and every overlay shares it. Positions are stored as fractions, so the pattern
 * stretches with the rectangle, while the sizes stay in pixels. paintGrain can also be called on
 * another widget's painter; the overlay widget itself ignores the mouse and paints only the dots.
 */
#include "VelkinUI/NoiseOverlay.h"

#include "VelkinUI/SplitMix64.h"
#include "VelkinUI/VelkinPalette.h"

#include <QPainter>

#include <array>

namespace tessaron {

namespace {

struct Dot {
    double x, y, d, alpha; // x and y as fractions of the canvas
};

const std::array<Dot, NoiseOverlay::dotCount>& dots()
{
    // Built once by the lambda on first call; a function-local static is initialised only once.
    static const std::array<Dot, NoiseOverlay::dotCount> all = [] {
        std::array<Dot, NoiseOverlay::dotCount> a{};
        SplitMix64 rng;
        for (Dot& dot : a) {
            dot.x = rng.nextUnit();
            dot.y = rng.nextUnit();
            // If nextUnit returns 0 to 1, diameters range from 0.5 to 1.3 px and alphas from 0.04
            // to 0.14.
            dot.d = 0.8 * rng.nextUnit() + 0.5;
            dot.alpha = 0.1 * rng.nextUnit() + 0.04;
        }
        return a;
    }();
    return all;
}

} // namespace

NoiseOverlay::NoiseOverlay(QWidget* parent)
    : QWidget(parent)
{
    // Clicks reach the widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void NoiseOverlay::paintGrain(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Each dot's alpha is scaled by the caller's opacity, so a half-faded painter gives half-faded
    // grain.
    const double base = painter.opacity();
    for (const Dot& dot : dots()) {
        painter.setOpacity(base * dot.alpha);
        painter.setBrush(VelkinPalette::grain());
        // A dot at x 0.25 on a 400-wide rectangle whose left edge is 10 lands at 110.
        painter.drawEllipse(
            QRectF(rect.left() + dot.x * rect.width(), rect.top() + dot.y * rect.height(), dot.d, dot.d));
    }
    // Restores the caller's opacity, brush, pen and hints.
    painter.restore();
}

void NoiseOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGrain(painter, QRectF(rect()));
}

} // namespace tessaron
