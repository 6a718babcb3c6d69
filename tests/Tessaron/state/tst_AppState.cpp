/*
 * Exercises AppState, which holds the broker list, the open sessions with their selection, the
 * picker and editing flags, and the current action, mostly against the client factory in
 * m_clients, whose recorded calls, passwords and settable errors the cases read back. The broker
 * list is kept in a JSON file under the application-support folder, and several cases make that
 * path a directory so that writing fails. Secrets go to the system keyring under accounts derived
 * from each broker's id, on a separate queue. For that reason save, test and registryPassword
 * return futures that the cases resolve with syncWait, and later effects are awaited with the
 * QTRY_ macros. save and remove report failure as an optional message, where an empty value means
 * success.
 */
#include "support/Keyring.h"
#include "support/SessionFakes.h"

#include "Tessaron/state/AppState.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinInfra/keychain/Keychain.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QProcess>
#include <QHostAddress>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace tessaron;
using testing::keyringReachable;
using namespace tessaron::fakes;

namespace { } // namespace

class TestAppState : public QObject {
    Q_OBJECT
private:
    // Recreated for every case by init, so calls, listings and errors set in one case never reach
    // the next.
    std::shared_ptr<FakeFactory> m_clients;

    // The path where AppState keeps its broker list; tests both read it and block it.
    static QString brokersPath() { return AppSupport::url(AppState::brokersFileName); }

private slots:
    void init()
    {
        // Both removals are needed because a case may leave either a file or a directory at this
        // path, and a leftover directory would make every later save fail.
        QFile::remove(brokersPath());
        QDir(brokersPath()).removeRecursively();
        m_clients = std::make_shared<FakeFactory>();
        // An empty listing by default, so a connect finds no topics unless a case sets some.
        m_clients->kafka->listed = QList<Topic>();
    }

