// What the empty pane says of a Kafka read that showed nothing because partitions would not read:
// at every position, whether every partition failed or some did and the rest held nothing, it says
// which and why, never that nothing is there; and it says it in the language in force.
#include "BrowserFixtures.h"

#include "Tessaron/browser/EmptyReadTexts.h"
#include "Tessaron/browser/MessageListView.h"
#include "Tessaron/kit/EmptyPane.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QTest>

using namespace tessaron;
using namespace tessaron::browserfixtures;

namespace {

// A leaderless partition, as the client says it: the library's words apart from the sentence.
KafkaError leaderless(const QString& topic, int32_t partition)
{
    const QString at = topic + QStringLiteral("/%1").arg(partition);
    return KafkaError(5, LocalText::of("%@: no broker leads %@ now", LocalText::of("locating the tail of %@", at), at),
                      QStringLiteral("Broker: Leader not available"));
}

QString said(const KafkaError& error) { return error.said().text(); }

// What the pane may never say of such a read: that there is nothing there, or only that nothing
// came back.
const QStringList emptyWords = {"Nothing retained", "none came back", "No count to go by", "Nothing read from",
                                "Nothing from that moment"};

} // namespace

Q_DECLARE_METATYPE(tessaron::ReadPosition)

class TestEmptyReadTexts : public QObject {
    Q_OBJECT
private slots:
    void init() { useFixedClock(); }

    void aReadOfPartitionsThatWouldntReadSaysWhichAndWhy_data()
    {
        QTest::addColumn<ReadPosition>("position");
        QTest::addColumn<int>("partitions");
        QTest::addColumn<QList<int32_t>>("failing");
        // The listing could not count the partitions that fail (a Refresh while they are offline).
        QTest::addColumn<bool>("uncounted");
        // The moment's lookup failed as a whole (a partition without a leader fails it).
        QTest::addColumn<bool>("lookupFails");
        QTest::addColumn<QString>("title");

        const QList<std::pair<const char*, ReadPosition>> positions = {
            {"latest", ReadPosition::atTail()},
            {"beginning", ReadPosition::atBeginning()},
            {"a moment", ReadPosition::atTime(fixedNow().addDays(-1))},
            {"an offset", ReadPosition::atOffset(2)}};
        for (const auto& [where, position] : positions) {
            QTest::addRow("one partition, %s", where)
                << position << 1 << QList<int32_t>{0} << false << false << "Its one partition wouldn't read";
            QTest::addRow("one partition uncounted, %s", where)
                << position << 1 << QList<int32_t>{0} << true << false << "Its one partition wouldn't read";
            QTest::addRow("every partition, %s", where)
                << position << 3 << QList<int32_t>{0, 1, 2} << false << false << "No partition would read";
            QTest::addRow("one of three, %s", where)
                << position << 3 << QList<int32_t>{2} << false << false << "p2 wouldn't read";
            QTest::addRow("two of three uncounted, %s", where)
                << position << 3 << QList<int32_t>{0, 2} << true << false << "2 partitions wouldn't read";
        }
        const ReadPosition moment = ReadPosition::atTime(fixedNow().addDays(-1));
        QTest::addRow("one partition, a moment whose lookup failed")
            << moment << 1 << QList<int32_t>{0} << false << true << "Its one partition wouldn't read";
        QTest::addRow("one of three, a moment whose lookup failed")
            << moment << 3 << QList<int32_t>{2} << false << true << "p2 wouldn't read";
    }

