// The queue operations of the RabbitMQ client; the requests themselves are in RabbitClient.cpp.
#include "TessaronCore/rabbit/RabbitClient.h"

#include "TessaronCore/rabbit/RabbitAnswer.h"
#include "TessaronCore/rabbit/RabbitConnection.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace tessaron {

namespace {

// The management API's web server drops "." and ".." path segments after decoding them, escaped
// (%2E) or not, so a request cannot name an object called so: it would reach another resource.
bool isDotSegment(const QString& name) { return name == QLatin1String(".") || name == QLatin1String(".."); }

// Only the server's own names reach a regular expression here; "." is the one special character.
QString exactNamePattern(const QString& name)
{
    QString pattern = name;
    pattern.replace(QLatin1String("."), QLatin1String("\\."));
    return QLatin1Char('^') + pattern + QLatin1Char('$');
}

LocalText notTheManagementAPI()
{
    return LocalText::of("This port answers, but not like the RabbitMQ management API. Check the address and the port "
                         "(15672 by default).");
}

// The answer of a request about one queue; a 404 there is the queue gone since it was listed (a
// missing virtual host says so itself), told with `gone`.
QCoro::Task<QByteArray> queueAnswer(QCoro::Task<QByteArray> task, LocalText gone)
{
    try {
        co_return co_await std::move(task);
    } catch (const KafkaError& error) {
        if (RabbitAnswer::isNotFound(error))
            throw KafkaError(RabbitClient::goneCode, gone);
        throw;
    }
}

LocalText missingQueue(const QString& queue)
{
    return LocalText::of("there is no queue %@ on this broker, so nothing was filed", L10n::isolated(queue));
}

// A queue the broker has not (goneCode) is told as missing, so nothing was filed; any other
// failure of the question passes as it came.
QCoro::Task<> missingQueueSaid(QCoro::Task<QJsonObject> asking, QString queue)
{
    try {
        co_await std::move(asking);
    } catch (const KafkaError& error) {
        if (error.code() != RabbitClient::goneCode)
            throw;
        throw KafkaError(RabbitClient::goneCode, missingQueue(queue));
    }
}

} // namespace

void RabbitClient::refuseUnaddressableVhost() const
{
    if (isDotSegment(m_connection->vhost))
        throw KafkaError(
            -1,
            LocalText::of("The RabbitMQ management API cannot address a virtual host named \u201c%@\u201d: its "
                          "web server drops that name from every request's address, so I can't browse it "
                          "here.",
                          m_connection->vhost));
}

QCoro::Task<RabbitClient::QueueListing> RabbitClient::queuesWithConsumers()
{
    refuseUnaddressableVhost();
    // Only the columns the program uses, a page at a time: every field of every queue would make a
    // virtual host of many queues pass the answer bound, and take the server long to write.
    const QString listPath = QStringLiteral("/api/queues/") + percentEncoded(m_connection->vhost)
        + QStringLiteral("?columns=") + QLatin1String(listedColumns) + QStringLiteral("&sort=name&page_size=")
        + QString::number(listingPageSize) + QStringLiteral("&page=");
    // The pages go on after this client may be gone: they hold the connection, never the client.
    const std::shared_ptr<Connection> connection = m_connection;
    QueueListing listing;
    QSet<QString> seen;
    std::optional<int64_t> firstTotal;
    std::optional<int64_t> lastTotal;
    for (int64_t page = 1, pages = 1; page <= pages; ++page) {
        auto task =
            send(connection, QStringLiteral("GET"), listPath + QString::number(page), std::nullopt, Once::resendable);
        QByteArray answer;
        try {
            answer = co_await std::move(task);
        } catch (const KafkaError& error) {
            // Queues deleted since the first page leave fewer pages: the server refuses a page past
            // its last one with 400; what moved onto the pages already asked is missing.
            if (page > 1 && error.code() == 400) {
                listing.mayBeIncomplete = true;
                break;
            }
            throw;
        }
        std::optional<RabbitAnswer::QueuePage> parsed = RabbitAnswer::queuePage(answer);
        if (!parsed)
            throw KafkaError(-1, notTheManagementAPI());
        // A server without paging answers the whole list at once; each page says how many there
        // are now.
        pages = std::min<int64_t>(parsed->pageCount, maxListingPages);
        if (parsed->pageCount > maxListingPages)
            listing.mayBeIncomplete = true;
        if (page == 1)
            firstTotal = parsed->totalCount;
        else if (parsed->totalCount != firstTotal)
            listing.mayBeIncomplete = true;
        lastTotal = parsed->totalCount;
        for (const Topic& queue : std::as_const(parsed->queues.queues)) {
            // Met again on a later page: the pages moved under it.
            if (seen.contains(queue.name)) {
                listing.mayBeIncomplete = true;
                continue;
            }
            seen.insert(queue.name);
            listing.queues.append(queue);
            if (const auto consumers = parsed->queues.consumers.constFind(queue.name);
                consumers != parsed->queues.consumers.cend())
                listing.consumers.insert(queue.name, *consumers);
        }
        if (parsed->queues.queues.isEmpty())
            break;
    }
    if (lastTotal && *lastTotal != listing.queues.size())
        listing.mayBeIncomplete = true;
    std::stable_sort(listing.queues.begin(), listing.queues.end(),
                     [](const Topic& a, const Topic& b) { return TextRules::precedes(a.name, b.name); });
    co_return listing;
}

