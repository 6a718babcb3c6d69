/*
 * Tests how the reading client and the writer turn a Broker and its secrets into ordered
 * librdkafka configuration pairs, and how library failures become the program's own sentences. The
 * pair tests call the static builders with a Broker from the local broker() helper and compare
 * every key, value and position. The failure tests feed report strings to kafka::connectionCause
 * and kafka::ConnectionNotes, or make real handles against addresses that never answer. Tests that
 * depend on language set Prefs::language through UserDefaults, undo it with a scope guard, and
 * read errors made before a switch again after it.
 */
#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaClientPageRead.h"
#include "TessaronCore/kafka/KafkaSupport.h"
#include "TessaronCore/kafka/KafkaWriter.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "support/RefusingPort.h"
#include "support/SystemLocale.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <netdb.h>

using namespace tessaron;

namespace {

// Each call gives a fresh id. The bootstrap keeps its surrounding spaces, and the expected pairs
// below keep " host:9092 " unchanged, so the builders pass the address through as given. Only the
// security kind varies between callers.
Broker broker(BrokerSecurity security)
{
    Broker b;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("b");
    b.bootstrap = QStringLiteral(" host:9092 ");
    b.security = security;
    b.saslMechanism = QStringLiteral("SCRAM-SHA-256");
    b.username = QStringLiteral("ana");
    return b;
}

// Keeps the pairs' order so tests can check positions with mid(), for instance keys 7 to 9 after
// the seven fixed reader pairs.
QStringList keys(const KafkaPairs& pairs)
{
    QStringList out;
    for (const auto& pair : pairs)
        out << pair.first;
    return out;
}

// Returns the first match. "<absent>" is distinct from an empty value, so a present but empty
// sasl.password still compares equal to "".
QString value(const KafkaPairs& pairs, const QString& key)
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return pair.second;
    return QStringLiteral("<absent>");
}

// When make() throws nothing, the code is 0 and the text is "nothing thrown", so the checks on
// code or sentence that follow fail with a readable value.
template <typename F> KafkaError thrown(F make)
{
    try {
        make();
    } catch (const KafkaError& e) {
        return e;
    }
    return KafkaError(0, QStringLiteral("nothing thrown"));
}

} // namespace

