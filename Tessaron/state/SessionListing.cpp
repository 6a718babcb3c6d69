/*
 * Keeps one broker connection's sidebar listing: its topics or queues, its consumer groups, the
 * pinned topics, and what the broker's ACLs may hide. load bumps m_generation and branches on the
 * connection's kind. RabbitMQ goes through listQueues, and the recount timer then asks again for
 * queues whose depth came uncounted. Kafka goes through listKafka: it lists the topics, reads
 * their watermarks in batches grouped into waves (markWatermarks, takeWave), and then lists the
 * groups with the cluster's operations (listGroups). Each coroutine keeps a QPointer and the
 * generation it began with, and it drops its answer when the object is gone or a newer load or
 * reset has advanced m_generation. Failures and partial answers are noted in the shared
 * SessionFacts rather than kept here.
 */
#include "Tessaron/state/SessionListing.h"

#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionText.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/model/TextRules.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tessaron {

namespace {

// The preference is read on each call, so visibleTopics and topicSections follow a change of the
// flag without listing again.
bool showInternalTopics() { return Preferences::standard().flag(Pref::showInternalTopics); }

// Topics are asked for in batches, so that the sidebar fills as the answers come: a batch's
// partitions travel together, one request per leader, and a batch costs about one round trip
// whatever its size. Where each batch ends in `listed`.
QList<qsizetype> batchEnds(const QList<Topic>& listed)
{
    constexpr qsizetype watermarkBatchPartitions = 500;
    QList<qsizetype> ends;
    // An empty listing gives no ends, so markWatermarks asks nothing.
    for (qsizetype end = 0; end < listed.size();) {
        const qsizetype first = end;
        qsizetype partitions = 0;
        // A topic is always added when the batch is empty, so one topic above the limit forms a
        // batch of its own, and a batch may pass 500 by its last topic. For example, topics of
        // 300, 300, 1000 and 10 partitions give ends [2, 3, 4]: 300 + 300 reaches 600 and stops
        // the first batch, 1000 stands alone, and 10 ends the list.
        while (end < listed.size() && (end == first || partitions < watermarkBatchPartitions))
            partitions += listed.at(end++).partitions.size();
        ends.append(end);
    }
    return ends;
}

// The listed topics, every partition uncounted until its watermarks come, carrying what the
// listing before counted of it: a refresh shows the earlier figures while it counts, not zeros.
QList<Topic> countedEarlier(QList<Topic> listed, const QList<Topic>& earlier)
{
    // The pointers point into `earlier`, which the caller holds for the whole call.
    QHash<QString, const Topic*> byName;
    for (const Topic& topic : earlier)
        byName.insert(topic.name, &topic);
    for (Topic& topic : listed) {
        const Topic* before = byName.value(topic.name);
        for (Partition& partition : topic.partitions) {
            // Every partition is marked uncounted, even one that takes earlier figures, so a later
            // notCounted can tell which partitions this listing never read.
            partition.uncounted = true;
            if (!before)
                continue;
            for (const Partition& old : before->partitions) {
                // Only an earlier partition with the same id and no error gives its low and high.
                // A partition whose earlier read failed keeps the figures the new listing came
                // with.
                if (old.id == partition.id && !old.error) {
                    partition.low = old.low;
                    partition.high = old.high;
                }
            }
        }
    }
    return listed;
}

// A topic whose watermarks never came: its uncounted partitions could not be read.
Topic notCounted(Topic topic, const LocalText& why)
{
    // Partitions already counted keep their figures. Only those still uncounted take `why` as
    // their error.
    for (Partition& partition : topic.partitions) {
        if (partition.uncounted) {
            partition.uncounted = false;
            partition.error = why;
        }
    }
    return topic;
}

} // namespace

SessionListing::SessionListing(QUuid brokerId, SessionFacts& facts, QObject* parent)
    : QObject(parent)
    , m_brokerId(brokerId)
    , m_facts(facts)
    , m_recountTimer(new QTimer(this))
{
    // Pins are kept per broker id, so each broker has its own set.
    m_pinned = Preferences::standard().pinnedTopics(m_brokerId);
    m_recountTimer->setSingleShot(true);
    // The timer is single-shot and only followUncounted starts it. Each firing starts one recount,
    // which nothing here awaits.
    connect(m_recountTimer, &QTimer::timeout, this, [this] { startDetached(recount()); });
}

