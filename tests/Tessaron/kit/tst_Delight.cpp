/*
 * Checks the small animated and decorative widgets and the one-line remarks shown about a topic.
 * The mascot, gavel, slap and slam stamp each own a KeyframePlayer that plays when their count or
 * trigger changes and settles back to a rest pose. Tests drive these with ManualAnimationClock,
 * watch the player's valuesChanged signal for the extreme pose reached, and expect the finished
 * signal once. topicQuip picks one remark per topic from a fixed order of checks; the helpers in
 * the anonymous namespace build partitions and topics for it. Every test starts with motion
 * allowed and English as the language.
 */
#include "Tessaron/kit/FormHeading.h"
#include "Tessaron/kit/Gavel.h"
#include "Tessaron/kit/HopEffect.h"
#include "Tessaron/kit/LawyeredStamp.h"
#include "Tessaron/kit/SlamStamp.h"
#include "Tessaron/actions/Slap.h"
#include "Tessaron/kit/TessaronMascot.h"
#include "Tessaron/kit/TopicQuip.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KeyframePlayer.h"

#include "VelkinUI/ManualAnimationClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace tessaron;

namespace {

// Replicas and in-sync replicas default to equal, so a partition is fully replicated unless a test
// lowers inSync.
Partition partition(int id, int64_t low, int64_t high, int replicas = 3, int inSync = 3)
{
    Partition p;
    p.id = id;
    p.low = low;
    p.high = high;
    p.replicaCount = replicas;
    p.inSyncCount = inSync;
    return p;
}

// Topics get no declared depth unless one is passed; the RabbitMQ tests use depth, the Kafka tests
// use partitions.
Topic topic(const QString& name, QList<Partition> parts, bool internal = false,
            std::optional<int64_t> depth = std::nullopt)
{
    Topic t;
    t.name = name;
    t.partitions = std::move(parts);
    t.isInternal = internal;
    t.declaredDepth = depth;
    return t;
}

} // namespace

