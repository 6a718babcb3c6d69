// Moving a consumer group's committed offsets, refused while the group is running.
#include "TessaronCore/kafka/KafkaWriter.h"

#include "VelkinInfra/async/SerialQueue.h"
#include "TessaronCore/kafka/KafkaAdminCall.h"
#include "TessaronCore/kafka/KafkaWriterRefusal.h"
#include "TessaronCore/kafka/KafkaWriterState.h"
#include "TessaronCore/l10n/L10n.h"

#include <cstdlib>
#include <limits>

namespace tessaron {

using namespace kafka;

namespace {

using MoveFailure = KafkaWriting::MoveFailure;
using MoveError = KafkaWriting::MoveError;

// A consumer group of the newer protocol answers these; older libraries do not name them.
constexpr int32_t fencedMemberEpoch = 110;
constexpr int32_t staleMemberEpoch = 113;

// The broker's answers to a commit from outside a group that has members: it checks the group
// before it writes anything.
bool groupInUse(int32_t code)
{
    switch (code) {
    case RD_KAFKA_RESP_ERR_ILLEGAL_GENERATION:
    case RD_KAFKA_RESP_ERR_UNKNOWN_MEMBER_ID:
    case RD_KAFKA_RESP_ERR_REBALANCE_IN_PROGRESS:
    case fencedMemberEpoch:
    case staleMemberEpoch:
        return true;
    default:
        return false;
    }
}

// Answers a broker gives a commit it refused before appending anything. Whatever else it answers
// may follow a write: the coordinator turns a failed or timed-out replication of the commit it
// already appended (too few replicas in sync, leadership lost meanwhile) into
// COORDINATOR_NOT_AVAILABLE or NOT_COORDINATOR, and the library asks again after such answers, so
// even an answer that would prove nothing alone may follow an attempt that did write.
bool provesNothingWritten(int32_t code)
{
    if (groupInUse(code))
        return true;
    switch (code) {
    case RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART:
    case RD_KAFKA_RESP_ERR_OFFSET_METADATA_TOO_LARGE:
    case RD_KAFKA_RESP_ERR_INVALID_GROUP_ID:
    case RD_KAFKA_RESP_ERR_INVALID_COMMIT_OFFSET_SIZE:
    case RD_KAFKA_RESP_ERR_TOPIC_AUTHORIZATION_FAILED:
    case RD_KAFKA_RESP_ERR_GROUP_AUTHORIZATION_FAILED:
    case RD_KAFKA_RESP_ERR_UNSUPPORTED_VERSION:
    case RD_KAFKA_RESP_ERR_INVALID_REQUEST:
    case RD_KAFKA_RESP_ERR_GROUP_ID_NOT_FOUND:
    case RD_KAFKA_RESP_ERR__INVALID_ARG:
        return true;
    default:
        return false;
    }
}

// A failure of the change after it went out that is no answer of the coordinator: the connection
// broke or the wait ran out with the request in flight, and it may have written the commit first.
bool mayHaveArrived(int32_t code)
{
    switch (code) {
    case RD_KAFKA_RESP_ERR__TIMED_OUT:
    case RD_KAFKA_RESP_ERR__TIMED_OUT_QUEUE:
    case RD_KAFKA_RESP_ERR__TRANSPORT:
    case RD_KAFKA_RESP_ERR__ALL_BROKERS_DOWN:
    case RD_KAFKA_RESP_ERR__DESTROY:
    case RD_KAFKA_RESP_ERR__INTR:
    case RD_KAFKA_RESP_ERR_REQUEST_TIMED_OUT:
    case RD_KAFKA_RESP_ERR_NETWORK_EXCEPTION:
    case KafkaError::partlyUnanswered:
        return true;
    default:
        return false;
    }
}

// The group's coordinator as the cluster names it: the leader of the offsets partition the group
// hashes to, by id and address. Only to name it when it does not answer; unknown when the look fails.
struct Coordinator {
    int32_t id = -1;
    QString address;
};

std::optional<Coordinator> coordinatorOf(rd_kafka_t* rk, const QString& group, int32_t timeoutMs)
{
    constexpr int32_t lookMs = 2000;
    OwnedTopic handle(rd_kafka_topic_new(rk, "__consumer_offsets", nullptr));
    const rd_kafka_metadata_t* raw = nullptr;
    if (!handle || rd_kafka_metadata(rk, 0, handle.get(), &raw, std::min(lookMs, timeoutMs)))
        return std::nullopt;
    OwnedMetadata metadata(raw);
    if (metadata->topic_cnt != 1 || metadata->topics[0].err || metadata->topics[0].partition_cnt < 1)
        return std::nullopt;
    const rd_kafka_metadata_topic_t& offsets = metadata->topics[0];
    const int32_t wanted = KafkaWriter::coordinatingPartition(group, offsets.partition_cnt);
    for (int p = 0; p < offsets.partition_cnt; ++p) {
        if (offsets.partitions[p].id != wanted || offsets.partitions[p].leader < 0)
            continue;
        Coordinator found{offsets.partitions[p].leader, {}};
        for (int b = 0; b < metadata->broker_cnt; ++b)
            if (metadata->brokers[b].id == found.id)
                found.address = QString::fromUtf8(metadata->brokers[b].host) + QLatin1Char(':')
                    + QString::number(metadata->brokers[b].port);
        return found;
    }
    return std::nullopt;
}

// A change that went out and got no answer, naming the coordinator it went to when known.
MoveError unanswered(const KafkaError& error, const std::optional<Coordinator>& coordinator, const LocalText& context,
                     int32_t timeoutMs)
{
    if (!coordinator || (!noAnswer(error.code()) && error.code() != KafkaError::partlyUnanswered))
        return MoveError(MoveFailure::unconfirmed, error);
    const LocalText named = coordinator->address.isEmpty()
        ? LocalText::of("broker %d", coordinator->id)
        : LocalText::of("broker %d at %@", coordinator->id, L10n::isolated(coordinator->address));
    return MoveError(MoveFailure::unconfirmed, error.code(),
                     LocalText::of("%@: %@, the group's coordinator, did not answer within %d s", context, named,
                                   (timeoutMs + 999) / 1000));
}

// A failure the broker answered with: what its code proves about the offsets.
MoveError answered(int32_t code, const LocalText& sentence, const QString& libraryWords = QString())
{
    if (groupInUse(code))
        return MoveError(MoveFailure::groupInUse, code, sentence, libraryWords);
    return MoveError(provesNothingWritten(code) ? MoveFailure::nothingWritten : MoveFailure::unconfirmed, code,
                     sentence, libraryWords);
}

// The brokers the cluster names now, by id, as "host:port"; none when the look fails.
QMap<int32_t, QString> namedBrokers(rd_kafka_t* rk, int32_t timeoutMs)
{
    constexpr int32_t lookMs = 2000;
    const rd_kafka_metadata_t* raw = nullptr;
    if (rd_kafka_metadata(rk, 0, nullptr, &raw, std::min(lookMs, timeoutMs)) != RD_KAFKA_RESP_ERR_NO_ERROR)
        return {};
    OwnedMetadata metadata(raw);
    QMap<int32_t, QString> named;
    for (int b = 0; b < metadata->broker_cnt; ++b) {
        const rd_kafka_metadata_broker_t& broker = metadata->brokers[b];
        named.insert(broker.id, QString::fromUtf8(broker.host) + QLatin1Char(':') + QString::number(broker.port));
    }
    return named;
}

// Of the brokers a request to every broker went to (`asked`), those that do not answer when each
// is asked alone for a moment: which of them the request missed, also once the cluster has dropped
// it. Without `asked` (the look before the request failed), of the brokers the cluster names now.
QList<LocalText> silentBrokers(const WriterState& state, QMap<int32_t, QString> asked, int32_t timeoutMs)
{
    constexpr int32_t lookMs = 2000;
    const int32_t waitMs = std::min(lookMs, timeoutMs);
    if (asked.isEmpty())
        asked = namedBrokers(state.raw, timeoutMs);
    QList<LocalText> silent;
    for (auto broker = asked.cbegin(); broker != asked.cend(); ++broker) {
        KafkaPairs pairs;
        for (const auto& [key, value] : state.pairs)
            if (key != QLatin1String("bootstrap.servers") && key != QLatin1String("enable.idempotence"))
                pairs.append({key, value});
        pairs.append({QStringLiteral("bootstrap.servers"), broker.value()});
        bool answered = false;
        try {
            OwnedHandle alone(createHandle(RD_KAFKA_PRODUCER, pairs));
            const rd_kafka_metadata_t* answer = nullptr;
            answered = rd_kafka_metadata(alone.get(), 0, nullptr, &answer, waitMs) == RD_KAFKA_RESP_ERR_NO_ERROR;
            OwnedMetadata owned(answer);
        } catch (const KafkaError&) { }
        if (!answered)
            silent.append(LocalText::of("broker %d at %@", broker.key(), L10n::isolated(broker.value())));
    }
    return silent;
}

QString stateOnQueue(const WriterState& writer, const QString& group, int32_t timeoutMs)
{
    rd_kafka_t* rk = writer.raw;
    const LocalText context = LocalText::of("checking whether %@ is running", L10n::isolated(group));
    const int seconds = (timeoutMs + 999) / 1000;
    // The listing goes to every broker the handle knows: looked at just before, to name one that
    // does not answer though the cluster has dropped it by then.
    const QMap<int32_t, QString> asked = namedBrokers(rk, timeoutMs);
    KafkaAdminCall call(rk, RD_KAFKA_ADMIN_OP_LISTCONSUMERGROUPS, timeoutMs, false);
    rd_kafka_ListConsumerGroups(rk, call.options(), call.queue());
    const rd_kafka_event_t* event = nullptr;
    try {
        event = call.wait(context);
    } catch (const KafkaError& error) {
        // The rest of the cluster answers: the broker that does not is named when it can be told.
        const QList<LocalText> silent =
            error.code() == KafkaError::partlyUnanswered ? silentBrokers(writer, asked, timeoutMs) : QList<LocalText>();
        if (silent.isEmpty())
            throw;
        throw KafkaError(error.code(),
                         LocalText::of("%@: %@ did not answer within %d s, while the rest of the cluster answers",
                                       context, LocalText::joined(silent), seconds));
    }
    const rd_kafka_ListConsumerGroups_result_t* result =
        rd_kafka_event_ListConsumerGroups_result(const_cast<rd_kafka_event_t*>(event));
    if (!result)
        return QStringLiteral("Empty");
    std::optional<QString> state;
    size_t count = 0;
    const rd_kafka_ConsumerGroupListing_t** listings = rd_kafka_ListConsumerGroups_result_valid(result, &count);
    for (size_t i = 0; listings && i < count; ++i) {
        if (listings[i] && QString::fromUtf8(rd_kafka_ConsumerGroupListing_group_id(listings[i])) == group)
            state =
                QString::fromUtf8(rd_kafka_consumer_group_state_name(rd_kafka_ConsumerGroupListing_state(listings[i])));
    }
    if (state)
        return *state;
    // A group missing from a listing that some broker failed to give may well be running there:
    // only a complete listing proves that nobody uses it.
    size_t errorCount = 0;
    const rd_kafka_error_t** errors = rd_kafka_ListConsumerGroups_result_errors(result, &errorCount);
    if (errors && errorCount > 0 && errors[0]) {
        const rd_kafka_resp_err_t code = rd_kafka_error_code(errors[0]);
        if (!noAnswer(code))
            throw KafkaError(code, LocalText::of("%@: the cluster could not list every group", context),
                             QString::fromUtf8(rd_kafka_error_string(errors[0])));
        // The library's account names no broker.
        const QList<LocalText> silent = silentBrokers(writer, asked, timeoutMs);
        throw KafkaError(code,
                         LocalText::of("%@: the cluster could not list every group, %@", context,
                                       silent.isEmpty() ? LocalText::of("a broker did not answer within %d s", seconds)
                                                        : LocalText::of("%@ did not answer within %d s",
                                                                        LocalText::joined(silent), seconds)));
    }
    return QStringLiteral("Empty");
}

void changeOnQueue(rd_kafka_t* rk, const QString& group, const QString& topic, const QMap<int32_t, int64_t>& partitions,
                   int32_t timeoutMs)
{
    const LocalText context = LocalText::of("changing offsets for %@", group);
    OwnedPartitionList list(rd_kafka_topic_partition_list_new(static_cast<int>(partitions.size())));
    if (!list)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    const QByteArray topicName = topic.toUtf8();
    // The map is ordered by partition, so the request lists them ascending.
    for (auto it = partitions.cbegin(); it != partitions.cend(); ++it)
        rd_kafka_topic_partition_list_add(list.get(), topicName.constData(), it.key())->offset = it.value();
    using OwnedRequest =
        std::unique_ptr<rd_kafka_AlterConsumerGroupOffsets_t, Destroyer<rd_kafka_AlterConsumerGroupOffsets_destroy>>;
    OwnedRequest request(rd_kafka_AlterConsumerGroupOffsets_new(group.toUtf8().constData(), list.get()));
    if (!request)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    requireAnswer(rk, context, timeoutMs);
    // Looked up before the change, while it still answers, to name it should it not answer.
    const std::optional<Coordinator> coordinator = coordinatorOf(rk, group, timeoutMs);
    KafkaAdminCall call(rk, RD_KAFKA_ADMIN_OP_ALTERCONSUMERGROUPOFFSETS, timeoutMs, false);
    rd_kafka_AlterConsumerGroupOffsets_t* requests[] = {request.get()};
    rd_kafka_AlterConsumerGroupOffsets(rk, requests, 1, call.options(), call.queue());
    const rd_kafka_event_t* event = nullptr;
    try {
        event = call.wait(context);
    } catch (const KafkaError& error) {
        // The change went out; without an answer that proves otherwise, the group may have moved.
        if (mayHaveArrived(error.code()))
            throw unanswered(error, coordinator, context, timeoutMs);
        const std::optional<LocalText> refusal = moveRefusal(error.code(), group, topic);
        throw answered(error.code(), refusal ? LocalText::of("%@: %@", context, *refusal) : error.sentence(),
                       error.libraryWords());
    }
    const rd_kafka_AlterConsumerGroupOffsets_result_t* result =
        rd_kafka_event_AlterConsumerGroupOffsets_result(const_cast<rd_kafka_event_t*>(event));
    if (!result)
        return;
    size_t count = 0;
    const rd_kafka_group_result_t** groups = rd_kafka_AlterConsumerGroupOffsets_result_groups(result, &count);
    for (size_t i = 0; groups && i < count; ++i) {
        if (!groups[i])
            continue;
        const rd_kafka_error_t* error = rd_kafka_group_result_error(groups[i]);
        if (error && rd_kafka_error_code(error) != RD_KAFKA_RESP_ERR_NO_ERROR) {
            const rd_kafka_resp_err_t code = rd_kafka_error_code(error);
            if (mayHaveArrived(code))
                throw unanswered(failure(code, context), coordinator, context, timeoutMs);
            const std::optional<LocalText> refusal = moveRefusal(code, group, topic);
            throw answered(code,
                           refusal ? LocalText::of("%@: %@", context, *refusal)
                                   : LocalText::of("%@: the broker refused it", context),
                           QString::fromUtf8(rd_kafka_error_string(error)));
        }
        // The broker may accept the group and still refuse single partitions. The first failure
        // is told; nothing was written only when no partition may have been.
        const rd_kafka_topic_partition_list_t* results = rd_kafka_group_result_partitions(groups[i]);
        std::optional<MoveError> first;
        bool someMayHaveMoved = false;
        for (int p = 0; results && p < results->cnt; ++p) {
            const rd_kafka_topic_partition_t& element = results->elems[p];
            if (element.err == RD_KAFKA_RESP_ERR_NO_ERROR) {
                someMayHaveMoved = true;
                continue;
            }
            const std::optional<LocalText> refusal = moveRefusal(element.err, group, topic);
            const MoveError refused = mayHaveArrived(element.err)
                ? unanswered(failure(element.err, context), coordinator, context, timeoutMs)
                : answered(element.err,
                           refusal ? LocalText::of("%@: %@", context, *refusal)
                                   : LocalText::of("%@: the broker refused it for %@", context,
                                                   QString::fromUtf8(element.topic) + QLatin1Char('/')
                                                       + QString::number(element.partition)),
                           QString::fromUtf8(rd_kafka_err2str(element.err)));
            someMayHaveMoved = someMayHaveMoved || refused.failure() == MoveFailure::unconfirmed;
            if (!first)
                first = refused;
        }
        if (first && someMayHaveMoved)
            throw MoveError(MoveFailure::unconfirmed, *first);
        if (first)
            throw *first;
    }
}

} // namespace

int32_t KafkaWriter::coordinatingPartition(const QString& group, int32_t partitions)
{
    // Java's String.hashCode over the UTF-16 units, wrapping as a 32-bit int does, and its
    // absolute value with the one that has none taken as 0.
    uint32_t hash = 0;
    for (const QChar unit : group)
        hash = 31 * hash + unit.unicode();
    const auto value = static_cast<int32_t>(hash);
    const int32_t magnitude = value == std::numeric_limits<int32_t>::min() ? 0 : std::abs(value);
    return partitions > 0 ? magnitude % partitions : 0;
}

QCoro::Task<QString> KafkaWriter::groupState(QString group, int32_t timeoutMs)
{
    auto job = m_queue->run([state = m_state, group = std::move(group), timeoutMs]() {
        PollAfter poll{state->raw};
        return stateOnQueue(*state, group, timeoutMs);
    });
    co_return co_await job;
}

QCoro::Task<void> KafkaWriter::resetOffsets(QString group, QString topic, QMap<int32_t, int64_t> partitions, Mandate,
                                            bool force, int32_t timeoutMs)
{
    // The state check and the change are two requests, one after the other in the same job; a
    // consumer that joins between them is not noticed.
    auto job = m_queue->run([state = m_state, group = std::move(group), topic = std::move(topic),
                             partitions = std::move(partitions), force, timeoutMs]() {
        PollAfter poll{state->raw};
        if (!force) {
            const QString current = stateOnQueue(*state, group, timeoutMs);
            if (current != QLatin1String("Empty"))
                throw MoveError(MoveFailure::groupInUse, -1,
                                LocalText::of("Offsets can only be reset while %@ is inactive, but it is %@. Stop its "
                                              "consumers first — moving the position of a running group makes it "
                                              "reprocess, and it will commit over this within seconds anyway.",
                                              L10n::isolated(group), current));
        }
        changeOnQueue(state->raw, group, topic, partitions, timeoutMs);
    });
    co_await job;
}

} // namespace tessaron
