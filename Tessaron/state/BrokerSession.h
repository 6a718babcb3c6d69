#pragma once

#include "Tessaron/state/AppOutcome.h"
#include "Tessaron/state/ClientFactory.h"
#include "Tessaron/state/QueueReadConsent.h"
#include "Tessaron/state/ReadPosition.h"
#include "Tessaron/state/SessionConnection.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionGroups.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionReading.h"
#include "Tessaron/state/SessionSelection.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/analysis/ShapeVerdict.h"
#include "TessaronCore/analysis/TopicFilter.h"
#include "TessaronCore/model/Broker.h"
#include "TessaronCore/model/ConsumerGroup.h"
#include "TessaronCore/model/ConsumerGroupDetail.h"
#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/model/Message.h"
#include "TessaronCore/model/QueueBinding.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace tessaron {

class SessionRecovery;
class SessionWriting;

// One open broker: the live client, the selection, and everything the workspace shows about it.
// The session keeps the connection and the selection and decides what a selection reads; each
// concern keeps its own state and work in a room of its own (the listing, the reading, the group
// inspection, the writes, the RabbitMQ read consent, the facts it could not observe), and the
// session publishes their values under its own properties and delegates its operations to them.
// Lives on the main thread; every published field has a change signal that fires only when the
// value really changes. Client failures become published text; views never see an error object.
//
// Operations are not serialized: a newer operation of the same kind supersedes an older one still
// in flight, whose late results are dropped by its concern alone, and loading flags follow the
// newest operation.
class BrokerSession : public QObject {
    Q_OBJECT
    // Every published value, in the order of the accessors below.
    Q_PROPERTY(std::optional<Connection> connection READ connection NOTIFY connectionChanged)
    Q_PROPERTY(bool acceptedRabbitReadCost READ acceptedRabbitReadCost WRITE setAcceptedRabbitReadCost NOTIFY
                   acceptedRabbitReadCostChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
    Q_PROPERTY(std::optional<QString> connectionError READ connectionError NOTIFY connectionErrorChanged)
    Q_PROPERTY(QList<Topic> topics READ topics NOTIFY topicsChanged)
    Q_PROPERTY(QList<ConsumerGroup> groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool isLoadingTopics READ isLoadingTopics NOTIFY isLoadingTopicsChanged)
    Q_PROPERTY(
        std::optional<QString> selectedTopic READ selectedTopic WRITE setSelectedTopic NOTIFY selectedTopicChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(std::optional<QString> nameSpace READ nameSpace WRITE setNameSpace NOTIFY nameSpaceChanged)
    Q_PROPERTY(QStringList pinned READ pinned NOTIFY pinnedChanged)
    Q_PROPERTY(bool topicsListed READ topicsListed NOTIFY topicsListedChanged)
    Q_PROPERTY(QList<Message> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool isLoadingMessages READ isLoadingMessages NOTIFY isLoadingMessagesChanged)
    Q_PROPERTY(std::optional<QString> selectedMessage READ selectedMessage WRITE setSelectedMessage NOTIFY
                   selectedMessageChanged)
    Q_PROPERTY(
        std::optional<QString> selectedGroup READ selectedGroup WRITE setSelectedGroup NOTIFY selectedGroupChanged)
    Q_PROPERTY(std::optional<ConsumerGroupDetail> groupDetail READ groupDetail NOTIFY groupDetailChanged)
    Q_PROPERTY(std::optional<QString> groupFailure READ groupFailure NOTIFY groupFailureChanged)
    Q_PROPERTY(bool isLoadingGroup READ isLoadingGroup NOTIFY isLoadingGroupChanged)
    Q_PROPERTY(ShapeVerdict shapeVerdict READ shapeVerdict NOTIFY shapeVerdictChanged)
    Q_PROPERTY(int gavelStrikes READ gavelStrikes NOTIFY gavelStrikesChanged)
    Q_PROPERTY(QList<Unobservable> unobservable READ unobservable WRITE setUnobservable NOTIFY unobservableChanged)
    Q_PROPERTY(ConsumerCounts queueConsumers READ queueConsumers NOTIFY queueConsumersChanged)
    Q_PROPERTY(QList<QueueBinding> bindings READ bindings NOTIFY bindingsChanged)
    Q_PROPERTY(Position position READ position NOTIFY positionChanged)
    Q_PROPERTY(PartitionOffsets nextOffsets READ nextOffsets NOTIFY nextOffsetsChanged)
    Q_PROPERTY(PartitionOffsets timeAnswer READ timeAnswer NOTIFY timeAnswerChanged)
    Q_PROPERTY(bool reachedEnd READ reachedEnd NOTIFY reachedEndChanged)
    Q_PROPERTY(QList<int32_t> unreadPartitions READ unreadPartitions NOTIFY unreadPartitionsChanged)
    Q_PROPERTY(UnreadReasons unreadReasons READ unreadReasons NOTIFY unreadReasonsChanged)
    Q_PROPERTY(int pagesRead READ pagesRead NOTIFY pagesReadChanged)
    Q_PROPERTY(QString messageSearch READ messageSearch WRITE setMessageSearch NOTIFY messageSearchChanged)
    Q_PROPERTY(
        std::optional<QString> lostConnection READ lostConnection WRITE setLostConnection NOTIFY lostConnectionChanged)
    Q_PROPERTY(std::optional<QueueReadCost> queueReadCost READ queueReadCost NOTIFY queueReadCostChanged)
    Q_PROPERTY(QList<Unobservable> groupBlindSpots READ groupBlindSpots NOTIFY groupBlindSpotsChanged)

public:
    using Position = ReadPosition;
    using Connection = SessionConnection;
    // The published maps, named so their properties need no comma.
    using ConsumerCounts = SessionListing::ConsumerCounts;
    using PartitionOffsets = SessionReading::PartitionOffsets;
    using UnreadReasons = SessionReading::UnreadReasons;
    // When the latest change of `messages` only inserted messages (a further page merged in), where
    // they went: each run's first index in the new list and its length, in order.
    using InsertedRuns = ::tessaron::InsertedRuns;
    // What reading a RabbitMQ queue costs beyond marking its messages redelivered, as learnt by
    // the last read of the selected queue (every read asks, before and after consent). The read
    // consent pane shows the refusal instead of its button when there is one, and warns when a
    // read raises the delivery count of a quorum queue without a limit.
    using QueueReadCost = QueueReadConsent::Cost;

    // Time-outs of the session's client calls, in milliseconds.
    static constexpr int32_t clientTimeoutMs = SessionTimeouts::clientMs;
    static constexpr int32_t registryTimeoutMs = SessionTimeouts::registryMs;
    static constexpr int32_t pageTimeoutMs = SessionTimeouts::pageMs;
    static constexpr int32_t resetTimeoutMs = SessionTimeouts::resetMs;
    static constexpr int32_t recoveryIntervalMs = SessionTimeouts::recoveryMs;

    BrokerSession(Broker broker, std::optional<QString> password, std::optional<QString> clientKeyPassword,
                  std::optional<QString> registryPassword,
                  std::shared_ptr<ClientFactory> clients = ClientFactory::live(), QObject* parent = nullptr);
    ~BrokerSession() override;

    const Broker& broker() const { return m_broker; }
    QUuid id() const { return m_broker.id; }

    // Published state: the connection and the selection are the session's own, the rest its
    // concerns'.
    const std::optional<Connection>& connection() const { return m_connection; }
    bool acceptedRabbitReadCost() const { return m_consent->accepted(); }
    void setAcceptedRabbitReadCost(bool accepted) { m_consent->setAccepted(accepted); }
    bool isConnecting() const { return m_isConnecting; }
    const std::optional<QString>& connectionError() const { return m_connectionError; }
    const QList<Topic>& topics() const { return m_listing->topics(); }
    const QList<ConsumerGroup>& groups() const { return m_listing->groups(); }
    // The last listing of the groups failed, or was skipped for a lost connection: whatever
    // `groups` holds is not what the broker has now, and an empty list does not mean none.
    // Changes with groupsChanged.
    bool groupsUnseen() const { return m_listing->groupsUnseen(); }
    // The broker's answers show ACLs govern this user: it lists only the topics the user may
    // describe, so an empty or short list may not be the broker's whole. Changes with
    // topicsListedChanged.
    bool topicsFiltered() const { return m_listing->topicsFiltered(); }
    // The broker says this user may not describe the cluster: it lists only the groups the user may
    // describe. Changes with groupsChanged.
    bool groupsFiltered() const { return m_listing->groupsFiltered(); }
    // Of `unobservable`, the listing's facts of what the ACLs and brokers that did not answer leave out.
    QList<Unobservable> listingFacts() const { return m_listing->aclFacts(); }
    bool isLoadingTopics() const { return m_listing->isLoadingTopics(); }
    const std::optional<QString>& selectedTopic() const { return m_selection->topic(); }
    // A selection decides what is read: a newly selected topic has its newest messages read and a
    // newly selected group is loaded (each on the next turn, unless a read or a load was asked for
    // meanwhile); selecting one clears the other, and a cleared group's detail goes.
    void setSelectedTopic(const std::optional<QString>& name);
    const QString& search() const { return m_listing->search(); }
    void setSearch(const QString& search) { m_listing->setSearch(search); }
    const std::optional<QString>& nameSpace() const { return m_listing->nameSpace(); }
    void setNameSpace(const std::optional<QString>& nameSpace) { m_listing->setNameSpace(nameSpace); }
    const QStringList& pinned() const { return m_listing->pinned(); }
    bool topicsListed() const { return m_listing->topicsListed(); }
    const QList<Message>& messages() const { return m_reading->messages(); }
    // Absent after any change of `messages` other than a further page merged in. Lets a view
    // insert a page's rows without comparing every row it shows.
    const std::optional<InsertedRuns>& insertedRuns() const { return m_reading->insertedRuns(); }
    bool isLoadingMessages() const { return m_reading->isLoadingMessages(); }
    const std::optional<QString>& selectedMessage() const { return m_selection->message(); }
    void setSelectedMessage(const std::optional<QString>& id) { m_selection->setMessage(id); }
    const std::optional<QString>& selectedGroup() const { return m_selection->group(); }
    void setSelectedGroup(const std::optional<QString>& id);
    const std::optional<ConsumerGroupDetail>& groupDetail() const { return m_groups->groupDetail(); }
    std::optional<QString> groupFailure() const { return m_groups->groupFailure(); }
    bool isLoadingGroup() const { return m_groups->isLoadingGroup(); }
    const ShapeVerdict& shapeVerdict() const { return m_reading->shapeVerdict(); }
    int gavelStrikes() const { return m_reading->gavelStrikes(); }
    const QList<Unobservable>& unobservable() const { return m_facts->unobservable(); }
    // Views may clear the facts; the session withdraws a fact once an answer shows it no longer holds.
    void setUnobservable(const QList<Unobservable>& facts) { m_facts->setUnobservable(facts); }
    const ConsumerCounts& queueConsumers() const { return m_listing->queueConsumers(); }
    const QList<QueueBinding>& bindings() const { return m_reading->bindings(); }
    // The queue the bindings were read for (empty before the first read of a queue), and whether
    // that request failed, in which case the list is empty without meaning "bound to nothing".
    const QString& bindingsQueue() const { return m_reading->bindingsQueue(); }
    bool bindingsFailed() const { return m_reading->bindingsFailed(); }
    const Position& position() const { return m_reading->position(); }
    const PartitionOffsets& nextOffsets() const { return m_reading->nextOffsets(); }
    // What the time lookup of the read shown answered: each partition's first offset at or after
    // the position's moment, -1 where none. Empty when that read did not start at a moment, or
    // its lookup failed.
    const PartitionOffsets& timeAnswer() const { return m_reading->timeAnswer(); }
    bool reachedEnd() const { return m_reading->reachedEnd(); }
    // The broker refused the last read for want of permission (the user may see the topic, not read
    // it). Changes with reachedEndChanged.
    bool readRefused() const { return m_reading->readRefused(); }
    // Where the selected topic's last read started, when the broker stopped answering before it
    // came back. Changes with reachedEndChanged.
    std::optional<Position> cutRead() const { return m_reading->cutRead(); }
    // The partitions the read shown could not read, for a reason other than a lost connection;
    // the read has then not reached the end. Ascending.
    const QList<int32_t>& unreadPartitions() const { return m_reading->unreadPartitions(); }
    // Why the read shown could not read each partition it could not; kept when a listing finds one led.
    const UnreadReasons& unreadReasons() const { return m_reading->unreadReasons(); }
    int pagesRead() const { return m_reading->pagesRead(); }
    const QString& messageSearch() const { return m_reading->messageSearch(); }
    void setMessageSearch(const QString& term) { m_reading->setMessageSearch(term); }
    // While it is set, a Kafka session looks again every `recoveryIntervalMs` (after the last look
    // ended): once the cluster answers, the topics are listed again, which clears it, and a read the
    // loss cut is read again, as "Try again" does, or the group shown if it is due (see SessionGroups).
    const std::optional<QString>& lostConnection() const { return m_facts->lostConnection(); }
    const std::optional<LocalText>& lostSaid() const { return m_facts->lostSaid(); }
    const std::optional<LocalText>& lastLoss() const { return m_facts->lastLoss(); }
    void setLostConnection(const std::optional<LocalText>& reason) { m_facts->setLostConnection(reason); }
    const std::optional<QueueReadCost>& queueReadCost() const { return m_consent->cost(); }
    // The sentence refusing a read of `queue` (a stream; a quorum queue with a delivery limit),
    // once known; nothing when a read of it is allowed or not asked about yet.
    std::optional<QString> queueReadRefusal(const QString& queue) const { return m_consent->refusal(queue); }
    // True when `queue` is known to be a quorum queue without a delivery limit.
    bool queueReadRaisesDeliveryCount(const QString& queue) const { return m_consent->raisesDeliveryCount(queue); }
    const QList<Unobservable>& groupBlindSpots() const { return m_groups->groupBlindSpots(); }

    // Derived, computed on every call.
    // Connected for the views: a client, not connecting, and the topics listed by the last listing
    // without the connection being lost since. A session whose listing failed is failed or lost instead.
    bool isConnected() const
    {
        return m_connection && !m_isConnecting && topicsListed() && !m_listing->listingFailed() && !lostConnection();
    }
    // Of a queue whose count a read asks again, whether the answer is awaited or never came: the
    // listed count stands unconfirmed. Changes with topicsChanged.
    std::optional<SessionListing::Recount> queueRecount(const QString& queue) const
    {
        return m_listing->recount(queue);
    }
    bool needsReadConsent() const;
    std::optional<Topic> currentTopic() const;
    std::optional<Message> currentMessage() const { return m_reading->selectedMessage(); }
    QList<Topic> visibleTopics() const { return m_listing->visibleTopics(); }
    TopicFilter::Sections topicSections() const { return m_listing->topicSections(); }
    QList<Message> searchResults() const { return m_reading->searchResults(); }

    // Secrets that arrive after construction (read from the keyring off the main thread): the
    // session shows itself connecting while they are on their way; call both before connectBroker.
    void awaitSecrets() { setIsConnecting(true); }
    void setSecrets(std::optional<QString> password, std::optional<QString> clientKeyPassword,
                    std::optional<QString> registryPassword);

    // Connection and listing.
    [[nodiscard]] QCoro::Task<> connectBroker();
    void disconnectBroker();
    [[nodiscard]] QCoro::Task<> loadTopics();
    // What Refresh does: the listing, then, once it answered, the open group, loaded as its own
    // Look again (loadGroupDetail) loads it, unless the listing found the cluster gone.
    [[nodiscard]] QCoro::Task<> refreshTopics();
    void noteUnobservable(const QString& subject, const QString& reason) { m_facts->noteUnobservable(subject, reason); }
    void togglePin(const QString& topic) { m_listing->togglePin(topic); }
    // The session comes back into view (its tab is chosen again): its selections are read afresh,
    // as when they were made.
    void followSelection();

    // Reading.
    [[nodiscard]] QCoro::Task<> read(Position from, qint64 limit, bool continuing);
    [[nodiscard]] QCoro::Task<> readLatest();
    // How many messages a read asks for, as the preferences hold it: every read the person starts
    // and every read the session starts itself takes it from here.
    static qint64 messagesPerRead();

    // Groups, writes and asking.
    [[nodiscard]] QCoro::Task<> loadGroupDetail();
    [[nodiscard]] QCoro::Task<std::optional<int64_t>> groupOffsets(QString group);
    // The group's lag on the open topic, and whether it reads it; the last such measure of a topic.
    [[nodiscard]] QCoro::Task<GroupLag> groupLag(QString group);
    std::optional<GroupLag> lastGroupLag(const QString& group, const QString& topic) const;
    [[nodiscard]] QCoro::Task<AppOutcome> produce(QString topic, std::optional<QString> key, QString payload,
                                                  QString reason);
    // No target moves each partition to its own start, read from the broker when the move is made
    // (offset 0 lies before the start of a trimmed partition); a target before a start read then is
    // refused.
    [[nodiscard]] QCoro::Task<AppOutcome> resetOffsets(QString group, std::optional<Topic> topic,
                                                       std::optional<int64_t> target, QString reason);
    // One topic's watermarks (Kafka) or the queues' depths (RabbitMQ) read again and published with
    // the topics; a failure changes nothing. After a filing, and for a sheet that judges the ends.
    [[nodiscard]] QCoro::Task<> refreshCounts(QString topic);
    [[nodiscard]] QCoro::Task<AppOutcome> ask(QString question);

signals:
    void connectionChanged();
    void acceptedRabbitReadCostChanged();
    void isConnectingChanged();
    void connectionErrorChanged();
    void topicsChanged();
    void groupsChanged();
    void isLoadingTopicsChanged();
    void selectedTopicChanged();
    void searchChanged();
    void nameSpaceChanged();
    void pinnedChanged();
    void topicsListedChanged();
    void messagesChanged();
    void isLoadingMessagesChanged();
    void selectedMessageChanged();
    void selectedGroupChanged();
    void groupDetailChanged();
    void groupFailureChanged();
    void isLoadingGroupChanged();
    void shapeVerdictChanged();
    void gavelStrikesChanged();
    void unobservableChanged();
    void queueConsumersChanged();
    void bindingsChanged();
    void positionChanged();
    void nextOffsetsChanged();
    void timeAnswerChanged();
    void reachedEndChanged();
    void unreadPartitionsChanged();
    void unreadReasonsChanged();
    void pagesReadChanged();
    void messageSearchChanged();
    void lostConnectionChanged();
    void groupBlindSpotsChanged();
    void queueReadCostChanged();

private:
    void setConnection(std::optional<Connection> connection);
    void setIsConnecting(bool value);
    void setConnectionError(const std::optional<QString>& value);
    // Each concern's change signals become the session's own.
    void forwardSignals();

    // The connection a request goes through: with a fresh Kafka client in place of one that lost
    // its connection (see the constructor).
    const std::optional<Connection>& requestConnection();

    // Start what a changed selection reads (see setSelectedTopic).
    void followTopic();
    void followGroup();

    Broker m_broker;
    std::shared_ptr<ClientFactory> m_clients;
    std::optional<Connection> m_connection;
    bool m_clientSpent = false;
    bool m_isConnecting = false;
    std::optional<QString> m_connectionError;
    std::optional<QString> m_password;
    std::optional<QString> m_clientKeyPassword;
    std::optional<QString> m_registryPassword;

    // The rooms, declared so that each outlives the ones that refer to it.
    std::unique_ptr<SessionFacts> m_facts;
    std::unique_ptr<SessionSelection> m_selection;
    std::unique_ptr<QueueReadConsent> m_consent;
    std::unique_ptr<SessionListing> m_listing;
    std::unique_ptr<SessionReading> m_reading;
    std::unique_ptr<SessionGroups> m_groups;
    std::unique_ptr<SessionWriting> m_writing;
    std::unique_ptr<SessionRecovery> m_recovery;
};

} // namespace tessaron