void SessionListing::setTopics(const QList<Topic>& value)
{
    publish(this, m_topics, value, &SessionListing::topicsChanged);
}
void SessionListing::setGroups(const QList<ConsumerGroup>& value)
{
    publish(this, m_groups, value, &SessionListing::groupsChanged);
}
void SessionListing::setGroupsUnseen(bool value)
{
    // This shares groupsChanged with the group list and setGroupsFiltered, so views of the groups
    // hear of either.
    publish(this, m_groupsUnseen, value, &SessionListing::groupsChanged);
}
void SessionListing::setIsLoadingTopics(bool value)
{
    publish(this, m_isLoadingTopics, value, &SessionListing::isLoadingTopicsChanged);
}
void SessionListing::setTopicsListed(bool value)
{
    publish(this, m_topicsListed, value, &SessionListing::topicsListedChanged);
}
void SessionListing::setTopicsFiltered(bool value)
{
    // The topicsListed, filtered, filter-unknown and listing-failed flags all report through
    // topicsListedChanged.
    publish(this, m_topicsFiltered, value, &SessionListing::topicsListedChanged);
}
void SessionListing::setTopicsFilterUnknown(bool value)
{
    publish(this, m_topicsFilterUnknown, value, &SessionListing::topicsListedChanged);
}
void SessionListing::setGroupsFiltered(bool value)
{
    publish(this, m_groupsFiltered, value, &SessionListing::groupsChanged);
}
void SessionListing::setListingFailed(bool value)
{
    publish(this, m_listingFailed, value, &SessionListing::topicsListedChanged);
}
void SessionListing::setRecounts(const QHash<QString, Recount>& value)
{
    // Recounts change how topics are drawn, so their change is reported as topicsChanged.
    publish(this, m_recounts, value, &SessionListing::topicsChanged);
}
void SessionListing::setQueueConsumers(const ConsumerCounts& value)
{
    publish(this, m_queueConsumers, value, &SessionListing::queueConsumersChanged);
}
void SessionListing::setSearch(const QString& search)
{
    publish(this, m_search, search, &SessionListing::searchChanged);
}
void SessionListing::setNameSpace(const std::optional<QString>& ns)
{
    publish(this, m_namespace, ns, &SessionListing::nameSpaceChanged);
}

void SessionListing::togglePin(const QString& topic)
{
    // If the topic is pinned, removeOne drops it; otherwise it is appended at the end. The new
    // list is saved to preferences after the signal.
    QStringList pins = m_pinned;
    if (!pins.removeOne(topic))
        pins.append(topic);
    m_pinned = pins;
    emit pinnedChanged();
    Preferences::standard().setPinnedTopics(m_brokerId, m_pinned);
}

std::optional<Topic> SessionListing::topic(const QString& name) const
{
    // This returns the first topic of that name, or nothing.
    for (const Topic& topic : m_topics) {
        if (topic.name == name)
            return topic;
    }
    return std::nullopt;
}

std::optional<SessionListing::Recount> SessionListing::recount(const QString& queue) const
{
    const auto found = m_recounts.constFind(queue);
    return found == m_recounts.cend() ? std::nullopt : std::optional(*found);
}

void SessionListing::noteRecount(const QString& queue, std::optional<Recount> recount)
{
    // A copy is edited and then published whole, so setRecounts receives the new hash.
    QHash<QString, Recount> recounts = m_recounts;
    if (recount)
        recounts.insert(queue, *recount);
    else
        recounts.remove(queue);
    setRecounts(recounts);
}

QList<Topic> SessionListing::visibleTopics() const
{
    return TopicFilter::visible(m_topics, m_search, m_namespace, showInternalTopics());
}

TopicFilter::Sections SessionListing::topicSections() const
{
    // Missing pins are reported only once a listing has succeeded.
    return TopicFilter::sections(m_topics, m_pinned, m_search, m_namespace, showInternalTopics(), m_topicsListed);
}

