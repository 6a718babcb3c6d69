#pragma once

#include "Tessaron/state/ClientFactory.h"

#include <memory>
#include <utility>

namespace tessaron {

// The live client of a session: a Kafka reader or a RabbitMQ client. The session owns it; its
// concerns are handed a copy for the operation they run.
class SessionConnection {
public:
    enum Kind { kafka, rabbit };
    static SessionConnection ofKafka(std::shared_ptr<KafkaReading> client)
    {
        return SessionConnection(std::move(client), nullptr);
    }
    static SessionConnection ofRabbit(std::shared_ptr<RabbitClient> client)
    {
        return SessionConnection(nullptr, std::move(client));
    }
    // Told by the client it holds, which is never null: a kind kept beside the clients is a field
    // GCC 14 takes for uninitialised when a copy comes out of a std::optional.
    Kind kind() const { return m_rabbit ? rabbit : kafka; }
    const std::shared_ptr<KafkaReading>& kafkaClient() const { return m_kafka; }
    const std::shared_ptr<RabbitClient>& rabbitClient() const { return m_rabbit; }
    // Which client this is, to tell a report of the current one from a late one of a replaced one.
    const void* identity() const
    {
        return m_rabbit ? static_cast<const void*>(m_rabbit.get()) : static_cast<const void*>(m_kafka.get());
    }

private:
    SessionConnection(std::shared_ptr<KafkaReading> k, std::shared_ptr<RabbitClient> r)
        : m_kafka(std::move(k))
        , m_rabbit(std::move(r))
    { }
    std::shared_ptr<KafkaReading> m_kafka;
    std::shared_ptr<RabbitClient> m_rabbit;
};

} // namespace tessaron
