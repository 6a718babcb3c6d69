#pragma once

#include "TessaronCore/kafka/KafkaPairs.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QString>

#include <librdkafka/rdkafka.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tessaron::kafka {

// What the library reported about a reading handle's connections; its error callback writes it
// when a poll of the handle serves the reports. Handed to the library as the handle's opaque.
struct ConnectionNotes {
    struct Failure {
        int32_t code = 0;  // transport, name resolution, authentication or TLS
        QString text;      // the library's account, as reported
        quint64 count = 0; // failures reported so far
    };
    void noteFailure(int32_t code, const char* text);
    Failure lastFailure() const;

    // Whether every broker the handle knows of failed since the last answer. The library says so
    // itself only now and then (from 2.10 on it re-bootstraps instead, and a handle whose brokers
    // all refuse may never hear it), so each broker's reported failure counts as well: by its
    // address, so that one broker the library names twice (as a bootstrap address and by its id)
    // counts once, against the addresses the cluster last named (else the bootstrap addresses).
    // A broker that refused lately and has not answered since counts as failed, but only beside a
    // failure reported since the last answer.
    bool allBrokersDown() const;
    // Whether every broker the handle knows of refused the connection lately, one of them since the
    // last answer.
    bool allRefused() const;
    // Whether the broker at `address` ("host:port", or a host alone) refused a connection lately: a
    // node that is down, not one that hangs. Kept across answers of other brokers (the library
    // reports a broker that is still down only now and then) until it answers or the library
    // reports it up.
    bool refusedLately(const QString& address) const;
    void noteAllBrokersDown();
    // A lookup was answered: what failed before says nothing any more. `brokers`, when known, is
    // how many brokers the cluster named; `by`, when known, the address of the broker that answered.
    void answered(int brokers = 0, const QString& by = QString());
    // The library reports the broker at `address` up: connected and answering.
    void noteUp(const QString& address);
    // How many brokers the handle knows of before any answer: its bootstrap addresses.
    void setKnownBrokers(int brokers);
    // The brokers the cluster named in its last answer, by id, as "host:port"; `addresses` keeps
    // every broker's it ever named, to name one that has left since.
    void noteBrokers(const rd_kafka_metadata_t& metadata);
    QMap<int32_t, QString> brokers() const;
    QMap<int32_t, QString> addresses() const;
    // The handle's configuration, for a look at the cluster from a handle of its own.
    void setPairs(KafkaPairs pairs);
    KafkaPairs pairs() const;
    // A request of the reading handle got no answer while the cluster answers a handle of its own: a
    // broker hangs, and the library may go on sending to it after the cluster has handed its
    // partitions on. For a while after, every job gets a reading handle made afresh, which learns
    // from a broker that answers where each partition is led now.
    void noteUnanswered();
    bool unansweredLately() const;
    // The reading handle's coordinator for a group said the group is elsewhere: the library goes on
    // asking that broker while it answers, so the next job gets a reading handle made afresh.
    void noteCoordinatorElsewhere() { m_renewWanted = true; }
    bool takeRenewWanted() { return m_renewWanted.exchange(false); }

private:
    QStringList knownAddresses() const;
    bool refusedWhileLocked(const QString& address) const;

    mutable std::mutex m_lock;
    Failure m_failure;
    QHash<QString, bool> m_failing;       // addresses failed since the last answer: whether they refused
    QHash<QString, qint64> m_refusedAtMs; // on the steady clock
    int m_known = 1;
    bool m_libraryAllDown = false;
    QMap<int32_t, QString> m_brokers;
    QMap<int32_t, QString> m_addresses;
    KafkaPairs m_pairs;
    std::atomic<qint64> m_unansweredAtMs{0}; // on the steady clock; 0: never
    std::atomic<bool> m_renewWanted{false};
};

// The reader handle's notes, or nothing for other handles.
ConnectionNotes* connectionNotes(rd_kafka_t* rk);

// The brokers a metadata answer names, by id, as "host:port".
QMap<int32_t, QString> brokersOf(const rd_kafka_metadata_t& metadata);

} // namespace tessaron::kafka
