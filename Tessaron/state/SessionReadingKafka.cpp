#include "Tessaron/state/SessionReading.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionSelection.h"
#include "Tessaron/state/SessionText.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessaron {

QCoro::Task<> SessionReading::readKafka(std::shared_ptr<KafkaReading> kafka, Topic topic, ReadPosition from,
                                        qint64 limit, bool continuing, quint64 generation)
{
    QPointer<SessionReading> self(this);
    auto current = [&] { return self && generation == m_generation; };
    // The kept offsets belong to the topic they were read from; another topic starts afresh.
    if (continuing && m_nextOffsetsTopic != topic.name)
        continuing = false;
    // A further page goes on from where this session's own read left each partition, whatever
    // the caller names: after a moment, a partition with nothing after it stays unread.
    KafkaRead read{std::move(topic), continuing ? m_position : from, continuing, kafka.get()};

    auto looking = lookUp(kafka, read, generation);
    const bool found = co_await std::move(looking);
    if (!found)
        co_return;

    const PartitionOffsets kept = read.continuing ? m_nextOffsets : PartitionOffsets();
    QList<KafkaReading::PartitionStart> starts =
        startsOf(read, kept, read.continuing ? m_unreadReasons : UnreadReasons());
    // The limit is shared by the partitions that are read, not by every partition of the topic.
    const qint64 share = std::max<qint64>(1, limit / std::max<qsizetype>(starts.size(), 1));
    for (KafkaReading::PartitionStart& partition : starts) {
        if (partition.from.which() == KafkaStartPosition::tail)
            partition.from = KafkaStartPosition::atTail(share);
    }
    read.next = kept;
    // Every partition at once; the answers are what reading them one after the other gives, and
    // end at the first partition whose connection was lost.
    auto pagesAttempt = attempt(kafka->pages(read.topic.name, starts, share, SessionTimeouts::pageMs));
    beginKafkaRead(read);
    auto [pages, pagesFailure] = co_await std::move(pagesAttempt);
    const QList<KafkaReading::PartitionPage> answers = pages.value_or(QList<KafkaReading::PartitionPage>());
    // Counted once a read, not once a partition: every count rewrites the preferences.
    qsizetype readCount = 0;
    for (const KafkaReading::PartitionPage& answer : answers) {
        if (answer.page)
            readCount += answer.page->messages.size();
    }
    if (!current()) {
        addToTally(Pref::messagesRead, readCount);
        co_return;
    }
    takePages(read, answers, pagesFailure, starts);
    addToTally(Pref::messagesRead, readCount);

    auto decoding = decodeAvro(read.collected);
    Decoding decoded = co_await std::move(decoding);
    if (!current())
        co_return;
    // Decoding failures are facts of the read that is shown, never of one it superseded.
    for (const SessionFacts::Fact& fact : decoded.facts)
        m_facts.note(fact);
    if (m_selection.topic() != read.topic.name) {
        // The selection moved on while this read ran: its messages belong to another topic.
        setIsLoadingMessages(false);
        co_return;
    }
    showKafkaRead(read, std::move(decoded.messages));
}

void SessionReading::beginKafkaRead(KafkaRead& read)
{
    // Said before the read first waits. The views answer it at once (the working indicator takes
    // the columns' place, a fresh read empties the list): when nothing is asked before the pages,
    // it is said once they are on their way, so that this runs beside the read, not ahead of it.
    if (std::exchange(read.begun, true))
        return;
    setIsLoadingMessages(true);
    if (!read.continuing) {
        setMessages({});
        m_selection.setMessage(std::nullopt);
        setPagesRead(0);
        setTimeAnswer({});
    }
}

