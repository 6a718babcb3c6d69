/*
 * Wraps librdkafka for tests that run against a live broker. Most operations open their own
 * short-lived client handle from the bootstrap addresses, run one request, wait a bounded time for
 * its answer, and destroy the handle before any std::runtime_error is thrown, so a failure leaks
 * no handle. Admin requests go through adminCall, which polls a private queue. Group requests go
 * through askCoordinator, which asks again while the coordinator is still loading. Members made by
 * join are the exception: they live in m_members until leave, and the destructor leaves every one
 * still there. PausedBroker stops a broker process with SIGSTOP and starts a detached shell that
 * resumes it later even if the test never does.
 */
#include "support/LiveKafka.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QUuid>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace tessaron::testing {

namespace {
// The category's threshold is QtWarningMsg, so the debug lines routed from librdkafka stay hidden
// unless this category is enabled for debug output.
Q_LOGGING_CATEGORY(lcLibrary, "tessaron.kafka", QtWarningMsg)
} // namespace

// Must run before rd_kafka_new, which takes over the configuration. The lambda captures nothing,
// so it converts to the plain function pointer the C API expects.
void routeLibraryLog(rd_kafka_conf_t* conf)
{
    rd_kafka_conf_set_log_cb(conf, [](const rd_kafka_t* rk, int level, const char* facility, const char* text) {
        qCDebug(lcLibrary, "%s %d %s: %s", rd_kafka_name(rk), level, facility, text);
    });
}

// Gives 0, meaning no process to pause, when the variable is unset, is not a number or is not
// positive. For example "abc" fails the parse and "-5" fails the sign test; both give 0.
qint64 PausedBroker::pidFromEnvironment()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable("TESSARON_TEST_KAFKA_PID").toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// The guard starts before the broker is stopped, so if the guard cannot start, the broker is never
// stopped. m_paused becomes true only after SIGSTOP succeeded, and resume sends SIGCONT only in
// that case.
PausedBroker::PausedBroker(qint64 pid)
    : m_pid(pid)
{
    // A test that crashes while the broker is stopped never reaches the destructor, and every test
    // after it would wait on a broker that never answers: a detached shell resumes it regardless.
    // Its channels go nowhere: ctest waits for whoever still holds the test's output.
    QProcess guard;
    guard.setProgram(QStringLiteral("/bin/sh"));
    // The shell sleeps longestPauseSeconds and then sends SIGCONT, whether or not the test is
    // still alive.
    guard.setArguments(
        {QStringLiteral("-c"), QStringLiteral("sleep %1; kill -CONT %2").arg(longestPauseSeconds).arg(m_pid)});
    guard.setStandardInputFile(QProcess::nullDevice());
    guard.setStandardOutputFile(QProcess::nullDevice());
    guard.setStandardErrorFile(QProcess::nullDevice());
    // startDetached writes the shell's pid into m_guard, and resume uses that pid to end the
    // shell.
    if (!guard.startDetached(&m_guard))
        throw std::runtime_error("the broker's resumption could not be guaranteed");
    if (::kill(pid_t(m_pid), SIGSTOP) != 0)
        throw std::runtime_error("the broker's process could not be stopped");
    m_paused = true;
}

void PausedBroker::resume()
{
    // std::exchange makes resume idempotent: a second call finds m_paused false and m_guard 0 and
    // sends nothing.
    if (std::exchange(m_paused, false))
        ::kill(pid_t(m_pid), SIGCONT);
    // A guard left running would resume a later test's pause halfway: it goes with its sleep, the
    // process group it shares with nothing else.
    if (const qint64 guard = std::exchange(m_guard, 0); guard > 0) {
        // When the guard has a process group of its own (greater than 1 and not the test's own
        // group), the negative pid kills the whole group, so its sleep dies too. When getpgid
        // fails (-1) or the group is the test's own, only the shell's pid is killed, so the test
        // never signals itself.
        const pid_t group = ::getpgid(pid_t(guard));
        ::kill(group > 1 && group != ::getpgrp() ? -group : pid_t(guard), SIGKILL);
    }
}

