/*
 * Exercises Message as a value type: its identity, the text views of its key and payload, the
 * payload kind it detects from the bytes, and its timestamps. It also covers the decoding, failure
 * and cut-size state that is set on a message afterwards. PayloadKind, MessageShape and JSONKind
 * are checked alongside. withPayload fixes topic, partition and offset, so only the key and the
 * payload vary between cases, and bytes builds payloads that are not text.
 */
#include "TessaronCore/model/Message.h"

#include <QSet>
#include <QTimeZone>
#include <QtTest>

using namespace tessaron;

namespace {

// No timestamp and no headers; the id is orders/3/1042 whatever the key and payload are.
Message withPayload(std::optional<QByteArray> payload, std::optional<QByteArray> key = std::nullopt)
{
    return Message(QStringLiteral("orders"), 3, 1042, std::move(key), std::move(payload), std::nullopt, {});
}

// Each int becomes one byte, so values up to 255 give bytes beyond ASCII.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

// Needed so that PayloadKind can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(tessaron::PayloadKind)

class TestMessage : public QObject {
    Q_OBJECT
private slots:
    void identity()
    {
        // The id joins topic, partition and offset with slashes.
        QCOMPARE(withPayload("a").id(), QStringLiteral("orders/3/1042"));
        Message negative(QStringLiteral("q"), -1, -5, std::nullopt, std::nullopt, std::nullopt, {});
        QCOMPARE(negative.id(), QStringLiteral("q/-1/-5"));
        // 1 << 40 = 1099511627776, an offset beyond the 32-bit range, printed in full.
        Message big(QStringLiteral("q"), 0, int64_t(1) << 40, std::nullopt, std::nullopt, std::nullopt, {});
        QCOMPARE(big.id(), QStringLiteral("q/0/1099511627776"));

        Message a = withPayload("one", QByteArray("k"));
        Message b(QStringLiteral("orders"), 3, 1042, std::nullopt, QByteArray("two"), QDateTime::currentDateTimeUtc(),
                  {{QStringLiteral("h"), "v"}});
        // a and b differ in key, payload, timestamp and headers, yet they share topic, partition
        // and offset. They compare equal, hash alike and collapse to one element in a set.
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(QSet<Message>({a, b}).size(), 1);
    }

    void tombstone()
    {
        // A key with no payload. The headers do not stop it from being a tombstone.
        Message m(QStringLiteral("t"), 0, 1, QByteArray("key"), std::nullopt, std::nullopt,
                  {{QStringLiteral("h"), "v"}});
        QVERIFY(m.isTombstone());
        QCOMPARE(m.payloadKind(), PayloadKind(PayloadKind::tombstone));
        QVERIFY(!m.payloadString());
        // With no payload there is no readable text, but the key still reads as a string.
        QVERIFY(!m.readablePayload());
        QCOMPARE(m.keyString(), std::optional<QString>(QStringLiteral("key")));
    }

    void textViews()
    {
        // 0xff 0xfe is not valid UTF-8, so no string view comes back.
        QVERIFY(!withPayload(bytes({0xff, 0xfe})).payloadString());
        // 0xc3 opens a two-byte sequence that never continues.
        QVERIFY(!withPayload("x", bytes({0xc3})).keyString());
        // An empty key gives an empty string, not an absent one.
        QCOMPARE(withPayload("ok", QByteArray("")).keyString(), std::optional<QString>(QString()));
        QCOMPARE(withPayload(QString::fromUtf8("ol\u00e1").toUtf8()).payloadString(),
                 std::optional<QString>(QString::fromUtf8("ol\u00e1")));
        // An encoded surrogate is not valid UTF-8.
        QVERIFY(!withPayload(bytes({0xed, 0xa0, 0x80})).rawPayloadString());
    }

