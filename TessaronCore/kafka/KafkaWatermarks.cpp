#include "TessaronCore/kafka/KafkaWatermarks.h"

#include "TessaronCore/kafka/KafkaAside.h"

#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace tessaron::kafka {

namespace {

bool unreachable(rd_kafka_resp_err_t error)
{
    return error == RD_KAFKA_RESP_ERR__TRANSPORT || error == RD_KAFKA_RESP_ERR__ALL_BROKERS_DOWN
        || error == RD_KAFKA_RESP_ERR__TIMED_OUT;
}

// Fills the low (earliest) or high (latest) watermark of the entries at `indices` that have no
// error yet, with one lookup; an entry the lookup could not answer gets its error. Lookups on
// disjoint indices may run on several threads at once.
rd_kafka_resp_err_t lookUp(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, const QList<qsizetype>& indices,
                           int64_t logical, int32_t timeoutMs, Watermarks* marks)
{
    QList<qsizetype> asked;
    asked.reserve(indices.size());
    for (qsizetype i : indices)
        if (marks[i].error == RD_KAFKA_RESP_ERR_NO_ERROR)
            asked.append(i);
    if (asked.isEmpty())
        return RD_KAFKA_RESP_ERR_NO_ERROR;
    OwnedPartitionList list(rd_kafka_topic_partition_list_new(static_cast<int>(asked.size())));
    if (!list)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    for (qsizetype i : asked)
        rd_kafka_topic_partition_list_add(list.get(), asks[i].topic.constData(), asks[i].partition)->offset = logical;
    const rd_kafka_resp_err_t result = rd_kafka_offsets_for_times(rk, list.get(), timeoutMs);
    for (qsizetype n = 0; n < asked.size(); ++n) {
        Watermarks& mark = marks[asked[n]];
        const rd_kafka_resp_err_t error = result != RD_KAFKA_RESP_ERR_NO_ERROR ? result : list->elems[n].err;
        if (error != RD_KAFKA_RESP_ERR_NO_ERROR)
            mark = Watermarks{0, 0, error};
        else
            (logical == RD_KAFKA_OFFSET_BEGINNING ? mark.low : mark.high) = list->elems[n].offset;
    }
    return result;
}

// The library merges each leader's answer into its call's list by searching that list, so a call
// costs the square of its partitions: calls are kept to about this many, one leader each.
constexpr qsizetype chunkPartitions = 250;

// Fewer partitions than this are looked up one lookup after the other. A page's lookup of its one
// partition, side by side while the reading handle fetches, took about 35 ms more on the mock
// cluster than one after the other (the newest 100 of 12 partitions: 441 ms against 17 ms).
constexpr qsizetype sideBySideFrom = 64;

// The entries at `indices` split by leader into chunks of at most `chunkPartitions`.
QList<QList<qsizetype>> chunksOf(const QList<WatermarkAsk>& asks, const QList<qsizetype>& indices)
{
    QList<QList<qsizetype>> chunks;
    QMap<int32_t, QList<qsizetype>> byLeader;
    for (qsizetype i : indices)
        byLeader[asks[i].leader].append(i);
    // Partitions without a leader ride along with the first leader's.
    const QList<qsizetype> leaderless = byLeader.take(-1);
    for (const QList<qsizetype>& group : std::as_const(byLeader)) {
        const qsizetype parts = (group.size() + chunkPartitions - 1) / chunkPartitions;
        for (qsizetype part = 0; part < parts; ++part) {
            const qsizetype first = group.size() * part / parts;
            chunks.append(group.mid(first, group.size() * (part + 1) / parts - first));
        }
    }
    if (chunks.isEmpty())
        chunks.append(leaderless);
    else
        chunks.first() += leaderless;
    return chunks;
}

// Partition lookups in flight at once: each costs the library a few hundred bytes until answered,
// so a topic of 100,000 partitions is asked a window at a time, not all at once.
constexpr qsizetype partitionsInFlight = 8000;

// Asks the offsets of one chunk's entries at `which` with one administrative offset listing, its
// answer to `queue` with `call` as its opaque: the library sends each leader its partitions in one
// request.
void listOffsets(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, const QList<qsizetype>& chunk,
                 rd_kafka_AdminOptions_t* options, rd_kafka_OffsetSpec_t which, rd_kafka_queue_t* queue, qsizetype call)
{
    OwnedPartitionList list(rd_kafka_topic_partition_list_new(static_cast<int>(chunk.size())));
    if (!list)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    for (qsizetype i : chunk)
        rd_kafka_topic_partition_list_add(list.get(), asks[i].topic.constData(), asks[i].partition)->offset = which;
    // The options are copied into the call: the opaque names the call.
    rd_kafka_AdminOptions_set_opaque(options, reinterpret_cast<void*>(call));
    rd_kafka_ListOffsets(rk, list.get(), options, queue);
}

// Takes one answer of `listOffsets` into `marks` (the low watermark for "earliest", else the high);
// a partition left unanswered (its leader's request failed) gets the call's error, or a time-out.
// Returns the call's error, else a time-out when a partition was left unanswered.
rd_kafka_resp_err_t takeAnswer(rd_kafka_event_t* event, const QList<WatermarkAsk>& asks, const QList<qsizetype>& chunk,
                               bool earliest, Watermarks* marks)
{
    const rd_kafka_resp_err_t error = rd_kafka_event_error(event);
    const rd_kafka_ListOffsets_result_t* result = rd_kafka_event_ListOffsets_result(event);
    size_t count = 0;
    const rd_kafka_ListOffsetsResultInfo_t** infos =
        result && !error ? rd_kafka_ListOffsets_result_infos(result, &count) : nullptr;
    rd_kafka_resp_err_t outcome = error;
    // The answers come in the order asked; a name is compared only to be sure.
    for (qsizetype n = 0; n < chunk.size(); ++n) {
        Watermarks& mark = marks[chunk[n]];
        const rd_kafka_topic_partition_t* answer =
            size_t(n) < count ? rd_kafka_ListOffsetsResultInfo_topic_partition(infos[n]) : nullptr;
        if (answer
            && (answer->partition != asks[chunk[n]].partition
                || qstrcmp(answer->topic, asks[chunk[n]].topic.constData()) != 0))
            answer = nullptr;
        rd_kafka_resp_err_t code = error;
        if (!code && !answer)
            code = RD_KAFKA_RESP_ERR__TIMED_OUT;
        else if (!code && answer->err)
            code = answer->err;
        // The listing names the partition without a leader; the offset listing calls such a
        // partition unknown, the offset lookup of a topic says what it is.
        if (code == RD_KAFKA_RESP_ERR__UNKNOWN_PARTITION && asks[chunk[n]].leader < 0)
            code = RD_KAFKA_RESP_ERR_LEADER_NOT_AVAILABLE;
        else if (!code && answer->offset == RD_KAFKA_OFFSET_INVALID)
            // A leader whose request failed leaves its partitions as they were asked.
            code = RD_KAFKA_RESP_ERR__TIMED_OUT;
        if (code != RD_KAFKA_RESP_ERR_NO_ERROR) {
            mark = Watermarks{0, 0, code};
            // A partition's own answer is final; one its leader never gave fails the call, as
            // the offset lookup's would.
            if (outcome == RD_KAFKA_RESP_ERR_NO_ERROR && code == RD_KAFKA_RESP_ERR__TIMED_OUT)
                outcome = code;
        } else {
            (earliest ? mark.low : mark.high) = answer->offset;
        }
    }
    return outcome;
}

// Both lookups of every entry at `indices` at once: split by leader into calls of at most
// `chunkPartitions`, every call's "earliest" and "latest" in flight together, so the whole costs
// about one round trip. Each chunk's outcome is the one of asking "latest" only for the entries
// "earliest" answered: an entry keeps the first lookup's error, and the second lookup's own result
// counts only when some entry was left to ask. Returns the first failed chunk's result (the
// "earliest" one before the "latest" one), else no error.
rd_kafka_resp_err_t lookUpBoth(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, const QList<qsizetype>& indices,
                               int32_t timeoutMs, QList<Watermarks>& marks)
{
    if (indices.size() < sideBySideFrom) {
        // One after the other, "latest" only for what "earliest" answered: an unreachable leader
        // costs one time-out, not two.
        const rd_kafka_resp_err_t first = lookUp(rk, asks, indices, RD_KAFKA_OFFSET_BEGINNING, timeoutMs, marks.data());
        const rd_kafka_resp_err_t second = lookUp(rk, asks, indices, RD_KAFKA_OFFSET_END, timeoutMs, marks.data());
        return first != RD_KAFKA_RESP_ERR_NO_ERROR ? first : second;
    }
    const QList<QList<qsizetype>> chunks = chunksOf(asks, indices);
    const qsizetype calls = 2 * chunks.size();
    Watermarks* earliest = marks.data();
    std::vector<Watermarks> latest(marks.cbegin(), marks.cend());
    std::vector<rd_kafka_resp_err_t> results(size_t(calls), RD_KAFKA_RESP_ERR__TIMED_OUT);
    std::vector<bool> answered(size_t(calls), false);
    OwnedQueue queue(rd_kafka_queue_new(rk));
    OwnedOptions options(rd_kafka_AdminOptions_new(rk, RD_KAFKA_ADMIN_OP_LISTOFFSETS));
    if (!queue || !options)
        throw KafkaError(-1, LocalText::of("the client ran out of memory"));
    char buffer[256] = {};
    rd_kafka_AdminOptions_set_request_timeout(options.get(), timeoutMs, buffer, sizeof buffer);
    // As the reading handle reads (its default): "latest" is the last stable offset.
    const OwnedError isolation(
        rd_kafka_AdminOptions_set_isolation_level(options.get(), RD_KAFKA_ISOLATION_LEVEL_READ_COMMITTED));
    // Call 2c is chunk c's "earliest", 2c + 1 its "latest"; calls go out while fewer than
    // `partitionsInFlight` lookups wait, each answer making room for the next.
    qsizetype sent = 0;
    qsizetype waiting = 0;
    auto sendWhileRoom = [&] {
        while (sent < calls && (waiting == 0 || waiting + chunks[sent / 2].size() <= partitionsInFlight)) {
            listOffsets(rk, asks, chunks[sent / 2], options.get(),
                        sent % 2 == 0 ? RD_KAFKA_OFFSET_SPEC_EARLIEST : RD_KAFKA_OFFSET_SPEC_LATEST, queue.get(), sent);
            waiting += chunks[sent / 2].size();
            ++sent;
        }
    };
    sendWhileRoom();
    // The library times each call out itself; a little more is allowed, from the last answer, before
    // giving up on what is left.
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = qint64(timeoutMs) + 1000;
    for (qsizetype left = calls; left > 0;) {
        const qint64 remaining = deadline - clock.elapsed();
        if (remaining <= 0)
            break;
        const OwnedEvent event(rd_kafka_queue_poll(queue.get(), int(remaining)));
        if (!event || rd_kafka_event_type(event.get()) != RD_KAFKA_EVENT_LISTOFFSETS_RESULT)
            continue;
        const qsizetype call = qsizetype(reinterpret_cast<intptr_t>(rd_kafka_event_opaque(event.get())));
        if (call < 0 || call >= sent || answered[size_t(call)])
            continue;
        answered[size_t(call)] = true;
        --left;
        const bool first = call % 2 == 0;
        const QList<qsizetype>& chunk = chunks[call / 2];
        results[size_t(call)] = takeAnswer(event.get(), asks, chunk, first, first ? earliest : latest.data());
        waiting -= chunk.size();
        sendWhileRoom();
        clock.restart();
    }
    for (qsizetype call = 0; call < calls; ++call) {
        if (answered[size_t(call)])
            continue;
        Watermarks* target = call % 2 == 0 ? earliest : latest.data();
        for (qsizetype i : chunks[call / 2])
            target[i] = Watermarks{0, 0, RD_KAFKA_RESP_ERR__TIMED_OUT};
    }
    rd_kafka_resp_err_t outcome = RD_KAFKA_RESP_ERR_NO_ERROR;
    for (qsizetype c = 0; c < chunks.size(); ++c) {
        bool anyLeft = false;
        for (qsizetype i : chunks[c]) {
            Watermarks& mark = earliest[i];
            if (mark.error != RD_KAFKA_RESP_ERR_NO_ERROR)
                continue;
            anyLeft = true;
            if (latest[size_t(i)].error != RD_KAFKA_RESP_ERR_NO_ERROR)
                mark = Watermarks{0, 0, latest[size_t(i)].error};
            else
                mark.high = latest[size_t(i)].high;
        }
        const rd_kafka_resp_err_t first = results[size_t(2 * c)];
        const rd_kafka_resp_err_t second = anyLeft ? results[size_t(2 * c + 1)] : RD_KAFKA_RESP_ERR_NO_ERROR;
        if (outcome == RD_KAFKA_RESP_ERR_NO_ERROR)
            outcome = first != RD_KAFKA_RESP_ERR_NO_ERROR ? first : second;
    }
    return outcome;
}

// A cluster whose leaders move answers "not the leader", "no leader yet" or "not caught up" for a
// moment: such partitions are asked again, a quarter second apart, while the request's time lasts.
QList<Watermarks> askedAgainWhileMoving(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, int32_t timeoutMs,
                                        const QElapsedTimer& clock, QList<Watermarks> marks)
{
    constexpr int pauseMs = 250;
    for (;;) {
        QList<qsizetype> moving;
        for (qsizetype i = 0; i < marks.size(); ++i)
            if (whileMoving(marks[i].error))
                moving.append(i);
        const qint64 left = timeoutMs - clock.elapsed() - pauseMs;
        if (moving.isEmpty() || left <= 0)
            return marks;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        for (qsizetype i : moving)
            marks[i] = Watermarks{};
        lookUpBoth(rk, asks, moving, int32_t(left), marks);
    }
}

// The entries the reading handle's lookup left unanswered, asked again through a handle of its own,
// leader by leader (as the listing named them): a broker that hangs holds up only its own. Those
// answered take their answer. Returns the entries asked.
QList<qsizetype> askedAside(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, int32_t timeoutMs,
                            QList<Watermarks>& marks)
{
    QMap<int32_t, QList<qsizetype>> byLeader;
    QList<qsizetype> asked;
    for (qsizetype i = 0; i < asks.size(); ++i) {
        if (noAnswer(marks[i].error)) {
            byLeader[asks[i].leader].append(i);
            asked.append(i);
        }
    }
    if (asked.isEmpty())
        return asked;
    const AsideHandle aside(rk);
    if (!aside.raw)
        return {};
    bool answered = false;
    for (const QList<qsizetype>& group : std::as_const(byLeader)) {
        QList<Watermarks> again = marks;
        for (qsizetype i : group)
            again[i] = Watermarks{};
        lookUpBoth(aside.raw, asks, group, asideMs(timeoutMs), again);
        for (qsizetype i : group) {
            if (again[i].error == RD_KAFKA_RESP_ERR_NO_ERROR) {
                marks[i] = again[i];
                answered = true;
            }
        }
    }
    // Some broker answers while others did not: the reading handle may be waiting on one that hangs.
    const bool clusterAnswers = answered || std::any_of(marks.cbegin(), marks.cend(), [](const Watermarks& mark) {
                                    return mark.error == RD_KAFKA_RESP_ERR_NO_ERROR;
                                });
    if (clusterAnswers)
        if (ConnectionNotes* notes = connectionNotes(rk))
            notes->noteUnanswered();
    return asked;
}

} // namespace