QCoro::Task<bool> SessionReading::lookUp(std::shared_ptr<KafkaReading> kafka, KafkaRead& read, quint64 generation)
{
    QPointer<SessionReading> self(this);
    auto current = [&] { return self && generation == m_generation; };
    // A failed lookup before the pages ends the read: no partition of the topic was read, and the
    // read shown says why of each, as of pages that failed (its fact is the topic's, noted after).
    auto giveUp = [&](const CapturedError& failure) {
        if (failure.lostConnection && !read.continuing)
            setCut(read.topic.name, read.from);
        if (!failure.lostConnection) {
            if (m_selection.topic() == read.topic.name) {
                for (const Partition& partition : read.topic.partitions)
                    read.unread.insert(partition.id, failure.message);
                read.allReachedEnd = false;
                showKafkaRead(read, {});
            }
            m_facts.replaceNoted(m_lookupFacts[read.topic.name], SessionFacts::Fact{read.topic.name, failure.message});
        } else {
            m_facts.reportLoss(read.client, failure.message);
        }
        setIsLoadingMessages(false);
    };
    // Right after connecting or during a refresh the listing holds no watermarks yet: ask for
    // them rather than take every partition for empty.
    if (!read.continuing && read.from.which() == ReadPosition::tail && !m_listing.watermarked(read.topic.name)) {
        beginKafkaRead(read);
        auto markedAttempt = attempt(kafka->watermarks(read.topic, SessionTimeouts::clientMs));
        auto [marked, failure] = co_await std::move(markedAttempt);
        if (!current())
            co_return false;
        if (failure) {
            giveUp(*failure);
            co_return false;
        }
        read.topic = *marked;
    }
    // A further page from a moment goes on from the kept next offsets, like every other position.
    if (read.from.which() == ReadPosition::time && !read.continuing) {
        beginKafkaRead(read);
        auto lookup = attempt(kafka->offsets(read.from.moment(), read.topic, SessionTimeouts::clientMs));
        auto [offsets, failure] = co_await std::move(lookup);
        if (!current())
            co_return false;
        if (failure && failure->lostConnection) {
            giveUp(*failure);
            co_return false;
        }
        // One partition the lookup could not answer fails it for all: each partition then looks up
        // its own start as it is read, and one that cannot says why of itself while the others read.
        if (failure)
            read.eachLooksUp = true;
        else
            read.timeOffsets = std::move(*offsets);
    }
    co_return true;
}

QList<KafkaReading::PartitionStart> SessionReading::startsOf(const KafkaRead& read, const PartitionOffsets& kept,
                                                             const UnreadReasons& unread)
{
    const ReadPosition& from = read.from;
    QList<KafkaReading::PartitionStart> starts;
    for (const Partition& partition : read.topic.partitions) {
        std::optional<KafkaStartPosition> startAt;
        if (read.continuing && kept.contains(partition.id)) {
            startAt = KafkaStartPosition::atOffset(kept.value(partition.id));
        } else if (read.continuing && unread.contains(partition.id)) {
            // A partition the read shown could not read is asked again where that read asked it:
            // the moment, the tail, the offset or the beginning, never from wherever it holds.
            startAt = firstStart(from, partition, read, true);
        } else if (read.continuing) {
            // Not read and not failed: after a moment, nothing was there from it (it stays unread);
            // otherwise it held nothing then, and whatever came since is read from its start.
            if (from.which() != ReadPosition::time)
                startAt = KafkaStartPosition::atOffset(from.which() == ReadPosition::offset ? from.offsetValue() : 0);
        } else {
            startAt = firstStart(from, partition, read, false);
        }
        if (startAt)
            starts.append({partition.id, *startAt});
    }
    return starts;
}

std::optional<KafkaStartPosition> SessionReading::firstStart(const ReadPosition& from, const Partition& partition,
                                                             const KafkaRead& read, bool again)
{
    switch (from.which()) {
    case ReadPosition::offset:
        return KafkaStartPosition::atOffset(from.offsetValue());
    case ReadPosition::tail:
        // A partition whose watermarks could not be read is asked, not taken for empty.
        if (again || partition.high - partition.low >= 1 || partition.error)
            return KafkaStartPosition::atTail(0);
        break;
    case ReadPosition::beginning:
        return KafkaStartPosition::atBeginning();
    case ReadPosition::time:
        // The lookup answers -1 for a partition with nothing at or after the moment.
        if (again || read.eachLooksUp)
            return KafkaStartPosition::atTime(from.moment());
        if (read.timeOffsets.value(partition.id, -1) >= 0)
            return KafkaStartPosition::atOffset(read.timeOffsets.value(partition.id));
        break;
    }
    return std::nullopt;
}

