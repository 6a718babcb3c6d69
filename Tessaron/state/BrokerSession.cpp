#include "Tessaron/state/BrokerSession.h"

#include "Tessaron/state/AskTopic.h"
#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/SessionRecovery.h"
#include "Tessaron/state/SessionText.h"
#include "Tessaron/state/SessionWriting.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace tessaron {

BrokerSession::BrokerSession(Broker broker, std::optional<QString> password, std::optional<QString> clientKeyPassword,
                             std::optional<QString> registryPassword, std::shared_ptr<ClientFactory> clients,
                             QObject* parent)
    : QObject(parent)
    , m_broker(std::move(broker))
    , m_clients(clients ? std::move(clients) : ClientFactory::live())
    , m_password(std::move(password))
    , m_clientKeyPassword(std::move(clientKeyPassword))
    , m_registryPassword(std::move(registryPassword))
    , m_facts(std::make_unique<SessionFacts>())
    , m_selection(std::make_unique<SessionSelection>())
    , m_consent(std::make_unique<QueueReadConsent>())
    , m_listing(std::make_unique<SessionListing>(m_broker.id, *m_facts))
    , m_reading(std::make_unique<SessionReading>(*m_facts, *m_selection, *m_listing, *m_consent))
    , m_groups(std::make_unique<SessionGroups>(*m_facts, *m_selection, *m_listing))
{
    // The writer is made with the secrets in force when the write is asked for.
    m_writing = std::make_unique<SessionWriting>(*m_listing, *m_facts, [this] {
        return m_clients->makeWriter(m_broker, m_password, m_clientKeyPassword, clientTimeoutMs);
    });
    forwardSignals();
    // A group's own screen looks at it more recently than the listing did.
    connect(m_groups.get(), &SessionGroups::groupDetailChanged, this, [this] {
        if (const std::optional<ConsumerGroupDetail>& detail = m_groups->groupDetail())
            m_listing->noteGroupState(detail->id, detail->state);
    });
    // A Kafka handle whose broker stopped answering may never connect again once it answers (the
    // library can drop every broker it knew and not bootstrap anew): the next request after a lost
    // connection ("Try again", "Look again", a read) starts from a fresh one. Every report counts,
    // the same reason again included: a fresh handle can be lost too while the banner still shows.
    connect(m_facts.get(), &SessionFacts::connectionLost, this, [this] {
        if (m_connection && m_connection->kind() == Connection::kafka)
            m_clientSpent = true;
    });
    // A lost connection is no verdict for ever: a Kafka session looks again until the cluster answers.
    m_recovery = std::make_unique<SessionRecovery>(
        *m_facts, *m_reading,
        SessionRecovery::Steps{[this] { return m_connection && m_connection->kind() == Connection::kafka; },
                               [this] { return loadTopics(); },
                               [this](Position from) { return read(from, messagesPerRead(), false); },
                               [this] { return m_groups->isDue(); }, [this] { return loadGroupDetail(); }});
}

BrokerSession::~BrokerSession() = default;

