/*
 * Drives a live Kafka cluster of nodeCount nodes for tests through librdkafka: the environment
 * names the bootstrap, each node's address and a folder in which each node has a pid file, a start
 * request file and its server log. Nodes are killed with SIGKILL and brought back by writing start
 * requests, then waiting until the node answers for itself and lists every broker. Each query
 * opens its own short-lived Handle from the bootstrap, and every wait goes through awaitTrue,
 * which polls every 200 ms while the thread's events keep running. Topic creation places replicas
 * in a fixed rotation so tests know each leader. The offsets-partition hash lets a test pick a
 * group whose coordinator is a chosen node.
 */
#include "support/LiveCluster.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <librdkafka/rdkafka.h>

#include <csignal>
#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace tessaron::testing {

namespace {

// A handle for metadata and administration only. A node that is down is asked again within half a
// second of coming back, and its refused connections are not logged: the tests kill nodes on purpose.
rd_kafka_t* quietHandle(const QByteArray& bootstrap)
{
    // One buffer serves every call. Only the handle's creation is checked, and its message is what
    // gets thrown.
    char error[512] = {};
    rd_kafka_conf_t* conf = rd_kafka_conf_new();
    // A backoff of 100 ms growing to at most 500 ms gives the half-second retry promised above.
    for (const auto& [key, value] : {std::pair{"bootstrap.servers", bootstrap.constData()},
                                     {"reconnect.backoff.ms", "100"},
                                     {"reconnect.backoff.max.ms", "500"},
                                     {"log_level", "2"}})
        rd_kafka_conf_set(conf, key, value, error, sizeof error);
    // A producer handle needs no group. On success librdkafka owns conf.
    rd_kafka_t* rk = rd_kafka_new(RD_KAFKA_PRODUCER, conf, error, sizeof error);
    if (!rk)
        throw std::runtime_error(error);
    return rk;
}

// Owns one quiet handle and destroys it exactly once, which is why copying is deleted. The
// constructor throws when rd_kafka_new fails, so rk is never null in a live Handle.
struct Handle {
    rd_kafka_t* rk;
    explicit Handle(const QByteArray& bootstrap)
        : rk(quietHandle(bootstrap))
    { }
    ~Handle() { rd_kafka_destroy(rk); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

// Asks `done` every 200 ms until it holds or `timeoutMs` has passed; throws `what` then. The
// thread's events are served meanwhile: a session the test keeps open goes on with its work.
void awaitTrue(int timeoutMs, const std::string& what, const std::function<bool()>& done)
{
    // A negative timeout never expires. A zero timeout leaves one check of `done` before the
    // throw.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            throw std::runtime_error(what);
        // qWait runs the event loop while waiting, unlike a plain sleep.
        QTest::qWait(200);
    }
}

// The topic's metadata as one node sees it now, handed to `inspect`; false when none could be read.
bool inspectTopic(rd_kafka_t* rk, const QString& topic,
                  const std::function<bool(const rd_kafka_metadata_topic_t&)>& inspect)
{
    // Naming the topic, with all_topics 0, limits the request to this one topic.
    rd_kafka_topic_t* handle = rd_kafka_topic_new(rk, topic.toUtf8().constData(), nullptr);
    const rd_kafka_metadata_t* metadata = nullptr;
    bool answer = false;
    // On failure or after 3 s, the result is false and `inspect` is never called.
    if (rd_kafka_metadata(rk, 0, handle, &metadata, 3000) == RD_KAFKA_RESP_ERR_NO_ERROR) {
        // An unknown topic comes back with a topic-level error, so the result is false without
        // inspecting it.
        answer = metadata->topic_cnt == 1 && metadata->topics[0].err == RD_KAFKA_RESP_ERR_NO_ERROR
            && inspect(metadata->topics[0]);
        // The topic struct given to `inspect` lives inside `metadata`, so `metadata` is freed only
        // after `inspect` returns.
        rd_kafka_metadata_destroy(metadata);
    }
    rd_kafka_topic_destroy(handle);
    return answer;
}

// Every partition's watermarks answer: a leader just elected refuses offsets until its high
// watermark has caught up.
bool readable(rd_kafka_t* rk, const QString& topic)
{
    // The loop stops at the first partition that fails to answer. A topic with no partitions
    // counts as readable.
    return inspectTopic(rk, topic, [&](const rd_kafka_metadata_topic_t& t) {
        bool answered = true;
        for (int p = 0; answered && p < t.partition_cnt; ++p) {
            int64_t low = 0, high = 0;
            answered = rd_kafka_query_watermark_offsets(rk, t.topic, t.partitions[p].id, &low, &high, 3000)
                == RD_KAFKA_RESP_ERR_NO_ERROR;
        }
        return answered;
    });
}

} // namespace

std::unique_ptr<LiveCluster> LiveCluster::fromEnvironment()
{
    // Every variable must be non-empty, otherwise the result is null so the caller can skip. An
    // empty node address counts as missing, because a null QByteArray compares equal to an empty
    // one.
    const QByteArray bootstrap = qgetenv("TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP");
    const QString folder = qEnvironmentVariable("TESSARON_TEST_KAFKA_CLUSTER_DIR");
    QMap<int, QByteArray> addresses;
    for (int node = 1; node <= nodeCount; ++node)
        addresses.insert(node, qgetenv(("TESSARON_TEST_KAFKA_CLUSTER_NODE" + std::to_string(node)).c_str()));
    if (bootstrap.isEmpty() || folder.isEmpty() || addresses.values().contains(QByteArray()))
        return nullptr;
    return std::make_unique<LiveCluster>(bootstrap, std::move(addresses), folder);
}

// m_kafka is built from m_bootstrap, so m_bootstrap must be declared before it in the class. A
// node that cannot be restarted makes the constructor throw.
LiveCluster::LiveCluster(QByteArray bootstrap, QMap<int, QByteArray> addresses, QString folder)
    : m_bootstrap(std::move(bootstrap))
    , m_addresses(std::move(addresses))
    , m_folder(std::move(folder))
    , m_kafka(m_bootstrap)
{
    // A test that died with a node down left it so.
    for (int node = 1; node <= nodeCount; ++node)
        restart(node);
}

// Each node is restarted in turn. Failures are only logged, so one stuck node does not stop the
// others and no exception leaves the destructor.
LiveCluster::~LiveCluster()
{
    for (int node = 1; node <= nodeCount; ++node) {
        try {
            restart(node);
        } catch (const std::exception& e) {
            qWarning("node %d of the cluster did not come back: %s", node, e.what());
        }
    }
}

QString LiveCluster::nodeFile(int node, const char* name) const
{
    // For example, folder "/x", node 2 and "pid" give "/x/node-2/pid".
    return m_folder + QStringLiteral("/node-%1/").arg(node) + QLatin1String(name);
}

// Returns 0 when the file is missing, unreadable, not a positive number, or names no process.
// Signal 0 checks that the process exists without sending anything.
qint64 LiveCluster::pid(int node) const
{
    QFile file(nodeFile(node, "pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) == 0 ? pid : 0;
}

// Throws at once if the node is not running. Otherwise it waits up to 15 s for the pid file to
// disappear.
void LiveCluster::kill(int node)
{
    const qint64 process = pid(node);
    if (process == 0)
        throw std::runtime_error("node " + std::to_string(node) + " is not running");
    ::kill(pid_t(process), SIGKILL);
    // The services' keeper reaps the node and then removes its pid file.
    awaitTrue(15000, "node " + std::to_string(node) + " outlived SIGKILL",
              [&] { return !QFile::exists(nodeFile(node, "pid")); });
}

// Returns at once if the node is up. Otherwise a start request is written for every node that is
// down, then it waits 15 s for this node to come up and 90 s for it to rejoin.
void LiveCluster::restart(int node)
{
    if (isUp(node))
        return;
    // Every node that is down at once: with two down, one alone finds no quorum to rejoin.
    for (int other = 1; other <= nodeCount; ++other) {
        // Opening write-only creates the file; that creation is the request. The QFile closes at
        // the end of each pass.
        QFile request(nodeFile(other, "start"));
        if (!isUp(other) && !request.open(QIODevice::WriteOnly))
            throw std::runtime_error("node " + std::to_string(other) + " could not be asked to start");
    }
    awaitTrue(15000, "node " + std::to_string(node) + " was not started again", [&] { return isUp(node); });
    // Back once it answers itself and knows the other two again. A handle of its own each time: one
    // that has learnt the other nodes may ask them instead.
    try {
        awaitTrue(90000, "node " + std::to_string(node) + " did not rejoin the cluster", [&] {
            // The node's own address is used as the bootstrap, so its answer comes from it and not
            // from the rest of the cluster.
            const Handle own(address(node));
            const rd_kafka_metadata_t* metadata = nullptr;
            if (rd_kafka_metadata(own.rk, 0, nullptr, &metadata, 2000) != RD_KAFKA_RESP_ERR_NO_ERROR)
                return false;
            // orig_broker_id is the broker that answered. broker_cnt equal to nodeCount means it
            // sees the whole cluster again.
            const bool whole = metadata->orig_broker_id == node && metadata->broker_cnt == nodeCount;
            rd_kafka_metadata_destroy(metadata);
            return whole;
        });
    } catch (const std::runtime_error& e) {
        // The services' folder goes with the run: what the node said is kept only here.
        QFile log(nodeFile(node, "server.log"));
        QByteArray tail;
        if (log.open(QIODevice::ReadOnly)) {
            // At most the last 4000 bytes: a 10000-byte log is read from offset 6000, and a
            // 1500-byte log from 0.
            log.seek(std::max<qint64>(0, log.size() - 4000));
            tail = log.readAll();
        }
        throw std::runtime_error(std::string(e.what()) + "; the end of its log:\n" + tail.toStdString());
    }
}

namespace {

// Whether the cluster's metadata names the node; nothing when no node answered.
std::optional<bool> lists(rd_kafka_t* rk, int node)
{
    // nullopt only when the metadata request failed. An answer without the node gives false.
    const rd_kafka_metadata_t* metadata = nullptr;
    if (rd_kafka_metadata(rk, 0, nullptr, &metadata, 3000) != RD_KAFKA_RESP_ERR_NO_ERROR)
        return std::nullopt;
    bool listed = false;
    for (int b = 0; b < metadata->broker_cnt; ++b)
        listed = listed || metadata->brokers[b].id == node;
    rd_kafka_metadata_destroy(metadata);
    return listed;
}

} // namespace

bool LiveCluster::inCluster(int node)
{
    const Handle cluster(m_bootstrap);
    std::optional<bool> listed;
    // Assigning inside the lambda keeps the last answer, so `listed` is engaged once the wait
    // returns.
    awaitTrue(15000, "no node of the cluster answered", [&] { return (listed = lists(cluster.rk, node)).has_value(); });
    // Reports the first answer received and does not wait for it to change.
    return *listed;
}

// Comparing the optional to false holds only for an answer that omits the node. An absent answer
// keeps it waiting.
void LiveCluster::awaitFenced(int node, int timeoutMs)
{
    const Handle cluster(m_bootstrap);
    awaitTrue(timeoutMs, "the cluster still lists node " + std::to_string(node),
              [&] { return lists(cluster.rk, node) == false; });
}

// Each partition needs a leader on a running node. With inSync, every replica on a running node
// must also be in the ISR; replicas on down nodes are skipped. A topic with no partitions, or none
// known yet, keeps it waiting.
void LiveCluster::awaitLeaders(const QString& topic, bool inSync, int timeoutMs)
{
    const Handle cluster(m_bootstrap);
    awaitTrue(timeoutMs, "a partition of " + topic.toStdString() + " has no leader that runs", [&] {
        return inspectTopic(cluster.rk, topic,
                            [&](const rd_kafka_metadata_topic_t& t) {
                                bool led = t.partition_cnt > 0;
                                for (int p = 0; led && p < t.partition_cnt; ++p) {
                                    const rd_kafka_metadata_partition_t& partition = t.partitions[p];
                                    // A replica on a node that is down may be reported as not available; the leader is what counts.
                                    led = (partition.err == RD_KAFKA_RESP_ERR_NO_ERROR
                                           || partition.err == RD_KAFKA_RESP_ERR_REPLICA_NOT_AVAILABLE)
                                        && partition.leader > 0 && isUp(partition.leader);
                                    for (int r = 0; led && inSync && r < partition.replica_cnt; ++r) {
                                        const int32_t replica = partition.replicas[r];
                                        if (isUp(replica))
                                            led = std::find(partition.isrs, partition.isrs + partition.isr_cnt, replica)
                                                != partition.isrs + partition.isr_cnt;
                                    }
                                }
                                return led;
                            })
            && readable(cluster.rk, topic);
    });
}

// Reads once without waiting. Returns -1 when the topic is unreadable or has no such partition.
int LiveCluster::leader(const QString& topic, int32_t partition)
{
    const Handle cluster(m_bootstrap);
    int leader = -1;
    inspectTopic(cluster.rk, topic, [&](const rd_kafka_metadata_topic_t& t) {
        for (int p = 0; p < t.partition_cnt; ++p)
            if (t.partitions[p].id == partition)
                leader = t.partitions[p].leader;
        return true;
    });
    return leader;
}

// Returns -1 on timeout (15 s), on any error, on an answer other than one group, or when no
// coordinator is given.
int LiveCluster::coordinator(const QString& group)
{
    const Handle cluster(m_bootstrap);
    const QByteArray id = group.toUtf8();
    const char* groups[] = {id.constData()};
    rd_kafka_queue_t* queue = rd_kafka_queue_new(cluster.rk);
    rd_kafka_DescribeConsumerGroups(cluster.rk, groups, 1, nullptr, queue);
    rd_kafka_event_t* event = rd_kafka_queue_poll(queue, 15000);
    // The event outlives its queue, so the queue can go before the event is read.
    rd_kafka_queue_destroy(queue);
    int node = -1;
    if (const rd_kafka_DescribeConsumerGroups_result_t* result =
            event ? rd_kafka_event_DescribeConsumerGroups_result(event) : nullptr) {
        size_t count = 0;
        const rd_kafka_ConsumerGroupDescription_t** described =
            rd_kafka_DescribeConsumerGroups_result_groups(result, &count);
        if (count == 1 && !rd_kafka_ConsumerGroupDescription_error(described[0]))
            if (const rd_kafka_Node_t* coordinator = rd_kafka_ConsumerGroupDescription_coordinator(described[0]))
                node = rd_kafka_Node_id(coordinator);
    }
    // The group descriptions belong to the event, so it is destroyed only after they have been
    // read.
    if (event)
        rd_kafka_event_destroy(event);
    return node;
}

// Returns -1 for a non-positive count. Example: "ab" hashes to 31*97+98 = 3105, which with 50
// partitions gives 5. A character outside the BMP adds two UTF-16 units.
int32_t LiveCluster::offsetsPartition(const QString& group, int partitions)
{
    // Java's String.hashCode over the id's UTF-16 units, wrapping as a 32-bit int does; the most
    // negative hash counts as 0.
    uint32_t hash = 0;
    for (const QChar unit : group)
        hash = 31 * hash + unit.unicode();
    const int32_t signedHash = int32_t(hash);
    // Negating INT32_MIN would overflow, so that case is mapped to 0 before taking the absolute
    // value.
    const int32_t positive = signedHash == INT32_MIN ? 0 : (signedHash < 0 ? -signedHash : signedHash);
    return partitions > 0 ? positive % partitions : -1;
}

// Returns 0 when the topic is unknown or unreadable.
int LiveCluster::partitionCount(const QString& topic)
{
    const Handle cluster(m_bootstrap);
    int count = 0;
    inspectTopic(cluster.rk, topic, [&](const rd_kafka_metadata_topic_t& t) {
        count = t.partition_cnt;
        return true;
    });
    return count;
}

void LiveCluster::electPreferredLeaders(const QString& topic, int timeoutMs)
{
    // One deadline is shared by every step below. Once it has passed, remainingTime is 0, so each
    // later wait checks once and throws unless its condition already holds.
    const QDeadlineTimer deadline(timeoutMs);
    // The offsets topic exists once a group was asked for.
    if (topic == QLatin1String(offsetsTopic) && partitionCount(topic) == 0)
        coordinator(LiveKafka::uniqueName(QStringLiteral("tessaron-cluster-probe-")));
    // A preferred replica that has not caught up yet cannot lead.
    awaitLeaders(topic, true, int(deadline.remainingTime()));
#if RD_KAFKA_VERSION >= 0x020600ff
    const Handle admin(m_bootstrap);
    const QByteArray name = topic.toUtf8();
    auto preferred = [&] {
        bool all = false;
        inspectTopic(admin.rk, topic, [&](const rd_kafka_metadata_topic_t& t) {
            all = t.partition_cnt > 0;
            for (int p = 0; all && p < t.partition_cnt; ++p)
                all = t.partitions[p].replica_cnt > 0 && t.partitions[p].leader == t.partitions[p].replicas[0];
            return true;
        });
        return all;
    };
    awaitTrue(
        int(deadline.remainingTime()), "the preferred replicas of " + name.toStdString() + " were not elected", [&] {
            if (preferred())
                return true;
            // A new list covers every partition on each attempt. It is freed, along with the
            // election and the queue, before the next poll.
            rd_kafka_topic_partition_list_t* partitions = rd_kafka_topic_partition_list_new(1);
            const int count = partitionCount(topic);
            for (int32_t p = 0; p < count; ++p)
                rd_kafka_topic_partition_list_add(partitions, name.constData(), p);
            rd_kafka_ElectLeaders_t* election = rd_kafka_ElectLeaders_new(RD_KAFKA_ELECTION_TYPE_PREFERRED, partitions);
            rd_kafka_queue_t* queue = rd_kafka_queue_new(admin.rk);
            rd_kafka_ElectLeaders(admin.rk, election, nullptr, queue);
            // Partitions already led by their preferred replica answer ELECTION_NOT_NEEDED; the
            // metadata is the judge either way.
            if (rd_kafka_event_t* event = rd_kafka_queue_poll(queue, 15000))
                rd_kafka_event_destroy(event);
            rd_kafka_queue_destroy(queue);
            rd_kafka_ElectLeaders_destroy(election);
            rd_kafka_topic_partition_list_destroy(partitions);
            return false;
        });
    // Every leader must also run, without waiting for replicas to be in sync again.
    awaitLeaders(topic, false, int(deadline.remainingTime()));
#else
    throw std::runtime_error("this librdkafka cannot elect leaders (2.6 or newer can)");
#endif
}

// A group's coordinator is the leader of the offsets partition its name hashes to. Fresh names are
// drawn until one falls in a partition this node leads; with k of n partitions led, about n/k
// draws are expected.
QString LiveCluster::groupCoordinatedBy(int node, const QString& prefix)
{
    // With no offsets topic this is 0, so `led` stays empty and the call throws.
    const int partitions = partitionCount(QLatin1String(offsetsTopic));
    QList<int32_t> led;
    for (int32_t p = 0; p < partitions; ++p)
        if (leader(QLatin1String(offsetsTopic), p) == node)
            led << p;
    if (led.isEmpty())
        throw std::runtime_error("node " + std::to_string(node) + " leads no partition of the offsets topic");
    for (;;) {
        const QString group = LiveKafka::uniqueName(prefix);
        if (led.contains(offsetsPartition(group, partitions)))
            return group;
    }
}

// Each check opens a new lookup that may itself wait up to 15 s, on top of the 200 ms between
// checks.
void LiveCluster::awaitCoordinator(const QString& group, int node, int timeoutMs)
{
    awaitTrue(timeoutMs, "node " + std::to_string(node) + " does not coordinate " + group.toStdString(),
              [&] { return coordinator(group) == node; });
}

QList<int> LiveCluster::listedBy(const QString& group)
{
    const Handle cluster(m_bootstrap);
    const rd_kafka_group_list* list = nullptr;
    QList<int> nodes;
    // A partial answer is kept, so a node that is down does not empty the list. Any other error
    // gives an empty list.
    const rd_kafka_resp_err_t listed = rd_kafka_list_groups(cluster.rk, nullptr, &list, 10000);
    if (listed != RD_KAFKA_RESP_ERR_NO_ERROR && listed != RD_KAFKA_RESP_ERR__PARTIAL)
        return nodes;
    const QByteArray id = group.toUtf8();
    for (int i = 0; i < list->group_cnt; ++i)
        if (id == list->groups[i].group)
            nodes << list->groups[i].broker.id;
    rd_kafka_group_list_destroy(list);
    return nodes;
}

void LiveCluster::awaitListedOnlyBy(const QString& group, int node, int timeoutMs)
{
    awaitTrue(timeoutMs, "node " + std::to_string(node) + " is not alone to list " + group.toStdString(),
              [&] { return listedBy(group) == QList<int>{node}; });
}

void LiveCluster::createTopic(const QString& topic, int partitions, const QList<LiveKafka::Seed>& messages,
                              int minInSync)
{
    create(topic, partitions, {}, messages, minInSync);
}

void LiveCluster::createTopicOn(int node, const QString& topic, int partitions, const QList<LiveKafka::Seed>& messages)
{
    // Every partition gets one replica, on `node`.
    create(topic, partitions, QList<int>(partitions, node), messages);
}

void LiveCluster::createTopicOn(const QList<int>& nodes, const QString& topic, const QList<LiveKafka::Seed>& messages)
{
    // Partition p lives alone on nodes[p]. Repeated nodes put several partitions on the same node.
    create(topic, int(nodes.size()), nodes, messages);
}

void LiveCluster::create(const QString& topic, int partitions, const QList<int>& nodes,
                         const QList<LiveKafka::Seed>& messages, int minInSync)
{
    const Handle admin(m_bootstrap);
    char error[512] = {};
    rd_kafka_NewTopic_t* newTopic =
        rd_kafka_NewTopic_new(topic.toUtf8().constData(), partitions, -1, error, sizeof error);
    if (!newTopic)
        throw std::runtime_error(error);
    if (!nodes.isEmpty()) {
        for (int32_t p = 0; p < partitions; ++p) {
            // Single-replica topics get no min.insync.replicas; minInSync applies only to the
            // placed path.
            int32_t only = nodes[p];
            rd_kafka_NewTopic_set_replica_assignment(newTopic, p, &only, 1, error, sizeof error);
        }
    } else {
        // Placed, not left to the controller: a test knows which node each partition's leader is on.
        for (int32_t p = 0; p < partitions; ++p) {
            int32_t replicas[nodeCount];
            for (int r = 0; r < nodeCount; ++r)
                replicas[r] = (p + r) % nodeCount + 1;
            rd_kafka_NewTopic_set_replica_assignment(newTopic, p, replicas, nodeCount, error, sizeof error);
        }
        rd_kafka_NewTopic_set_config(newTopic, "min.insync.replicas", QByteArray::number(minInSync).constData());
    }
    // Kept for ever: seeds stamped long ago would otherwise age out under the test.
    rd_kafka_NewTopic_set_config(newTopic, "retention.ms", "-1");
    rd_kafka_queue_t* queue = rd_kafka_queue_new(admin.rk);
    rd_kafka_CreateTopics(admin.rk, &newTopic, 1, nullptr, queue);
    rd_kafka_event_t* event = rd_kafka_queue_poll(queue, 30000);
    rd_kafka_queue_destroy(queue);
    rd_kafka_NewTopic_destroy(newTopic);
    // Without an event, the error is a timeout with reason "no answer". Otherwise the event's
    // error wins, then the topic's own error and text; an existing topic therefore throws.
    rd_kafka_resp_err_t created = event ? rd_kafka_event_error(event) : RD_KAFKA_RESP_ERR__TIMED_OUT;
    std::string reason = event ? "" : "no answer";
    if (const rd_kafka_CreateTopics_result_t* result = event ? rd_kafka_event_CreateTopics_result(event) : nullptr) {
        size_t count = 0;
        const rd_kafka_topic_result_t** topics = rd_kafka_CreateTopics_result_topics(result, &count);
        if (created == RD_KAFKA_RESP_ERR_NO_ERROR && count > 0) {
            created = rd_kafka_topic_result_error(topics[0]);
            if (const char* text = rd_kafka_topic_result_error_string(topics[0]))
                reason = text;
        }
    }
    if (event)
        rd_kafka_event_destroy(event);
    if (created != RD_KAFKA_RESP_ERR_NO_ERROR)
        throw std::runtime_error("creating " + topic.toStdString() + ": " + rd_kafka_err2str(created) + " " + reason);
    // The seeds are produced only once every partition has a running leader and answers for its
    // offsets.
    awaitLeaders(topic, true);
    m_kafka.produce(topic, messages);
}

// For each partition, `count` seeds pair the partition with text "p<partition>-m<index>".
// Partitions 2 and count 2 give p0-m0, p0-m1, p1-m0, p1-m1, in that order.
QList<LiveKafka::Seed> LiveCluster::seeds(int partitions, int count)
{
    QList<LiveKafka::Seed> seeds;
    for (int p = 0; p < partitions; ++p)
        for (int i = 0; i < count; ++i)
            seeds.append({p, QStringLiteral("p%1-m%2").arg(p).arg(i).toUtf8()});
    return seeds;
}

} // namespace tessaron::testing
