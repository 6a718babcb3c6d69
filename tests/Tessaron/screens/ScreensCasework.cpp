// Screens of the case notes, the verdict bar, the skew chart, the consumer group screen and the
// briefing, each over a real session built on the fake clients.
#include "ScreenShooter.h"

#include "Tessaron/casework/BrokerBriefing.h"
#include "Tessaron/casework/ConsumerGroupView.h"
#include "Tessaron/casework/SkewChart.h"
#include "Tessaron/casework/TopicNotes.h"
#include "Tessaron/casework/VerdictBar.h"
#include "Tessaron/app/AppArtwork.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "support/SessionFakes.h"
#include "TessaronCore/analysis/PartitionSkew.h"
#include "VelkinInfra/prefs/PrefsStore.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/Brand.h"
#include "TessaronCore/model/Message.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace tessaron {

namespace {

using namespace fakes;

// The window's dark ground behind a view, at a fixed size.
class Ground : public QWidget {
public:
    // Puts the view on the window's canvas colour, with the given margin on all four sides, and
    // pins the capture size. A height of zero or less means "fit": the width is pinned and the
    // height comes from the content, as verdicts and skews ask with QSize(560, 0). Each Ground
    // built on the stack takes its view with it when its scope ends.
    Ground(QWidget* view, QSize size, int margin)
    {
        // Without autoFillBackground the Window colour set below is never painted, and the ground
        // would not show the canvas.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, TessaronPalette::canvas());
        // WindowText is set too, so text drawn with the inherited palette uses ink rather than the
        // default text colour.
        p.setColor(QPalette::WindowText, TessaronPalette::ink());
        setPalette(p);
        // The layout's addWidget reparents the view onto this Ground, so the view each caller
        // creates with new needs no other owner.
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(margin, margin, margin, margin);
        box->addWidget(view);
        if (size.height() <= 0) {
            // heightForWidth answers -1 when the layout has no width-dependent height, and then
            // the size hint's height is used. For example, a verdict bar on a 560-wide ground with
            // margin 16 gets whatever height its content asks for at that width.
            resize(size.width(), heightForWidth(size.width()) > 0 ? heightForWidth(size.width()) : sizeHint().height());
            // Only the width is pinned; the height given by resize above stays free.
            setFixedWidth(size.width());
        } else {
            // Both sides are pinned so the capture has exactly these pixels, for example 820 by
            // 720 for the Kafka briefing.
            setFixedSize(size);
        }
    }
};

// Shows the widget and lets entrances that ignore reduced motion (the chart card's fade) land.
void settle(QWidget* widget)
{
    widget->show();
    // Callers that skip settle, such as emptyBriefing, the notes and the verdict bars, hand the
    // shooter a widget that was never shown here.
    restFor(400);
}

// An empty key becomes no key at all (std::nullopt), so passing {} gives a keyless message, as the
// too-few notes do. The timestamp is a fixed epoch in milliseconds plus one second per offset:
// offset 500 lands at 1765000500000, so time order follows offset order.
Message keyed(const QString& topic, int32_t partition, int64_t offset, const QByteArray& key, const QByteArray& payload)
{
    return Message(topic, partition, offset, key.isEmpty() ? std::nullopt : std::optional<QByteArray>(key), payload,
                   Message::utcMoment(1765000000000 + offset * 1000), {});
}

// Builds the app state and the session over the Rig's fake clients. Every function here fills
// those clients' listings before calling open, since the session is connected over them.
struct Scene : Rig {
    void open(const Broker& broker)
    {
        // The AppState is built before the session, so a second open replaces both together.
        app = std::make_unique<AppState>(clients);
        session = connectedSession(clients, broker);
    }
    // Selects the topic, then reads up to 40 messages from the tail and blocks in syncWait until
    // the read ends, so a view built or shot afterwards sees the messages.
    void read(const QString& topicName)
    {
        session->setSelectedTopic(topicName);
        syncWait(session->read(BrokerSession::Position::atTail(), 40, false));
    }
    void selectGroup(const QString& id)
    {
        // The detail is loaded and awaited right after the selection, so the shot after each
        // selectGroup shows the group as described or failed, not a load still under way.
        session->setSelectedGroup(id);
        syncWait(session->loadGroupDetail());
    }
};

// The Kafka briefing covers seven topics. Among them are the internal __consumer_offsets, two
// topics holding {0, 0} pairs, and shipments, whose pair starts at 100 and whose watermarks fail
// with an authorization error. The five groups span Stable, Empty and PreparingRebalance.
void kafkaBriefing(ScreenShooter& shooter)
{
    Scene scene;
    scene.clients->kafka->listed = QList<Topic>{
        topic("orders", {{0, 48210}, {0, 47102}, {0, 51877}}),
        topic("orders.dlq", {{0, 312}}),
        topic("payments", {{0, 20400}, {0, 1200}}),
        topic("payments-dead-letter", {{0, 0}}),
        topic("audit", {{0, 0}}),
        topic("shipments", {{100, 9120}}),
        topic("__consumer_offsets", {{0, 90000}}),
    };
    scene.clients->kafka->listedGroups = QList<ConsumerGroup>{{"billing", "Stable", false},
                                                              {"fraud-check", "Empty", false},
                                                              {"ledger", "Stable", false},
                                                              {"notifier", "PreparingRebalance", false},
                                                              {"archiver", "Empty", false}};
    // The error is keyed by topic name, and this map holds only shipments.
    scene.clients->kafka->watermarkErrors.insert("shipments", KafkaError(29, "topic authorization failed"));
    scene.open(kafkaBroker("Production EU"));
    // noteUnobservable is called on the session, which open has just created, so it must come
    // after open.
    scene.session->noteUnobservable("shipments", "Watermarks: topic authorization failed");
    // With zero margin, the briefing fills the 820 by 720 ground to its edges.
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 720), 0);
    settle(&ground);
    shooter.shoot("briefing", "kafka", &ground);
}

