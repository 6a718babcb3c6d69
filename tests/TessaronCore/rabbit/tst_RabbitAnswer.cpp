/*
 * Exercises the management-API side of the broker client without a server. It covers URL and path
 * building on RabbitClient, and the RabbitAnswer parsers that turn the API's JSON answers into
 * Topic, QueueBinding and Message values or into a KafkaError. Most tests hand a literal answer to
 * a static parser and check what survives malformed fields. The MessageReader tests feed the same
 * bytes in pieces and under a byte budget. statusError is also checked with the language
 * preference set to pt in the shared UserDefaults, which is then set to en.
 */
#include "TessaronCore/rabbit/RabbitAnswer.h"
#include "TessaronCore/rabbit/RabbitClient.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tessaron;

class TestRabbitAnswer : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a bootstrap address, whether TLS is on, and the expected URL. A bare host
    // gets its scheme from the TLS flag and port 15672. A given scheme or port is kept, so https
    // stays https with TLS off and http stays http with TLS on. Spaces and tabs at the ends are
    // trimmed, but a line break, an inner space or a missing host yields no URL.
    void managementURL_data()
    {
        QTest::addColumn<QString>("bootstrap");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("expected"); // empty: no URL

        QTest::newRow("bare host, plaintext") << "rabbit.local" << false << "http://rabbit.local:15672";
        QTest::newRow("bare host, TLS") << "rabbit.local" << true << "https://rabbit.local:15672";
        QTest::newRow("host with port keeps it") << "rabbit.local:8080" << true << "https://rabbit.local:8080";
        QTest::newRow("https kept for plaintext") << "https://mq.example:443" << false << "https://mq.example:443";
        QTest::newRow("path kept") << "http://h:15672/rabbit" << true << "http://h:15672/rabbit";
        QTest::newRow("blanks trimmed") << " \t localhost \t" << false << "http://localhost:15672";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blank") << " \t " << false << "";
        QTest::newRow("line break is not a blank") << "\nhost" << false << "";
        QTest::newRow("space inside") << "my host" << false << "";
        QTest::newRow("no host") << "http://" << false << "";
    }

    void managementURL()
    {
        QFETCH(QString, bootstrap);
        QFETCH(bool, tls);
        QFETCH(QString, expected);
        // managementURL returns std::nullopt when no URL can be formed, and the failure message
        // shows any URL that came back unexpectedly.
        const std::optional<QUrl> url = RabbitClient::managementURL(bootstrap, tls);
        if (expected.isEmpty()) {
            QVERIFY2(!url, qPrintable(url ? url->toString() : QString()));
        } else {
            QVERIFY(url);
            QCOMPARE(url->toString(), expected);
        }
    }

    // Space, %, and ASCII punctuation that means something in a URL are escaped as %XX, while "-",
    // "_", "." and "~" are not. Non-ASCII letters and digits, such as the Greek and "é" samples,
    // are kept as they are, yet the four-byte character is escaped as its UTF-8 bytes.
    void percentEncoded()
    {
        QCOMPARE(RabbitClient::percentEncoded("/"), QString("%2F"));
        QCOMPARE(RabbitClient::percentEncoded("a/b c é"), QString("a%2Fb%20c%20é"));
        QCOMPARE(RabbitClient::percentEncoded("50%-off_x.y~z"), QString("50%25-off_x.y~z"));
        QCOMPARE(RabbitClient::percentEncoded("amq.default"), QString("amq.default"));
        QCOMPARE(RabbitClient::percentEncoded("Ωμέγα٣"), QString("Ωμέγα٣"));
        QCOMPARE(RabbitClient::percentEncoded("a?b#c&d+e"), QString("a%3Fb%23c%26d%2Be"));
        QCOMPARE(RabbitClient::percentEncoded(QString::fromUtf8("\xF0\x9F\x90\x87")), QString("%F0%9F%90%87"));
        QCOMPARE(RabbitClient::percentEncoded(""), QString(""));
    }

    // A blank bootstrap gives no URL, so construction throws a KafkaError with code -1. Its
    // message ends with the bootstrap as given, untrimmed, after "from ".
    void clientCreationNeedsAnAddress()
    {
        Broker broker;
        broker.bootstrap = "  ";
        try {
            RabbitClient client(broker, std::nullopt, 1000);
            QFAIL("created a client without an address");
        } catch (const KafkaError& error) {
            QCOMPARE(error.code(), -1);
            QCOMPARE(error.message(), QString("could not read a management URL from   "));
        }
    }

    // Entries without a string name are dropped, leaving six of eight. Names sort by code point,
    // so upper case comes first, and the two "zeta" entries both stay in input order. Only the
    // name starting "amq." is internal; "Amq.x" and "x.amq.y" are not.
    void queues()
    {
        // A freshly declared queue comes without "messages" or "consumers" until the server counts
        // it: not counted, never a depth or a consumer count of 0. A field of the wrong type is no
        // count either.
        const QByteArray answer = R"([
            {"name":"zeta","messages":4,"messages_unacknowledged":1,"consumers":2},
            {"name":"Zeta"},
            {"name":"amq.gen-1","messages":"many","consumers":null},
            {"name":"Amq.x","messages":1.5,"consumers":0},
            {"name":"x.amq.y","messages":-0,"consumers":0},
            {"messages":9},
            {"name":7},
            {"name":"zeta","messages":6,"consumers":5}
        ])";
        const auto parsed = RabbitAnswer::queues(answer);
        QVERIFY(parsed);
        QStringList names;
        for (const Topic& queue : parsed->queues) {
            names << queue.name;
            QVERIFY(queue.partitions.isEmpty());
            QVERIFY(!queue.error);
            QVERIFY(queue.isQueue());
            QCOMPARE(queue.isInternal, queue.name == "amq.gen-1");
            // For every parsed queue, depthUncounted is exactly the lack of a declaredDepth.
            QCOMPARE(queue.depthUncounted, !queue.declaredDepth);
        }
        QCOMPARE(names, QStringList({"Amq.x", "Zeta", "amq.gen-1", "x.amq.y", "zeta", "zeta"}));
        // Indices 0 to 2 are Amq.x (1.5 is no whole count), Zeta (no fields) and amq.gen-1 (a
        // string). Each shows as still counting, with no unread figures.
        for (const int uncounted : {0, 1, 2}) {
            const Topic& queue = parsed->queues[uncounted];
            QVERIFY2(queue.depthUncounted, qPrintable(queue.name));
            QCOMPARE(queue.figures(), Topic::Figures::counting);
            QVERIFY(!queue.figuresUnread());
        }
        // x.amq.y sent -0, which reads as a counted depth of 0, so its figures are exact.
        QCOMPARE(parsed->queues[3].declaredDepth, std::optional<int64_t>(0)); // counted, and empty
        QCOMPARE(parsed->queues[3].figures(), Topic::Figures::exact);
        QCOMPARE(parsed->queues[4].declaredDepth, std::optional<int64_t>(4));
        // Held by its consumers: within the depth, out of a read's reach.
        QCOMPARE(parsed->queues[4].unacknowledged, std::optional<int64_t>(1));
        QCOMPARE(parsed->queues[1].unacknowledged, std::nullopt);
        // Zeta and amq.gen-1 have no numeric consumers, so only zeta, Amq.x and x.amq.y get
        // entries, 3 in all.
        QCOMPARE(parsed->consumers.value("zeta"), 5); // the later entry wins
        QCOMPARE(parsed->consumers.value("Amq.x"), 0);
        QVERIFY(!parsed->consumers.contains("Zeta"));
        QVERIFY(!parsed->consumers.contains("amq.gen-1"));
        QCOMPARE(parsed->consumers.size(), 3);
    }

    // Names are compared once composed and by code point, not by UTF-16 unit, while the stored
    // names keep their original form. So "e" plus the accent, then "z", sorts after "éy". The
    // four-byte character sorts last even though its UTF-16 surrogates lie below U+FF21.
    void queueNamesSortByCodePoint()
    {
        // "e" + combining acute equals "é" once composed; U+1F407 sorts after U+FF21.
        const QString decomposed = QString::fromUtf8("e\xCC\x81z");
        const QString precomposed = QString::fromUtf8("\xC3\xA9y");
        const QString astral = QString::fromUtf8("\xF0\x9F\x90\x87");
        const QString fullwidth = QString::fromUtf8("\xEF\xBC\xA1");
        QJsonArray array;
        for (const QString& name : {astral, decomposed, fullwidth, precomposed})
            array.append(QJsonObject{{"name", name}});
        const auto parsed = RabbitAnswer::queues(QJsonDocument(array).toJson());
        QVERIFY(parsed);
        QStringList names;
        for (const Topic& queue : parsed->queues)
            names << queue.name;
        QCOMPARE(names, QStringList({precomposed, decomposed, fullwidth, astral}));
    }

    // Empty input, non-JSON, an object, an array holding a number or a nested array, and null are
    // each rejected by all three parsers. queues gives no value, and bindings and messages give
    // empty lists. An empty array is a valid answer with no queues, which is distinct from a
    // failure.
    void unexpectedShapes()
    {
        for (const QByteArray& answer : {QByteArray(), QByteArray("<html>"), QByteArray("{}"), QByteArray("[1]"),
                                         QByteArray("[{\"name\":\"a\"}, []]"), QByteArray("null")}) {
            QVERIFY2(!RabbitAnswer::queues(answer), answer.constData());
            QVERIFY(RabbitAnswer::bindings(answer).isEmpty());
            QVERIFY(RabbitAnswer::messages(answer, "q").isEmpty());
        }
        QVERIFY(RabbitAnswer::queues("[]"));
    }

    // A binding needs a string source, and an empty string counts. A routing key that is missing
    // or not a string becomes empty instead of dropping the entry.
    void bindings()
    {
        const QByteArray answer = R"([
            {"source":"","routing_key":"orders"},
            {"source":"amq.direct","routing_key":7},
            {"source":null,"routing_key":"x"},
            {"routing_key":"y"},
            {"source":"events"}
        ])";
        QCOMPARE(RabbitAnswer::bindings(answer),
                 QList<QueueBinding>({{"", "orders"}, {"amq.direct", ""}, {"events", ""}}));
    }

    // Every entry becomes a message, however broken, numbered by its place from offset 0 on
    // partition 0, with no timestamp. base64 payloads are decoded and "string" ones are taken as
    // UTF-8 text. An undecodable or absent payload becomes empty, and an unknown encoding keeps
    // the text. Only a string routing key becomes the key. Headers of any JSON type become text,
    // with compact JSON for arrays and objects, in name order, and a boolean true redelivered is
    // appended last.
    void messages()
    {
        const QByteArray answer = R"([
            {"payload":"aGVsbG8=","payload_encoding":"base64","routing_key":"orders","redelivered":true,
             "properties":{"headers":{"b":true,"f":false,"i":7,"n":1.5,"s":"text","a":[1,"x"],"o":{"k":"v"},"z":null}}},
            {"payload":"plain é","payload_encoding":"string","properties":[],"redelivered":false},
            {"payload":"%%%","payload_encoding":"base64","routing_key":12,"redelivered":"true"},
            {"properties":{"headers":[]}},
            {"payload":"x","payload_encoding":"gzip","properties":{"headers":"nope"}}
        ])";
        const QList<Message> read = RabbitAnswer::messages(answer, "orders");
        QCOMPARE(read.size(), 5);
        for (int i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].topic(), QString("orders"));
            QCOMPARE(read[i].partition(), 0);
            QCOMPARE(read[i].offset(), i);
            QVERIFY(read[i].payload());
            QVERIFY(!read[i].timestamp());
        }
        QCOMPARE(*read[0].payload(), QByteArray("hello"));
        QCOMPARE(*read[0].key(), QByteArray("orders"));
        const QList<Message::Header> expected = {{"a", "[1,\"x\"]"}, {"b", "true"}, {"f", "false"},
                                                 {"i", "7"},         {"n", "1.5"},  {"o", "{\"k\":\"v\"}"},
                                                 {"s", "text"},      {"z", "null"}, {"redelivered", "true"}};
        QCOMPARE(read[0].headers(), expected);

        QCOMPARE(*read[1].payload(), QString("plain é").toUtf8());
        QVERIFY(!read[1].key());
        QVERIFY(read[1].headers().isEmpty());

        QCOMPARE(*read[2].payload(), QByteArray()); // Base64 that does not decode
        QVERIFY(!read[2].key());
        QVERIFY(read[2].headers().isEmpty()); // "true" as text is not a redelivery

        QCOMPARE(*read[3].payload(), QByteArray());
        QCOMPARE(*read[4].payload(), QByteArray("x"));
        QVERIFY(read[4].headers().isEmpty());
    }

    void readerTakesTheAnswerInAnyPieces()
    {
        // Split anywhere, escapes and brackets inside strings included, the messages are the same.
        const QByteArray answer =
            " [{\"payload\":\"aGk=\",\"payload_encoding\":\"base64\",\"payload_bytes\":2,\n"
            "\"properties\":{\"headers\":{\"q\":\"a \\\"}]\\\" b\",\"u\":\"\\u00e9\"}}},\n"
            "{\"payload\":\"Pz8\\/\",\"payload_encoding\":\"base64\",\"routing_key\":\"k\\\\\"},\n"
            "{\"payload_encoding\":\"base64\",\"properties\":[],\"payload\":\"eA==\"} ] ";
        // The one-call result is the reference that every split reading below must equal.
        const QList<Message> whole = RabbitAnswer::messages(answer, "q");
        QCOMPARE(whole.size(), 3);
        QCOMPARE(*whole[0].payload(), QByteArray("hi"));
        QCOMPARE(whole[0].headers(), QList<Message::Header>({{"q", "a \"}]\" b"}, {"u", "\xC3\xA9"}}));
        QCOMPARE(*whole[1].payload(), QByteArray("???"));
        QCOMPARE(*whole[1].key(), QByteArray("k\\"));
        QCOMPARE(*whole[2].payload(), QByteArray("x"));
        for (const int piece : {1, 2, 3, 7, 64}) {
            RabbitAnswer::MessageReader reader("q", 10, RabbitClient::readBudget);
            for (qsizetype at = 0; at < answer.size(); at += piece)
                QVERIFY(reader.feed(answer.mid(at, piece)));
            QVERIFY(reader.finish());
            QCOMPARE(reader.takeMessages(), whole);
        }

        // Anything but an array of objects, cut short or trailed by more, is no answer.
        for (const QByteArray& broken : QList<QByteArray>{"{}", "[1]", "[{}", "[{}] x", "[{},]", "[{\"a\":1]]"}) {
            RabbitAnswer::MessageReader reader("q", 10, RabbitClient::readBudget);
            QVERIFY2(!(reader.feed(broken) && reader.finish()), broken.constData());
            QCOMPARE(reader.fault(), RabbitAnswer::MessageReader::Fault::notAnArrayOfObjects);
        }
    }

    void readerKeepsWithinItsBudget()
    {
        // Four messages of 3,000 bytes with 100 bytes of headers in a budget of 8,000: the first
        // keeps its payload while every later one still has room; the last are cut, each keeping
        // its whole size.
        const QByteArray payload = QByteArray(3000, 'p').toBase64();
        QByteArray answer = "[";
        for (int i = 0; i < 4; ++i) {
            answer += QByteArray(i ? "," : "") + "{\"payload_bytes\":3000,\"payload_encoding\":\"base64\","
                + "\"message_count\":" + QByteArray::number(3 - i) + ",\"properties\":{\"headers\":{\"h\":\""
                + QByteArray(98, 'h') + "\"}},\"payload\":\"" + payload + "\"}";
        }
        answer += "]";
        RabbitAnswer::MessageReader reader("q", 100, 8000);
        // After reading, kept() stays within 8,000. The first payload is whole and the last is
        // cut. Every kept payload is a prefix of 'p' bytes whose wholePayloadSize, where reported,
        // is 3000.
        QVERIFY(reader.feed(answer));
        QVERIFY(reader.finish());
        QVERIFY(reader.kept() <= 8000);
        const QList<Message> read = reader.takeMessages();
        QCOMPARE(read.size(), 4);
        QVERIFY(!read[0].isPayloadCut());
        QVERIFY(read[3].isPayloadCut());
        for (const Message& message : read) {
            QCOMPARE(message.headers().size(), 1);
            QCOMPARE(*message.payload(), QByteArray(message.payload()->size(), 'p'));
            QCOMPARE(message.wholePayloadSize().value_or(3000), 3000);
        }
        // propertiesPerMessage reports the 100 bytes of headers each message carries.
        QCOMPARE(reader.propertiesPerMessage(), std::optional<qint64>(100));

        // Headers that alone pass the budget end the read.
        RabbitAnswer::MessageReader small("q", 100, 250);
        // Here feed() itself returns false, so the fault is known before finish() is ever called.
        QVERIFY(!small.feed(answer));
        QCOMPARE(small.fault(), RabbitAnswer::MessageReader::Fault::propertiesPassBudget);
    }

    // A byte-order mark inside a JSON string is data, kept in both the payload and a header value.
    void byteOrderMarkInsideTextSurvives()
    {
        const QByteArray answer = "[{\"payload\":\"\xEF\xBB\xBF"
                                  "body\",\"payload_encoding\":\"string\","
                                  "\"properties\":{\"headers\":{\"h\":\"\xEF\xBB\xBF"
                                  "v\"}}}]";
        const QList<Message> read = RabbitAnswer::messages(answer, "q");
        QCOMPARE(read.size(), 1);
        QCOMPARE(*read[0].payload(),
                 QByteArray("\xEF\xBB\xBF"
                            "body"));
        QCOMPARE(read[0].headers(),
                 QList<Message::Header>({{"h",
                                          "\xEF\xBB\xBF"
                                          "v"}}));
        // A mark before the document itself is still allowed.
        QCOMPARE(RabbitAnswer::messages("\xEF\xBB\xBF"
                                        "[{}]",
                                        "q")
                     .size(),
                 1);
    }

    void headerNumbers()
    {
        // A whole number just past 2^53 keeps its last digit, which a double would lose. -3.0
        // drops its ".0", and the shortest decimal form is used, so 0.1 stays 0.1 and 1e300
        // becomes 1e+300.
        QCOMPARE(RabbitAnswer::headerText(QJsonValue(qint64(9007199254740993LL))), QString("9007199254740993"));
        QCOMPARE(RabbitAnswer::headerText(QJsonValue(-3.0)), QString("-3"));
        QCOMPARE(RabbitAnswer::headerText(QJsonValue(0.1)), QString("0.1"));
        QCOMPARE(RabbitAnswer::headerText(QJsonValue(1e300)), QString("1e+300"));
    }

    void routedNowhere()
    {
        // Only an object whose routed field is the boolean false counts. A string, 0, a missing
        // field, an array or empty input all read as routed.
        QVERIFY(RabbitAnswer::routedNowhere(R"({"routed":false})"));
        QVERIFY(!RabbitAnswer::routedNowhere(R"({"routed":true})"));
        QVERIFY(!RabbitAnswer::routedNowhere(R"({"routed":"false"})"));
        QVERIFY(!RabbitAnswer::routedNowhere(R"({"routed":0})"));
        QVERIFY(!RabbitAnswer::routedNowhere(R"({})"));
        QVERIFY(!RabbitAnswer::routedNowhere(R"([{"routed":false}])"));
        QVERIFY(!RabbitAnswer::routedNowhere(""));
    }

    void statusErrors()
    {
        const QUrl base("http://h:15672");
        // A 401 keeps code -1. The login-failed reason and the bare token both give the
        // wrong-password text. A worded reason is quoted, a vhost reason names the vhost passed
        // in, and ACCESS_REFUSED reasons take RabbitClient::refusedCode.
        const KafkaError denied = RabbitAnswer::statusError(401, R"({"reason":"Login failed"})", base);
        QCOMPARE(denied.code(), -1);
        QVERIFY2(denied.message().endsWith("the password is wrong"), qPrintable(denied.message()));
        // RabbitMQ 4 answers a wrong password with a bare token, which says nothing more; a reason in
        // words is kept; a publish the user's permissions refuse is no refused sign-in.
        QCOMPARE(
            RabbitAnswer::statusError(401, R"({"error":"not_authorized","reason":"Not_Authorized"})", base).message(),
            denied.message());
        QCOMPARE(RabbitAnswer::statusError(401, R"({"reason":"Not management user"})", base).message(),
                 QString("the broker refused these credentials: Not management user"));
        QVERIFY(RabbitAnswer::statusError(401, R"({"reason":"User not authorised to access virtual host"})", base, "v")
                    .message()
                    .startsWith("signed in, but this user may not use the virtual host \u201cv\u201d"));
        for (const char* refused : {R"({"reason":"ACCESS_REFUSED - access to queue 'q' in vhost '/' refused"})",
                                    R"({"reason":"403 ACCESS_REFUSED - access to exchange"})"})
            QCOMPARE(RabbitAnswer::statusError(401, refused, base).code(), RabbitClient::refusedCode);
        // The message follows the language preference in the shared store, so pt gives the
        // Portuguese text. Setting en afterwards leaves that shared store in English for whatever
        // runs next.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        QVERIFY(RabbitAnswer::statusError(401, R"({"reason":"Not_Authorized"})", base)
                    .message()
                    .endsWith("a senha está errada"));
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));

        // A 404 whose body is not JSON points to the management plugin at the base URL. A JSON 404
        // quotes its reason instead.
        const KafkaError noPlugin = RabbitAnswer::statusError(404, "<html>Not Found</html>", base);
        QCOMPARE(noPlugin.code(), -1);
        QCOMPARE(noPlugin.message(),
                 QString("no management API at http://h:15672 — enable the plugin with "
                         "`rabbitmq-plugins enable rabbitmq_management`, or check the port (15672 by default)"));

        const KafkaError noQueue = RabbitAnswer::statusError(
            404, R"({"error":"not_found","reason":"NOT_FOUND - no queue 'q' in vhost 'v'"})", base);
        QCOMPARE(noQueue.code(), -1);
        QCOMPARE(noQueue.message(), QString("the broker answered 404: NOT_FOUND - no queue 'q' in vhost 'v'"));

        // A 503 keeps its status as the code, and its excerpt holds only the first 200 characters
        // of the 5,000-byte body.
        const KafkaError busy = RabbitAnswer::statusError(503, QByteArray(5000, 'x'), base);
        QCOMPARE(busy.code(), 503);
        QCOMPARE(busy.message(), "the broker answered 503: " + QString(200, 'x'));

        // This body yields no text, so nothing follows the colon.
        QCOMPARE(RabbitAnswer::statusError(500, "\xff\xfe", base).message(), QString("the broker answered 500: "));
    }

    // excerpt keeps at most 200 user-perceived characters. 300 decomposed "é" give 200 characters,
    // the first 400 UTF-16 units. Shorter input is returned whole, empty stays empty, and a
    // leading mark counts as one character, so "ok" after it has size 3.
    void excerptCountsCharactersNotBytes()
    {
        // Each "é" written as e + combining accent is one character of two code points.
        QString decomposed;
        for (int i = 0; i < 300; ++i)
            decomposed += QString::fromUtf8("e\xCC\x81");
        QCOMPARE(RabbitAnswer::excerpt(decomposed.toUtf8()), decomposed.left(400));
        QCOMPARE(RabbitAnswer::excerpt(QByteArray("short")), QString("short"));
        QCOMPARE(RabbitAnswer::excerpt(QByteArray()), QString());
        // A leading byte-order mark is part of the body.
        QCOMPARE(RabbitAnswer::excerpt("\xEF\xBB\xBFok").size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRabbitAnswer)
#include "tst_RabbitAnswer.moc"
