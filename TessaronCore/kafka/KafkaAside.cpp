#include "TessaronCore/kafka/KafkaAside.h"

#include "TessaronCore/kafka/KafkaClientPageRead.h"
#include "TessaronCore/l10n/L10n.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace tessaron::kafka {

namespace {

// What one partition's lookup through a handle of its own found.
struct AsideLookup {
    // The cluster answered the handle's look at the partition.
    bool looked = false;
    // The broker the lookup was sent to, the leader the cluster named then (-1: none asked), the
    // address the cluster gave for it, and how long the lookup it left unanswered was given.
    int32_t asked = -1;
    QString address;
    int32_t givenMs = 0;
    // The offsets at the logical offsets or moments asked, in that order, when all were answered.
    std::optional<QList<int64_t>> offsets;
    // The look's failure, or the cluster's answer for the partition, or the lookup's failure.
    rd_kafka_resp_err_t error = RD_KAFKA_RESP_ERR__FAIL;
};

void noteUnanswered(rd_kafka_t* rk)
{
    if (ConnectionNotes* notes = connectionNotes(rk))
        notes->noteUnanswered();
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int seconds(int32_t ms) { return (ms + 999) / 1000; }

// The broker the lookup asked did not answer: it is named, with the address the cluster gave for it.
std::optional<KafkaError> askedUnanswered(rd_kafka_t* rk, const LocalText& context, const QString& topic,
                                          int32_t partition, const AsideLookup& look)
{
    if (!look.looked || look.asked < 0 || !noAnswer(look.error))
        return std::nullopt;
    const LocalText broker = look.address.isEmpty()
        ? LocalText::of("broker %d", look.asked)
        : LocalText::of("broker %d at %@", look.asked, L10n::isolated(look.address));
    // A node that is down refuses the connection: that is what was seen, not a wait.
    const ConnectionNotes* notes = connectionNotes(rk);
    if (notes)
        rd_kafka_poll(rk, 0);
    if (notes && notes->refusedLately(look.address))
        return KafkaError(KafkaError::partlyUnanswered,
                          LocalText::of("%@: %@, the leader of %@, refused the connection", context, broker,
                                        L10n::isolated(where(topic, partition))));
    return KafkaError(KafkaError::partlyUnanswered,
                      LocalText::of("%@: %@, the leader of %@, did not answer within %d s", context, broker,
                                    L10n::isolated(where(topic, partition)), seconds(look.givenMs)));
}

// The partition's offsets at `at` (RD_KAFKA_OFFSET_BEGINNING, RD_KAFKA_OFFSET_END or moments), asked
// through a handle of its own within the time-out.
AsideLookup lookUpAside(rd_kafka_t* rk, const QString& topic, int32_t partition, const QList<int64_t>& at,
                        int32_t timeoutMs)
{
    AsideLookup answer;
    QElapsedTimer clock;
    clock.start();
    const AsideHandle own(rk);
    if (!own.raw)
        return answer;
    const QByteArray name = topic.toUtf8();
    const OwnedTopic only(rd_kafka_topic_new(own.raw, name.constData(), nullptr));
    const rd_kafka_metadata_t* raw = nullptr;
    answer.error = rd_kafka_metadata(own.raw, 0, only.get(), &raw, timeoutMs);
    const OwnedMetadata metadata(raw);
    if (answer.error != RD_KAFKA_RESP_ERR_NO_ERROR || !metadata || metadata->broker_cnt < 1) {
        if (answer.error == RD_KAFKA_RESP_ERR_NO_ERROR)
            answer.error = RD_KAFKA_RESP_ERR__FAIL;
        return answer;
    }
    answer.looked = true;
    const rd_kafka_metadata_partition_t* found = nullptr;
    answer.error = RD_KAFKA_RESP_ERR__UNKNOWN_PARTITION;
    for (int t = 0; t < metadata->topic_cnt; ++t) {
        if (metadata->topics[t].err != RD_KAFKA_RESP_ERR_NO_ERROR)
            answer.error = metadata->topics[t].err;
        for (int p = 0; p < metadata->topics[t].partition_cnt; ++p)
            if (metadata->topics[t].partitions[p].id == partition)
                found = &metadata->topics[t].partitions[p];
    }
    if (!found)
        return answer;
    if (found->leader < 0) {
        answer.error = RD_KAFKA_RESP_ERR_LEADER_NOT_AVAILABLE;
        return answer;
    }
    QString address;
    for (int i = 0; i < metadata->broker_cnt; ++i)
        if (metadata->brokers[i].id == found->leader)
            address = QString::fromUtf8(metadata->brokers[i].host ? metadata->brokers[i].host : "") + QLatin1Char(':')
                + QString::number(metadata->brokers[i].port);
    QList<int64_t> offsets;
    for (int64_t offset : at) {
        // Time too short for a live leader's answer leaves it unasked, and so unnamed.
        constexpr qint64 leastMs = 500;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left < leastMs) {
            answer.asked = -1;
            answer.error = RD_KAFKA_RESP_ERR__TIMED_OUT;
            return answer;
        }
        const OwnedPartitionList list(rd_kafka_topic_partition_list_new(1));
        if (!list)
            throw KafkaError(-1, LocalText::of("the client ran out of memory"));
        rd_kafka_topic_partition_list_add(list.get(), name.constData(), partition)->offset = offset;
        // The handle sends the lookup to the leader this answer named: the one it asks.
        answer.asked = found->leader;
        answer.address = address;
        answer.givenMs = int32_t(left);
        rd_kafka_resp_err_t error = rd_kafka_offsets_for_times(own.raw, list.get(), int32_t(left));
        if (error == RD_KAFKA_RESP_ERR_NO_ERROR)
            error = list->elems[0].err;
        if (error != RD_KAFKA_RESP_ERR_NO_ERROR) {
            answer.error = error;
            return answer;
        }
        offsets.append(list->elems[0].offset);
    }
    answer.error = RD_KAFKA_RESP_ERR_NO_ERROR;
    answer.offsets = std::move(offsets);
    return answer;
}

} // namespace

