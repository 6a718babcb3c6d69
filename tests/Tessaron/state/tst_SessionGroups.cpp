// The group inspection on its own: a load's answer reaches the group screen only while it is the
// newest load, no reset came after it and its group is still the one selected.
#include "support/SessionFakes.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionGroups.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionSelection.h"
#include "TessaronCore/analysis/GroupVerdict.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

GroupDescription described(const QString& id, const QString& state = "Stable")
{
    GroupMember member;
    member.id = "member-1";
    member.assigned = {{"orders", 0}};
    return GroupDescription{id, state, "range", QString("broker:9092"), {member}};
}

// What the facts say of topics the broker hides.
QList<Unobservable> saidHidden(const SessionFacts& facts)
{
    QList<Unobservable> hidden;
    for (const Unobservable& fact : facts.unobservable()) {
        if (fact.reason.contains("hides"))
            hidden.append(fact);
    }
    return hidden;
}

struct Fixture {
    SessionFacts facts;
    SessionSelection selection;
    SessionListing listing{QUuid::createUuid(), facts};
    SessionGroups groups{facts, selection, listing};
    std::shared_ptr<FakeKafka> kafka = std::make_shared<FakeKafka>();
    SessionConnection connection = SessionConnection::ofKafka(kafka);

    Fixture()
    {
        kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        kafka->listedGroups = QList<ConsumerGroup>{ConsumerGroup{"audit", "Stable"}, ConsumerGroup{"billing", "Empty"}};
        kafka->descriptions.insert("audit", described("audit"));
        kafka->descriptions.insert("billing", described("billing", "Empty"));
        kafka->commits.insert("audit", {{{"orders", 0}, 4}});
        kafka->commits.insert("billing", {{{"orders", 0}, 7}});
        syncWait(listing.load(connection));
    }
};

} // namespace

