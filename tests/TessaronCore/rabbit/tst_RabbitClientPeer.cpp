// What a real server will not do on demand: a long error page, silence, a body that is not JSON,
// an oversized answer, a closed port. Everything else is tested against the real server.
#include "LocalHttpPeer.h"
#include "support/RabbitTestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaron;
using testing::outcomeOf;

// Each test slot starts its own LocalHttpPeer on a loopback port, loads it with raw HTTP answers
// (a default answer, per-path routes or an ordered script), points a RabbitClient at it and checks
// the outcome that outcomeOf collects. Most slots also count the requests the peer recorded, to
// prove what was or was not sent or resent.
class TestRabbitClientPeer : public QObject {
    Q_OBJECT

    static QString address(const LocalHttpPeer& peer, const QString& path = QString())
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(peer.port()) + path;
    }

    // A certificate authority of the test's own, and a certificate it signed for `name`
    // (`name`.pem, `name`.key), through the openssl tool.
    static bool openssl(const QString& dir, const QStringList& arguments)
    {
        // True only when the tool finished within 30 s, exited normally and returned 0. A tool
        // that cannot start or hangs makes waitForFinished return false, so callers see false
        // rather than a half-made file.
        QProcess process;
        process.setWorkingDirectory(dir);
        process.start(QStringLiteral("openssl"), arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    // Needs ca.pem and ca.key already in `dir`, so the authority must be made first. The && chain
    // signs only when the key and request were made; the extension text (subjectAltName or
    // extendedKeyUsage) reaches the signed certificate through the `name`.ext file.
    static bool signedCertificate(const QString& dir, const QString& name, const QString& extension)
    {
        QFile ext(dir + "/" + name + ".ext");
        if (!ext.open(QIODevice::WriteOnly) || ext.write(extension.toUtf8()) < 0)
            return false;
        ext.close();
        // Every key is a fresh, unencrypted P-256 EC key; `-nodes` leaves the .key file readable
        // without a passphrase, which the TLS test later relies on before it makes a locked copy.
        const QStringList key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        return openssl(dir,
                       QStringList{"req"} + key
                           + QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name})
            && openssl(dir,
                       {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                        "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"});
    }

    // Reads server.pem and server.key from `dir`, so signedCertificate(dir, "server", …) must have
    // run first. The key is read as EC because signedCertificate only makes EC keys.
    static QSslConfiguration serverTls(const QString& dir)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(QSslCertificate::fromPath(dir + "/server.pem"));
        QFile key(dir + "/server.key");
        key.open(QIODevice::ReadOnly);
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        return tls;
    }