int32_t asideMs(int32_t timeoutMs)
{
    constexpr int32_t lookMs = 2000;
    return std::min(lookMs, timeoutMs);
}

int32_t firstAskMs(rd_kafka_t* rk, int32_t timeoutMs) { return unansweredLately(rk) ? asideMs(timeoutMs) : timeoutMs; }

AsideHandle::AsideHandle(rd_kafka_t* rk)
{
    const ConnectionNotes* notes = connectionNotes(rk);
    if (!notes)
        return;
    KafkaPairs pairs = withKnownBrokers(rk, notes->pairs());
    if (pairs.isEmpty())
        return;
    pairs.append({QStringLiteral("enable.sparse.connections"), QStringLiteral("false")});
    try {
        raw = createHandle(RD_KAFKA_CONSUMER, pairs);
    } catch (const KafkaError&) {
        // The same configuration made the reading handle: nothing new to say.
    }
}

AsideHandle::AsideHandle(rd_kafka_t* rk, bool lateBefore)
    : AsideHandle(!lateBefore && unansweredLately(rk) ? rk : nullptr)
{ }

bool unansweredLately(rd_kafka_t* rk)
{
    const ConnectionNotes* notes = connectionNotes(rk);
    return notes && notes->unansweredLately();
}

AsideHandle::~AsideHandle()
{
    if (raw)
        rd_kafka_destroy_flags(raw, RD_KAFKA_DESTROY_F_NO_CONSUMER_CLOSE);
}

std::optional<QList<int64_t>> askAgainAside(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs,
                                            const QString& topic, int32_t partition, const QList<int64_t>& at)
{
    const AsideLookup looked = lookUpAside(rk, topic, partition, at, asideMs(timeoutMs));
    if (looked.offsets) {
        noteUnanswered(rk);
        return looked.offsets;
    }
    if (std::optional<KafkaError> named = askedUnanswered(rk, context, topic, partition, looked)) {
        noteUnanswered(rk);
        throw *named;
    }
    return std::nullopt;
}

std::optional<KafkaError> silentRead(rd_kafka_t* rk, const QString& topic, int32_t partition, int64_t next,
                                     int32_t timeoutMs)
{
    const LocalText context = LocalText::of("reading %@", where(topic, partition));
    const AsideLookup looked = lookUpAside(rk, topic, partition, {RD_KAFKA_OFFSET_END}, asideMs(timeoutMs));
    if (looked.offsets) {
        // Nothing after where the read stood: it stood at the end.
        if (looked.offsets->constFirst() <= next)
            return std::nullopt;
        noteUnanswered(rk);
        return KafkaError(KafkaError::partlyUnanswered,
                          LocalText::of("%@: nothing came within %d s, though the cluster holds more of it", context,
                                        seconds(timeoutMs)));
    }
    if (std::optional<KafkaError> named = askedUnanswered(rk, context, topic, partition, looked)) {
        noteUnanswered(rk);
        return named;
    }
    return unansweredAmong(rk, context, timeoutMs, RD_KAFKA_RESP_ERR__TIMED_OUT, topic, partition);
}

void ConnectionNotes::noteUnanswered() { m_unansweredAtMs = std::max<qint64>(1, steadyMs()); }

bool ConnectionNotes::unansweredLately() const
{
    // Longer than a cluster takes to fence a broker that hangs and hand its partitions on.
    constexpr qint64 latelyMs = 60000;
    const qint64 at = m_unansweredAtMs;
    return at > 0 && steadyMs() - at < latelyMs;
}

void renewIfWanted(SharedHandle& handle)
{
    if (!handle.raw)
        return;
    const bool wanted = handle.notes.takeRenewWanted();
    if (!wanted && !handle.notes.unansweredLately())
        return;
    const KafkaPairs given = handle.notes.pairs();
    const int known = int(handle.notes.brokers().size());
    rd_kafka_t* fresh = nullptr;
    try {
        // It reaches the cluster through every broker the old one knew: the one first reached may hang.
        fresh = createHandle(RD_KAFKA_CONSUMER, withKnownBrokers(handle.raw, given), nullptr, &handle.notes);
    } catch (const KafkaError&) {
        return;
    }
    handle.notes.setPairs(given);
    if (known > 0)
        handle.notes.setKnownBrokers(known);
    rd_kafka_t* old = std::exchange(handle.raw, fresh);
    rd_kafka_destroy_flags(old, RD_KAFKA_DESTROY_F_NO_CONSUMER_CLOSE);
}

} // namespace tessaron::kafka