void BrokerSession::forwardSignals()
{
    auto forward = [this](auto* concern, auto signal, auto own) { connect(concern, signal, this, own); };
    forward(m_facts.get(), &SessionFacts::unobservableChanged, &BrokerSession::unobservableChanged);
    forward(m_facts.get(), &SessionFacts::lostConnectionChanged, &BrokerSession::lostConnectionChanged);
    forward(m_selection.get(), &SessionSelection::topicChanged, &BrokerSession::selectedTopicChanged);
    forward(m_selection.get(), &SessionSelection::groupChanged, &BrokerSession::selectedGroupChanged);
    forward(m_selection.get(), &SessionSelection::messageChanged, &BrokerSession::selectedMessageChanged);
    forward(m_consent.get(), &QueueReadConsent::acceptedChanged, &BrokerSession::acceptedRabbitReadCostChanged);
    forward(m_consent.get(), &QueueReadConsent::costChanged, &BrokerSession::queueReadCostChanged);
    const SessionListing* listing = m_listing.get();
    forward(listing, &SessionListing::topicsChanged, &BrokerSession::topicsChanged);
    forward(listing, &SessionListing::groupsChanged, &BrokerSession::groupsChanged);
    forward(listing, &SessionListing::isLoadingTopicsChanged, &BrokerSession::isLoadingTopicsChanged);
    forward(listing, &SessionListing::topicsListedChanged, &BrokerSession::topicsListedChanged);
    forward(listing, &SessionListing::queueConsumersChanged, &BrokerSession::queueConsumersChanged);
    forward(listing, &SessionListing::searchChanged, &BrokerSession::searchChanged);
    forward(listing, &SessionListing::nameSpaceChanged, &BrokerSession::nameSpaceChanged);
    forward(listing, &SessionListing::pinnedChanged, &BrokerSession::pinnedChanged);
    const SessionReading* reading = m_reading.get();
    forward(reading, &SessionReading::messagesChanged, &BrokerSession::messagesChanged);
    forward(reading, &SessionReading::isLoadingMessagesChanged, &BrokerSession::isLoadingMessagesChanged);
    forward(reading, &SessionReading::shapeVerdictChanged, &BrokerSession::shapeVerdictChanged);
    forward(reading, &SessionReading::gavelStrikesChanged, &BrokerSession::gavelStrikesChanged);
    forward(reading, &SessionReading::bindingsChanged, &BrokerSession::bindingsChanged);
    forward(reading, &SessionReading::positionChanged, &BrokerSession::positionChanged);
    forward(reading, &SessionReading::nextOffsetsChanged, &BrokerSession::nextOffsetsChanged);
    forward(reading, &SessionReading::timeAnswerChanged, &BrokerSession::timeAnswerChanged);
    forward(reading, &SessionReading::reachedEndChanged, &BrokerSession::reachedEndChanged);
    forward(reading, &SessionReading::unreadPartitionsChanged, &BrokerSession::unreadPartitionsChanged);
    forward(reading, &SessionReading::unreadReasonsChanged, &BrokerSession::unreadReasonsChanged);
    forward(reading, &SessionReading::pagesReadChanged, &BrokerSession::pagesReadChanged);
    forward(reading, &SessionReading::messageSearchChanged, &BrokerSession::messageSearchChanged);
    const SessionGroups* groups = m_groups.get();
    forward(groups, &SessionGroups::groupDetailChanged, &BrokerSession::groupDetailChanged);
    forward(groups, &SessionGroups::groupFailureChanged, &BrokerSession::groupFailureChanged);
    forward(groups, &SessionGroups::isLoadingGroupChanged, &BrokerSession::isLoadingGroupChanged);
    forward(groups, &SessionGroups::groupBlindSpotsChanged, &BrokerSession::groupBlindSpotsChanged);
}

void BrokerSession::setSecrets(std::optional<QString> password, std::optional<QString> clientKeyPassword,
                               std::optional<QString> registryPassword)
{
    m_password = std::move(password);
    m_clientKeyPassword = std::move(clientKeyPassword);
    m_registryPassword = std::move(registryPassword);
}

void BrokerSession::setConnection(std::optional<Connection> connection)
{
    const bool changed = m_connection.has_value() != connection.has_value()
        || (connection
            && (m_connection->kind() != connection->kind() || m_connection->kafkaClient() != connection->kafkaClient()
                || m_connection->rabbitClient() != connection->rabbitClient()));
    // The identity is read from the given connection before it moves, and the held one is made
    // anew or cleared: no read of a moved-from or not yet made client.
    const void* identity = connection ? connection->identity() : nullptr;
    if (connection)
        m_connection.emplace(std::move(*connection));
    else
        m_connection.reset();
    m_facts->setCurrentClient(identity);
    if (changed)
        emit connectionChanged();
}

void BrokerSession::setIsConnecting(bool value)
{
    publish(this, m_isConnecting, value, &BrokerSession::isConnectingChanged);
}

void BrokerSession::setConnectionError(const std::optional<QString>& value)
{
    publish(this, m_connectionError, value, &BrokerSession::connectionErrorChanged);
}