LocalText RabbitClient::QueueListing::incompleteNote()
{
    return LocalText::of("Queues were created or deleted while the list was read page by page, so some may be missing "
                         "from it. Refresh to list them again.");
}

QCoro::Task<QList<Topic>> RabbitClient::queues()
{
    auto task = queuesWithConsumers();
    QueueListing listing = co_await std::move(task);
    co_return std::move(listing.queues);
}

QCoro::Task<QList<QueueBinding>> RabbitClient::bindings(QString queue)
{
    refuseUnaddressableVhost();
    if (isDotSegment(queue)) {
        // The virtual host's bindings (the default exchange's included), those of this queue kept.
        auto all =
            request(QStringLiteral("GET"), QStringLiteral("/api/bindings/") + percentEncoded(m_connection->vhost));
        const QByteArray answer = co_await std::move(all);
        const QJsonDocument document = QJsonDocument::fromJson(answer);
        if (!RabbitAnswer::isArrayOfObjects(answer))
            throw KafkaError(-1, notTheManagementAPI());
        QJsonArray own;
        for (const QJsonValue& binding : document.array()) {
            const QJsonObject object = binding.toObject();
            if (object.value(QLatin1String("destination")).toString() == queue
                && object.value(QLatin1String("destination_type")).toString() == QLatin1String("queue"))
                own.append(object);
        }
        co_return RabbitAnswer::bindings(QJsonDocument(own).toJson(QJsonDocument::Compact));
    }
    auto task = request(QStringLiteral("GET"), queuePath(queue) + QStringLiteral("/bindings"));
    const QByteArray answer = co_await std::move(task);
    if (!RabbitAnswer::isArrayOfObjects(answer))
        throw KafkaError(-1, notTheManagementAPI());
    co_return RabbitAnswer::bindings(answer);
}

std::optional<LocalText> RabbitClient::QueueReadCost::refusalMeant() const
{
    if (type == QLatin1String("stream"))
        return LocalText::of(
            "This is a stream queue. The management API cannot read a stream without disturbing it, so I "
            "won't read it here.");
    if (type == QLatin1String("quorum") && deliveryLimit && serverDefaultLimit)
        return LocalText::of("This quorum queue has RabbitMQ's default delivery limit of %d. Every read counts as a "
                             "delivery: RabbitMQ keeps a message through %d reads and drops or dead-letters it on the "
                             "next. I won't read it. A policy with \u201cdelivery-limit\u201d set to -1 would lift the "
                             "limit.",
                             *deliveryLimit, *deliveryLimit);
    if (type == QLatin1String("quorum") && deliveryLimit)
        return LocalText::of(
            "This quorum queue has a delivery limit of %d. Every read counts as a delivery: RabbitMQ "
            "keeps a message through %d reads and drops or dead-letters it on the next. I won't read it.",
            *deliveryLimit, *deliveryLimit);
    return std::nullopt;
}

std::optional<QString> RabbitClient::QueueReadCost::refusal() const
{
    const std::optional<LocalText> meant = refusalMeant();
    return meant ? std::optional(meant->text()) : std::nullopt;
}

