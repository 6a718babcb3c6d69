#include "TessaronCore/rabbit/RabbitAnswer.h"
#include "TessaronCore/rabbit/RabbitClient.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/model/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tessaron {

namespace {

// Qt's JSON reader drops a U+FEFF that opens a string when it arrives as raw bytes, which would
// cut the first character off a payload or header. Written as an escape it survives; raw, those
// bytes can only stand inside strings (or open the document, where they stay as they are).
QJsonDocument parse(const QByteArray& answer, QJsonParseError* error = nullptr)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    const qsizetype from = answer.startsWith(mark) ? mark.size() : 0;
    if (answer.indexOf(mark, from) < 0)
        return QJsonDocument::fromJson(answer, error);
    QByteArray escaped = answer.mid(from);
    escaped.replace(mark, QByteArrayLiteral("\\ufeff"));
    return QJsonDocument::fromJson(answer.left(from) + escaped, error);
}

// The answer's objects, or nothing when it is not an array made of objects only.
std::optional<QList<QJsonObject>> arrayOfObjects(const QByteArray& answer)
{
    QJsonParseError error;
    const QJsonDocument document = parse(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    const QJsonArray array = document.array();
    objects.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            return std::nullopt;
        objects.append(value.toObject());
    }
    return objects;
}

std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// What one answered message holds before it becomes a Message.
struct Parts {
    std::optional<QByteArray> key;
    QByteArray payload;
    QList<Message::Header> headers;
    std::optional<int64_t> payloadBytes;
    std::optional<int64_t> remaining; // "message_count": ready messages left after this one
};

// `raw` is the payload's text as it stood in the answer when it held no escape, already taken out
// of `object`: decoding it from the answer's bytes spares a copy into UTF-16 and back.
std::optional<Parts> partsOf(const QJsonObject& object, std::optional<QByteArrayView> raw)
{
    Parts parts;
    if (const auto routingKey = text(object.value(QLatin1String("routing_key"))))
        parts.key = routingKey->toUtf8();

    const bool base64 = object.value(QLatin1String("payload_encoding")).toString() == QLatin1String("base64");
    if (raw) {
        if (base64) {
            // Text that is not Base64 gives an empty payload, not an error.
            const QByteArray encoded = QByteArray::fromRawData(raw->data(), raw->size());
            auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                parts.payload = std::move(decoded.decoded);
        } else if (TextRules::strictUtf8(*raw)) {
            parts.payload = raw->toByteArray();
        } else {
            return std::nullopt; // not JSON text
        }
    } else {
        const QString payloadText = text(object.value(QLatin1String("payload"))).value_or(QString());
        if (base64) {
            auto decoded =
                QByteArray::fromBase64Encoding(payloadText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                parts.payload = std::move(decoded.decoded);
        } else {
            parts.payload = payloadText.toUtf8();
        }
    }

    // A message without properties comes back with "properties": [], not an object.
    const QJsonObject properties = object.value(QLatin1String("properties")).toObject();
    const QJsonObject headerObject = properties.value(QLatin1String("headers")).toObject();
    for (auto it = headerObject.begin(); it != headerObject.end(); ++it)
        parts.headers.append({it.key(), RabbitAnswer::headerText(it.value()).toUtf8()});
    if (object.value(QLatin1String("redelivered")).toBool(false))
        parts.headers.append({QStringLiteral("redelivered"), QByteArrayLiteral("true")});
    parts.payloadBytes = RabbitAnswer::integer(object.value(QLatin1String("payload_bytes")));
    parts.remaining = RabbitAnswer::integer(object.value(QLatin1String("message_count")));
    return parts;
}

Message messageOf(Parts parts, const QString& queue, int64_t offset, std::optional<int64_t> wholeSize)
{
    const qsizetype held = parts.payload.size();
    Message result(queue, 0, offset, std::move(parts.key), std::move(parts.payload), std::nullopt,
                   std::move(parts.headers));
    // A payload cut (by the server, past the length the read asks for, or here to keep within the
    // budget) keeps its real size apart from the headers, where a header of any name may be the
    // message's own.
    if (wholeSize && *wholeSize > held)
        result.setWholePayloadSize(*wholeSize);
    return result;
}

// What a message's properties hold in memory: header names (UTF-16) and values, routing key.
qint64 propertyBytes(const Parts& parts)
{
    qint64 bytes = parts.key ? parts.key->size() : 0;
    for (const Message::Header& header : parts.headers)
        bytes += header.name.size() * qint64(sizeof(QChar)) + header.value.size();
    return bytes;
}

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlankByte(*p))
        ++p;
    return p;
}