    void aReadOfPartitionsThatWouldntReadSaysWhichAndWhy()
    {
        QFETCH(ReadPosition, position);
        QFETCH(int, partitions);
        QFETCH(QList<int32_t>, failing);
        QFETCH(bool, uncounted);
        QFETCH(bool, lookupFails);
        QFETCH(QString, title);

        // Each partition retains 4 messages; those that read hold nothing from where the read starts.
        Topic listed = fakes::topic("orders", QList<std::pair<int64_t, int64_t>>(partitions, {0, 4}));
        if (uncounted)
            for (int32_t partition : failing)
                listed.partitions[partition].error = said(leaderless("orders", partition));
        Stage stage = kafkaStage({listed});
        for (int32_t partition : failing)
            stage.kafka().pageErrors.insert(partition, leaderless("orders", partition));
        stage.kafka().timeOffsets = {{0, 4}, {1, 4}, {2, 4}};
        if (lookupFails)
            stage.kafka().timeError = KafkaError(-1, LocalText::of("looking up offsets for %@", "yesterday"),
                                                 QStringLiteral("Local: Unknown partition"));
        stage.session->setSelectedTopic(QString("orders"));
        syncWait(stage.session->read(position, 100, false));
        QVERIFY(stage.session->messages().isEmpty());
        QCOMPARE(stage.session->position(), position);

        const EmptyReadTexts texts = EmptyReadTexts::of(*stage.session, *stage.session->currentTopic());
        QCOMPARE(texts.title, title);
        // Each partition that would not read is named with the sentence the facts hold of it.
        for (int32_t partition : failing) {
            const QString line = QStringLiteral("p%1: ").arg(partition) + said(leaderless("orders", partition));
            QVERIFY2(texts.detail.contains(line), qPrintable(texts.detail));
        }
        QVERIFY2(texts.detail.contains("(librdkafka: Broker: Leader not available)"), qPrintable(texts.detail));
        // Whatever the count or the moment's answer, nothing reads as "there is nothing there".
        for (const QString& words : emptyWords)
            QVERIFY2(!texts.title.contains(words) && !texts.detail.contains(words), qPrintable(texts.detail));
        // Some read and held nothing: said of them, not of the ones that failed.
        QCOMPARE(texts.detail.contains("Nothing came back from the other partitions"), failing.size() < partitions);
    }

    // A read of the latest that ends at its lookup of the ends read no partition: it says so of each,
    // from where it was asked, not of the read shown before it.
    void aReadEndedAtItsLookupSaysSoOfEveryPartition()
    {
        Stage stage = kafkaStage({fakes::topic("orders", {{0, 4}, {0, 4}})});
        stage.kafka().held["orders"][0] = {keyed("orders", 0, 3, "k", "{}", 1)};
        stage.session->setSelectedTopic(QString("orders"));
        syncWait(stage.session->read(ReadPosition::atOffset(3), 100, false));
        QCOMPARE(stage.session->messages().size(), 1);
        // The listing could not count it, so the read asks for its ends first, and that fails.
        stage.kafka().watermarkErrors.insert("orders", KafkaError(3, "listing orders: the topic is being deleted"));
        syncWait(stage.session->refreshTopics());
        syncWait(stage.session->read(ReadPosition::atTail(), 100, false));
        QVERIFY(stage.session->messages().isEmpty());
        QCOMPARE(stage.session->position(), ReadPosition::atTail());
        QVERIFY(!stage.session->reachedEnd());
        const EmptyReadTexts texts = EmptyReadTexts::of(*stage.session, *stage.session->currentTopic());
        QCOMPARE(texts.title, QString("No partition would read"));
        QVERIFY2(texts.detail.endsWith("\np0, p1: listing orders: the topic is being deleted"),
                 qPrintable(texts.detail));
    }

    // Partitions that failed alike share a line; of many, the first few lines, and the rest counted.
    void manyFailuresAreToldInAFewLines()
    {
        const Topic topic = fakes::topic("clicks", QList<std::pair<int64_t, int64_t>>(20, {0, 5}));
        QMap<int32_t, LocalText> unread;
        for (int32_t partition = 0; partition < 6; ++partition)
            unread.insert(partition, LocalText("the request failed"));
        for (int32_t partition = 6; partition < 20; ++partition)
            unread.insert(partition, LocalText(QStringLiteral("reading clicks/%1: timed out").arg(partition)));
        const EmptyReadTexts texts = EmptyReadTexts::of(topic, ReadPosition::atTail(), {}, false, unread);
        QCOMPARE(texts.title, QString("No partition would read"));
        const QStringList lines = texts.detail.split('\n');
        QCOMPARE(
            lines.mid(2),
            (QStringList{"p0, p1, p2, p3, 2 more partitions: the request failed", "p6: reading clicks/6: timed out",
                         "p7: reading clicks/7: timed out", "12 more partitions"}));
        // A read the broker refused is told as refused, whatever else failed.
        QCOMPARE(EmptyReadTexts::of(topic, ReadPosition::atTail(), {}, true, unread).title,
                 QString("Not yours to read"));
    }

