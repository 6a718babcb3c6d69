/*
 * Wraps one librdkafka producer handle for putting the demo's records on a real broker.
 * createTopics() makes topics through the admin API on that handle and waits until each new one
 * has a leader on every partition. produceAll() then enqueues each record with its own slot for
 * the delivery report, flushes, and throws on the first record not delivered. written() reads the
 * end offsets that the live order numbering starts from, and send() queues one record without
 * waiting. The destructor flushes for up to five seconds before freeing the handle.
 */
#include "KafkaSeeder.h"

#include "support/LiveKafka.h"

#include <QHash>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessaron::demo {

namespace {

// The report lands in the rd_kafka_resp_err_t a message carries as its opaque, when it has one.
void report(rd_kafka_t*, const rd_kafka_message_t* message, void*)
{
    // Runs from rd_kafka_poll or rd_kafka_flush for each message delivered or failed. _private is
    // the opaque given at enqueue; it is null for messages from send(), whose outcome is not kept.
    if (message->_private)
        *static_cast<rd_kafka_resp_err_t*>(message->_private) = message->err;
}

void check(rd_kafka_resp_err_t err, const std::string& what)
{
    // Turns any librdkafka error into std::runtime_error, prefixed with the step that failed.
    if (err != RD_KAFKA_RESP_ERR_NO_ERROR)
        throw std::runtime_error(what + ": " + rd_kafka_err2str(err));
}

rd_kafka_resp_err_t enqueue(rd_kafka_t* producer, const KafkaSeeder::Placed& placed, rd_kafka_resp_err_t* delivered)
{
    const testing::MockKafkaCluster::Record& record = placed.record;
    // A header with no value is added with a null pointer and length 0. A name length of -1 makes
    // librdkafka read the name up to its terminating zero.
    rd_kafka_headers_t* headers = rd_kafka_headers_new(size_t(record.headers.size()));
    for (const auto& [name, value] : record.headers)
        rd_kafka_header_add(headers, name.constData(), -1, value ? value->constData() : nullptr,
                            value ? value->size() : 0);
    // An empty key or payload is still one; only an absent one is sent as null.
    static const char empty = 0;
    auto bytes = [](const std::optional<QByteArray>& b) -> void* {
        if (!b)
            return nullptr;
        // A non-null pointer with length 0 is an empty key or value, and a null pointer is a null
        // one, which a tombstone needs.
        return const_cast<char*>(b->isEmpty() ? &empty : b->constData());
    };
    // Kept in a variable so the topic's bytes outlive the producev call.
    const QByteArray topic = placed.topic.toUtf8();
    // RD_KAFKA_MSG_F_COPY makes librdkafka copy the key and value, so the QByteArrays may go as
    // soon as the call returns.
    const rd_kafka_resp_err_t err = rd_kafka_producev(
        producer, RD_KAFKA_V_TOPIC(topic.constData()), RD_KAFKA_V_PARTITION(placed.partition),
        RD_KAFKA_V_KEY(bytes(record.key), (record.key ? size_t(record.key->size()) : 0)),
        RD_KAFKA_V_VALUE(bytes(record.payload), (record.payload ? size_t(record.payload->size()) : 0)),
        RD_KAFKA_V_MSGFLAGS(RD_KAFKA_MSG_F_COPY), RD_KAFKA_V_HEADERS(headers), RD_KAFKA_V_TIMESTAMP(record.timestampMs),
        RD_KAFKA_V_OPAQUE(delivered), RD_KAFKA_V_END);
    // The headers belong to the message only once it was taken.
    if (err != RD_KAFKA_RESP_ERR_NO_ERROR)
        rd_kafka_headers_destroy(headers);
    return err;
}

} // namespace

KafkaSeeder::KafkaSeeder(const QString& bootstrap)
{
    char error[512] = {};
    rd_kafka_conf_t* conf = rd_kafka_conf_new();
    if (rd_kafka_conf_set(conf, "bootstrap.servers", bootstrap.toUtf8().constData(), error, sizeof error)
        != RD_KAFKA_CONF_OK) {
        rd_kafka_conf_destroy(conf);
        throw std::runtime_error(error);
    }
    // Set on the configuration before rd_kafka_new takes it; the handle's configuration cannot
    // change afterwards.
    rd_kafka_conf_set_dr_msg_cb(conf, report);
    testing::routeLibraryLog(conf);
    m_producer = rd_kafka_new(RD_KAFKA_PRODUCER, conf, error, sizeof error);
    if (!m_producer)
        throw std::runtime_error(error);
}

KafkaSeeder::~KafkaSeeder()
{
    // Waits up to five seconds for queued messages, such as those from send(), before the handle
    // is freed.
    rd_kafka_flush(m_producer, 5000);
    rd_kafka_destroy(m_producer);
}

