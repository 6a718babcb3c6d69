// What a real broker refuses a filing or a move for, said for what it is in both languages, with
// nothing filed; and a topic that appears a moment after a filing is asked. Skipped unless
// scripts/services/kafka.service.sh started the broker.
#include "support/LiveKafka.h"
#include "support/SyncWait.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaWriter.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <thread>

using namespace tessaron;
using namespace tessaron::testing;

namespace {

// The mandate whose reason is attached to every filing here. Its UTF-8 length feeds the size check
// in the first test.
const KafkaWriting::Mandate reason{QStringLiteral("checking what the broker refuses")};

QString env(const char* name) { return qEnvironmentVariable(name); }

// The error's sentence drawn in English, then in Portuguese.
std::pair<QString, QString> drawn(const KafkaError& error)
{
    // The guard removes the stored language on every way out of the function, so later tests and
    // drawings start from the system choice.
    const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
    UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
    // message() reads the stored language when called, so the same error gives English here and
    // Portuguese below.
    const QString english = error.message();
    UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
    return {english, error.message()};
}

} // namespace

class TestKafkaWriterLive : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveKafka> live;

    // The refusal said in each language contains its part, and the topic holds nothing.
    void verifyRefused(const KafkaError& error, const QString& topic, const char* english, const char* portuguese)
    {
        const auto [en, pt] = drawn(error);
        QVERIFY2(en.contains(QString::fromUtf8(english)), qPrintable(en));
        QVERIFY2(pt.contains(QString::fromUtf8(portuguese)), qPrintable(pt));
        // The refusal must name its cause, not fall back to the generic "the request failed"
        // wording.
        QVERIFY2(!en.contains(QStringLiteral("the request failed")), qPrintable(en));
        QVERIFY(!error.isUncertain());
        // Partition 0's low and high watermarks both at 0 show that the refused filing stored
        // nothing.
        QCOMPARE(live->watermarks(topic, 0), (std::pair<int64_t, int64_t>(0, 0)));
    }

