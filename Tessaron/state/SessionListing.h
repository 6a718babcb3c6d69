#pragma once

#include "Tessaron/state/SessionConnection.h"
#include "Tessaron/state/SessionFacts.h"
#include "TessaronCore/analysis/TopicFilter.h"
#include "TessaronCore/model/ConsumerGroup.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace tessaron {

// What a broker holds, as its sidebar shows it: the topics or queues with their counts, the
// consumer groups, and the pins, search and namespace that filter them. A newer listing
// supersedes an older one still in flight, whose late answers are dropped.
class SessionListing : public QObject {
    Q_OBJECT
public:
    using ConsumerCounts = QHash<QString, int64_t>;

    SessionListing(QUuid brokerId, SessionFacts& facts, QObject* parent = nullptr);

    const QList<Topic>& topics() const { return m_topics; }
    const QList<ConsumerGroup>& groups() const { return m_groups; }
    // The last listing of the groups failed, or was skipped for a lost connection: whatever
    // `groups` holds is not what the broker has now. Changes with groupsChanged.
    bool groupsUnseen() const { return m_groupsUnseen; }
    // The broker's answers show that ACLs govern this user: it lists only the topics the user may
    // describe (each topic's own right) and leaves their offsets out of a group's. Whether it hides
    // any is not said. Changes with topicsListedChanged.
    bool topicsFiltered() const { return m_topicsFiltered; }
    // Whether ACLs filter the listing could not be asked (the question failed): unknown, not
    // unfiltered. Changes with topicsListedChanged.
    bool topicsFilterUnknown() const { return m_topicsFilterUnknown; }
    // The user may not describe the cluster: the broker lists only the groups it may describe.
    // Changes with groupsChanged.
    bool groupsFiltered() const { return m_groupsFiltered; }
    // The facts this listing noted of what ACLs and unanswering brokers leave out, which the
    // briefing says in its own sentences.
    QList<Unobservable> aclFacts() const;
    bool isLoadingTopics() const { return m_isLoadingTopics; }
    bool topicsListed() const { return m_topicsListed; }
    // Whether the cluster answered the last listing's request for the topics (what follows it may
    // still have found the connection lost).
    bool clusterAnswered() const { return m_clusterAnswered; }
    const ConsumerCounts& queueConsumers() const { return m_queueConsumers; }
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    const std::optional<QString>& nameSpace() const { return m_namespace; }
    void setNameSpace(const std::optional<QString>& nameSpace);
    const QStringList& pinned() const { return m_pinned; }
    void togglePin(const QString& topic);

    std::optional<Topic> topic(const QString& name) const;
    // A queue whose depth is asked again (a read of it asks) while its listed count stands: the
    // answer is awaited, or never came. A listing that answers, or the depth learnt, ends it.
    // Changes with topicsChanged.
    enum class Recount { asking, unanswered };
    std::optional<Recount> recount(const QString& queue) const;
    void noteRecount(const QString& queue, std::optional<Recount> recount);
    // The last listing's request for the topics or queues failed, whatever the list still shows.
    // Changes with topicsListedChanged.
    bool listingFailed() const { return m_listingFailed; }
    // Whether the topic's watermarks were read since the last listing.
    bool watermarked(const QString& topic) const { return m_watermarked.contains(topic); }
    QList<Topic> visibleTopics() const;
    TopicFilter::Sections topicSections() const;
    // Advanced by every listing and by a reset; an answer of an older one is dropped.
    quint64 generation() const { return m_generation; }

    [[nodiscard]] QCoro::Task<> load(std::optional<SessionConnection> connection);
    // One topic's watermarks (Kafka) or the queues' depths (RabbitMQ) read again; a failure changes
    // nothing, and a listing since the question was asked is newer than its answer.
    [[nodiscard]] QCoro::Task<> refreshCounts(std::optional<SessionConnection> connection, QString topic);
    // A queue's depth asked again after a filing, or learnt by a read: counted now.
    void noteDepth(const QString& queue, int64_t depth);
    // What a read found partitions of `topic` to hold, read to their end (low, end): those not
    // counted, or whose figures could not be read, take these.
    void noteHeldWhole(const QString& topic, const QMap<int32_t, std::pair<int64_t, int64_t>>& held);
    // A group's state as a fresh look at it found it: its row follows.
    void noteGroupState(const QString& group, const QString& state);
    // The connection closed: what is still in flight is dropped, what was listed goes, and no
    // queue is looked at again.
    void reset();

signals:
    void topicsChanged();
    void groupsChanged();
    void isLoadingTopicsChanged();
    void topicsListedChanged();
    void queueConsumersChanged();
    void searchChanged();
    void nameSpaceChanged();
    void pinnedChanged();

private:
    // A listing's watermarks as their answers come in.
    struct Marking {
        QList<Topic> collected;
        QSet<QString> marked;
        std::optional<LocalText> lost;
    };