QSet<QString> KafkaSeeder::createTopics(const QList<NewTopic>& topics)
{
    char error[512] = {};
    std::vector<rd_kafka_NewTopic_t*> requests;
    // Frees every request built so far. It runs both when building one request fails and after the
    // call has been made.
    auto release = [&requests] {
        for (rd_kafka_NewTopic_t* request : requests)
            rd_kafka_NewTopic_destroy(request);
    };
    for (const NewTopic& topic : topics) {
        // Replication factor 1.
        rd_kafka_NewTopic_t* request =
            rd_kafka_NewTopic_new(topic.name.toUtf8().constData(), topic.partitions, 1, error, sizeof error);
        if (!request) {
            release();
            throw std::runtime_error("creating " + topic.name.toStdString() + ": " + error);
        }
        requests.push_back(request);
    }
    // The answer comes once the broker has made the topics, not merely accepted the request.
    rd_kafka_AdminOptions_t* options = rd_kafka_AdminOptions_new(m_producer, RD_KAFKA_ADMIN_OP_CREATETOPICS);
    rd_kafka_AdminOptions_set_operation_timeout(options, 15000, error, sizeof error);
    rd_kafka_queue_t* queue = rd_kafka_queue_new(m_producer);
    rd_kafka_CreateTopics(m_producer, requests.data(), requests.size(), options, queue);
    // Waits up to 30 s for the result, on a queue of its own.
    rd_kafka_event_t* event = rd_kafka_queue_poll(queue, 30000);
    rd_kafka_queue_destroy(queue);
    rd_kafka_AdminOptions_destroy(options);
    release();

    QSet<QString> created;
    std::string refused = event ? std::string() : "creating the topics: no answer in 30 s";
    if (event && rd_kafka_event_error(event) != RD_KAFKA_RESP_ERR_NO_ERROR)
        refused = std::string("creating the topics: ") + rd_kafka_event_error_string(event);
    if (const rd_kafka_CreateTopics_result_t* result =
            refused.empty() ? rd_kafka_event_CreateTopics_result(event) : nullptr) {
        size_t count = 0;
        const rd_kafka_topic_result_t** results = rd_kafka_CreateTopics_result_topics(result, &count);
        // A topic that already exists is neither created nor refused, so the caller leaves out its
        // records. Any other error ends the loop, and the throw names that topic.
        for (size_t i = 0; i < count && refused.empty(); ++i) {
            const rd_kafka_resp_err_t err = rd_kafka_topic_result_error(results[i]);
            const char* name = rd_kafka_topic_result_name(results[i]);
            if (err == RD_KAFKA_RESP_ERR_NO_ERROR)
                created.insert(QString::fromUtf8(name));
            else if (err != RD_KAFKA_RESP_ERR_TOPIC_ALREADY_EXISTS)
                refused = std::string("creating ") + name + ": " + rd_kafka_topic_result_error_string(results[i]);
        }
    }
    if (event)
        rd_kafka_event_destroy(event);
    if (!refused.empty())
        throw std::runtime_error(refused);

    // A producer that learns of a topic before every partition has a leader fails its messages.
    QHash<QString, int> pending;
    for (const NewTopic& topic : topics) {
        if (created.contains(topic.name))
            pending.insert(topic.name, topic.partitions);
    }
    // Up to 100 rounds, each a metadata request of up to 5 s and a 100 ms poll. A topic is ready
    // when its partition count equals the one requested and every partition has a leader and no
    // error. Topics that are not pending look up -1, which no count matches.
    for (int i = 0; i < 100 && !pending.isEmpty(); ++i) {
        const rd_kafka_metadata_t* metadata = nullptr;
        if (rd_kafka_metadata(m_producer, 1, nullptr, &metadata, 5000) == RD_KAFKA_RESP_ERR_NO_ERROR) {
            for (int t = 0; t < metadata->topic_cnt; ++t) {
                const rd_kafka_metadata_topic_t& topic = metadata->topics[t];
                const QString name = QString::fromUtf8(topic.topic);
                bool ready = topic.err == RD_KAFKA_RESP_ERR_NO_ERROR && topic.partition_cnt == pending.value(name, -1);
                for (int p = 0; ready && p < topic.partition_cnt; ++p)
                    ready = topic.partitions[p].leader >= 0 && topic.partitions[p].err == RD_KAFKA_RESP_ERR_NO_ERROR;
                if (ready)
                    pending.remove(name);
            }
            rd_kafka_metadata_destroy(metadata);
        }
        if (!pending.isEmpty())
            rd_kafka_poll(m_producer, 100);
    }
    if (!pending.isEmpty())
        throw std::runtime_error("the new topic " + pending.keys().first().toStdString()
                                 + " got no leader for every partition");
    return created;
}

void KafkaSeeder::produceAll(const QList<Placed>& records)
{
    // A flush empties the queue whether or not the messages were delivered: each report counts.
    std::vector<rd_kafka_resp_err_t> delivered(size_t(records.size()), RD_KAFKA_RESP_ERR__FAIL);
    // Each slot starts as __FAIL, so a record whose report never arrives counts as undelivered.
    // The vector is sized once, so the slot pointers handed out as opaques stay valid.
    for (qsizetype i = 0; i < records.size(); ++i)
        check(enqueue(m_producer, records[i], &delivered[size_t(i)]), "seeding " + records[i].topic.toStdString());
    // rd_kafka_flush returns a time-out error when messages are still queued after 30 s.
    check(rd_kafka_flush(m_producer, 30000), "acknowledging the seeded records");
    for (qsizetype i = 0; i < records.size(); ++i)
        check(delivered[size_t(i)], "delivering a record to " + records[i].topic.toStdString());
}

int64_t KafkaSeeder::written(const QString& topic, int partitions)
{
    // Sums each partition's high watermark, its next offset, over partitions 0 to partitions-1.
    // The low watermark is ignored, so records removed by retention still count.
    int64_t sum = 0;
    for (int32_t p = 0; p < partitions; ++p) {
        int64_t low = 0, high = 0;
        check(rd_kafka_query_watermark_offsets(m_producer, topic.toUtf8().constData(), p, &low, &high, 10000),
              "reading the end of " + topic.toStdString());
        sum += high;
    }
    return sum;
}

// The returned error is ignored and the opaque is null, so nothing of this record's fate is kept.
void KafkaSeeder::send(const Placed& record)
{
    // Refused at once (a full queue): dropped, the next one follows soon.
    enqueue(m_producer, record, nullptr);
    // Serves the reports of earlier ones, so the queue never grows.
    rd_kafka_poll(m_producer, 0);
}

} // namespace tessaron::demo
