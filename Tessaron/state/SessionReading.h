#pragma once

#include "TessaronCore/prefs/Preferences.h"
#include "Tessaron/state/HeldShapes.h"
#include "Tessaron/state/ReadPosition.h"
#include "Tessaron/state/SessionConnection.h"
#include "Tessaron/state/SessionFacts.h"
#include "TessaronCore/analysis/ShapeVerdict.h"
#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/model/Message.h"
#include "TessaronCore/model/QueueBinding.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tessaron {

struct CapturedError;
class QueueReadConsent;
class RegistryDecoding;
class SessionListing;
class SessionSelection;

// The messages of the selected topic or queue and everything said of their read: where it started,
// where a further page goes on from, what it could not read, their search, and the verdict over
// their shapes. A newer read supersedes an older one still in flight, whose late answers are
// dropped, and the loading flag follows the newest read.
class SessionReading : public QObject {
    Q_OBJECT
public:
    using PartitionOffsets = QMap<int32_t, int64_t>;
    // Partitions a read could not read, each with why, as its fact says it; of a RabbitMQ queue,
    // partition 0 is the queue, whose read failed.
    using UnreadReasons = QMap<int32_t, LocalText>;

    SessionReading(SessionFacts& facts, SessionSelection& selection, SessionListing& listing, QueueReadConsent& consent,
                   QObject* parent = nullptr);
    ~SessionReading() override;

    const QList<Message>& messages() const { return m_messages; }
    // The selected message, while the messages shown hold it.
    std::optional<Message> selectedMessage() const;
    // When the latest change of `messages` only merged a further page in, where its messages went;
    // absent after any other change.
    const std::optional<InsertedRuns>& insertedRuns() const { return m_insertedRuns; }
    bool isLoadingMessages() const { return m_isLoadingMessages; }
    const ShapeVerdict& shapeVerdict() const { return m_shapeVerdict; }
    int gavelStrikes() const { return m_gavelStrikes; }
    const QList<QueueBinding>& bindings() const { return m_bindings; }
    const QString& bindingsQueue() const { return m_bindingsQueue; }
    bool bindingsFailed() const { return m_bindingsFailed; }
    const ReadPosition& position() const { return m_position; }
    const PartitionOffsets& nextOffsets() const { return m_nextOffsets; }
    const PartitionOffsets& timeAnswer() const { return m_timeAnswer; }
    bool reachedEnd() const { return m_reachedEnd; }
    // Changes with reachedEndChanged.
    bool readRefused() const { return m_readRefused; }
    // Where the selected topic's last fresh read started, when the connection was lost before it
    // came back; changes with reachedEndChanged.
    std::optional<ReadPosition> cutRead() const;
    // Why a refused read came back empty, as the pane and the facts say it.
    static QString refusedReadReason() { return refusedReadMeant().text(); }
    static LocalText refusedReadMeant();
    // The same of a RabbitMQ queue the user's permissions do not let it read.
    static LocalText refusedQueueReadMeant();
    // What a fact of one partition of a topic is about.
    static LocalText partitionSubject(const QString& topic, int32_t partition);
    // The partitions the read shown has not read: it could not, and no listing has found them led since.
    const QList<int32_t>& unreadPartitions() const { return m_unreadPartitions; }
    // Why the read shown could not read each partition it could not: what the read met, whatever a
    // later listing finds.
    const UnreadReasons& unreadReasons() const { return m_unreadReasons; }
    int pagesRead() const { return m_pagesRead; }
    const QString& messageSearch() const { return m_messageSearch; }
    void setMessageSearch(const QString& term);
    QList<Message> searchResults() const;
    // Advanced by every read and by a reset; an answer of an older one is dropped.
    quint64 generation() const { return m_generation; }

    // The Schema Registry the connection decodes Avro payloads with; none without one.
    void setRegistry(std::shared_ptr<RegistryDecoding> registry);
    // Reads `topic` over `connection`; nothing without either.
    [[nodiscard]] QCoro::Task<> read(std::optional<SessionConnection> connection, std::optional<Topic> topic,
                                     ReadPosition from, qint64 limit, bool continuing);
    // The connection closed: what is still in flight is dropped and the messages go.
    void reset();

signals:
    void messagesChanged();
    void isLoadingMessagesChanged();
    void shapeVerdictChanged();
    void gavelStrikesChanged();
    void bindingsChanged();
    void positionChanged();
    void nextOffsetsChanged();
    void timeAnswerChanged();
    void reachedEndChanged();
    void unreadPartitionsChanged();
    void unreadReasonsChanged();
    void pagesReadChanged();
    void messageSearchChanged();

private:
    // One Kafka read as it goes.
    struct KafkaRead {
        Topic topic;
        ReadPosition from;
        bool continuing;
        // Which client reads: a loss it reports counts only while it is the session's.
        const void* client = nullptr;
        // The loading flag is up (and a fresh read's list emptied).
        bool begun = false;
        // Each partition's first offset at or after the position's moment.
        PartitionOffsets timeOffsets;
        // The lookup of the moment failed short of a lost connection: each partition looks up its own.
        bool eachLooksUp = false;
        PartitionOffsets next;
        QList<Message> collected;
        UnreadReasons unread;
        // Some partition answered with a page.
        bool answered = false;
        bool refused = false;
        bool cut = false;
        bool allReachedEnd = true;
        // What each partition read to its end holds (low, end), as a listing counts it.
        QMap<int32_t, std::pair<int64_t, int64_t>> heldWhole;
    };
    // Newly read messages with the Avro payloads decoded, and what could not be decoded, for the
    // caller to note only when its read is still current.
    struct Decoding {
        QList<Message> messages;
        QList<SessionFacts::Fact> facts;
    };

