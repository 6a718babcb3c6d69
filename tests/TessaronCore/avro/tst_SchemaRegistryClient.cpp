#include "support/RegistryPeer.h"
#include "TessaronCore/prefs/Prefs.h"
#include "support/SyncWait.h"
#include "support/SystemLocale.h"

#include "TessaronCore/avro/AvroDecoder.h"
#include "TessaronCore/avro/SchemaRegistryClient.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace tessaron;
using testing::syncWait;
using Failure = SchemaRegistryClient::Failure;

namespace {

// A nested record, so the decoded shape has a dotted path, customer.name, as well as top-level
// fields.
const char* kOrderSchema = R"({"type":"record","name":"Order","namespace":"shop","fields":[
    {"name":"id","type":"long"},{"name":"amount","type":"double"},
    {"name":"customer","type":{"type":"record","name":"Customer","fields":[{"name":"name","type":"string"}]}}]})";

// Builds the registry's reply body: a compact JSON object whose schema field holds the schema text
// as a string, plus schemaType only when one is given.
QByteArray registryAnswer(const QByteArray& schema, const QByteArray& type = {})
{
    QJsonObject object{{"schema", QString::fromUtf8(schema)}};
    if (!type.isEmpty())
        object.insert("schemaType", QString::fromUtf8(type));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Frames a body the way the client expects: one zero byte, then the id as four big-endian bytes.
// For id 7 the header is 00 00 00 00 07, and the body follows it.
QByteArray framed(int32_t id, const QByteArray& body)
{
    QByteArray out(5, 0);
    out[1] = char(uint32_t(id) >> 24);
    out[2] = char(uint32_t(id) >> 16);
    out[3] = char(uint32_t(id) >> 8);
    out[4] = char(uint32_t(id));
    return out + body;
}

// Copies the double's eight bytes in the host's memory order, to be read back as an Avro double.
QByteArray doubleBytes(double d) { return QByteArray(reinterpret_cast<const char*>(&d), 8); }

// id 42 (zigzag 84), amount, customer "Ana".
QByteArray orderBody(double amount)
{
    // The string is written as its zigzag length, 0x06 for 3, followed by its three bytes.
    return QByteArray("\x54", 1) + doubleBytes(amount)
        + QByteArray("\x06"
                     "Ana",
                     4);
}

// Blocks until the client's asynchronous decode finishes, so every test reads as straight-line
// code.
SchemaRegistryClient::Result decode(SchemaRegistryClient& client, const QByteArray& payload)
{
    return syncWait(client.decode(payload));
}

// Zigzag folds the sign into the low bit (-1 becomes 1, 3 becomes 6), then emits 7-bit groups, low
// group first, with the high bit set on each byte except the last. For 4000: n is 8000, which
// gives C0 3E.
QByteArray zigzag(int64_t value)
{
    uint64_t n = (uint64_t(value) << 1) ^ uint64_t(value >> 63);
    QByteArray out;
    for (; n >= 0x80; n >>= 7)
        out += char((n & 0x7F) | 0x80);
    return out + char(n);
}

// Gives one string for either outcome, so a failed QVERIFY2 shows the decoded JSON when a failure
// was expected, and the reason when one was not.
QString failureMessage(const SchemaRegistryClient::Result& result)
{
    if (const auto* failure = std::get_if<Failure>(&result))
        return failure->message();
    return QStringLiteral("decoded: ") + QString::fromUtf8(std::get<Message::Decoded>(result).json);
}

} // namespace

class TestSchemaRegistryClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every expected sentence below is English, so the language preference is pinned to en
        // before any test runs.
        TESSARON_REQUIRE_SYSTEM_LOCALE();
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
    }

    void addressRules()
    {
        auto client = SchemaRegistryClient::create(" \n registry.local:8081/ \t", {}, {}, 8000);
        QVERIFY(client);
        QCOMPARE(client->base().toString(), QStringLiteral("http://registry.local:8081"));
        QVERIFY(!client->credentials());
        QCOMPARE(SchemaRegistryClient::create("https://secure:8443//", {}, {}, 8000)->base().toString(),
                 QStringLiteral("https://secure:8443"));
        // Once the slashes are stripped nothing is left, and blank input likewise yields no
        // client.
        QVERIFY(!SchemaRegistryClient::create("///", {}, {}, 8000));
        QVERIFY(!SchemaRegistryClient::create(" \n ", {}, {}, 8000));
        QVERIFY(!SchemaRegistryClient::create("http://bad host", {}, {}, 8000));
        // A scheme in capitals is not recognised: it gets one of its own in front.
        auto upper = SchemaRegistryClient::create("HTTP://Registry:8081", {}, {}, 8000);
        QVERIFY(upper);
        QVERIFY(upper->base().toString().startsWith(QStringLiteral("http://")));
        QCOMPARE(upper->base().host(), QStringLiteral("http"));
        QCOMPARE(SchemaRegistryClient::describe("  x \n"), QStringLiteral("x"));
    }

    void foundSchemasAreFetchedOnce()
    {
        RegistryPeer peer;
        peer.answer("/registry/schemas/ids/7", {200, registryAnswer(kOrderSchema)});
        // The base may carry a path and a trailing slash, and schema lookups go beneath that path.
        auto client = SchemaRegistryClient::create(peer.address() + "/registry/", {}, {}, 8000);
        QVERIFY(client);

        auto result = decode(*client, framed(7, orderBody(12.5)));
        const auto* decoded = std::get_if<Message::Decoded>(&result);
        QVERIFY2(decoded, qPrintable(failureMessage(result)));
        QCOMPARE(decoded->schemaID, 7);
        // Record fields come out in alphabetical key order, not schema order, and id 42 comes from
        // the zigzag byte.
        QCOMPARE(decoded->json, QByteArray(R"({"amount":12.5,"customer":{"name":"Ana"},"id":42})"));
        QVERIFY(decoded->shape);
        // Shape fields are keyed by dotted paths into nested records.
        QCOMPARE(decoded->shape->fields().value("customer.name"), JSONKind(JSONKind::string));
        QCOMPARE(decoded->shape->fields().value("amount"), JSONKind(JSONKind::number));

        // A NaN field does not fail a valid record.
        result = decode(*client, framed(7, orderBody(std::nan(""))));
        QVERIFY2(std::holds_alternative<Message::Decoded>(result), qPrintable(failureMessage(result)));
        QCOMPARE(std::get<Message::Decoded>(result).json,
                 QByteArray(R"({"amount":"NaN","customer":{"name":"Ana"},"id":42})"));

        // Two decodes of id 7 cost one request: a schema that was found is cached on the client.
        QCOMPARE(peer.count("/registry/schemas/ids/7"), 1);
        // The first request carries the registry's JSON media type, and with no user name it has
        // no authorization header.
        QCOMPARE(peer.requests.first().headers.value("accept"), QByteArray("application/vnd.schemaregistry.v1+json"));
        QVERIFY(!peer.requests.first().headers.contains("authorization"));

        // A short body does not fit the schema, which stays known.
        result = decode(*client, framed(7, QByteArray("\x54", 1)));
        QCOMPARE(failureMessage(result),
                 QStringLiteral("the message does not fit schema 7: the data ends inside a value (truncated)"));
        // A body that does not fit is the message's fault, so the cached schema is neither dropped
        // nor fetched again.
        QCOMPARE(peer.count("/registry/schemas/ids/7"), 1);
    }

    void primitiveRootsAreWrapped()
    {
        RegistryPeer peer;
        peer.answer("/schemas/ids/3", {200, registryAnswer("\"string\"")});
        // A lower-case avro schemaType is accepted as Avro.
        peer.answer("/schemas/ids/4", {200, registryAnswer("\"double\"", "avro")});
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 8000);
        // 0x04 is the zigzag length 2 for hi. A non-record root is put under a value key and has
        // no shape.
        auto result = decode(*client, framed(3, QByteArray("\x04hi", 3)));
        QVERIFY2(std::holds_alternative<Message::Decoded>(result), qPrintable(failureMessage(result)));
        QCOMPARE(std::get<Message::Decoded>(result).json, QByteArray(R"({"value":"hi"})"));
        QVERIFY(!std::get<Message::Decoded>(result).shape);
        result = decode(*client, framed(4, doubleBytes(-INFINITY)));
        QVERIFY2(std::holds_alternative<Message::Decoded>(result), qPrintable(failureMessage(result)));
        // Infinities, like NaN, are written as JSON strings because JSON has no number for them.
        QCOMPARE(std::get<Message::Decoded>(result).json, QByteArray(R"({"value":"-Infinity"})"));
    }

    void unionRootsAreWrappedOnlyWhenNotADocument()
    {
        RegistryPeer peer;
        // A schema type that is not a text means Avro.
        QByteArray answer =
            registryAnswer(R"(["null",{"type":"record","name":"R","fields":[{"name":"a","type":"int"}]}])");
        // Removes the closing brace so that a numeric schemaType can be spliced in, a value
        // registryAnswer cannot produce.
        answer.chop(1);
        answer += R"(,"schemaType":5})";
        peer.answer("/schemas/ids/5", {200, answer});
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 8000);
        // The first byte picks branch 1 (zigzag 2), the record. The second is int 1. The record
        // decodes to a JSON object, so it is not wrapped.
        auto result = decode(*client, framed(5, QByteArray("\x02\x02", 2)));
        QVERIFY2(std::holds_alternative<Message::Decoded>(result), qPrintable(failureMessage(result)));
        QCOMPARE(std::get<Message::Decoded>(result).json, QByteArray(R"({"a":1})"));
        // The root is a union, not a record: no shape.
        QVERIFY(!std::get<Message::Decoded>(result).shape);
        // A zero byte picks branch 0, null. A null is not an object, so it is wrapped under value.
        result = decode(*client, framed(5, QByteArray(1, 0)));
        QVERIFY2(std::holds_alternative<Message::Decoded>(result), qPrintable(failureMessage(result)));
        QCOMPARE(std::get<Message::Decoded>(result).json, QByteArray(R"({"value":null})"));
        // Byte 4 is zigzag for branch 2, past the union's two branches.
        QCOMPARE(failureMessage(decode(*client, framed(5, QByteArray(1, 4)))),
                 QStringLiteral(
                     "the message does not fit schema 5: the data picks union branch 2, which the schema does not have "
                     "(badUnionIndex)"));
        QCOMPARE(peer.count("/schemas/ids/5"), 1);
    }

    void authorizationHeader()
    {
        RegistryPeer peer;
        peer.answer("/schemas/ids/1", {200, registryAnswer("\"int\"")});
        auto client = SchemaRegistryClient::create(peer.address(), "reader", std::nullopt, 8000);
        // A user name with no password is encoded as the name followed by a colon and nothing
        // more.
        QCOMPARE(*client->credentials(), QByteArray("reader:").toBase64());
        decode(*client, framed(1, "\x02"));
        // Each client keeps its own cache, so this second client asks for schema 1 again, and the
        // peer sees two requests.
        auto withPassword = SchemaRegistryClient::create(peer.address(), "r\u00e9", QStringLiteral("p:w"), 8000);
        decode(*withPassword, framed(1, "\x02"));
        QCOMPARE(peer.requests.size(), 2);
        QCOMPARE(peer.requests[0].headers.value("authorization"), "Basic " + QByteArray("reader:").toBase64());
        // The name is sent as UTF-8 (c3 a9 for the accented letter). A colon inside the password
        // is kept as is, after the first colon.
        QCOMPARE(peer.requests[1].headers.value("authorization"), "Basic " + QByteArray("r\xc3\xa9:p:w").toBase64());
        // A password without a user name sends nothing.
        QVERIFY(!SchemaRegistryClient::create(peer.address(), {}, QStringLiteral("secret"), 8000)->credentials());
    }

    void missesAreRememberedOnlyWhenFinal()
    {
        RegistryPeer peer;
        peer.answer("/schemas/ids/12", {200, registryAnswer("\"int\"", "PROTOBUF")});
        // A JSON object with no schema key. Ids 19 to 22 below give other bodies that lack a
        // usable schema string: an array, a number, plain text and an empty 204.
        peer.answer("/schemas/ids/13", {200, R"({"id":13})"});
        peer.answer("/schemas/ids/14", {200, registryAnswer("{")});
        peer.answer("/schemas/ids/15", {401, {}});
        peer.answer("/schemas/ids/16", {403, {}});
        const QByteArray longBody(1000, 'x');
        // A long error body is quoted only in part: the expected text is the é plus 199 x's, 200
        // characters in all.
        peer.answer("/schemas/ids/17", {503, "\xc3\xa9" + longBody});
        // A body that is not valid UTF-8 is quoted as nothing.
        peer.answer("/schemas/ids/18", {500, "\xff\xfe"});
        peer.answer("/schemas/ids/19", {200, R"(["schema"])"});
        peer.answer("/schemas/ids/20", {200, R"({"schema":5})"});
        peer.answer("/schemas/ids/21", {200, "oops"});
        peer.answer("/schemas/ids/22", {204, {}});
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 8000);

        // Id 9 has no scripted answer, and the client reports the schema as absent.
        const QList<std::pair<int, QString>> expected = {
            {9, "the registry has no schema 9"},
            {12, "schema 12 could not be parsed: PROTOBUF is not supported yet \u2014 only Avro"},
            {13, "schema 13 could not be parsed: the registry's answer had no schema field"},
            {14, "schema 14 could not be parsed: its text is not JSON (notJSON)"},
            {15, "the registry refused these credentials"},
            {16, "the registry refused these credentials"},
            {17, "the registry answered 503: \u00e9" + QString(longBody.left(199))},
            {18, "the registry answered 500: "},
            {19, "schema 19 could not be parsed: the registry's answer had no schema field"},
            {20, "schema 20 could not be parsed: the registry's answer had no schema field"},
            {21, "schema 21 could not be parsed: the registry's answer had no schema field"},
            {22, "schema 22 could not be parsed: the registry's answer had no schema field"},
        };
        // Two rounds tell cached outcomes apart from retried ones: the request counts below are
        // per round.
        for (int round = 1; round <= 2; ++round) {
            for (const auto& [id, sentence] : expected)
                QCOMPARE(failureMessage(decode(*client, framed(id, "\x02"))), sentence);
        }
        // Not found and unusable schemas are asked for once; refusals and outages every time.
        for (int id : {9, 12, 13, 14, 19, 20, 21, 22})
            QCOMPARE(peer.count("/schemas/ids/" + QByteArray::number(id)), 1);
        for (int id : {15, 16, 17, 18})
            QCOMPARE(peer.count("/schemas/ids/" + QByteArray::number(id)), 2);

        // Nothing is asked for a payload that is not framed.
        QCOMPARE(failureMessage(decode(*client, QByteArray(3, 0))),
                 QStringLiteral("schema -1 could not be parsed: not a Confluent-framed payload"));
        // Eight paths asked once and four asked twice make 16 requests. A payload shorter than a
        // frame header sends none, and its failure carries id -1.
        QCOMPARE(peer.requests.size(), 16);
    }

    void silenceAndAbsence()
    {
        RegistryPeer peer;
        peer.answer("/schemas/ids/5", {200, {}, true});
        peer.answer("/schemas/ids/6", {200, {}, false, true});
        // A 300 ms limit, which the expected sentence quotes, keeps the silent answer short.
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 300);
        QCOMPARE(failureMessage(decode(*client, framed(5, "\x02"))),
                 QStringLiteral("the registry did not answer: the request timed out after 300 ms"));
        // Within one read an unreachable registry is asked once: the other schemas share its failure.
        QCOMPARE(failureMessage(decode(*client, framed(7, "\x02"))),
                 QStringLiteral("the registry did not answer: the request timed out after 300 ms"));
        // Id 7 was never asked for: the remembered outage answered it.
        QCOMPARE(peer.count("/schemas/ids/7"), 0);
        // The next read asks again.
        client->forgetOutage();
        decode(*client, framed(5, "\x02"));
        // The outage was not cached against schema 5, so it is requested a second time.
        QCOMPARE(peer.count("/schemas/ids/5"), 2);
        client->forgetOutage();

        auto notHTTP = decode(*client, framed(6, "\x02"));
        QVERIFY(std::holds_alternative<Failure>(notHTTP));
        QCOMPARE(std::get<Failure>(notHTTP).kind(), Failure::Kind::Unreachable);

        // Nobody listening at all.
        QTcpServer closed;
        // Listening and then closing frees a local port on which nothing accepts connections.
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        auto nobody = SchemaRegistryClient::create(QStringLiteral("127.0.0.1:%1").arg(port), {}, {}, 2000);
        auto result = decode(*nobody, framed(1, "\x02"));
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(std::get<Failure>(result).kind(), Failure::Kind::Unreachable);
        // The address sits between Unicode isolate marks, and Qt's own error text is appended in
        // parentheses.
        QCOMPARE(
            failureMessage(result),
            QStringLiteral(
                "asking the registry: nothing accepts connections at \u2068127.0.0.1:%1\u2069 (Qt: Connection refused)")
                .arg(port));
        // Nobody could be asked.
        auto unnamed = SchemaRegistryClient::create(QStringLiteral("nao-existe.invalid:8081"), {}, {}, 2000);
        const auto unresolved = decode(*unnamed, framed(1, "\x02"));
        QVERIFY(std::holds_alternative<Failure>(unresolved));
        QCOMPARE(std::get<Failure>(unresolved).kind(), Failure::Kind::Unreachable);
        // Only the start is compared, because the resolver's own wording that follows varies by
        // system.
        QVERIFY2(failureMessage(unresolved)
                     .startsWith(
                         "asking the registry: no address could be found for the name \u2068nao-existe.invalid\u2069"),
                 qPrintable(failureMessage(unresolved)));
    }

    void anAnswerBrokenAfterItsStatusIsAnOutage()
    {
        // The same schema answers after the registry recovers: nothing about it was remembered.
        RegistryPeer peer;
        const QByteArray whole = registryAnswer("\"int\"");
        RegistryPeer::Answer cut{200, whole};
        // Both answers send 200 and then just five body bytes. The stalled copy differs from the
        // cut one only in its cut flag.
        cut.bodyBytes = 5;
        RegistryPeer::Answer stalled = cut;
        stalled.cut = false;
        peer.answer("/schemas/ids/1", cut);
        peer.answer("/schemas/ids/2", stalled);
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 500);
        // Each broken answer must count as Unreachable, not as a bad schema. Once the outage is
        // forgotten and the peer answers in full, the same id decodes, which proves nothing final
        // was cached.
        for (int id : {1, 2}) {
            const auto broken = decode(*client, framed(id, "\x02"));
            QVERIFY(std::holds_alternative<Failure>(broken));
            QCOMPARE(std::get<Failure>(broken).kind(), Failure::Kind::Unreachable);
            client->forgetOutage();
            peer.answer("/schemas/ids/" + QByteArray::number(id), {200, whole});
            const auto recovered = decode(*client, framed(id, "\x02"));
            QVERIFY2(std::holds_alternative<Message::Decoded>(recovered), qPrintable(failureMessage(recovered)));
        }
    }

    void anEndlessAnswerIsRefusedPastItsBound()
    {
        RegistryPeer peer;
        RegistryPeer::Answer endless;
        endless.endless = true;
        peer.answer("/schemas/ids/1", endless);
        // Two MiB of padding before the schema text, well past the 1 MiB limit the client
        // enforces.
        RegistryPeer::Answer huge{200, registryAnswer(QByteArray(2 * 1024 * 1024, ' ') + "\"int\"")};
        peer.answer("/schemas/ids/2", huge);
        // The 20 s limit is twice the 10 s bound checked below, so only the size limit can end
        // these requests in time.
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 20000);
        QElapsedTimer clock;
        clock.start();
        for (int id : {1, 2}) {
            const auto result = decode(*client, framed(id, "\x02"));
            QCOMPARE(
                failureMessage(result),
                QStringLiteral("the registry answered 200: its answer passed 1 MiB, far more than any schema, so I "
                               "stopped reading it"));
        }
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void aTricklingRegistryIsBoundedInTotal()
    {
        // A byte every 100 ms never lets the silence time-out fire; the whole request is bounded.
        RegistryPeer peer;
        // The fifth field sets a delay of 100 ms per byte.
        peer.answer("/schemas/ids/1", {200, registryAnswer("\"int\""), false, false, 100});
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 600);
        QElapsedTimer clock;
        clock.start();
        const auto result = decode(*client, framed(1, "\x02"));
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(std::get<Failure>(result).kind(), Failure::Kind::Unreachable);
        // Three seconds is five times the 600 ms limit. Passing shows the limit covers the whole
        // request, not each silence between bytes.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void redirectsStayWithinTheOrigin()
    {
        // Another port is another origin: the credentials must not follow.
        RegistryPeer elsewhere;
        elsewhere.answer("/schemas/ids/1", {200, registryAnswer("\"int\"")});
        RegistryPeer peer;
        peer.answer("/schemas/ids/1",
                    {307, {}, false, false, 0, "http://" + elsewhere.address().toUtf8() + "/schemas/ids/1"});
        peer.answer("/schemas/ids/2", {307, {}, false, false, 0, "/moved/2"});
        peer.answer("/moved/2", {200, registryAnswer("\"int\"")});
        auto client = SchemaRegistryClient::create(peer.address(), "reader", QStringLiteral("secret"), 5000);
        // The cross-origin redirect fails the decode, and the other peer receives no request at
        // all, so no credentials leak.
        QVERIFY(std::holds_alternative<Failure>(decode(*client, framed(1, "\x02"))));
        QVERIFY(elsewhere.requests.isEmpty());
        // Within the same origin a redirect is followed.
        const auto moved = decode(*client, framed(2, "\x02"));
        QVERIFY2(std::holds_alternative<Message::Decoded>(moved), qPrintable(failureMessage(moved)));
    }

    void releasingTheClientEndsItsRequests()
    {
        RegistryPeer peer;
        peer.answer("/schemas/ids/5", {200, {}, true});
        auto client = SchemaRegistryClient::create(peer.address(), {}, {}, 8000);
        std::optional<SchemaRegistryClient::Result> outcome;
        // The coroutine stores its result in outcome, so the test can watch it while the request
        // is still pending.
        auto task = [&]() -> QCoro::Task<> {
            auto decoding = client->decode(framed(5, "\x02"));
            outcome = co_await std::move(decoding);
        };
        auto running = task();
        // Waits until the request reaches the silent peer, so that the reset happens mid-flight.
        QTRY_COMPARE(peer.requests.size(), 1);
        // Destroying the client must end the pending request and resume the awaiting coroutine
        // with a failure.
        client.reset();
        // Ended at once, though newer Qt tells the awaiting request on the next turn of the loop.
        QTRY_VERIFY_WITH_TIMEOUT(outcome, 1000);
        QCOMPARE(std::get<Failure>(*outcome).kind(), Failure::Kind::Unreachable);
    }

    // Each way a schema or a body can fail is a sentence of the table, wholly in the language in
    // force but for its technical term, and drawn again in the other after a switch.
    void parseAndDecodeFailuresFollowTheLanguage_data()
    {
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("english");
        // Each row gives a schema, a body and the exact English sentence, keyed by a row name that
        // is mostly the error's technical term.
        const auto row = [](const char* name, const QByteArray& schema, const QByteArray& body, const char* english) {
            QTest::newRow(name) << schema << body << QString::fromUtf8(english);
        };
        // Null items take no bytes, so a tiny body can claim a huge count, which only the item
        // limit stops.
        const QByteArray nulls = R"({"type":"array","items":"null"})";
        row("notJSON", "{", {}, "schema 7 could not be parsed: its text is not JSON (notJSON)");
        row("expected a type", "5", {},
            "schema 7 could not be parsed: something other than a type where a type belongs (malformed)");
        row("array", R"({"type":"array"})", {}, "schema 7 could not be parsed: an array without items (malformed)");
        row("map", R"({"type":"map"})", {}, "schema 7 could not be parsed: a map without values (malformed)");
        row("fixed", R"({"type":"fixed","name":"F","size":-1})", {},
            "schema 7 could not be parsed: a fixed type whose size is out of range (malformed)");
        row("nameless", R"({"type":"record","fields":[]})", {},
            "schema 7 could not be parsed: a named type without a name (malformed)");
        row("field", R"({"type":"record","name":"R","namespace":"n","fields":[{"name":"a"}]})", {},
            "schema 7 could not be parsed: a field without a name or a type in \u2068n.R\u2069 (malformed)");
        row("decimal scale", R"({"type":"bytes","logicalType":"decimal","scale":-1e19})", {},
            "schema 7 could not be parsed: a decimal whose scale is out of range (malformed)");
        row("truncated", "\"long\"", {}, "the message does not fit schema 7: the data ends inside a value (truncated)");
        row("negativeLength", "\"string\"", zigzag(-1),
            "the message does not fit schema 7: the data gives a negative length (negativeLength)");
        row("badUnionIndex", R"(["null","int"])", zigzag(3),
            "the message does not fit schema 7: the data picks union branch 3, which the schema does not have "
            "(badUnionIndex)");
        row("badEnumIndex", R"({"type":"enum","name":"E","symbols":["A"]})", zigzag(4),
            "the message does not fit schema 7: the data picks enum symbol 4, which the schema does not have "
            "(badEnumIndex)");
        row("unknownNamedType", R"({"type":"nowhere.Thing"})", {},
            "the message does not fit schema 7: the schema refers to a type it does not define, "
            "\u2068nowhere.Thing\u2069 (unknownNamedType)");
        // R requires a field of type R, so decoding recurses until the depth limit trips, even
        // though the body is empty.
        row("tooDeep", R"({"type":"record","name":"R","fields":[{"name":"r","type":"R"}]})", {},
            "the message does not fit schema 7: its values nest more than 256 levels deep (tooDeep)");
        row("tooManyItems", nulls, zigzag(int64_t(1) << 62),
            "the message does not fit schema 7: it holds more than 1000000 values (tooManyItems)");
        // Length 4000 is claimed, and the 128-byte cap trips on that.
        row("decimalTooLarge", R"({"type":"bytes","logicalType":"decimal","scale":2})",
            zigzag(4000) + QByteArray(4000, char(0x7F)),
            "the message does not fit schema 7: a decimal is longer than 128 bytes (decimalTooLarge)");
        // A one-byte decimal under a scale of two billion passes parsing but fails the 1000 limit
        // when decoded.
        row("decimalScaleTooLarge", R"({"type":"bytes","logicalType":"decimal","scale":2000000000})",
            zigzag(1) + "\x05",
            "the message does not fit schema 7: a decimal's scale is above 1000 (decimalScaleTooLarge)");
    }

    void parseAndDecodeFailuresFollowTheLanguage()
    {
        QFETCH(QByteArray, schema);
        QFETCH(QByteArray, body);
        QFETCH(QString, english);
        // Made as the client makes them.
        std::optional<Failure> failure;
        // A schema error is thrown by parse, and a body error by decode. The catches turn them
        // into failures as the client does.
        try {
            const AvroSchema::Parsed parsed = AvroSchema::parse(schema);
            AvroDecoder::decode(body, parsed);
        } catch (const AvroSchema::ParseError& error) {
            failure = Failure::badSchema(7, error.said());
        } catch (const AvroDecoder::DecodeError& error) {
            failure = Failure::undecodable(7, error.said());
        }
        QVERIFY(failure);
        QCOMPARE(failure->message(), english);
        // The technical term is the trailing parenthesised part, for example (notJSON), and it
        // stays the same in every language.
        const QString term = english.sliced(english.lastIndexOf(QLatin1Char('(')));

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // message() is built each time it is called, so the same failure now reads in Portuguese.
        const QString portuguese = failure->message();
        // English is restored before any check: a failing QVERIFY returns at once and would
        // otherwise leave Portuguese in force for later tests.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QVERIFY2(portuguese.endsWith(term), qPrintable(portuguese));
        // Names and the technical term aside, not one English word.
        static const QRegularExpression name(QStringLiteral("\u2068[^\u2069]*\u2069"));
        static const QRegularExpression englishWord(
            QStringLiteral(
                "\\b(the|could|parsed|message|does|not|fit|data|value|values|ends|inside|picks|which|have|"
                "refers|gives|negative|length|nest|levels|deep|holds|more|than|longer|scale|above|its|it|is|"
                "text|"
                "names?|field|without|or|something|other|where|belongs|items|whose|size|out|range|named|union|branch|"
                "symbol|type|an|of|in)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // Removes the term and every isolated name, since names such as n.R stay as the schema
        // spells them.
        const QString words = portuguese.chopped(term.size()).remove(name);
        QVERIFY2(!words.contains(englishWord), qPrintable(portuguese));
        // Schema failures begin with o schema 7 and body failures with a mensagem, matching the
        // English prefix of each.
        QVERIFY2(portuguese.startsWith(english.startsWith("schema") ? "o schema 7 " : "a mensagem "),
                 qPrintable(portuguese));
        // And back.
        QCOMPARE(failure->message(), english);
    }

    void sentencesFollowTheLanguage()
    {
        // One failure of each kind, built once and read under both languages.
        const QList<Failure> failures = {
            Failure::unreachable(LocalText::of("asking the registry: %@", QString("x")), "Connection refused"),
            Failure::notFound(9),
            Failure::badSchema(3, LocalText::of("the registry's answer had no schema field")),
            Failure::unexpected(503, QString("busy")),
            Failure::notConfigured(),
            Failure::unauthorized(),
        };
        const QStringList english = {
            "asking the registry: x (Qt: Connection refused)",
            "the registry has no schema 9",
            "schema 3 could not be parsed: the registry's answer had no schema field",
            "the registry answered 503: busy",
            "no Schema Registry configured for this broker",
            "the registry refused these credentials",
        };
        const QStringList portuguese = {
            "consultando o registry: x (nas palavras do Qt: Connection refused)",
            "o registry n\u00e3o tem o schema 9",
            "o schema 3 n\u00e3o p\u00f4de ser interpretado: a resposta do registry n\u00e3o tinha o campo schema",
            "o registry respondeu 503: busy",
            "nenhum Schema Registry configurado para este broker",
            "o registry recusou estas credenciais",
        };
        // what() gives the English text as UTF-8, whatever language is in force.
        QCOMPARE(QString::fromUtf8(Failure::notFound(9).what()), QStringLiteral("the registry has no schema 9"));
        for (qsizetype i = 0; i < failures.size(); ++i)
            QCOMPARE(failures[i].message(), english[i]);

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // Confirms the preference has taken effect before the Portuguese comparisons.
        QCOMPARE(L10n::effective(), AppLanguage::pt);
        for (qsizetype i = 0; i < failures.size(); ++i)
            QCOMPARE(failures[i].message(), portuguese[i]);
        // A payload holding a format sequence is put in as it stands.
        QCOMPARE(Failure::badSchema(4, QString("%d %@")).message(),
                 QStringLiteral("o schema 4 n\u00e3o p\u00f4de ser interpretado: %d %@"));

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QCOMPARE(Failure::unauthorized().message(), QStringLiteral("the registry refused these credentials"));
    }
};

// A core application without a GUI, whose event loop the network requests and the coroutines need.
QTEST_GUILESS_MAIN(TestSchemaRegistryClient)
#include "tst_SchemaRegistryClient.moc"