// The RabbitMQ briefing has five queues with depths from 1840 down to 0. Only invoices has
// consumers (3), so invoices.dlq holds 57 with none counted on it.
void rabbitBriefing(ScreenShooter& shooter)
{
    Scene scene;
    Broker broker = rabbitBroker("Billing queues");
    // The fake is built from the same broker that is later passed to open, and it replaces the
    // Rig's RabbitMQ client.
    scene.clients->rabbit = std::make_shared<FakeRabbit>(broker);
    scene.clients->rabbit->listing.queues = {queue("invoices", 1840), queue("invoices.dlq", 57),
                                             queue("reminders", 230), queue("exports", 12), queue("webhooks", 0)};
    scene.clients->rabbit->listing.consumers = {
        {"invoices", 3}, {"invoices.dlq", 0}, {"reminders", 0}, {"exports", 0}, {"webhooks", 0}};
    scene.open(broker);
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 600), 0);
    settle(&ground);
    shooter.shoot("briefing", "rabbit", &ground);
}

// A dead-letter queue declared a moment ago, which RabbitMQ has not counted yet.
void rabbitBriefingUncounted(ScreenShooter& shooter)
{
    Scene scene;
    Broker broker = rabbitBroker("Billing queues");
    scene.clients->rabbit = std::make_shared<FakeRabbit>(broker);
    // fresh is a default Topic with only a name and depthUncounted set; it carries no depth
    // figure, unlike the queues made by queue().
    Topic fresh;
    fresh.name = QStringLiteral("refunds.dlq");
    fresh.depthUncounted = true;
    scene.clients->rabbit->listing.queues = {queue("invoices", 1840), queue("reminders", 230), fresh};
    // Only two queues get a consumer count; refunds.dlq has no entry.
    scene.clients->rabbit->listing.consumers = {{"invoices", 3}, {"reminders", 1}};
    scene.open(broker);
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 600), 0);
    settle(&ground);
    shooter.shoot("briefing", "rabbit-uncounted", &ground);
}

