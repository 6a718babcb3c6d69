#include "TessaronCore/kafka/KafkaSupport.h"

#include "TessaronCore/kafka/KafkaClient.h"
#include "TessaronCore/l10n/L10n.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>

namespace tessaron::kafka {

// Library chatter is for developers only: debug level, off unless the category is enabled.
Q_LOGGING_CATEGORY(lcLibrary, "tessaron.kafka", QtWarningMsg)

namespace {

void logToCategory(const rd_kafka_t* rk, int level, const char* facility, const char* text)
{
    // Failures reach callers through the operations; the library's own account is for developers.
    qCDebug(lcLibrary, "%s %d %s: %s", rd_kafka_name(rk), level, facility, text);
}

// The library starts its threads with every signal blocked. A fault on one of them would then end
// the process at once, past every handler (a sanitizer's, a crash report's) and without a word: they
// take the fault signals as the program's own threads do.
rd_kafka_resp_err_t takeFaultSignals(rd_kafka_t*, rd_kafka_thread_type_t, const char*, void*)
{
    sigset_t faults;
    sigemptyset(&faults);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaddset(&faults, signal);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    return RD_KAFKA_RESP_ERR_NO_ERROR;
}

// A broker the library connected to and that answered its first requests is up: what it refused
// before is over.
rd_kafka_resp_err_t followBrokerState(rd_kafka_t* rk, int32_t, const char*, const char* name, int port,
                                      const char* state, void*)
{
    if (ConnectionNotes* notes = connectionNotes(rk); notes && name && *name && state && std::strcmp(state, "UP") == 0)
        notes->noteUp(QString::fromUtf8(name) + QLatin1Char(':') + QString::number(port));
    return RD_KAFKA_RESP_ERR_NO_ERROR;
}

rd_kafka_resp_err_t watchThreads(rd_kafka_t* rk, const rd_kafka_conf_t*, void*, char*, size_t)
{
    if (const rd_kafka_resp_err_t added =
            rd_kafka_interceptor_add_on_broker_state_change(rk, "tessaron-brokers", followBrokerState, nullptr))
        return added;
    return rd_kafka_interceptor_add_on_thread_start(rk, "tessaron-faults", takeFaultSignals, nullptr);
}

bool isConnectionFailure(int code)
{
    return code == RD_KAFKA_RESP_ERR__TRANSPORT || code == RD_KAFKA_RESP_ERR__RESOLVE
        || code == RD_KAFKA_RESP_ERR__AUTHENTICATION || code == RD_KAFKA_RESP_ERR__SSL;
}

void errorToCategory(rd_kafka_t* rk, int code, const char* reason, void*)
{
    if (ConnectionNotes* notes = connectionNotes(rk)) {
        if (code == RD_KAFKA_RESP_ERR__ALL_BROKERS_DOWN)
            notes->noteAllBrokersDown();
        else if (isConnectionFailure(code))
            notes->noteFailure(code, reason);
    }
    // Failures reach callers through the operations; this only keeps them off standard error.
    qCDebug(lcLibrary, "%s error %d: %s", rd_kafka_name(rk), code, reason);
}

} // namespace

QString libraryText(int32_t code)
{
    return QString::fromUtf8(rd_kafka_err2str(static_cast<rd_kafka_resp_err_t>(code)));
}

KafkaError failure(int32_t code, const LocalText& context)
{
    return KafkaError(code, LocalText::of("%@: the request failed", context), libraryText(code));
}

int64_t momentMs(const QDateTime& moment) { return moment.toMSecsSinceEpoch(); }

QString momentText(const QDateTime& moment)
{
    return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral(" +0000");
}

KafkaPairs withKnownBrokers(rd_kafka_t* rk, KafkaPairs pairs)
{
    const ConnectionNotes* notes = connectionNotes(rk);
    if (!notes)
        return pairs;
    QStringList addresses = bootstrapAddresses(pairs);
    if (addresses.isEmpty())
        return pairs;
    QStringList reached;
    for (const QString& address : std::as_const(addresses))
        reached.append(fullAddress(address));
    for (const QString& address : notes->addresses()) {
        if (const QString full = fullAddress(address); !reached.contains(full)) {
            reached.append(full);
            addresses.append(address);
        }
    }
    for (auto& [key, value] : pairs)
        if (key == QLatin1String("bootstrap.servers"))
            value = addresses.join(QLatin1Char(','));
    return pairs;
}

namespace {
// The address of the broker a metadata answer came from.
QString answeredBy(const rd_kafka_metadata_t& metadata)
{
    return metadata.orig_broker_name ? brokerAddress(QString::fromUtf8(metadata.orig_broker_name)) : QString();
}

// The cluster's metadata (every topic's, or `topic`'s only when named, else the brokers' only). The
// library sends such a request to the broker it sent to last, so a broker that hangs holding an
// earlier request would get it too: it is asked at once through a short-lived handle of its own as
// well, which connects to every broker the reading handle has known and asks one that answered
// its handshake. The first answer; else the reading handle's failure.
OwnedMetadata lookAtCluster(rd_kafka_t* rk, bool allTopics, const QString& topic, int32_t timeoutMs,
                            rd_kafka_resp_err_t* result)
{
    struct Look {
        OwnedMetadata metadata;
        rd_kafka_resp_err_t result = RD_KAFKA_RESP_ERR__FAIL;
    };
    auto lookThrough = [&](rd_kafka_t* handle) {
        Look look;
        OwnedTopic only(topic.isEmpty() ? nullptr : rd_kafka_topic_new(handle, topic.toUtf8().constData(), nullptr));
        const rd_kafka_metadata_t* raw = nullptr;
        look.result = rd_kafka_metadata(handle, allTopics ? 1 : 0, only.get(), &raw, timeoutMs);
        look.metadata.reset(raw);
        return look;
    };
    const ConnectionNotes* notes = connectionNotes(rk);
    KafkaPairs pairs = withKnownBrokers(rk, notes ? notes->pairs() : KafkaPairs());
    Look aside;
    std::jthread helper;
    if (bootstrapAddresses(pairs).size() > 1) {
        pairs.append({QStringLiteral("enable.sparse.connections"), QStringLiteral("false")});
        helper = std::jthread([&aside, &lookThrough, pairs = std::move(pairs)] {
            try {
                struct Handle {
                    rd_kafka_t* raw;
                    ~Handle() { rd_kafka_destroy_flags(raw, RD_KAFKA_DESTROY_F_NO_CONSUMER_CLOSE); }
                } own{createHandle(RD_KAFKA_CONSUMER, pairs)};
                aside = lookThrough(own.raw);
            } catch (const KafkaError&) {
                // The same configuration made the reading handle: nothing new to say.
            }
        });
    }
    Look own = lookThrough(rk);
    if (helper.joinable())
        helper.join();
    for (Look* look : {&own, &aside}) {
        if (look->result == RD_KAFKA_RESP_ERR_NO_ERROR && look->metadata) {
            *result = RD_KAFKA_RESP_ERR_NO_ERROR;
            return std::move(look->metadata);
        }
    }
    *result = own.result == RD_KAFKA_RESP_ERR_NO_ERROR ? RD_KAFKA_RESP_ERR__FAIL : own.result;
    return nullptr;
}
} // namespace

OwnedMetadata awaitMetadata(rd_kafka_t* rk, bool allTopics, int32_t timeoutMs, const LocalText& context)
{
    // While no broker can take the request, the library waits out each slice and answers with a
    // transport failure without sending anything; between slices the handle's reports are served.
    qint64 sliceMs = 250;
    // A name with several addresses is refused on one and tried on the next a slice later.
    constexpr qint64 refusalGraceMs = 1000;
    ConnectionNotes* notes = connectionNotes(rk);
    QElapsedTimer clock;
    clock.start();
    quint64 before = 0;
    if (notes) {
        // What was reported before this request says nothing about it.
        rd_kafka_poll(rk, 0);
        before = notes->lastFailure().count;
    }
    bool sliced = notes != nullptr;
    rd_kafka_resp_err_t result = RD_KAFKA_RESP_ERR__TIMED_OUT;
    std::optional<ConnectionNotes::Failure> cause;
    // Once a broker took a request and kept silent, the next go to several at once.
    bool aside = false;
    for (qint64 left = timeoutMs; left > 0; left = timeoutMs - clock.elapsed()) {
        const int32_t wait = int32_t(sliced ? std::min(left, sliceMs) : left);
        OwnedMetadata metadata;
        if (aside) {
            metadata = lookAtCluster(rk, allTopics, QString(), wait, &result);
        } else {
            const rd_kafka_metadata_t* raw = nullptr;
            result = rd_kafka_metadata(rk, allTopics ? 1 : 0, nullptr, &raw, wait);
            metadata.reset(raw);
        }
        if (result == RD_KAFKA_RESP_ERR_NO_ERROR && metadata) {
            if (notes) {
                notes->answered(metadata->broker_cnt, answeredBy(*metadata));
                notes->noteBrokers(*metadata);
            }
            return metadata;
        }
        if (result == RD_KAFKA_RESP_ERR_NO_ERROR)
            result = RD_KAFKA_RESP_ERR__FAIL;
        // Still queued when its time ran out (no broker took it, as on a loaded machine): no answer.
        if (result == RD_KAFKA_RESP_ERR__TIMED_OUT_QUEUE)
            result = RD_KAFKA_RESP_ERR__TIMED_OUT;
        if (!sliced || (result != RD_KAFKA_RESP_ERR__TRANSPORT && result != RD_KAFKA_RESP_ERR__TIMED_OUT))
            break;
        if (result == RD_KAFKA_RESP_ERR__TIMED_OUT) {
            // A broker took the request and did not answer within the slice. It may be slow, or hung
            // while the rest of the cluster answers: the next request, given twice as long, goes
            // to a broker that has none waiting if there is one.
            sliceMs *= 2;
            aside = true;
            cause.reset();
            continue;
        }
        rd_kafka_poll(rk, 0);
        const ConnectionNotes::Failure last = notes->lastFailure();
        if (last.count == before)
            continue;
        cause = last;
        const bool definite = last.code == RD_KAFKA_RESP_ERR__AUTHENTICATION || last.code == RD_KAFKA_RESP_ERR__SSL;
        if (notes->allBrokersDown() && (definite || clock.elapsed() >= refusalGraceMs))
            break;
    }
    if (cause && cause->code == RD_KAFKA_RESP_ERR__AUTHENTICATION) {
        const ConnectionCause why = connectionCause(cause->code, cause->text);
        throw KafkaError::credentialsRefused(result, LocalText::of("%@: %@", context, why.sentence), why.libraryWords);
    }
    if (cause) {
        // Every address failed, and the library's last line names only the one it tried last.
        const QStringList every = everyAddress(rk);
        const bool several = every.size() > 1 && notes->allBrokersDown();
        if (several && notes->allRefused())
            throw KafkaError(result,
                             LocalText::of("%@: none of the brokers at %@ accepted a connection", context,
                                           every.join(QStringLiteral(", "))));
        const ConnectionCause why = connectionCause(cause->code, cause->text);
        if (several && why.sentence.isOf("the connection failed"))
            throw KafkaError(result,
                             LocalText::of("%@: none of the brokers at %@ could be reached", context,
                                           every.join(QStringLiteral(", "))));
        throw KafkaError(result, LocalText::of("%@: %@", context, why.sentence), why.libraryWords);
    }
    // The whole time went by without an answer, whether the request waited at a broker or for a
    // connection to take it: a broker that stopped answering.
    if (result == RD_KAFKA_RESP_ERR__TIMED_OUT
        || (result == RD_KAFKA_RESP_ERR__TRANSPORT && clock.elapsed() >= timeoutMs)) {
        throw unanswered(rk, context, timeoutMs);
    }
    throw failure(result, context);
}

namespace {
// The bootstrap addresses the user gave.
QStringList givenAddresses(rd_kafka_t* rk)
{
    // A reading handle made afresh reaches every broker it knew: the addresses given are the user's.
    if (const ConnectionNotes* notes = connectionNotes(rk))
        if (QStringList given = bootstrapAddresses(notes->pairs()); !given.isEmpty())
            return given;
    char servers[1024] = {};
    size_t size = sizeof servers;
    const rd_kafka_conf_t* conf = rk ? rd_kafka_conf(rk) : nullptr;
    if (!conf || rd_kafka_conf_get(conf, "bootstrap.servers", servers, &size) != RD_KAFKA_CONF_OK)
        return {};
    return bootstrapAddresses({{QStringLiteral("bootstrap.servers"), QString::fromUtf8(servers)}});
}
} // namespace

QStringList everyAddress(rd_kafka_t* rk)
{
    const QStringList given = givenAddresses(rk);
    const ConnectionNotes* notes = connectionNotes(rk);
    // One address given for a cluster of several: the handle went on to each broker it named.
    if (given.size() < 2 && notes && notes->brokers().size() > 1)
        return notes->brokers().values();
    return given;
}

bool refusedLately(rd_kafka_t* rk, int32_t broker)
{
    const ConnectionNotes* notes = connectionNotes(rk);
    return notes && notes->refusedLately(notes->addresses().value(broker));
}

KafkaError unanswered(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs)
{
    const QStringList several = givenAddresses(rk);
    const QString address = several.join(QLatin1Char(','));
    const int seconds = (timeoutMs + 999) / 1000;
    // A list of bootstrap addresses is several brokers, none of which answered.
    if (several.size() > 1)
        return KafkaError(RD_KAFKA_RESP_ERR__TIMED_OUT,
                          LocalText::of("%@: none of the brokers at %@ answered within %d s", context,
                                        several.join(QStringLiteral(", ")), seconds));
    return KafkaError(RD_KAFKA_RESP_ERR__TIMED_OUT,
                      address.isEmpty() ? LocalText::of("%@: the broker did not answer within %d s", context, seconds)
                                        : LocalText::of("%@: the broker at %@ did not answer within %d s", context,
                                                        address, seconds));
}

KafkaError unansweredAmong(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs, int32_t code,
                           const QString& topic, int32_t partition)
{
    // Long enough for a live broker's answer, short beside the request's own wait.
    constexpr int32_t lookMs = 2000;
    ConnectionNotes* notes = connectionNotes(rk);
    const QMap<int32_t, QString> known = notes ? notes->brokers() : QMap<int32_t, QString>();
    const QMap<int32_t, QString> addresses = notes ? notes->addresses() : QMap<int32_t, QString>();
    const bool oneTopic = !topic.isEmpty() && partition >= 0;
    rd_kafka_resp_err_t looked = RD_KAFKA_RESP_ERR__FAIL;
    OwnedMetadata metadata =
        rk ? lookAtCluster(rk, false, oneTopic ? topic : QString(), std::min(lookMs, timeoutMs), &looked) : nullptr;
    if (looked != RD_KAFKA_RESP_ERR_NO_ERROR || !metadata || metadata->broker_cnt < 1) {
        // The request itself got no answer, or every broker the handle knows has failed since: the
        // connection is lost. A look that only ran late (a broker just resumed) proves nothing.
        if (notes)
            rd_kafka_poll(rk, 0);
        if (noAnswer(code) || (noAnswer(looked) && notes && notes->allBrokersDown())) {
            return unanswered(rk, context, timeoutMs);
        }
        return KafkaError(code, LocalText::of("%@: %@", context, partitionReason(code, -1, timeoutMs)));
    }
    if (notes) {
        // What the library reported of each broker meanwhile, before it is judged.
        rd_kafka_poll(rk, 0);
        notes->answered(metadata->broker_cnt, answeredBy(*metadata));
        notes->noteBrokers(*metadata);
        // The cluster answers a handle of its own what the reading handle's request did not get.
        if (noAnswer(code))
            notes->noteUnanswered();
    }
    const QMap<int32_t, QString> live = brokersOf(*metadata);
    // A broker gone from the cluster's answer is named with the address it had when it was there.
    auto named = [&](int32_t id) {
        const QString address = live.value(id, addresses.value(id));
        return address.isEmpty() ? LocalText::of("broker %d", id)
                                 : LocalText::of("broker %d at %@", id, L10n::isolated(address));
    };
    const int seconds = (timeoutMs + 999) / 1000;
    // "The rest of the cluster" is said only where there is one.
    const bool cluster = live.size() >= 2 || known.size() >= 2;
    if (oneTopic) {
        const rd_kafka_metadata_partition_t* found = nullptr;
        bool listed = false;
        bool unknown = false;
        for (int t = 0; t < metadata->topic_cnt; ++t) {
            listed = listed || metadata->topics[t].err == RD_KAFKA_RESP_ERR_NO_ERROR;
            unknown = unknown || metadata->topics[t].err == RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART;
            for (int p = 0; p < metadata->topics[t].partition_cnt; ++p)
                if (metadata->topics[t].partitions[p].id == partition)
                    found = &metadata->topics[t].partitions[p];
        }
        const QString at = L10n::isolated(topic + QLatin1Char('/') + QString::number(partition));
        // The cluster answers without the topic, or without the partition: that is what was seen.
        if (!found && (listed || unknown))
            return KafkaError(
                RD_KAFKA_RESP_ERR_UNKNOWN_TOPIC_OR_PART,
                LocalText::of("%@: the cluster no longer has %@", context, unknown ? L10n::isolated(topic) : at));
        // The library calls a partition unknown when its leader's connection has failed, though
        // the cluster still names that leader: it did not answer.
        const bool lost = noAnswer(code) || code == RD_KAFKA_RESP_ERR__UNKNOWN_PARTITION;
        if (found && found->leader >= 0) {
            // A leader that answered, only not as the leader: it was moving.
            if (live.contains(found->leader) && !lost)
                return KafkaError(KafkaError::partlyUnanswered,
                                  LocalText::of("%@: %@", context, partitionReason(code, found->leader, timeoutMs)));
            // A leader the handle could not even connect to was asked, and is down.
            if (live.contains(found->leader) && refusedLately(rk, found->leader))
                return KafkaError(KafkaError::partlyUnanswered,
                                  LocalText::of("%@: %@, the leader of %@, refused the connection", context,
                                                named(found->leader), at));
            // The leader named now need not be the broker the request waited on (it may have led
            // the partition only since): nobody asked it is named.
            if (live.contains(found->leader))
                return KafkaError(
                    KafkaError::partlyUnanswered,
                    LocalText::of("%@: a broker did not answer within %d s, while the rest of the cluster "
                                  "answers",
                                  context, seconds));
            return KafkaError(
                KafkaError::partlyUnanswered,
                LocalText::of("%@: %@, the leader of %@, has left the cluster", context, named(found->leader), at));
        }
        QList<LocalText> away;
        for (int r = 0; found && r < found->replica_cnt; ++r)
            if (!live.contains(found->replicas[r]))
                away.append(named(found->replicas[r]));
        // Missing from the answer: the partition (or its topic) was deleted, or is not there yet.
        if (!found)
            return KafkaError(KafkaError::partlyUnanswered,
                              LocalText::of("%@: no broker leads %@ now, or it no longer exists", context, at));
        if (away.isEmpty() && !cluster)
            return KafkaError(KafkaError::partlyUnanswered, LocalText::of("%@: no broker leads %@ now", context, at));
        if (away.isEmpty())
            return KafkaError(
                KafkaError::partlyUnanswered,
                LocalText::of("%@: no broker leads %@ now, while the rest of the cluster answers", context, at));
        return KafkaError(KafkaError::partlyUnanswered,
                          LocalText::of("%@: no broker leads %@ now: %@, which holds it, has left the cluster", context,
                                        at, LocalText::joined(away)));
    }
    // A cluster of one broker that answers the look but not the request has no other to say answers.
    if (!cluster && noAnswer(code))
        return unanswered(rk, context, timeoutMs);
    // A broker the handle could not connect to is down, listed still or not (with most of the
    // controllers gone the cluster goes on naming the brokers it had).
    QList<LocalText> refused;
    QMap<int32_t, QString> every = known;
    every.insert(live);
    for (auto it = every.cbegin(); it != every.cend(); ++it)
        if (notes && notes->refusedLately(addresses.value(it.key(), it.value())))
            refused.append(named(it.key()));
    if (!refused.isEmpty() && refused.size() < every.size())
        return KafkaError(KafkaError::partlyUnanswered,
                          LocalText::of(refused.size() == 1
                                            ? "%@: %@ refused the connection, while the rest of the cluster answers"
                                            : "%@: %@ refused their connections, while the rest of the cluster answers",
                                        context, LocalText::joined(refused)));
    QList<LocalText> gone;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (!live.contains(it.key()))
            gone.append(named(it.key()));
    if (gone.isEmpty())
        return KafkaError(
            KafkaError::partlyUnanswered,
            LocalText::of("%@: a broker did not answer within %d s, while the rest of the cluster answers", context,
                          seconds));
    return KafkaError(KafkaError::partlyUnanswered,
                      LocalText::of("%@: %@ did not answer within %d s, while the rest of the cluster answers", context,
                                    LocalText::joined(gone), seconds));
}

KafkaError groupFailure(rd_kafka_t* rk, int32_t code, const LocalText& context, int32_t timeoutMs)
{
    if (noAnswer(code)) {
        KafkaError among = unansweredAmong(rk, context, timeoutMs, code);
        if (among.isTimeout())
            return among;
        return KafkaError(
            KafkaError::partlyUnanswered,
            LocalText::of("%@: its coordinator did not answer, while the rest of the cluster answers", context));
    }
    switch (code) {
    case RD_KAFKA_RESP_ERR_NOT_COORDINATOR:
    case RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE:
        return KafkaError(code, LocalText::of("%@: the cluster was still moving it to another coordinator", context));
    case RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS:
        return KafkaError(code, LocalText::of("%@: its coordinator was still loading it", context));
    default:
        return failure(code, context);
    }
}

bool noAnswer(int32_t code)
{
    // RD_KAFKA_RESP_ERR__DESTROY_BROKER, which older libraries do not name.
    constexpr int32_t brokerForgotten = -137;
    return code == RD_KAFKA_RESP_ERR__TIMED_OUT || code == RD_KAFKA_RESP_ERR__TIMED_OUT_QUEUE
        || code == RD_KAFKA_RESP_ERR__TRANSPORT || code == RD_KAFKA_RESP_ERR__ALL_BROKERS_DOWN
        || code == brokerForgotten;
}

bool whileMoving(int32_t code)
{
    switch (code) {
    case RD_KAFKA_RESP_ERR_LEADER_NOT_AVAILABLE:
    case RD_KAFKA_RESP_ERR_NOT_LEADER_FOR_PARTITION:
    case RD_KAFKA_RESP_ERR_COORDINATOR_LOAD_IN_PROGRESS:
    case RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE:
    case RD_KAFKA_RESP_ERR_NOT_COORDINATOR:
    case RD_KAFKA_RESP_ERR_FENCED_LEADER_EPOCH:
    case RD_KAFKA_RESP_ERR_UNKNOWN_LEADER_EPOCH:
    case RD_KAFKA_RESP_ERR_OFFSET_NOT_AVAILABLE:
        return true;
    default:
        return false;
    }
}

bool coordinatorElsewhere(int32_t code)
{
    return code == RD_KAFKA_RESP_ERR_NOT_COORDINATOR || code == RD_KAFKA_RESP_ERR_COORDINATOR_NOT_AVAILABLE;
}

LocalText partitionReason(int32_t code, int32_t leader, int32_t timeoutMs, bool refused)
{
    if (noAnswer(code) && leader >= 0 && refused)
        return LocalText::of("its leader, broker %d, refused the connection", leader);
    if (noAnswer(code))
        return leader >= 0
            ? LocalText::of("its leader, broker %d, did not answer within %d s", leader, (timeoutMs + 999) / 1000)
            : LocalText::of("no broker answered for it within %d s", (timeoutMs + 999) / 1000);
    switch (code) {
    case RD_KAFKA_RESP_ERR_LEADER_NOT_AVAILABLE:
        return LocalText::of("no broker leads it now");
    case RD_KAFKA_RESP_ERR__UNKNOWN_PARTITION:
        return LocalText::of("no broker leads it now, or it no longer exists");
    case RD_KAFKA_RESP_ERR_NOT_LEADER_FOR_PARTITION:
    case RD_KAFKA_RESP_ERR_FENCED_LEADER_EPOCH:
    case RD_KAFKA_RESP_ERR_UNKNOWN_LEADER_EPOCH:
        return LocalText::of("its leader was moving to another broker");
    case RD_KAFKA_RESP_ERR_OFFSET_NOT_AVAILABLE:
        return LocalText::of("its new leader had not caught up yet");
    default:
        return LocalText::of("%@ (librdkafka: %@)", LocalText::of("it could not be read"), libraryText(code));
    }
}

void requireAnswer(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs)
{
    awaitMetadata(rk, false, timeoutMs, context);
}

rd_kafka_t* createHandle(rd_kafka_type_t type, const KafkaPairs& pairs,
                         void (*deliveryReport)(rd_kafka_t*, const rd_kafka_message_t*, void*), void* opaque)
{
    rd_kafka_conf_t* conf = rd_kafka_conf_new();
    if (!conf)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    char buffer[512] = {};
    for (const auto& [key, value] : pairs) {
        const rd_kafka_conf_res_t result =
            rd_kafka_conf_set(conf, key.toUtf8().constData(), value.toUtf8().constData(), buffer, sizeof buffer);
        if (result != RD_KAFKA_CONF_OK) {
            rd_kafka_conf_destroy(conf);
            throw KafkaError(result, LocalText::of("the setting %@ was refused", key),
                             KafkaClient::errorBufferText(buffer, sizeof buffer));
        }
    }
    rd_kafka_conf_set_log_cb(conf, logToCategory);
    rd_kafka_conf_set_error_cb(conf, errorToCategory);
    rd_kafka_conf_interceptor_add_on_new(conf, "tessaron-faults", watchThreads, nullptr);
    if (deliveryReport)
        rd_kafka_conf_set_dr_msg_cb(conf, deliveryReport);
    if (opaque)
        rd_kafka_conf_set_opaque(conf, opaque);
    rd_kafka_t* handle = rd_kafka_new(type, conf, buffer, sizeof buffer);
    if (!handle) {
        rd_kafka_conf_destroy(conf);
        throw KafkaError(-1, LocalText::of("the Kafka client could not be made"),
                         KafkaClient::errorBufferText(buffer, sizeof buffer));
    }
    if (ConnectionNotes* notes = connectionNotes(handle)) {
        notes->setPairs(pairs);
        if (const qsizetype given = bootstrapAddresses(pairs).size())
            notes->setKnownBrokers(int(given));
    }
    return handle;
}

} // namespace tessaron::kafka
