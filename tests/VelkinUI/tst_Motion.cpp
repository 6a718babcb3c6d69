/*
 * Tests for the motion system: spring presets and their curves, Motion timing with delays,
 * AnimatedValue and KeyframePlayer stepped through a ManualAnimationClock, keyframe tracks, and
 * the reduced-motion switch. Time-dependent cases create a clock and call advance with
 * milliseconds, then check values and finished signals at chosen instants, such as just before and
 * just after an end. The reduced-motion case flips the shared AccessibilitySettings instance and
 * sets it back to false before returning.
 */
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/Animation.h"
#include "VelkinUI/KeyframePlayer.h"
#include "VelkinUI/Motion.h"
#include "VelkinUI/MotionAnimation.h"

#include "VelkinUI/ManualAnimationClock.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tessaron;

class TestMotion : public QObject {
    Q_OBJECT
private slots:
    void presetsAreTheDesignsSprings()
    {
        QCOMPARE(Animation::velkin::standard(), (Spring{0.4, 0.78, 0.0}));
        QCOMPARE(Animation::velkin::bouncy(), (Spring{0.55, 0.7, 0.0}));
        QCOMPARE(Animation::velkin::snappy(), (Spring{0.25, 0.85, 0.0}));
        // Each call to snappy returns a reference to one and the same object, not a fresh Spring.
        QCOMPARE(&Animation::velkin::snappy(), &Animation::velkin::snappy());
    }

    void springsStartAtZeroAndSettleOnOne()
    {
        // Covers the three presets, two springs built from a duration and one given directly.
        for (const Spring& s : {Animation::velkin::standard(), Animation::velkin::bouncy(), Animation::velkin::snappy(),
                                Spring::withDuration(0.5, 0.0), Spring::withDuration(0.5, 0.3), Spring{0.3, 1.4, 0}}) {
            QCOMPARE(s.value(0), 0.0);
            const double settle = s.settlingDuration();
            QVERIFY(settle > 0.05 && settle < 3.0);
            // From the settling duration on, for two more seconds, every sample stays within 0.001
            // of 1.
            for (double t = settle; t < settle + 2; t += 0.01)
                QVERIFY(std::abs(s.value(t) - 1.0) <= 0.001);
        }
        // An underdamped spring overshoots, a critically damped one never does.
        double peak = 0;
        for (double t = 0; t < 1; t += 0.001)
            peak = std::max(peak, Animation::velkin::bouncy().value(t));
        QVERIFY(peak > 1.01);
        const Spring critical = Spring::withDuration(0.5, 0.0);
        // The 1e-12 allowance absorbs floating-point rounding only; any real overshoot would fail.
        for (double t = 0; t < 2; t += 0.001)
            QVERIFY(critical.value(t) <= 1.0 + 1e-12);
        // A stiffer (shorter) response settles sooner.
        QVERIFY(Animation::velkin::snappy().settlingDuration() < Animation::velkin::bouncy().settlingDuration());
    }

    void motionsEndExactlyOnTheirTarget()
    {
        const Motion delayed = Motion::easeOut(0.16).delayed(0.3);
        // A 0.3 s delay plus a 0.16 s ease gives 0.46 s in total; 0.29 is still inside the delay,
        // while 0.35 is 0.05 s into the ease.
        QCOMPARE(delayed.totalDuration(), 0.46);
        QCOMPARE(delayed.progress(0.29), 0.0);
        QVERIFY(delayed.progress(0.35) > 0.0);
        QCOMPARE(delayed.progress(0.46), 1.0);
        QCOMPARE(Motion::none().totalDuration(), 0.0);
        // With no motion there is nothing to wait for, so progress is already complete at t = 0.
        QCOMPARE(Motion::none().progress(0), 1.0);
        const Motion spring = Motion::withSpring(Animation::velkin::bouncy());
        QCOMPARE(spring.progress(spring.totalDuration()), 1.0);
    }