void BrokerSession::setSelectedTopic(const std::optional<QString>& name)
{
    const bool topicChanges = m_selection->topic() != name;
    const bool groupChanges = name && m_selection->group();
    m_selection->setTopic(name);
    if (name)
        m_selection->setGroup(std::nullopt);
    if (topicChanges)
        followTopic();
    if (groupChanges)
        followGroup();
}

void BrokerSession::setSelectedGroup(const std::optional<QString>& id)
{
    const bool groupChanges = m_selection->group() != id;
    const bool topicChanges = id && m_selection->topic();
    m_selection->setGroup(id);
    if (id)
        m_selection->setTopic(std::nullopt);
    if (topicChanges)
        followTopic();
    if (groupChanges)
        followGroup();
}

void BrokerSession::followSelection()
{
    followTopic();
    followGroup();
}

void BrokerSession::followTopic()
{
    // On the next turn, unless a read was asked for meanwhile (a caller reading the new selection
    // from a position of its own): the selection is read once, and several selections made in one
    // turn read only the last. Without a current topic the read does nothing.
    const quint64 asked = m_reading->generation();
    QTimer::singleShot(0, this, [this, asked] {
        if (asked == m_reading->generation())
            startDetached(read(Position::atTail(), messagesPerRead(), false));
    });
}

void BrokerSession::followGroup()
{
    // No group: its detail goes at once, asking nothing of the broker.
    if (!m_selection->group()) {
        startDetached(loadGroupDetail());
        return;
    }
    const quint64 asked = m_groups->generation();
    QTimer::singleShot(0, this, [this, asked] {
        if (asked == m_groups->generation())
            startDetached(loadGroupDetail());
    });
}

bool BrokerSession::needsReadConsent() const
{
    return m_connection && m_connection->kind() == Connection::rabbit && !m_consent->accepted();
}

std::optional<Topic> BrokerSession::currentTopic() const
{
    return m_selection->topic() ? m_listing->topic(*m_selection->topic()) : std::nullopt;
}

QCoro::Task<> BrokerSession::connectBroker()
{
    QPointer<BrokerSession> self(this);
    setIsConnecting(true);
    setConnectionError(std::nullopt);
    m_clientSpent = false;
    try {
        switch (m_broker.kind) {
        case BrokerKind::kafka:
            setConnection(
                Connection::ofKafka(m_clients->makeKafka(m_broker, m_password, m_clientKeyPassword, clientTimeoutMs)));
            break;
        case BrokerKind::rabbitmq:
            setConnection(Connection::ofRabbit(
                m_clients->makeRabbit(m_broker, m_password, m_clientKeyPassword, clientTimeoutMs)));
            break;
        default:
            throw KafkaError(-1, LocalText::of("%@ is not implemented yet", m_broker.kind.label()));
        }
    } catch (const std::exception& error) {
        setConnection(std::nullopt);
        setConnectionError(errorMessage(error));
        setIsConnecting(false);
        co_return;
    }
    m_reading->setRegistry(m_broker.schemaRegistryURL.trimmed().isEmpty()
                               ? nullptr
                               : m_clients->makeRegistry(m_broker.schemaRegistryURL, m_broker.schemaRegistryUsername,
                                                         m_registryPassword, registryTimeoutMs));
    auto listing = loadTopics();
    co_await std::move(listing);
    if (!self)
        co_return;
    setIsConnecting(false);
}

void BrokerSession::disconnectBroker()
{
    m_recovery->stop();
    // Whatever is still in flight belongs to the closed connection: each concern drops its own.
    m_groups->reset();
    m_writing->reset();
    setConnection(std::nullopt);
    m_listing->reset();
    m_reading->reset();
}

const std::optional<BrokerSession::Connection>& BrokerSession::requestConnection()
{
    if (std::exchange(m_clientSpent, false) && m_connection) {
        try {
            // What is still in flight keeps the old handle until it answers.
            setConnection(
                Connection::ofKafka(m_clients->makeKafka(m_broker, m_password, m_clientKeyPassword, clientTimeoutMs)));
        } catch (const std::exception&) {
            // The same definition made a client before: keep that one, and the request says what fails.
        }
    }
    return m_connection;
}