// Past the string that opens at `p` (on its quote); null when it does not end before `end`.
const char* skipString(const char* p, const char* end)
{
    for (++p; p < end; ++p) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
        if (!quote)
            return nullptr;
        const auto* escape = static_cast<const char*>(std::memchr(p, '\\', size_t(quote - p)));
        if (!escape)
            return quote + 1;
        p = escape + 1; // the escaped character is skipped by the loop
    }
    return nullptr;
}

// Past the JSON value at `p`, checked no further than its brackets and strings; null when it
// does not end before `end`.
const char* skipValue(const char* p, const char* end)
{
    if (p >= end)
        return nullptr;
    if (*p == '"')
        return skipString(p, end);
    if (*p == '{' || *p == '[') {
        int depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                p = skipString(p, end);
                if (!p)
                    return nullptr;
                continue;
            }
            ++p;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return p;
        }
        return nullptr;
    }
    while (p < end && *p != ',' && *p != '}' && *p != ']' && !isBlankByte(*p))
        ++p;
    return p;
}

// The text of the object's own "payload" member, when it is a string without escapes: where it
// starts and ends inside the quotes. Anything unexpected leaves the object to the JSON reader.
std::optional<std::pair<const char*, const char*>> payloadSpan(const char* p, const char* end)
{
    static constexpr QByteArrayView payloadKey("\"payload\"");
    p = skipBlanks(p, end);
    if (p >= end || *p != '{')
        return std::nullopt;
    ++p;
    for (;;) {
        p = skipBlanks(p, end);
        if (p >= end || *p != '"')
            return std::nullopt;
        const char* keyEnd = skipString(p, end);
        if (!keyEnd)
            return std::nullopt;
        const bool isPayload = QByteArrayView(p, keyEnd - p) == payloadKey;
        p = skipBlanks(keyEnd, end);
        if (p >= end || *p != ':')
            return std::nullopt;
        p = skipBlanks(p + 1, end);
        const char* valueEnd = skipValue(p, end);
        if (!valueEnd)
            return std::nullopt;
        if (isPayload && *p == '"') {
            if (std::memchr(p, '\\', size_t(valueEnd - p)))
                return std::nullopt;
            return std::pair{p + 1, valueEnd - 1};
        }
        p = skipBlanks(valueEnd, end);
        if (p < end && *p == ',') {
            ++p;
            continue;
        }
        return std::nullopt;
    }
}

} // namespace

namespace {

RabbitAnswer::Queues queuesOf(const QList<QJsonObject>& objects)
{
    RabbitAnswer::Queues result;
    for (const QJsonObject& object : objects) {
        const auto name = text(object.value(QLatin1String("name")));
        if (!name)
            continue;
        // A freshly declared queue has no "messages" or "consumers" until the server counts it: not 0.
        if (const auto consumers = RabbitAnswer::integer(object.value(QLatin1String("consumers"))))
            result.consumers.insert(*name, *consumers);
        Topic queue;
        queue.name = *name;
        queue.isInternal = name->startsWith(QLatin1String("amq."));
        queue.declaredDepth = RabbitAnswer::integer(object.value(QLatin1String("messages")));
        queue.depthUncounted = !queue.declaredDepth;
        queue.unacknowledged = RabbitAnswer::integer(object.value(QLatin1String("messages_unacknowledged")));
        result.queues.append(queue);
    }
    std::stable_sort(result.queues.begin(), result.queues.end(),
                     [](const Topic& a, const Topic& b) { return TextRules::precedes(a.name, b.name); });
    return result;
}

} // namespace