// Names and payloads that look like markup, one naming an endless file: each must stay text.
void hostileCasework(ScreenShooter& shooter)
{
    // The first three hostile texts fill every name here: topics, groups, the group's description
    // and its member, keys, payload fields, the broker's name and the unobservable note.
    const QStringList hostile = testing::FaceAudit::hostileTexts();
    Scene scene;
    scene.clients->kafka->listed = QList<Topic>{topic(hostile.at(0), {{0, 900}, {0, 20}}),
                                                topic(hostile.at(1), {{0, 0}}), topic(hostile.at(2), {{0, 12}})};
    scene.clients->kafka->listedGroups =
        QList<ConsumerGroup>{{hostile.at(0), "Stable", false}, {hostile.at(1), "Empty", false}};
    GroupDescription group{hostile.at(0), "Stable", hostile.at(1), hostile.at(0), {}};
    group.members = {{hostile.at(1), hostile.at(0), hostile.at(2), hostile.at(0), {{hostile.at(0), 0}}}};
    scene.clients->kafka->descriptions.insert(hostile.at(0), group);
    // The hostile group commits 400 and 3 on partitions 0 and 1, whose pairs are {0, 900} and {0,
    // 20}.
    scene.clients->kafka->commits.insert(hostile.at(0), {{{hostile.at(0), 0}, 400}, {{hostile.at(0), 1}, 3}});
    // Eight messages alternate between partitions 0 and 1 at offsets 0 to 7, and their keys cycle
    // through the three texts. Each payload is a one-field JSON object whose field name is the
    // key's text with its double quotes escaped. For example, i = 4 gives partition 0, offset 4,
    // key hostile.at(1) and {"that text":4}.
    for (int i = 0; i < 8; ++i)
        scene.clients->kafka->held[hostile.at(0)][i % 2].append(
            keyed(hostile.at(0), i % 2, i, hostile.at(i % 3).toUtf8(),
                  "{\"" + hostile.at(i % 3).toUtf8().replace('"', "\\\"") + "\":" + QByteArray::number(i) + "}"));
    scene.open(kafkaBroker(hostile.at(0)));
    scene.session->noteUnobservable(hostile.at(2), hostile.at(0));
    {
        Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 720), 0);
        settle(&ground);
        shooter.shoot("briefing", "hostile", &ground);
    }
    // The read comes after the briefing's shot, so the notes below work over the messages just
    // read from the hostile topic.
    scene.read(hostile.at(0));
    {
        Ground ground(new TopicNotes(scene.app.get(), scene.session.get()), QSize(400, 640), 0);
        shooter.shoot("notes", "hostile", &ground);
    }
    // Alone, not in the workspace: there the broker's own hostile name would be planted in the
    // sidebar's labels as well, and laying those out loads what they name. The group screen's room
    // in the workspace is audited in the other group states.
    Ground ground(new ConsumerGroupView(scene.app.get(), scene.session.get()), QSize(780, 700), 0);
    // The group view already exists when the group is selected and its detail is loaded.
    scene.selectGroup(hostile.at(0));
    shooter.shoot("group", "hostile", &ground);
}

// A user whose ACLs let it see one topic and no group: the briefing says the lists are the ACLs'.
void restrictedBriefing(ScreenShooter& shooter)
{
    Scene scene;
    scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 48210}, {0, 47102}})};
    // An empty operations list, where restrictedGroups gives one holding DESCRIBE.
    scene.clients->kafka->operations = QStringList();
    scene.open(kafkaBroker("Production EU"));
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 600), 0);
    settle(&ground);
    shooter.shoot("briefing", "restricted", &ground);
}

// A group listing one broker of three did not answer: the groups it did list, and that there may
// be more or fewer.
void partialGroupsBriefing(ScreenShooter& shooter)
{
    Scene scene;
    scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 48210}, {0, 47102}, {0, 51877}}),
                                                topic("orders.dlq", {{0, 312}}), topic("payments", {{0, 20400}})};
    scene.clients->kafka->listedGroups =
        QList<ConsumerGroup>{{"billing", "Stable", false}, {"fraud-check", "Empty", false}};
    // A single failure, error -185, so the listing returns two groups and one broker's failure
    // together.
    scene.clients->kafka->groupsFailures = {
        KafkaError(-185, "listing groups: broker 3 at broker-3:9092 did not answer within 10 s")};
    scene.open(kafkaBroker("Production EU"));
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 600), 0);
    settle(&ground);
    shooter.shoot("briefing", "partial-groups", &ground);
}

