/*
 * Keeps what the library reported about a reading handle's connections and answers whether the
 * cluster looks down. noteFailure records each failure under the address it names, and answered
 * and noteUp clear it again. allBrokersDown and allRefused weigh these failures against the
 * brokers the cluster last named, else the bootstrap addresses, all compared in fullAddress form.
 * One mutex guards the state, and every public method takes it, since error callbacks and readers
 * may run on different threads.
 */
#include "TessaronCore/kafka/ConnectionNotes.h"

#include "TessaronCore/kafka/ConnectionCause.h"

#include <algorithm>
#include <chrono>

namespace tessaron::kafka {

namespace {

qint64 steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ConnectionNotes::noteFailure(int32_t code, const char* text)
{
    Failure failure{code, QString::fromUtf8(text ? text : ""), 0};
    // "127.0.0.1:9092/1: Connect to … failed": the library names the broker before the account.
    const qsizetype colon = failure.text.indexOf(QStringLiteral(": "));
    const QString address = colon > 0 ? brokerAddress(failure.text.left(colon)) : QString();
    // Whether the failure is a refusal follows from the sentence connectionCause picks, worked out
    // before the lock is taken.
    const bool refused =
        connectionCause(code, failure.text).sentence.isOf("nothing accepts connections at that address");
    const std::lock_guard<std::mutex> hold(m_lock);
    // The count goes on across answers, because answered never resets m_failure.
    failure.count = m_failure.count + 1;
    m_failure = std::move(failure);
    // A later failure of another kind overwrites the refused flag and drops that address's refusal
    // time.
    m_failing.insert(address, refused);
    if (refused)
        m_refusedAtMs.insert(address, steadyNowMs());
    else
        m_refusedAtMs.remove(address);
}

namespace {
// Longer than the library keeps quiet about a broker that fails the same way again.
constexpr qint64 refusedLatelyMs = 60000;
} // namespace

QStringList ConnectionNotes::knownAddresses() const
{
    QStringList known;
    // The caller holds m_lock. Normalizing and then deduplicating makes one broker that is named
    // twice count once.
    for (const QString& address : m_brokers.isEmpty() ? bootstrapAddresses(m_pairs) : m_brokers.values())
        if (const QString full = fullAddress(address); !known.contains(full))
            known.append(full);
    return known;
}

// The caller holds m_lock. A refusal at 10000 ms on the steady clock counts until 69999 ms.
bool ConnectionNotes::refusedWhileLocked(const QString& address) const
{
    const auto at = m_refusedAtMs.constFind(address);
    return at != m_refusedAtMs.cend() && steadyNowMs() - *at < refusedLatelyMs;
}

bool ConnectionNotes::allBrokersDown() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_libraryAllDown)
        return true;
    const QStringList known = knownAddresses();
    // With no addresses known, the number of failing addresses is set against m_known: with
    // m_known at 3 and two addresses failing, the answer is false.
    if (known.isEmpty())
        return !m_failing.isEmpty() && m_failing.size() >= m_known;
    // A broker that refused lately is down still: the library reports the same refusal again only
    // now and then. An answer since says the cluster is up until a broker fails again.
    return !m_failing.isEmpty() && std::all_of(known.cbegin(), known.cend(), [&](const QString& address) {
        // Here any failure counts, whether it was a refusal or not.
        return m_failing.contains(address) || refusedWhileLocked(address);
    });
}

bool ConnectionNotes::allRefused() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    const QStringList known = knownAddresses();
    return !known.isEmpty() && !m_failing.isEmpty()
        && std::all_of(known.cbegin(), known.cend(),
                       [&](const QString& address) { return m_failing.value(address) || refusedWhileLocked(address); });
}

bool ConnectionNotes::refusedLately(const QString& address) const
{
    const QString full = fullAddress(address);
    const std::lock_guard<std::mutex> hold(m_lock);
    return refusedWhileLocked(full);
}

void ConnectionNotes::noteAllBrokersDown()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_libraryAllDown = true;
}

void ConnectionNotes::answered(int brokers, const QString& by)
{
    const QString full = fullAddress(by);
    const std::lock_guard<std::mutex> hold(m_lock);
    // Only the answering broker's refusal time is cleared below, so the others still count through
    // refusedWhileLocked.
    m_libraryAllDown = false;
    m_failing.clear();
    // A count of 0 or less leaves the earlier count standing.
    if (brokers > 0)
        m_known = brokers;
    m_refusedAtMs.remove(full);
}

void ConnectionNotes::noteUp(const QString& address)
{
    const QString full = fullAddress(address);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_failing.remove(full);
    m_refusedAtMs.remove(full);
}

void ConnectionNotes::setKnownBrokers(int brokers)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // Clamped so that 0 becomes 1: at least one failure is then needed before every broker counts
    // as down.
    m_known = std::max(brokers, 1);
}

QMap<int32_t, QString> brokersOf(const rd_kafka_metadata_t& metadata)
{
    QMap<int32_t, QString> brokers;
    for (int i = 0; i < metadata.broker_cnt; ++i) {
        // An IPv6 host in brackets, as an address is written.
        const QString host = QString::fromUtf8(metadata.brokers[i].host ? metadata.brokers[i].host : "");
        // An IPv6 host "::1" on port 9092 becomes "[::1]:9092". A repeated id keeps the later
        // address.
        brokers.insert(metadata.brokers[i].id,
                       (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))
                            ? QLatin1Char('[') + host + QLatin1Char(']')
                            : host)
                           + QLatin1Char(':') + QString::number(metadata.brokers[i].port));
    }
    return brokers;
}

void ConnectionNotes::noteBrokers(const rd_kafka_metadata_t& metadata)
{
    QMap<int32_t, QString> brokers = brokersOf(metadata);
    const std::lock_guard<std::mutex> hold(m_lock);
    // insert merges the maps, so ids that are no longer named keep their last address, while
    // m_brokers is replaced whole.
    m_addresses.insert(brokers);
    m_brokers = std::move(brokers);
}

QMap<int32_t, QString> ConnectionNotes::addresses() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_addresses;
}

QMap<int32_t, QString> ConnectionNotes::brokers() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_brokers;
}

void ConnectionNotes::setPairs(KafkaPairs pairs)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_pairs = std::move(pairs);
}

KafkaPairs ConnectionNotes::pairs() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_pairs;
}

ConnectionNotes::Failure ConnectionNotes::lastFailure() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_failure;
}

ConnectionNotes* connectionNotes(rd_kafka_t* rk)
{
    // Only the reader's consumer handle carries notes as its opaque; the writer's opaque is its
    // own state, and other consumer handles have none.
    if (!rk || rd_kafka_type(rk) != RD_KAFKA_CONSUMER)
        return nullptr;
    // This relies on the reader's consumer handle having been made with ConnectionNotes as its
    // opaque.
    return static_cast<ConnectionNotes*>(rd_kafka_opaque(rk));
}

} // namespace tessaron::kafka