QList<Watermarks> queryWatermarks(rd_kafka_t* rk, const QList<WatermarkAsk>& asks, int32_t timeoutMs,
                                  const LocalText& doing)
{
    QList<Watermarks> marks(asks.size());
    if (asks.isEmpty())
        return marks;
    QElapsedTimer clock;
    clock.start();
    QList<qsizetype> all;
    all.reserve(asks.size());
    for (qsizetype i = 0; i < asks.size(); ++i)
        all.append(i);
    // One partition's lookup is asked again aside by its caller, which says how long that waited; the
    // figures of several say how long the whole lookup waited.
    const rd_kafka_resp_err_t whole =
        lookUpBoth(rk, asks, all, asks.size() == 1 ? firstAskMs(rk, timeoutMs) : timeoutMs, marks);
    ConnectionNotes* notes = connectionNotes(rk);
    if (whole == RD_KAFKA_RESP_ERR_NO_ERROR && notes)
        notes->answered();
    if (asks.size() < 2 || whole == RD_KAFKA_RESP_ERR_NO_ERROR)
        return askedAgainWhileMoving(rk, asks, timeoutMs, clock, std::move(marks));
    if (unreachable(whole)) {
        // With every broker down, asking again would only wait out one more time-out per leader:
        // fail with the lost connection at once.
        rd_kafka_poll(rk, 0);
        if (whole == RD_KAFKA_RESP_ERR__ALL_BROKERS_DOWN || (notes && notes->allBrokersDown()))
            throw unanswered(rk, doing, timeoutMs);
    }
    const QList<qsizetype> asked = askedAside(rk, asks, timeoutMs, marks);
    // Ask again leader by leader; a leader that fails again as unreachable fails its partitions
    // together (one more time-out, not one per partition), any other failure is looked up
    // partition by partition, so that it lands on the partition it belongs to.
    QMap<int32_t, QList<qsizetype>> byLeader;
    QList<qsizetype> alone;
    for (qsizetype i = 0; i < asks.size(); ++i) {
        // What a handle of its own asked its leader for in vain, the reading handle would only wait for again.
        if (marks[i].error == RD_KAFKA_RESP_ERR_NO_ERROR || (noAnswer(marks[i].error) && asked.contains(i)))
            continue;
        marks[i] = Watermarks{};
        if (asks[i].leader < 0)
            alone.append(i);
        else
            byLeader[asks[i].leader].append(i);
    }
    for (const QList<qsizetype>& group : std::as_const(byLeader)) {
        const rd_kafka_resp_err_t again = lookUpBoth(rk, asks, group, timeoutMs, marks);
        if (again == RD_KAFKA_RESP_ERR_NO_ERROR || group.size() < 2 || unreachable(again))
            continue;
        for (qsizetype i : group) {
            marks[i] = Watermarks{};
            alone.append(i);
        }
    }
    for (qsizetype i : alone)
        lookUpBoth(rk, asks, {i}, timeoutMs, marks);
    return askedAgainWhileMoving(rk, asks, timeoutMs, clock, std::move(marks));
}

QList<Watermarks> queryWatermarks(rd_kafka_t* rk, const QString& topic, const QList<int32_t>& partitions,
                                  int32_t timeoutMs)
{
    const QByteArray name = topic.toUtf8();
    QList<WatermarkAsk> asks;
    asks.reserve(partitions.size());
    for (int32_t partition : partitions)
        asks.append({name, partition, -1});
    return queryWatermarks(rk, asks, timeoutMs, LocalText::of("reading the watermarks of %@", topic));
}

} // namespace tessaron::kafka
