/*
 * Builds messages and derives their text and payload kind on demand. The constructor turns a
 * timestamp in the UTC zone object into the inline UTC form. The optional decoding, decode failure
 * and cut-payload size live in a shared Rare block: setRare creates it on first use and drops it
 * once all three are absent, and the accessors then fall back to function-local empty values.
 * payloadString, readablePayload and payloadKind prefer an Avro decoding once one is set, so
 * setDecoded changes what they return.
 */
#include "TessaronCore/model/Message.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QTimeZone>

namespace tessaron {

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // With Stateless, nothing carries over to a later decode. Bytes that end mid-sequence
    // therefore count as invalid and, like any other invalid sequence, make the result absent.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QDateTime Message::utcMoment(qint64 msecsSinceEpoch)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Newer Qt deprecates the overloads taking a Qt::TimeSpec; this zone is the same light UTC.
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::UTC);
#else
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
#endif
}

namespace {

// A moment in the UTC zone object keeps a heap-held zone with every message; UTC held
// inline is the same instant and shows the same UTC text.
std::optional<QDateTime> compactTimestamp(std::optional<QDateTime> moment)
{
    // Only a zone whose id is exactly "UTC" is rebuilt from its milliseconds. Other zones and
    // offsets stay as given, and an absent timestamp passes through unchanged.
    if (moment && moment->timeSpec() == Qt::TimeZone && moment->timeZone().id() == "UTC")
        return Message::utcMoment(moment->toMSecsSinceEpoch());
    return moment;
}

} // namespace

Message::Message(QString topic, int32_t partition, int64_t offset, std::optional<QByteArray> key,
                 std::optional<QByteArray> payload, std::optional<QDateTime> timestamp, QList<Header> headers)
    : m_topic(std::move(topic))
    , m_partition(partition)
    , m_offset(offset)
    , m_key(std::move(key))
    , m_payload(std::move(payload))
    , m_timestamp(compactTimestamp(std::move(timestamp)))
    , m_headers(std::move(headers))
{ }

template <typename T> void Message::setRare(std::optional<T> Rare::*member, std::optional<T> value)
{
    // Clearing a field when no block exists allocates nothing.
    if (!m_rare && !value)
        return;
    // Writing through the non-const pointer detaches a block shared with other copies, so those
    // copies keep their values.
    if (!m_rare)
        m_rare.reset(new Rare);
    (*m_rare).*member = std::move(value);
    // Dropping an emptied block keeps m_rare null whenever all three fields are absent, so a
    // message with nothing rare carries no block.
    if (m_rare->isEmpty())
        m_rare.reset();
}

const std::optional<Message::Decoded>& Message::decoded() const
{
    // The accessor returns a reference, so when there is no block it needs an object that outlives
    // the call.
    static const std::optional<Decoded> none;
    return m_rare ? m_rare->decoded : none;
}

void Message::setDecoded(std::optional<Decoded> decoded) { setRare(&Rare::decoded, std::move(decoded)); }

const std::optional<LocalText>& Message::decodeFailure() const
{
    static const std::optional<LocalText> none;
    return m_rare ? m_rare->decodeFailure : none;
}

void Message::setDecodeFailure(std::optional<LocalText> failure) { setRare(&Rare::decodeFailure, std::move(failure)); }

const std::optional<int64_t>& Message::wholePayloadSize() const
{
    static const std::optional<int64_t> none;
    return m_rare ? m_rare->wholePayloadSize : none;
}

void Message::setWholePayloadSize(std::optional<int64_t> size) { setRare(&Rare::wholePayloadSize, size); }

QString Message::id() const
{
    return m_topic + QLatin1Char('/') + QString::number(m_partition) + QLatin1Char('/') + QString::number(m_offset);
}

std::optional<QString> Message::keyString() const { return m_key ? decodeUtf8(*m_key) : std::nullopt; }

std::optional<QString> Message::payloadString() const
{
    // A set decoding wins even when its JSON is not valid UTF-8. In that case the result is absent
    // rather than falling back to the raw payload.
    if (const std::optional<Decoded>& decoding = decoded())
        return decodeUtf8(decoding->json);
    return rawPayloadString();
}

std::optional<QString> Message::rawPayloadString() const { return m_payload ? decodeUtf8(*m_payload) : std::nullopt; }

std::optional<QByteArray> Message::readablePayload() const
{
    if (const std::optional<Decoded>& decoding = decoded())
        return decoding->json;
    return m_payload;
}

PayloadKind Message::payloadKind() const
{
    // The checks run in order: a null payload is a tombstone, and a set decoding is reported
    // before the bytes are inspected.
    if (!m_payload)
        return PayloadKind::tombstone;
    if (const std::optional<Decoded>& decoding = decoded())
        return PayloadKind(PayloadKind::avroDecoded, decoding->schemaID);

    const QByteArray& bytes = *m_payload;
    // A zero first byte in a payload of at least five bytes is read as the Confluent frame, with
    // bytes 1 to 4 holding the schema ID big-endian; 00 00 00 01 2C gives ID 300. Any other
    // payload of five or more bytes that starts with a zero byte is classified the same way.
    if (bytes.size() >= 5 && bytes.at(0) == 0) {
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
        const uint32_t id = (uint32_t(u[1]) << 24) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 8) | uint32_t(u[4]);
        return PayloadKind(PayloadKind::avroConfluent, int32_t(id));
    }

    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return PayloadKind::binary;

    const QString trimmed = text->trimmed();
    // The cheap bracket test on the trimmed text avoids a full parse for text that cannot be a
    // JSON object or array. The parse itself then runs on the raw bytes.
    const bool bracketed = (trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}')))
        || (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')));
    if (bracketed) {
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError)
            return PayloadKind::json;
    }
    return PayloadKind::text;
}

size_t qHash(const Message::Decoded& d, size_t seed)
{
    // Both the shape's hash and its presence flag are fed in, so an absent shape and a present
    // shape whose hash is zero give different inputs.
    return qHashMulti(seed, d.schemaID, d.json, d.shape ? qHash(*d.shape) : size_t(0), d.shape.has_value());
}

} // namespace tessaron
