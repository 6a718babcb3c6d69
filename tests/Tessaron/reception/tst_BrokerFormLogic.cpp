/*
 * Drives the broker form's logic without widgets: how its fields are trimmed and merged onto the
 * broker being edited, when it may save, which sections it shows for each kind and security, and
 * which secrets it hands on for storing. Connection tests run through an AppState, mostly built on
 * the fake client factory, whose recorded password and key passphrase show what a test used. Gates
 * held on the fake Kafka client pause a listing so the form can be edited or destroyed mid-test.
 * Live tests force the language preference and restore it with a scope guard.
 */
#include "support/Keyring.h"
#include "support/RefusingPort.h"
#include "support/SessionFakes.h"
#include "support/SystemLocale.h"

#include "Tessaron/reception/BrokerFormLogic.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinInfra/keychain/Keychain.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

using namespace tessaron;
using namespace tessaron::fakes;

class TestBrokerFormLogic : public QObject {
    Q_OBJECT
private:
    // A fresh factory from init, so listings, gates and recorded credentials never carry over
    // between tests.
    std::shared_ptr<FakeFactory> m_clients;

private slots:
    void initTestCase() { TESSARON_REQUIRE_SYSTEM_LOCALE(); }

    void init()
    {
        // With no saved file, each AppState starts with only the default broker, as the
        // failed-save test counts.
        QFile::remove(AppSupport::url(AppState::brokersFileName));
        m_clients = std::make_shared<FakeFactory>();
    }

    void assemblesTrimmedFieldsOntoTheOriginal()
    {
        Broker original = kafkaBroker("orders");
        original.isFavorite = true;
        BrokerFormLogic form(original, false);
        // Every typed field gets spaces or tabs around it, to show which fields the assembled
        // broker trims.
        form.setName("  Orders \t");
        form.setBootstrap("\tb1:9092,b2:9092 ");
        form.setUsername(" svc ");
        form.setCaPath(" /etc/ca.pem ");
        form.setClientCertPath("\t/c.pem");
        form.setClientKeyPath("/k.pem ");
        form.setMechanism(" SCRAM-SHA-256");
        form.setRegistryURL(" http://registry:8081 ");
        form.setRegistryUsername(" reg ");
        form.setVhost(" /staging ");
        form.setSecurity(BrokerSecurity::ssl);

        Broker b = form.assembledBroker();
        // The id and the favourite flag are not on the form; they come from the broker being
        // edited.
        QCOMPARE(b.id, original.id);
        QVERIFY(b.isFavorite);
        QCOMPARE(b.name, QString("Orders"));
        QCOMPARE(b.bootstrap, QString("b1:9092,b2:9092"));
        QCOMPARE(b.username, QString("svc"));
        QCOMPARE(b.caPath, QString("/etc/ca.pem"));
        QCOMPARE(b.clientCertPath, QString("/c.pem"));
        QCOMPARE(b.clientKeyPath, QString("/k.pem"));
        QCOMPARE(b.saslMechanism, QString(" SCRAM-SHA-256")); // chosen, never typed: kept as it is
        QCOMPARE(b.schemaRegistryURL, QString("http://registry:8081"));
        QCOMPARE(b.schemaRegistryUsername, QString("reg"));
        QCOMPARE(b.vhost, QString("/staging")); // hidden on Kafka, kept all the same
        QCOMPARE(b.security, BrokerSecurity(BrokerSecurity::ssl));

        // RabbitMQ has no registry, whatever the hidden fields still hold; back on Kafka they return.
        form.setKind(BrokerKind::rabbitmq);
        b = form.assembledBroker();
        QVERIFY(b.schemaRegistryURL.isEmpty());
        QVERIFY(b.schemaRegistryUsername.isEmpty());
        form.setKind(BrokerKind::kafka);
        QCOMPARE(form.assembledBroker().schemaRegistryURL, QString("http://registry:8081"));
        // Passwords are never part of the broker.
        form.setPassword("secret");
        // The whole broker is serialised to JSON, and the typed password must appear nowhere in
        // it.
        QVERIFY(!QString(QJsonDocument(form.assembledBroker().toJson()).toJson()).contains("secret"));
    }