std::optional<RabbitAnswer::Queues> RabbitAnswer::queues(const QByteArray& answer)
{
    const auto objects = arrayOfObjects(answer);
    if (!objects)
        return std::nullopt;
    return queuesOf(*objects);
}

std::optional<RabbitAnswer::QueuePage> RabbitAnswer::queuePage(const QByteArray& answer)
{
    if (const auto objects = arrayOfObjects(answer))
        return QueuePage{queuesOf(*objects), 1, objects->size()};
    const QJsonDocument document = parse(answer);
    const QJsonValue items = document.object().value(QLatin1String("items"));
    if (!document.isObject() || !items.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue& value : items.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        objects.append(value.toObject());
    }
    const int64_t pages = integer(document.object().value(QLatin1String("page_count"))).value_or(1);
    return QueuePage{queuesOf(objects), std::max<int64_t>(pages, 1),
                     integer(document.object().value(QLatin1String("total_count")))};
}

QList<QueueBinding> RabbitAnswer::bindings(const QByteArray& answer)
{
    QList<QueueBinding> result;
    for (const QJsonObject& object : arrayOfObjects(answer).value_or(QList<QJsonObject>())) {
        const auto source = text(object.value(QLatin1String("source")));
        if (!source)
            continue;
        result.append({*source, text(object.value(QLatin1String("routing_key"))).value_or(QString())});
    }
    return result;
}

QList<Message> RabbitAnswer::messages(const QByteArray& answer, const QString& queue)
{
    MessageReader reader(queue, std::numeric_limits<int64_t>::max(), std::numeric_limits<qint64>::max());
    if (!reader.feed(answer) || !reader.finish())
        return {};
    return reader.takeMessages();
}

RabbitAnswer::MessageReader::MessageReader(QString queue, int64_t asked, qint64 budget)
    : m_queue(std::move(queue))
    , m_asked(asked)
    , m_budget(budget)
{ }

bool RabbitAnswer::MessageReader::fail(Fault fault)
{
    m_fault = fault;
    m_pending.clear();
    m_messages.clear();
    return false;
}

bool RabbitAnswer::MessageReader::feed(QByteArrayView bytes)
{
    if (m_fault != Fault::none)
        return false;
    m_pending.append(bytes.data(), bytes.size());
    const char* const data = m_pending.constData();
    const char* const end = data + m_pending.size();
    const char* p = data + m_scanned;
    while (p < end) {
        if (m_phase == Phase::inElement) {
            if (m_escaped) {
                m_escaped = false;
                ++p;
                continue;
            }
            if (m_inString) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                const char* stop = quote ? quote : end;
                if (const auto* escape = static_cast<const char*>(std::memchr(p, '\\', size_t(stop - p)))) {
                    m_escaped = true;
                    p = escape + 1;
                    continue;
                }
                if (!quote) {
                    p = end;
                    break;
                }
                m_inString = false;
                p = quote + 1;
                continue;
            }
            const char c = *p++;
            if (c == '"') {
                m_inString = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if ((c == '}' || c == ']') && --m_depth == 0) {
                take(data + m_elementStart, p);
                if (m_fault != Fault::none)
                    return false;
                m_phase = Phase::commaOrEnd;
            }
            continue;
        }
        const char c = *p;
        if (isBlankByte(c)) {
            ++p;
            continue;
        }
        switch (m_phase) {
        case Phase::start:
            // A byte order mark may open the document.
            if (p == data && end - p >= 3 && QByteArrayView(p, 3) == QByteArrayView("\xEF\xBB\xBF")) {
                p += 3;
                continue;
            }
            if (c != '[')
                return fail(Fault::notAnArrayOfObjects);
            m_phase = Phase::firstElement;
            ++p;
            continue;
        case Phase::firstElement:
        case Phase::element:
            if (c == ']' && m_phase == Phase::firstElement) {
                m_phase = Phase::end;
                ++p;
                continue;
            }
            if (c != '{')
                return fail(Fault::notAnArrayOfObjects);
            m_phase = Phase::inElement;
            m_elementStart = p - data;
            m_depth = 1;
            ++p;
            continue;
        case Phase::commaOrEnd:
            if (c == ',')
                m_phase = Phase::element;
            else if (c == ']')
                m_phase = Phase::end;
            else
                return fail(Fault::notAnArrayOfObjects);
            ++p;
            continue;
        case Phase::end:
        case Phase::inElement:
            return fail(Fault::notAnArrayOfObjects);
        }
    }
    // Only the message still arriving is kept.
    const qsizetype keepFrom = m_phase == Phase::inElement ? m_elementStart : p - data;
    m_scanned = (p - data) - keepFrom;
    m_elementStart -= keepFrom;
    m_pending.remove(0, keepFrom);
    return true;
}

