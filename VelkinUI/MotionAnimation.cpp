#include "VelkinUI/MotionAnimation.h"

#include "VelkinUI/AccessibilitySettings.h"

#include <algorithm>
#include <cmath>

namespace tessaron {

MotionAnimation::MotionAnimation(QObject* parent)
    : QVariantAnimation(parent)
{
    setEasingCurve(QEasingCurve::Linear);
    setMotion(Motion::easeOut(0.2));
    snapWhenMotionIsReduced(this);
}

void snapWhenMotionIsReduced(QAbstractAnimation* animation)
{
    // The desktop's answer comes after the first frame: what it finds under way lands at once, as
    // it would have had the answer come first.
    QObject::connect(&AccessibilitySettings::instance(), &AccessibilitySettings::motionReduced, animation, [animation] {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    });
}

void MotionAnimation::setMotion(const Motion& motion)
{
    m_motion = motion;
    setDuration(std::max(1, int(std::lround(motion.totalDuration() * 1000.0))));
}

QVariant MotionAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    const double seconds = progress * duration() / 1000.0;
    const double p = progress >= 1.0 ? 1.0 : m_motion.progress(seconds);
    if (from.typeId() == QMetaType::Double && to.typeId() == QMetaType::Double) {
        const double a = from.toDouble();
        return a + (to.toDouble() - a) * p;
    }
    // Colours and the like cannot overshoot; keep them in range.
    return QVariantAnimation::interpolated(from, to, std::clamp(p, 0.0, 1.0));
}

} // namespace tessaron