void emptyBriefing(ScreenShooter& shooter)
{
    Scene scene;
    scene.clients->kafka->listed = QList<Topic>{};
    scene.open(kafkaBroker("Local"));
    Ground ground(new BrokerBriefing(scene.app.get(), scene.session.get()), QSize(820, 420), 0);
    // Shot without settle, so no time is given to an entrance; the other briefings all wait in
    // settle.
    shooter.shoot("briefing", "empty", &ground);
}

// Twelve orders: ten agree, two carry the amount as text and one of them lacks the currency.
QList<Message> orders()
{
    QList<Message> list;
    // Twelve keys, one per order: customer-42 eight times, customer-7 twice, customer-9 and
    // customer-3 once each.
    const QByteArray keys[] = {"customer-42", "customer-42", "customer-42", "customer-42", "customer-42", "customer-42",
                               "customer-7",  "customer-9",  "customer-42", "customer-3",  "customer-42", "customer-7"};
    for (int i = 0; i < 12; ++i) {
        // The amount is the string "12.50" only at i = 3 and i = 8, and only i = 8 leaves out
        // currency. So i = 8 builds {"id":1008,"amount":"12.50"}, while i = 0 builds
        // {"id":1000,"amount":12.5,"currency":"EUR"}.
        QByteArray payload = QByteArray("{\"id\":") + QByteArray::number(1000 + i)
            + ",\"amount\":" + (i == 3 || i == 8 ? QByteArray("\"12.50\"") : QByteArray("12.5"))
            + (i == 8 ? QByteArray() : QByteArray(",\"currency\":\"EUR\"")) + "}";
        // Spread over partitions 0 to 2 by i % 3, with offsets 500 to 511; i = 8 lands on
        // partition 2 at offset 508.
        list.append(keyed("orders", i % 3, 500 + i, keys[i], payload));
    }
    return list;
}

// Each state gets a fresh scene: a three-partition orders topic, the given messages held under
// their own partitions, a read from the tail, then the notes at the given size.
void notes(ScreenShooter& shooter, const QString& state, const QList<Message>& messages, QSize size)
{
    Scene scene;
    Topic t = topic("orders", {{0, 600}, {0, 600}, {0, 600}});
    scene.clients->kafka->listed = QList<Topic>{t};
    // Messages are filed by their own partition(), so a caller's i % 3 decides which partition
    // holds each one.
    for (const Message& m : messages)
        scene.clients->kafka->held["orders"][m.partition()].append(m);
    scene.open(kafkaBroker());
    scene.read("orders");
    Ground ground(new TopicNotes(scene.app.get(), scene.session.get()), size, 0);
    shooter.shoot("notes", state, &ground);
}

void allNotes(ScreenShooter& shooter)
{
    notes(shooter, "drift", orders(), QSize(400, 640));
    QList<Message> same;
    // Twelve messages of a single shape, keyed region-0 to region-4 by i % 5, at offsets 700 to
    // 711.
    for (int i = 0; i < 12; ++i)
        same.append(keyed("orders", i % 3, 700 + i, "region-" + QByteArray::number(i % 5),
                          "{\"id\":" + QByteArray::number(i) + ",\"amount\":3}"));
    notes(shooter, "consistent", same, QSize(400, 520));
    // Two keyless messages, since {} is an empty key, which keyed turns into no key.
    notes(shooter, "too-few", {keyed("orders", 0, 1, {}, "{\"id\":1}"), keyed("orders", 1, 2, {}, "{\"id\":2}")},
          QSize(400, 420));

    // A queue whose messages each came with their own routing key.
    Scene scene;
    const Broker broker = rabbitBroker("Billing queues");
    scene.clients->rabbit = std::make_shared<FakeRabbit>(broker);
    scene.clients->rabbit->listing.queues = {queue("invoices", 12)};
    // All twelve sit on partition 0 at offsets 0 to 11, keyed invoice.4100 to invoice.4111.
    for (int i = 0; i < 12; ++i)
        scene.clients->rabbit->queued.append(keyed("invoices", 0, i, "invoice." + QByteArray::number(4100 + i),
                                                   "{\"id\":" + QByteArray::number(i) + ",\"amount\":3}"));
    scene.open(broker);
    // The read cost is accepted before the read, the same step the browser's consent screens take
    // before their "after" read.
    scene.session->setAcceptedRabbitReadCost(true);
    scene.read("invoices");
    Ground ground(new TopicNotes(scene.app.get(), scene.session.get()), QSize(400, 520), 0);
    shooter.shoot("notes", "rabbit-keys", &ground);
}