    void decodedMessage()
    {
        // A zero byte, then the schema id as four big-endian bytes 0,0,0,7, then the Avro body
        // 0xff.
        Message m = withPayload(bytes({0, 0, 0, 0, 7, 0xff}));
        // A new message has neither a decoding nor a failure.
        QVERIFY(!m.decoded() && !m.decodeFailure());
        QCOMPARE(m.payloadKind(), PayloadKind(PayloadKind::avroConfluent, 7));
        // Setting a decoding switches the kind to avroDecoded with the decoding's own schema id, 9
        // here rather than the framed 7. The text views then show the decoded JSON.
        m.setDecoded(Message::Decoded{9, "{\"a\":1}", MessageShape({{QStringLiteral("a"), JSONKind::number}})});
        QCOMPARE(m.payloadKind(), PayloadKind(PayloadKind::avroDecoded, 9));
        QCOMPARE(m.payloadString(), std::optional<QString>(QStringLiteral("{\"a\":1}")));
        QCOMPARE(m.readablePayload(), std::optional<QByteArray>("{\"a\":1}"));
        QVERIFY(!m.rawPayloadString()); // the framed bytes are not UTF-8

        // When every framing byte is valid UTF-8, the raw string is given even while a decoding is
        // set.
        Message utf = withPayload(bytes({0, 0, 0, 0, 7, 'x'}));
        utf.setDecoded(Message::Decoded{7, "{}", std::nullopt});
        QCOMPARE(utf.rawPayloadString(), std::optional<QString>(QString::fromLatin1(bytes({0, 0, 0, 0, 7, 'x'}))));

        // A copy is a value of its own: changing its decoding leaves the original's alone, and
        // the failure and the decoding are kept and cleared independently.
        Message copy = m;
        // The failure is set first and stays in place when the decoding is cleared afterwards.
        copy.setDecodeFailure(QStringLiteral("schema 9 not found"));
        copy.setDecoded(std::nullopt);
        QCOMPARE(m.decoded()->schemaID, 9);
        QVERIFY(!m.decodeFailure());
        QVERIFY(!copy.decoded());
        QCOMPARE(copy.decodeFailure(), std::optional<LocalText>(QStringLiteral("schema 9 not found")));
        // With the decoding gone, the kind falls back to what the bytes say: schema 7.
        QCOMPARE(copy.payloadKind(), PayloadKind(PayloadKind::avroConfluent, 7));
        copy.setDecodeFailure(std::nullopt);
        QVERIFY(!copy.decoded() && !copy.decodeFailure());

        // A cut payload's whole size is held beside the decoding: setting or clearing either
        // leaves the other, and a copy's stays its own.
        copy.setWholePayloadSize(70000);
        // Setting a whole size marks the payload as cut. The 70000 is set on the copy only.
        QVERIFY(copy.isPayloadCut() && !m.isPayloadCut());
        copy.setDecoded(Message::Decoded{3, "{}", std::nullopt});
        copy.setDecoded(std::nullopt);
        QCOMPARE(copy.wholePayloadSize(), std::optional<int64_t>(70000));
        // cut takes the copy's size at the moment of copying and keeps it after the copy clears
        // its own.
        Message cut = copy;
        copy.setWholePayloadSize(std::nullopt);
        QVERIFY(!copy.isPayloadCut());
        QCOMPARE(cut.wholePayloadSize(), std::optional<int64_t>(70000));
        cut.setDecodeFailure(QStringLiteral("schema 3 not found"));
        cut.setWholePayloadSize(std::nullopt);
        QCOMPARE(cut.decodeFailure(), std::optional<LocalText>(QStringLiteral("schema 3 not found")));
        QVERIFY(!cut.isPayloadCut());
    }

    void payloadKinds_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<PayloadKind>("kind");
        QTest::newRow("framed 42") << bytes({0, 0, 0, 0, 42, 'z', 'z'}) << PayloadKind(PayloadKind::avroConfluent, 42);
        // Exactly five bytes still form a frame: 0,0,1,0 read big-endian is 256.
        QTest::newRow("framed exactly five") << bytes({0, 0, 0, 1, 0}) << PayloadKind(PayloadKind::avroConfluent, 256);
        // ff ff ff ff read as a signed 32-bit id is -1.
        QTest::newRow("framed -1") << bytes({0, 255, 255, 255, 255}) << PayloadKind(PayloadKind::avroConfluent, -1);
        // Four bytes are one short of a frame, so they read as text.
        QTest::newRow("four bytes not framed") << bytes({0, 0, 0, 42}) << PayloadKind(PayloadKind::text);
        QTest::newRow("json with blank lines") << QByteArray("\n\n  {\"a\":1}\n\n") << PayloadKind(PayloadKind::json);
        QTest::newRow("json array") << QByteArray("[1,2]") << PayloadKind(PayloadKind::json);
        // In these rows, JSON means a single object or array once surrounding whitespace is
        // ignored. Malformed braces, two values, a bare number or string, and the empty payload
        // all count as text.
        QTest::newRow("brackets only") << QByteArray("{oops}") << PayloadKind(PayloadKind::text);
        QTest::newRow("mismatched brackets") << QByteArray("{\"a\":[1}") << PayloadKind(PayloadKind::text);
        QTest::newRow("two objects") << QByteArray("{} {}") << PayloadKind(PayloadKind::text);
        QTest::newRow("number") << QByteArray("42") << PayloadKind(PayloadKind::text);
        QTest::newRow("quoted string") << QByteArray("\"s\"") << PayloadKind(PayloadKind::text);
        QTest::newRow("empty") << QByteArray("") << PayloadKind(PayloadKind::text);
        // Invalid UTF-8 makes a payload binary even when it sits between braces.
        QTest::newRow("binary") << bytes({255, 254}) << PayloadKind(PayloadKind::binary);
        QTest::newRow("binary json-ish") << bytes({'{', 0xff, '}'}) << PayloadKind(PayloadKind::binary);
    }
    void payloadKinds()
    {
        QFETCH(QByteArray, payload);
        QFETCH(PayloadKind, kind);
        // Each row's payload goes through withPayload, and the detected kind is compared with the
        // row's expected kind.
        QCOMPARE(withPayload(payload).payloadKind(), kind);
    }

