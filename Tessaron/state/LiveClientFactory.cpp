/*
 * Builds the production clients behind ClientFactory: a KafkaClient for reading, a RabbitClient, a
 * KafkaWriter for writing, and a registry decoder wrapping the schema registry client when that
 * client's header is present at build time. Callers reach it through live(), which hands every
 * caller the same factory. Without the registry header makeRegistry always yields null, so callers
 * must allow for a session with no registry.
 */
#include "Tessaron/state/ClientFactory.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/kafka/KafkaWriter.h"

#if __has_include("TessaronCore/avro/SchemaRegistryClient.h")
#include "TessaronCore/avro/SchemaRegistryClient.h"
// Set only when the header exists, so the registry code below is compiled in just those builds.
#define TESSARON_HAS_REGISTRY 1
#endif

namespace tessaron {

namespace {

#ifdef TESSARON_HAS_REGISTRY
// The registry client reports failures as values; the session only needs the decoding or the
// failure's sentence (kept as what it means, so it is drawn again in another language).
class LiveRegistry final : public RegistryDecoding {
public:
    explicit LiveRegistry(std::shared_ptr<SchemaRegistryClient> client)
        : m_client(std::move(client))
    { }
    QCoro::Task<Result> decode(QByteArray payload) override
    {
        // The client is a QObject of the main thread; it stays alive while this decode runs.
        auto client = m_client;
        // The result holds either the decoded form or a Failure, and each is passed on as a
        // Result.
        SchemaRegistryClient::Result result = co_await client->decode(payload);
        if (auto* decoded = std::get_if<Message::Decoded>(&result))
            co_return Result(std::move(*decoded));
        co_return Result(std::get<SchemaRegistryClient::Failure>(result).said());
    }
    void startRead() override { m_client->forgetOutage(); }

private:
    std::shared_ptr<SchemaRegistryClient> m_client;
};
#endif

class LiveClientFactory final : public ClientFactory {
public:
    std::shared_ptr<KafkaReading> makeKafka(const Broker& broker, const std::optional<QString>& password,
                                            const std::optional<QString>& clientKeyPassword, int32_t timeoutMs) override
    {
        return std::make_shared<KafkaClient>(broker, password, clientKeyPassword, timeoutMs);
    }

    std::shared_ptr<RabbitClient> makeRabbit(const Broker& broker, const std::optional<QString>& password,
                                             const std::optional<QString>& clientKeyPassword,
                                             int32_t timeoutMs) override
    {
        // RabbitClient takes the time-out before the client key password, unlike the other
        // constructors here.
        return std::make_shared<RabbitClient>(broker, password, timeoutMs, clientKeyPassword);
    }

    std::shared_ptr<KafkaWriting> makeWriter(const Broker& broker, const std::optional<QString>& password,
                                             const std::optional<QString>& clientKeyPassword,
                                             int32_t timeoutMs) override
    {
        return std::make_shared<KafkaWriter>(broker, password, clientKeyPassword, timeoutMs);
    }

    std::shared_ptr<RegistryDecoding> makeRegistry(const QString& url, const QString& username,
                                                   const std::optional<QString>& password, int32_t timeoutMs) override
    {
#ifdef TESSARON_HAS_REGISTRY
        std::shared_ptr<SchemaRegistryClient> client = SchemaRegistryClient::create(url, username, password, timeoutMs);
        // A registry client that could not be created gives null, the same answer as a build
        // without the registry.
        if (!client)
            return nullptr;
        return std::make_shared<LiveRegistry>(std::move(client));
#else
        Q_UNUSED(url)
        Q_UNUSED(username)
        Q_UNUSED(password)
        Q_UNUSED(timeoutMs)
        return nullptr;
#endif
    }
};

} // namespace

std::shared_ptr<ClientFactory> ClientFactory::live()
{
    // A function-local static: built on the first call, with thread-safe initialization under
    // C++11, and shared by every later call.
    static const std::shared_ptr<ClientFactory> factory = std::make_shared<LiveClientFactory>();
    return factory;
}

} // namespace tessaron