    void canSaveNeedsANameAnAddressAndForSaslAUser()
    {
        Broker blank = kafkaBroker("");
        blank.bootstrap.clear();
        BrokerFormLogic form(blank, true);
        QVERIFY(!form.canSave());
        form.setName(" \t ");
        form.setBootstrap("localhost:9092");
        // With a bootstrap set, a name made only of spaces and tabs still blocks saving.
        QVERIFY(!form.canSave()); // spaces are no name
        form.setName("\n");
        QVERIFY(form.canSave()); // a line break is not trimmed
        form.setName("orders");
        form.setBootstrap("   ");
        QVERIFY(!form.canSave());
        form.setBootstrap("localhost:9092");

        // Under a SASL mode the user name must be non-blank, and spaces alone do not count.
        form.setSecurity(BrokerSecurity::saslSSL);
        QVERIFY(!form.canSave());
        form.setUsername("  ");
        QVERIFY(!form.canSave());
        form.setUsername("svc");
        QVERIFY(form.canSave()); // a password is never required
        form.setUsername("");
        // Leaving SASL drops the user name requirement, so an empty user name may save again.
        form.setSecurity(BrokerSecurity::plaintext);
        QVERIFY(form.canSave());
        // Nothing else is checked: not the address, not the files.
        form.setBootstrap("not an address");
        form.setCaPath("/does/not/exist.pem");
        QVERIFY(form.canSave());
    }

    void secretsAreStoredOnlyOnceEdited()
    {
        BrokerFormLogic form(securedBroker("orders", BrokerSecurity::saslSSL), false);
        // With nothing edited, each secret is nullopt, which stands for leaving the stored one as
        // it is.
        QVERIFY(!form.passwordToStore());
        QVERIFY(!form.registryPasswordToStore());
        QVERIFY(!form.keyPassphraseToStore());
        form.setPassword("typed");
        form.setPassword("");
        // Typing then erasing gives an empty string, not nullopt, so the stored secret is removed.
        QCOMPARE(form.passwordToStore(), std::optional<QString>("")); // edited to empty: removes
        form.setRegistryPassword("r");
        QCOMPARE(form.registryPasswordToStore(), std::optional<QString>("r"));
        form.setKeyPassphrase("k");
        form.setKeyPassphrase("");
        QCOMPARE(form.keyPassphraseToStore(), std::optional<QString>(""));
    }

    void aTestTakesTheStoredPasswordFromTheKeyringQueue()
    {
        REQUIRE_KEYRING();
        // An empty topic list is enough for the fake Kafka client to answer.
        m_clients->kafka->listed = QList<Topic>();
        AppState app(m_clients);
        // Not edited, saved with credentials: the stored password, read on the state's keyring
        // queue while the window's event loop runs on.
        const Broker sasl = securedBroker("orders", BrokerSecurity::saslPlaintext);
        // Saving with the password "stored" puts it on the keyring under this broker, for the
        // unedited form below to read.
        QVERIFY(!syncWait(app.save(sasl, QString("stored"))));
        BrokerFormLogic editing(sasl, false);
        QCoro::Task<> test = editing.runTest(&app);
        // The test has started but not finished, since the keyring read is waited on
        // asynchronously.
        QVERIFY(editing.testing());
        QVERIFY(!test.isReady());
        syncWait(std::move(test));
        // The factory records the password each client was built with; here it must be the stored
        // one.
        QCOMPARE(m_clients->lastPassword, std::optional<QString>("stored"));
        // Edited, even to empty: what was typed.
        editing.setPassword("x");
        editing.setPassword("");
        syncWait(editing.runTest(&app));
        QCOMPARE(m_clients->lastPassword, std::optional<QString>(""));

        // Saved without credentials and switched to SASL without typing one: no password.
        const Broker plain = securedBroker("plain", BrokerSecurity::plaintext);
        // A stale keychain entry under the plain broker's account must not be used: that broker
        // was saved without credentials. It is removed again below.
        Keychain(AppState::keychainService).set("left over", AppState::passwordAccount(plain.id));
        BrokerFormLogic switching(plain, false);
        switching.setSecurity(BrokerSecurity::saslSSL);
        switching.setUsername("svc");
        syncWait(switching.runTest(&app));
        QVERIFY(switching.testResult());
        QVERIFY(!m_clients->lastPassword);
        Keychain(AppState::keychainService).remove(AppState::passwordAccount(plain.id));
        // Removes the saved SASL broker so its keychain entry and file row do not outlive this
        // test.
        app.remove(sasl);
    }

