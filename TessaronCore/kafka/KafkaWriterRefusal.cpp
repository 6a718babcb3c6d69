/*
 * Explains a producer's failures in words after looking at the cluster. lookAtTopic reads one
 * topic's metadata into each partition's leader, in-sync and replica counts, and topicSetting
 * reads one topic setting through a DescribeConfigs request. refusedFiling explains a message the
 * client or broker turned down, and unacknowledgedFiling explains one whose acknowledgement never
 * came, saying whether it may still be on the topic. Both may ask the cluster again through the
 * same handle, each look waiting up to lookMs, so building one error can block the calling thread
 * for several seconds. moveRefusal names the authorisation refusals of moving a group's offsets.
 */
#include "TessaronCore/kafka/KafkaWriterRefusal.h"

#include "TessaronCore/l10n/L10n.h"

#include <algorithm>

namespace tessaron::kafka {

namespace {

// Each look after a failure: long enough for a live broker's answer, short beside the write's wait.
constexpr int32_t lookMs = 2000;

using OwnedResource = std::unique_ptr<rd_kafka_ConfigResource_t, Destroyer<rd_kafka_ConfigResource_destroy>>;

// Parses a setting's text as an integer: "2" gives 2, while an absent setting or text such as "2x"
// gives nullopt, since toLongLong then leaves ok false.
std::optional<int64_t> number(const std::optional<QString>& value)
{
    bool ok = false;
    const qlonglong parsed = value ? value->toLongLong(&ok) : 0;
    return ok ? std::optional<int64_t>(parsed) : std::nullopt;
}

// The look at one partition, or nullopt when the metadata request failed or the topic has no such
// partition, for example partition -1 when none was assigned.
std::optional<PartitionLook> lookAt(rd_kafka_t* rk, const QString& topic, int32_t partition)
{
    const QMap<int32_t, PartitionLook> partitions = lookAtTopic(rk, topic, lookMs);
    return partitions.contains(partition) ? std::optional<PartitionLook>(partitions.value(partition)) : std::nullopt;
}

// "topic T has fewer replicas in sync than it requires: …", when the cluster and the topic's
// setting show it. A min.insync.replicas above the factor counts as the factor, as the broker takes it.
std::optional<LocalText> tooFewInSync(rd_kafka_t* rk, const Filing& filing, const std::optional<PartitionLook>& look)
{
    // Nothing to explain when every replica is in sync or the partition could not be looked at.
    if (!look || look->inSync >= look->replicas)
        return std::nullopt;
    const std::optional<int64_t> required = number(topicSetting(rk, filing.topic, "min.insync.replicas", lookMs));
    // Example: 3 replicas, 1 in sync and min.insync.replicas 2 gives min(2, 3) = 2, and 1 < 2
    // gives the text. A setting of 5 counts as 3, and 1 < 3 still does. With 2 in sync and a
    // setting of 2 there is no text. An unreadable or non-numeric setting gives none either.
    if (!required || look->inSync >= std::min<int64_t>(*required, look->replicas))
        return std::nullopt;
    return LocalText::of("topic %@ has fewer replicas in sync than it requires: %d of the %d replicas of %@ are in "
                         "sync, and its min.insync.replicas is %d",
                         L10n::isolated(filing.topic), look->inSync, look->replicas,
                         L10n::isolated(filing.topic + QLatin1Char('/') + QString::number(filing.partition)),
                         *required);
}

LocalText producing(const Filing& filing) { return LocalText::of("producing to %@", filing.topic); }

} // namespace

// An empty map when the topic handle cannot be made or the metadata request fails or times out.
// produceOnQueue takes that emptiness to mean the topic is not known yet.
QMap<int32_t, PartitionLook> lookAtTopic(rd_kafka_t* rk, const QString& topic, int32_t timeoutMs)
{
    OwnedTopic handle(rd_kafka_topic_new(rk, topic.toUtf8().constData(), nullptr));
    const rd_kafka_metadata_t* raw = nullptr;
    // Passing the topic handle with all_topics 0 asks the cluster about this one topic only.
    if (!handle || rd_kafka_metadata(rk, 0, handle.get(), &raw, timeoutMs) != RD_KAFKA_RESP_ERR_NO_ERROR)
        return {};
    OwnedMetadata metadata(raw);
    QMap<int32_t, PartitionLook> partitions;
    for (int t = 0; t < metadata->topic_cnt; ++t) {
        for (int p = 0; p < metadata->topics[t].partition_cnt; ++p) {
            const rd_kafka_metadata_partition_t& found = metadata->topics[t].partitions[p];
            // The address stays empty when no broker in the answer has the leader's id, for
            // example when the partition has no leader.
            PartitionLook look{found.leader, {}, found.isr_cnt, found.replica_cnt};
            for (int b = 0; b < metadata->broker_cnt; ++b)
                if (metadata->brokers[b].id == found.leader)
                    look.leaderAddress = QString::fromUtf8(metadata->brokers[b].host) + QLatin1Char(':')
                        + QString::number(metadata->brokers[b].port);
            partitions.insert(found.id, look);
        }
    }
    return partitions;
}

// The value of setting `name` for the topic, or nullopt on any failure: an object not made, an
// event error, a time-out, a resource error, a missing entry or a null value.
std::optional<QString> topicSetting(rd_kafka_t* rk, const QString& topic, const char* name, int32_t timeoutMs)
{
    OwnedResource resource(rd_kafka_ConfigResource_new(RD_KAFKA_RESOURCE_TOPIC, topic.toUtf8().constData()));
    OwnedQueue queue(rd_kafka_queue_new(rk));
    OwnedOptions options(rd_kafka_AdminOptions_new(rk, RD_KAFKA_ADMIN_OP_DESCRIBECONFIGS));
    if (!resource || !queue || !options)
        return std::nullopt;
    char problem[256] = {};
    // The request's own time-out; the result of setting it and the text in `problem` are not
    // checked.
    rd_kafka_AdminOptions_set_request_timeout(options.get(), timeoutMs, problem, sizeof problem);
    rd_kafka_ConfigResource_t* resources[] = {resource.get()};
    rd_kafka_DescribeConfigs(rk, resources, 1, options.get(), queue.get());
    // Released before its queue.
    OwnedEvent event(rd_kafka_queue_poll(queue.get(), timeoutMs + 500));
    if (!event || rd_kafka_event_error(event.get()))
        return std::nullopt;
    const rd_kafka_DescribeConfigs_result_t* result = rd_kafka_event_DescribeConfigs_result(event.get());
    size_t count = 0;
    const rd_kafka_ConfigResource_t** described =
        result ? rd_kafka_DescribeConfigs_result_resources(result, &count) : nullptr;
    // Only the first described resource is read, since only one was asked for.
    if (!described || count < 1 || rd_kafka_ConfigResource_error(described[0]))
        return std::nullopt;
    size_t entries = 0;
    const rd_kafka_ConfigEntry_t** configs = rd_kafka_ConfigResource_configs(described[0], &entries);
    for (size_t i = 0; configs && i < entries; ++i) {
        if (qstrcmp(rd_kafka_ConfigEntry_name(configs[i]), name) != 0)
            continue;
        const char* value = rd_kafka_ConfigEntry_value(configs[i]);
        return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    }
    return std::nullopt;
}

// The error for a message that was turned down. beforeSending is true when produceva itself
// refused it, as fileOnce passes, so a size refusal can name the client's own limit; it is false
// for a refusal reported on delivery.
KafkaError refusedFiling(rd_kafka_t* rk, rd_kafka_resp_err_t code, const Filing& filing, bool beforeSending)
{
    // An idempotent producer that the broker refused an identity withdraws every message it holds,
    // and fails every one after: the refusal is its cause.
    if (code == RD_KAFKA_RESP_ERR__FATAL || code == RD_KAFKA_RESP_ERR__PURGE_QUEUE
        || code == RD_KAFKA_RESP_ERR__PURGE_INFLIGHT) {
        char reason[512] = {};
        // The fatal error, when there is one, replaces the purge or fatal code, so the switch
        // below explains the cause, for example CLUSTER_AUTHORIZATION_FAILED.
        if (const rd_kafka_resp_err_t fatal = rd_kafka_fatal_error(rk, reason, sizeof reason))
            code = fatal;
    }
    const QString topic = L10n::isolated(filing.topic);
    auto refused = [&](const LocalText& cause) {
        return KafkaError(code, LocalText::of("%@: %@", producing(filing), cause), libraryText(code));
    };
    switch (code) {
    // The library's own "unknown topic" once the cluster's answer lacks it; the broker's when its
    // answer or a produce named it so.
    case RD_KAFKA_RESP_ERR__UNKNOWN_TOPIC:
    case RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART:
        return KafkaError(code, LocalText::of("there is no topic %@ on this broker, so nothing was filed", topic));
    case RD_KAFKA_RESP_ERR_MSG_SIZE_TOO_LARGE: {
        if (beforeSending) {
            char limit[32] = {};
            size_t size = sizeof limit;
            const rd_kafka_conf_t* conf = rd_kafka_conf(rk);
            if (conf && rd_kafka_conf_get(conf, "message.max.bytes", limit, &size) == RD_KAFKA_CONF_OK)
                return refused(LocalText::of("the message is larger than this client sends: its key, value and headers "
                                             "take %d bytes, and its message.max.bytes is %@, so nothing was filed",
                                             filing.bytes, QString::fromUtf8(limit)));
        }
        // Otherwise, or when the client's limit cannot be read, the topic's limit is asked, which
        // costs a look of up to lookMs.
        if (const std::optional<QString> limit = topicSetting(rk, filing.topic, "max.message.bytes", lookMs))
            return refused(LocalText::of("the message is larger than topic %@ accepts: its key, value and headers take "
                                         "%d bytes, and the topic's max.message.bytes allows %@, framing included, so "
                                         "nothing was filed",
                                         topic, filing.bytes, *limit));
        return refused(LocalText::of("the message is larger than topic %@ accepts: its key, value and headers take %d "
                                     "bytes, and the topic's max.message.bytes could not be read, so nothing was filed",
                                     topic, filing.bytes));
    }
    case RD_KAFKA_RESP_ERR_INVALID_RECORD:
        // A keyless message on a topic whose cleanup.policy lists compact, as in "compact,delete",
        // gets the compaction text. An unreadable policy reads as an empty string, which never
        // matches, so the general text follows.
        if (!filing.keyed
            && topicSetting(rk, filing.topic, "cleanup.policy", lookMs)
                   .value_or(QString())
                   .split(QLatin1Char(','))
                   .contains(QLatin1String("compact")))
            return refused(LocalText::of("topic %@ is compacted, and a compacted topic takes only messages with a key: "
                                         "this one has none, so nothing was filed",
                                         topic));
        return refused(LocalText::of("the broker found the message invalid for topic %@, so nothing was filed", topic));
    case RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED:
        return refused(LocalText::of("this user is not authorised to write to topic %@, so nothing was filed", topic));
    case RD_KAFKA_RESP_ERR_CLUSTER_AUTHORIZATION_FAILED:
        // An idempotent producer is let in by the right to write to any one topic.
        return refused(LocalText::of(
            "this user is not authorised to write to any topic on this broker, %@ included, so nothing was filed",
            topic));
    case RD_KAFKA_RESP_ERR_INVALID_TIMESTAMP: {
        const std::optional<QString> before = topicSetting(rk, filing.topic, "message.timestamp.before.max.ms", lookMs);
        // The second setting is asked only when the first could be read, which spares a second
        // wait when the broker does not answer.
        const std::optional<QString> after =
            before ? topicSetting(rk, filing.topic, "message.timestamp.after.max.ms", lookMs) : std::nullopt;
        if (before && after)
            return refused(LocalText::of("the message's time, taken from this computer's clock, is outside what topic "
                                         "%@ accepts: at most %@ ms before the broker's clock and %@ ms after it, so "
                                         "nothing was filed",
                                         topic, *before, *after));
        return refused(LocalText::of("the message's time, taken from this computer's clock, is outside what topic %@ "
                                     "accepts, so nothing was filed",
                                     topic));
    }
    case RD_KAFKA_RESP_ERR_POLICY_VIOLATION:
        return refused(
            LocalText::of("a policy of the broker refused the message for topic %@, so nothing was filed", topic));
    case RD_KAFKA_RESP_ERR_NOT_ENOUGH_REPLICAS:
        // Without a visible shortfall of in-sync replicas, NOT_ENOUGH_REPLICAS falls through to
        // the general failure text below.
        if (const std::optional<LocalText> few = tooFewInSync(rk, filing, lookAt(rk, filing.topic, filing.partition)))
            return refused(LocalText::of("%@, so nothing was filed", *few));
        break;
    default:
        break;
    }
    return failure(code, producing(filing));
}

// maySent says whether the broker may hold the message. fileOnce passes false only when a purge
// report says it was not persisted. The order of checks matters: a shortfall of in-sync replicas
// is named first, then an uncertain delivery, and only then what the cluster shows now about the
// partition's leader.
KafkaError unacknowledgedFiling(rd_kafka_t* rk, rd_kafka_resp_err_t code, const Filing& filing, bool maySent,
                                int32_t timeoutMs, const QMap<int32_t, PartitionLook>& sending)
{
    const LocalText waiting = LocalText::of("waiting for %@ to acknowledge", filing.topic);
    // No look is made when the partition is still -1, so such a write ends in the last, unanswered
    // case whenever it is not maySent.
    const std::optional<PartitionLook> look =
        filing.partition >= 0 ? lookAt(rk, filing.topic, filing.partition) : std::nullopt;
    if (const std::optional<LocalText> few = tooFewInSync(rk, filing, look)) {
        // The broker may have appended it before it found too few replicas to copy it to.
        if (maySent)
            return KafkaError(code,
                              LocalText::of("%@: %@. The broker may have written it without copying it, so it may be "
                                            "on the topic",
                                            producing(filing), *few),
                              libraryText(code), true);
        return KafkaError(code, LocalText::of("%@: %@, so nothing was filed", producing(filing), *few),
                          libraryText(code));
    }
    // Rounds up to whole seconds: 2500 ms gives 3 s and 1 ms gives 1 s.
    const int seconds = (timeoutMs + 999) / 1000;
    const QString at = L10n::isolated(filing.topic + QLatin1Char('/') + QString::number(filing.partition));
    // The leader it was sent to, as seen while it was sent: by now the cluster may have handed the
    // partition to another, which nobody asked.
    const PartitionLook asked = sending.value(filing.partition);
    const LocalText leader = asked.leaderAddress.isEmpty()
        ? LocalText::of("broker %d", asked.leader)
        : LocalText::of("broker %d at %@", asked.leader, L10n::isolated(asked.leaderAddress));
    if (maySent) {
        LocalText unknown = failure(code, waiting).sentence();
        // Only when the code counts as no answer is the leader named as silent; otherwise the
        // general failure sentence stands.
        if (noAnswer(code))
            unknown = asked.leader >= 0
                ? LocalText::of("%@: %@, the leader of %@, did not answer within %d s", waiting, leader, at, seconds)
                : LocalText::of("%@: the broker did not answer within %d s", waiting, seconds);
        return KafkaError(code,
                          LocalText::of("%@ — delivery is uncertain: the message may have reached the broker", unknown),
                          libraryText(code), true);
    }
    // The partition has no leader now, so the message could not have been taken.
    if (look && look->leader < 0)
        return KafkaError(code, LocalText::of("%@: no broker leads %@ now, so nothing was filed", waiting, at),
                          libraryText(code));
    // The leader at sending time is named only when both that look and the current one succeeded.
    if (look && asked.leader >= 0)
        return KafkaError(code,
                          LocalText::of("%@: %@, the leader of %@, did not take it within %d s, so nothing was filed",
                                        waiting, leader, at, seconds),
                          libraryText(code));
    if (look)
        return KafkaError(code,
                          LocalText::of("%@: the leader of %@ did not take it within %d s, so nothing was filed",
                                        waiting, at, seconds),
                          libraryText(code));
    // No broker answered the look either.
    return KafkaError(code, LocalText::of("%@, so nothing was filed", unanswered(rk, waiting, timeoutMs).sentence()),
                      libraryText(code));
}

// Only the two authorisation codes get a sentence; nullopt for every other code leaves the error's
// wording to the caller.
std::optional<LocalText> moveRefusal(int32_t code, const QString& group, const QString& topic)
{
    if (code == RD_KAFKA_RESP_ERR_GROUP_AUTHORIZATION_FAILED)
        return LocalText::of("this user is not authorised to change the offsets of group %@", L10n::isolated(group));
    if (code == RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED)
        return LocalText::of("this user is not authorised to read topic %@, which moving a group's offsets on it needs",
                             L10n::isolated(topic));
    return std::nullopt;
}

} // namespace tessaron::kafka