void SessionReading::takePages(KafkaRead& read, const QList<KafkaReading::PartitionPage>& answers,
                               const std::optional<CapturedError>& failure,
                               const QList<KafkaReading::PartitionStart>& starts)
{
    // A partition that could not be read has not been read to its end: a further page asks it
    // again (from where the read's position puts it).
    auto subjectOf = [&](int32_t partition) { return partitionSubject(read.topic.name, partition); };
    auto unobservablePartition = [&](int32_t partition, const CapturedError& failure) {
        // A refusal is the topic's, said once and as the pane says it, not in the library's words.
        const bool refused = failure.code == KafkaError::topicAuthorizationFailed;
        if (refused) {
            read.refused = true;
            m_facts.note({read.topic.name, refusedReadMeant()});
        } else {
            m_facts.note({subjectOf(partition), failure.message});
            m_unreadNoted[read.topic.name].insert(partition);
        }
        read.allReachedEnd = false;
        if (!read.unread.contains(partition))
            read.unread.insert(partition, refused ? refusedReadMeant() : failure.message);
    };
    // Every other partition would wait out its own time-out on the same lost cluster.
    auto lost = [&](const LocalText& reason) {
        m_facts.reportLoss(read.client, reason);
        read.cut = true;
        read.allReachedEnd = false;
    };
    if (failure) {
        // The whole read failed, as every partition's page would have.
        if (failure->lostConnection)
            lost(failure->message);
        else
            for (const KafkaReading::PartitionStart& partition : starts)
                unobservablePartition(partition.partition, *failure);
    }
    for (const KafkaReading::PartitionPage& answer : answers) {
        if (answer.page) {
            // What an earlier read could not see of this partition, it has just seen.
            m_facts.forget(subjectOf(answer.partition));
            if (const auto noted = m_unreadNoted.find(read.topic.name); noted != m_unreadNoted.end())
                noted->remove(answer.partition);
            read.answered = true;
            read.collected.append(answer.page->messages);
            for (auto it = answer.page->next.cbegin(); it != answer.page->next.cend(); ++it)
                read.next.insert(it.key(), it.value());
            read.allReachedEnd = read.allReachedEnd && answer.page->reachedEnd;
            if (answer.page->reachedEnd && answer.page->low && answer.page->high) {
                const int64_t end = std::max(*answer.page->high, answer.page->next.value(answer.partition));
                read.heldWhole.insert(answer.partition, {*answer.page->low, end});
            }
            continue;
        }
        const CapturedError pageFailure =
            answer.failure ? CapturedError::from(*answer.failure) : CapturedError::unknown();
        if (pageFailure.lostConnection) {
            lost(pageFailure.message);
            break;
        }
        unobservablePartition(answer.partition, pageFailure);
    }
    // A further page cut short leaves the partitions it did not reach as the read shown left them:
    // still to be asked again.
    if (read.continuing) {
        QSet<int32_t> reached;
        for (const KafkaReading::PartitionPage& answer : answers)
            reached.insert(answer.partition);
        for (const KafkaReading::PartitionStart& start : starts) {
            if (!reached.contains(start.partition) && !read.unread.contains(start.partition)
                && m_unreadReasons.contains(start.partition))
                read.unread.insert(start.partition, m_unreadReasons.value(start.partition));
        }
    }
}

void SessionReading::showKafkaRead(KafkaRead& read, QList<Message> decoded)
{
    // Before the messages: an empty read is told from what the lookup answered.
    if (!read.continuing)
        setTimeAnswer(read.timeOffsets);
    const bool nothingRead = decoded.isEmpty();
    if (read.continuing && m_held.sorted) {
        // An empty page changes nothing.
        if (!nothingRead)
            mergePage(std::move(decoded));
    } else {
        QList<Message> shown = read.continuing ? m_messages + decoded : decoded;
        sortNewestFirst(shown);
        setMessages(shown);
    }
    m_held.sorted = true;
    m_nextOffsetsTopic = read.topic.name;
    setNextOffsets(read.next);
    setUnread(read.unread.keys(), read.unread);
    setReachedEnd(read.allReachedEnd);
    // What the read saw whole is counted: no lower bound stands beside it until a refresh.
    m_listing.noteHeldWhole(read.topic.name, read.heldWhole);
    // The lookup answered; a partition that answered shows the broker lets this user read the topic.
    m_facts.replaceNoted(m_lookupFacts[read.topic.name], std::nullopt);
    if (read.answered && !read.refused)
        m_facts.withdraw({read.topic.name, refusedReadMeant()});
    // Only a read from the start is judged anew: a further page of a topic already read was allowed.
    if (!read.continuing) {
        setReadRefused(read.refused && nothingRead);
        setCut(read.topic.name, read.cut ? std::optional<ReadPosition>(read.from) : std::nullopt);
    }
    setPagesRead(m_pagesRead + 1);
    if (!read.continuing)
        setPosition(read.from);
    judgeShapes();
    setIsLoadingMessages(false);
}

void SessionReading::mergePage(QList<Message> page)
{
    // The page is the read's own: sorted and merged in where it is, not copied.
    sortNewestFirst(page);
    m_held.follow(m_messages);
    const QList<int> pageNumbers = HeldShapes::numbered(m_held.tally.add(page), page.size());
    // The held list is handed to the merge (changed in place unless a view shares it) and
    // replaced by the merged one at once.
    QList<Message> shown = std::exchange(m_messages, {});
    QList<int> numbers = std::exchange(m_held.numbers, {});
    InsertedRuns runs = mergeNewestFirst(shown, numbers, std::move(page), pageNumbers);
    m_held.publishing = true;
    setMessages(shown, std::move(runs));
    m_held.publishing = false;
    m_held.numbers = std::move(numbers);
}

} // namespace tessaron