void SessionListing::reset()
{
    // Advancing the generation makes every listing, recount and refreshCounts still in flight drop
    // its answer. Stopping the timer and the weak client ends the recount cycle.
    ++m_generation;
    m_recountTimer->stop();
    m_recountClient.reset();
    setTopics({});
    setGroups({});
    setRecounts({});
    setListingFailed(false);
}

void SessionListing::noteDepth(const QString& queue, int64_t depth)
{
    // The depth is now known, so any recount kept for the queue is dropped.
    noteRecount(queue, std::nullopt);
    QList<Topic> topics = m_topics;
    for (Topic& topic : topics) {
        if (topic.name == queue) {
            topic.declaredDepth = depth;
            topic.depthUncounted = false;
        }
    }
    setTopics(topics);
}

void SessionListing::noteHeldWhole(const QString& name, const QMap<int32_t, std::pair<int64_t, int64_t>>& held)
{
    // An empty `held` changes nothing and publishes nothing.
    if (held.isEmpty())
        return;
    QList<Topic> topics = m_topics;
    for (Topic& topic : topics) {
        if (topic.name != name || topic.error)
            continue;
        for (Partition& partition : topic.partitions) {
            const auto found = held.constFind(partition.id);
            // Partitions already counted keep their figures. Topics with an error were skipped
            // above.
            if (partition.counted() || found == held.cend())
                continue;
            partition.low = found->first;
            partition.high = found->second;
            partition.error.reset();
            partition.uncounted = false;
        }
        // A topic joins m_watermarked only once every one of its partitions is counted.
        if (std::all_of(topic.partitions.cbegin(), topic.partitions.cend(),
                        [](const Partition& p) { return p.counted(); }))
            m_watermarked.insert(name);
    }
    setTopics(topics);
}

void SessionListing::noteGroupState(const QString& group, const QString& state)
{
    QList<ConsumerGroup> groups = m_groups;
    for (ConsumerGroup& listed : groups) {
        // An empty state leaves the group's listed state as it was.
        if (listed.id == group && !state.isEmpty())
            listed.state = state;
    }
    setGroups(groups);
}

QCoro::Task<> SessionListing::load(std::optional<SessionConnection> connection)
{
    // Without a connection nothing is published, not even the loading flag.
    if (!connection)
        co_return;
    // The generation is taken before any await. Each later step compares it with m_generation to
    // tell whether this load was superseded.
    const quint64 generation = ++m_generation;
    // This listing looks at what it finds not counted itself.
    m_recountTimer->stop();
    setIsLoadingTopics(true);
    // Named before awaiting: g++ 12 mishandles temporaries inside a co_await.
    auto listing = connection->kind() == SessionConnection::rabbit ? listQueues(connection->rabbitClient(), generation)
                                                                   : listKafka(connection->kafkaClient(), generation);
    co_await std::move(listing);
}

QCoro::Task<> SessionListing::listQueues(std::shared_ptr<RabbitClient> rabbit, quint64 generation)
{
    QPointer<SessionListing> self(this);
    auto listingAttempt = attempt(rabbit->queuesWithConsumers());
    auto [listing, failure] = co_await std::move(listingAttempt);
    // A superseded load leaves isLoadingTopics to the newer one, which lowers it.
    if (!self || generation != m_generation)
        co_return;
    setListingFailed(!listing);
    if (listing) {
        // A fresh list carries its own depths, so recounts noted against the earlier list no
        // longer apply.
        setRecounts({});
        setTopics(listing->queues);
        setQueueConsumers(listing->consumers);
        setTopicsListed(true);
        // Told where what can't be seen is told, until a listing comes whole.
        m_facts.replaceNoted(m_queuesFailureFact, std::nullopt);
        m_facts.replaceNoted(m_partialQueuesFact,
                             listing->mayBeIncomplete ? std::optional(SessionFacts::Fact{
                                 LocalText::of("Queues"), RabbitClient::QueueListing::incompleteNote()})
                                                      : std::nullopt);
        // Each successful listing gives the recount cycle its full count of looks again.
        m_recountLooks = 0;
        followUncounted(rabbit);
    } else if (failure->lostConnection || !m_topicsListed || m_topics.isEmpty()) {
        noteFailure(m_queuesFailureFact, rabbit.get(), LocalText::of("Queues"), *failure);
    } else {
        // A refused Refresh leaves the earlier list on screen: it says whose list that is.
        m_facts.replaceNoted(m_queuesFailureFact,
                             SessionFacts::Fact{LocalText::of("Queues"),
                                                LocalText::of("%@. The queues shown are the last list the broker "
                                                              "gave this user.",
                                                              failure->message)});
    }
    // Queues have no consumer groups here: the group list is emptied after every RabbitMQ listing,
    // whether it succeeded or not.
    setGroups({});
    setIsLoadingTopics(false);
}

