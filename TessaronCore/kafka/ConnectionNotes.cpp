#include "TessaronCore/kafka/ConnectionNotes.h"

#include <algorithm>

namespace tessaron::kafka {

void ConnectionNotes::noteFailure(int32_t code, const char* text)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_failure.code = code;
    m_failure.text = QString::fromUtf8(text ? text : "");
    ++m_failure.count;
    // "127.0.0.1:9092/1: Connect to … failed": the library names the broker before the account.
    const qsizetype colon = m_failure.text.indexOf(QStringLiteral(": "));
    m_failing.insert(colon > 0 ? m_failure.text.left(colon) : QString());
}

bool ConnectionNotes::allBrokersDown() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_libraryAllDown || (!m_failing.isEmpty() && m_failing.size() >= m_known);
}

void ConnectionNotes::noteAllBrokersDown()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_libraryAllDown = true;
}

void ConnectionNotes::answered(int brokers)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_libraryAllDown = false;
    m_failing.clear();
    if (brokers > 0)
        m_known = brokers;
}

void ConnectionNotes::setKnownBrokers(int brokers)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_known = std::max(brokers, 1);
}

QMap<int32_t, QString> brokersOf(const rd_kafka_metadata_t& metadata)
{
    QMap<int32_t, QString> brokers;
    for (int i = 0; i < metadata.broker_cnt; ++i)
        brokers.insert(metadata.brokers[i].id,
                       QString::fromUtf8(metadata.brokers[i].host ? metadata.brokers[i].host : "") + QLatin1Char(':')
                           + QString::number(metadata.brokers[i].port));
    return brokers;
}

void ConnectionNotes::noteBrokers(const rd_kafka_metadata_t& metadata)
{
    QMap<int32_t, QString> brokers = brokersOf(metadata);
    const std::lock_guard<std::mutex> hold(m_lock);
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
    return static_cast<ConnectionNotes*>(rd_kafka_opaque(rk));
}

} // namespace tessaron::kafka
