#include "Tessaron/state/SessionWriting.h"

#include "Tessaron/state/PendingWrites.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionText.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>

namespace tessaron {

namespace {

// Refusals in the clients' own style (short, lower-case), in the language in force.
LocalText notConnected() { return LocalText::of("not connected to this broker"); }
LocalText kafkaOnly() { return LocalText::of("moving a group's offsets needs a Kafka broker"); }
LocalText noTopic() { return LocalText::of("no topic selected"); }

// How long a move whose answer was lost reads the group's offsets back before it says so.
constexpr qint64 settleMs = 12000;

// A stock RabbitMQ node counts its queues every 5 s: asking each second for a little longer sees
// a filing counted.
constexpr int depthFollowSeconds = 7;

// In the reset sheet's words, with the starts read when the move is made.
LocalText beforeStartRefusal(const QList<Partition>& before)
{
    int64_t latest = before.constFirst().low;
    QStringList names;
    for (const Partition& p : before) {
        latest = std::max(latest, p.low);
        names << QStringLiteral("p%1").arg(p.id);
    }
    if (before.size() == 1)
        return LocalText::of(
            "Before the start of p%d, which now begins at %@: its older messages were deleted, so that "
            "offset no longer exists. Type %@ or more, or choose “The beginning”.",
            before.constFirst().id, L10n::interfaceLocale().toString(qlonglong(latest)), QString::number(latest));
    return LocalText::of("Before the start of %d partitions (%@): their older messages were deleted, so that offset no "
                         "longer exists. Type %@ or more, or choose “The beginning”.",
                         before.size(), names.join(QStringLiteral(", ")), QString::number(latest));
}

// The write on the pending writes until it ends, with the outcome its caller is told.
QCoro::Task<SessionWriting::Written> tracked(PendingWrites::Ticket ticket, QCoro::Task<SessionWriting::Written> writing)
{
    SessionWriting::Written written = co_await std::move(writing);
    ticket.end(written.outcome);
    co_return written;
}

} // namespace

SessionWriting::SessionWriting(SessionListing& listing, SessionFacts& facts, MakeWriter makeWriter, QObject* parent)
    : QObject(parent)
    , m_listing(listing)
    , m_facts(facts)
    , m_makeWriter(std::move(makeWriter))
{ }

QCoro::Task<> SessionWriting::send(SessionConnection connection, QString topic, std::optional<QString> key,
                                   QString payload, QString reason)
{
    const QByteArray body = payload.toUtf8();
    if (connection.kind() == SessionConnection::rabbit) {
        // The key has no place in a RabbitMQ publish.
        const std::shared_ptr<RabbitClient> rabbit = connection.rabbitClient();
        const QMap<QString, QString> noHeaders;
        co_await rabbit->publish(topic, body, noHeaders, reason);
        co_return;
    }
    const std::shared_ptr<KafkaWriting> writer = m_makeWriter();
    std::optional<QByteArray> keyBytes;
    if (key && !key->isEmpty())
        keyBytes = key->toUtf8();
    const QList<std::pair<QString, QString>> noHeaders;
    const KafkaWriting::Mandate mandate{reason};
    co_await writer->produce(topic, std::nullopt, keyBytes, body, noHeaders, mandate, SessionTimeouts::clientMs);
}

QCoro::Task<SessionWriting::Written> SessionWriting::produce(std::optional<SessionConnection> connection, QString topic,
                                                             std::optional<QString> key, QString payload,
                                                             QString reason)
{
    // The producer's delivery (or the publish) is bounded by the client's time-out, and what a
    // refused filing looks at afterwards to say why.
    auto ticket = PendingWrites::standard().begin(
        PendingWrites::Kind::filing, topic,
        std::chrono::milliseconds(SessionTimeouts::clientMs + KafkaWriting::afterWaitMs));
    return tracked(
        std::move(ticket),
        fileMessage(std::move(connection), std::move(topic), std::move(key), std::move(payload), std::move(reason)));
}

QCoro::Task<SessionWriting::Written> SessionWriting::fileMessage(std::optional<SessionConnection> connection,
                                                                 QString topic, std::optional<QString> key,
                                                                 QString payload, QString reason)
{
    QPointer<SessionWriting> self(this);
    if (!connection)
        co_return Written{AppOutcome::makeRefused(notConnected())};
    // The sheet may be gone and the tab closed before the broker answers: nothing of the session
    // is read after the write unless it still exists.
    const quint64 generation = m_generation;
    const bool rabbit = connection->kind() == SessionConnection::rabbit;
    const std::optional<Topic> listed = rabbit ? m_listing.topic(topic) : std::nullopt;
    const std::optional<int64_t> before = listed ? listed->declaredDepth : std::nullopt;
    auto sending = attempt(send(*connection, topic, key, payload, reason));
    const auto [failure] = co_await std::move(sending);
    // A RabbitMQ server gone mid-publish is a lost connection like any other.
    if (failure && rabbit && failure->lostConnection && self)
        m_facts.reportLoss(connection->identity(), failure->message);
    if (failure && (failure->uncertain || (rabbit && failure->code == RabbitClient::uncertainCode)))
        co_return Written{AppOutcome::makeUncertain(failure->message)};
    if (failure)
        co_return Written{AppOutcome::makeRefused(failure->message)};
    co_return Written{
        AppOutcome::makeDone(LocalText::of("Filed on %@. The broker acknowledged it.", L10n::isolated(topic))),
        self && generation == m_generation, before};
}

QCoro::Task<> SessionWriting::followDepth(SessionConnection connection, QString queue, std::optional<int64_t> before)
{
    QPointer<SessionWriting> self(this);
    const std::shared_ptr<RabbitClient> rabbit = connection.rabbitClient();
    const std::optional<Topic> listed = m_listing.topic(queue);
    if (!rabbit || (listed ? listed->declaredDepth : std::nullopt) != before)
        co_return;
    const quint64 generation = m_generation;
    auto current = [&] { return self && generation == m_generation; };
    for (int second = 0; second < depthFollowSeconds; ++second) {
        co_await QCoro::sleepFor(std::chrono::seconds(1));
        if (!current())
            co_return;
        auto asking = attempt(rabbit->depth(queue));
        auto [depth, failure] = co_await std::move(asking);
        // A write never reports a failure of its own aftermath: the next listing will.
        if (!current() || failure)
            co_return;
        if (!*depth)
            continue;
        m_listing.noteDepth(queue, **depth);
        if (**depth != before.value_or(0))
            co_return;
    }
}

QCoro::Task<QMap<int32_t, int64_t>> SessionWriting::moveOffsets(SessionConnection connection, QString group,
                                                                Topic topic, std::optional<int64_t> target,
                                                                QString reason)
{
    if (target && *target < 0)
        throw KafkaError(-1, LocalText::of("An offset can't be negative. Type 0 or more, or choose “The beginning”."));
    const std::shared_ptr<KafkaWriting> writer = m_makeWriter();
    // Taken now: the tab may close or disconnect while the move waits on the broker.
    const std::shared_ptr<KafkaReading> kafka = connection.kafkaClient();
    // Asked here as well as by the writer, so the refusal reads in the interface's language.
    const QString state = co_await writer->groupState(group, SessionTimeouts::clientMs);
    if (state != QLatin1String("Empty"))
        throw KafkaError(
            -1,
            LocalText::of("Offsets can only be reset while %@ is inactive, but it is %@. Stop its consumers "
                          "first — moving the position of a running group makes it reprocess, and it will "
                          "commit over this within seconds anyway.",
                          L10n::isolated(group), state));
    // Each partition's start as the broker holds it now, for a typed offset too: one written
    // before the start names a position that no longer exists. One that cannot be read stops the move.
    if (!kafka)
        throw KafkaError(-1, notConnected());
    const Topic ends = co_await kafka->watermarks(topic, SessionTimeouts::clientMs);
    QMap<int32_t, int64_t> partitions;
    QList<Partition> before;
    for (const Partition& partition : ends.partitions) {
        if (partition.error)
            throw KafkaError(-1,
                             LocalText::of("The start of p%d would not read (%@), so nothing was moved.", partition.id,
                                           *partition.error));
        if (target && *target < partition.low)
            before.append(partition);
        partitions.insert(partition.id, target.value_or(partition.low));
    }
    if (!before.isEmpty())
        throw KafkaError(-1, beforeStartRefusal(before));
    const KafkaWriting::Mandate mandate{reason};
    std::optional<KafkaWriting::MoveError> failed;
    try {
        co_await writer->resetOffsets(group, topic.name, partitions, mandate, false, SessionTimeouts::resetMs);
    } catch (const KafkaWriting::MoveError& error) {
        failed = error;
    } catch (const KafkaError& error) {
        // Nothing was sent, unless a writer that knows no better says it may have been.
        if (!error.isUncertain())
            throw;
        failed = KafkaWriting::MoveError(KafkaWriting::MoveFailure::unconfirmed, error);
    }
    if (!failed)
        co_return partitions;
    switch (failed->failure()) {
    case KafkaWriting::MoveFailure::groupInUse:
        // A consumer that joined after the check above: the writer's own check saw it, or the
        // broker refused the commit for it.
        throw KafkaError(failed->code(),
                         LocalText::of("The broker refused to move %@: a consumer joined it after it was checked, so "
                                       "nothing was moved. Stop its consumers first, then move it again.",
                                       L10n::isolated(group)));
    case KafkaWriting::MoveFailure::nothingWritten:
        throw KafkaError(failed->code(),
                         LocalText::of("The broker refused to move %@, so nothing was moved (%@).",
                                       L10n::isolated(group), failed->sentence()),
                         failed->libraryWords());
    case KafkaWriting::MoveFailure::unconfirmed:
        break;
    }
    // Asked again for a while (a coordinator killed is replaced within seconds): committed offsets
    // at the target prove the move. Anything else leaves it open: a commit the old coordinator
    // appended can still be confirmed once the new one has caught up.
    if (kafka) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < settleMs) {
            const auto left = static_cast<int32_t>(std::max<qint64>(1000, settleMs - clock.elapsed()));
            auto reading = attempt(kafka->committed(group, left));
            const auto [commits, unreadable] = co_await std::move(reading);
            if (!unreadable) {
                bool all = true;
                for (auto it = partitions.cbegin(); it != partitions.cend() && all; ++it)
                    all = commits->offsets.value(TopicPartitionRef{topic.name, it.key()}, -1) == it.value();
                if (all)
                    co_return partitions;
                break;
            }
            co_await QCoro::sleepFor(std::chrono::milliseconds(500));
        }
    }
    throw *failed;
}