class TestDelight : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AccessibilitySettings::instance().setReduceMotion(false);
        UserDefaults::standard().setString(Prefs::language, "en");
        QCoreApplication::processEvents();
    }

    void mascotHopsOnlyOnLaterChanges()
    {
        testing::ManualAnimationClock clock; // frames every 16 ms, whatever the machine's load
        // Built with 5 boops, so setting 5 again is no change and must not hop.
        TessaronMascot mascot(48, 5);
        QCOMPARE(mascot.size(), QSize(48, 48));
        QVERIFY(!mascot.hop()->isPlaying());
        mascot.setBoops(5);
        QVERIFY(!mascot.hop()->isPlaying());
        // The spy and the connection are set up before the change that starts the hop, so no frame
        // is missed.
        QSignalSpy done(mascot.hop()->player(), &KeyframePlayer::finished);
        double highest = 0;
        connect(mascot.hop()->player(), &KeyframePlayer::valuesChanged, this,
                [&] { highest = std::min(highest, mascot.hop()->current().lift); });
        mascot.setBoops(6);
        QVERIFY(mascot.hop()->isPlaying());
        // One simulated second is longer than the hop, so it ends exactly once and lift and tilt
        // return to 0.
        clock.advance(1000);
        QCOMPARE(done.size(), 1);
        QVERIFY(highest < -3.0); // it was in the air
        QCOMPARE(mascot.hop()->current().lift, 0.0);
        QCOMPARE(mascot.hop()->current().tilt, 0.0);
    }

    void reducedMotionMovesNothing()
    {
        AccessibilitySettings::instance().setReduceMotion(true);
        TessaronMascot mascot(40, 0);
        mascot.setBoops(1);
        QVERIFY(!mascot.hop()->isPlaying());
        // With reduced motion each widget still accepts the new count, but no player starts and
        // each stays at its rest pose.
        Gavel gavel(20, 0, Qt::white);
        gavel.setStrikes(1);
        QVERIFY(!gavel.player()->isRunning());
        QCOMPARE(gavel.strikeAngle(), 0.0);
        Slap slap(20, 0, Qt::white);
        slap.setCount(3);
        QVERIFY(!slap.player()->isRunning());
        SlamStamp stamp("FILED", Qt::red, 0);
        stamp.setTrigger(2);
        QVERIFY(!stamp.player()->isRunning());
        QCOMPARE(stamp.current().scale, 1.0);
        QCOMPARE(stamp.current().opacity, 1.0);
    }

    void gavelRestsTiltedAndStrikesAboutItsCorner()
    {
        testing::ManualAnimationClock clock;
        Gavel gavel(20, 0, Qt::white);
        const QRectF frame(gavel.rect());
        // At rest: -20 degrees about the centre, which stays put.
        QCOMPARE(gavel.currentTransform().map(frame.center()), frame.center());
        QTransform rest;
        rest.rotate(-20);
        // Only the m11 entry (the cosine of the angle) is compared, which agrees with a -20 degree
        // rotation; the fuzzy compare allows for rounding.
        QVERIFY(qFuzzyCompare(gavel.currentTransform().m11(), rest.m11()));
        QSignalSpy done(gavel.player(), &KeyframePlayer::finished);
        double lowest = 0;
        connect(gavel.player(), &KeyframePlayer::valuesChanged, this,
                [&] { lowest = std::min(lowest, gavel.strikeAngle()); });
        gavel.setStrikes(1);
        clock.advance(1000);
        QCOMPARE(done.size(), 1);
        QVERIFY(lowest < -5.0); // it swung
        QCOMPARE(gavel.strikeAngle(), 0.0);
        // Player duration is in seconds: 0.5 for the gavel.
        QVERIFY(std::abs(gavel.player()->duration() - 0.5) < 1e-9);
    }

    void slapAndSlamComeBackToRest()
    {
        testing::ManualAnimationClock clock;
        Slap slap(20, 0, Qt::white);
        // The slap lasts 0.45 seconds.
        QVERIFY(std::abs(slap.player()->duration() - 0.45) < 1e-9);
        QSignalSpy slapped(slap.player(), &KeyframePlayer::finished);
        slap.setCount(1);
        clock.advance(1000);
        QCOMPARE(slapped.size(), 1);
        QCOMPARE(slap.current().angle, 0.0);
        QCOMPARE(slap.current().shift, 0.0);

        SlamStamp stamp("FILED", Qt::red, 0);
        // The stamp's accessible name is its text.
        QCOMPARE(stamp.accessibleName(), QString("FILED"));
        QSignalSpy slammed(stamp.player(), &KeyframePlayer::finished);
        double largest = 0, faintest = 1;
        connect(stamp.player(), &KeyframePlayer::valuesChanged, this, [&] {
            largest = std::max(largest, stamp.current().scale);
            faintest = std::min(faintest, stamp.current().opacity);
        });
        stamp.setTrigger(1);
        clock.advance(1000);
        QCOMPARE(slammed.size(), 1);
        // The stamp starts larger than its rest size and more transparent, then settles at scale 1
        // and opacity 1.
        QVERIFY(largest > 1.05); // it jumped up large
        QVERIFY(faintest < 1.0); // and faded in
        QCOMPARE(stamp.current().scale, 1.0);
        QCOMPARE(stamp.current().opacity, 1.0);
    }

    void stampsKeepTheirText()
    {
        LawyeredStamp small("lawyered", Qt::green);
        QCOMPARE(small.text(), QString("lawyered"));
        QCOMPARE(small.accessibleName(), QString("lawyered"));
        SlamStamp big("Case closed", Qt::red, 0);
        QCOMPARE(big.text(), QString("Case closed"));
    }

    void aRenamedStampDrawsItsNewName()
    {
        // A stamp's tilted picture is kept between paints: renamed, it is drawn as a new one is.
        QWidget renamedHost;
        QWidget freshHost;
        for (QWidget* host : {&renamedHost, &freshHost})
            host->resize(220, 60);
        auto* renamed = new LawyeredStamp("EXHIBIT 3", Qt::green, &renamedHost);
        auto* fresh = new LawyeredStamp("EXHIBIT 35", Qt::green, &freshHost);
        for (LawyeredStamp* stamp : {renamed, fresh})
            stamp->move(20, 20);
        const QImage before = renamedHost.grab().toImage();
        // Two grabs without a change give the same picture, so any difference below comes from the
        // rename.
        QCOMPARE(renamedHost.grab().toImage(), before);
        renamed->setText("EXHIBIT 35");
        const QImage after = renamedHost.grab().toImage();
        QVERIFY(after != before);
        // The renamed stamp must match a stamp created with the new text at the same place, so its
        // text gets longer by one character but leaves no trace of the old picture.
        QCOMPARE(after, freshHost.grab().toImage());
    }

    void formHeadingBadgeAndCapitals()
    {
        // Badge numbers are padded to two digits; wider numbers are kept whole.
        QCOMPARE(FormHeading::badgeText(3), QString("03"));
        QCOMPARE(FormHeading::badgeText(0), QString("00"));
        QCOMPARE(FormHeading::badgeText(123), QString("123"));
        FormHeading heading("connection", 2, Qt::white);
        QCOMPARE(heading.displayedText(), QString("CONNECTION"));
        FormHeading plain("reason", std::nullopt, Qt::white);
        // A heading with no number has no badge, so it is narrower.
        QVERIFY(plain.sizeHint().width() < heading.sizeHint().width());
    }

    void kafkaQuips()
    {
        const BrokerKind kafka = BrokerKind::kafka;
        // An internal topic gets the bookkeeping remark before any other check, even when its name
        // ends in .dlq.
        QCOMPARE(topicQuip(kafka, topic("__consumer_offsets", {partition(0, 0, 5)}, true)),
                 QString("Kafka's own bookkeeping. Read-only, and frankly none of our business."));
        QCOMPARE(topicQuip(kafka, topic("__orders.dlq", {partition(0, 0, 5)}, true)),
                 QString("Kafka's own bookkeeping. Read-only, and frankly none of our business."));
        // A dead-letter name is checked before the partition count, so a .dlq topic with no
        // partitions still gets the dead-letter remark.
        QCOMPARE(topicQuip(kafka, topic("orders.dlq", {})),
                 QString("Messages that failed everyone else. Somebody should look at these."));
        QCOMPARE(topicQuip(kafka, topic("orders", {})), QString("No partitions. Nothing to spread, nothing to chart."));
        // Low equal to high means no retained messages, and this is checked before replication:
        // the same under-replicated partition with data gets the next remark.
        QCOMPARE(topicQuip(kafka, topic("orders", {partition(0, 4, 4, 3, 1)})),
                 QString("Empty — or aged out. Either way, no evidence retained."));
        QCOMPARE(topicQuip(kafka, topic("orders", {partition(0, 0, 4, 3, 1)})),
                 QString("Under-replicated. Living dangerously."));
        QCOMPARE(topicQuip(kafka, topic("orders", {partition(0, 0, 4)})),
                 QString("One partition. Strictly in order, strictly single-file."));
        QCOMPARE(topicQuip(kafka, topic("orders", {partition(0, 0, 4), partition(1, 0, 1), partition(2, 0, 0)})),
                 QString("3 partitions. Order is per-partition — don't let anyone tell you otherwise."));
        // The internal remark is the same for every broker kind but RabbitMQ, which has its own,
        // and NATS shares the one-partition remark.
        QCOMPARE(topicQuip(BrokerKind::sqs, topic("__x", {}, true)),
                 QString("Kafka's own bookkeeping. Read-only, and frankly none of our business."));
        QCOMPARE(topicQuip(BrokerKind::nats, topic("orders", {partition(0, 0, 4)})),
                 QString("One partition. Strictly in order, strictly single-file."));
    }

    void rabbitQuipsCountWholeNumbers()
    {
        const BrokerKind rabbit = BrokerKind::rabbitmq;
        // Internal comes first for RabbitMQ too.
        QCOMPARE(topicQuip(rabbit, topic("amq.x", {}, true, 4)),
                 QString("RabbitMQ's own plumbing. Not yours to read."));
        QCOMPARE(topicQuip(rabbit, topic("jobs.dead-letter", {}, false, 0)),
                 QString("Messages that failed everyone else. Somebody should look at these."));
        QCOMPARE(topicQuip(rabbit, topic("jobs", {}, false, 0)),
                 QString("Empty. Either nobody produced, or a consumer got there first."));
        // Not counted yet is no evidence of empty.
        Topic fresh = topic("jobs", {}, false, 0);
        // A topic not yet counted has no depth and must not be called empty.
        fresh.declaredDepth.reset();
        fresh.depthUncounted = true;
        QCOMPARE(topicQuip(rabbit, fresh),
                 QString("Not counted yet: RabbitMQ counts a new queue a few seconds after it is declared."));
        QCOMPARE(topicQuip(rabbit, topic("jobs", {}, false, 1)),
                 QString("One message, waiting for someone to take it."));
        QCOMPARE(topicQuip(rabbit, topic("jobs", {}, false, 2)),
                 QString("2 messages waiting. First in, first out — and only once."));
        // Beyond 32 bits the count is still printed whole.
        QCOMPARE(topicQuip(rabbit, topic("jobs", {}, false, 6000000000LL)),
                 QString("6000000000 messages waiting. First in, first out — and only once."));
        // What consumers hold, unacknowledged, is taken already: it does not wait.
        Topic held = topic("jobs", {}, false, 3);
        held.unacknowledged = 2;
        // Depth 3 with 2 unacknowledged leaves 3 - 2 = 1 waiting.
        QCOMPARE(topicQuip(rabbit, held), QString("One message, waiting for someone to take it."));
        held.unacknowledged = 3;
        // With all 3 held, nothing waits, but the topic is not reported as empty either.
        QCOMPARE(topicQuip(rabbit, held),
                 QString("Nothing waiting: consumers hold every message here, unacknowledged."));
    }

    void quipsSpeakPortuguese()
    {
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCoreApplication::processEvents();
        QCOMPARE(L10n::effective(), AppLanguage::pt);
        QCOMPARE(topicQuip(BrokerKind::kafka, topic("orders", {partition(0, 0, 4, 3, 1)})),
                 L10n::t("Under-replicated. Living dangerously."));
        QVERIFY(topicQuip(BrokerKind::kafka, topic("orders", {partition(0, 0, 4, 3, 1)}))
                != QString("Under-replicated. Living dangerously."));
        // The count stays in front of the translated text.
        QVERIFY(topicQuip(BrokerKind::rabbitmq, topic("jobs", {}, false, 7)).startsWith("7 "));
    }
};

QTEST_MAIN(TestDelight)
#include "tst_Delight.moc"