class TestSessionGroups : public QObject {
    Q_OBJECT
private slots:
    void aLateLoadIsDroppedForTheNewerOne()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        const std::shared_ptr<Gate> first = f.kafka->gates.hold("committed audit");
        auto older = f.groups.load(f.connection);
        QVERIFY(f.groups.isLoadingGroup());
        f.kafka->gates.hold("committed audit")->release();
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupDetail()->positions.first().committed, int64_t(4));

        f.kafka->commits.insert("audit", {{{"orders", 0}, 1}});
        QSignalSpy detail(&f.groups, &SessionGroups::groupDetailChanged);
        QSignalSpy loading(&f.groups, &SessionGroups::isLoadingGroupChanged);
        first->release();
        syncWait(std::move(older));
        QCOMPARE(f.groups.groupDetail()->positions.first().committed, int64_t(4));
        QCOMPARE(detail.count(), 0);
        QCOMPARE(loading.count(), 0);
    }

    // Another group selected while the broker describes the first: nothing of the first reaches the
    // screen, and its flag comes down.
    void aGroupNoLongerSelectedNeverReachesTheOneThatIs()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        const std::shared_ptr<Gate> describing = f.kafka->gates.hold("describe audit");
        auto loading = f.groups.load(f.connection);
        f.selection.setGroup(QString("billing"));
        describing->release();
        syncWait(std::move(loading));
        QVERIFY(!f.groups.groupDetail());
        QVERIFY(!f.groups.isLoadingGroup());

        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupDetail()->id, QString("billing"));
        // No group selected: the detail goes without asking the broker.
        f.kafka->calls.clear();
        f.selection.setGroup(std::nullopt);
        syncWait(f.groups.load(f.connection));
        QVERIFY(!f.groups.groupDetail());
        QVERIFY(f.kafka->calls.isEmpty());
    }

    // A listing refreshed while a group loads is the listing's business; a reset is the group's.
    void aListingLeavesTheLoadAloneAResetDropsIt()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        const std::shared_ptr<Gate> ends = f.kafka->gates.hold("watermarks orders");
        auto loading = f.groups.load(f.connection);
        const std::shared_ptr<Gate> listed = f.kafka->gates.hold("topics");
        auto listing = f.listing.load(f.connection);
        ends->release();
        syncWait(std::move(loading));
        QVERIFY(f.groups.groupDetail());
        QCOMPARE(f.groups.groupDetail()->positions.first().end, std::optional<int64_t>(9));
        listed->release();
        syncWait(std::move(listing));

        f.selection.setGroup(QString("billing"));
        const std::shared_ptr<Gate> describing = f.kafka->gates.hold("describe billing");
        auto dropped = f.groups.load(f.connection);
        const quint64 before = f.groups.generation();
        f.groups.reset();
        QVERIFY(f.groups.generation() > before);
        describing->release();
        syncWait(std::move(dropped));
        QCOMPARE(f.groups.groupDetail()->id, QString("audit"));
    }

    // Shown figures stay due until a load begun after the write answers without a lost
    // connection; another group's selection or a closed connection owes nothing.
    void aWrittenOrCutGroupIsDueUntilALaterLoadAnswers()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        syncWait(f.groups.load(f.connection));
        QVERIFY(!f.groups.isDue());

        // A load begun before the write answers after it: still due.
        const std::shared_ptr<Gate> held = f.kafka->gates.hold("describe audit");
        auto early = f.groups.load(f.connection);
        f.groups.noteWritten("audit");
        held->release();
        syncWait(std::move(early));
        QVERIFY(f.groups.groupDetail());
        QVERIFY(f.groups.isDue());

        // Cut by the lost connection: due again however late it began.
        f.kafka->gates.hold("describe audit")->release();
        f.kafka->describeErrors.insert("audit", KafkaError(-185, "the broker stopped answering"));
        syncWait(f.groups.load(f.connection));
        QVERIFY(f.groups.isDue());
        f.kafka->describeErrors.clear();
        f.kafka->watermarkErrors.insert("orders", KafkaError(-185, "the broker stopped answering"));
        syncWait(f.groups.load(f.connection));
        QVERIFY(f.groups.isDue());
        f.kafka->watermarkErrors.clear();
        syncWait(f.groups.load(f.connection));
        QVERIFY(!f.groups.isDue());

        f.groups.noteWritten("audit");
        f.selection.setGroup(QString("billing"));
        QVERIFY(!f.groups.isDue());
        f.selection.setGroup(QString("audit"));
        QVERIFY(f.groups.isDue());
        f.groups.reset();
        QVERIFY(!f.groups.isDue());
    }

    // A lost connection while describing is the session's fact, and the positions are then unknown
    // rather than asked again.
    void aLostConnectionGoesToTheFacts()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        f.kafka->describeErrors.insert("audit", KafkaError(-185, "the broker stopped answering"));
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.facts.lostConnection(), std::optional<QString>("the broker stopped answering"));
        QVERIFY(!f.kafka->calls.contains("committed audit"));
        QVERIFY(f.groups.groupDetail()->positionsUnknown);
        QVERIFY(f.groups.groupDetail()->membersUnknown);
        QCOMPARE(f.groups.groupBlindSpots().size(), 2);
        QCOMPARE(f.groups.groupDetail()->state, QString());
    }

    // A coordinator that refused the connection says nothing of the group's state now: not the Empty
    // a listing kept from before. One that answered without the members lists the state as it is.
    void aStateNobodyCouldTellIsUnknown()
    {
        Fixture f;
        f.selection.setGroup(QString("billing"));
        f.kafka->describeErrors.insert("billing", KafkaError(KafkaError::partlyUnanswered, "broker 1 refused"));
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupDetail()->state, QString());
        f.kafka->describeErrors.insert("billing", KafkaError(KafkaReading::membersUnreadableCode, "described as Dead"));
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupDetail()->state, QString("Empty"));
    }

    // A group that could not be described is told as the client said it, in the language in force
    // then, and again after a switch.
    void aGroupThatFailsIsToldInTheLanguageInForce()
    {
        Fixture f;
        const auto restore = qScopeGuard([] { UserDefaults::standard().setString(Prefs::language, "en"); });
        UserDefaults::standard().setString(Prefs::language, "en");
        f.selection.setGroup(QString("ghost"));
        f.kafka->describeErrors.insert(
            "ghost",
            KafkaError(-1,
                       LocalText::of("%@: the broker returned no description",
                                     LocalText::of("describing %@", QStringLiteral("ghost")))));
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupFailure(),
                 std::optional<QString>("describing ghost: the broker returned no description"));
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCOMPARE(f.groups.groupFailure(),
                 std::optional<QString>("descrevendo ghost: o broker não devolveu nenhuma descrição"));
    }

    // Partitions whose committed offsets answered with an error are unknown positions, never a
    // group that committed nothing.
    void offsetsThatAnsweredWithAnErrorAreUnknownPositions()
    {
        Fixture f;
        f.selection.setGroup(QString("audit"));
        f.kafka->commits.insert("audit", {});
        f.kafka->unreadCommits.insert("audit",
                                      {{{"orders", 0}, QString("reading audit's offsets: Broker: Not coordinator")}});
        syncWait(f.groups.load(f.connection));
        QCOMPARE(f.groups.groupDetail()->unreadPositions, 1);
        QCOMPARE(GroupVerdict::verdict(*f.groups.groupDetail()), GroupVerdict::cannotSee(0));
        QCOMPARE(f.groups.groupBlindSpots().size(), 1);
        QVERIFY(f.groups.groupBlindSpots().first().reason.contains("Not coordinator"));
    }

    // ACLs govern the user: its offsets may be filtered, and a topic the group names that the
    // listing lacks is one the broker hides from it.
    void aRestrictedUserIsToldWhatItsAclsHide()
    {
        Fixture f;
        f.kafka->operations = QStringList{"DESCRIBE"};
        f.kafka->commits.insert("audit", {});
        GroupDescription description = described("audit");
        description.members.first().assigned = {{"orders", 0}, {"payroll", 0}};
        f.kafka->descriptions.insert("audit", description);
        syncWait(f.listing.load(f.connection));
        f.selection.setGroup(QString("audit"));
        syncWait(f.groups.load(f.connection));
        QVERIFY(f.groups.groupDetail()->positionsFiltered);
        QVERIFY(GroupVerdict::verdict(*f.groups.groupDetail()).filtered());
        QVERIFY(f.facts.unobservable().contains(
            Unobservable{"Topics",
                         "The broker hides topics from this user: group ⁨audit⁩ names "
                         "⁨payroll⁩, which isn't listed."}));

        // The sidebar's listing shows the topic: what was said of it is withdrawn.
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}}), topic("payroll", {{0, 1}})};
        syncWait(f.listing.load(f.connection));
        QVERIFY(saidHidden(f.facts).isEmpty());

        // Without ACLs in the way, an unlisted topic is one deleted or made since: nothing is said.
        Fixture open;
        open.kafka->descriptions.insert("audit", description);
        open.selection.setGroup(QString("audit"));
        syncWait(open.groups.load(open.connection));
        QVERIFY(!open.groups.groupDetail()->positionsFiltered);
        QVERIFY(open.facts.unobservable().isEmpty());
    }

    // A topic made after the sidebar's listing is named by a group: the topics are listed again
    // after the group's positions were read, and only what that listing lacks is said hidden. Unlisted
    // again (the question failed), nothing is said.
    void aTopicMadeSinceTheListingIsNotSaidHidden()
    {
        Fixture f;
        f.kafka->operations = QStringList{"DESCRIBE"};
        syncWait(f.listing.load(f.connection));
        f.kafka->commits.insert("audit", {{{"orders", 0}, 4}, {{"t-new", 0}, 1}});
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}}), topic("t-new", {{0, 2}})};
        f.selection.setGroup(QString("audit"));
        f.kafka->calls.clear();
        syncWait(f.groups.load(f.connection));
        auto hidden = [&] { return saidHidden(f.facts); };
        QVERIFY(hidden().isEmpty());
        QCOMPARE(f.kafka->calls.count("topics"), 1);

        // Deleted since, it is not listed again: said now, of a listing newer than the positions.
        f.kafka->listed = QList<Topic>{topic("orders", {{0, 9}})};
        syncWait(f.groups.load(f.connection));
        QCOMPARE(hidden().size(), 1);
        QVERIFY(hidden().first().reason.contains("t-new"));

        // Said in the language in force.
        {
            const auto restore = qScopeGuard([] { UserDefaults::standard().setString(Prefs::language, "en"); });
            UserDefaults::standard().setString(Prefs::language, "pt");
            QCOMPARE(hidden().size(), 0);
            QCOMPARE(f.facts.unobservable().size(), 2);
        }
        QCOMPARE(hidden().size(), 1);

        // A failed listing proves nothing: what was said stays, and nothing new is said.
        f.kafka->topicsError = KafkaError(-1, "listing topics: refused");
        f.kafka->commits.insert("audit", {{{"orders", 0}, 4}, {{"t-new", 0}, 1}, {{"t-other", 0}, 1}});
        syncWait(f.groups.load(f.connection));
        QCOMPARE(hidden().size(), 1);
        QVERIFY(!hidden().first().reason.contains("t-other"));
        QVERIFY(hidden().first().reason.contains("t-new"));

        // Asked again of a group whose positions name only listed topics, it is withdrawn.
        f.kafka->topicsError.reset();
        f.kafka->commits.insert("audit", {{{"orders", 0}, 4}});
        syncWait(f.groups.load(f.connection));
        QVERIFY(hidden().isEmpty());
    }

    // A verdict on the offsets a restricted user could see is one on part of the group; when the
    // question whether ACLs govern the user failed, that share is unknown, never the whole.
    void aVerdictOnWhatTheAclsMayHideSaysSo()
    {
        // Caught up on what it sees: audit committed at the end of orders.
        Fixture restricted;
        restricted.kafka->operations = QStringList{"DESCRIBE"};
        restricted.kafka->commits.insert("audit", {{{"orders", 0}, 9}});
        syncWait(restricted.listing.load(restricted.connection));
        restricted.selection.setGroup(QString("audit"));
        syncWait(restricted.groups.load(restricted.connection));
        const GroupVerdict seen = GroupVerdict::verdict(*restricted.groups.groupDetail());
        QCOMPARE(seen.tag(), GroupVerdict::Case::caughtUp);
        QCOMPARE(seen.view(), GroupVerdict::View::filtered);

        Fixture failed;
        failed.kafka->operationsError = KafkaError(-185, "describing the cluster: timed out");
        failed.kafka->commits.insert("audit", {});
        syncWait(failed.listing.load(failed.connection));
        QVERIFY(failed.listing.topicsFilterUnknown());
        QVERIFY(!failed.listing.topicsFiltered());
        failed.selection.setGroup(QString("audit"));
        syncWait(failed.groups.load(failed.connection));
        QVERIFY(failed.groups.groupDetail()->positionsFilterUnknown);
        const GroupVerdict unknown = GroupVerdict::verdict(*failed.groups.groupDetail());
        QCOMPARE(unknown.tag(), GroupVerdict::Case::neverCommitted);
        QCOMPARE(unknown.view(), GroupVerdict::View::unasked);

        // Asked again with an answer: the doubt goes.
        failed.kafka->operationsError.reset();
        QSignalSpy listed(&failed.listing, &SessionListing::topicsListedChanged);
        syncWait(failed.listing.load(failed.connection));
        QVERIFY(!failed.listing.topicsFilterUnknown());
        QVERIFY(listed.count() >= 1);
        syncWait(failed.groups.load(failed.connection));
        QCOMPARE(GroupVerdict::verdict(*failed.groups.groupDetail()), GroupVerdict::neverCommitted(1));
    }
};

QTEST_GUILESS_MAIN(TestSessionGroups)
#include "tst_SessionGroups.moc"