QCoro::Task<SessionWriting::Written> SessionWriting::resetOffsets(std::optional<SessionConnection> connection,
                                                                  BrokerKind kind, QString group,
                                                                  std::optional<Topic> topic,
                                                                  std::optional<int64_t> target, QString reason)
{
    // The group's state, the starts, the commit and the reading back, each bounded.
    const std::chrono::milliseconds bound(2 * SessionTimeouts::clientMs + SessionTimeouts::resetMs + settleMs);
    auto ticket = PendingWrites::standard().begin(PendingWrites::Kind::moving, group, bound);
    return tracked(
        std::move(ticket),
        moveGroup(std::move(connection), kind, std::move(group), std::move(topic), target, std::move(reason)));
}

QCoro::Task<SessionWriting::Written> SessionWriting::moveGroup(std::optional<SessionConnection> connection,
                                                               BrokerKind kind, QString group,
                                                               std::optional<Topic> topic,
                                                               std::optional<int64_t> target, QString reason)
{
    QPointer<SessionWriting> self(this);
    if (!topic)
        co_return Written{AppOutcome::makeRefused(noTopic())};
    if (kind != BrokerKind::kafka)
        co_return Written{AppOutcome::makeRefused(kafkaOnly())};
    if (!connection)
        co_return Written{AppOutcome::makeRefused(notConnected())};

    const quint64 generation = m_generation;
    auto moving = attempt(moveOffsets(*connection, group, *topic, target, reason));
    const auto [moved, failure] = co_await std::move(moving);
    // A move that may have happened is read again as one that did.
    if (failure && failure->uncertain)
        co_return Written{AppOutcome::makeUncertain(failure->message), self && generation == m_generation};
    if (failure)
        co_return Written{AppOutcome::makeRefused(failure->message)};
    const LocalText sentence = target
        ? LocalText::of("%@ will resume from offset %d.", L10n::isolated(group), *target)
        : LocalText::of("%@ will resume from the start of each partition.", L10n::isolated(group));
    co_return Written{AppOutcome::makeDone(sentence), self && generation == m_generation, std::nullopt,
                      moved.value_or(QMap<int32_t, int64_t>())};
}

} // namespace tessaron