class TestKafkaConfiguration : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every slot. The later checks on strerror and gai_strerror words read text
    // produced in the process's locale.
    void initTestCase() { TESSARON_REQUIRE_SYSTEM_LOCALE(); }

    void plaintextReaderPairsInOrder()
    {
        // Plaintext security: the password "pw" yields no SASL pair, and the timeout 10000 appears
        // as the text "10000".
        const KafkaPairs pairs = KafkaClient::configurationPairs(broker(BrokerSecurity::plaintext),
                                                                 QStringLiteral("pw"), std::nullopt, 10000);
        const KafkaPairs expected{
            {"bootstrap.servers", " host:9092 "},
            {"security.protocol", "plaintext"},
            {"allow.auto.create.topics", "false"},
            {"enable.auto.commit", "false"},
            {"enable.partition.eof", "true"},
            {"socket.timeout.ms", "10000"},
            {"client.id", "tessaron"},
            // Not one of the seven: a fetch the broker holds back (500 ms by default) delays the
            // page that waits for the end and every request queued behind it.
            {"fetch.wait.max.ms", "1"},
        };
        // QCOMPARE on the whole list checks the order as well as the values.
        QCOMPARE(pairs, expected);
        // Never a group: the reading handle cannot join one or commit.
        QVERIFY(!keys(pairs).contains("group.id"));
    }

    // Every pair, value and position for each security; the fetch wait (see above) follows the
    // SASL and TLS pairs and precedes the extra pairs.
    void readerPairsExactlyPerSecurity_data()
    {
        // Each row gives the broker, the two optional secrets and the exact list expected for a
        // timeout of 8000.
        QTest::addColumn<Broker>("broker");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<std::optional<QString>>("keyPassword");
        QTest::addColumn<KafkaPairs>("expected");

        // The seven pairs every reader starts with. Only the protocol name and the timeout text
        // differ between rows.
        auto fixed = [](const char* protocol, const char* timeout) {
            return KafkaPairs{{"bootstrap.servers", " host:9092 "},
                              {"security.protocol", protocol},
                              {"allow.auto.create.topics", "false"},
                              {"enable.auto.commit", "false"},
                              {"enable.partition.eof", "true"},
                              {"socket.timeout.ms", timeout},
                              {"client.id", "tessaron"}};
        };
        // Appended after the security pairs in every row.
        const KafkaPairs fetch{{"fetch.wait.max.ms", "1"}};

        // SASL with no password still gets sasl.password set to "". A non-TLS security kind adds
        // no ssl pair.
        QTest::newRow("sasl_plaintext, no password")
            << broker(BrokerSecurity::saslPlaintext) << std::optional<QString>() << std::optional<QString>()
            << fixed("sasl_plaintext", "8000")
                + KafkaPairs{{"sasl.mechanism", "SCRAM-SHA-256"}, {"sasl.username", "ana"}, {"sasl.password", ""}}
                + fetch;

        // Both secrets are given, but ssl security adds no SASL pairs, and a certificate without a
        // key adds neither the certificate nor the key password. The CA location falls back to the
        // system bundle path.
        Broker ssl = broker(BrokerSecurity::ssl);
        ssl.clientCertPath = QStringLiteral("/c.pem"); // without a key: no certificate pairs
        QTest::newRow("ssl, certificate without key")
            << ssl << std::optional<QString>("pw") << std::optional<QString>("kp")
            << fixed("ssl", "8000") + KafkaPairs{{"ssl.ca.location", "/etc/ssl/certs/ca-certificates.crt"}} + fetch;

        // A given caPath replaces the system bundle. With both a certificate and a key, the key
        // passphrase "kp" is passed even though no password is.
        Broker sslFull = broker(BrokerSecurity::ssl);
        sslFull.caPath = QStringLiteral("/my/ca.pem");
        sslFull.clientCertPath = QStringLiteral("/c.pem");
        sslFull.clientKeyPath = QStringLiteral("/k.pem");
        QTest::newRow("ssl, certificate, key and passphrase")
            << sslFull << std::optional<QString>() << std::optional<QString>("kp")
            << fixed("ssl", "8000")
                + KafkaPairs{{"ssl.ca.location", "/my/ca.pem"},
                             {"ssl.certificate.location", "/c.pem"},
                             {"ssl.key.location", "/k.pem"},
                             {"ssl.key.password", "kp"}}
                + fetch;

        // An empty passphrase is left out entirely. An empty SASL password, by contrast, is kept
        // as "".
        Broker saslSsl = broker(BrokerSecurity::saslSSL);
        saslSsl.clientCertPath = QStringLiteral("/c.pem");
        saslSsl.clientKeyPath = QStringLiteral("/k.pem");
        QTest::newRow("sasl_ssl, certificate and key, empty passphrase")
            << saslSsl << std::optional<QString>("pw") << std::optional<QString>("")
            << fixed("sasl_ssl", "8000")
                + KafkaPairs{{"sasl.mechanism", "SCRAM-SHA-256"},
                             {"sasl.username", "ana"},
                             {"sasl.password", "pw"},
                             {"ssl.ca.location", "/etc/ssl/certs/ca-certificates.crt"},
                             {"ssl.certificate.location", "/c.pem"},
                             {"ssl.key.location", "/k.pem"}}
                + fetch;
    }

    void readerPairsExactlyPerSecurity()
    {
        QFETCH(Broker, broker);
        QFETCH(std::optional<QString>, password);
        QFETCH(std::optional<QString>, keyPassword);
        QFETCH(KafkaPairs, expected);
        // The extra pair goes after the fetch wait, so the result is the same list with group.id
        // appended.
        QCOMPARE(KafkaClient::configurationPairs(broker, password, keyPassword, 8000), expected);
        // The second handle of a group's committed offsets: the same pairs, its group last.
        QCOMPARE(KafkaClient::configurationPairs(broker, password, keyPassword, 8000, {{"group.id", "billing"}}),
                 (expected + KafkaPairs{{"group.id", "billing"}}));
    }

    // The producer: its own ten, then the same SASL and TLS pairs as the reader, nothing else
    // (no fetch wait, no commit or end-of-partition settings, never a group).
    void writerPairsExactly()
    {
        // The writer's ten fixed pairs. Index 1 (security.protocol) and index 3
        // (socket.timeout.ms) are the ones edited for the plaintext case below.
        const KafkaPairs fixed{{"bootstrap.servers", " host:9092 "},
                               {"security.protocol", "sasl_ssl"},
                               {"allow.auto.create.topics", "false"},
                               {"socket.timeout.ms", "15000"},
                               {"client.id", "tessaron"},
                               {"acks", "all"},
                               {"enable.idempotence", "true"},
                               {"message.max.bytes", "52428800"},
                               {"partitioner", "murmur2_random"},
                               {"topic.metadata.propagation.max.ms", "0"}};
        Broker b = broker(BrokerSecurity::saslSSL);
        b.clientCertPath = QStringLiteral("/c.pem");
        b.clientKeyPath = QStringLiteral("/k.pem");
        // Everything after the ten fixed pairs comes from the same SASL and TLS pairs the reader
        // uses, in the same order.
        QCOMPARE(KafkaWriter::configurationPairs(b, QStringLiteral("pw"), QStringLiteral("kp"), 15000),
                 (fixed
                  + KafkaPairs{{"sasl.mechanism", "SCRAM-SHA-256"},
                               {"sasl.username", "ana"},
                               {"sasl.password", "pw"},
                               {"ssl.ca.location", "/etc/ssl/certs/ca-certificates.crt"},
                               {"ssl.certificate.location", "/c.pem"},
                               {"ssl.key.location", "/k.pem"},
                               {"ssl.key.password", "kp"}}));

        // A copy of the fixed pairs with protocol and timeout rewritten. Plaintext adds nothing
        // after them, even though "pw" is passed.
        KafkaPairs plain = fixed;
        plain[1].second = QStringLiteral("plaintext");
        plain[3].second = QStringLiteral("10000");
        QCOMPARE(KafkaWriter::configurationPairs(broker(BrokerSecurity::plaintext), QStringLiteral("pw"), std::nullopt,
                                                 10000),
                 plain);
    }

    void saslWithoutPasswordStillSetsAnEmptyOne()
    {
        const KafkaPairs pairs =
            KafkaClient::configurationPairs(broker(BrokerSecurity::saslPlaintext), std::nullopt, std::nullopt, 8000);
        // Positions 7 to 9 follow directly after the seven fixed reader pairs.
        QCOMPARE(keys(pairs).mid(7, 3), (QStringList{"sasl.mechanism", "sasl.username", "sasl.password"}));
        QCOMPARE(value(pairs, "sasl.password"), QString(""));
        QCOMPARE(value(pairs, "security.protocol"), QString("sasl_plaintext"));
        QCOMPARE(value(pairs, "sasl.mechanism"), QString("SCRAM-SHA-256"));
    }

    // Starts with a certificate set but no key.
    void tlsDefaultsToTheSystemBundleAndNeedsBothCertificateAndKey()
    {
        Broker b = broker(BrokerSecurity::ssl);
        b.clientCertPath = QStringLiteral("/c.pem");
        const KafkaPairs pairs = KafkaClient::configurationPairs(b, std::nullopt, QStringLiteral("secret"), 10000);
        // The CA location is followed immediately by the fetch wait, so a certificate without a
        // key produces no certificate pair, even with the key password "secret".
        QCOMPARE(keys(pairs).mid(7, 2), (QStringList{"ssl.ca.location", "fetch.wait.max.ms"}));
        QCOMPARE(value(pairs, "ssl.ca.location"), QString("/etc/ssl/certs/ca-certificates.crt"));

        b.caPath = QStringLiteral("/my/ca.pem");
        // tlsPairs called directly honours caPath, the same way the full builder does.
        QCOMPARE(value(KafkaClient::tlsPairs(b, std::nullopt), "ssl.ca.location"), QString("/my/ca.pem"));
        // A non-TLS security kind gives no TLS pairs at all, even when a key password is supplied.
        QVERIFY(KafkaClient::tlsPairs(broker(BrokerSecurity::saslPlaintext), QStringLiteral("x")).isEmpty());
    }

    void saslSslWithCertificateAndEmptyPassphrase()
    {
        Broker b = broker(BrokerSecurity::saslSSL);
        b.clientCertPath = QStringLiteral("/c.pem");
        b.clientKeyPath = QStringLiteral("/k.pem");
        // An empty passphrase here gives six security pairs and no ssl.key.password.
        const KafkaPairs pairs = KafkaClient::configurationPairs(b, QStringLiteral("pw"), QStringLiteral(""), 10000);
        QCOMPARE(keys(pairs).mid(7, 6),
                 (QStringList{"sasl.mechanism", "sasl.username", "sasl.password", "ssl.ca.location",
                              "ssl.certificate.location", "ssl.key.location"}));
        QVERIFY(!keys(pairs).contains("ssl.key.password"));
        // The same broker with a non-empty passphrase does get ssl.key.password.
        QCOMPARE(value(KafkaClient::tlsPairs(b, QStringLiteral("kp")), "ssl.key.password"), QString("kp"));
    }

    void extraPairsComeLast()
    {
        const KafkaPairs pairs = KafkaClient::configurationPairs(broker(BrokerSecurity::saslSSL), std::nullopt,
                                                                 std::nullopt, 10000, {{"group.id", "g"}});
        // Extra pairs go after the fetch wait, the last fixed reader pair.
        QCOMPARE(pairs.last(), (std::pair<QString, QString>("group.id", "g")));
    }

    void writerPairs()
    {
        // No secrets given: the password pair still appears (empty), and the CA default is the
        // only TLS pair. That makes fourteen keys.
        const KafkaPairs pairs =
            KafkaWriter::configurationPairs(broker(BrokerSecurity::saslSSL), std::nullopt, std::nullopt, 10000);
        QCOMPARE(keys(pairs),
                 (QStringList{"bootstrap.servers", "security.protocol", "allow.auto.create.topics", "socket.timeout.ms",
                              "client.id", "acks", "enable.idempotence", "message.max.bytes", "partitioner",
                              "topic.metadata.propagation.max.ms", "sasl.mechanism", "sasl.username", "sasl.password",
                              "ssl.ca.location"}));
        QCOMPARE(value(pairs, "acks"), QString("all"));
        QCOMPARE(value(pairs, "enable.idempotence"), QString("true"));
        QCOMPARE(value(pairs, "sasl.password"), QString(""));
    }

    // A 5 ms timeout is below the library's minimum, so building the client or the writer throws.
    void refusedPairNamesItsKeyAndCarriesTheLibraryResult()
    {
        // 5 ms is below the library's minimum socket time-out: an invalid value.
        const KafkaError invalid =
            thrown([] { KafkaClient(broker(BrokerSecurity::plaintext), std::nullopt, std::nullopt, 5); });
        // The client and the writer report -1 for a refused value, while createHandle reports -2
        // for an unknown key, as the comparisons below check.
        QCOMPARE(invalid.code(), -1);
        // The setting is named in the sentence; why the library refused it is its own words, apart.
        QCOMPARE(invalid.sentence().text(), QString("the setting socket.timeout.ms was refused"));
        QVERIFY2(!invalid.libraryWords().isEmpty(), qPrintable(invalid.message()));

        const KafkaError writer =
            thrown([] { KafkaWriter(broker(BrokerSecurity::plaintext), std::nullopt, std::nullopt, 5); });
        QCOMPARE(writer.code(), -1);
        QCOMPARE(writer.sentence().text(), QString("the setting socket.timeout.ms was refused"));

        // createHandle refuses a key the library does not know. The sentence names the key the
        // same way it names a refused value.
        const KafkaError unknown = thrown([] { kafka::createHandle(RD_KAFKA_CONSUMER, {{"no.such.property", "1"}}); });
        QCOMPARE(unknown.code(), -2);
        QCOMPARE(unknown.sentence().text(), QString("the setting no.such.property was refused"));
    }

    void handleRefusedByTheLibraryGivesItsTextAlone()
    {
        // The CA file does not exist, so the library refuses the whole handle rather than one
        // setting.
        Broker b = broker(BrokerSecurity::ssl);
        b.caPath = QStringLiteral("/nonexistent/tessaron-ca.pem");
        const KafkaError error = thrown([&] { KafkaClient(b, std::nullopt, std::nullopt, 10000); });
        QCOMPARE(error.code(), -1);
        QVERIFY(!error.message().isEmpty());
        // The message is the library's text without a "key: " prefix.
        QVERIFY2(!error.message().startsWith("ssl.ca.location: "), qPrintable(error.message()));
    }

    // A fault on one of the library's threads must reach the process's handlers (a sanitizer's
    // report): none of its threads blocks the fault signals.
    void theLibrarysThreadsTakeFaultSignals()
    {
        // The handle never needs to reach the broker. The library's threads start when the handle
        // is created, and the scope guard destroys it on every exit.
        rd_kafka_t* rk = kafka::createHandle(RD_KAFKA_CONSUMER, {{"bootstrap.servers", "127.0.0.1:1"}});
        const auto destroy = qScopeGuard([rk] { rd_kafka_destroy(rk); });
        QString blocking;
        // Counts the threads whose name starts with "rdk:" and records each one that blocks a
        // fault signal, clearing the record on every pass so a retry only reports the current
        // state.
        const auto libraryThreads = [&] {
            int seen = 0;
            blocking.clear();
            const QDir tasks(QStringLiteral("/proc/self/task"));
            for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
                QFile status(tasks.filePath(task + QStringLiteral("/status")));
                // A thread that exits between listing and reading has no readable files and is
                // skipped, as are threads not named by the library.
                if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("rdk:")
                    || !status.open(QIODevice::ReadOnly))
                    continue;
                ++seen;
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (!line.startsWith("SigBlk:"))
                        continue;
                    // SigBlk is a hexadecimal mask with bit (signal - 1) set for each blocked
                    // signal. On Linux SIGSEGV is 11, so bit 10 (0x400) means it is blocked.
                    const quint64 blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
                    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
                        if (blocked & (quint64(1) << (signal - 1)))
                            blocking += task + QStringLiteral(" blocks ") + QString::number(signal) + QLatin1Char(' ');
                }
            }
            // QTRY_VERIFY2 retries until at least two library threads exist and none blocks a
            // fault signal.
            return seen;
        };
        // A thread is named before its start hook runs: one that still blocks them may not have got
        // there yet, and is looked at again; one that never does keeps blocking them and fails.
        QTRY_VERIFY2(libraryThreads() >= 2 && blocking.isEmpty(), qPrintable(blocking));
    }

    // A broker that took the connection and never answered (its process stopped) is said to be
    // silent, at its address; nothing points at its version.
    void aSilentBrokerIsSaidToBeSilentAtItsAddress()
    {
        // The address is the text before the first "/", and the note about broker versions is
        // dropped.
        QCOMPARE(kafka::connectionCause(RD_KAFKA_RESP_ERR__TRANSPORT,
                                        "127.0.0.1:40123/1: ApiVersionRequest failed: Local: Timed out: probably due "
                                        "to broker version < 0.10 (see api.version.request configuration) (after "
                                        "10009ms in state APIVERSION_QUERY)")
                     .sentence.text(),
                 QString("the broker at 127.0.0.1:40123 did not answer in time"));
        QCOMPARE(kafka::connectionCause(RD_KAFKA_RESP_ERR__TRANSPORT,
                                        "sasl_ssl://kafka.example:9093/bootstrap: ApiVersionRequest failed: Local: "
                                        "Timed out: probably due to broker version < 0.10 (see api.version.request "
                                        "configuration)")
                     .sentence.text(),
                 QString("the broker at kafka.example:9093 did not answer in time"));
        rd_kafka_t* rk = kafka::createHandle(RD_KAFKA_CONSUMER, {{"bootstrap.servers", "127.0.0.1:9"}});
        // A single bootstrap address is named. The wait of 10000 ms is written as "10 s".
        const KafkaError silent = kafka::unanswered(rk, QStringLiteral("describing g"), 10000);
        rd_kafka_destroy(rk);
        QVERIFY(silent.isTimeout());
        QCOMPARE(silent.message(), QString("describing g: the broker at 127.0.0.1:9 did not answer within 10 s"));
        // A bootstrap list is several brokers: none of them answered, not "the broker at" all of them.
        rk = kafka::createHandle(RD_KAFKA_CONSUMER, {{"bootstrap.servers", "127.0.0.1:9,127.0.0.1:10, 127.0.0.1:11"}});
        // Three bootstrap addresses give "none of the brokers", listed with ", " between them
        // although the input spacing was uneven. 5000 ms is written as "5 s".
        const KafkaError noneOfThem = kafka::unanswered(rk, QStringLiteral("listing topics"), 5000);
        rd_kafka_destroy(rk);
        QVERIFY(noneOfThem.isTimeout());
        QCOMPARE(noneOfThem.message(),
                 QString("listing topics: none of the brokers at 127.0.0.1:9, 127.0.0.1:10, 127.0.0.1:11 answered "
                         "within 5 s"));
    }

    // One broker the library names twice (by its bootstrap address and by its id) is one broker
    // down, never two of three; the cluster is down once every address it named failed.
    void brokersDownAreCountedByAddress()
    {
        kafka::ConnectionNotes notes;
        // Three brokers on host h, with ids 1 to 3 and ports 1 to 3.
        rd_kafka_metadata_broker_t brokers[] = {
            {1, const_cast<char*>("h"), 1}, {2, const_cast<char*>("h"), 2}, {3, const_cast<char*>("h"), 3}};
        notes.noteBrokers(rd_kafka_metadata_t{3, brokers, 0, nullptr, 0, nullptr});
        // h:1 fails twice, once by its bootstrap name and once by id 1, but it is counted as one
        // address.
        for (const char* report : {"h:1/bootstrap: Connect to ipv4#h:1 failed: Connection refused",
                                   "h:1/1: Connect to ipv4#h:1 failed: Connection refused",
                                   "h:2/2: Connect to ipv4#h:2 failed: Connection refused"})
            notes.noteFailure(RD_KAFKA_RESP_ERR__TRANSPORT, report);
        // Two of the three addresses are down, so the cluster is not all down, and h:3 has not
        // refused yet.
        QVERIFY(!notes.allBrokersDown() && notes.refusedLately("h:2") && !notes.refusedLately("h:3"));
        // A time-out counts as down, but not as refused.
        notes.noteFailure(RD_KAFKA_RESP_ERR__TRANSPORT, "h:3/3: Connect to ipv4#h:3 failed: timed out");
        QVERIFY(notes.allBrokersDown() && !notes.allRefused());
        // Once h:3 also refuses, every address has refused.
        notes.noteFailure(RD_KAFKA_RESP_ERR__TRANSPORT, "h:3/3: Connect to ipv4#h:3 failed: Connection refused");
        QVERIFY(notes.allRefused());

        // The cluster answers through h:1, the library reports h:2 up: neither refuses, nothing is all
        // down; h:3, not heard from since, still refuses.
        notes.answered(3, "h:1");
        // An answer through h:1 and a library report that h:2 is up both clear their refusals.
        notes.noteUp("h:2");
        QVERIFY(!notes.allBrokersDown() && !notes.allRefused() && notes.refusedLately("h:3"));
        // h:3 refusing again does not make the cluster all down, because h:1 and h:2 stay cleared
        // until they fail again.
        notes.noteFailure(RD_KAFKA_RESP_ERR__TRANSPORT, "h:3/3: Connect to ipv4#h:3 failed: Connection refused");
        QVERIFY(!notes.allBrokersDown() && !notes.refusedLately("h:1") && !notes.refusedLately("h:2"));
    }

    // A bootstrap address without a port is the library's default one, and an IPv6 host is written in
    // brackets: the library's names for them match the addresses given.
    void addressesMatchWithTheDefaultPortWrittenOut()
    {
        // No port means the default 9092, and an IPv6 host gets brackets.
        QCOMPARE(kafka::fullAddress("::1"), QString("[::1]:9092"));
        kafka::ConnectionNotes notes;
        // bootstrap.servers appears twice, and only the last one counts. Spaces after commas are
        // dropped.
        const KafkaPairs pairs{{"bootstrap.servers", "old:1"}, {"bootstrap.servers", "kafka1, [::1]"}};
        QCOMPARE(bootstrapAddresses(pairs), QStringList({"kafka1", "[::1]"}));
        // Given notes, the handle matches the library's reports (with :9092 written out) to the
        // addresses given without a port.
        rd_kafka_t* rk = kafka::createHandle(RD_KAFKA_CONSUMER, pairs, nullptr, &notes);
        const auto destroy = qScopeGuard([rk] { rd_kafka_destroy(rk); });
        for (const char* report : {"kafka1:9092/bootstrap: Connect to ipv4#10.0.0.1:9092 failed: Connection refused",
                                   "[::1]:9092/bootstrap: Connect to ipv6#[::1]:9092 failed: Connection refused"})
            notes.noteFailure(RD_KAFKA_RESP_ERR__TRANSPORT, report);
        // "kafka1" matches the report for "kafka1:9092". With both addresses refused, the cluster
        // is all down and all refused.
        QVERIFY(notes.allBrokersDown() && notes.allRefused() && notes.refusedLately("kafka1"));
        // The brokers the cluster named join the addresses given once each, however written.
        rd_kafka_metadata_broker_t named[] = {{1, const_cast<char*>("KAFKA1"), 9092},
                                              {3, const_cast<char*>("k3"), 9092}};
        // KAFKA1 is the same address as kafka1, whatever the case, so only k3 is added, with its
        // port written out.
        notes.noteBrokers(rd_kafka_metadata_t{2, named, 0, nullptr, 0, nullptr});
        QCOMPARE(bootstrapAddresses(kafka::withKnownBrokers(rk, pairs)), QStringList({"kafka1", "[::1]", "k3:9092"}));
    }

    // The sentences that say why a connection failed are the program's own, in the language in
    // force; the library's account stays apart from them, as its own words.
    void connectionCausesSpeakTheLanguageInForce()
    {
        // Each entry holds a library code and raw report text, the sentences expected in English
        // and Portuguese, and the part kept as the library's words. Those words are empty when
        // nothing is kept, as for a time-out.
        struct Report {
            int32_t code;
            QByteArray text;
            QString english;
            QString portuguese;
            QString words;
        };
        QList<Report> reports{
            {RD_KAFKA_RESP_ERR__AUTHENTICATION,
             "sasl_plaintext://127.0.0.1:9093/bootstrap: SASL authentication error: Authentication failed: Invalid "
             "username or password (after 301ms in state AUTH_REQ, 1 identical error(s) suppressed)",
             "the broker refused the user name or password", "o broker recusou o nome de usuário ou a senha",
             "Authentication failed: Invalid username or password"},
            {RD_KAFKA_RESP_ERR__AUTHENTICATION, "127.0.0.1:9093/bootstrap: SASL handshake failed (start (-4))",
             "signing in failed", "a autenticação falhou", "SASL handshake failed (start (-4))"},
            {RD_KAFKA_RESP_ERR__SSL,
             "ssl://127.0.0.1:9094/bootstrap: SSL handshake failed: error:0A000086:SSL routines::certificate verify "
             "failed: broker certificate could not be verified",
             "the broker's certificate is not trusted: no certificate authority given for this broker vouches for it",
             "o certificado do broker não é confiável: nenhuma autoridade certificadora indicada para este broker o "
             "garante",
             "certificate verify failed"},
            {RD_KAFKA_RESP_ERR__SSL,
             "ssl://127.0.0.1:9094/bootstrap: SSL handshake failed: error:0A00010B:SSL routines::wrong version number",
             "the TLS handshake failed", "o handshake TLS falhou", "SSL handshake failed: wrong version number"},
            {RD_KAFKA_RESP_ERR__TRANSPORT,
             "127.0.0.1:9/bootstrap: Connect to ipv4#127.0.0.1:9 failed: Connection refused (after 0ms in state "
             "CONNECT)",
             "nothing accepts connections at that address", "nada aceita conexões nesse endereço",
             "Connect to ipv4#127.0.0.1:9 failed: Connection refused"},
            {RD_KAFKA_RESP_ERR__TRANSPORT,
             "127.0.0.1:40123/1: ApiVersionRequest failed: Local: Timed out: probably due to broker version < 0.10 "
             "(see api.version.request configuration)",
             "the broker at 127.0.0.1:40123 did not answer in time",
             "o broker em 127.0.0.1:40123 não respondeu a tempo", QString()},
            // A name that does not resolve: nobody was asked, and the name is said.
            {RD_KAFKA_RESP_ERR__RESOLVE,
             "nao-existe.invalid:9092/bootstrap: Failed to resolve 'nao-existe.invalid:9092': Name or service not "
             "known (after 2ms in state CONNECT)",
             "no address could be found for the name \u2068nao-existe.invalid\u2069",
             "nenhum endereço foi encontrado para o nome \u2068nao-existe.invalid\u2069",
             "Failed to resolve 'nao-existe.invalid:9092': Name or service not known"},
            {RD_KAFKA_RESP_ERR__RESOLVE, "[::1]:9092/bootstrap: Failed to resolve '[fe80::1%zz]:9092': boom",
             "no address could be found for the name \u2068fe80::1%zz\u2069",
             "nenhum endereço foi encontrado para o nome \u2068fe80::1%zz\u2069",
             "Failed to resolve '[fe80::1%zz]:9092': boom"},
        };
        // The C library's words come in the system's language ("Ligação recusada" under pt_PT), and
        // the library writes them so: the cause read from them is the same.
        const QByteArray refusedWords = std::strerror(ECONNREFUSED);
        // Both of these come from the C library in the system's language. The reports built from
        // them must still give the same cause.
        const QByteArray unknownName = gai_strerror(EAI_NONAME);
        reports.append({RD_KAFKA_RESP_ERR__TRANSPORT,
                        "127.0.0.1:9/bootstrap: Connect to ipv4#127.0.0.1:9 failed: " + refusedWords
                            + " (after 0ms in state CONNECT)",
                        "nothing accepts connections at that address", "nada aceita conexões nesse endereço",
                        "Connect to ipv4#127.0.0.1:9 failed: " + QString::fromUtf8(refusedWords)});
        reports.append(
            {RD_KAFKA_RESP_ERR__RESOLVE,
             "nao-existe.invalid:9092/bootstrap: Failed to resolve 'nao-existe.invalid:9092': " + unknownName,
             "no address could be found for the name \u2068nao-existe.invalid\u2069",
             "nenhum endereço foi encontrado para o nome \u2068nao-existe.invalid\u2069",
             "Failed to resolve 'nao-existe.invalid:9092': " + QString::fromUtf8(unknownName)});
        // Whatever the outcome, the language preference is removed at the end of the slot.
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QList<kafka::ConnectionCause> causes;
        for (const Report& report : reports) {
            // The English sentence and the library words are both checked at the moment each cause
            // is made.
            causes.append(kafka::connectionCause(report.code, QString::fromUtf8(report.text)));
            QCOMPARE(causes.constLast().sentence.text(), report.english);
            QCOMPARE(causes.constLast().libraryWords, report.words);
        }
        // Kept as what they mean: the causes found before a change of language are drawn in the new one.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // The causes made in English are drawn in Portuguese after the switch, so what is stored
        // is the meaning, not the text.
        for (qsizetype i = 0; i < reports.size(); ++i)
            QCOMPARE(causes[i].sentence.text(), reports[i].portuguese);

        // Through the library itself: a closed port is said to be one, whatever the system's language.
        const testing::RefusingPort refusing;
        // The helper's port must be non-zero for the address built below to mean anything.
        QVERIFY(refusing.port());
        const QString address = QStringLiteral("127.0.0.1:") + QString::number(refusing.port());
        kafka::ConnectionNotes notes;
        rd_kafka_t* rk = kafka::createHandle(RD_KAFKA_CONSUMER, {{"bootstrap.servers", address}}, nullptr, &notes);
        // requireAnswer throws once the library reports the refusal within 5000 ms.
        const KafkaError refused = thrown([rk] { kafka::requireAnswer(rk, LocalText::of("listing topics"), 5000); });
        rd_kafka_destroy(rk);
        // The language is still Portuguese from the switch above, so both the context and the
        // cause come out in Portuguese.
        QCOMPARE(refused.sentence().text(), QString("listando os tópicos: nada aceita conexões nesse endereço"));
        // The library's words end in the system's strerror text, whatever language that is.
        QVERIFY2(refused.libraryWords().endsWith(QString::fromUtf8(refusedWords)), qPrintable(refused.libraryWords()));
    }

    // What the client was doing and what went wrong are kept as keys with their arguments, so an
    // error made in one language is drawn in the other after a switch, and back; the library's
    // words stay as it wrote them, after the sentence and marked as the library's.
    void aClientsFailureIsDrawnInTheLanguageInForce()
    {
        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        rd_kafka_t* rk = kafka::createHandle(RD_KAFKA_CONSUMER, {{"bootstrap.servers", "127.0.0.1:9"}});
        // The context key "locating the tail of" with the topic and partition. It is used both for
        // the time-out and for the request failure.
        const LocalText tail = kafka::lookingUp("c6rf1", 0, KafkaStartPosition::atTail(50));
        const KafkaError silent = kafka::unanswered(rk, tail, 5000);
        rd_kafka_destroy(rk);
        // Built without a handle from a broker error code alone, so the cause is the generic "the
        // request failed".
        const KafkaError refused = kafka::failure(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED, tail);
        const QString words = QString::fromUtf8(rd_kafka_err2str(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED));
        QCOMPARE(silent.message(),
                 QString("locating the tail of c6rf1/0: the broker at 127.0.0.1:9 did not answer "
                         "within 5 s"));
        QCOMPARE(refused.sentence().text(), QString("locating the tail of c6rf1/0: the request failed"));
        QCOMPARE(refused.libraryWords(), words);
        // The message is the sentence followed by the library's words in parentheses, with
        // "librdkafka: " in front.
        QCOMPARE(refused.message(), refused.sentence().text() + " (librdkafka: " + words + ")");

        // After the switch, both errors made in English are drawn again in Portuguese, including
        // the marker for the library's words.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QCOMPARE(silent.message(),
                 QString("localizando o final de c6rf1/0: o broker em 127.0.0.1:9 não respondeu "
                         "em 5 s"));
        QCOMPARE(refused.message(),
                 QString("localizando o final de c6rf1/0: o pedido falhou (nas palavras da "
                         "librdkafka: ")
                     + words + ")");
        // Made in Portuguese, drawn in English after the switch back.
        const KafkaError moving = kafka::groupFailure(nullptr, RD_KAFKA_RESP_ERR_NOT_COORDINATOR,
                                                      LocalText::of("describing %@", QStringLiteral("g6")), 5000);
        QCOMPARE(moving.message(), QString("descrevendo g6: o cluster ainda o estava passando para outro coordenador"));
        // Switched back to English, the same error draws its English sentence.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QCOMPARE(moving.message(), QString("describing g6: the cluster was still moving it to another coordinator"));

        // The same failure is equal to itself in any language; another context or other words are not.
        QCOMPARE(refused, kafka::failure(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED, tail));
        // The same code with a different partition in the context makes an unequal error.
        QVERIFY(!(refused
                  == kafka::failure(RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED,
                                    kafka::lookingUp("c6rf1", 1, KafkaStartPosition::atTail(50)))));
        // The same code and sentence without the library's words also makes an unequal error.
        QVERIFY(!(refused == KafkaError(refused.code(), refused.sentence())));
    }

    void errorRecord()
    {
        // Only the three codes checked true here count as time-outs. -1, -191 and -186 do not.
        QVERIFY(KafkaError(-187, "x").isTimeout());
        QVERIFY(KafkaError(-195, "x").isTimeout());
        QVERIFY(KafkaError(-185, "x").isTimeout());
        QVERIFY(!KafkaError(-1, "x").isTimeout());
        QVERIFY(!KafkaError(-191, "x").isTimeout());
        QVERIFY(!KafkaError(-186, "x").isTimeout());
        // description() returns the text exactly as it was given.
        QCOMPARE(KafkaError(3, "reading orders/3: x").description(), QString("reading orders/3: x"));
    }

    void errorBufferTextStopsAtTheFirstZeroAndReplacesBadBytes()
    {
        // Bytes after the first zero are ignored, so "cdefg" is dropped.
        const char buffer[8] = {'a', 'b', '\0', 'c', 'd', 'e', 'f', 'g'};
        QCOMPARE(KafkaClient::errorBufferText(buffer, sizeof buffer), QString("ab"));
        const char full[3] = {'x', 'y', 'z'};
        // With no zero byte, the whole buffer, sizeof gives 3, is read.
        QCOMPARE(KafkaClient::errorBufferText(full, sizeof full), QString("xyz"));
        const char bad[3] = {'o', '\xff', '\0'};
        // The invalid byte 0xFF becomes U+FFFD, and the zero after it ends the text.
        QCOMPARE(KafkaClient::errorBufferText(bad, sizeof bad), QString("o") + QChar(0xFFFD));
    }

    void momentsAsTheLibraryAndTheMessagesWantThem()
    {
        // Milliseconds since the epoch are passed on unchanged: 1999 ms gives 1999.
        QCOMPARE(kafka::momentMs(QDateTime::fromMSecsSinceEpoch(1999, QTimeZone::utc())), 1999);
        const QDateTime moment(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc());
        QCOMPARE(kafka::momentText(moment), QString("2024-05-01 09:30:00 +0000"));
        // A moment given in UTC+2 is still written in UTC with +0000, so one instant always gives
        // the same text.
        QCOMPARE(kafka::momentText(moment.toTimeZone(QTimeZone(3600 * 2))), QString("2024-05-01 09:30:00 +0000"));
    }

    void startPositionsCompareByCaseAndPayload()
    {
        using P = KafkaClient::StartPosition;
        // Two positions are equal only when both the kind and the payload match. A tail of 100
        // differs from offset 100.
        QVERIFY(P::atTail(100) == P::atTail(100));
        QVERIFY(!(P::atTail(100) == P::atOffset(100)));
        QVERIFY(P::atBeginning() == P::atBeginning());
        const QDateTime m = QDateTime::fromMSecsSinceEpoch(5000, QTimeZone::utc());
        // Time positions compare the instant: 5000 ms UTC written in UTC+1 equals the same instant
        // in UTC.
        QVERIFY(P::atTime(m) == P::atTime(m.toTimeZone(QTimeZone(3600))));
        QCOMPARE(P::atTail(7).which(), P::tail);
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestKafkaConfiguration)
#include "tst_KafkaConfiguration.moc"