bool RabbitAnswer::MessageReader::finish()
{
    if (m_fault != Fault::none)
        return false;
    if (m_phase != Phase::end)
        return fail(Fault::notAnArrayOfObjects);
    m_pending.clear();
    return true;
}

std::optional<qint64> RabbitAnswer::MessageReader::propertiesPerMessage() const
{
    if (m_read == 0)
        return std::nullopt;
    return m_properties / m_read;
}

void RabbitAnswer::MessageReader::take(const char* begin, const char* end)
{
    const auto span = payloadSpan(begin, end);
    QByteArray rest;
    if (span) {
        rest.reserve((span->first - begin) + (end - span->second));
        rest.append(begin, span->first - begin);
        rest.append(span->second, end - span->second);
    } else {
        rest = QByteArray::fromRawData(begin, end - begin);
    }
    QJsonParseError error;
    const QJsonDocument document = parse(rest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(Fault::notAnArrayOfObjects);
        return;
    }
    std::optional<Parts> parts =
        partsOf(document.object(), span ? std::optional(QByteArrayView(span->first, span->second)) : std::nullopt);
    if (!parts) {
        fail(Fault::notAnArrayOfObjects);
        return;
    }

    const qint64 properties = propertyBytes(*parts);
    m_properties += properties;
    ++m_read;
    if (properties > m_budget - m_kept) {
        fail(Fault::propertiesPassBudget);
        return;
    }
    m_kept += properties;
    // Every later message keeps room for properties like these so far and a little payload.
    const int64_t later =
        std::max<int64_t>(0,
                          std::min<int64_t>(m_asked == std::numeric_limits<int64_t>::max() ? 0 : m_asked - m_read,
                                            parts->remaining.value_or(std::numeric_limits<int64_t>::max())));
    constexpr qint64 payloadFloor = 1024;
    const qint64 perProperties = m_properties / m_read;
    const qint64 perLater = perProperties + payloadFloor;
    const qint64 left = m_budget - m_kept;
    const qint64 reserve = later > left / perLater ? left : later * perLater;
    // Should the rest not all have their floor, an even share of what their properties leave.
    const qint64 forProperties = perProperties > 0 && later > left / perProperties ? left : later * perProperties;
    const qint64 room = std::max(left - reserve, (left - forProperties) / (later + 1));
    std::optional<int64_t> wholeSize = parts->payloadBytes;
    if (parts->payload.size() > room) {
        wholeSize = std::max<int64_t>(wholeSize.value_or(0), parts->payload.size());
        parts->payload.truncate(room);
    }
    m_kept += parts->payload.size();
    m_messages.append(messageOf(std::move(*parts), m_queue, m_read - 1, wholeSize));
}

bool RabbitAnswer::routedNowhere(const QByteArray& answer)
{
    const QJsonDocument document = parse(answer);
    if (!document.isObject())
        return false;
    const QJsonValue routed = document.object().value(QLatin1String("routed"));
    return routed.isBool() && !routed.toBool();
}