    void animatedValueJumpsWithoutMotionAndGlidesWithIt()
    {
        AnimatedValue v(0.0);
        // Motion::none emits finished at once, inside animateTo, without any clock tick.
        QSignalSpy finished(&v, &AnimatedValue::finished);
        v.animateTo(1.0, Motion::none());
        QCOMPARE(v.value(), 1.0);
        QCOMPARE(finished.size(), 1);
        QVERIFY(!v.isAnimating());

        testing::ManualAnimationClock clock;
        v.animateTo(0.0, Motion::easeOut(0.12));
        QVERIFY(v.isAnimating());
        // No time has passed yet, so the value still sits near its start of 1.0.
        QVERIFY(v.value() > 0.0);
        clock.advance(100);
        QVERIFY(v.isAnimating()); // 100 ms into a 120 ms glide: on its way, not there
        QVERIFY(v.value() > 0.0 && v.value() < 1.0);
        QCOMPARE(finished.size(), 1);
        clock.advance(20);
        // The last 20 ms reach the full 120 ms, which both lands the value on 0 and emits
        // finished.
        QCOMPARE(finished.size(), 2);
        QCOMPARE(v.value(), 0.0);

        // A spring ends exactly on target, at the end of its settling time.
        const Motion spring = Motion::withSpring(Animation::velkin::bouncy());
        // The spring's settling time converted to whole milliseconds, so the clock can stop 20 ms
        // short of it and then step exactly onto it.
        const qint64 settle = qint64(std::lround(spring.totalDuration() * 1000.0));
        v.animateTo(1.0, spring);
        clock.advance(settle - 20);
        QVERIFY(v.isAnimating());
        clock.advance(20);
        QCOMPARE(finished.size(), 3);
        QCOMPARE(v.value(), 1.0);
    }

    // The desktop's reduced motion arrives after the first frame: what runs by then lands at once.
    void motionUnderWayLandsWhenMotionIsReduced()
    {
        // This is a process-wide instance, so it is forced to false first in case an earlier case
        // changed it.
        AccessibilitySettings& a11y = AccessibilitySettings::instance();
        a11y.setReduceMotion(false);
        AnimatedValue grow(0.0);
        QSignalSpy grown(&grow, &AnimatedValue::finished);
        grow.animateTo(1.0, Motion::withSpring(Spring{0.6, 0.8, 0.0}).delayed(0.3));
        // One track starting at 1.0 that rises to 2.0 over 5 s and falls back to 1.0 over 5 s; its
        // final resting value is therefore 1.0.
        KeyframePlayer slam({KeyframeTrack(1.0, {Keyframe::linear(2.0, 5.0), Keyframe::linear(1.0, 5.0)})});
        QSignalSpy slammed(&slam, &KeyframePlayer::finished);
        slam.play();
        AnimatedValue idle(0.5);
        QSignalSpy idleDone(&idle, &AnimatedValue::finished);
        QVERIFY(grow.isAnimating());
        QVERIFY(slam.isRunning());

        a11y.setReduceMotion(true);
        QVERIFY(!grow.isAnimating());
        QCOMPARE(grow.value(), 1.0);
        QCOMPARE(grown.size(), 1);
        QVERIFY(!slam.isRunning());
        QCOMPARE(slam.value(0), 1.0);
        QCOMPARE(slammed.size(), 1);
        // idle never started an animation, so turning on reduced motion must not emit finished for
        // it.
        QCOMPARE(idleDone.size(), 0);
        a11y.setReduceMotion(false);
    }

