#pragma once

// Internal to the Kafka client: what the reading handle could not get answered, asked again through a
// short-lived handle of its own. The library sends a partition's requests to the leader it last
// learnt of, and keeps them queued on a connection that stopped answering until their time runs
// out; a broker that hangs (a long pause, a hung disk, a half-open network) is fenced by the
// cluster, which hands its partitions to the others, but the reading handle may go on asking it.
// A handle made now learns where each partition is led from a broker that answers, and never sends
// to one that does not finish its handshake, so it names the broker it asked.

#include "TessaronCore/kafka/KafkaSupport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <chrono>
#include <optional>
#include <thread>

namespace tessaron::kafka {

// Whether a request of the reading handle went unanswered lately (ConnectionNotes::unansweredLately).
bool unansweredLately(rd_kafka_t* rk);

// A short-lived handle with the reading handle's configuration that connects to every broker the
// cluster has named to it (else its bootstrap addresses). Destroyed without a consumer close.
struct AsideHandle {
    rd_kafka_t* raw = nullptr;
    explicit AsideHandle(rd_kafka_t* rk);
    // Made only when the reading handle's requests began to go unanswered after `lateBefore` was
    // taken (it may still send a read's fetches to a broker that hangs); else none.
    AsideHandle(rd_kafka_t* rk, bool lateBefore);
    ~AsideHandle();
    AsideHandle(const AsideHandle&) = delete;
    AsideHandle& operator=(const AsideHandle&) = delete;
};

// After the reading handle's request for one partition got no answer: the offsets at `at`
// as a handle of its own gets them (the reading handle is made afresh before its next job), or,
// when the leader that handle asked did not answer either, that broker named (thrown), or the
// connection lost when no broker answers its look (thrown). Nothing when it could ask no leader: the
// caller tells what the cluster answers.
std::optional<QList<int64_t>> askAgainAside(rd_kafka_t* rk, const LocalText& context, int32_t timeoutMs,
                                            const QString& topic, int32_t partition, const QList<int64_t>& at);

// A read of one partition that got no message, nor its end, within the time-out, from `next` on:
// why, as the cluster tells a handle of its own. The partition's end is `next` (nothing more to read:
// no failure, the end reached), the leader that handle asked did not answer (named), no broker
// answers (the lost connection), or the cluster holds more than the reading handle was sent (the
// reading handle is made afresh before its next job).
std::optional<KafkaError> silentRead(rd_kafka_t* rk, const QString& topic, int32_t partition, int64_t next,
                                     int32_t timeoutMs);

// How long the reading handle's lookup waits before it is asked again aside: while a request of it
// went unanswered lately, as long as the request asked aside; else the whole time-out.
int32_t firstAskMs(rd_kafka_t* rk, int32_t timeoutMs);

// How long a request asked again aside may wait: long enough for a live broker's answer, short
// beside the request's own wait.
int32_t asideMs(int32_t timeoutMs);

// `work(raw handle, time left)` asked again, a quarter second apart, while it fails with an answer of
// a moving cluster (`whileMoving`: a coordinator or leader on its way elsewhere) or one broker did not
// answer while the rest of the cluster does (a node just gone: its successor may answer), and the
// request's time leaves a second for the next attempt; its last failure stands. An attempt given
// less could not even look at the cluster on a loaded machine, and would call the whole cluster
// silent where the earlier one saw the rest answer.
// After a coordinator said the group is not its own, the attempts go through a handle of their own:
// the library keeps sending a group's requests to the coordinator it found first for as long as that
// broker answers, so the reading handle would hear the same until its time ran out.
template <typename F> auto askingWhileMoving(int32_t timeoutMs, F work)
{
    return [timeoutMs, work = std::move(work)](rd_kafka_t* rk) {
        constexpr int pauseMs = 250;
        constexpr int attemptMs = 1000;
        QElapsedTimer clock;
        clock.start();
        std::optional<AsideHandle> aside;
        rd_kafka_t* asking = rk;
        for (;;) {
            try {
                return work(asking, int32_t(std::max<qint64>(1, timeoutMs - clock.elapsed())));
            } catch (const KafkaError& error) {
                const bool again = whileMoving(error.code()) || error.code() == KafkaError::partlyUnanswered;
                if (!again || clock.elapsed() + pauseMs + attemptMs > timeoutMs)
                    throw;
                if (!aside && coordinatorElsewhere(error.code())) {
                    if (ConnectionNotes* notes = connectionNotes(rk))
                        notes->noteCoordinatorElsewhere();
                    aside.emplace(rk);
                    if (aside->raw)
                        asking = aside->raw;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    };
}

} // namespace tessaron::kafka
