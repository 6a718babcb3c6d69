// A RabbitMQ read of a whole 1,000-message queue against the node scripts/services starts
// (TESSARON_TEST_RABBITMQ_URL), beside curl sending the same get: each iteration times our read
// (the cost check, the get, the messages decoded), then curl's request (curl's own time_total:
// its process start is not counted), in turns, each first every other time. `ours_ms` and
// `curl_ms` are medians, `ratio` ours over curl; `ratio_median`, `ratio_lo` and `ratio_hi` the
// median, 10th and 90th percentile of the ratios of single iterations. `get_only_ms` is the get
// alone through our HTTP stack, its answer not decoded (where the time goes).
#include "TessaronCore/rabbit/RabbitClient.h"

#include "bench/BenchFigures.h"
#include "support/RabbitTestSupport.h"
#include "support/SyncWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tessaron;
using bench::percentile;
using testing::ScratchVhost;
using testing::syncWait;

namespace {

// curl's time for one request, in milliseconds; negative when it failed.
double curlMs(const QString& url, const QByteArray& body)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                QStringLiteral("%{http_code} %{time_total}"), QStringLiteral("-u"), QStringLiteral("guest:guest"),
                QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"), QStringLiteral("-d"),
                QString::fromLatin1(body), url});
    if (!curl.waitForFinished(60000))
        return -1;
    const QStringList out = QString::fromLatin1(curl.readAllStandardOutput()).split(QLatin1Char(' '));
    if (out.value(0) != QLatin1String("200"))
        return -1;
    return out.value(1).toDouble() * 1000;
}

} // namespace

static void readWholeQueue(benchmark::State& state, int payloadBytes)
{
    const QString url = ScratchVhost::nodeUrl();
    if (url.isEmpty()) {
        state.SkipWithError("TESSARON_TEST_RABBITMQ_URL is not set (scripts/services/run-with-services.sh)");
        return;
    }
    const bool withCurl = !QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty();
    ScratchVhost vhost(url, QStringLiteral("bench-"));
    const QString queue = QStringLiteral("read");
    vhost.declareQueue(queue, R"({"durable":true})");
    RabbitClient client(vhost.broker(), QStringLiteral("guest"), 60000);
    const QByteArray payload(payloadBytes, 'p');
    for (int i = 0; i < 1000; ++i)
        syncWait(client.publish(queue, payload, {}, QStringLiteral("bench")));
    QElapsedTimer counted;
    counted.start();
    while (syncWait(client.depth(queue)) != std::optional<int64_t>(1000) && counted.elapsed() < 30000)
        QThread::msleep(100);

    // curl's get is ours as it goes out: nothing in these queues is cut.
    const RabbitClient::ReadRequest request = RabbitClient::readRequest(1000, 1000, 1000 * payloadBytes);
    const QByteArray body = QJsonDocument(QJsonObject{{"count", 1000},
                                                      {"ackmode", "ack_requeue_true"},
                                                      {"encoding", "base64"},
                                                      {"truncate", request.truncate}})
                                .toJson(QJsonDocument::Compact);
    const QString getUrl = url + QStringLiteral("/api/queues/") + RabbitClient::percentEncoded(vhost.broker().vhost)
        + QLatin1Char('/') + queue + QStringLiteral("/get");
    // The first read opens the connection and learns the queue's properties.
    if (syncWait(client.read(queue, 1000)).size() != 1000) {
        state.SkipWithError("the queue did not hold 1,000 messages");
        return;
    }

    // Where the time goes: the get alone through the same HTTP stack, its answer left undecoded.
    OpenRabbitClient raw(vhost.broker(), QStringLiteral("guest"), 60000);
    const QString getPath = QStringLiteral("/api/queues/") + RabbitClient::percentEncoded(vhost.broker().vhost)
        + QLatin1Char('/') + queue + QStringLiteral("/get");
    QList<double> ours, theirs, ratios, bare;
    // Alternating which goes first, so that neither always meets the queue just put back.
    bool curlFirst = false;
    for (auto _ : state) {
        double curl = -1;
        auto runCurl = [&] {
            state.PauseTiming();
            curl = withCurl ? curlMs(getUrl, body) : -1;
            state.ResumeTiming();
        };
        if (curlFirst)
            runCurl();
        QElapsedTimer clock;
        clock.start();
        const QList<Message> read = syncWait(client.read(queue, 1000));
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (read.size() != 1000) {
            state.SkipWithError("a read did not return 1,000 messages");
            return;
        }
        ours.append(ms);
        if (!curlFirst)
            runCurl();
        curlFirst = !curlFirst;
        if (curl > 0) {
            theirs.append(curl);
            ratios.append(ms / curl);
        }
        state.PauseTiming();
        QElapsedTimer bareClock;
        bareClock.start();
        syncWait(raw.request(QStringLiteral("POST"), getPath, body));
        bare.append(double(bareClock.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
    }
    state.counters["ours_ms"] = percentile(ours, 0.5);
    state.counters["get_only_ms"] = percentile(bare, 0.5);
    if (!theirs.isEmpty()) {
        state.counters["curl_ms"] = percentile(theirs, 0.5);
        state.counters["ratio"] = percentile(ours, 0.5) / percentile(theirs, 0.5);
        state.counters["ratio_lo"] = percentile(ratios, 0.1);
        state.counters["ratio_hi"] = percentile(ratios, 0.9);
        state.counters["ratio_median"] = percentile(ratios, 0.5);
    }
}
BENCHMARK_CAPTURE(readWholeQueue, 1000x100B, 100)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();
BENCHMARK_CAPTURE(readWholeQueue, 1000x10KB, 10 * 1024)->Unit(benchmark::kMillisecond)->Iterations(16)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