// The operations, each in the room of its concern, over the connection and selection in force.
QCoro::Task<> BrokerSession::loadTopics() { return m_listing->load(requestConnection()); }
QCoro::Task<> BrokerSession::refreshTopics()
{
    QPointer<BrokerSession> self(this);
    auto listing = loadTopics();
    co_await std::move(listing);
    // Asked while the cluster answers nothing, the group would only wait out the same time-out. Else
    // it is read as its own Look again reads it: a load asked now, never one under way from before
    // (asked, maybe, of a coordinator gone since), nor the one shown before a loss a later step of
    // the listing met.
    if (self && m_selection->group() && (!lostConnection() || m_listing->clusterAnswered())) {
        auto loading = loadGroupDetail();
        co_await std::move(loading);
    }
}
QCoro::Task<> BrokerSession::refreshCounts(QString topic)
{
    return m_listing->refreshCounts(requestConnection(), topic);
}
QCoro::Task<> BrokerSession::read(Position from, qint64 limit, bool continuing)
{
    return m_reading->read(requestConnection(), currentTopic(), from, limit, continuing);
}
QCoro::Task<> BrokerSession::readLatest() { return read(Position::atTail(), messagesPerRead(), false); }
qint64 BrokerSession::messagesPerRead() { return Preferences::standard().whole(Pref::messagesPerRead); }
QCoro::Task<> BrokerSession::loadGroupDetail() { return m_groups->load(requestConnection()); }
QCoro::Task<std::optional<int64_t>> BrokerSession::groupOffsets(QString group)
{
    return m_groups->offsets(requestConnection(), group, currentTopic());
}
QCoro::Task<GroupLag> BrokerSession::groupLag(QString group)
{
    return m_groups->lagOn(requestConnection(), group, currentTopic());
}
std::optional<GroupLag> BrokerSession::lastGroupLag(const QString& group, const QString& topic) const
{
    return m_groups->lastLag(group, topic);
}
// A write's follow-ups read again what it changed, over the connection in force, unless the one it
// went out on closed meanwhile (the writing room's generation says so).
QCoro::Task<AppOutcome> BrokerSession::produce(QString topic, std::optional<QString> key, QString payload,
                                               QString reason)
{
    QPointer<BrokerSession> self(this);
    auto writing = m_writing->produce(m_connection, topic, key, payload, reason);
    const SessionWriting::Written written = co_await std::move(writing);
    if (!self || !written.readAgain)
        co_return written.outcome;
    const quint64 generation = m_writing->generation();
    auto current = [&] { return self && generation == m_writing->generation(); };
    auto refreshing = refreshCounts(topic);
    co_await std::move(refreshing);
    // The listing may predate the node's next count.
    if (current() && m_connection && m_connection->kind() == Connection::rabbit)
        startDetached(m_writing->followDepth(*m_connection, topic, written.depthBefore));
    if (current()) {
        auto reading = readLatest();
        co_await std::move(reading);
    }
    co_return written.outcome;
}
QCoro::Task<AppOutcome> BrokerSession::resetOffsets(QString group, std::optional<Topic> topic,
                                                    std::optional<int64_t> target, QString reason)
{
    QPointer<BrokerSession> self(this);
    const std::optional<Topic> moving = topic ? topic : currentTopic();
    auto writing = m_writing->resetOffsets(m_connection, m_broker.kind, group, moving, target, reason);
    const SessionWriting::Written written = co_await std::move(writing);
    // What was read of the group before a move that happened or may have happened is behind.
    if (self && written.readAgain) {
        auto following = m_groups->followMove(group, moving ? moving->name : QString(), written.movedTo,
                                              [this] { return loadGroupDetail(); });
        co_await std::move(following);
    }
    co_return written.outcome;
}

QCoro::Task<AppOutcome> BrokerSession::ask(QString question)
{
    const std::optional<Topic> topic = currentTopic();
    if (!topic)
        co_return AppOutcome::makeRefused(L10n::t("no topic selected"));
    // A copy of what is published now: later reads do not change a question already asked.
    AskTopic::Evidence evidence{*topic, messages(), shapeVerdict(), groups(), 12, 600, groupsUnseen()};
    auto answering = AskTopic::answer(std::move(question), std::move(evidence));
    co_return co_await std::move(answering);
}

} // namespace tessaron