    void keyframeTracksPassThroughEveryKeyframe()
    {
        // The mascot's hop: lift and tilt.
        const KeyframeTrack lift(0.0,
                                 {Keyframe::withSpring(-7, 0.14, 0.5, 0.0), Keyframe::withSpring(0, 0.3, 0.5, 0.3)});
        const KeyframeTrack tilt(
            0.0, {Keyframe::linear(-8, 0.1), Keyframe::linear(6, 0.12), Keyframe::withSpring(0, 0.25, 0.5, 0.0)});
        // 0.14 + 0.3 = 0.44 for the lift track, and 0.1 + 0.12 + 0.25 = 0.47 for the tilt track.
        QCOMPARE(lift.duration(), 0.44);
        QCOMPARE(tilt.duration(), 0.47);
        QCOMPARE(lift.valueAt(0), 0.0);
        QCOMPARE(lift.valueAt(0.14), -7.0);
        QVERIFY(std::abs(lift.valueAt(0.1399) + 7.0) < 0.05);
        QCOMPARE(lift.valueAt(10), 0.0);
        // 0.05 s is halfway through the first 0.1 s segment from 0 to −8, which gives −4.
        QCOMPARE(tilt.valueAt(0.05), -4.0);
        QCOMPARE(tilt.valueAt(0.1), -8.0);
        // 0.16 s is 0.06 s into the 0.12 s segment from −8 to 6, so −8 + 14 · 0.5 = −1.
        QCOMPARE(tilt.valueAt(0.16), -1.0);
        QCOMPARE(tilt.valueAt(0.22), 6.0);
        QCOMPARE(tilt.valueAt(0.47), 0.0);
        // A bouncing keyframe overshoots its value before it lands.
        double lowest = 0;
        // The name notwithstanding, this keeps the maximum; a value above 0 shows the spring
        // passed its target of 0 coming up from −7.
        for (double t = 0.14; t < 0.44; t += 0.001)
            lowest = std::max(lowest, lift.valueAt(t));
        QVERIFY(lowest > 0.0);
    }

    void smoothKeyframesSlowIntoEachWaypoint()
    {
        const KeyframeTrack path(-60, {Keyframe::smooth(80, 0.5), Keyframe::smooth(20, 0.25)});
        QCOMPARE(path.duration(), 0.75);
        QCOMPARE(path.valueAt(0.25), 10.0);                 // halfway in time is halfway in value
        // The expected fractions equal 3u² − 2u³: at u = 0.25 that is 0.15625, and at u = 0.75 it
        // is 0.84375.
        QCOMPARE(path.valueAt(0.125), -60 + 140 * 0.15625); // slow out of the start
        QCOMPARE(path.valueAt(0.5), 80.0);
        QCOMPARE(path.valueAt(0.5 + 0.25 * 0.75), 80 - 60 * 0.84375);
        QCOMPARE(path.valueAt(2), 20.0);
    }

    void playerRestartsAndComesToRest()
    {
        KeyframePlayer player({KeyframeTrack(1.0,
                                             {Keyframe::linear(2.2, 0.001), Keyframe::withSpring(0.94, 0.17, 0.5, 0.15),
                                              Keyframe::withSpring(1.0, 0.22, 0.5, 0.3)}),
                               KeyframeTrack(1.0, {Keyframe::linear(0.0, 0.001), Keyframe::linear(1.0, 0.1)})});
        // The player's duration is that of its longest track: 0.001 + 0.17 + 0.22 = 0.391 s,
        // against 0.101 s for the second track.
        QVERIFY(std::abs(player.duration() - 0.391) < 1e-9);
        QCOMPARE(player.value(0), 1.0);
        QCOMPARE(player.value(1), 1.0);
        QSignalSpy finished(&player, &KeyframePlayer::finished);
        double faintest = 1.0;
        // Records the lowest value the second track reaches, since it briefly jumps to 0 before
        // climbing back to 1.
        connect(&player, &KeyframePlayer::valuesChanged, this, [&] { faintest = std::min(faintest, player.value(1)); });
        testing::ManualAnimationClock clock;
        player.play();
        QVERIFY(player.isRunning());
        QCOMPARE(player.value(0), 1.0); // at t = 0 every track holds its initial value
        clock.advance(48);
        QVERIFY(player.value(0) < 2.2 && player.value(0) > 1.0); // falling from its jump
        player.play();                                           // a new trigger starts over
        QCOMPARE(player.value(0), 1.0);
        // After the restart, 380 ms is still under 391 ms; the next 16 ms step reaches 396 ms and
        // ends the run.
        clock.advance(380);
        QVERIFY(player.isRunning()); // the restart runs its own full 0.391 s, not the rest of the first
        QCOMPARE(finished.size(), 0);
        clock.advance(16);
        QCOMPARE(finished.size(), 1);
        QVERIFY(faintest < 1.0); // and it did move
        QVERIFY(!player.isRunning());
        QCOMPARE(player.value(0), 1.0);
        QCOMPARE(player.value(1), 1.0);
        // Index 7 names no track, so 0.0 comes back.
        QCOMPARE(player.value(7), 0.0);
    }
};

QTEST_MAIN(TestMotion)
#include "tst_Motion.moc"