private slots:
    void longErrorBodyIsCut()
    {
        // The page is 6 + 5000 + 7 = 5013 bytes; the expected message keeps only its first 200
        // bytes, "<html>" followed by 194 'z', so the client cuts the body rather than quoting all
        // of it.
        const QByteArray page = "<html>" + QByteArray(5000, 'z') + "</html>";
        LocalHttpPeer peer(LocalHttpPeer::answer(503, "Service Unavailable", page, "text/html"));
        // The last argument is the request time-out in milliseconds, as the time-out messages
        // below show ("after 300 ms" with 300).
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), 503);
        QCOMPARE(outcome.error->message(), "the broker answered 503: " + QString::fromLatin1(page.left(200)));
        QVERIFY(!outcome.error->isTimeout());
    }

    void silentServerTimesOut()
    {
        // An empty answer makes the peer accept the request and send nothing back, so only the
        // client's own 300 ms time-out can end it.
        LocalHttpPeer peer{QByteArray()};
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 300);
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), -195);
        QVERIFY(outcome.error->isTimeout());
        // U+2068 and U+2069 are Unicode first-strong isolate and pop directional isolate; they
        // keep the host and port readable in either text direction.
        QCOMPARE(outcome.error->message(),
                 "\u2068127.0.0.1:" + QString::number(peer.port())
                     + "\u2069 did not answer: the request timed out after 300 ms");
        // Exactly one request arrived, so a time-out is not followed by a silent retry.
        QCOMPARE(peer.requests().size(), 1);
    }

    void closedPortIsATransportFailure()
    {
        quint16 port = 0;
        {
            // Listening on port 0 lets the system pick a free port. The server closes when it
            // leaves this block, so the client meets a port that nothing accepts.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // The broker address here has no scheme, unlike address(), so a bare host:port must be
        // accepted as well.
        RabbitClient client(rabbitBroker("127.0.0.1:" + QString::number(port)), std::nullopt, 2000);
        const auto outcome = outcomeOf(client.bindings("q"));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), -195);
        QCOMPARE(outcome.error->message(),
                 "nothing accepts connections at \u2068127.0.0.1:" + QString::number(port)
                     + "\u2069 (Qt: Connection refused)");
    }

    void answerThatIsNotTheManagementAPIFails()
    {
        // Another service on the port answers 200 with a page: nothing reads as empty or done.
        const QByteArray page = LocalHttpPeer::answer(200, "OK", "<html>hello</html>", "text/html");
        // Every request, whatever its path, gets the same 200 HTML page.
        LocalHttpPeer peer(page);
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const QString sentence = "This port answers, but not like the RabbitMQ management API. Check the address and "
                                 "the port (15672 by default).";

        const auto listing = outcomeOf(client.queuesWithConsumers());
        QVERIFY(listing.error);
        // A success status with a body that is not the API's JSON gives code -1, not the transport
        // code -195, because the connection itself worked.
        QCOMPARE(listing.error->code(), -1);
        QCOMPARE(listing.error->message(), sentence);

        const auto bindings = outcomeOf(client.bindings("q"));
        QVERIFY(bindings.error);
        QCOMPARE(bindings.error->message(), sentence);

        // The queue itself answers like the API, its messages do not.
        peer.setScript({LocalHttpPeer::answer(200, "OK", R"({"name":"q","type":"classic"})"), page});
        const auto read = outcomeOf(client.read("q", 5));
        QVERIFY(read.error);
        QCOMPARE(read.error->message(), sentence);

        // JSON of another shape is no publish answer either.
        peer.setScript(
            {LocalHttpPeer::answer(200, "OK", R"({"name":"q"})"), LocalHttpPeer::answer(200, "OK", "[1,2]")});
        const auto published = outcomeOf(client.publish("q", "x", {}, "why"));
        // `done` stays false, so a wrong-shaped answer is never taken as a filed message.
        QVERIFY(!published.done);
        QCOMPARE(published.error->message(), sentence);
    }

    void answerCutAfterTheStatusIsATransportFailure()
    {
        // A success status with half a body: the read must not come back as "no messages".
        LocalHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4000\r\n\r\n"
                           "[{\"payload\":\"a\"}");
        // A route answers only its exact path; every other request, here the read and later the
        // bindings and publish, gets the cut default answer.
        peer.route("/api/queues/%2F/q", LocalHttpPeer::answer(200, "OK", R"({"name":"q","type":"classic"})"));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);

        // The server received the read, so it has most likely taken the messages: uncertain, and
        // the connection is lost all the same.
        const auto read = outcomeOf(client.read("q", 5));
        QVERIFY(read.error);
        QVERIFY(read.error->isUncertain());
        // Uncertain and timed out at once: uncertain because the server received the read, timed
        // out because the connection ended before a whole answer came.
        QVERIFY(read.error->isTimeout());

        const auto bindings = outcomeOf(client.bindings("q"));
        QVERIFY(bindings.error);
        // The same cut answer on a request that changes nothing on the server is a plain transport
        // failure with code -195, not an uncertain one.
        QCOMPARE(bindings.error->code(), -195);

        // A success status, then silence until the time-out: a failure too, not "no messages".
        LocalHttpPeer stalling(LocalHttpPeer::stallAfter(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4000\r\n\r\n[{\"payload\":"));
        stalling.route("/api/queues/%2F/q", LocalHttpPeer::answer(200, "OK", R"({"name":"q","type":"classic"})"));
        RabbitClient patient(rabbitBroker(address(stalling)), std::nullopt, 400);
        const auto stalled = outcomeOf(patient.read("q", 5));
        QVERIFY(stalled.error);
        QVERIFY(stalled.error->isUncertain());

        // A cut publish answer: the request went out, so it may have been filed.
        const auto published = outcomeOf(client.publish("q", "x", {}, "why"));
        QVERIFY(!published.done);
        QVERIFY(published.error->isUncertain());
    }

    void lostPublishAnswerIsUncertainAndNeverResent()
    {
        // The first connection drops after the request arrived; a resend would be answered.
        LocalHttpPeer peer{QByteArray()};
        // Three answers: the queue lookup, a hang-up on the publish, then a success that only a
        // resend would ever receive.
        peer.setScript({LocalHttpPeer::answer(200, "OK", R"({"name":"q"})"), LocalHttpPeer::hangUp(),
                        LocalHttpPeer::answer(200, "OK", R"({"routed":true})")});
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto published = outcomeOf(client.publish("q", "payload", {}, "why"));
        QVERIFY(!published.done);
        QVERIFY(published.error->isUncertain());
        QVERIFY(published.error->isTimeout()); // the connection is gone too
        // The messages are checked by content so that the published-maybe wording is kept and no
        // raw library text leaks into them.
        QVERIFY2(published.error->message().contains("may have been filed"), qPrintable(published.error->message()));
        QVERIFY2(!published.error->message().contains("Unknown error"), qPrintable(published.error->message()));
        // Two requests, not three: the scripted third answer is never used, which proves the
        // publish was not resent after the hang-up.
        QCOMPARE(peer.requests().size(), 2); // the queue asked, then the publish once

        // Nothing reached a closed port: that is a plain transport failure, not an uncertain one.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        RabbitClient closed(rabbitBroker("127.0.0.1:" + QString::number(port)), std::nullopt, 2000);
        const auto refused = outcomeOf(closed.publish("q", "payload", {}, "why"));
        QCOMPARE(refused.error->code(), -195);
        // With nothing connected, nothing can have been filed, so a refused connection stays
        // certain.
        QVERIFY(!refused.error->isUncertain());
    }

    void aQueueThatIsNotThereIsSaidMissingAndNothingIsSent()
    {
        const QByteArray queue = LocalHttpPeer::answer(200, "OK", R"({"name":"q"})");
        const QByteArray notFound =
            LocalHttpPeer::answer(404, "Not Found", R"({"error":"Object Not Found","reason":"Not Found"})");
        const QByteArray vhost = LocalHttpPeer::answer(200, "OK", R"({"name":"/"})");
        const QByteArray nowhere = LocalHttpPeer::answer(200, "OK", R"({"routed":false})");
        // The queue name is wrapped in the same Unicode isolate marks as addresses elsewhere.
        const QString missing = "there is no queue \u2068q\u2069 on this broker, so nothing was filed";
        // Counts the recorded request heads that start with "POST"; publishes are the only POST
        // requests in these scripts.
        auto posts = [](const LocalHttpPeer& peer) {
            return std::count_if(peer.requests().cbegin(), peer.requests().cend(),
                                 [](const QByteArray& head) { return head.startsWith("POST"); });
        };
        // Missing when asked: nothing goes out.
        LocalHttpPeer absent{QByteArray()};
        // The queue lookup gets 404 and the vhost lookup succeeds, so the queue, not the vhost, is
        // what is missing. The publish is then refused before any POST.
        absent.setScript({notFound, vhost});
        RabbitClient client(rabbitBroker(address(absent)), std::nullopt, 5000);
        auto outcome = outcomeOf(client.publish("q", "x", {}, "why"));
        QCOMPARE(outcome.error->code(), RabbitClient::goneCode);
        QCOMPARE(outcome.error->message(), missing);
        QCOMPARE(posts(absent), 0);
        // Deleted between the question and the publish: routed nowhere, and gone when asked again.
        LocalHttpPeer deleted{QByteArray()};
        // Order: queue found, publish answered {"routed":false}, queue lookup 404, vhost found.
        // The one POST shows the publish went out before the queue was found gone.
        deleted.setScript({queue, nowhere, notFound, vhost});
        RabbitClient late(rabbitBroker(address(deleted)), std::nullopt, 5000);
        outcome = outcomeOf(late.publish("q", "x", {}, "why"));
        QCOMPARE(outcome.error->message(), missing);
        QCOMPARE(posts(deleted), 1);
        // Routed nowhere, yet there when asked again: no claim that it is missing.
        LocalHttpPeer back{QByteArray()};
        // The queue is found again after routing nowhere, so the message must not claim it is
        // missing; code -1 and the "routed it nowhere" wording apply instead.
        back.setScript({queue, nowhere, queue});
        RabbitClient again(rabbitBroker(address(back)), std::nullopt, 5000);
        outcome = outcomeOf(again.publish("q", "x", {}, "why"));
        QCOMPARE(outcome.error->code(), -1);
        QVERIFY2(outcome.error->message().contains("routed it nowhere"), qPrintable(outcome.error->message()));
    }

    void lostReadAnswerIsUncertainAndNeverResent()
    {
        // Each time the server receives a read it takes and requeues the messages: a resend would
        // disturb them again. The first request asks the queue's type.
        LocalHttpPeer peer{QByteArray()};
        // First the queue type, then a hang-up on the read; the third "[]" would only answer a
        // resend.
        peer.setScript({LocalHttpPeer::answer(200, "OK", R"({"type":"classic"})"), LocalHttpPeer::hangUp(),
                        LocalHttpPeer::answer(200, "OK", "[]")});
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto read = outcomeOf(client.read("q", 7));
        QVERIFY(read.error);
        QVERIFY(read.error->isUncertain());
        QVERIFY(read.error->isTimeout());
        QVERIFY2(read.error->message().contains("marked redelivered"), qPrintable(read.error->message()));
        QVERIFY2(!read.error->message().contains("Unknown error"), qPrintable(read.error->message()));
        // Two requests: the type lookup and the single read, with no resend.
        QCOMPARE(peer.requests().size(), 2);
        // The read asks the server to cut payloads so that the answer fits the bound.
        QVERIFY(peer.requests().last().startsWith("POST /api/queues/%2F/q/get "));
    }

    void aReadSharesTheBoundAmongEveryMessageItAsksFor()
    {
        // What the statistics counted fits whole; otherwise every message asked for gets its share,
        // those the statistics have not counted yet too, so the answer stays within the bound.
        const auto asked = [](const QByteArray& queue, int64_t limit) {
            LocalHttpPeer peer{QByteArray()};
            peer.setScript({LocalHttpPeer::answer(200, "OK", queue), LocalHttpPeer::answer(200, "OK", "[]")});
            RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
            const auto read = outcomeOf(client.read("q", limit));
            return read.error ? QJsonObject() : QJsonDocument::fromJson(peer.bodies().value(1)).object();
        };
        constexpr qint64 budget = RabbitClient::readBudget;
        constexpr qint64 properties = RabbitClient::defaultPropertyBytes;
        const QJsonObject few = asked(R"({"type":"classic","messages":2,"message_bytes":3000000})", 100);
        QCOMPARE(few.value("count").toInteger(), 100);
        // Two counted messages of 3,000,000 bytes in total fit whole, so only the room of the 2
        // counted messages' properties is taken from the budget and the rest is the per-message
        // cut.
        QCOMPARE(few.value("truncate").toInteger(), budget - 2 * properties);
        const QJsonObject large = asked(R"({"type":"classic","messages":20,"message_bytes":40000000})", 100);
        QCOMPARE(large.value("count").toInteger(), 100);
        // 20 messages of 40,000,000 bytes do not fit, so after 20 × properties the rest is split
        // among all 100 messages asked for, not just the 20 counted.
        QCOMPARE(large.value("truncate").toInteger(), (budget - 20 * properties) / 100);
        const QJsonObject uncounted = asked(R"({"type":"classic"})", 7);
        QCOMPARE(uncounted.value("count").toInteger(), 7);
        // Without statistics, all 7 messages asked for are counted for properties and share the
        // rest.
        QCOMPARE(uncounted.value("truncate").toInteger(), (budget - 7 * properties) / 7);

        // The properties a read of the queue found take their room before the payloads; when they
        // alone would pass the budget, nothing is asked of the server.
        using Request = RabbitClient::ReadRequest;
        // Arguments appear to be limit, counted messages, counted bytes and property bytes. 1000 ×
        // 2560 = 2,560,000 bytes of properties leave room for the payloads whole, so the cut is
        // the whole remainder.
        QCOMPARE(RabbitClient::readRequest(1000, 1000, 10240000, 2560), (Request{1000, budget - 1000 * 2560}));
        // 1000 × 8000 = 8,000,000 bytes of properties no longer leave room for 10,240,000 payload
        // bytes, so the remainder is divided among the 1000 messages.
        QCOMPARE(RabbitClient::readRequest(1000, 1000, 10240000, 8000), (Request{1000, (budget - 8000000) / 1000}));
        // 1000 × 20000 = 20,000,000 bytes of properties alone pass the budget; the third field is
        // set, the cut is 0, and no read is asked of the server.
        QCOMPARE(RabbitClient::readRequest(1000, 1000, 10240000, 20000), (Request{1000, 0, true}));
        // Fewer messages in the queue than asked: only those are counted.
        QCOMPARE(RabbitClient::readRequest(1000, 10, 100, 20000), (Request{1000, budget - 10 * 20000}));
        // Never learnt: the default is a guess, and a guess never refuses.
        QCOMPARE(RabbitClient::readRequest(100000, std::nullopt, std::nullopt), (Request{100000, 1024}));
    }

    void tricklingAnswerIsBoundedInTotal()
    {
        // A byte every 20 ms never lets a silence time-out fire; the whole request is bounded.
        const QByteArray body = "[" + QByteArray(400, ' ') + "]";
        LocalHttpPeer peer(LocalHttpPeer::trickle(LocalHttpPeer::answer(200, "OK", body), 20));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 500);
        QElapsedTimer clock;
        clock.start();
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), -195);
        QCOMPARE(outcome.error->message(),
                 "\u2068127.0.0.1:" + QString::number(peer.port())
                     + "\u2069 did not answer: the request timed out after 500 ms");
        // Checks that the 500 ms bound holds for the whole request, with ample slack for a slow
        // test machine.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void quorumDefaultLimitFollowsTheServerVersion_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("queue");
        QTest::addColumn<std::optional<int64_t>>("limit");
        // Each row gives a server version, the queue's JSON and the delivery limit expected from
        // readCost; an empty optional means no limit.
        QTest::newRow("4.0 applies 20") << QByteArray("4.0.5") << QByteArray(R"({"type":"quorum","arguments":{}})")
                                        << std::optional<int64_t>(20);
        QTest::newRow("3.13 has none") << QByteArray("3.13.7") << QByteArray(R"({"type":"quorum","arguments":{}})")
                                       << std::optional<int64_t>();
        QTest::newRow("4.1 lifted by -1")
            << QByteArray("4.1.0") << QByteArray(R"({"type":"quorum","arguments":{"x-delivery-limit":-1}})")
            << std::optional<int64_t>();
        // On a server older than 4.0 there is no default, so the limit comes from the queue: the
        // smaller of the argument (9) and the policy (4), which gives 4.
        QTest::newRow("smaller of argument and policy")
            << QByteArray("3.12.0")
            << QByteArray(
                   R"({"type":"quorum","arguments":{"x-delivery-limit":9},"effective_policy_definition":{"delivery-limit":4}})")
            << std::optional<int64_t>(4);
    }

    void quorumDefaultLimitFollowsTheServerVersion()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, queue);
        QFETCH(std::optional<int64_t>, limit);
        // "[]" answers every path not routed below, including the read's POST when it is sent.
        LocalHttpPeer peer(LocalHttpPeer::answer(200, "OK", "[]"));
        peer.route("/api/overview", LocalHttpPeer::answer(200, "OK", "{\"rabbitmq_version\":\"" + version + "\"}"));
        peer.route("/api/queues/%2F/q", LocalHttpPeer::answer(200, "OK", queue));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto cost = outcomeOf(client.readCost("q"));
        QVERIFY(cost.value);
        QCOMPARE(cost.value->deliveryLimit, limit);
        // The delivery count is raised exactly when no delivery limit applies.
        QCOMPARE(cost.value->raisesDeliveryCount(), !limit);
        const auto read = outcomeOf(client.read("q", 3));
        // A read fails exactly when a limit applies; the loop below shows it failed before sending
        // anything.
        QCOMPARE(bool(read.error), bool(limit));
        bool asked = false;
        for (const QByteArray& head : peer.requests())
            asked = asked || head.startsWith("POST");
        QCOMPARE(asked, !limit); // a refused read never reaches the queue
        // Only the server's own default can be lifted by a policy, and the refusal says how.
        if (read.error)
            QCOMPARE(read.error->message().contains("-1"), version.startsWith("4."));
    }

    void emptyAnswerIsEmptyBytes()
    {
        LocalHttpPeer peer(LocalHttpPeer::answer(200, "OK", QByteArray()));
        // OpenRabbitClient exposes the raw request; an empty 200 body must come back as empty
        // bytes, not as an error.
        OpenRabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto outcome = outcomeOf(client.request("GET", "/api/overview"));
        QVERIFY(!outcome.error);
        QCOMPARE(*outcome.value, QByteArray());
    }

    void oversizedAnswerFails()
    {
        // Announces more than the bound; the client gives up instead of buffering it.
        LocalHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 20000000\r\n\r\n[");
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), -1);
        QCOMPARE(outcome.error->message(), QString("the broker's answer is larger than 16 MB"));
    }

    void notFoundWithoutReasonPointsAtThePlugin()
    {
        LocalHttpPeer peer(LocalHttpPeer::answer(404, "Not Found", "<html>nothing here</html>", "text/html"));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code(), -1);
        // A 404 with an HTML body and no JSON reason reads as a missing management plugin, and the
        // message carries the whole address, path included.
        QCOMPARE(outcome.error->message(),
                 "no management API at " + address(peer)
                     + " — enable the plugin with `rabbitmq-plugins enable rabbitmq_management`,"
                       " or check the port (15672 by default)");
    }

    void requestCarriesPathVhostAndCredentials_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("user");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("credentials");
        const QByteArray listing =
            "?columns=name,messages,messages_unacknowledged,consumers&sort=name&page_size=500&page=1";

        // No path, user or password: the default credentials guest:guest are used and the path
        // starts at /api.
        QTest::newRow("defaults") << QString() << QString() << std::optional<QString>()
                                  << QByteArray("GET /api/queues/%2F" + listing + " HTTP/1.1")
                                  << QByteArray("guest:guest");
        // The path prefix is kept before /api, and the password is sent as given, including a
        // colon and a non-ASCII letter.
        QTest::newRow("kept path") << "/rabbit"
                                   << "ana" << std::optional<QString>("s3cret:é")
                                   << QByteArray("GET /rabbit/api/queues/%2F" + listing + " HTTP/1.1")
                                   << QByteArray("ana:s3cret:é");
        // A lone "/" adds nothing to the path, and an empty password stays empty ("guest:") rather
        // than falling back to the default.
        QTest::newRow("trailing slash") << "/" << QString() << std::optional<QString>("")
                                        << QByteArray("GET /api/queues/%2F" + listing + " HTTP/1.1")
                                        << QByteArray("guest:");
    }

    void requestCarriesPathVhostAndCredentials()
    {
        QFETCH(QString, path);
        QFETCH(QString, user);
        QFETCH(std::optional<QString>, password);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, credentials);

        LocalHttpPeer peer(LocalHttpPeer::answer(200, "OK", "[]"));
        // rabbitBroker takes the address, a second string left empty here, and the user; the
        // password is given to the client separately.
        RabbitClient client(rabbitBroker(address(peer, path), QString(), user), password, 5000);
        const auto outcome = outcomeOf(client.queues());
        QVERIFY(!outcome.error);
        // One request, credentials and all: never a refused round trip first.
        QCOMPARE(peer.requests().size(), 1);
        // Header names in lower case, as newer Qt sends them (they are case-insensitive).
        QList<QByteArray> head;
        // The request line, which comes first while `head` is still empty, is kept as it is; each
        // header name before the first colon is lowercased so the checks hold for either spelling.
        // Lines without a colon are only trimmed.
        for (const QByteArray& headLine : peer.requests().first().split('\n')) {
            const QByteArray trimmed = headLine.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            head << (colon < 0 || head.isEmpty() ? trimmed : trimmed.left(colon).toLower() + trimmed.mid(colon));
        }
        QCOMPARE(head.first(), line);
        // Basic authorization carries base64 of "user:password"; its presence on the one request
        // shows credentials go out at once.
        QVERIFY(head.contains("authorization: Basic " + credentials.toBase64()));
        QVERIFY(head.contains(QByteArray("accept: application/json")));
    }

    void gatewayFailuresAfterSendingAreNoRefusal_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("publishing");
        // Gateway statuses on requests that change the queue (publish) or take messages (read).
        QTest::newRow("502 publish") << 502 << true;
        QTest::newRow("503 publish") << 503 << true;
        QTest::newRow("504 read") << 504 << false;
        QTest::newRow("502 read") << 502 << false;
    }

    void gatewayFailuresAfterSendingAreNoRefusal()
    {
        QFETCH(int, status);
        QFETCH(bool, publishing);
        LocalHttpPeer peer(LocalHttpPeer::answer(status, "Gateway", "<html>upstream</html>", "text/html"));
        // Only the queue lookup is routed; the publish or read and the later listing all get the
        // gateway status.
        peer.route("/api/queues/%2F/q", LocalHttpPeer::answer(200, "OK", R"({"name":"q","type":"classic"})"));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto failure =
            publishing ? outcomeOf(client.publish("q", "x", {}, "why")).error : outcomeOf(client.read("q", 3)).error;
        QVERIFY(failure);
        QVERIFY(failure->isUncertain());
        // After sending, a gateway status cannot show whether the server acted, so it maps to
        // uncertainCode, while the message still names the status.
        QCOMPARE(failure->code(), RabbitClient::uncertainCode);
        QVERIFY2(failure->message().contains(QString::number(status)), qPrintable(failure->message()));
        // A request that repeats nothing when resent is refused as answered.
        const auto listing = outcomeOf(client.queues());
        // The listing changes nothing on the server, so the same status is reported as the code
        // itself and as certain.
        QCOMPARE(listing.error->code(), status);
        QVERIFY(!listing.error->isUncertain());
    }

    void listingIsPagedWithTheColumnsUsedOnly()
    {
        const QByteArray path =
            "/api/queues/%2F?columns=name,messages,messages_unacknowledged,consumers&sort=name&page_size=500&page=";
        // Any request other than the two routed pages gets 500, so an unexpected path makes the
        // listing fail.
        LocalHttpPeer peer(LocalHttpPeer::answer(500, "Unexpected", "{}"));
        peer.route(path + "1", LocalHttpPeer::answer(200, "OK", R"({"items":[{"name":"b","messages":4,"consumers":1}],
            "page":1,"page_count":2,"page_size":500,"total_count":2})"));
        peer.route(path + "2", LocalHttpPeer::answer(200, "OK", R"({"items":[{"name":"a","messages":2}],
            "page":2,"page_count":2,"page_size":500,"total_count":2})"));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        const auto listing = outcomeOf(client.queuesWithConsumers());
        QVERIFY2(listing.value, qPrintable(listing.error ? listing.error->message() : QString()));
        QCOMPARE(listing.value->queues.size(), 2);
        // Pages came as "b" then "a", but "a" comes first, so the merged queues are ordered by
        // name.
        QCOMPARE(listing.value->queues.first().name, QString("a"));
        // The last queue is "b", whose "messages" of 4 becomes declaredDepth.
        QCOMPARE(listing.value->queues.last().declaredDepth, std::optional<int64_t>(4));
        QCOMPARE(listing.value->consumers.value("b"), 1);
        // Consumers the server did not count are not a count of 0.
        QVERIFY(!listing.value->consumers.contains("a"));
        // page_count 2 on page 1 means exactly two page requests.
        QCOMPARE(peer.requests().size(), 2);
        QVERIFY(!listing.value->mayBeIncomplete);

        // A queue created before the second page was asked pushes "b" onto it: listed once, and
        // the listing may have missed others.
        LocalHttpPeer moving(LocalHttpPeer::answer(500, "Unexpected", "{}"));
        // total_count grows from 3 to 4 between pages and "b" appears on both; it is kept once and
        // mayBeIncomplete is set.
        moving.route(path + "1", LocalHttpPeer::answer(200, "OK", R"({"items":[{"name":"a"},{"name":"b"}],
            "page":1,"page_count":2,"page_size":2,"total_count":3})"));
        moving.route(path + "2", LocalHttpPeer::answer(200, "OK", R"({"items":[{"name":"b"},{"name":"c"}],
            "page":2,"page_count":2,"page_size":2,"total_count":4})"));
        RabbitClient moved(rabbitBroker(address(moving)), std::nullopt, 5000);
        const auto twice = outcomeOf(moved.queuesWithConsumers());
        QVERIFY2(twice.value, qPrintable(twice.error ? twice.error->message() : QString()));
        QStringList names;
        for (const Topic& queue : twice.value->queues)
            names << queue.name;
        QCOMPARE(names, QStringList({"a", "b", "c"}));
        QVERIFY(twice.value->mayBeIncomplete);

        // Queues deleted between pages leave fewer pages than the first one counted.
        LocalHttpPeer shrinking(
            LocalHttpPeer::answer(400, "Bad Request", R"({"error":"bad_request","reason":"page_out_of_range"})"));
        shrinking.route(path + "1", LocalHttpPeer::answer(200, "OK", R"({"items":[{"name":"b","messages":4}],
            "page":1,"page_count":3,"page_size":500,"total_count":3})"));
        RabbitClient shrunk(rabbitBroker(address(shrinking)), std::nullopt, 5000);
        // The listing still succeeds with the one page it got, and is marked as possibly
        // incomplete rather than failing.
        const auto rest = outcomeOf(shrunk.queuesWithConsumers());
        QVERIFY2(rest.value, qPrintable(rest.error ? rest.error->message() : QString()));
        QCOMPARE(rest.value->queues.size(), 1);
        QVERIFY(rest.value->mayBeIncomplete);
    }

    void queueGoneSinceTheListingSaysSo()
    {
        LocalHttpPeer peer(
            LocalHttpPeer::answer(404, "Not Found", R"({"error":"Object Not Found","reason":"Not Found"})"));
        // The vhost exists, so the 404 on the queue means the queue itself is gone.
        peer.route("/api/vhosts/%2F", LocalHttpPeer::answer(200, "OK", R"({"name":"/"})"));
        RabbitClient client(rabbitBroker(address(peer)), std::nullopt, 5000);
        // Both the read and the cost lookup must report the same gone queue; the message uses
        // curly quotes U+201C and U+201D rather than isolate marks.
        for (const auto& failure : {outcomeOf(client.read("q", 3)).error, outcomeOf(client.readCost("q")).error}) {
            QVERIFY(failure);
            QCOMPARE(failure->code(), RabbitClient::goneCode);
            QCOMPARE(failure->message(), QString("the queue \u201cq\u201d no longer exists on the broker"));
        }
    }

    void tlsUsesTheFormsAuthorityAndClientCertificate()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString d = dir.path();
        // Makes a self-signed authority valid for 2 days; without the tool the test is skipped
        // rather than failed.
        if (!openssl(d,
                     {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                      "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Tessaron Test CA"}))
            QSKIP("the openssl tool could not make a certificate authority");
        QVERIFY(signedCertificate(d, "server", "subjectAltName=IP:127.0.0.1\n"));
        // clientAuth marks this certificate for use as a client certificate.
        QVERIFY(signedCertificate(d, "client", "extendedKeyUsage=clientAuth\n"));

        // The peer asks for a client certificate signed by the same authority.
        QSslConfiguration tls = serverTls(d);
        tls.setCaCertificates(QSslCertificate::fromPath(d + "/ca.pem"));
        // VerifyPeer makes the peer require a client certificate signed by the authority set on
        // the line before.
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        LocalHttpPeer peer(LocalHttpPeer::answer(200, "OK", "[]"), tls);
        Broker broker = rabbitBroker("127.0.0.1:" + QString::number(peer.port()));
        broker.security = BrokerSecurity::ssl;

        // The system's trust alone does not know this authority: said as such, not as a lost connection.
        const auto untrusted = outcomeOf(RabbitClient(broker, std::nullopt, 5000).queues());
        QVERIFY(untrusted.error);
        QCOMPARE(untrusted.error->code(), -1);
        QCOMPARE(untrusted.error->sentence().text(),
                 QString("\u2068127.0.0.1:" + QString::number(peer.port())
                         + "\u2069 presented a certificate that can't be trusted. Choose the certificate "
                           "authority that signed it on the broker's form."));
        // The sentence is the client's own, while libraryWords keeps the TLS library's text and
        // whoseWords marks that text as Qt's.
        QCOMPARE(untrusted.error->whoseWords(), KafkaError::Words::qt);
        QVERIFY(!untrusted.error->libraryWords().isEmpty());

        // Trusted, but without the client certificate the peer asks for.
        broker.caPath = d + "/ca.pem";
        // Now the server is trusted, but the handshake fails because the peer wants a client
        // certificate. Nothing was sent yet, so it is not uncertain.
        const auto anonymous = outcomeOf(RabbitClient(broker, std::nullopt, 5000).queues());
        QVERIFY(anonymous.error);
        QVERIFY(!anonymous.error->isUncertain());

        broker.clientCertPath = d + "/client.pem";
        broker.clientKeyPath = d + "/client.key";
        const auto listed = outcomeOf(RabbitClient(broker, std::nullopt, 5000).queues());
        QVERIFY2(listed.value, qPrintable(listed.error ? listed.error->message() : QString()));

        // A key kept under a passphrase opens with the one given on the form.
        QVERIFY(openssl(d, {"pkcs8", "-topk8", "-in", "client.key", "-out", "locked.key", "-passout", "pass:s3cret"}));
        broker.clientKeyPath = d + "/locked.key";
        // The fourth constructor argument is the key's passphrase.
        const auto unlocked = outcomeOf(RabbitClient(broker, std::nullopt, 5000, QString("s3cret")).queues());
        QVERIFY2(unlocked.value, qPrintable(unlocked.error ? unlocked.error->message() : QString()));
        try {
            // The constructor itself throws when the key cannot be opened, before any request is
            // made.
            RabbitClient client(broker, std::nullopt, 5000);
            QFAIL("a locked key needs its passphrase");
        } catch (const KafkaError& error) {
            QVERIFY2(error.message().contains("give its passphrase"), qPrintable(error.message()));
        }
        // Restores the unlocked key so that the check below fails only on the authority file.
        broker.clientKeyPath = d + "/client.key";

        // A file that is no certificate fails the client, naming it.
        broker.caPath = d + "/client.key";
        try {
            RabbitClient client(broker, std::nullopt, 5000);
            QFAIL("a key is no certificate authority");
        } catch (const KafkaError& error) {
            QCOMPARE(error.message(), "the file " + broker.caPath + " (certificate authority) holds no certificate");
        }
    }
};

// A Qt test main without a GUI application; the event loop it starts drives the sockets, the peer
// and the openssl processes.
QTEST_GUILESS_MAIN(TestRabbitClientPeer)
#include "tst_RabbitClientPeer.moc"
