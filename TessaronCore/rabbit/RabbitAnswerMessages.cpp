// How the management API's get answers become messages: read whole, or as their bytes arrive.
#include "TessaronCore/rabbit/RabbitAnswer.h"
#include "TessaronCore/rabbit/RabbitJson.h"
#include "TessaronCore/model/TextRules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tessaron {

namespace {

using RabbitJson::parse;
using RabbitJson::text;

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

} // namespace tessaron