    void sectionsFollowKindAndSecurity()
    {
        BrokerFormLogic form(securedBroker("orders", BrokerSecurity::plaintext), true);
        // Plaintext Kafka shows neither the TLS nor the credentials section, and shows the
        // registry card but not the virtual host.
        QVERIFY(!form.showsTLS());
        QVERIFY(!form.showsCredentials());
        QVERIFY(form.showsRegistryCard());
        QVERIFY(!form.showsVirtualHost());

        form.setSecurity(BrokerSecurity::saslSSL);
        QVERIFY(form.showsTLS());
        QVERIFY(form.showsCredentials());
        QVERIFY(form.showsMechanism());
        // RabbitMQ hides the mechanism and the registry and shows the virtual host instead.
        form.setKind(BrokerKind::rabbitmq);
        QVERIFY(!form.showsMechanism());
        QVERIFY(!form.showsRegistryCard());
        QVERIFY(form.showsVirtualHost());
        // Without credentials RabbitMQ is signed in to as guest, and the form says so.
        form.setUsername("ana");
        // Under plaintext and ssl, the typed user name stays on the form but is left out of the
        // assembled broker.
        for (BrokerSecurity security : {BrokerSecurity::plaintext, BrokerSecurity::ssl}) {
            form.setSecurity(security);
            QVERIFY2(form.securitySentence().contains("guest/guest"), qPrintable(form.securitySentence()));
            QVERIFY(form.assembledBroker().username.isEmpty());
        }
        form.setSecurity(BrokerSecurity::saslSSL);
        QVERIFY(!form.securitySentence().contains("guest"));
        QCOMPARE(form.assembledBroker().username, QString("ana"));
        // A blank password is guest's to RabbitMQ, and said so.
        QVERIFY(form.signsInWithGuestPassword());
        form.setPassword("typed");
        QVERIFY(!form.signsInWithGuestPassword());
        form.setKind(BrokerKind::sqs); // undeclared kinds read as Kafka
        QVERIFY(form.showsRegistryCard());
        QVERIFY(form.showsMechanism());

        // The client certificate: both or neither; the passphrase only with both, under TLS.
        QVERIFY(!form.showsBothOrNeither());
        QVERIFY(!form.showsKeyPassphrase());
        form.setClientCertPath("/c.pem");
        QVERIFY(form.showsBothOrNeither());
        QVERIFY(!form.showsKeyPassphrase());
        form.setClientKeyPath("/k.pem");
        QVERIFY(!form.showsBothOrNeither());
        QVERIFY(form.showsKeyPassphrase());
        form.setSecurity(BrokerSecurity::saslPlaintext);
        QVERIFY(!form.showsKeyPassphrase());
        form.setSecurity(BrokerSecurity::ssl);
        // Clearing empties both paths, so neither the passphrase nor the clear button is left.
        form.clearClientCertificate();
        QVERIFY(!form.showsKeyPassphrase());
        QVERIFY(!form.showsClientClear());

        // The registry: a typed address names it; only a non-blank one asks for a login, and the
        // registry password waits for a user name (spaces count as one here).
        form.setRegistryURL("   ");
        // A typed address names the registry even when it is blank. Yet no login is asked, and the
        // assembled broker keeps no URL.
        QVERIFY(form.registryNamed());
        QVERIFY(!form.showsRegistryLogin());
        QVERIFY(form.assembledBroker().schemaRegistryURL.isEmpty());
        form.setRegistryURL("http://r:8081");
        QVERIFY(form.showsRegistryLogin());
        QVERIFY(!form.registryPasswordEnabled());
        form.setRegistryUsername(" ");
        // A single space enables the registry password, though the assembled broker trims that
        // user name to empty.
        QVERIFY(form.registryPasswordEnabled());
        QVERIFY(form.assembledBroker().schemaRegistryUsername.isEmpty());
    }

