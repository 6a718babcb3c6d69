// Consumer-group inspection: looks, never joins, never commits.
#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/model/TextRules.h"

#include "TessaronCore/kafka/KafkaAdminCall.h"
#include "TessaronCore/kafka/KafkaAside.h"
#include "TessaronCore/kafka/KafkaSupport.h"
#include "TessaronCore/l10n/L10n.h"

#include <algorithm>
#include <optional>

namespace tessaron {

using namespace kafka;

namespace {

// A null pointer from the library reads as an empty string, so a member's host or a group's
// assignor that the library leaves out shows as empty rather than failing.
QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

// The library's own name for the state. `describe` compares the listing's copy of this text with
// "Dead", so both sides come from the same function.
QString stateName(rd_kafka_consumer_group_state_t state)
{
    return QString::fromUtf8(rd_kafka_consumer_group_state_name(state));
}

// Which protocol a listed group follows. Libraries built without the listing's type field give
// classic for every group, because no other kind can be told apart there.
ConsumerGroup::Protocol protocolOf(const rd_kafka_ConsumerGroupListing_t* listing)
{
#if RD_KAFKA_VERSION >= 0x020a00ff
    // An unknown type from a broker that names no types also lands in `other` here. `listOnQueue`
    // later turns every group to classic when none came out as a consumer group.
    switch (rd_kafka_ConsumerGroupListing_type(listing)) {
    case RD_KAFKA_CONSUMER_GROUP_TYPE_CONSUMER:
        return ConsumerGroup::Protocol::consumer;
    case RD_KAFKA_CONSUMER_GROUP_TYPE_CLASSIC:
        return ConsumerGroup::Protocol::classic;
    default:
        // The broker named a type this library does not know: a share or streams group.
        return ConsumerGroup::Protocol::other;
    }
#else
    Q_UNUSED(listing)
    return ConsumerGroup::Protocol::classic;
#endif
}

// Orders by topic name under TextRules, then by partition number within one topic. For example
// ("a",10), ("b",0), ("a",2) sorts to ("a",2), ("a",10), ("b",0).
bool byTopicThenPartition(const TopicPartitionRef& a, const TopicPartitionRef& b)
{
    return a.topic != b.topic ? TextRules::precedes(a.topic, b.topic) : a.partition < b.partition;
}

// A member with no assignment, or an assignment without a partition list, gets an empty list. The
// group instance id stays absent rather than empty when the library gives none.
GroupMember toMember(const rd_kafka_MemberDescription_t* member)
{
    QList<TopicPartitionRef> assigned;
    const rd_kafka_MemberAssignment_t* assignment = rd_kafka_MemberDescription_assignment(member);
    const rd_kafka_topic_partition_list_t* list =
        assignment ? rd_kafka_MemberAssignment_partitions(assignment) : nullptr;
    if (list) {
        for (int i = 0; i < list->cnt; ++i)
            assigned.append(TopicPartitionRef(text(list->elems[i].topic), list->elems[i].partition));
        // The sort is stable, so duplicate topic-partition pairs keep the library's order.
        std::stable_sort(assigned.begin(), assigned.end(), byTopicThenPartition);
    }
    const char* instance = rd_kafka_MemberDescription_group_instance_id(member);
    return GroupMember(text(rd_kafka_MemberDescription_consumer_id(member)),
                       text(rd_kafka_MemberDescription_client_id(member)),
                       text(rd_kafka_MemberDescription_host(member)),
                       instance ? std::optional<QString>(text(instance)) : std::nullopt, std::move(assigned));
}

// Every group the cluster lists, sorted by id, with the failures of the brokers that did not.
KafkaReading::GroupListing listOnQueue(rd_kafka_t* rk, int32_t timeoutMs)
{
    // Runs on the client's queue with the raw handle. `describe` also calls it from inside its own
    // queued job, so it must not post to the queue itself.
    const LocalText context = LocalText::of("listing consumer groups");
    KafkaAdminCall call(rk, RD_KAFKA_ADMIN_OP_LISTCONSUMERGROUPS, timeoutMs, true);
    rd_kafka_ListConsumerGroups(rk, call.options(), call.queue());
    const rd_kafka_event_t* event = call.wait(context);
    const rd_kafka_ListConsumerGroups_result_t* result =
        rd_kafka_event_ListConsumerGroups_result(const_cast<rd_kafka_event_t*>(event));
    // No ListConsumerGroups result in the event is treated as a failure, not as an empty cluster.
    if (!result)
        throw KafkaError(-1, LocalText::of("%@: the broker's answer was empty", context));
    QList<ConsumerGroup> groups;
    size_t count = 0;
    const rd_kafka_ConsumerGroupListing_t** listings = rd_kafka_ListConsumerGroups_result_valid(result, &count);
    // Null entries in the valid list are skipped, not counted as groups.
    for (size_t i = 0; listings && i < count; ++i) {
        if (!listings[i])
            continue;
        groups.append(ConsumerGroup(text(rd_kafka_ConsumerGroupListing_group_id(listings[i])),
                                    stateName(rd_kafka_ConsumerGroupListing_state(listings[i])),
                                    rd_kafka_ConsumerGroupListing_is_simple_consumer_group(listings[i]) != 0,
                                    protocolOf(listings[i])));
    }
    // A broker older than 3.8 names no group's type, which the library reports as unknown for
    // every group: they are then all groups of the classic protocol, the only kind it has.
    if (std::none_of(groups.cbegin(), groups.cend(), [](const ConsumerGroup& g) { return g.isConsumerGroup(); }))
        for (ConsumerGroup& group : groups)
            group.protocol = ConsumerGroup::Protocol::classic;
    // A broker that failed to list leaves out the groups it coordinates: the listing is partial,
    // and says so. When none answered, an empty list would read as a cluster without groups.
    size_t errorCount = 0;
    // Errors are per broker. A listing can hold groups and failures together.
    const rd_kafka_error_t** errors = rd_kafka_ListConsumerGroups_result_errors(result, &errorCount);
    QList<KafkaError> failures;
    // A broker that did not answer is told as the cluster's look says (once for all of them), never
    // as the library's word for a broken connection.
    std::optional<KafkaError> unanswered;
    // Only the first no-answer error costs a look at the cluster through `unansweredAmong`. Later
    // ones add nothing, so `failures` holds at most one unanswered entry however many brokers were
    // silent.
    for (size_t i = 0; errors && i < errorCount; ++i) {
        if (!errors[i])
            continue;
        const rd_kafka_resp_err_t code = rd_kafka_error_code(errors[i]);
        if (!noAnswer(code)) {
            failures.append(failure(code, context));
        } else if (!unanswered) {
            unanswered = unansweredAmong(rk, context, timeoutMs, code);
            failures.append(*unanswered);
        }
    }
    // A listing only fails outright when it found no group. For example, if three brokers answer
    // with groups and one times out, the caller gets the groups plus one failure. If every broker
    // fails, the first failure is thrown.
    if (groups.isEmpty() && !failures.isEmpty())
        throw failures.constFirst();
    // Sorting comes after the protocol fix-up and the error scan, which do not depend on order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ConsumerGroup& a, const ConsumerGroup& b) { return TextRules::precedes(a.id, b.id); });
    return KafkaReading::GroupListing{std::move(groups), std::move(failures)};
}

} // namespace

// Queued behind any earlier library work on the same handle. The awaiting coroutine resumes when
// the job finishes or throws.
QCoro::Task<KafkaReading::GroupListing> KafkaClient::groups(int32_t timeoutMs)
{
    auto job = onQueue(*m_queue, m_handle, [timeoutMs](rd_kafka_t* rk) { return listOnQueue(rk, timeoutMs); });
    co_return co_await job;
}

QCoro::Task<GroupDescription> KafkaClient::describe(QString group, int32_t timeoutMs)
{
    // The inner lambda takes the time-out that `askingWhileMoving` hands it, not the outer
    // `timeoutMs` directly.
    auto job = onQueue(*m_queue, m_handle, askingWhileMoving(timeoutMs, [group](rd_kafka_t* rk, int32_t timeoutMs) {
        const LocalText context = LocalText::of("describing %@", group);
        // Checked before the admin request, so a cluster that cannot answer fails here instead of
        // holding the queue until the time-out.
        requireAnswer(rk, context, timeoutMs);
        KafkaAdminCall call(rk, RD_KAFKA_ADMIN_OP_DESCRIBECONSUMERGROUPS, timeoutMs, true);
        // `id` holds the UTF-8 bytes that `ids` points into. It lives until the lambda returns,
        // past the request's send and wait.
        const QByteArray id = group.toUtf8();
        const char* ids[] = {id.constData()};
        rd_kafka_DescribeConsumerGroups(rk, ids, 1, call.options(), call.queue());
        const rd_kafka_event_t* event = call.wait(context);
        const rd_kafka_DescribeConsumerGroups_result_t* result =
            rd_kafka_event_DescribeConsumerGroups_result(const_cast<rd_kafka_event_t*>(event));
        if (!result)
            throw KafkaError(-1, LocalText::of("%@: the broker's answer was empty", context));
        size_t count = 0;
        const rd_kafka_ConsumerGroupDescription_t** descriptions =
            rd_kafka_DescribeConsumerGroups_result_groups(result, &count);
        // Exactly one group was asked for, so only the first description is read.
        if (!descriptions || count == 0 || !descriptions[0])
            throw KafkaError(-1, LocalText::of("%@: the broker returned no description", context));
        const rd_kafka_ConsumerGroupDescription_t* description = descriptions[0];
        // A group-level error, such as a missing group or a refused request, fails the whole
        // description through `groupFailure`.
        if (const rd_kafka_error_t* error = rd_kafka_ConsumerGroupDescription_error(description))
            throw groupFailure(rk, rd_kafka_error_code(error), context, timeoutMs);

        QList<GroupMember> members;
        const size_t memberCount = rd_kafka_ConsumerGroupDescription_member_count(description);
        // Members come by index up to the reported count. A null member is skipped rather than
        // ending the loop.
        for (size_t i = 0; i < memberCount; ++i) {
            if (const rd_kafka_MemberDescription_t* member = rd_kafka_ConsumerGroupDescription_member(description, i))
                members.append(toMember(member));
        }
        std::stable_sort(members.begin(), members.end(), [](const GroupMember& a, const GroupMember& b) {
            return TextRules::precedes(a.clientID, b.clientID);
        });

        // Kept as the raw state so the same value drives both the Dead check and the returned
        // state name.
        const rd_kafka_consumer_group_state_t described = rd_kafka_ConsumerGroupDescription_state(description);
        if (described == RD_KAFKA_CONSUMER_GROUP_STATE_DEAD && members.isEmpty()) {
            // The classic description answers "Dead" for a group of the consumer protocol as for one
            // that is gone; the listing tells them apart. A listed group is not described at all
            // rather than shown dead without its members.
            const QList<ConsumerGroup> listed = listOnQueue(rk, timeoutMs).groups;
            // The group is matched by exact id. A group that is missing from the listing, or
            // listed as Dead too, falls through and is returned as Dead.
            const auto match =
                std::find_if(listed.begin(), listed.end(), [&](const ConsumerGroup& g) { return g.id == group; });
            if (match != listed.end() && match->state != QLatin1String("Dead"))
                throw KafkaError(membersUnreadableCode,
                                 LocalText::of("%@: the broker lists it as %@ but describes it as Dead, as it does a "
                                               "group of the consumer protocol, whose members this client cannot read",
                                               context, match->state));
        }

        // "host:port" of the coordinator, for example "b1:9092". It stays absent when the
        // description names no node.
        std::optional<QString> coordinator;
        if (const rd_kafka_Node_t* node = rd_kafka_ConsumerGroupDescription_coordinator(description))
            coordinator = text(rd_kafka_Node_host(node)) + QLatin1Char(':') + QString::number(rd_kafka_Node_port(node));
        return GroupDescription(group, stateName(described),
                                text(rd_kafka_ConsumerGroupDescription_partition_assignor(description)), coordinator,
                                std::move(members));
    }));
    co_return co_await job;
}

QCoro::Task<KafkaReading::Commits> KafkaClient::committed(QString group, int32_t timeoutMs)
{
    // The same wrapper as `describe`. The group name is copied into the lambda because the job
    // outlives the caller's frame.
    auto job = onQueue(*m_queue, m_handle, askingWhileMoving(timeoutMs, [group](rd_kafka_t* rk, int32_t timeoutMs) {
        const LocalText context = LocalText::of("reading %@'s offsets", group);
        requireAnswer(rk, context, timeoutMs);
        KafkaAdminCall call(rk, RD_KAFKA_ADMIN_OP_LISTCONSUMERGROUPOFFSETS, timeoutMs, true);
        using OwnedRequest =
            std::unique_ptr<rd_kafka_ListConsumerGroupOffsets_t, Destroyer<rd_kafka_ListConsumerGroupOffsets_destroy>>;
        // A null partition list asks for every partition the group committed.
        OwnedRequest request(rd_kafka_ListConsumerGroupOffsets_new(group.toUtf8().constData(), nullptr));
        if (!request)
            throw KafkaError(-1, LocalText::of("the client ran out of memory"));
        rd_kafka_ListConsumerGroupOffsets_t* requests[] = {request.get()};
        rd_kafka_ListConsumerGroupOffsets(rk, requests, 1, call.options(), call.queue());
        const rd_kafka_event_t* event = call.wait(context);
        const rd_kafka_ListConsumerGroupOffsets_result_t* result =
            rd_kafka_event_ListConsumerGroupOffsets_result(const_cast<rd_kafka_event_t*>(event));
        if (!result)
            throw KafkaError(-1, LocalText::of("%@: the broker's answer was empty", context));
        Commits commits;
        size_t count = 0;
        const rd_kafka_group_result_t** groups = rd_kafka_ListConsumerGroupOffsets_result_groups(result, &count);
        // A result without a group entry gives empty commits rather than an error.
        if (!groups || count == 0 || !groups[0])
            return commits;
        if (const rd_kafka_error_t* error = rd_kafka_group_result_error(groups[0]))
            throw groupFailure(rk, rd_kafka_error_code(error), context, timeoutMs);
        const rd_kafka_topic_partition_list_t* list = rd_kafka_group_result_partitions(groups[0]);
        // Each partition lands in exactly one place, or in none. An error goes to `unread`, a
        // non-negative offset goes to `offsets`, and the library's no-commit value is left out.
        for (int i = 0; list && i < list->cnt; ++i) {
            const rd_kafka_topic_partition_t& element = list->elems[i];
            const TopicPartitionRef ref(text(element.topic), element.partition);
            // A partition that answered with an error has a position nobody could read, not none.
            if (element.err != RD_KAFKA_RESP_ERR_NO_ERROR)
                commits.unread.insert(ref, failure(element.err, context).said());
            // The library reports a partition without a committed offset as -1001.
            else if (element.offset >= 0)
                commits.offsets.insert(ref, element.offset);
        }
        return commits;
    }));
    co_return co_await job;
}

// `pairs` is built on the calling thread from the client's stored credentials and its own
// construction time-out. The `timeoutMs` argument only bounds the lookup itself.
QCoro::Task<QList<GroupOffset>> KafkaClient::offsets(QString group, Topic topic, int32_t timeoutMs)
{
    // A short-lived second handle carrying the group's id lets the library ask the group's
    // coordinator; it never subscribes, fetches or commits.
    KafkaPairs pairs = configurationPairs(m_broker, m_password, m_clientKeyPassword, m_timeoutMs,
                                          {{QStringLiteral("group.id"), group}});
    auto job = onQueue(
        *m_queue, m_handle,
        [group = std::move(group), topic = std::move(topic), pairs = std::move(pairs), timeoutMs](rd_kafka_t* rk) {
            // Destroys the second handle however the lambda leaves, including by throw. The
            // no-consumer-close flag skips the group leave a handle that never joined has no need
            // of.
            struct SecondHandle {
                rd_kafka_t* raw;
                ~SecondHandle() { rd_kafka_destroy_flags(raw, RD_KAFKA_DESTROY_F_NO_CONSUMER_CLOSE); }
            } second{createHandle(RD_KAFKA_CONSUMER, withKnownBrokers(rk, pairs))};
            PollAfter poll{second.raw};
            // The list is sized for every known partition of the topic. Each one is added by id,
            // all under the same topic name.
            OwnedPartitionList list(rd_kafka_topic_partition_list_new(static_cast<int>(topic.partitions.size())));
            if (!list)
                throw KafkaError(-1, LocalText::of("the client ran out of memory"));
            const QByteArray name = topic.name.toUtf8();
            for (const Partition& partition : topic.partitions)
                rd_kafka_topic_partition_list_add(list.get(), name.constData(), partition.id);
            // Blocks the queue's worker for up to `timeoutMs` while the library asks the group's
            // coordinator.
            const rd_kafka_resp_err_t result = rd_kafka_committed(second.raw, list.get(), timeoutMs);
            // A coordinator that broke the connection or is on its way elsewhere, as for the group's
            // own offsets.
            if (noAnswer(result))
                throw unansweredAmong(second.raw, LocalText::of("reading committed offsets for %@", group), timeoutMs,
                                      result);
            // Any other failure is reported through `groupFailure`, with the same context as the
            // no-answer case.
            if (result != RD_KAFKA_RESP_ERR_NO_ERROR)
                throw groupFailure(second.raw, result, LocalText::of("reading committed offsets for %@", group),
                                   timeoutMs);
            QList<GroupOffset> offsets;
            for (int i = 0; i < list->cnt; ++i) {
                const rd_kafka_topic_partition_t& element = list->elems[i];
                // A partition that the library returns but the topic does not list gets a high
                // watermark of 0.
                int64_t high = 0;
                const auto match = std::find_if(topic.partitions.begin(), topic.partitions.end(),
                                                [&](const Partition& p) { return p.id == element.partition; });
                if (match != topic.partitions.end())
                    high = match->high;
                // RD_KAFKA_OFFSET_INVALID means nothing was committed, and it becomes an absent
                // offset. Any other value, even a negative one, is passed through.
                offsets.append(GroupOffset(
                    topic.name, element.partition,
                    element.offset == RD_KAFKA_OFFSET_INVALID ? std::nullopt : std::optional<int64_t>(element.offset),
                    high));
            }
            // Sorted by partition number alone, because every entry belongs to the same topic.
            std::stable_sort(offsets.begin(), offsets.end(),
                             [](const GroupOffset& a, const GroupOffset& b) { return a.partition < b.partition; });
            return offsets;
        });
    co_return co_await job;
}

} // namespace tessaron