private slots:
    void initTestCase()
    {
        const QByteArray bootstrap = LiveKafka::bootstrapFromEnvironment();
        // The suite is skipped, not failed, when no broker address is configured.
        if (bootstrap.isEmpty())
            QSKIP("TESSARON_TEST_KAFKA_BOOTSTRAP is not set: these need a real Kafka broker");
        live = std::make_unique<LiveKafka>(bootstrap);
    }

    void cleanupTestCase() { live.reset(); }

    void eachRefusalSaysItsCauseAndFilesNothing()
    {
        const QString large = LiveKafka::uniqueName(QStringLiteral("tessaron-refused-large-"));
        const QString compacted = LiveKafka::uniqueName(QStringLiteral("tessaron-refused-compacted-"));
        // Each topic gets a unique name, so runs against the same broker do not meet each other's
        // topics.
        live->createTopic(large, 1, {}, {{"max.message.bytes", "1000"}});
        live->createTopic(compacted, 1, {}, {{"cleanup.policy", "compact"}});
        KafkaWriter writer(live->broker(), std::nullopt, std::nullopt, 10000);

        const KafkaError tooLarge =
            failureOf(writer.produce(large, std::nullopt, std::nullopt, QByteArray(5000, 'x'), {}, reason, 10000));
        QCOMPARE(tooLarge.code(), int(RD_KAFKA_RESP_ERR_MSG_SIZE_TOO_LARGE));
        verifyRefused(tooLarge, large, "max.message.bytes allows 1000", "max.message.bytes do tópico permite 1000");
        // The size the broker saw counts the payload plus the reason header: its 15-byte key
        // "tessaron-reason" and the reason's bytes. Here that is 5000 + 32 + 15 = 5047.
        QVERIFY2(tooLarge.message().contains(QString::number(5000 + reason.reason.toUtf8().size() + 15)),
                 qPrintable(tooLarge.message()));

        const KafkaError keyless =
            failureOf(writer.produce(compacted, std::nullopt, std::nullopt, QByteArray("{}"), {}, reason, 10000));
        verifyRefused(keyless, compacted, "a compacted topic takes only messages with a key",
                      "um tópico compactado só aceita mensagens com chave");
        // With a key it is taken.
        QCOMPARE(
            syncWait(writer.produce(compacted, std::nullopt, QByteArray("k"), QByteArray("{}"), {}, reason, 10000)), 1);

        // The restricted user may read one topic and write to none.
        const QString readable = env("TESSARON_TEST_KAFKA_READER_TOPIC");
        live->createTopic(readable, 1, {});
        // The watermarks are taken before the attempt and compared after, so messages already in
        // the readable topic do not matter.
        const std::pair<int64_t, int64_t> before = live->watermarks(readable, 0);
        // The reader's settings start from the SASL listener's address, then switch to SASL over
        // plaintext with SCRAM-SHA-256 for the restricted user.
        Broker reader = LiveKafka(env("TESSARON_TEST_KAFKA_SASL_BOOTSTRAP").toUtf8()).broker();
        reader.security = BrokerSecurity::saslPlaintext;
        reader.saslMechanism = QStringLiteral("SCRAM-SHA-256");
        reader.username = env("TESSARON_TEST_KAFKA_READER_USER");
        // The restricted user's password is passed separately from the Broker settings.
        KafkaWriter restricted(reader, env("TESSARON_TEST_KAFKA_READER_PASSWORD"), std::nullopt, 10000);
        const KafkaError unauthorised =
            failureOf(restricted.produce(readable, std::nullopt, std::nullopt, QByteArray("{}"), {}, reason, 10000));
        const auto [en, pt] = drawn(unauthorised);
        QVERIFY2(en.contains(QStringLiteral("this user is not authorised to write to")), qPrintable(en));
        QVERIFY2(pt.contains(QStringLiteral("este usuário não tem autorização para gravar")), qPrintable(pt));
        QCOMPARE(live->watermarks(readable, 0), before);

        const QString group = LiveKafka::uniqueName(QStringLiteral("tessaron-refused-group-"));
        const KafkaError moveRefused =
            failureOf(restricted.resetOffsets(group, readable, {{0, 0}}, reason, true, 10000));
        const auto [moveEn, movePt] = drawn(moveRefused);
        QVERIFY2(moveEn.contains(QStringLiteral("not authorised to change the offsets of group")), qPrintable(moveEn));
        QVERIFY2(movePt.contains(QStringLiteral("não tem autorização para alterar os offsets do grupo")),
                 qPrintable(movePt));
        // An authorisation refusal is definite, so the move is not reported as uncertain.
        QVERIFY(!moveRefused.isUncertain());
    }

    // Made elsewhere a moment after the filing was asked: the filing waits for it. A mistyped name
    // is said after that short wait, and nothing creates it.
    void aTopicMadeAMomentAgoIsWaitedForAndAMistypedOneIsNot()
    {
        const QString late = LiveKafka::uniqueName(QStringLiteral("tessaron-late-"));
        KafkaWriter writer(live->broker(), std::nullopt, std::nullopt, 10000);
        // The thread captures copies of the name and bootstrap and creates the topic 400 ms later
        // on its own connection, after the filing below has begun.
        std::thread maker([late, bootstrap = LiveKafka::bootstrapFromEnvironment()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            LiveKafka(bootstrap).createTopic(late, 1, {});
        });
        auto filing = writer.produce(late, std::nullopt, std::nullopt, QByteArray("{}"), {}, reason, 10000);
        int64_t filed = 0;
        QString failed;
        // A failure is caught and its message kept, so the check below shows why the filing did
        // not go through.
        try {
            filed = syncWait(std::move(filing));
        } catch (const KafkaError& error) {
            failed = error.message();
        }
        // Joined before the checks so the topic has been created whatever the filing's outcome.
        maker.join();
        QVERIFY2(filed == 1, qPrintable(failed));
        // The high watermark of 1 proves the single filing landed in the late topic.
        QCOMPARE(live->watermarks(late, 0).second, 1);

        const QString mistyped = LiveKafka::uniqueName(QStringLiteral("tessaron-mistyped-"));
        QElapsedTimer clock;
        clock.start();
        const KafkaError missing =
            failureOf(writer.produce(mistyped, std::nullopt, std::nullopt, QByteArray("{}"), {}, reason, 10000));
        // Said after the short wait, not after the writer's whole time-out.
        QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(missing.code(), int(RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART));
        KafkaClient client(live->broker(), std::nullopt, std::nullopt, 10000);
        // The mistyped name must not appear in the listing; the filing must not have auto-created
        // it.
        for (const Topic& topic : syncWait(client.topics(10000)))
            QVERIFY2(topic.name != mistyped, "a filing created the topic it was asked for");
    }
};

QTEST_GUILESS_MAIN(TestKafkaWriterLive)
#include "tst_KafkaWriterLive.moc"