    // A read with messages that could not read a partition keeps naming it under the list after a
    // listing counts that partition again, from the newest or from a moment: none of its messages
    // are shown until it is read.
    void aReadKeepsNamingWhatItDidNotReadAfterARefreshCountsIt()
    {
        for (const ReadPosition& position : {ReadPosition::atTail(), ReadPosition::atTime(fixedNow().addDays(-1))}) {
            Stage stage = kafkaStage({fakes::topic("c6rf1", {{0, 2}, {0, 2}})});
            stage.kafka().held["c6rf1"][0] = {keyed("c6rf1", 0, 0, "a", "{}", 2), keyed("c6rf1", 0, 1, "b", "{}", 1)};
            stage.kafka().held["c6rf1"][1] = {keyed("c6rf1", 1, 0, "c", "{}", 2), keyed("c6rf1", 1, 1, "d", "{}", 1)};
            stage.kafka().timeOffsets = {{0, 0}, {1, 0}};
            stage.kafka().pageErrors.insert(1, leaderless("c6rf1", 1));
            stage.session->setSelectedTopic(QString("c6rf1"));
            MessageListView view(stage.app.get(), stage.session.get());
            syncWait(stage.session->read(position, 100, false));
            QCOMPARE(stage.session->messages().size(), 2);
            QVERIFY2(view.countLine()->text().contains("p1"), qPrintable(view.countLine()->text()));

            stage.kafka().pageErrors.clear();
            syncWait(stage.session->refreshTopics());
            QVERIFY(stage.session->unreadPartitions().isEmpty());
            QVERIFY2(view.countLine()->text().contains("p1"), qPrintable(view.countLine()->text()));
            QVERIFY(!stage.session->reachedEnd());

            // Read further, it is read, and no longer named.
            view.readFurther();
            QTRY_COMPARE(stage.session->messages().size(), 4);
            QVERIFY2(!view.countLine()->text().contains("p1"), qPrintable(view.countLine()->text()));
        }
    }

    // The pane binds the session's reasons as they are, and a window rebuilt in another language (as
    // a change of language does) says all of it in that language, the library's words still marked.
    void thePaneSaysItInTheLanguageInForce()
    {
        Stage stage = kafkaStage({fakes::topic("c6solo", {{0, 33}})});
        stage.kafka().pageErrors.insert(0, leaderless("c6solo", 0));
        stage.open("c6solo");
        auto english = std::make_unique<MessageListView>(stage.app.get(), stage.session.get());
        QCOMPARE(english->body(), BrowserBody::nothingRetained);
        QCOMPARE(english->emptyPane()->title(), QString("Its one partition wouldn't read"));
        QVERIFY(english->emptyPane()->detail().endsWith("p0: locating the tail of c6solo/0: no broker leads c6solo/0 "
                                                        "now (librdkafka: Broker: Leader not available)"));
        // A listing that finds it led again leaves it to read again, and changes nothing of what this
        // read met: it never read the partition, and the pane says it is the earlier read.
        syncWait(stage.session->refreshTopics());
        QVERIFY(stage.session->unreadPartitions().isEmpty());
        QCOMPARE(english->emptyPane()->title(), QString("Its one partition wouldn't read"));

        const auto restore = qScopeGuard([] { UserDefaults::standard().remove(Prefs::language); });
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        english.reset();
        MessageListView portuguese(stage.app.get(), stage.session.get());
        QCOMPARE(portuguese.emptyPane()->title(), QString("Não deu para ler a única partição"));
        QVERIFY2(portuguese.emptyPane()->detail().contains(
                     "p0: localizando o final de c6solo/0: nenhum broker lidera "
                     "c6solo/0 agora (nas palavras da librdkafka: Broker: Leader not available)\n\nEsta é a leitura "
                     "de antes"),
                 qPrintable(portuguese.emptyPane()->detail()));
    }
};

QTEST_MAIN(TestEmptyReadTexts)
#include "tst_EmptyReadTexts.moc"