    void setMessages(const QList<Message>& value, std::optional<InsertedRuns> inserted = std::nullopt);
    void setIsLoadingMessages(bool value);
    void setShapeVerdict(const ShapeVerdict& value);
    void setGavelStrikes(int value);
    // One change signal for the list, its queue and its failure flag together.
    void setBindings(const QList<QueueBinding>& value, const QString& queue, bool failed);
    void setPosition(const ReadPosition& value);
    void setNextOffsets(const PartitionOffsets& value);
    void setTimeAnswer(const PartitionOffsets& value);
    void setReachedEnd(bool value);
    void setReadRefused(bool value);
    // The fresh read of `topic` from `from` was cut by a lost connection (or, with no topic, not).
    void setCut(const QString& topic, const std::optional<ReadPosition>& from);
    // One change signal for both.
    void setUnread(const QList<int32_t>& partitions, const UnreadReasons& reasons);
    void setPagesRead(int value);

    static void addToTally(Pref key, qsizetype count);

    [[nodiscard]] QCoro::Task<> readKafka(std::shared_ptr<KafkaReading> kafka, Topic topic, ReadPosition from,
                                          qint64 limit, bool continuing, quint64 generation);
    // The flag up, and a fresh read's list emptied, once per read.
    void beginKafkaRead(KafkaRead& read);
    // The watermarks a tail read needs and the offsets a moment names, asked before the pages.
    // False when the read ends there: superseded, or a lookup failed (noted, and shown as a read of
    // no partition). A moment's lookup that failed short of a lost connection ends nothing.
    [[nodiscard]] QCoro::Task<bool> lookUp(std::shared_ptr<KafkaReading> kafka, KafkaRead& read, quint64 generation);
    // Where each partition starts; a partition without a start is not read. `unread`: the partitions
    // the read a further page goes on from could not read.
    static QList<KafkaReading::PartitionStart> startsOf(const KafkaRead& read, const PartitionOffsets& kept,
                                                        const UnreadReasons& unread);
    // Where a read from `from` starts the partition. `again`: it is asked again after it would not
    // read, whatever the listing or the moment's lookup said of it.
    static std::optional<KafkaStartPosition> firstStart(const ReadPosition& from, const Partition& partition,
                                                        const KafkaRead& read, bool again);
    void takePages(KafkaRead& read, const QList<KafkaReading::PartitionPage>& answers,
                   const std::optional<CapturedError>& failure, const QList<KafkaReading::PartitionStart>& starts);
    void showKafkaRead(KafkaRead& read, QList<Message> decoded);
    // A further page merged into the held list, which is sorted already: it costs the page.
    void mergePage(QList<Message> page);

    [[nodiscard]] QCoro::Task<> readRabbit(SessionConnection connection, Topic topic, qint64 limit, quint64 generation);
    // The queue's bindings and read cost, asked before consent so the consent pane can say them.
    // False when the read ends there: superseded, refused, or not consented to.
    [[nodiscard]] QCoro::Task<bool> askQueueTerms(SessionConnection connection, Topic topic, quint64 generation);
    // What reads noted of a queue goes once a listing no longer names it; that it was gone, once
    // it is no longer the one selected either.
    void followQueues();

    [[nodiscard]] QCoro::Task<Decoding> decodeAvro(QList<Message> messages);
    // The listing counted partitions again: what a read could not see of those it counted exactly
    // (a leader answers them now) is no longer so, in the facts and in the shown read's unread ones.
    void followCounts();
    // The verdict over `messages`; a drift strikes the gavel.
    void judgeShapes();

    SessionFacts& m_facts;
    SessionSelection& m_selection;
    SessionListing& m_listing;
    QueueReadConsent& m_consent;
    std::shared_ptr<RegistryDecoding> m_registry;
    QList<Message> m_messages;
    std::optional<InsertedRuns> m_insertedRuns;
    HeldShapes m_held;
    bool m_isLoadingMessages = false;
    ShapeVerdict m_shapeVerdict = ShapeVerdict::nothingToCompare();
    int m_gavelStrikes = 0;
    QList<QueueBinding> m_bindings;
    QString m_bindingsQueue;
    bool m_bindingsFailed = false;
    ReadPosition m_position = ReadPosition::atTail();
    PartitionOffsets m_nextOffsets;
    PartitionOffsets m_timeAnswer;
    bool m_reachedEnd = true;
    bool m_readRefused = false;
    QString m_cutTopic;
    std::optional<ReadPosition> m_cutFrom;
    QList<int32_t> m_unreadPartitions;
    UnreadReasons m_unreadReasons;
    int m_pagesRead = 0;
    QString m_messageSearch;
    // The topic the messages and what is said of their read belong to.
    QString m_readTopic;
    // The topic whose read `m_nextOffsets` goes on from.
    QString m_nextOffsetsTopic;
    // What reads noted and a later answer withdraws: the partitions of each topic a read could not
    // read, a topic's failed lookup, and a queue's refused terms or failed read.
    QHash<QString, QSet<int32_t>> m_unreadNoted;
    QHash<QString, std::optional<SessionFacts::Fact>> m_lookupFacts;
    QHash<QString, std::optional<SessionFacts::Fact>> m_queueTermsFacts;
    QHash<QString, std::optional<SessionFacts::Fact>> m_queueReadFacts;
    // Queues a read found gone, whose facts say so.
    QSet<QString> m_goneQueues;
    quint64 m_generation = 0;
};

} // namespace tessaron
