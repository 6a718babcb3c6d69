// Connection tests and sessions that sign in to a real broker. Skipped unless
// scripts/services/kafka.service.sh started one.
#include "support/LiveKafka.h"
#include "support/SyncWait.h"

#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/state/SessionReading.h"
#include "TessaronCore/analysis/GroupVerdict.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }

QStringList subjectsOf(const QList<Unobservable>& facts)
{
    QStringList subjects;
    for (const Unobservable& fact : facts)
        subjects << fact.subject;
    return subjects;
}

Broker signingIn(const QString& user)
{
    Broker broker = LiveKafka(env("TESSARON_TEST_KAFKA_SASL_BOOTSTRAP").toUtf8()).broker();
    broker.security = BrokerSecurity::saslPlaintext;
    broker.saslMechanism = QStringLiteral("SCRAM-SHA-256");
    broker.username = user;
    return broker;
}

} // namespace

class TestSessionSecuredLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (env("TESSARON_TEST_KAFKA_SASL_BOOTSTRAP").isEmpty())
            QSKIP("the broker's SASL listener is not named (scripts/services/kafka.service.sh names it)");
        LiveKafka live(LiveKafka::bootstrapFromEnvironment());
        live.createTopic(env("TESSARON_TEST_KAFKA_READER_TOPIC"), 1, {});
        live.createTopic(env("TESSARON_TEST_KAFKA_GLIMPSE_TOPIC"), 1, {{0, "not for the reader"}});
        QFile::remove(AppSupport::url(AppState::brokersFileName));
    }

    void aWrongPasswordIsNamedAndNothingIsKept()
    {
        AppState app;
        const QList<Broker> before = app.brokers();
        const AppState::TestResult result =
            syncWait(app.test(signingIn(env("TESSARON_TEST_KAFKA_ADMIN_USER")), QStringLiteral("not-the-password")));
        QVERIFY(result.isRefused());
        QVERIFY2(result.reason().startsWith("listing topics: the broker refused the user name or password"),
                 qPrintable(result.reason()));
        // In Portuguese the sentence is wholly Portuguese; the library's words come after it, marked.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        const QString portuguese = result.reason();
        UserDefaults::standard().remove(Prefs::language);
        QVERIFY2(portuguese.startsWith("listando os tópicos: o broker recusou o nome de usuário ou a senha (nas "
                                       "palavras da librdkafka: "),
                 qPrintable(portuguese));
        QVERIFY2(portuguese.contains("Authentication failed"), qPrintable(portuguese));
        QCOMPARE(app.brokers(), before);
        QVERIFY(!QFile::exists(AppSupport::url(AppState::brokersFileName)));
    }

    void anAdministratorsListingsAreWhole()
    {
        BrokerSession session(signingIn(env("TESSARON_TEST_KAFKA_ADMIN_USER")),
                              env("TESSARON_TEST_KAFKA_ADMIN_PASSWORD"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(session.topicsListed());
        QVERIFY(!session.topicsFiltered());
        QVERIFY(!session.groupsFiltered());
    }

    void aRestrictedUserKeepsItsConnection()
    {
        // Its listings are what its ACLs let it describe; a group it may not describe is the broker's
        // refusal, not a lost connection.
        BrokerSession session(signingIn(env("TESSARON_TEST_KAFKA_READER_USER")),
                              env("TESSARON_TEST_KAFKA_READER_PASSWORD"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(!session.connectionError());
        QVERIFY2(!session.lostConnection(), qPrintable(session.lostConnection().value_or(QString())));
        QStringList names;
        for (const Topic& topic : session.topics())
            names << topic.name;
        names.sort();
        QCOMPARE(names,
                 (QStringList{env("TESSARON_TEST_KAFKA_GLIMPSE_TOPIC"), env("TESSARON_TEST_KAFKA_READER_TOPIC")}));
        // The broker lists only what the user may describe and says nothing of the rest: a
        // filtered listing, never a lost connection, and the session knows it is filtered.
        QVERIFY(!session.lostConnection());
        QVERIFY(session.topicsFiltered());
        QVERIFY(session.groupsFiltered());
        // Said where the sidebar shows what can't be seen, each listing by the right that filters it.
        QVERIFY(subjectsOf(session.unobservable()).contains("Topics"));
        QVERIFY(subjectsOf(session.unobservable()).contains("Consumer groups"));

        // A topic it may see but not read: refused, and said so, not "nothing came back".
        session.setSelectedTopic(env("TESSARON_TEST_KAFKA_GLIMPSE_TOPIC"));
        syncWait(session.readLatest());
        QVERIFY(session.messages().isEmpty());
        QVERIFY(!session.lostConnection());
        QVERIFY(session.readRefused());
        // The refusal is the topic's, said as the pane says it, never in the library's words.
        QVERIFY(session.unobservable().contains(
            Unobservable{env("TESSARON_TEST_KAFKA_GLIMPSE_TOPIC"), SessionReading::refusedReadReason()}));
        for (const Unobservable& fact : session.unobservable())
            QVERIFY2(!fact.reason.contains("authorization failed", Qt::CaseInsensitive), qPrintable(fact.reason));
        // The topic it may read is read as any other.
        session.setSelectedTopic(env("TESSARON_TEST_KAFKA_READER_TOPIC"));
        syncWait(session.readLatest());
        QVERIFY(!session.readRefused());

        session.setSelectedGroup(QStringLiteral("tessaron-secured-group"));
        syncWait(session.loadGroupDetail());
        QVERIFY(!session.lostConnection());
        QVERIFY2(session.groupFailure() && session.groupFailure()->contains("authorization", Qt::CaseInsensitive),
                 qPrintable(session.groupFailure().value_or(QString())));
    }

    // A monitoring user may describe the cluster, so every group is listed to it; its topics are
    // still only those it may describe, and the broker leaves the offsets on any other out of a
    // group's answer without saying so.
    void aMonitoringUserIsToldWhatItsAclsMayHide()
    {
        if (env("TESSARON_TEST_KAFKA_WATCHER_USER").isEmpty())
            QSKIP("the broker's monitoring user is not named (scripts/services/kafka.service.sh names it)");
        const QString group = env("TESSARON_TEST_KAFKA_WATCHED_GROUP");
        const QString hidden = QStringLiteral("tessaron-unwatched-") + QUuid::createUuid().toString(QUuid::Id128);
        const QString seen = env("TESSARON_TEST_KAFKA_READER_TOPIC");
        LiveKafka live(LiveKafka::bootstrapFromEnvironment());
        // The services' group outlives a run: an earlier run's commit on the seen topic would show.
        live.forgetCommits(group, seen, 1);
        live.createTopic(hidden, 1, {{0, "a"}, {0, "b"}});
        live.commitAsSimple(group, hidden, {{0, 2}});

        BrokerSession session(signingIn(env("TESSARON_TEST_KAFKA_WATCHER_USER")),
                              env("TESSARON_TEST_KAFKA_WATCHER_PASSWORD"), std::nullopt, std::nullopt);
        syncWait(session.connectBroker());
        QVERIFY(!session.lostConnection());
        QVERIFY(session.topicsFiltered());
        QVERIFY(!session.groupsFiltered());
        QStringList names;
        for (const Topic& topic : session.topics())
            names << topic.name;
        QCOMPARE(names, QStringList{env("TESSARON_TEST_KAFKA_READER_TOPIC")});
        QVERIFY(std::any_of(session.groups().cbegin(), session.groups().cend(),
                            [&](const ConsumerGroup& g) { return g.id == group; }));
        QCOMPARE(subjectsOf(session.unobservable()), QStringList{"Topics"});

        // Its one commit is on a topic the watcher may not describe: nothing shown, never "nothing
        // committed".
        session.setSelectedGroup(group);
        syncWait(session.loadGroupDetail());
        QVERIFY2(!session.groupFailure(), qPrintable(session.groupFailure().value_or(QString())));
        QVERIFY(session.groupDetail()->positions.isEmpty());
        QVERIFY(GroupVerdict::verdict(*session.groupDetail()).filtered());

        // The administrator is shown the commit the watcher's answer left out.
        BrokerSession admin(signingIn(env("TESSARON_TEST_KAFKA_ADMIN_USER")), env("TESSARON_TEST_KAFKA_ADMIN_PASSWORD"),
                            std::nullopt, std::nullopt);
        syncWait(admin.connectBroker());
        admin.setSelectedGroup(group);
        syncWait(admin.loadGroupDetail());
        QCOMPARE(admin.groupDetail()->topics(), QStringList{hidden});
        QVERIFY(!GroupVerdict::verdict(*admin.groupDetail()).filtered());

        // Read to the end on the topic the watcher may describe, with its other commit still left
        // out: a verdict on what the watcher sees, never the group's all-clear.
        live.commitAsSimple(group, seen, {{0, live.watermarks(seen, 0).second}});
        syncWait(session.loadGroupDetail());
        QCOMPARE(session.groupDetail()->topics(), QStringList{seen});
        const GroupVerdict partial = GroupVerdict::verdict(*session.groupDetail());
        QVERIFY(partial.tag() == GroupVerdict::Case::nobodyHomeCaughtUp
                || partial.tag() == GroupVerdict::Case::caughtUp);
        QCOMPARE(partial.view(), GroupVerdict::View::filtered);
        syncWait(admin.loadGroupDetail());
        QCOMPARE(GroupVerdict::verdict(*admin.groupDetail()).view(), GroupVerdict::View::whole);
        live.deleteTopic(hidden);
    }
};

QTEST_GUILESS_MAIN(TestSessionSecuredLive)
#include "tst_SessionSecuredLive.moc"