namespace {

// Keeps the first failed delivery in the rd_kafka_resp_err_t the handle's opaque points to.
void noteDelivery(rd_kafka_t*, const rd_kafka_message_t* message, void* opaque)
{
    // The opaque is the caller's rd_kafka_resp_err_t, set by handle. Only the first failure is
    // stored, so the error thrown later names the earliest failed delivery.
    auto* first = static_cast<rd_kafka_resp_err_t*>(opaque);
    if (message->err != RD_KAFKA_RESP_ERR_NO_ERROR && *first == RD_KAFKA_RESP_ERR_NO_ERROR)
        *first = message->err;
}

// `extra` entries are applied in order after bootstrap.servers, so a later key overrides an
// earlier one. `delivery`, when given, receives delivery reports and must outlive the handle. When
// creation fails, the exception carries librdkafka's message from `error`.
rd_kafka_t* handle(rd_kafka_type_t type, const QByteArray& bootstrap,
                   const QList<std::pair<QByteArray, QByteArray>>& extra = {}, rd_kafka_resp_err_t* delivery = nullptr)
{
    char error[512] = {};
    rd_kafka_conf_t* conf = rd_kafka_conf_new();
    routeLibraryLog(conf);
    if (delivery) {
        rd_kafka_conf_set_dr_msg_cb(conf, noteDelivery);
        rd_kafka_conf_set_opaque(conf, delivery);
    }
    rd_kafka_conf_set(conf, "bootstrap.servers", bootstrap.constData(), error, sizeof error);
    for (const auto& [key, value] : extra)
        rd_kafka_conf_set(conf, key.constData(), value.constData(), error, sizeof error);
    rd_kafka_t* rk = rd_kafka_new(type, conf, error, sizeof error);
    if (!rk)
        throw std::runtime_error(error);
    return rk;
}

// Runs one admin request and waits for its result event (null when none came).
template <typename Request> rd_kafka_event_t* adminCall(rd_kafka_t* rk, Request request)
{
    // A fresh queue per call means only this request's result can arrive on it. A null event after
    // the 15 s poll is a timeout, which callers turn into RD_KAFKA_RESP_ERR__TIMED_OUT.
    rd_kafka_queue_t* queue = rd_kafka_queue_new(rk);
    request(queue);
    rd_kafka_event_t* event = rd_kafka_queue_poll(queue, 15000);
    // The queue goes, but the returned event stays the caller's to destroy with
    // rd_kafka_event_destroy.
    rd_kafka_queue_destroy(queue);
    return event;
}

// Only enqueues. NO_ERROR here means every seed was queued, not delivered; delivery is reported
// through the callback during a later flush. It stops at the first seed that cannot be queued. An
// empty key is sent as a null key, and a tombstone as a null value of length 0, which differs from
// an empty payload. RD_KAFKA_MSG_F_COPY makes the library copy both buffers.
rd_kafka_resp_err_t send(rd_kafka_t* producer, const QByteArray& name, const QList<LiveKafka::Seed>& messages)
{
    for (const LiveKafka::Seed& seed : messages) {
        const rd_kafka_resp_err_t produced = rd_kafka_producev(
            producer, RD_KAFKA_V_TOPIC(name.constData()), RD_KAFKA_V_PARTITION(seed.partition),
            RD_KAFKA_V_KEY(seed.key.isEmpty() ? nullptr : const_cast<char*>(seed.key.constData()),
                           size_t(seed.key.size())),
            RD_KAFKA_V_VALUE(seed.tombstone ? nullptr : const_cast<char*>(seed.payload.constData()),
                             seed.tombstone ? 0 : size_t(seed.payload.size())),
            RD_KAFKA_V_MSGFLAGS(RD_KAFKA_MSG_F_COPY), RD_KAFKA_V_TIMESTAMP(seed.timestampMs), RD_KAFKA_V_END);
        if (produced != RD_KAFKA_RESP_ERR_NO_ERROR)
            return produced;
    }
    return RD_KAFKA_RESP_ERR_NO_ERROR;
}

// A broker formatted moments ago is still electing and loading its group coordinator, and says so
// ("not coordinator", "loading", "not available") instead of answering a group request.
bool coordinatorBusy(rd_kafka_resp_err_t err)
{
    // Codes with a leading underscore, such as __WAIT_COORD, come from the client itself while it
    // still waits to learn the coordinator.
    return err == RD_KAFKA_RESP_ERR_NOT_COORDINATOR || err == RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS
        || err == RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE || err == RD_KAFKA_RESP_ERR__WAIT_COORD;
}

// Asks again while the coordinator is busy, for at most a minute: a busy machine takes that long to
// load it, and a coordinator that never comes gives its own answer in the end.
template <typename Request> rd_kafka_resp_err_t askCoordinator(Request request)
{
    // The first request runs at once; a busy answer is retried every 250 ms. Whatever the last
    // answer is when the minute ends, busy or not, is returned, so check still throws on it. For
    // example, a coordinator that loads for one second takes about four retries.
    const QDeadlineTimer patience(60000);
    rd_kafka_resp_err_t err = request();
    while (coordinatorBusy(err) && !patience.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        err = request();
    }
    return err;
}

// The message reads "<what>: <librdkafka's description>".
void check(rd_kafka_resp_err_t err, const char* what)
{
    if (err != RD_KAFKA_RESP_ERR_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + rd_kafka_err2str(err));
}

} // namespace