    // Every change signal of the published state belongs to a readable property, so a binding
    // (and anything else going by the meta-object) sees every published value.
    void everyPublishedValueIsAProperty()
    {
        // The offsets skip QObject's own properties and methods, so only what each class declares
        // itself is checked.
        for (const QMetaObject* meta : {&AppState::staticMetaObject, &BrokerSession::staticMetaObject}) {
            QSet<QByteArray> notifying;
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                QVERIFY2(property.isReadable() && property.hasNotifySignal(), property.name());
                // Each notify signal must be named after its property plus "Changed". The later
                // loop relies on this to match every "…Changed" signal back to a property.
                QCOMPARE(property.notifySignal().name(), QByteArray(property.name()) + "Changed");
                notifying.insert(property.notifySignal().name());
            }
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
                    QVERIFY2(notifying.contains(method.name()), method.name().constData());
            }
        }
    }

    void startsFromTheFileOrTheDefaultBroker()
    {
        AppState fresh(m_clients);
        // With no file on disk, the list holds the single built-in Local broker.
        QCOMPARE(fresh.brokers().size(), 1);
        const Broker local = fresh.brokers().first();
        QCOMPARE(local.name, QString("Local"));
        QCOMPARE(local.kind, BrokerKind(BrokerKind::kafka));
        QCOMPARE(local.bootstrap, QString("localhost:19092"));
        QCOMPARE(local.saslMechanism, QString("PLAIN"));
        // Merely reading the default must not create the file.
        QVERIFY(!QFile::exists(brokersPath())); // not written until something changes

        QFile file(brokersPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[]");
        file.close();
        // An existing file wins even when it holds an empty array, so the user can delete Local
        // for good.
        AppState empty(m_clients);
        QVERIFY(empty.brokers().isEmpty());
    }

    void savingKeepsPlacesAndReportsAFileThatCannotBeWritten()
    {
        AppState state(m_clients);
        Broker a = kafkaBroker("a"), b = kafkaBroker("b");
        // A result with no value means the save succeeded; both new brokers are appended after
        // Local.
        QVERIFY(!syncWait(state.save(a, std::nullopt)));
        QVERIFY(!syncWait(state.save(b, std::nullopt)));
        a.name = "a2";
        state.setEditing(a);
        QSignalSpy brokersChanged(&state, &AppState::brokersChanged);
        // Saving a broker whose id is already listed replaces it in place, so a2 keeps a's
        // position, and exactly one brokersChanged fires.
        QVERIFY(!syncWait(state.save(a, std::nullopt)));
        QCOMPARE(brokersChanged.count(), 1);
        QVERIFY(!state.editing());
        QCOMPARE(namesOf(state.brokers()), (QStringList{"Local", "a2", "b"}));
        // A second AppState reading the same file sees the same order, which shows the save
        // reached disk.
        QCOMPARE(namesOf(AppState(m_clients).brokers()), (QStringList{"Local", "a2", "b"}));

        state.toggleFavorite(b.id);
        // Favourites move to the front in this view, while brokers() keeps the stored order, as
        // the next line's check on last() shows.
        QCOMPARE(namesOf(state.brokersFavoritesFirst()), (QStringList{"b", "Local", "a2"}));
        QVERIFY(AppState(m_clients).brokers().last().isFavorite);

        // The file cannot be written: the caller hears it, and nothing pretends to be on file.
        QFile::remove(brokersPath());
        // A directory at the file's path makes the write fail.
        QVERIFY(QDir().mkpath(brokersPath()));
        state.setEditing(b);
        const std::optional<QString> failure = syncWait(state.save(kafkaBroker("c"), std::nullopt));
        QVERIFY(failure);
        QVERIFY(failure->contains("brokers.json"));
        // After a failed save the in-memory list is left as on disk and the edit stays open, so
        // nothing is lost.
        QCOMPARE(namesOf(state.brokers()), (QStringList{"Local", "a2", "b"}));
        QVERIFY(state.editing());
    }

    void openingSelectingAndClosingTabs()
    {
        AppState state(m_clients);
        const Broker a = kafkaBroker("a"), b = kafkaBroker("b"), c = kafkaBroker("c");
        state.setShowingPicker(true);
        // Opening a broker adds a session, selects it and hides the picker.
        state.open(a);
        QCOMPARE(state.sessions().size(), 1);
        QCOMPARE(state.selected(), std::optional<QUuid>(a.id));
        QVERIFY(!state.showingPicker());
        // The connect runs asynchronously, so the test waits until a topic listing has been
        // requested.
        QTRY_VERIFY(m_clients->kafka->calls.contains("topics")); // the connect started
        state.open(b);
        state.open(c);
        // Each connects once its secrets are read off the main thread.
        QTRY_VERIFY(!state.sessions()[1]->isConnecting() && !state.sessions()[2]->isConnecting());
        m_clients->kafka->calls.clear();
        state.setShowingPicker(true);
        // Opening a broker that already has a session only selects it and hides the picker; it
        // neither adds a session nor connects again.
        state.open(a);
        QCOMPARE(state.sessions().size(), 3);
        QCOMPARE(state.activeSession()->broker().name, QString("a"));
        QVERIFY(!state.showingPicker());
        QVERIFY(m_clients->kafka->calls.isEmpty()); // no reconnect

        state.open(b);
        // Sessions are in a, b, c order. Closing the selected b selects c.
        state.close(b.id);
        QCOMPARE(state.selected(), std::optional<QUuid>(c.id));
        QPointer<BrokerSession> closing = state.sessions().first();
        // Closing a session that is not selected leaves the selection on c.
        state.close(a.id);
        QCOMPARE(state.selected(), std::optional<QUuid>(c.id));
        // The session object is destroyed only after close returns, so the test waits for the
        // guarded pointer to become null.
        QTRY_VERIFY(!closing);
        state.setShowingPicker(true);
        // Closing the last session clears the selection and also hides the picker.
        state.close(c.id);
        QVERIFY(state.sessions().isEmpty());
        QVERIFY(!state.selected());
        QVERIFY(!state.showingPicker());
        QVERIFY(!state.activeSession());
    }

    void connectionTests()
    {
        AppState state(m_clients);
        m_clients->kafka->listed = QList<Topic>{topic("__consumer_offsets"), topic("_schemas")};
        // answered counts only topics not marked internal, so these two give 0. The password given
        // to test reaches the client factory unchanged.
        QCOMPARE(syncWait(state.test(kafkaBroker(), QString("pw"))), AppState::TestResult::answered(0));
        QCOMPARE(m_clients->lastPassword, std::optional<QString>("pw"));
        m_clients->kafka->listed = QList<Topic>{topic("orders"), topic("__consumer_offsets")};
        // With orders and __consumer_offsets listed, only orders counts, giving 1.
        QCOMPARE(syncWait(state.test(kafkaBroker(), std::nullopt)), AppState::TestResult::answered(1));
        m_clients->kafka->topicsError = KafkaError(-195, "listing topics: transport failure");
        QCOMPARE(syncWait(state.test(kafkaBroker(), std::nullopt)),
                 AppState::TestResult::unanswered("listing topics: transport failure"));
        // The broker answered and turned the credentials away: a refusal, not silence.
        m_clients->kafka->topicsError = KafkaError::credentialsRefused(-195, "listing topics: the broker refused");
        QCOMPARE(syncWait(state.test(kafkaBroker(), std::nullopt)),
                 AppState::TestResult::refused("listing topics: the broker refused"));
        // A failure to build the client at all is also reported as unanswered, with the error's
        // text.
        m_clients->makeError = KafkaError(-1, "ssl.ca.location: no such file");
        QCOMPARE(syncWait(state.test(kafkaBroker(), std::nullopt)),
                 AppState::TestResult::unanswered("ssl.ca.location: no such file"));
        m_clients->makeError.reset();
        const Broker rabbit = rabbitBroker();
        m_clients->rabbit = std::make_shared<FakeRabbit>(rabbit);
        m_clients->rabbit->listing = {{topic("jobs"), topic("amq.gen")}, {}};
        // Of the two listed queues only jobs is not flagged internal, so the count is 1.
        m_clients->rabbit->listing.queues[1].isInternal = true;
        QCOMPARE(syncWait(state.test(rabbit, std::nullopt)), AppState::TestResult::answered(1));
    }

    // The first thing a user meets with a wrong address, through the real client: the test's
    // outcome is the program's sentence in the window's language, the library's words after it and
    // marked as its own, and a switch of language draws it again.
    void aRefusedConnectionIsToldInTheLanguageInForce()
    {
        // Written through before the next case, whose child process reads the stored language.
        const auto restore = qScopeGuard([] {
            // Removing the language and flushing it to disk keeps a later child process from
            // starting in Portuguese.
            UserDefaults::standard().remove(Prefs::language);
            UserDefaults::standard().flush();
        });
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // The port was just free and nothing listens on it now, so a connect there is refused at
        // once.
        closed.close();
        Broker broker = kafkaBroker();
        broker.bootstrap = QStringLiteral("127.0.0.1:%1").arg(port);
        UserDefaults::standard().setString(Prefs::language, "pt");
        // Built without a factory, so the real Kafka client makes the attempt.
        AppState state;
        const AppState::TestResult result = syncWait(state.test(broker, std::nullopt));
        // A refused TCP connection is neither an answer nor a credentials refusal.
        QVERIFY(!result.isAnswered() && !result.isRefused());
        const QString marker = QStringLiteral(" (nas palavras da librdkafka: ");
        QVERIFY2(result.reason().startsWith("listando os tópicos: nada aceita conexões nesse endereço" + marker),
                 qPrintable(result.reason()));
        // The client library's own message follows the marker in the reason.
        QVERIFY2(result.reason().contains("Connection refused"), qPrintable(result.reason()));
        UserDefaults::standard().setString(Prefs::language, "en");
        // The same result, read after the language changes, comes back in English, so reason() is
        // rendered at each call rather than stored as text.
        QVERIFY2(
            result.reason().startsWith("listing topics: nothing accepts connections at that address (librdkafka: "),
            qPrintable(result.reason()));
    }

    void actionIdentifiers()
    {
        // Ids join the action kind with its target. A produce from a message uses
        // topic/partition/offset, and no message gives "produce-new".
        QCOMPARE(AppState::Action::makeProduce(std::nullopt).id(), QString("produce-new"));
        QCOMPARE(AppState::Action::makeProduce(message("orders", 3, 1042, 1)).id(), QString("produce-orders/3/1042"));
        // A reset with no topic still ends in the dash, so with and without a topic the ids
        // differ.
        QCOMPARE(AppState::Action::makeResetOffsets({"billing", "Empty", false}, std::nullopt).id(),
                 QString("reset-billing-"));
        QCOMPARE(AppState::Action::makeResetOffsets({"billing", "Empty", false}, topic("orders")).id(),
                 QString("reset-billing-orders"));
        QCOMPARE(AppState::Action::makeAsk().id(), QString("ask"));
        AppState state(m_clients);
        QSignalSpy changed(&state, &AppState::actionChanged);
        state.setAction(AppState::Action::makeAsk());
        state.setAction(AppState::Action::makeAsk());
        // Setting an action equal to the current one does not signal again.
        QCOMPARE(changed.count(), 1);
    }

    void secretsLiveInTheKeyringUnderTheBrokersAccounts()
    {
        REQUIRE_KEYRING();
        Keychain keyring(AppState::keychainService);
        AppState state(m_clients);
        Broker sasl = securedBroker("sasl");
        // The keyring account is the broker's id in upper case, without braces.
        const QString account = sasl.id.toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(AppState::passwordAccount(sasl.id), account);
        QVERIFY(!syncWait(state.save(sasl, QString("s3cret"))));
        QCOMPARE(keyring.get(account), std::optional<QString>("s3cret"));
        // A null password means the form left it alone, so the stored secret is kept.
        QVERIFY(!syncWait(state.save(sasl, std::nullopt))); // the form did not change it
        QCOMPARE(keyring.get(account), std::optional<QString>("s3cret"));

        state.open(sasl);
        QTRY_COMPARE(m_clients->lastPassword, std::optional<QString>("s3cret"));
        state.close(sasl.id);

        // An empty string deletes the stored password.
        QVERIFY(!syncWait(state.save(sasl, QString(""))));
        QVERIFY(!keyring.get(account));
        QVERIFY(!syncWait(state.save(sasl, QString("again"))));
        sasl.security = BrokerSecurity::plaintext;
        // Once security is plaintext, saving deletes the password even when one is given.
        QVERIFY(!syncWait(state.save(sasl, QString("ignored"))));
        QVERIFY(!keyring.get(account));

        // The registry password needs an address and a user name.
        sasl.schemaRegistryURL = "   ";
        sasl.schemaRegistryUsername = "reg";
        // Stored directly under the account with ".registry" appended, which is where
        // registryPassword reads it.
        keyring.set("stored", account + ".registry");
        QVERIFY(!syncWait(state.registryPassword(sasl)));
        sasl.schemaRegistryURL = "http://registry:8081";
        QCOMPARE(syncWait(state.registryPassword(sasl)), std::optional<QString>("stored"));
        // A null registry password, the fourth argument, keeps the stored one; a string replaces
        // it.
        QVERIFY(!syncWait(state.save(sasl, std::nullopt, std::nullopt, std::nullopt)));
        QCOMPARE(keyring.get(account + ".registry"), std::optional<QString>("stored"));
        QVERIFY(!syncWait(state.save(sasl, std::nullopt, std::nullopt, QString("new"))));
        QCOMPARE(syncWait(state.registryPassword(sasl)), std::optional<QString>("new"));
        // Without a user name there is no registry password either.
        sasl.schemaRegistryUsername = "";
        QVERIFY(!syncWait(state.registryPassword(sasl)));

        // Forgetting a broker closes its tab first and deletes all three secrets.
        sasl.security = BrokerSecurity::saslSSL;
        QVERIFY(!syncWait(state.save(sasl, QString("pw"))));
        keyring.set("key pass", account + ".clientkey");
        state.open(sasl);
        // remove closes the broker's open session before anything else.
        state.remove(sasl);
        QVERIFY(state.sessions().isEmpty());
        // The keyring worker deletes them one after another.
        QTRY_VERIFY(!keyring.get(account));
        QTRY_VERIFY(!keyring.get(account + ".clientkey"));
        QTRY_VERIFY(!keyring.get(account + ".registry"));
        QCOMPARE(namesOf(AppState(m_clients).brokers()), QStringList{"Local"});
    }

    void keyringWorkNeverHoldsTheWindow()
    {
        REQUIRE_KEYRING();
        AppState state(m_clients);
        const Broker sasl = securedBroker("sasl");
        // The keyring answers on its own queue: the call returns before the password is stored,
        // and the window's event loop runs meanwhile.
        auto saving = state.save(sasl, QString("s3cret"));
        // The future is still pending while the broker is already in the list, so writing the file
        // does not wait for the keyring.
        QVERIFY(!saving.isReady());
        QCOMPARE(namesOf(state.brokers()).last(), QString("sasl")); // on file already
        QVERIFY(!syncWait(std::move(saving)));

        state.open(sasl);
        BrokerSession* session = state.sessions().last();
        // The session stays connecting, with no password handed to the client, until the keyring
        // returns one.
        QVERIFY(session->isConnecting());
        QVERIFY(!m_clients->lastPassword);
        QTRY_COMPARE(m_clients->lastPassword, std::optional<QString>("s3cret"));
        QTRY_VERIFY(!session->isConnecting());

        // Closed before the keyring answered: the session never connects.
        state.close(sasl.id);
        m_clients->kafka->calls.clear();
        // Opening and closing at once leaves the keyring read pending when the session goes away.
        state.open(sasl);
        state.close(sasl.id);
        // The fixed wait gives a late keyring answer time to arrive; it must not start a topic
        // listing.
        QTest::qWait(200);
        QVERIFY(!m_clients->kafka->calls.contains("topics"));
        QCOMPARE(AppState::keyringCallLimit, std::chrono::milliseconds(std::chrono::minutes(5)));
    }

    void aRefusedWriteForgetsNothing()
    {
        REQUIRE_KEYRING();
        Keychain keyring(AppState::keychainService);
        AppState state(m_clients);
        const Broker sasl = securedBroker("sasl");
        const QString account = AppState::passwordAccount(sasl.id);
        QVERIFY(!syncWait(state.save(sasl, QString("s3cret"))));
        state.open(sasl);
        // The session must be fully connected before the write is blocked, so the check below sees
        // an open, connected tab.
        QTRY_VERIFY(!state.sessions().last()->isConnecting());

        // The data folder refuses the write: the broker stays listed, open and with its password,
        // as it would be after a restart.
        QFile::remove(brokersPath());
        QVERIFY(QDir().mkpath(brokersPath()));
        // A failed remove returns the write error and changes nothing: the broker stays listed,
        // its session open and its password in the keyring.
        const std::optional<QString> removal = state.remove(sasl);
        QVERIFY(removal);
        QVERIFY(removal->contains("brokers.json"));
        QCOMPARE(namesOf(state.brokers()), (QStringList{"Local", "sasl"}));
        QCOMPARE(state.sessions().size(), 1);
        QCOMPARE(keyring.get(account), std::optional<QString>("s3cret"));

        QSignalSpy changed(&state, &AppState::brokersChanged);
        // toggleFavorite also returns the error when the file cannot be written, and the flag
        // stays as it was.
        QVERIFY(state.toggleFavorite(sasl.id));
        QVERIFY(!state.brokers().last().isFavorite);

        // Writable again: both go through.
        QVERIFY(QDir(brokersPath()).removeRecursively());
        // Once the directory is gone, toggling and removing both succeed, and the secret is
        // deleted later on the keyring's queue.
        QVERIFY(!state.toggleFavorite(sasl.id));
        QVERIFY(state.brokers().last().isFavorite);
        QVERIFY(!state.remove(sasl));
        QVERIFY(state.sessions().isEmpty());
        QTRY_VERIFY(!keyring.get(account)); // deleted on the keyring's queue
        QCOMPARE(namesOf(AppState(m_clients).brokers()), QStringList{"Local"});
    }

    void withoutAKeyringTheBrokerStillOpens()
    {
        if (!qEnvironmentVariableIsSet("TESSARON_TEST_NO_KEYRING")) {
            // Run this case again in a child that cannot reach any Secret Service.
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // A session bus address that does not exist leaves the child with no Secret Service.
            // The second variable tells the child to run the body instead of spawning again.
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
            env.insert("TESSARON_TEST_NO_KEYRING", "1");
            child.setProcessEnvironment(env);
            // The child runs only this case, named by its function.
            child.start(QCoreApplication::applicationFilePath(), {"withoutAKeyringTheBrokerStillOpens"});
            QVERIFY(child.waitForFinished(60000));
            // On failure the child's output is shown as the message.
            QVERIFY2(child.exitCode() == 0, child.readAll().constData());
            return;
        }
        AppState state(m_clients);
        const Broker sasl = securedBroker("sasl");
        // The keyring error fails the save, yet the broker has already been written to the file.
        const std::optional<QString> failure = syncWait(state.save(sasl, QString("s3cret")));
        QVERIFY(failure);
        QVERIFY(failure->contains("keyring"));
        QCOMPARE(namesOf(state.brokers()).last(), QString("sasl")); // on file all the same
        // A registry password the keyring refuses fails the save the same way, and the edit stays.
        Broker registry = kafkaBroker("registry");
        registry.schemaRegistryURL = "http://registry:8081";
        registry.schemaRegistryUsername = "reg";
        state.setEditing(registry);
        // A refused registry password fails with the same message and leaves the edit open.
        QCOMPARE(syncWait(state.save(registry, std::nullopt, std::nullopt, QString("r"))), failure);
        QCOMPARE(state.editing(), std::optional<Broker>(registry));
        state.open(sasl);
        QCOMPARE(state.sessions().size(), 1);
        // With no password available, the session still connects and lists topics.
        QTRY_VERIFY(m_clients->kafka->calls.contains("topics"));
        QVERIFY(!m_clients->lastPassword);
    }
};

TESSARON_KEYRING_TEST_MAIN(QCoreApplication, TestAppState)

#include "tst_AppState.moc"