void SessionListing::followUncounted(const std::shared_ptr<RabbitClient>& rabbit)
{
    const bool uncounted =
        std::any_of(m_topics.cbegin(), m_topics.cend(), [](const Topic& topic) { return topic.depthUncounted; });
    // The cycle ends when no queue is uncounted or after SessionTimeouts::recountLooks looks. The
    // client is then released so that the timer holds nothing.
    if (!uncounted || m_recountLooks >= SessionTimeouts::recountLooks) {
        m_recountClient.reset();
        return;
    }
    m_recountClient = rabbit;
    ++m_recountLooks;
    // The delay grows with each look: look 1 waits recountMs, look 2 waits twice that, look 3
    // three times.
    m_recountTimer->start(SessionTimeouts::recountMs * m_recountLooks);
}

QCoro::Task<> SessionListing::recount()
{
    // The client is held weakly. Once its owner lets it go, a due recount does nothing and the
    // cycle stops.
    const std::shared_ptr<RabbitClient> rabbit = m_recountClient.lock();
    if (!rabbit)
        co_return;
    QPointer<SessionListing> self(this);
    const quint64 generation = m_generation;
    auto asking = attempt(rabbit->queuesWithConsumers());
    auto [listing, failure] = co_await std::move(asking);
    // A failed recount is dropped silently, and followUncounted is not called again, so no further
    // look is scheduled.
    if (!self || generation != m_generation || !listing)
        co_return;
    // The pointers point into listing->queues, which lives until the end of this coroutine. Only
    // queues counted this time are kept.
    QHash<QString, const Topic*> counted;
    for (const Topic& queue : std::as_const(listing->queues)) {
        if (!queue.depthUncounted)
            counted.insert(queue.name, &queue);
    }
    QList<Topic> topics = m_topics;
    ConsumerCounts consumers = m_queueConsumers;
    for (Topic& topic : topics) {
        // Only a queue still uncounted here takes the new figures. A depth already known, for
        // example one set by noteDepth, is not overwritten.
        if (const Topic* now = counted.value(topic.name); now && topic.depthUncounted) {
            topic.declaredDepth = now->declaredDepth;
            topic.unacknowledged = now->unacknowledged;
            topic.depthUncounted = false;
        }
        // Consumer counts are only added for queues that have none. Counts already held are left
        // as they were.
        if (const auto count = listing->consumers.constFind(topic.name);
            !consumers.contains(topic.name) && count != listing->consumers.cend())
            consumers.insert(topic.name, *count);
    }
    setTopics(topics);
    setQueueConsumers(consumers);
    followUncounted(rabbit);
}