    void aTestAnswersAndSlamsEachTime()
    {
        // Three topics are listed, one of them the internal __consumer_offsets, and the answer
        // below counts two.
        m_clients->kafka->listed = QList<Topic>{topic("orders"), topic("payments"), topic("__consumer_offsets")};
        AppState app(m_clients);
        BrokerFormLogic form(securedBroker("orders", BrokerSecurity::plaintext), false);
        QSignalSpy changes(&form, &BrokerFormLogic::testChanged);
        syncWait(form.runTest(&app));
        QVERIFY(!form.testing());
        QCOMPARE(form.testResult(), std::optional(AppState::TestResult::answered(2)));
        // Each finished test bumps stampStrikes, even when its answer equals the previous one.
        QCOMPARE(form.stampStrikes(), 1);
        syncWait(form.runTest(&app));
        QCOMPARE(form.stampStrikes(), 2); // the same answer slams again
        // Two runs, each turning testing on and then off, give at least four change signals.
        QVERIFY(changes.count() >= 4);

        // A listing error gives an unanswered result whose reason is the error's text.
        m_clients->kafka->topicsError = KafkaError(-195, "broker transport failure");
        syncWait(form.runTest(&app));
        QCOMPARE(form.testResult(), std::optional(AppState::TestResult::unanswered("broker transport failure")));
        QCOMPARE(form.stampStrikes(), 3);
    }

    // A RabbitMQ test counts queues, and says so.
    void aRabbitTestSpeaksOfQueues()
    {
        m_clients->rabbit = std::make_shared<FakeRabbit>(rabbitBroker());
        // The answered sentence counts all three queues listed by the fake RabbitMQ client.
        m_clients->rabbit->listing.queues = {queue("jobs", 2), queue("mail", 0), queue("audit", 1)};
        AppState app(m_clients);
        BrokerFormLogic rabbit(rabbitBroker(), false);
        syncWait(rabbit.runTest(&app));
        QCOMPARE(rabbit.answeredSentence(), QString("It answered. 3 queues."));
    }