    void payloadKindValues()
    {
        QCOMPARE(PayloadKind(PayloadKind::avroConfluent, 7).label(), QString::fromUtf8("Avro \u00b7 schema 7"));
        // Both Avro kinds share one label, yet the lines below show that they stay unequal as
        // values, and so do two different schema ids.
        QCOMPARE(PayloadKind(PayloadKind::avroDecoded, 7).label(), QString::fromUtf8("Avro \u00b7 schema 7"));
        QCOMPARE(PayloadKind(PayloadKind::avroConfluent, -1).label(), QString::fromUtf8("Avro \u00b7 schema -1"));
        QCOMPARE(PayloadKind(PayloadKind::json).label(), QStringLiteral("JSON"));
        QVERIFY(PayloadKind(PayloadKind::avroConfluent, 1) != PayloadKind(PayloadKind::avroConfluent, 2));
        QVERIFY(PayloadKind(PayloadKind::avroConfluent, 1) != PayloadKind(PayloadKind::avroDecoded, 1));
        // A text kind carries no schema id.
        QCOMPARE(PayloadKind(PayloadKind::text).schemaID(), std::optional<int32_t>());
    }

    // The texts a timestamp is shown and sent with: the instant and its UTC text stay as they were
    // whatever zone object the reader stamped the message with.
    void timestampTexts()
    {
        // A stamp built with an explicit UTC zone and one from utcMoment must behave alike: the
        // same instant, the Qt::UTC spec, and the .123 milliseconds kept in the ISO text.
        for (const QDateTime& stamp :
             {QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc()), Message::utcMoment(1700000000123)}) {
            const Message m(QStringLiteral("orders"), 0, 1, std::nullopt, QByteArray("{}"), stamp, {});
            QCOMPARE(m.timestamp()->toMSecsSinceEpoch(), 1700000000123);
            QCOMPARE(*m.timestamp(), stamp);
            QCOMPARE(m.timestamp()->timeSpec(), Qt::UTC);
            QCOMPARE(m.timestamp()->toString(Qt::ISODateWithMs), QStringLiteral("2023-11-14T22:13:20.123Z"));
            QCOMPARE(m.timestamp()->toUTC().toString(Qt::ISODate), QStringLiteral("2023-11-14T22:13:20Z"));
            QCOMPARE(m.timestamp()->toUTC().toString(Qt::ISODateWithMs), QStringLiteral("2023-11-14T22:13:20.123Z"));
            QCOMPARE(m.timestamp()->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz t")),
                     QStringLiteral("2023-11-14 22:13:20.123 UTC"));
            QCOMPARE(m.timestamp()->toString(Qt::RFC2822Date), QStringLiteral("14 Nov 2023 22:13:20 +0000"));
        }
        // Five seconds past the epoch at a +01:00 offset. The offset is kept rather than turned
        // into UTC, so the clock reads 01:00:05+01:00.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(5000, QTimeZone(3600));
        const Message offset(QStringLiteral("orders"), 0, 1, std::nullopt, std::nullopt, local, {});
        QCOMPARE(offset.timestamp()->toString(Qt::ISODate), QStringLiteral("1970-01-01T01:00:05+01:00"));
        QCOMPARE(offset.timestamp()->offsetFromUtc(), 3600);
    }

    void shapes()
    {
        QMap<QString, JSONKind> one;
        one.insert(QStringLiteral("b"), JSONKind::boolean);
        one.insert(QStringLiteral("a.c"), JSONKind::string);
        QMap<QString, JSONKind> two;
        two.insert(QStringLiteral("a.c"), JSONKind::string);
        two.insert(QStringLiteral("b"), JSONKind::boolean);
        // Shape equality and hashing do not depend on the order in which keys were inserted.
        QCOMPARE(MessageShape(one), MessageShape(two));
        QCOMPARE(qHash(MessageShape(one)), qHash(MessageShape(two)));
        // Changing the kind of one field makes the shapes differ.
        two[QStringLiteral("b")] = JSONKind::null;
        QVERIFY(MessageShape(one) != MessageShape(two));

        QCOMPARE(JSONKind(JSONKind::boolean).rawValue(), QStringLiteral("bool"));
        // rawValue and fromRawValue round-trip, and parsing is exact: "String" with a capital and
        // "integer" are both rejected.
        QCOMPARE(JSONKind::fromRawValue(QStringLiteral("bool")), std::optional<JSONKind>(JSONKind::boolean));
        QVERIFY(!JSONKind::fromRawValue(QStringLiteral("String")));
        QVERIFY(!JSONKind::fromRawValue(QStringLiteral("integer")));
        // Every kind's label is also accepted as its raw value.
        for (JSONKind k : JSONKind::allCases())
            QCOMPARE(JSONKind::fromRawValue(k.label()), std::optional<JSONKind>(k));
    }
};

QTEST_GUILESS_MAIN(TestMessage)
#include "tst_Message.moc"