// Empty when the variable is unset.
QByteArray LiveKafka::bootstrapFromEnvironment() { return qgetenv("TESSARON_TEST_KAFKA_BOOTSTRAP"); }

QString LiveKafka::uniqueName(const QString& prefix)
{
    // Appends the first eight characters of a random UUID, for example "tx-" followed by eight hex
    // digits.
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

LiveKafka::LiveKafka(QByteArray bootstrap)
    : m_bootstrap(std::move(bootstrap))
{ }

// leave removes the member from m_members, so the loop ends. The pointer is first copied into a
// local because leave also nulls the pointer it is given.
LiveKafka::~LiveKafka()
{
    while (!m_members.isEmpty()) {
        rd_kafka_t* member = m_members.first();
        leave(member);
    }
}

// Each call makes a fresh id, so two calls give two distinct definitions of the same broker.
Broker LiveKafka::broker() const
{
    Broker broker;
    broker.id = QUuid::createUuid();
    broker.name = QStringLiteral("live");
    broker.kind = BrokerKind::kafka;
    broker.bootstrap = QString::fromUtf8(m_bootstrap);
    broker.security = BrokerSecurity::plaintext;
    return broker;
}

// Asks for replication factor 1 (the third argument). `config` entries become topic settings. An
// existing topic counts as created. The method then waits for every partition to have a leader,
// and only after that seeds the messages.
void LiveKafka::createTopic(const QString& topic, int partitions, const QList<Seed>& messages,
                            const QList<std::pair<QByteArray, QByteArray>>& config)
{
    rd_kafka_t* admin = handle(RD_KAFKA_PRODUCER, m_bootstrap);
    const QByteArray name = topic.toUtf8();
    char error[512] = {};
    rd_kafka_NewTopic_t* newTopic = rd_kafka_NewTopic_new(name.constData(), partitions, 1, error, sizeof error);
    for (const auto& [key, value] : config)
        rd_kafka_NewTopic_set_config(newTopic, key.constData(), value.constData());
    rd_kafka_event_t* event =
        adminCall(admin, [&](rd_kafka_queue_t* queue) { rd_kafka_CreateTopics(admin, &newTopic, 1, nullptr, queue); });
    // A request-level error on the event counts first; without any event the request timed out.
    rd_kafka_resp_err_t created = event ? rd_kafka_event_error(event) : RD_KAFKA_RESP_ERR__TIMED_OUT;
    if (const rd_kafka_CreateTopics_result_t* result = event ? rd_kafka_event_CreateTopics_result(event) : nullptr) {
        size_t count = 0;
        const rd_kafka_topic_result_t** topics = rd_kafka_CreateTopics_result_topics(result, &count);
        // A topic several runs share (the restricted user's) may be there already.
        if (created == RD_KAFKA_RESP_ERR_NO_ERROR && count > 0
            && rd_kafka_topic_result_error(topics[0]) != RD_KAFKA_RESP_ERR_TOPIC_ALREADY_EXISTS)
            created = rd_kafka_topic_result_error(topics[0]);
    }
    if (event)
        rd_kafka_event_destroy(event);
    rd_kafka_NewTopic_destroy(newTopic);
    // A producer that learns of the topic before every partition has a leader fails its messages.
    bool ready = false;
    // At most 100 rounds, each a metadata request of up to 5 s plus a 100 ms poll. When creation
    // failed, the loop never runs, and check(created) throws before `ready` is looked at.
    for (int i = 0; i < 100 && created == RD_KAFKA_RESP_ERR_NO_ERROR && !ready; ++i) {
        rd_kafka_topic_t* handle = rd_kafka_topic_new(admin, name.constData(), nullptr);
        const rd_kafka_metadata_t* metadata = nullptr;
        if (rd_kafka_metadata(admin, 0, handle, &metadata, 5000) == RD_KAFKA_RESP_ERR_NO_ERROR) {
            const rd_kafka_metadata_topic_t& t = metadata->topics[0];
            // The partition count must match the one asked for: a topic that already existed with
            // a different count never becomes ready, and the method throws.
            ready = t.err == RD_KAFKA_RESP_ERR_NO_ERROR && t.partition_cnt == partitions;
            for (int p = 0; ready && p < t.partition_cnt; ++p)
                ready = t.partitions[p].leader >= 0 && t.partitions[p].err == RD_KAFKA_RESP_ERR_NO_ERROR;
            rd_kafka_metadata_destroy(metadata);
        }
        rd_kafka_topic_destroy(handle);
        if (!ready)
            rd_kafka_poll(admin, 100);
    }
    // The handle goes before any check, so a throw does not leak it.
    rd_kafka_destroy(admin);
    check(created, "creating a topic");
    if (!ready)
        throw std::runtime_error("the new topic got no leader for every partition");
    produce(topic, messages);
}

void LiveKafka::produce(const QString& topic, const QList<Seed>& messages)
{
    if (messages.isEmpty())
        return;
    // A flush empties the queue whether or not the messages were delivered: each report counts.
    rd_kafka_resp_err_t delivery = RD_KAFKA_RESP_ERR_NO_ERROR;
    // Idempotent, so that a retry under load cannot reorder a partition's seeds: the tests read
    // them by offset and by time.
    rd_kafka_t* producer = handle(RD_KAFKA_PRODUCER, m_bootstrap, {{"enable.idempotence", "true"}}, &delivery);
    const rd_kafka_resp_err_t produced = send(producer, topic.toUtf8(), messages);
    // The flush serves the delivery reports that fill `delivery`. The checks run in order:
    // queueing, then the 15 s flush, then delivery.
    const rd_kafka_resp_err_t flushed = rd_kafka_flush(producer, 15000);
    rd_kafka_destroy(producer);
    check(produced, "seeding a message");
    check(flushed, "acknowledging seeded messages");
    check(delivery, "delivering a seeded message");
}

// Batch i is committed when commit[i] is true. commit.value(i) gives false past the end of
// `commit`, so batches 3 of them with commit {true} commit the first and abort the other two. Each
// call uses a fresh transactional.id.
void LiveKafka::produceTransactions(const QString& topic, const QList<QList<Seed>>& batches, const QList<bool>& commit)
{
    rd_kafka_t* producer =
        handle(RD_KAFKA_PRODUCER, m_bootstrap, {{"transactional.id", uniqueName(QStringLiteral("tx-")).toUtf8()}});
    // The producer is destroyed here, since the throw skips the destroy at the end of the method.
    auto checked = [producer](rd_kafka_error_t* error, const char* what) {
        if (!error)
            return;
        const std::string text = std::string(what) + ": " + rd_kafka_error_string(error);
        rd_kafka_error_destroy(error);
        rd_kafka_destroy(producer);
        throw std::runtime_error(text);
    };
    checked(rd_kafka_init_transactions(producer, 15000), "starting transactions");
    for (qsizetype i = 0; i < batches.size(); ++i) {
        checked(rd_kafka_begin_transaction(producer), "beginning a transaction");
        // A queueing failure becomes a synthetic __FAIL error, so it takes the same
        // cleanup-and-throw path.
        if (send(producer, topic.toUtf8(), batches[i]) != RD_KAFKA_RESP_ERR_NO_ERROR)
            checked(rd_kafka_error_new(RD_KAFKA_RESP_ERR__FAIL, "produce"), "producing in a transaction");
        if (commit.value(i))
            checked(rd_kafka_commit_transaction(producer, 15000), "committing a transaction");
        else {
            // Flushing first makes the batch reach the partition before the abort.
            rd_kafka_flush(producer, 15000);
            checked(rd_kafka_abort_transaction(producer, 15000), "aborting a transaction");
        }
    }
    rd_kafka_destroy(producer);
}

// Mirrors createTopic, then waits until the full topic listing (all_topics = 1) no longer names
// the topic. A topic that does not exist is reported as an error, not ignored.
void LiveKafka::deleteTopic(const QString& topic)
{
    rd_kafka_t* admin = handle(RD_KAFKA_PRODUCER, m_bootstrap);
    const QByteArray name = topic.toUtf8();
    rd_kafka_DeleteTopic_t* doomed = rd_kafka_DeleteTopic_new(name.constData());
    rd_kafka_event_t* event =
        adminCall(admin, [&](rd_kafka_queue_t* queue) { rd_kafka_DeleteTopics(admin, &doomed, 1, nullptr, queue); });
    rd_kafka_resp_err_t deleted = event ? rd_kafka_event_error(event) : RD_KAFKA_RESP_ERR__TIMED_OUT;
    if (const rd_kafka_DeleteTopics_result_t* result = event ? rd_kafka_event_DeleteTopics_result(event) : nullptr) {
        size_t count = 0;
        const rd_kafka_topic_result_t** topics = rd_kafka_DeleteTopics_result_topics(result, &count);
        if (deleted == RD_KAFKA_RESP_ERR_NO_ERROR && count > 0)
            deleted = rd_kafka_topic_result_error(topics[0]);
    }
    if (event)
        rd_kafka_event_destroy(event);
    rd_kafka_DeleteTopic_destroy(doomed);
    // Until the broker's metadata forgets the topic, a listing would still name it.
    bool gone = false;
    for (int i = 0; i < 100 && deleted == RD_KAFKA_RESP_ERR_NO_ERROR && !gone; ++i) {
        const rd_kafka_metadata_t* metadata = nullptr;
        if (rd_kafka_metadata(admin, 1, nullptr, &metadata, 5000) == RD_KAFKA_RESP_ERR_NO_ERROR) {
            gone = true;
            // `gone` stays true only if no listed topic's name equals `name`.
            for (int t = 0; t < metadata->topic_cnt; ++t)
                gone = gone && name != metadata->topics[t].topic;
            rd_kafka_metadata_destroy(metadata);
        }
        if (!gone)
            rd_kafka_poll(admin, 100);
    }
    rd_kafka_destroy(admin);
    check(deleted, "deleting a topic");
    if (!gone)
        throw std::runtime_error("the deleted topic is still listed");
}

// `before` maps a partition to the offset below which its records are deleted; that offset becomes
// the partition's low watermark.
void LiveKafka::trim(const QString& topic, const QMap<int32_t, int64_t>& before)
{
    rd_kafka_t* admin = handle(RD_KAFKA_PRODUCER, m_bootstrap);
    rd_kafka_topic_partition_list_t* list = rd_kafka_topic_partition_list_new(int(before.size()));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        rd_kafka_topic_partition_list_add(list, topic.toUtf8().constData(), it.key())->offset = it.value();
    rd_kafka_DeleteRecords_t* request = rd_kafka_DeleteRecords_new(list);
    // The request keeps its own copy of the list, so the list can go at once.
    rd_kafka_topic_partition_list_destroy(list);
    rd_kafka_event_t* event =
        adminCall(admin, [&](rd_kafka_queue_t* queue) { rd_kafka_DeleteRecords(admin, &request, 1, nullptr, queue); });
    rd_kafka_resp_err_t trimmed = event ? rd_kafka_event_error(event) : RD_KAFKA_RESP_ERR__TIMED_OUT;
    if (const rd_kafka_DeleteRecords_result_t* result = event ? rd_kafka_event_DeleteRecords_result(event) : nullptr) {
        const rd_kafka_topic_partition_list_t* offsets = rd_kafka_DeleteRecords_result_offsets(result);
        // The first partition that failed gives the result.
        for (int i = 0; offsets && i < offsets->cnt && trimmed == RD_KAFKA_RESP_ERR_NO_ERROR; ++i)
            trimmed = offsets->elems[i].err;
    }
    if (event)
        rd_kafka_event_destroy(event);
    rd_kafka_DeleteRecords_destroy(request);
    rd_kafka_destroy(admin);
    check(trimmed, "deleting records");
}

// Gives the low watermark (first offset still held) and the high watermark (the next offset to be
// written). A failed read throws, so the -1 starting values are never returned.
std::pair<int64_t, int64_t> LiveKafka::watermarks(const QString& topic, int32_t partition)
{
    rd_kafka_t* rk = handle(RD_KAFKA_PRODUCER, m_bootstrap);
    int64_t low = -1, high = -1;
    const rd_kafka_resp_err_t read =
        rd_kafka_query_watermark_offsets(rk, topic.toUtf8().constData(), partition, &low, &high, 10000);
    rd_kafka_destroy(rk);
    check(read, "reading watermarks");
    return {low, high};
}

// The consumer handle only carries group.id and never subscribes. A busy error on any partition
// becomes the overall error, so askCoordinator asks again; other per-partition errors are not
// raised. Offsets below zero (no commit) come back as -1, so a test compares against one value.
QMap<int32_t, int64_t> LiveKafka::committed(const QString& group, const QString& topic, int partitions)
{
    rd_kafka_t* rk = handle(RD_KAFKA_CONSUMER, m_bootstrap, {{"group.id", group.toUtf8()}});
    rd_kafka_topic_partition_list_t* list = rd_kafka_topic_partition_list_new(partitions);
    for (int32_t p = 0; p < partitions; ++p)
        rd_kafka_topic_partition_list_add(list, topic.toUtf8().constData(), p);
    const rd_kafka_resp_err_t read = askCoordinator([&] {
        rd_kafka_resp_err_t err = rd_kafka_committed(rk, list, 10000);
        for (int i = 0; err == RD_KAFKA_RESP_ERR_NO_ERROR && i < list->cnt; ++i) {
            if (coordinatorBusy(list->elems[i].err))
                err = list->elems[i].err;
        }
        return err;
    });
    QMap<int32_t, int64_t> offsets;
    for (int i = 0; i < list->cnt; ++i)
        offsets.insert(list->elems[i].partition, list->elems[i].offset < 0 ? -1 : list->elems[i].offset);
    rd_kafka_topic_partition_list_destroy(list);
    // It never joined a group, so it is destroyed without the consumer close that would leave one.
    rd_kafka_destroy_flags(rk, RD_KAFKA_DESTROY_F_NO_CONSUMER_CLOSE);
    check(read, "reading committed offsets back");
    return offsets;
}

// assign rather than subscribe: the handle commits for the group without joining it as a member.
// The last argument 0 makes the commit synchronous. The handle is then unassigned and closed
// before it is destroyed.
void LiveKafka::commitAsSimple(const QString& group, const QString& topic, const QMap<int32_t, int64_t>& offsets)
{
    rd_kafka_t* rk = handle(RD_KAFKA_CONSUMER, m_bootstrap, {{"group.id", group.toUtf8()}});
    rd_kafka_topic_partition_list_t* list = rd_kafka_topic_partition_list_new(int(offsets.size()));
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        rd_kafka_topic_partition_list_add(list, topic.toUtf8().constData(), it.key())->offset = it.value();
    rd_kafka_assign(rk, list);
    const rd_kafka_resp_err_t committed = askCoordinator([&] { return rd_kafka_commit(rk, list, 0); });
    rd_kafka_topic_partition_list_destroy(list);
    rd_kafka_assign(rk, nullptr);
    rd_kafka_consumer_close(rk);
    rd_kafka_destroy(rk);
    check(committed, "committing as a simple group");
}

// Each retry sends the same request again on a new queue. A missing group or topic counts as
// success, so forgetting twice does not throw.
void LiveKafka::forgetCommits(const QString& group, const QString& topic, int partitions)
{
    rd_kafka_t* admin = handle(RD_KAFKA_PRODUCER, m_bootstrap);
    rd_kafka_topic_partition_list_t* list = rd_kafka_topic_partition_list_new(partitions);
    for (int32_t partition = 0; partition < partitions; ++partition)
        rd_kafka_topic_partition_list_add(list, topic.toUtf8().constData(), partition);
    rd_kafka_DeleteConsumerGroupOffsets_t* doomed =
        rd_kafka_DeleteConsumerGroupOffsets_new(group.toUtf8().constData(), list);
    const rd_kafka_resp_err_t deleted = askCoordinator([&] {
        rd_kafka_event_t* event = adminCall(admin, [&](rd_kafka_queue_t* queue) {
            rd_kafka_DeleteConsumerGroupOffsets(admin, &doomed, 1, nullptr, queue);
        });
        rd_kafka_resp_err_t err = event ? rd_kafka_event_error(event) : RD_KAFKA_RESP_ERR__TIMED_OUT;
        const auto* result = event ? rd_kafka_event_DeleteConsumerGroupOffsets_result(event) : nullptr;
        size_t count = 0;
        const rd_kafka_group_result_t** groups =
            result ? rd_kafka_DeleteConsumerGroupOffsets_result_groups(result, &count) : nullptr;
        if (err == RD_KAFKA_RESP_ERR_NO_ERROR && count > 0) {
            if (const rd_kafka_error_t* error = rd_kafka_group_result_error(groups[0]))
                err = rd_kafka_error_code(error);
            const rd_kafka_topic_partition_list_t* each = rd_kafka_group_result_partitions(groups[0]);
            for (int i = 0; each && err == RD_KAFKA_RESP_ERR_NO_ERROR && i < each->cnt; ++i)
                err = each->elems[i].err;
        }
        // A group that never committed, or none on the topic: nothing to forget.
        if (err == RD_KAFKA_RESP_ERR_GROUP_ID_NOT_FOUND || err == RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART)
            err = RD_KAFKA_RESP_ERR_NO_ERROR;
        if (event)
            rd_kafka_event_destroy(event);
        return err;
    });
    rd_kafka_DeleteConsumerGroupOffsets_destroy(doomed);
    rd_kafka_topic_partition_list_destroy(list);
    rd_kafka_destroy(admin);
    check(deleted, "deleting a group's commits");
}

// Auto-commit is off, so offsets are committed only by readAndCommit. "earliest" makes a group
// without commits read from the start. `settings` come after the defaults and so override them. An
// empty clientId leaves the library's default client id.
rd_kafka_t* LiveKafka::join(const QString& group, const QString& topic, const QByteArray& clientId,
                            const QList<std::pair<QByteArray, QByteArray>>& settings)
{
    QList<std::pair<QByteArray, QByteArray>> all = {
        {"group.id", group.toUtf8()}, {"enable.auto.commit", "false"}, {"auto.offset.reset", "earliest"}};
    if (!clientId.isEmpty())
        all.append({"client.id", clientId});
    rd_kafka_t* member = handle(RD_KAFKA_CONSUMER, m_bootstrap, all + settings);
    // The member is registered before subscribing, so if subscribing throws, the destructor still
    // closes it.
    m_members.append(member);
    // Sends the handle's main events to the consumer queue, so rd_kafka_consumer_poll also serves
    // rebalances and errors.
    rd_kafka_poll_set_consumer(member);
    rd_kafka_topic_partition_list_t* topics = rd_kafka_topic_partition_list_new(1);
    // RD_KAFKA_PARTITION_UA subscribes to the whole topic; the group assigns the partitions.
    rd_kafka_topic_partition_list_add(topics, topic.toUtf8().constData(), RD_KAFKA_PARTITION_UA);
    const rd_kafka_resp_err_t subscribed = rd_kafka_subscribe(member, topics);
    rd_kafka_topic_partition_list_destroy(topics);
    check(subscribed, "subscribing a member");
    return member;
}

// At most 60 polls of 500 ms each. Only messages without error count, and the loop stops at
// `count`, so it never reads past it. A null list commits the positions of the current assignment,
// synchronously.
void LiveKafka::readAndCommit(rd_kafka_t* member, int count)
{
    int read = 0;
    for (int i = 0; i < 60 && read < count; ++i) {
        if (rd_kafka_message_t* m = rd_kafka_consumer_poll(member, 500)) {
            read += m->err == RD_KAFKA_RESP_ERR_NO_ERROR;
            rd_kafka_message_destroy(m);
        }
    }
    if (read != count)
        throw std::runtime_error("the member read " + std::to_string(read) + " of " + std::to_string(count));
    check(askCoordinator([member] { return rd_kafka_commit(member, nullptr, 0); }), "committing what the member read");
}

// Polling serves the rebalance. It returns as soon as any partition is assigned, not all of them,
// and gives up after 120 rounds of 250 ms.
void LiveKafka::awaitAssignment(rd_kafka_t* member)
{
    for (int i = 0; i < 120; ++i) {
        if (rd_kafka_message_t* m = rd_kafka_consumer_poll(member, 250))
            rd_kafka_message_destroy(m);
        rd_kafka_topic_partition_list_t* assignment = nullptr;
        if (rd_kafka_assignment(member, &assignment) == RD_KAFKA_RESP_ERR_NO_ERROR) {
            const int count = assignment->cnt;
            rd_kafka_topic_partition_list_destroy(assignment);
            if (count > 0)
                return;
        }
    }
    throw std::runtime_error("the member was given no partitions");
}

// Takes the pointer by reference and nulls it, so leaving twice, or leaving null, does nothing.
// Closing leaves the group before the handle is destroyed.
void LiveKafka::leave(rd_kafka_t*& member)
{
    if (!member)
        return;
    m_members.removeOne(member);
    rd_kafka_consumer_close(member);
    rd_kafka_destroy(member);
    member = nullptr;
}

} // namespace tessaron::testing