bool RabbitAnswer::isArrayOfObjects(const QByteArray& answer) { return arrayOfObjects(answer).has_value(); }

bool RabbitAnswer::isPublishAnswer(const QByteArray& answer)
{
    const QJsonDocument document = parse(answer);
    return document.isObject() && document.object().value(QLatin1String("routed")).isBool();
}

QString RabbitAnswer::headerText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (const auto whole = integer(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

std::optional<int64_t> RabbitAnswer::integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Whole numbers that fit 64 bits are kept exactly (QJsonValue stores them as integers).
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

QString RabbitAnswer::reason(const QByteArray& body)
{
    const QJsonValue reason = parse(body).object().value(QLatin1String("reason"));
    return reason.isString() ? excerpt(reason.toString().trimmed().toUtf8()) : QString();
}

KafkaError RabbitAnswer::statusError(int status, const QByteArray& body, const QUrl& base, const QString& vhost)
{
    const QString why = reason(body);
    // A permission the user lacks (AMQP's ACCESS_REFUSED, which the API passes on with 401, or with
    // 400 and the AMQP code before it for a publish) is no refused sign-in: the user is known.
    if ((status == 401 || status == 400)
        && (why.startsWith(QLatin1String("ACCESS_REFUSED")) || why.startsWith(QLatin1String("403 ACCESS_REFUSED"))))
        return KafkaError(RabbitClient::refusedCode,
                          LocalText::of("the broker does not let this user do that: %@", why));
    if (status == 401) {
        // A wrong password or an unknown user says "Login failed" (RabbitMQ 4: the bare token
        // "Not_Authorized"); a known user without permissions on the virtual host is told apart;
        // anything else (a user without the management tag) is worth reading as the server put it.
        if (why.isEmpty() || why == QLatin1String("Login failed")
            || why.compare(QLatin1String("Not_Authorized"), Qt::CaseInsensitive) == 0)
            return KafkaError::credentialsRefused(
                -1,
                LocalText::of("the broker does not accept this user name and password: the user is unknown or "
                              "the password is wrong"));
        if (why.compare(QLatin1String("User not authorised to access virtual host"), Qt::CaseInsensitive) == 0)
            return KafkaError::credentialsRefused(
                -1,
                LocalText::of("signed in, but this user may not use the virtual host \u201c%@\u201d: it has no "
                              "permissions there",
                              vhost));
        return KafkaError::credentialsRefused(-1, LocalText::of("the broker refused these credentials: %@", why));
    }
    if (status == 404) {
        // The management API itself answers 404 for a missing queue or virtual host and says
        // why; only an answer without such a reason points at a missing plugin or a wrong port.
        if (const QString why = reason(body); !why.isEmpty())
            return KafkaError(-1, LocalText::of("the broker answered %d: %@", 404, why));
        return KafkaError(-1,
                          LocalText::of("no management API at %@ — enable the plugin with `rabbitmq-plugins enable "
                                        "rabbitmq_management`, or check the port (15672 by default)",
                                        base.toString()));
    }
    return KafkaError(status, LocalText::of("the broker answered %d: %@", status, excerpt(body)));
}

bool RabbitAnswer::isNotFound(const KafkaError& error)
{
    return error.code() == -1
        && error.sentence() == LocalText::of("the broker answered %d: %@", 404, QStringLiteral("Not Found"));
}

bool RabbitAnswer::isAnswer404(const KafkaError& error)
{
    const LocalText& said = error.sentence();
    return error.code() == -1 && said.isOf("the broker answered %d: %@") && said.argumentAt(0).toLongLong() == 404;
}

QString RabbitAnswer::excerpt(const QByteArray& body, int count)
{
    const auto decoded = TextRules::strictUtf8(body);
    if (!decoded)
        return QString();
    const QString& whole = *decoded;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    int characters = 0;
    while (characters < count && finder.toNextBoundary() != -1)
        ++characters;
    if (characters < count || finder.position() < 0)
        return whole;
    return whole.left(finder.position());
}

} // namespace tessaron
