/*
 * Plays several keyframe tracks against one shared clock: a linear QVariantAnimation that runs
 * from 0 to the longest track's duration, in seconds. Each clock tick sets the current time and
 * emits valuesChanged, and value(track) reads that track at the current time. When the player is
 * not running, every track reports its initial value, which is also where it rests after
 * finishing.
 */
#include "VelkinUI/KeyframePlayer.h"

#include "VelkinUI/MotionAnimation.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tessaron {

KeyframePlayer::KeyframePlayer(QList<KeyframeTrack> tracks, QObject* parent)
    : QObject(parent)
    , m_tracks(std::move(tracks))
    , m_clock(new QVariantAnimation(this))
{
    m_clock->setEasingCurve(QEasingCurve::Linear);
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(duration());
    // Milliseconds, at least 1, so an empty player still runs and finishes; for example, 0.35 s
    // becomes 350.
    m_clock->setDuration(std::max(1, int(std::lround(duration() * 1000.0))));
    snapWhenMotionIsReduced(m_clock);
    connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // After stop or finish a late tick must not move the time again.
        if (m_running)
            setTime(v.toDouble());
    });
    connect(m_clock, &QAbstractAnimation::finished, this, [this] {
        m_running = false;
        // Rest is the initial state: every track ends on the value it started from.
        m_time = 0.0;
        // Listeners repaint at the resting values before they hear of the end.
        emit valuesChanged();
        emit finished();
    });
}

double KeyframePlayer::duration() const
{
    double longest = 0.0;
    for (const KeyframeTrack& t : m_tracks)
        longest = std::max(longest, t.duration());
    return longest;
}

void KeyframePlayer::play()
{
    // Restarting from the beginning: the previous run is dropped and the values are at time 0
    // before the clock starts.
    m_clock->stop();
    m_running = true;
    setTime(0.0);
    m_clock->start();
}

void KeyframePlayer::stop()
{
    m_clock->stop();
    m_running = false;
    setTime(0.0);
}

void KeyframePlayer::freezeAt(double seconds)
{
    m_clock->stop();
    // Marked running with the clock stopped, so value() reads the tracks at `seconds` and holds
    // there.
    m_running = true;
    setTime(seconds);
}

bool KeyframePlayer::isRunning() const { return m_running; }

double KeyframePlayer::value(int track) const
{
    if (track < 0 || track >= m_tracks.size())
        return 0.0;
    // An out-of-range track reads 0.
    return m_running ? m_tracks[track].valueAt(m_time) : m_tracks[track].initial();
}

void KeyframePlayer::setTime(double seconds)
{
    m_time = seconds;
    emit valuesChanged();
}

} // namespace tessaron