QCoro::Task<> SessionListing::listKafka(std::shared_ptr<KafkaReading> kafka, quint64 generation)
{
    QPointer<SessionListing> self(this);
    auto listedAttempt = attempt(kafka->topics(SessionTimeouts::clientMs));
    auto [listed, failure] = co_await std::move(listedAttempt);
    if (!self || generation != m_generation)
        co_return;
    // This records whether the cluster answered the topic listing.
    m_clusterAnswered = listed.has_value();
    setListingFailed(!listed);
    if (listed) {
        // A topic listing that came back shows the cluster answers, so any noted loss of
        // connection is withdrawn.
        m_facts.setLostConnection(std::nullopt);
        m_facts.replaceNoted(m_topicsFailureFact, std::nullopt);
        // The set is emptied here and refilled by markWatermarks from what it actually reads.
        m_watermarked.clear();
        *listed = countedEarlier(std::move(*listed), m_topics);
        setTopics(*listed);
        setTopicsListed(true);
        auto marking = markWatermarks(kafka, *listed, generation);
        // False means the load was superseded or the connection was lost while marking. In either
        // case the groups are not listed.
        const bool goOn = co_await std::move(marking);
        if (!goOn)
            co_return;
    } else {
        noteFailure(m_topicsFailureFact, kafka.get(), LocalText::of("Topics"), *failure);
        // A failure other than a lost connection still goes on to list the groups.
        if (failure->lostConnection) {
            // The groups would only wait out the same time-out.
            setGroupsUnseen(true);
            setIsLoadingTopics(false);
            co_return;
        }
    }
    auto grouping = listGroups(kafka, generation);
    co_await std::move(grouping);
}

QCoro::Task<bool> SessionListing::markWatermarks(std::shared_ptr<KafkaReading> kafka, QList<Topic> listed,
                                                 quint64 generation)
{
    QPointer<SessionListing> self(this);
    const QList<qsizetype> ends = batchEnds(listed);
    Marking marking;
    // Several batches go out in one request (a wave) when the round trip, not the broker, is
    // what a batch waits for: a wave grows while more batches in it make each one cheaper.
    // What is published stays batch by batch, as if each were asked after the one before.
    constexpr qsizetype longestWave = 16;
    qsizetype waveLength = 1;
    double lastCostPerBatch = 0;
    qsizetype nextBatch = 0;
    while (nextBatch < ends.size() && !marking.lost) {
        const qsizetype waveEnd = std::min(nextBatch + waveLength, ends.size());
        // `asked` is the index of the first topic in batch nextBatch. The wave runs from there to
        // the end of batch waveEnd - 1.
        const qsizetype asked = nextBatch == 0 ? 0 : ends[nextBatch - 1];
        const QList<Topic> wave = listed.mid(asked, ends[waveEnd - 1] - asked);
        QElapsedTimer clock;
        clock.start();
        auto asking = attempt(kafka->watermarksOf(wave, SessionTimeouts::clientMs));
        auto [answers, failure] = co_await std::move(asking);
        // The wave's time is shared among its batches. It is measured before the generation check,
        // so it counts the full round trip.
        const double costPerBatch = double(clock.nsecsElapsed()) / double(waveEnd - nextBatch);
        if (!self || generation != m_generation)
            co_return false;
        if (failure && failure->lostConnection) {
            marking.lost = failure->message;
            break;
        }
        // nextBatch is not advanced, so the same batches are asked again one at a time. A single
        // batch that fails goes on to takeWave with no answers, and its topics end up not counted,
        // with "its watermarks never came".
        if (failure && waveEnd - nextBatch > 1) {
            // A batch that failed alone would have left only its own topics as listed.
            waveLength = 1;
            continue;
        }
        takeWave(marking, listed, ends, nextBatch, waveEnd, answers.value_or(QList<KafkaReading::MarkedTopic>()));
        // The first wave always grows fourfold; later waves grow only when the cost per batch fell
        // below three quarters of the last. For example, a wave of 1 batch taking 80 ms, then 4
        // batches taking 200 ms (50 ms each, below 60), grows to 16, the cap. Only a failure
        // shrinks it, back to 1.
        if (nextBatch == 0 || costPerBatch < 0.75 * lastCostPerBatch)
            waveLength = std::min(4 * waveLength, longestWave);
        lastCostPerBatch = costPerBatch;
        nextBatch = waveEnd;
    }
    if (marking.lost) {
        // Waiting out every remaining topic would only repeat the time-out: keep what was read and
        // the rest as listed, and skip the groups too.
        for (qsizetype i = marking.collected.size(); i < listed.size(); ++i)
            marking.collected.append(notCounted(listed.at(i), *marking.lost));
        m_watermarked = marking.marked;
        setTopics(marking.collected);
        m_facts.reportLoss(kafka.get(), *marking.lost);
        setGroupsUnseen(true);
        setIsLoadingTopics(false);
        co_return false;
    }
    m_watermarked = marking.marked;
    setTopics(marking.collected);
    co_return true;
}