bool RabbitClient::QueueReadCost::raisesDeliveryCount() const
{
    return type == QLatin1String("quorum") && !deliveryLimit;
}

QCoro::Task<QJsonObject> RabbitClient::queueObject(QString queue, QString columns)
{
    refuseUnaddressableVhost();
    const QString suffix = columns.isEmpty() ? QString() : QStringLiteral("columns=") + columns;
    QJsonObject object;
    if (isDotSegment(queue)) {
        // Asked of the listing, filtered to this one name.
        auto task = request(QStringLiteral("GET"),
                            QStringLiteral("/api/queues/") + percentEncoded(m_connection->vhost)
                                + QStringLiteral("?page=1&page_size=100&use_regex=true&name=")
                                + percentEncoded(exactNamePattern(queue)));
        const QByteArray answer = co_await std::move(task);
        const QJsonDocument document = QJsonDocument::fromJson(answer);
        if (!document.isObject() || !document.object().value(QLatin1String("items")).isArray())
            throw KafkaError(-1, notTheManagementAPI());
        bool found = false;
        for (const QJsonValue& item : document.object().value(QLatin1String("items")).toArray()) {
            if (item.toObject().value(QLatin1String("name")).toString() == queue) {
                object = item.toObject();
                found = true;
            }
        }
        if (!found)
            throw KafkaError(goneCode, queueGone(queue));
        co_return object;
    }
    auto task =
        request(QStringLiteral("GET"), queuePath(queue) + (suffix.isEmpty() ? QString() : QLatin1Char('?') + suffix));
    const QByteArray answer = co_await queueAnswer(std::move(task), queueGone(queue));
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        throw KafkaError(-1, notTheManagementAPI());
    co_return document.object();
}

LocalText RabbitClient::queueGone(const QString& queue)
{
    return LocalText::of("the queue \u201c%@\u201d no longer exists on the broker", queue);
}

QCoro::Task<RabbitClient::QueueReadCost> RabbitClient::readCost(QString queue)
{
    const std::shared_ptr<Connection> connection = m_connection;
    auto task = queueObject(queue, QString());
    const QJsonObject object = co_await std::move(task);
    auto costTask = costOf(connection, object);
    co_return co_await std::move(costTask);
}

QCoro::Task<RabbitClient::QueueReadCost> RabbitClient::costOf(std::shared_ptr<Connection> connection,
                                                              QJsonObject object)
{
    QueueReadCost cost;
    if (const QJsonValue type = object.value(QLatin1String("type")); type.isString() && !type.toString().isEmpty())
        cost.type = type.toString();
    if (cost.type != QLatin1String("quorum"))
        co_return cost;

    // The queue argument and the policy both apply; the smaller one wins. A negative limit
    // (RabbitMQ 4's way of saying "none") lifts it.
    std::optional<int64_t> declared;
    bool unlimited = false;
    const QJsonValue candidates[] = {
        object.value(QLatin1String("arguments")).toObject().value(QLatin1String("x-delivery-limit")),
        object.value(QLatin1String("effective_policy_definition")).toObject().value(QLatin1String("delivery-limit")),
    };
    for (const QJsonValue& candidate : candidates) {
        const std::optional<int64_t> value = RabbitAnswer::integer(candidate);
        if (!value)
            continue;
        if (*value < 0)
            unlimited = true;
        else
            declared = declared ? std::min(*declared, *value) : *value;
    }
    if (declared) {
        cost.deliveryLimit = declared;
        co_return cost;
    }
    if (unlimited)
        co_return cost;

    if (!connection->serverMajor) {
        auto overviewTask =
            send(connection, QStringLiteral("GET"), QStringLiteral("/api/overview"), std::nullopt, Once::resendable);
        const QByteArray overview = co_await std::move(overviewTask);
        const QString version =
            QJsonDocument::fromJson(overview).object().value(QLatin1String("rabbitmq_version")).toString();
        connection->serverMajor = version.section(QLatin1Char('.'), 0, 0).toInt();
    }
    if (*connection->serverMajor >= 4)
        cost.deliveryLimit = defaultQuorumDeliveryLimit;
    cost.serverDefaultLimit = cost.deliveryLimit.has_value();
    co_return cost;
}