// Builds a drift by hand. majorityCount is sampled minus outliers, the outliers are named from
// orders/0/0 upward, and the first differences entries of the four below are kept. For example,
// drift(2, 9, 3) gives a majority of 7, the outliers orders/0/0 and orders/0/1, and the
// differences amount, currency and meta.source.
ShapeVerdict::Drift drift(qsizetype outliers, qsizetype sampled, qsizetype differences)
{
    ShapeVerdict::Drift d;
    d.sampled = sampled;
    d.majorityCount = sampled - outliers;
    for (qsizetype i = 0; i < outliers; ++i)
        d.outlierIDs << QString("orders/0/%1").arg(i);
    const QList<FieldDifference> all = {{"amount", JSONKind::number, JSONKind::string},
                                        {"currency", JSONKind::string, std::nullopt},
                                        {"meta.source", std::nullopt, JSONKind::object},
                                        {"items", JSONKind::array, JSONKind::null}};
    // mid(0, n) keeps the first n entries; the callers ask for 3 and 4.
    d.differences = all.mid(0, differences);
    return d;
}

void verdicts(ScreenShooter& shooter)
{
    // drift(5, 40, 4) gives a majority of 35, five outliers and all four differences.
    const QList<std::pair<QString, ShapeVerdict>> cases = {
        {"too-few", ShapeVerdict::notEnoughEvidence(3)},      {"consistent", ShapeVerdict::consistent(24)},
        {"no-majority", ShapeVerdict::noMajority(7, 3)},      {"drift", ShapeVerdict::drift(drift(2, 9, 3))},
        {"drift-more", ShapeVerdict::drift(drift(5, 40, 4))},
    };
    for (const auto& [state, verdict] : cases) {
        // Each bar sits on a 560-wide ground of fitted height with a 16-pixel margin; the Ground,
        // and the bar with it, is destroyed at the end of each pass.
        Ground ground(new VerdictBar(verdict, 0), QSize(560, 0), 16);
        shooter.shoot("verdict", state, &ground);
    }
}

void skews(ScreenShooter& shooter)
{
    // skewed has one partition at 9800 and one at 40 among others from 1100 to 1300. starved has
    // two partitions at 12 and 3 among others from 4800 to 5100. too-few and all-empty have only
    // three partitions each.
    const QList<std::pair<QString, Topic>> cases = {
        {"even", topic("orders", {{0, 4100}, {0, 3980}, {0, 4230}, {0, 4012}, {0, 3890}, {0, 4105}})},
        {"skewed", topic("clicks", {{0, 1200}, {0, 9800}, {0, 1100}, {0, 40}, {0, 1300}, {0, 1250}})},
        {"starved", topic("events", {{0, 5000}, {0, 4800}, {0, 12}, {0, 5100}, {0, 3}, {0, 4900}})},
        {"too-few", topic("tiny", {{0, 5}, {0, 4}, {0, 3}})},
        {"all-empty", topic("fresh", {{0, 0}, {0, 0}, {0, 0}})},
    };
    for (const auto& [state, t] : cases) {
        // The chart is built from PartitionSkew::verdict over the topic alone, with no session.
        Ground ground(new SkewChart(PartitionSkew::verdict(t)), QSize(560, 0), 16);
        shooter.shoot("skew", state, &ground);
    }
}