void SessionListing::takeWave(Marking& marking, const QList<Topic>& listed, const QList<qsizetype>& batchEnds,
                              qsizetype first, qsizetype end, const QList<KafkaReading::MarkedTopic>& answers)
{
    // Answers are taken by their position in the wave: `answered` counts from the first topic this
    // wave asked for.
    const qsizetype asked = marking.collected.size();
    for (qsizetype batch = first; batch < end && !marking.lost; ++batch) {
        const qsizetype batchEnd = batchEnds[batch];
        for (qsizetype index = marking.collected.size(); index < batchEnd; ++index) {
            const qsizetype answered = index - asked;
            // An answer that never came leaves its topic as listed.
            const KafkaReading::MarkedTopic* answer = answered < answers.size() ? &answers[answered] : nullptr;
            if (answer && answer->topic) {
                marking.collected.append(*answer->topic);
                marking.marked.insert(answer->topic->name);
            } else if (answer && answer->failure && CapturedError::from(*answer->failure).lostConnection) {
                marking.lost = answer->failure->said();
                break;
            } else {
                marking.collected.append(notCounted(
                    listed.at(index),
                    answer && answer->failure ? answer->failure->said() : LocalText::of("its watermarks never came")));
            }
        }
        // After each batch but the listing's last, what was collected is shown followed by the
        // rest as listed. The last batch is published by markWatermarks.
        if (!marking.lost && batchEnd < listed.size()) {
            m_watermarked = marking.marked;
            setTopics(marking.collected + listed.mid(batchEnd));
        }
    }
}

QCoro::Task<> SessionListing::listGroups(std::shared_ptr<KafkaReading> kafka, quint64 generation)
{
    QPointer<SessionListing> self(this);
    // Asked together with the groups: whether the ACLs filtered what the broker lists.
    auto groupsAttempt = attempt(kafka->groups(SessionTimeouts::clientMs));
    auto accessAttempt = attempt(kafka->clusterOperations(SessionTimeouts::clientMs));
    const auto [groups, groupsFailure] = co_await std::move(groupsAttempt);
    const Attempt<std::optional<QStringList>> access = co_await std::move(accessAttempt);
    if (!self || generation != m_generation)
        co_return;
    // A partial answer is joined with the earlier list; a whole one replaces it.
    if (groups && groups->isPartial())
        takePartialGroups(*groups);
    else if (groups)
        setGroups(groups->groups);
    if (groups)
        m_facts.replaceNoted(m_groupsFailureFact, std::nullopt);
    else
        noteFailure(m_groupsFailureFact, kafka.get(), LocalText::of("Consumer groups"), *groupsFailure);
    m_facts.replaceNoted(m_partialGroupsFact,
                         groups && groups->isPartial() ? std::optional(partialGroupsFact(groups->failures))
                                                       : std::nullopt);
    // Groups count as unseen when the listing failed or was partial.
    setGroupsUnseen(!groups || groups->isPartial());
    // Not told (an older broker or library, or the question failed) is not filtered. Only brokers
    // and their super users may act for the cluster; anyone else is who the ACLs govern. The
    // group listing is filtered by the cluster's Describe right, the topics by each topic's own.
    const std::optional<QStringList> operations = access.value.value_or(std::nullopt);
    setTopicsFiltered(operations && !operations->contains(QStringLiteral("CLUSTER_ACTION")));
    // "Unknown" is set only when the question itself failed, not when the broker gave no
    // operations.
    setTopicsFilterUnknown(access.failure.has_value());
    setGroupsFiltered(operations && !operations->contains(QStringLiteral("DESCRIBE")));
    m_facts.replaceNoted(m_topicsFilteredFact, m_topicsFiltered ? std::optional(topicsFilteredFact()) : std::nullopt);
    m_facts.replaceNoted(m_groupsFilteredFact,
                         m_groupsFiltered ? std::optional(groupsFilteredFact(m_groups.isEmpty())) : std::nullopt);
    setIsLoadingTopics(false);
}

