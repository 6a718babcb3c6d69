#include "TessaronCore/kafka/KafkaWriter.h"

#include "VelkinInfra/async/SerialQueue.h"
#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaWriterRefusal.h"
#include "TessaronCore/kafka/KafkaWriterState.h"

#include <QElapsedTimer>
#include <QThread>

namespace tessaron {

using namespace kafka;

void WriterState::report(rd_kafka_t*, const rd_kafka_message_t* message, void* opaque)
{
    auto* state = static_cast<WriterState*>(opaque);
    const auto sequence = static_cast<quint64>(reinterpret_cast<quintptr>(message->_private));
    state->deliveries.insert(sequence, Delivery{message->err, rd_kafka_message_status(message), message->partition});
}

KafkaWriter::KafkaWriter(Broker broker, std::optional<QString> password, std::optional<QString> clientKeyPassword,
                         int32_t timeoutMs)
    : m_broker(std::move(broker))
    , m_queue(std::make_unique<SerialQueue>("tessaron.velkin.kafka.write", SerialQueue::AtExit::mayAbandon))
    , m_state(std::make_shared<WriterState>())
{
    m_state->pairs = configurationPairs(m_broker, password, clientKeyPassword, timeoutMs);
    m_state->raw = createHandle(RD_KAFKA_PRODUCER, m_state->pairs, &WriterState::report, m_state.get());
}

KafkaWriter::~KafkaWriter()
{
    // On the worker, behind pending writes. A produce that timed out has purged its message, so
    // this flush cannot deliver a write that was reported as failed.
    m_queue->post([state = m_state]() {
        rd_kafka_flush(state->raw, 2000);
        rd_kafka_destroy(state->raw);
        state->raw = nullptr;
    });
}

KafkaPairs KafkaWriter::configurationPairs(const Broker& broker, const std::optional<QString>& password,
                                           const std::optional<QString>& clientKeyPassword, int32_t timeoutMs)
{
    KafkaPairs pairs{
        {QStringLiteral("bootstrap.servers"), broker.bootstrap},
        {QStringLiteral("security.protocol"), broker.security.securityProtocol()},
        {QStringLiteral("allow.auto.create.topics"), QStringLiteral("false")},
        {QStringLiteral("socket.timeout.ms"), QString::number(timeoutMs)},
        {QStringLiteral("client.id"), QStringLiteral("tessaron")},
        {QStringLiteral("acks"), QStringLiteral("all")},
        {QStringLiteral("enable.idempotence"), QStringLiteral("true")},
        // The producer's own 1,000,000-byte default would refuse a copy of a larger message that
        // the reader could show: the broker's limit is the one that counts.
        {QStringLiteral("message.max.bytes"), QString::number(largestMessageBytes)},
        // A key goes to the partition Kafka's own (Java) producers choose for it, so it joins its
        // key's other messages in order; no key spreads as theirs do.
        {QStringLiteral("partitioner"), QStringLiteral("murmur2_random")},
        // A topic the broker says it does not have fails the message at once, instead of after
        // the library has waited 30 s for it to appear: nothing here creates it meanwhile.
        {QStringLiteral("topic.metadata.propagation.max.ms"), QStringLiteral("0")},
    };
    pairs += KafkaClient::saslPairs(broker, password);
    pairs += KafkaClient::tlsPairs(broker, clientKeyPassword);
    return pairs;
}

namespace {

// Runs `work(state)` on the writer's queue and serves the handle's events afterwards.
template <typename F> auto onWriterQueue(SerialQueue& queue, std::shared_ptr<WriterState> state, F work)
{
    using T = std::invoke_result_t<F, WriterState&>;
    return queue.run([state = std::move(state), work = std::move(work)]() -> T {
        PollAfter poll{state->raw};
        return work(*state);
    });
}

// Files the message once and waits for its acknowledgement. False when the topic is unknown to
// the cluster (nothing was filed); throws for any other failure.
bool fileOnce(WriterState& state, const QString& topic, std::optional<int32_t> partition,
              const std::optional<QByteArray>& key, const QByteArray& payload,
              const QList<std::pair<QByteArray, QByteArray>>& headers, int32_t timeoutMs)
{
    rd_kafka_t* rk = state.raw;
    const QByteArray topicName = topic.toUtf8();
    // Proves only that the topic can be opened; the message names its topic by name.
    OwnedTopic handle(rd_kafka_topic_new(rk, topicName.constData(), nullptr));
    if (!handle)
        throw KafkaError(-1, LocalText::of("could not open topic %@", topic));
    OwnedHeaders list(rd_kafka_headers_new(static_cast<size_t>(headers.size())));
    if (!list)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    Filing filing{topic, partition.value_or(-1), payload.size() + (key ? key->size() : 0), key.has_value()};
    for (const auto& [name, value] : headers) {
        rd_kafka_header_add(list.get(), name.constData(), -1, value.constData(), -1);
        filing.bytes += name.size() + value.size();
    }

    const quint64 sequence = ++state.lastSequence;
    // An empty payload still goes with a valid address: a zero-length value, not a tombstone.
    static const char empty = 0;
    rd_kafka_vu_t values[7];
    size_t count = 0;
    values[count].vtype = RD_KAFKA_VTYPE_TOPIC;
    values[count++].u.cstr = topicName.constData();
    values[count].vtype = RD_KAFKA_VTYPE_PARTITION;
    values[count++].u.i32 = partition.value_or(RD_KAFKA_PARTITION_UA);
    values[count].vtype = RD_KAFKA_VTYPE_VALUE;
    values[count].u.mem.ptr = const_cast<char*>(payload.isEmpty() ? &empty : payload.constData());
    values[count++].u.mem.size = static_cast<size_t>(payload.size());
    values[count].vtype = RD_KAFKA_VTYPE_HEADERS;
    values[count++].u.headers = list.get();
    values[count].vtype = RD_KAFKA_VTYPE_MSGFLAGS;
    values[count++].u.i32 = RD_KAFKA_MSG_F_COPY;
    if (key) {
        values[count].vtype = RD_KAFKA_VTYPE_KEY;
        values[count].u.mem.ptr = const_cast<char*>(key->isEmpty() ? &empty : key->constData());
        values[count++].u.mem.size = static_cast<size_t>(key->size());
    }
    // Ties the delivery report to this message.
    values[count].vtype = RD_KAFKA_VTYPE_OPAQUE;
    values[count++].u.ptr = reinterpret_cast<void*>(static_cast<quintptr>(sequence));

    if (OwnedError error{rd_kafka_produceva(rk, values, count)}) {
        if (const rd_kafka_resp_err_t code = rd_kafka_error_code(error.get())) {
            if (code == RD_KAFKA_RESP_ERR__UNKNOWN_TOPIC || code == RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART)
                return false;
            throw refusedFiling(rk, code, filing, true);
        }
    }
    list.release(); // the library owns the headers once the message is accepted

    // Who leads each partition a moment after the message was handed over, once it is not taken at
    // once: the broker it goes to, to be named should it not take it.
    constexpr int32_t promptMs = 250;
    QElapsedTimer clock;
    clock.start();
    QMap<int32_t, PartitionLook> sending;
    rd_kafka_resp_err_t flushed = rd_kafka_flush(rk, std::min(timeoutMs, promptMs));
    if (flushed != RD_KAFKA_RESP_ERR_NO_ERROR && timeoutMs > promptMs) {
        sending = lookAtTopic(rk, topic, std::min<int32_t>(2000, timeoutMs / 2));
        flushed = rd_kafka_flush(rk, static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed())));
    }
    if (flushed != RD_KAFKA_RESP_ERR_NO_ERROR) {
        // Withdraw what is still queued or in flight, so the release flush cannot deliver a write
        // reported here as failed; the purge's reports say whether the broker may have it.
        rd_kafka_purge(rk, RD_KAFKA_PURGE_F_QUEUE | RD_KAFKA_PURGE_F_INFLIGHT);
        rd_kafka_poll(rk, 0);
        const bool reported = state.deliveries.contains(sequence);
        const Delivery delivery = state.deliveries.take(sequence);
        if (delivery.partition >= 0)
            filing.partition = delivery.partition;
        throw unacknowledgedFiling(
            rk, flushed, filing, !reported || delivery.status != RD_KAFKA_MSG_STATUS_NOT_PERSISTED, timeoutMs, sending);
    }
    const bool reported = state.deliveries.contains(sequence);
    const Delivery delivery = state.deliveries.take(sequence);
    if (delivery.partition >= 0)
        filing.partition = delivery.partition;
    // A flush that returns after a refused delivery is not a success.
    if (delivery.error == RD_KAFKA_RESP_ERR__UNKNOWN_TOPIC || delivery.error == RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART)
        return false;
    // A message that failed after it went out, on an answer that does not prove it was not written.
    if (delivery.error != RD_KAFKA_RESP_ERR_NO_ERROR && delivery.status != RD_KAFKA_MSG_STATUS_NOT_PERSISTED)
        throw unacknowledgedFiling(rk, delivery.error, filing, true, timeoutMs, {});
    if (delivery.error != RD_KAFKA_RESP_ERR_NO_ERROR)
        throw refusedFiling(rk, delivery.error, filing, false);
    if (const int queued = rd_kafka_outq_len(rk))
        throw KafkaError(-1,
                         LocalText::of("%d message(s) never left the queue — the broker did not acknowledge", queued));
    if (!reported)
        throw KafkaError(-1,
                         LocalText::of("%@: the broker never confirmed delivery",
                                       LocalText::of("waiting for %@ to acknowledge", topic)));
    return true;
}