// One workspace serves eight group states, each reached by selectGroup. Each group is answered
// from descriptions, describeErrors or committedErrors, and sharers has none of these. vanished is
// selected although the listing leaves it out; only its describe error answers for it.
void groups(ScreenShooter& shooter)
{
    Scene scene;
    scene.clients->kafka->listed =
        QList<Topic>{topic("orders", {{0, 48210}, {0, 47102}, {0, 51877}}), topic("payments", {{0, 20400}, {0, 1200}})};
    scene.clients->kafka->listedGroups = QList<ConsumerGroup>{
        {"billing", "Stable", false}, {"archiver", "Empty", false},
        {"ghost", "Dead", false},     {"modern", "Stable", false, ConsumerGroup::Protocol::consumer},
        {"locked", "Empty", false},   {"sharers", "Stable", false, ConsumerGroup::Protocol::other},
        {"fresh", "Empty", false}};
    GroupDescription billing{"billing", "Stable", "range", "broker-2:9092", {}};
    billing.members = {
        {"consumer-1-6c1f",
         "billing-worker-1",
         "/10.0.4.17",
         std::nullopt,
         {{"orders", 0}, {"orders", 1}, {"payments", 0}}},
        {"consumer-2-91ab", "billing-worker-2", "/10.0.4.18", QString("billing-2"), {{"orders", 2}, {"payments", 1}}}};
    scene.clients->kafka->descriptions.insert("billing", billing);
    // Against the listing's second figures, billing's commits on orders/1 and orders/2 stand 2052
    // and 12000 below 47102 and 51877. Its commits on orders/0 and both payments partitions equal
    // theirs.
    scene.clients->kafka->commits.insert("billing",
                                         {{{"orders", 0}, 48210},
                                          {{"orders", 1}, 45050},
                                          {{"orders", 2}, 39877},
                                          {{"payments", 0}, 20400},
                                          {{"payments", 1}, 1200}});
    scene.clients->kafka->descriptions.insert("archiver", {"archiver", "Empty", "", "broker-1:9092", {}});
    // archiver also commits on returns/0, a topic the listing leaves out; its orders/0 commit sits
    // 8210 below 48210.
    scene.clients->kafka->commits.insert(
        "archiver", {{{"orders", 0}, 40000}, {{"orders", 1}, 47102}, {{"orders", 2}, 51877}, {{"returns", 0}, 88}});
    scene.clients->kafka->describeErrors.insert("ghost",
                                                KafkaError(15, "describing group ghost: coordinator not available"));
    scene.clients->kafka->describeErrors.insert("vanished",
                                                KafkaError(69, "describing group vanished: group id not found"));
    // A group of the new consumer protocol, described as a classic one is.
    GroupDescription modern{"modern", "Stable", "uniform", "broker-1:9092", {}};
    modern.members = {
        {"Zk3v9QxTRfW1aLrBq2mN8A", "ledger-sync", "/10.0.4.31", std::nullopt, {{"orders", 0}, {"orders", 1}}}};
    scene.clients->kafka->descriptions.insert("modern", modern);
    scene.clients->kafka->commits.insert("modern", {{{"orders", 0}, 48210}, {{"orders", 1}, 47102}});
    // Committed offsets that would not read: unknown, not a group that never committed.
    scene.clients->kafka->descriptions.insert("locked", {"locked", "Empty", "", "broker-1:9092", {}});
    scene.clients->kafka->committedErrors.insert(
        "locked",
        KafkaError(30, LocalText::of("%@: the request failed", LocalText::of("reading %@'s offsets", "locked")),
                   QStringLiteral("Broker: Group authorization failed")));
    // Known to the broker, never committed.
    scene.clients->kafka->descriptions.insert("fresh", {"fresh", "Empty", "", "broker-1:9092", {}});
    scene.open(kafkaBroker());

    // The workspace itself is shot, not a Ground, and the same widget serves every state below.
    std::unique_ptr<QWidget> workspace(inWorkspace(scene.app.get(), scene.session.get()));
    QWidget& ground = *workspace;
    scene.selectGroup("billing");
    shooter.shoot("group", "stable-lagging", &ground);
    scene.selectGroup("archiver");
    shooter.shoot("group", "empty", &ground);
    scene.selectGroup("ghost");
    shooter.shoot("group", "never-committed", &ground);
    scene.selectGroup("vanished");
    shooter.shoot("group", "describe-failed", &ground);
    scene.selectGroup("modern");
    shooter.shoot("group", "new-protocol", &ground);
    scene.selectGroup("locked");
    shooter.shoot("group", "offsets-unread", &ground);
    scene.selectGroup("sharers");
    shooter.shoot("group", "other-kind", &ground);
    scene.selectGroup("fresh");
    shooter.shoot("group", "nothing-committed", &ground);

    // Moved to the start of orders while its screen is open: read again, it stands at the start.
    scene.selectGroup("archiver");
    const Topic orders = scene.session->topics().first();
    // The fake's commits are set to zero before resetOffsets, so the read after the move finds
    // them; returns/0 keeps 88.
    scene.clients->kafka->commits.insert(
        "archiver", {{{"orders", 0}, 0}, {{"orders", 1}, 0}, {{"orders", 2}, 0}, {{"returns", 0}, 88}});
    // syncWait blocks until the reset ends, so the shot shows the group after the move.
    syncWait(scene.session->resetOffsets("archiver", orders, std::nullopt, "replay the day"));
    shooter.shoot("group", "moved", &ground);
}