void SessionListing::takePartialGroups(const KafkaReading::GroupListing& listing)
{
    // What a broker that did not answer coordinates may still be there: the groups it listed before
    // stay as they were, rather than leave the list unsaid.
    QList<ConsumerGroup> joined = listing.groups;
    // Earlier groups absent from the new answer are added to it. Sorting then puts them back in
    // name order, and the stable sort keeps the order of equal ids.
    for (const ConsumerGroup& before : std::as_const(m_groups)) {
        if (std::none_of(joined.cbegin(), joined.cend(), [&](const ConsumerGroup& g) { return g.id == before.id; }))
            joined.append(before);
    }
    std::stable_sort(joined.begin(), joined.end(),
                     [](const ConsumerGroup& a, const ConsumerGroup& b) { return TextRules::precedes(a.id, b.id); });
    setGroups(joined);
}

void SessionListing::noteFailure(std::optional<SessionFacts::Fact>& noted, const void* client, const LocalText& subject,
                                 const CapturedError& failure)
{
    // A lost connection goes to reportLoss and leaves `noted` as it was. Other failures replace
    // the fact under `subject`.
    if (failure.lostConnection)
        m_facts.reportLoss(client, failure.message);
    else
        m_facts.replaceNoted(noted, SessionFacts::Fact{subject, failure.message});
}

SessionFacts::Fact SessionListing::partialGroupsFact(const QList<KafkaError>& failures)
{
    // What was seen of the brokers that did not list theirs (refused, silent, which ones), as the
    // client said it.
    QList<LocalText> seen;
    // Each failure's own message is kept, in the order the listing gave them.
    for (const KafkaError& failure : failures)
        seen.append(failure.said());
    return {LocalText::of("Consumer groups"),
            LocalText::of("Some groups may be missing, and those listed before stay: %@", LocalText::joined(seen))};
}

// Said under the listing's own heading, in a row of two short lines.
SessionFacts::Fact SessionListing::topicsFilteredFact()
{
    return {LocalText::of("Topics"),
            LocalText::of("The broker lists only those this user may describe: there may be more.")};
}

SessionFacts::Fact SessionListing::groupsFilteredFact(bool none)
{
    return {LocalText::of("Consumer groups"),
            none ? LocalText::of("None this user may see: the broker lists only those this user may describe.")
                 : LocalText::of("The broker lists only those this user may describe: there may be more.")};
}

QList<Unobservable> SessionListing::aclFacts() const
{
    // The facts come in a fixed order (partial groups, filtered topics, filtered groups), and
    // those not noted are skipped.
    QList<Unobservable> facts;
    for (const std::optional<SessionFacts::Fact>& fact :
         {m_partialGroupsFact, m_topicsFilteredFact, m_groupsFilteredFact}) {
        if (fact)
            facts.append(fact->shown());
    }
    return facts;
}

QCoro::Task<> SessionListing::refreshCounts(std::optional<SessionConnection> connection, QString name)
{
    if (!connection)
        co_return;
    if (connection->kind() == SessionConnection::rabbit) {
        // One request lists every queue with its depth.
        auto listing = load(connection);
        co_await std::move(listing);
        co_return;
    }
    std::optional<Topic> listed;
    // Without a break, the last topic of that name is the one read.
    for (const Topic& topic : std::as_const(m_topics)) {
        if (topic.name == name)
            listed = topic;
    }
    // A name not in the listing reads nothing.
    if (!listed)
        co_return;
    QPointer<SessionListing> self(this);
    const quint64 generation = m_generation;
    auto marking = attempt(connection->kafkaClient()->watermarks(*listed, SessionTimeouts::clientMs));
    auto [marked, failure] = co_await std::move(marking);
    // A write never reports a failure of its own aftermath; a listing since then is newer.
    if (!self || !marked || generation != m_generation)
        co_return;
    QList<Topic> topics = m_topics;
    // The topic is replaced whole by what was read, and it counts as watermarked from here on.
    for (Topic& topic : topics) {
        if (topic.name == name)
            topic = *marked;
    }
    m_watermarked.insert(name);
    setTopics(topics);
}

} // namespace tessaron
