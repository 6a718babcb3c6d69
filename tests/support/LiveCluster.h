#pragma once

// A real Kafka cluster of three KRaft nodes on loopback (ids 1, 2 and 3, each broker and
// controller), started by the services wrapper when TESSARON_KAFKA_CLUSTER=1 and named by
// TESSARON_TEST_KAFKA_CLUSTER_BOOTSTRAP, TESSARON_TEST_KAFKA_CLUSTER_NODE<id> and
// TESSARON_TEST_KAFKA_CLUSTER_DIR. A test kills a node with SIGKILL and starts it again; the
// tests that do share one cluster, so their ctest entries carry the label kafka-cluster and the
// resource lock of the same name (given by tessaron_test). Every wait serves the thread's events
// meanwhile; a step that fails throws std::runtime_error.
//
//   auto cluster = LiveCluster::fromEnvironment();   // null: QSKIP
//   cluster->createTopic(name, 6, seeds);             // factor 3, min.insync.replicas=2
//   cluster->kill(2);                                 // SIGKILL
//   cluster->awaitLeaders(name);                      // leaders moved off node 2, answering
//   cluster->restart(2);                              // back in the cluster
//   cluster->awaitLeaders(name, true);                // node 2 in sync again
//
// Leaders and coordinators stay where the last kill left them (the cluster hands leadership back
// only every few minutes, at a moment no test chooses): a test that needs them somewhere puts them
// there first.
//
//   cluster->electPreferredLeaders(QLatin1String(LiveCluster::offsetsTopic)); // each node coordinates
//   const QString group = cluster->groupCoordinatedBy(2, prefix);           // its commits go to node 2
//   cluster->kafka().commitAsSimple(group, topic, offsets);
//   cluster->awaitListedOnlyBy(group, 2);                                    // node 2 alone answers for it

#include "support/LiveKafka.h"

#include "TessaronCore/model/Broker.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdint>
#include <memory>

#include <sys/types.h>

namespace tessaron::testing {

class LiveCluster {
public:
    static constexpr int nodeCount = 3;

    // The cluster the environment names; null when it names none, and the test should skip.
    static std::unique_ptr<LiveCluster> fromEnvironment();
    // `addresses`: each node's plaintext address by id. `folder` holds node-<id>/pid while node <id>
    // runs; creating node-<id>/start has the services start it again.
    LiveCluster(QByteArray bootstrap, QMap<int, QByteArray> addresses, QString folder);
    // Starts every node a test left down, so that the next test finds the cluster whole.
    ~LiveCluster();
    LiveCluster(const LiveCluster&) = delete;
    LiveCluster& operator=(const LiveCluster&) = delete;

    // Every node's address, comma-separated.
    QByteArray bootstrap() const { return m_bootstrap; }
    QByteArray address(int node) const { return m_addresses.value(node); }
    // A plaintext Kafka broker definition that reaches the whole cluster.
    Broker broker() const { return m_kafka.broker(); }
    // Seeding, groups and watermarks through the whole cluster.
    LiveKafka& kafka() { return m_kafka; }

    // The node's process; 0 while it is down.
    qint64 pid(int node) const;
    bool isUp(int node) const { return pid(node) > 0; }
    // SIGKILL: no orderly shutdown, no leadership handed on. Returns once the process has ended.
    void kill(int node);
    // Starts a node that is down (and every other that is down with it) and returns once it answers
    // and the cluster lists all three nodes again; a node that is up is left alone.
    void restart(int node);

    // Whether the cluster lists the node now (a node killed stays listed until it is fenced).
    bool inCluster(int node);
    // Waits until the cluster no longer lists the node (a node killed is fenced after six seconds):
    // from then on every partition it led has another leader or none.
    void awaitFenced(int node, int timeoutMs = 60000);
    // Waits until every partition of the topic has a leader on a node that is up, and that leader
    // gives the partition's watermarks (one just elected refuses until its high watermark caught
    // up). With `inSync`, until every replica on a node that is up is in sync as well (a restarted
    // node has caught up).
    void awaitLeaders(const QString& topic, bool inSync = false, int timeoutMs = 60000);
    // The node that leads the partition now (-1: none).
    int leader(const QString& topic, int32_t partition);
    // The node that coordinates the group now (-1: none answered).
    int coordinator(const QString& group);

