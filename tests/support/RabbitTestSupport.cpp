/*
 * Creates a virtual host of its own on the node through the management API, signed in as guest,
 * and deletes it again when the object goes. Every call made while it lives goes through
 * request(), which waits for the outcome and turns a failure into std::runtime_error naming the
 * method and path. The destructor's delete only waits for its outcome and throws nothing.
 */
#include "support/RabbitTestSupport.h"

#include <QUuid>

#include <stdexcept>

namespace tessaron::testing {

QString ScratchVhost::nodeUrl() { return qEnvironmentVariable("TESSARON_TEST_RABBITMQ_URL"); }

// The initializers rely on the header's member order: m_path is encoded from m_broker.vhost, and
// m_admin is built from m_broker, so both need m_broker first.
ScratchVhost::ScratchVhost(const QString& url, const QString& prefix)
    : m_broker(rabbitBroker(url, prefix + QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("guest")))
    , m_path(RabbitClient::percentEncoded(m_broker.vhost))
    , m_admin(std::make_unique<OpenRabbitClient>(m_broker, QStringLiteral("guest"), 60000))
{
    m_broker.id = QUuid::createUuid();
    request(QStringLiteral("PUT"), QStringLiteral("/api/vhosts/") + m_path);
}

// The outcome is waited for but its error is dropped, so a failed delete never throws out of the
// destructor.
ScratchVhost::~ScratchVhost() { outcomeOf(m_admin->request(QStringLiteral("DELETE"), "/api/vhosts/" + m_path)); }

void ScratchVhost::declareQueue(const QString& name, const QByteArray& body)
{
    request(QStringLiteral("PUT"), "/api/queues/" + m_path + '/' + RabbitClient::percentEncoded(name), body);
}

void ScratchVhost::setPolicy(const QString& name, const QByteArray& body)
{
    request(QStringLiteral("PUT"), "/api/policies/" + m_path + '/' + RabbitClient::percentEncoded(name), body);
}

void ScratchVhost::deletePolicy(const QString& name)
{
    request(QStringLiteral("DELETE"), "/api/policies/" + m_path + '/' + RabbitClient::percentEncoded(name));
}

void ScratchVhost::request(const QString& method, const QString& path, std::optional<QByteArray> body)
{
    const auto outcome = outcomeOf(m_admin->request(method, path, body));
    if (outcome.error)
        throw std::runtime_error(QString(method + ' ' + path + ": " + outcome.error->message()).toStdString());
}

} // namespace tessaron::testing