    void aRefusedConnectionAnswersTheTestAtOnce()
    {
        const testing::RefusingPort refusing;
        // A port of zero would mean no refusing port could be opened.
        QVERIFY(refusing.port());
        Broker nobody = securedBroker("nobody", BrokerSecurity::plaintext);
        nobody.bootstrap = "127.0.0.1:" + QString::number(refusing.port());

        // In English whatever the system's language.
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, "en");
        // The live factory really connects, to the refusing loopback port.
        AppState app(ClientFactory::live());
        BrokerFormLogic form(nobody, false);
        QElapsedTimer clock;
        clock.start();
        syncWait(form.runTest(&app));
        const qint64 ms = clock.elapsed();
        // The library would wait out the whole test time-out (10 s) for a broker that refused; the
        // refusal is taken after a grace of 1 s, in case the name has another address.
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        // Besides being quick, the result must be unanswered, with its reason prefixed by the step
        // that failed.
        QVERIFY(form.testResult() && !form.testResult()->isAnswered());
        QVERIFY2(form.testResult()->reason().startsWith("listing topics: nothing accepts connections at that address"),
                 qPrintable(form.testResult()->reason()));
    }

    // What a RabbitMQ test meets, said wholly in Portuguese with Qt's own words apart and marked as
    // Qt's, and drawn in English after a switch. "{refusing}" is a closed loopback port, "{node}"
    // the services' RabbitMQ node (its rows skip without one).
    void aRabbitTestSaysWhatHappenedInTheLanguageInForce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("password"); // typed for the user guest; empty: none
        QTest::addColumn<bool>("refused");     // the credentials turned away, else no answer
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        QTest::addColumn<bool>("qtWords");
        // Each row pairs an address and a security setup with the reason expected in each
        // language. The last column says whether Qt's own words follow that reason.
        QTest::newRow("closed port") << "127.0.0.1:{refusing}" << false << "" << false
                                     << "nada aceita conex\u00f5es em \u2068127.0.0.1:{refusing}\u2069"
                                     << "nothing accepts connections at \u2068127.0.0.1:{refusing}\u2069" << true;
        // Nobody was asked: never "did not answer".
        QTest::newRow("name that does not resolve")
            << "nao-existe.invalid:15672" << false << "" << false
            << "nenhum endere\u00e7o foi encontrado para o nome \u2068nao-existe.invalid\u2069"
            << "no address could be found for the name \u2068nao-existe.invalid\u2069" << true;
        QTest::newRow("TLS to a plain port")
            << "{node}" << true << "" << false
            << "\u2068{node}\u2069 n\u00e3o fala TLS nessa porta. Escolha no formul\u00e1rio do broker um modo de "
               "seguran\u00e7a sem TLS, ou a porta que fala TLS."
            << "\u2068{node}\u2069 does not speak TLS on this port. Choose a security mode without TLS on the "
               "broker's form, or the port that speaks TLS."
            << true;
        // A refused login is said wholly by the table, so this row expects the exact sentence with
        // no Qt words.
        QTest::newRow("wrong password")
            << "{node}" << false << "not-the-password" << true
            << "o broker n\u00e3o aceita este nome de usu\u00e1rio e senha: o usu\u00e1rio \u00e9 "
               "desconhecido ou a senha est\u00e1 errada"
            << "the broker does not accept this user name and password: the user is "
               "unknown or the password is wrong"
            << false;
    }

    void aRabbitTestSaysWhatHappenedInTheLanguageInForce()
    {
        QFETCH(QString, address);
        QFETCH(bool, tls);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        QFETCH(bool, qtWords);
        // Rows that need a RabbitMQ node skip when the variable gives no host; the other rows run
        // anyway.
        const QUrl node(qEnvironmentVariable("TESSARON_TEST_RABBITMQ_URL"));
        if (address.contains("{node}") && node.host().isEmpty())
            QSKIP("TESSARON_TEST_RABBITMQ_URL is not set: no RabbitMQ node to test against (scripts/test starts one)");
        const testing::RefusingPort refusing;
        QVERIFY(refusing.port());
        // Fills the placeholders in both the address and the expected sentences, so they name the
        // same port and node.
        auto filled = [&](QString text) {
            return text.replace("{refusing}", QString::number(refusing.port())).replace("{node}", node.authority());
        };
        Broker rabbit = rabbitBroker("rabbit");
        rabbit.bootstrap = filled(address);
        // TLS picks ssl; otherwise a typed password picks saslPlaintext with the user guest, and
        // no password picks plaintext.
        rabbit.security = tls    ? BrokerSecurity::ssl
            : password.isEmpty() ? BrokerSecurity::plaintext
                                 : BrokerSecurity::saslPlaintext;
        rabbit.username = password.isEmpty() ? QString() : QString("guest");

        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, "pt");
        AppState app(ClientFactory::live());
        BrokerFormLogic form(rabbit, false);
        if (!password.isEmpty())
            form.setPassword(password);
        syncWait(form.runTest(&app));
        QVERIFY(form.testResult() && !form.testResult()->isAnswered());
        QCOMPARE(form.testResult()->isRefused(), refused);
        // The sentence as the table has it, and Qt's words (whatever they are) only after it, marked.
        auto says = [&](const QString& sentence, const QString& marker) {
            const QString reason = form.testResult()->reason();
            if (!qtWords)
                return reason == sentence;
            return reason.startsWith(sentence + marker) && reason.endsWith(')')
                && reason.size() > sentence.size() + marker.size() + 1;
        };
        QVERIFY2(says(filled(portuguese), " (nas palavras do Qt: "), qPrintable(form.testResult()->reason()));
        // The same result, with no new test run, is drawn again in English once the preference
        // changes.
        UserDefaults::standard().setString(Prefs::language, "en");
        QVERIFY2(says(filled(english), " (Qt: "), qPrintable(form.testResult()->reason()));
    }

    void aTestUsesTheTypedPassphrase()
    {
        m_clients->kafka->listed = QList<Topic>();
        AppState app(m_clients);
        Broker tls = securedBroker("orders", BrokerSecurity::ssl);
        tls.clientCertPath = "/c.pem";
        tls.clientKeyPath = "/k.pem";
        BrokerFormLogic form(tls, false);
        form.setKeyPassphrase("open sesame");
        syncWait(form.runTest(&app));
        // A typed passphrase reaches the client the test builds.
        QCOMPARE(m_clients->lastClientKey, std::optional<QString>("open sesame"));
        form.setKeyPassphrase("");
        syncWait(form.runTest(&app));
        QVERIFY(!m_clients->lastClientKey); // emptied: none
    }

    void anAnswerAboutEditedValuesIsDropped()
    {
        m_clients->kafka->listed = QList<Topic>{topic("orders")};
        AppState app(m_clients);
        BrokerFormLogic form(securedBroker("orders", BrokerSecurity::plaintext), false);
        // The held gate keeps the fake topic listing waiting until release(), so the test stays in
        // flight.
        std::shared_ptr<Gate> gate = m_clients->kafka->gates.hold("topics");
        QCoro::Task<> test = form.runTest(&app);
        QVERIFY(form.testing());
        // The bootstrap is what the test connects to, so editing it makes the pending answer
        // stale.
        form.setBootstrap("elsewhere:9092");
        gate->release();
        syncWait(std::move(test));
        QVERIFY(!form.testing());
        QVERIFY(!form.testResult());
        // The dropped answer neither sets a result nor bumps the strike count.
        QCOMPARE(form.stampStrikes(), 0);

        // Editing something the test does not use keeps the answer.
        m_clients->kafka->gates = Gates();
        gate = m_clients->kafka->gates.hold("topics");
        QCoro::Task<> second = form.runTest(&app);
        form.setRegistryPassword("irrelevant");
        gate->release();
        syncWait(std::move(second));
        QVERIFY(form.testResult());
    }

    void anAbandonedOrDestroyedFormHearsNothing()
    {
        m_clients->kafka->listed = QList<Topic>{topic("orders")};
        AppState app(m_clients);
        auto form = std::make_unique<BrokerFormLogic>(securedBroker("orders", BrokerSecurity::plaintext), false);
        std::shared_ptr<Gate> gate = m_clients->kafka->gates.hold("topics");
        QCoro::Task<> test = form->runTest(&app);
        // Abandoning clears testing at once, and the answer that arrives later is ignored.
        form->abandonTest();
        QVERIFY(!form->testing());
        gate->release();
        syncWait(std::move(test));
        QVERIFY(!form->testResult());

        m_clients->kafka->gates = Gates();
        gate = m_clients->kafka->gates.hold("topics");
        QCoro::Task<> orphan = form->runTest(&app);
        // The form is destroyed while its test is waiting on the gate; the test task still has to
        // finish.
        form.reset();
        gate->release();
        syncWait(std::move(orphan)); // must not touch the destroyed form
    }

    void aFailedSaveKeepsTheRefusalUntilASaveSucceeds()
    {
        const QString path = AppSupport::url(AppState::brokersFileName);
        AppState app(m_clients);
        const Broker fresh = kafkaBroker("fresh");
        app.setEditing(fresh);
        BrokerFormLogic form(fresh, true);
        // A folder where the file should be: the write fails whoever runs the test.
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!syncWait(form.save(&app)));
        QVERIFY(form.refusal());
        QVERIFY(form.refusal()->contains("brokers.json"));
        // The failed save leaves the editor open and adds no broker.
        QVERIFY(app.editing());            // still open
        QCOMPARE(app.brokers().size(), 1); // only the default broker
        QVERIFY(QDir(path).removeRecursively());
        // With the folder gone the save succeeds, which clears the refusal, closes the editor and
        // appends the broker.
        QVERIFY(syncWait(form.save(&app)));
        QVERIFY(!form.refusal());
        QVERIFY(!app.editing());
        QCOMPARE(app.brokers().last().name, QString("fresh"));
    }
};

TESSARON_KEYRING_TEST_MAIN(QCoreApplication, TestBrokerFormLogic)

#include "tst_BrokerFormLogic.moc"