// A user whose ACLs govern it: the broker leaves out the offsets on topics it may not describe, so
// a verdict on the rest says so; where the question itself failed, nothing shown is no verdict.
void restrictedGroups(ScreenShooter& shooter)
{
    // Two fresh scenes. With operations holding DESCRIBE, billing is shot; with the operations
    // question failing with -185, archiver is shot.
    for (const bool failed : {false, true}) {
        Scene scene;
        scene.clients->kafka->listed = QList<Topic>{topic("orders", {{0, 48210}, {0, 47102}})};
        scene.clients->kafka->listedGroups =
            QList<ConsumerGroup>{{"billing", "Stable", false}, {"archiver", "Empty", false}};
        GroupDescription billing{"billing", "Stable", "range", "broker-2:9092", {}};
        // billing is assigned payroll/0, a topic the listing leaves out and no commit covers,
        // while its orders commits equal 48210 and 47102.
        billing.members = {{"consumer-1-6c1f",
                            "billing-worker-1",
                            "/10.0.4.17",
                            std::nullopt,
                            {{"orders", 0}, {"orders", 1}, {"payroll", 0}}}};
        scene.clients->kafka->descriptions.insert("billing", billing);
        scene.clients->kafka->commits.insert("billing", {{{"orders", 0}, 48210}, {{"orders", 1}, 47102}});
        scene.clients->kafka->descriptions.insert("archiver", {"archiver", "Empty", "", "broker-1:9092", {}});
        if (failed)
            scene.clients->kafka->operationsError =
                KafkaError(-185, "describing the cluster: the broker did not answer within 10 s");
        else
            scene.clients->kafka->operations = QStringList{"DESCRIBE"};
        scene.open(kafkaBroker());
        // Each pass builds its own workspace and drops it at the end of the loop body.
        std::unique_ptr<QWidget> workspace(inWorkspace(scene.app.get(), scene.session.get()));
        scene.selectGroup(failed ? "archiver" : "billing");
        shooter.shoot("group", failed ? "acl-unasked" : "acl-caught-up", workspace.get());
    }
}

} // namespace

void shootCasework(ScreenShooter& shooter)
{
    // Reduce motion is switched on, and the brand is configured with the sunset accent, before any
    // screen here is built.
    AccessibilitySettings& a11y = AccessibilitySettings::instance();
    a11y.setReduceMotion(true);
    Brand::configure(BrandConfig(PrefsStore("tessaron", UserDefaults::standard()), "accentTheme", AppArtwork::appIcon(),
                                 "tray.full.fill", AccentTheme::sunset));
    // Each helper builds its own Scene and fakes; only the settings above are shared among them.
    kafkaBriefing(shooter);
    rabbitBriefing(shooter);
    rabbitBriefingUncounted(shooter);
    emptyBriefing(shooter);
    restrictedBriefing(shooter);
    partialGroupsBriefing(shooter);
    hostileCasework(shooter);
    allNotes(shooter);
    verdicts(shooter);
    skews(shooter);
    groups(shooter);
    restrictedGroups(shooter);
}

} // namespace tessaron