int64_t produceOnQueue(WriterState& state, const QString& topic, std::optional<int32_t> partition,
                       const std::optional<QByteArray>& key, const QByteArray& payload,
                       const QList<std::pair<QByteArray, QByteArray>>& headers, int32_t timeoutMs)
{
    // A topic made a moment ago elsewhere may not have reached the broker asked yet: it is asked
    // again for a short while before the topic is said not to exist (a mistyped name waits as long).
    constexpr qint64 unknownWaitMs = 2000;
    constexpr int32_t askEveryMs = 250;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const auto left = static_cast<int32_t>(std::max<qint64>(1000, timeoutMs - clock.elapsed()));
        if (fileOnce(state, topic, partition, key, payload, headers, left))
            return 1;
        bool known = false;
        while (!known && clock.elapsed() < unknownWaitMs) {
            QElapsedTimer asked;
            asked.start();
            known = !lookAtTopic(state.raw, topic, askEveryMs * 2).isEmpty();
            if (!known && asked.elapsed() < askEveryMs)
                QThread::msleep(static_cast<unsigned long>(askEveryMs - asked.elapsed()));
        }
        if (!known)
            throw refusedFiling(state.raw, RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART, Filing{topic}, false);
    }
}

} // namespace

QCoro::Task<int64_t> KafkaWriter::produce(QString topic, std::optional<int32_t> partition,
                                          std::optional<QByteArray> key, QByteArray payload,
                                          QList<std::pair<QString, QString>> headers, Mandate mandate,
                                          int32_t timeoutMs)
{
    QList<std::pair<QByteArray, QByteArray>> pairs;
    pairs.reserve(headers.size() + 1);
    for (const auto& [name, value] : headers)
        pairs.append({name.toUtf8(), value.toUtf8()});
    pairs.append({QByteArray(reasonHeader), mandate.reason.toUtf8()});
    auto job = onWriterQueue(*m_queue, m_state,
                             [topic = std::move(topic), partition, key = std::move(key), payload = std::move(payload),
                              pairs = std::move(pairs), timeoutMs](WriterState& state) {
                                 return produceOnQueue(state, topic, partition, key, payload, pairs, timeoutMs);
                             });
    co_return co_await job;
}

} // namespace tessaron