    // The internal topic that holds the groups' commits; the leader of a group's partition of it
    // (offsetsPartition) coordinates the group.
    static constexpr const char* offsetsTopic = "__consumer_offsets";
    // The broker's own rule: the group id's Java string hash, made non-negative, modulo the count.
    static int32_t offsetsPartition(const QString& group, int partitions);
    // The topic's partition count now (0: not known to the cluster).
    int partitionCount(const QString& topic);
    // Hands every partition of the topic back to its first replica, once every replica is in sync,
    // and returns when those leaders answer. The offsets topic is made first if no group asked yet.
    void electPreferredLeaders(const QString& topic, int timeoutMs = 60000);
    // A fresh group id (`prefix` and a unique tail) whose coordinator is `node` now, as the group's
    // offsets partition is led by it; throws when that node leads no partition of the offsets topic.
    QString groupCoordinatedBy(int node, const QString& prefix);
    // Waits until the cluster names `node` as the group's coordinator.
    void awaitCoordinator(const QString& group, int node, int timeoutMs = 60000);
    // The nodes whose own listing of groups names the group now (its coordinator alone, once settled).
    QList<int> listedBy(const QString& group);
    // Waits until `node` alone lists the group.
    void awaitListedOnlyBy(const QString& group, int node, int timeoutMs = 60000);

    // `count` messages on each of `partitions` partitions, each naming its partition and place.
    static QList<LiveKafka::Seed> seeds(int partitions, int count);
    // A topic replicated on all three nodes with min.insync.replicas=2 (or as given), seeded and acknowledged
    // by all. Made with every node up, partition p is led by node p % 3 + 1: each leads one of three.
    void createTopic(const QString& topic, int partitions, const QList<LiveKafka::Seed>& messages, int minInSync = 2);
    // A topic whose every partition has one replica, on `node`: it goes offline with that node.
    void createTopicOn(int node, const QString& topic, int partitions, const QList<LiveKafka::Seed>& messages);
    // The same with partition p on nodes[p].
    void createTopicOn(const QList<int>& nodes, const QString& topic, const QList<LiveKafka::Seed>& messages);

private:
    // `nodes`: each partition's one node; none: factor 3, placed as `createTopic` says.
    void create(const QString& topic, int partitions, const QList<int>& nodes, const QList<LiveKafka::Seed>& messages,
                int minInSync = 2);
    QString nodeFile(int node, const char* name) const;

    QByteArray m_bootstrap;
    QMap<int, QByteArray> m_addresses;
    QString m_folder;
    LiveKafka m_kafka;
};

// A node stopped (SIGSTOP) for as long as this lives: it keeps its connections and takes requests
// but answers none. Resumed however the test ends.
struct Hung {
    qint64 pid;
    explicit Hung(qint64 node)
        : pid(node)
    {
        if (pid <= 0)
            return;
        ::kill(pid_t(pid), SIGSTOP);
        // A stop reaches each thread when it next runs: on a loaded machine a node's network thread
        // may answer one more request meanwhile. Hung means every thread stopped.
        QElapsedTimer clock;
        clock.start();
        while (!allStopped() && clock.elapsed() < 5000)
            QThread::msleep(5);
    }
    ~Hung()
    {
        if (pid > 0)
            ::kill(pid_t(pid), SIGCONT);
    }
    Hung(const Hung&) = delete;
    Hung& operator=(const Hung&) = delete;

private:
    bool allStopped() const
    {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& thread : threads) {
            QFile stat(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // it ended meanwhile
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'T';
            if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
                return false;
        }
        return true;
    }
};

} // namespace tessaron::testing