    void setTopics(const QList<Topic>& value);
    void setGroups(const QList<ConsumerGroup>& value);
    void setGroupsUnseen(bool value);
    void setIsLoadingTopics(bool value);
    void setTopicsListed(bool value);
    void setTopicsFiltered(bool value);
    void setTopicsFilterUnknown(bool value);
    void setGroupsFiltered(bool value);
    void setListingFailed(bool value);
    void setRecounts(const QHash<QString, Recount>& value);
    // The groups of a listing some brokers did not answer, joined with those listed before.
    void takePartialGroups(const KafkaReading::GroupListing& listing);
    static SessionFacts::Fact partialGroupsFact(const QList<KafkaError>& failures);
    static SessionFacts::Fact topicsFilteredFact();
    static SessionFacts::Fact groupsFilteredFact(bool none);
    // A failure of one of the listing's own questions, said until the next answer to it; a lost
    // connection leaves what was said as it was.
    void noteFailure(std::optional<SessionFacts::Fact>& noted, const void* client, const LocalText& subject,
                     const CapturedError& failure);
    void setQueueConsumers(const ConsumerCounts& value);

    [[nodiscard]] QCoro::Task<> listQueues(std::shared_ptr<RabbitClient> rabbit, quint64 generation);
    // Looks again, a while after a listing, at the queues it listed not counted yet, if any are
    // (the next look follows one that still finds some), until recountLooks looks were made.
    void followUncounted(const std::shared_ptr<RabbitClient>& rabbit);
    // The queues not counted yet take what a new listing counted of them; the rest stay as they
    // are. A failure changes nothing and ends the looks; a listing since then is newer.
    [[nodiscard]] QCoro::Task<> recount();
    [[nodiscard]] QCoro::Task<> listKafka(std::shared_ptr<KafkaReading> kafka, quint64 generation);
    // Reads the listed topics' watermarks, publishing them batch by batch. False when the listing
    // ends there: superseded, or the connection lost (published).
    [[nodiscard]] QCoro::Task<bool> markWatermarks(std::shared_ptr<KafkaReading> kafka, QList<Topic> listed,
                                                   quint64 generation);
    // Takes the answers of the batches [first, end) of one request into `marking`.
    void takeWave(Marking& marking, const QList<Topic>& listed, const QList<qsizetype>& batchEnds, qsizetype first,
                  qsizetype end, const QList<KafkaReading::MarkedTopic>& answers);
    [[nodiscard]] QCoro::Task<> listGroups(std::shared_ptr<KafkaReading> kafka, quint64 generation);

    QUuid m_brokerId;
    SessionFacts& m_facts;
    QList<Topic> m_topics;
    QList<ConsumerGroup> m_groups;
    bool m_groupsUnseen = false;
    bool m_topicsFiltered = false;
    bool m_topicsFilterUnknown = false;
    bool m_groupsFiltered = false;
    // The facts this listing noted last, each replaced by the next listing's.
    std::optional<SessionFacts::Fact> m_partialQueuesFact;
    std::optional<SessionFacts::Fact> m_partialGroupsFact;
    std::optional<SessionFacts::Fact> m_topicsFilteredFact;
    std::optional<SessionFacts::Fact> m_groupsFilteredFact;
    std::optional<SessionFacts::Fact> m_queuesFailureFact;
    std::optional<SessionFacts::Fact> m_topicsFailureFact;
    std::optional<SessionFacts::Fact> m_groupsFailureFact;
    bool m_isLoadingTopics = false;
    bool m_topicsListed = false;
    bool m_clusterAnswered = false;
    bool m_listingFailed = false;
    QHash<QString, Recount> m_recounts;
    ConsumerCounts m_queueConsumers;
    QString m_search;
    std::optional<QString> m_namespace;
    QStringList m_pinned;
    // Topics whose watermarks were read since the last listing.
    QSet<QString> m_watermarked;
    // The next look at the queues not counted yet, over a client it does not keep alive.
    QTimer* m_recountTimer = nullptr;
    std::weak_ptr<RabbitClient> m_recountClient;
    int m_recountLooks = 0;
    quint64 m_generation = 0;
};

} // namespace tessaron