QCoro::Task<std::optional<int64_t>> RabbitClient::depth(QString queue)
{
    auto task = queueObject(queue, QStringLiteral("name,messages"));
    const QJsonObject object = co_await std::move(task);
    co_return RabbitAnswer::integer(object.value(QLatin1String("messages")));
}

RabbitClient::ReadRequest RabbitClient::readRequest(int64_t limit, std::optional<int64_t> messages,
                                                    std::optional<int64_t> bytes, std::optional<qint64> propertyBytes)
{
    const int64_t count = std::max<int64_t>(limit, 0);
    // The messages the read will most likely take, each with properties like last time's.
    const int64_t taken = messages && *messages >= 0 ? std::min(count, *messages) : count;
    const qint64 perMessage = std::max<qint64>(propertyBytes.value_or(defaultPropertyBytes), 0);
    const bool propertiesFit = perMessage == 0 || taken <= readBudget / perMessage;
    // Known from a read of this queue: taking them only to fail would disturb them for nothing.
    if (propertyBytes && !propertiesFit)
        return {count, 0, true};
    const qint64 payloadRoom = propertiesFit ? readBudget - taken * perMessage : 0;
    // When the queue's counted payloads fit together, nothing is cut. The statistics lag the queue
    // by a few seconds: a burst of large messages since they counted is cut by the reader instead.
    if (messages && *messages > 0 && bytes && *bytes >= 0 && *bytes <= payloadRoom)
        return {count, payloadRoom};
    // Otherwise every message asked for gets an equal share of the room, the uncounted ones too:
    // a share of only the counted messages could let the rest pass it many times over.
    return {count, std::max<qint64>(1024, payloadRoom / std::max<int64_t>(count, 1))};
}

QCoro::Task<QList<Message>> RabbitClient::read(QString queue, int64_t limit)
{
    refuseUnaddressableVhost();
    // Its get has no other address; nothing is taken.
    if (isDotSegment(queue))
        throw KafkaError(
            -1,
            LocalText::of("The RabbitMQ management API cannot address a queue named \u201c%@\u201d: its web "
                          "server drops that name from the request's address, so I can't read it here.",
                          queue));
    const std::shared_ptr<Connection> connection = m_connection;
    const QString getPath = queuePath(queue) + QStringLiteral("/get");
    // A read takes every message once; on some queues that is more than a requeue. Only what the
    // cost and the budget need is asked, so that the check costs the server little.
    auto objectTask = queueObject(queue, QLatin1String(readCostColumns));
    const QJsonObject object = co_await std::move(objectTask);
    auto costTask = costOf(connection, object);
    const QueueReadCost cost = co_await std::move(costTask);
    if (const std::optional<QString> refusal = cost.refusal())
        throw KafkaError(-1, *refusal);

    const std::optional<qint64> learnt = connection->propertyBytes.contains(queue)
        ? std::optional<qint64>(connection->propertyBytes.value(queue))
        : std::nullopt;
    // Payloads are cut only where the queue's payloads and properties would not fit whole: every
    // byte of the answer comes after the server has taken the messages.
    const ReadRequest request =
        readRequest(limit, RabbitAnswer::integer(object.value(QLatin1String("messages"))),
                    RabbitAnswer::integer(object.value(QLatin1String("message_bytes"))), learnt);
    if (request.refused)
        throw KafkaError(-1,
                         LocalText::of("The messages of this queue carried about %lld bytes of headers and properties "
                                       "each at the last read: %lld of them would not fit the %lld MB one read may "
                                       "hold, so I won't take them. Lower the message limit to read this queue.",
                                       qint64(*learnt), qint64(request.count), qint64(readBudget / (1024 * 1024))));

    QJsonObject body;
    body.insert(QLatin1String("count"), qint64(request.count));
    body.insert(QLatin1String("ackmode"), QStringLiteral("ack_requeue_true"));
    // Base64 costs every payload the same third more, whatever its bytes; text would cost a control
    // byte six characters, and need a copy to read it.
    body.insert(QLatin1String("encoding"), QStringLiteral("base64"));
    body.insert(QLatin1String("truncate"), request.truncate);
    // The answer is read as it arrives: what is held is the messages, within the budget, never the
    // answer itself, so no answer is too large after the server has taken the messages.
    auto reader = std::make_shared<RabbitAnswer::MessageReader>(queue, request.count, readBudget);
    auto sink = [reader](QByteArrayView bytes) -> std::optional<KafkaError> {
        if (reader->feed(bytes))
            return std::nullopt;
        return KafkaError(-1, QString()); // told below, from the reader's fault
    };
    // Never sent twice: each time the server receives it, it takes and requeues the messages.
    auto task = send(connection, QStringLiteral("POST"), getPath, QJsonDocument(body).toJson(QJsonDocument::Compact),
                     Once::read, sink);
    try {
        co_await queueAnswer(std::move(task), queueGone(queue));
    } catch (const KafkaError& error) {
        if (reader->fault() == RabbitAnswer::MessageReader::Fault::none)
            throw;
    }
    if (reader->fault() == RabbitAnswer::MessageReader::Fault::none)
        reader->finish();
    if (const std::optional<qint64> perMessage = reader->propertiesPerMessage())
        connection->propertyBytes.insert(queue, *perMessage);
    switch (reader->fault()) {
    case RabbitAnswer::MessageReader::Fault::none:
        break;
    case RabbitAnswer::MessageReader::Fault::notAnArrayOfObjects:
        throw KafkaError(-1, notTheManagementAPI());
    case RabbitAnswer::MessageReader::Fault::propertiesPassBudget:
        // The server took and requeued them; the next read is refused before it takes anything.
        throw KafkaError(
            uncertainCode,
            LocalText::of("The headers and properties of these messages alone pass the %lld MB one read may "
                          "hold, so they were taken and put back but can't be shown. Lower the message limit "
                          "to read this queue.",
                          qint64(readBudget / (1024 * 1024))),
            true);
    }
    co_return reader->takeMessages();
}

