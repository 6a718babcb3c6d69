/*
 * Holds what a read of one topic or queue shows: its messages, the position and offsets reached,
 * the partitions left unread, a queue's bindings and a verdict on the messages' shapes. `read`
 * starts a new generation and hands off to the RabbitMQ or Kafka reader. `decodeAvro` fills in
 * Confluent-framed payloads through the broker's registry. The class follows the listing and the
 * selection: a topics change clears unread facts for partitions the listing has since counted.
 * `reset` bumps the generation and empties what is held. The facts, selection, listing and consent
 * are held by reference, so they must outlive this object.
 */
#include "Tessaron/state/SessionReading.h"

#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/RegistryDecoding.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionSelection.h"
#include "TessaronCore/analysis/MessageSearch.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/MessageAddress.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QPointer>

#include <algorithm>

namespace tessaron {

namespace {

// What `payloadKind()` tells as Confluent-framed Avro, from the framing alone: the kind also
// parses every other payload as JSON, which cost a page of 1,000 messages 2.5 ms.
bool confluentFramed(const Message& message)
{
    const std::optional<QByteArray>& payload = message.payload();
    // The Confluent wire format puts a zero magic byte and a four-byte schema id before the body,
    // so a payload needs at least 5 bytes. A message that was already decoded is never framed
    // again, so a re-read does not ask the registry twice.
    return payload && !message.decoded() && payload->size() >= 5 && payload->at(0) == 0;
}

} // namespace

SessionReading::SessionReading(SessionFacts& facts, SessionSelection& selection, SessionListing& listing,
                               QueueReadConsent& consent, QObject* parent)
    : QObject(parent)
    , m_facts(facts)
    , m_selection(selection)
    , m_listing(listing)
    , m_consent(consent)
{
    // Both handlers hang off the same listing signal. The selection's topic change refreshes only
    // the queue following, not the counts.
    connect(&m_listing, &SessionListing::topicsChanged, this, &SessionReading::followCounts);
    connect(&m_listing, &SessionListing::topicsChanged, this, &SessionReading::followQueues);
    connect(&m_selection, &SessionSelection::topicChanged, this, &SessionReading::followQueues);
}

SessionReading::~SessionReading() = default;

LocalText SessionReading::refusedReadMeant()
{
    return LocalText::of("The broker lets this user see this topic but not read it: its ACLs grant no Read here.");
}

LocalText SessionReading::refusedQueueReadMeant()
{
    return LocalText::of("The broker lets this user see this queue but not read it: the user's read permission on "
                         "this virtual host does not cover it.");
}

LocalText SessionReading::partitionSubject(const QString& topic, int32_t partition)
{
    return LocalText::of("%@ partition %d", L10n::isolated(topic), partition);
}

// For each topic with noted unread partitions, a partition drops its note once the listing has
// read watermarks for it and lists it without error and counted. Example: noted {0, 2}; partition
// 0 is listed clean and 2 is uncounted. Partition 0's fact is forgotten and 2 stays noted.
void SessionReading::followCounts()
{
    for (auto it = m_unreadNoted.begin(); it != m_unreadNoted.end();) {
        const QString& name = it.key();
        // Until the listing has read this topic's watermarks again, its old counts prove nothing,
        // so nothing is cleared.
        const std::optional<Topic> listed = m_listing.watermarked(name) ? m_listing.topic(name) : std::nullopt;
        // Only the topic being paged owns the published unread list. For any other topic this copy
        // is edited and thrown away.
        QList<int32_t> unread = m_nextOffsetsTopic == name ? m_unreadPartitions : QList<int32_t>();
        if (listed) {
            for (const Partition& partition : listed->partitions) {
                if (partition.error || partition.uncounted || !it->contains(partition.id))
                    continue;
                m_facts.forget(partitionSubject(name, partition.id));
                it->remove(partition.id);
                unread.removeAll(partition.id);
            }
        }
        // Still unread, it is now only not yet read: a further page asks it again. Why the read
        // could not read it stays what the read met.
        if (m_nextOffsetsTopic == name)
            setUnread(unread, m_unreadReasons);
        // A topic with no noted partitions left leaves the map. `erase` returns the next entry, so
        // the loop neither skips one nor reuses a dead iterator.
        it = it->isEmpty() ? m_unreadNoted.erase(it) : std::next(it);
    }
}

void SessionReading::setMessages(const QList<Message>& value, std::optional<InsertedRuns> inserted)
{
    // Messages compare by identity alone; a re-read that decoded differently is still a change.
    auto same = [](const Message& a, const Message& b) {
        return a.id() == b.id() && a.payload() == b.payload() && a.key() == b.key() && a.timestamp() == b.timestamp()
            && a.headers() == b.headers() && a.decoded() == b.decoded() && a.decodeFailure() == b.decodeFailure();
    };
    // A page equal field by field to the one held changes nothing: no signal is sent, and the
    // inserted runs are not replaced either.
    if (value.size() == m_messages.size() && std::equal(value.begin(), value.end(), m_messages.begin(), same))
        return;
    m_messages = value;
    // The runs are taken only with a changed page, so they always describe the messages now held.
    m_insertedRuns = std::move(inserted);
    // The held shapes follow only a page merged in with its numbers known.
    if (!m_held.publishing)
        m_held.drop();
    emit messagesChanged();
    // A verdict is of the messages it was judged over: with none left, there is nothing it speaks of.
    if (m_messages.isEmpty())
        setShapeVerdict(ShapeVerdict::nothingToCompare());
}

void SessionReading::setIsLoadingMessages(bool value)
{
    publish(this, m_isLoadingMessages, value, &SessionReading::isLoadingMessagesChanged);
}
void SessionReading::setShapeVerdict(const ShapeVerdict& value)
{
    publish(this, m_shapeVerdict, value, &SessionReading::shapeVerdictChanged);
}
void SessionReading::setGavelStrikes(int value)
{
    publish(this, m_gavelStrikes, value, &SessionReading::gavelStrikesChanged);
}
void SessionReading::setPosition(const ReadPosition& value)
{
    publish(this, m_position, value, &SessionReading::positionChanged);
}
void SessionReading::setNextOffsets(const PartitionOffsets& value)
{
    publish(this, m_nextOffsets, value, &SessionReading::nextOffsetsChanged);
}
void SessionReading::setTimeAnswer(const PartitionOffsets& value)
{
    publish(this, m_timeAnswer, value, &SessionReading::timeAnswerChanged);
}
void SessionReading::setReachedEnd(bool value)
{
    publish(this, m_reachedEnd, value, &SessionReading::reachedEndChanged);
}
void SessionReading::setReadRefused(bool value)
{
    publish(this, m_readRefused, value, &SessionReading::reachedEndChanged);
}
// The cut's topic and start share one signal, sent only when either differs.
void SessionReading::setCut(const QString& topic, const std::optional<ReadPosition>& from)
{
    if (m_cutTopic == topic && m_cutFrom == from)
        return;
    m_cutTopic = topic;
    m_cutFrom = from;
    emit reachedEndChanged();
}
std::optional<ReadPosition> SessionReading::cutRead() const
{
    // The cut is in force only while the selected topic is still the one it was cut on; selecting
    // another topic hides it without clearing it.
    return m_cutFrom && m_selection.topic() == m_cutTopic ? m_cutFrom : std::nullopt;
}
void SessionReading::setUnread(const QList<int32_t>& partitions, const UnreadReasons& reasons)
{
    // Qt 6.4 compares an empty list that holds no storage with one that does through memcmp of a null
    // pointer (undefined): two empty lists are the same without comparing them.
    const bool samePartitions = partitions.isEmpty() ? m_unreadPartitions.isEmpty() : partitions == m_unreadPartitions;
    const bool sameReasons = reasons == m_unreadReasons;
    m_unreadPartitions = partitions;
    m_unreadReasons = reasons;
    // Both are set before either signal, so a view redrawn on the first sees both.
    if (!samePartitions)
        emit unreadPartitionsChanged();
    if (!sameReasons)
        emit unreadReasonsChanged();
}
void SessionReading::setPagesRead(int value) { publish(this, m_pagesRead, value, &SessionReading::pagesReadChanged); }
void SessionReading::setMessageSearch(const QString& term)
{
    publish(this, m_messageSearch, term, &SessionReading::messageSearchChanged);
}

// The bindings are kept with the queue they belong to and whether their read failed. A change in
// any of the three sends one signal.
void SessionReading::setBindings(const QList<QueueBinding>& value, const QString& queue, bool failed)
{
    if (m_bindings == value && m_bindingsQueue == queue && m_bindingsFailed == failed)
        return;
    m_bindings = value;
    m_bindingsQueue = queue;
    m_bindingsFailed = failed;
    emit bindingsChanged();
}

std::optional<Message> SessionReading::selectedMessage() const
{
    const std::optional<QString>& selected = m_selection.message();
    const std::optional<MessageAddress> address = selected ? MessageAddress::of(*selected) : std::nullopt;
    // The selection holds the address as a string. An unparseable one, or one pointing past the
    // messages held, gives a negative index and so no message.
    const qsizetype at = address ? address->indexIn(m_messages) : -1;
    if (at < 0)
        return std::nullopt;
    return m_messages[at];
}

QList<Message> SessionReading::searchResults() const
{
    // An empty term is no filter: every held message is a result.
    if (m_messageSearch.isEmpty())
        return m_messages;
    return MessageSearch::matching(m_messages, m_messageSearch, MessageSearch::Scope::everything);
}

void SessionReading::setRegistry(std::shared_ptr<RegistryDecoding> registry) { m_registry = std::move(registry); }

void SessionReading::reset()
{
    // Raising the generation leaves a read still in flight holding an older number than the
    // current one.
    ++m_generation;
    m_registry.reset();
    // With no topic remembered, the next read of any topic counts as a new one and clears the
    // pages and the unread partitions.
    m_readTopic.clear();
    setMessages({});
    setCut({}, std::nullopt);
}

void SessionReading::addToTally(Pref key, qsizetype count)
{
    // Zero or negative counts leave the tally alone. Otherwise the stored whole grows, e.g. from
    // 10 to 13 for a count of 3.
    if (count <= 0)
        return;
    Preferences& prefs = Preferences::standard();
    prefs.set(key, prefs.whole(key) + count);
}

QCoro::Task<> SessionReading::read(std::optional<SessionConnection> connection, std::optional<Topic> topic,
                                   ReadPosition from, qint64 limit, bool continuing)
{
    // What is shown belongs to the topic being read: never leave another one's messages, or what
    // was said of their read, under it, even when this one reads nothing (refused, not consented to).
    if (!topic || topic->name != m_readTopic) {
        m_readTopic = topic ? topic->name : QString();
        setMessages({});
        m_selection.setMessage(std::nullopt);
        setPagesRead(0);
        setUnread({}, {});
        setReadRefused(false);
    }
    // The clearing above runs first, so a read without a connection or topic still empties the
    // view.
    if (!connection || !topic)
        co_return;
    const quint64 generation = ++m_generation;
    // A fresh read drops the cut, while a continuing page keeps the cut its first page set.
    if (!continuing)
        setCut({}, std::nullopt);
    // Named before awaiting: g++ 12 mishandles temporaries inside a co_await.
    auto reading = connection->kind() == SessionConnection::rabbit
        ? readRabbit(*connection, *topic, limit, generation)
        : readKafka(connection->kafkaClient(), *topic, from, limit, continuing, generation);
    co_await std::move(reading);
}

QCoro::Task<SessionReading::Decoding> SessionReading::decodeAvro(QList<Message> messages)
{
    Decoding result;
    QList<qsizetype> framed;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (confluentFramed(messages[i]))
            framed.append(i);
    }
    // With no framed payload there is nothing to ask the registry, and no fact is said.
    if (framed.isEmpty()) {
        result.messages = std::move(messages);
        co_return result;
    }
    if (!m_registry) {
        result.facts.append({LocalText::of("Avro payloads"),
                             LocalText::of("no Schema Registry on this broker, so these are bytes with a schema id — "
                                           "add one on the broker's form")});
        result.messages = std::move(messages);
        co_return result;
    }
    QPointer<SessionReading> self(this);
    // The local copy keeps the registry alive across the awaits below, even if `reset` clears
    // `m_registry` meanwhile.
    const std::shared_ptr<RegistryDecoding> registry = m_registry;
    // One read asks an unreachable registry once; its other messages share that failure.
    registry->startRead();
    QList<QPair<LocalText, int>> failures; // in first-seen order
    for (qsizetype index : framed) {
        // Payloads are decoded one at a time, in message order.
        const RegistryDecoding::Result decoded = co_await registry->decode(*messages[index].payload());
        // If this object was destroyed during the await, the messages return as decoded so far,
        // with no facts about failures.
        if (!self) {
            result.messages = std::move(messages);
            co_return result;
        }
        if (const auto* value = std::get_if<Message::Decoded>(&decoded)) {
            messages[index].setDecoded(*value);
        } else {
            const LocalText reason = std::get<LocalText>(decoded);
            messages[index].setDecodeFailure(reason);
            auto it = std::find_if(failures.begin(), failures.end(), [&](const auto& f) { return f.first == reason; });
            if (it == failures.end())
                failures.append({reason, 1});
            else
                ++it->second;
        }
    }
    // Failures are ranked by count. The stable sort keeps first-seen order among equal counts, and
    // only the top two are said. Example: reasons A×1, B×3, C×3 report B then C, each as "3 Avro
    // messages".
    std::stable_sort(failures.begin(), failures.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (qsizetype i = 0; i < std::min<qsizetype>(2, failures.size()); ++i) {
        const int count = failures[i].second;
        result.facts.append({count == 1 ? LocalText::of("1 Avro message") : LocalText::of("%d Avro messages", count),
                             failures[i].first});
    }
    result.messages = std::move(messages);
    co_return result;
}

void SessionReading::judgeShapes()
{
    // The held shapes catch up with the messages before the verdict is taken over them.
    m_held.follow(m_messages);
    const ShapeVerdict verdict = m_held.tally.verdict(m_messages, m_held.numbers);
    setShapeVerdict(verdict);
    // Every drift verdict adds a strike, even when the verdict before was also drift.
    if (verdict.tag() == ShapeVerdict::Case::drift)
        setGavelStrikes(m_gavelStrikes + 1);
}

} // namespace tessaron
