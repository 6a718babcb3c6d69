#pragma once

// Internal helpers shared by the Kafka client and writer: owners for library objects, the
// library's texts, moments as the library wants them, handle creation and the queue frame.

#include "VelkinInfra/async/SerialQueue.h"
#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/kafka/ConnectionCause.h"
#include "TessaronCore/kafka/ConnectionNotes.h"
#include "TessaronCore/kafka/KafkaPairs.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <librdkafka/rdkafka.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace tessaron::kafka {

template <auto Destroy> struct Destroyer {
    template <typename T> void operator()(T* p) const
    {
        if (p)
            Destroy(p);
    }
};

using OwnedTopic = std::unique_ptr<rd_kafka_topic_t, Destroyer<rd_kafka_topic_destroy>>;
using OwnedPartitionList =
    std::unique_ptr<rd_kafka_topic_partition_list_t, Destroyer<rd_kafka_topic_partition_list_destroy>>;
using OwnedEvent = std::unique_ptr<rd_kafka_event_t, Destroyer<rd_kafka_event_destroy>>;
using OwnedQueue = std::unique_ptr<rd_kafka_queue_t, Destroyer<rd_kafka_queue_destroy>>;
using OwnedOptions = std::unique_ptr<rd_kafka_AdminOptions_t, Destroyer<rd_kafka_AdminOptions_destroy>>;
using OwnedMessage = std::unique_ptr<rd_kafka_message_t, Destroyer<rd_kafka_message_destroy>>;
using OwnedHeaders = std::unique_ptr<rd_kafka_headers_t, Destroyer<rd_kafka_headers_destroy>>;
using OwnedError = std::unique_ptr<rd_kafka_error_t, Destroyer<rd_kafka_error_destroy>>;
using OwnedHandle = std::unique_ptr<rd_kafka_t, Destroyer<rd_kafka_destroy>>;

// The library's text for a code, as is.
QString libraryText(int32_t code);

// "context: the request failed", with the library's text for the code as its own words.
KafkaError failure(int32_t code, const LocalText& context);

// Milliseconds since 1970-01-01 00:00:00 UTC.
int64_t momentMs(const QDateTime& moment);

// "2024-05-01 09:30:00 +0000".
QString momentText(const QDateTime& moment);

using OwnedMetadata = std::unique_ptr<const rd_kafka_metadata_t, Destroyer<rd_kafka_metadata_destroy>>;

// The cluster's metadata (every topic's when `allTopics`, else only the brokers'), waiting up to the
// time-out for a broker to answer. A reading handle stops waiting once every broker is down for a
// reason that waiting will not change: the broker refused the user name or password or presented a
// certificate that is not trusted, or, a second on, every address still refuses the connection. An
// address that does not answer at all is waited for. Fails with context + ": " + the cause.
OwnedMetadata awaitMetadata(rd_kafka_t* rk, bool allTopics, int32_t timeoutMs, const LocalText& context);

// A request no broker answered within the time-out: context + ": the broker at <its bootstrap
// address> did not answer within N s", with the library's code for a time-out.
KafkaError unanswered(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs);

// A request left unanswered (a time-out or a broken connection, `code`), told after a short look at
// the cluster (also through a handle of its own, so that a broker that hangs is not the one asked):
// when no broker answers, the lost connection as `unanswered` says it; when the cluster answers,
// the broker that did not, with KafkaError::partlyUnanswered: the leader of `topic`/`partition`
// when one is named (its id and address, or that no broker leads it now), else the brokers the
// handle knew that the cluster no longer lists. A topic or partition the cluster answers without is
// said to be gone (code 3, unknown topic or partition).
KafkaError unansweredAmong(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs, int32_t code,
                           const QString& topic = QString(), int32_t partition = -1);

// A group's own error in an answer about it. Its coordinator did not answer: as `unansweredAmong`
// tells a lost connection, else, with KafkaError::partlyUnanswered, that the coordinator did not
// while the rest of the cluster answers. A coordinator on its way elsewhere (not the coordinator,
// none available, still loading): a plain sentence with the code kept. Else the library's text.
KafkaError groupFailure(rd_kafka_t* rk, int32_t code, const LocalText& context, int32_t timeoutMs);

// No answer came: a time-out, a broken connection, no broker up, or (from 2.10 on) the handle of a
// broker that left the cluster's answers destroyed with the request in flight.
bool noAnswer(int32_t code);

// Answers a cluster gives while its leaders and coordinators move: the same request asked again a
// moment later is answered.
bool whileMoving(int32_t code);
// A coordinator's answer that the group is not its own (or that none holds it now).
bool coordinatorElsewhere(int32_t code);

// Why a partition's figures could not be read, in a plain sentence: its leader by id (-1: none),
// which refused the connection when `refused`.
LocalText partitionReason(int32_t code, int32_t leader, int32_t timeoutMs, bool refused = false);

// Every address the user gave; when that is one, the addresses of the brokers the cluster named.
QStringList everyAddress(rd_kafka_t* rk);

// Whether the reading handle's connection to the broker (by id) was refused lately.
bool refusedLately(rd_kafka_t* rk, int32_t broker);

// Fails with context + ": " + the cause unless some broker answers within the time-out.
// librdkafka 2.0 aborts the whole process when a request to a group's coordinator cannot be sent
// (its error path frees what it still uses); asking this first turns the commonest case, a
// cluster that is down, into a lost connection instead.
void requireAnswer(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs);

// Applies the pairs in order and makes a handle of the given type; library logs and errors go
// to the "tessaron.kafka" logging category instead of standard error. A producer's delivery
// reports go to `deliveryReport`, whose handle opaque is `opaque`.
rd_kafka_t* createHandle(rd_kafka_type_t type, const KafkaPairs& pairs,
                         void (*deliveryReport)(rd_kafka_t*, const rd_kafka_message_t*, void*) = nullptr,
                         void* opaque = nullptr);

// The library handle that the jobs of one queue share. Jobs capture it, so a running
// operation keeps it alive; only the release job posted by the owner destroys it.
struct SharedHandle {
    rd_kafka_t* raw = nullptr;
    ConnectionNotes notes;
};

// `pairs` with every broker the reading handle's cluster has named to it as the bootstrap addresses,
// beside those given: a handle made from them reaches the cluster when the broker it was first
// reached through hangs. As given for other handles.
KafkaPairs withKnownBrokers(rd_kafka_t* rk, KafkaPairs pairs);

// Before a job: the reading handle made afresh while a request of it went unanswered lately, or
// once after its coordinator for a group said the group is elsewhere (KafkaAside.cpp).
void renewIfWanted(SharedHandle& handle);

// Serves the handle's event queue once after a job, so that errors and logs raised while the
// brokers are down do not pile up.
struct PollAfter {
    rd_kafka_t* raw;
    ~PollAfter()
    {
        if (raw)
            rd_kafka_poll(raw, 0);
    }
};

// Runs `work(raw handle)` on the queue; the awaiting coroutine resumes with its value or error.
template <typename F> auto onQueue(SerialQueue& queue, std::shared_ptr<SharedHandle> handle, F work)
{
    using T = std::invoke_result_t<F, rd_kafka_t*>;
    return queue.run([handle = std::move(handle), work = std::move(work)]() -> T {
        renewIfWanted(*handle);
        PollAfter poll{handle->raw};
        return work(handle->raw);
    });
}

} // namespace tessaron::kafka