QCoro::Task<> RabbitClient::publish(QString queue, QByteArray payload, QMap<QString, QString> headers, QString mandate)
{
    refuseUnaddressableVhost();
    // The default exchange drops a message for a queue that does not exist and says only that it
    // routed it nowhere: the queue is asked first, so nothing is sent where it would be lost.
    auto asking = queueObject(queue, QStringLiteral("name"));
    co_await missingQueueSaid(std::move(asking), queue);
    headers.insert(QStringLiteral("tessaron-reason"), mandate);
    QJsonObject headerObject;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        headerObject.insert(it.key(), it.value());

    QJsonObject body;
    // Persistent, so that a message filed into a durable queue survives a broker restart.
    body.insert(QLatin1String("properties"),
                QJsonObject{{QStringLiteral("headers"), headerObject}, {QStringLiteral("delivery_mode"), 2}});
    body.insert(QLatin1String("routing_key"), queue);
    // Text travels as text; anything that is not UTF-8 as Base64, so every byte arrives as given.
    if (const std::optional<QString> text = TextRules::strictUtf8(payload)) {
        body.insert(QLatin1String("payload"), *text);
        body.insert(QLatin1String("payload_encoding"), QStringLiteral("string"));
    } else {
        body.insert(QLatin1String("payload"), QString::fromLatin1(payload.toBase64()));
        body.insert(QLatin1String("payload_encoding"), QStringLiteral("base64"));
    }

    const QString path = QStringLiteral("/api/exchanges/") + percentEncoded(m_connection->vhost) + QLatin1Char('/')
        + percentEncoded(QStringLiteral("amq.default")) + QStringLiteral("/publish");
    // Never sent twice: a publish whose answer is lost is reported as uncertain instead.
    auto task = send(m_connection, QStringLiteral("POST"), path, QJsonDocument(body).toJson(QJsonDocument::Compact),
                     Once::publish);
    const QByteArray answer = co_await std::move(task);
    if (!RabbitAnswer::isPublishAnswer(answer))
        throw KafkaError(-1, notTheManagementAPI());
    if (!RabbitAnswer::routedNowhere(answer))
        co_return;
    // Deleted since it was asked, most likely: asked again, the broker says whether it is gone.
    bool gone = false;
    try {
        auto askingAgain = queueObject(queue, QStringLiteral("name"));
        co_await std::move(askingAgain);
    } catch (const KafkaError& error) {
        gone = error.code() == goneCode;
    }
    if (gone)
        throw KafkaError(goneCode, missingQueue(queue));
    throw KafkaError(
        -1, LocalText::of("the broker accepted the message but routed it nowhere — is %@ still declared?", queue));
}

} // namespace tessaron
