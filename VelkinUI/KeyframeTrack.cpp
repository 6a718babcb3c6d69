/*
 * Evaluates one track by walking its keyframes and accumulating their start times until it reaches
 * the segment that holds the requested time. Inside that segment it blends from the previous value
 * to the keyframe's value, using linear, smoothstep or spring progress.
 */
#include "VelkinUI/KeyframeTrack.h"

namespace tessaron {

KeyframeTrack::KeyframeTrack(double initial, QList<Keyframe> frames)
    : m_initial(initial)
    , m_frames(std::move(frames))
{
    // One entry per keyframe, so that m_settle[i] lines up with m_frames[i].
    for (const Keyframe& k : m_frames)
        m_settle.append(k.springy ? k.spring.settlingDuration() : 0.0);
}

double KeyframeTrack::duration() const
{
    double total = 0.0;
    for (const Keyframe& k : m_frames)
        total += k.duration;
    return total;
}

double KeyframeTrack::finalValue() const { return m_frames.isEmpty() ? m_initial : m_frames.last().value; }

double KeyframeTrack::valueAt(double seconds) const
{
    if (seconds <= 0)
        return m_initial;
    double from = m_initial;
    double start = 0.0;
    for (qsizetype i = 0; i < m_frames.size(); ++i) {
        const Keyframe& k = m_frames[i];
        const double end = start + k.duration;
        // A zero-length keyframe is skipped, so its value takes effect at once as the next
        // segment's start.
        if (seconds < end && k.duration > 0) {
            const double tau = (seconds - start) / k.duration;
            // The spring runs through its whole settling time within the keyframe. Smoothstep at
            // tau 0.25 gives 0.0625 × 2.5 = 0.15625.
            const double p = k.springy ? k.spring.value(tau * m_settle[i]) : k.eased ? tau * tau * (3 - 2 * tau) : tau;
            // From 0 to 10 over 1 s, linear: at 0.5 s the result is 5.
            return from + (k.value - from) * p;
        }
        from = k.value;
        start = end;
    }
    return finalValue();
}

} // namespace tessaron
