#include "Tessaron/state/SessionGroups.h"

#include "Tessaron/state/Publishing.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionListing.h"
#include "Tessaron/state/SessionSelection.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <limits>

namespace tessaron {

namespace {

// Why the members of a listed group are not shown: the client's own words, except where it names
// a case the interface can say in its language.
LocalText membersUnseen(const CapturedError& failure, const ConsumerGroup& listed)
{
    if (failure.code == KafkaReading::membersUnreadableCode)
        return LocalText::of(
            "The broker lists it as %@ but describes it as Dead, as it does a group of the new consumer "
            "protocol, whose members Tessaron can't read.",
            L10n::isolated(listed.state));
    return failure.message;
}

} // namespace

SessionGroups::SessionGroups(SessionFacts& facts, SessionSelection& selection, const SessionListing& listing,
                             QObject* parent)
    : QObject(parent)
    , m_facts(facts)
    , m_selection(selection)
    , m_listing(listing)
{
    connect(&m_listing, &SessionListing::topicsChanged, this, &SessionGroups::followListing);
    // Drawn again in the new language; the lookup follows the change first.
    L10n::effective();
    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::language)
            drawBlindSpots();
    });
}

void SessionGroups::setGroupDetail(const std::optional<ConsumerGroupDetail>& value)
{
    publish(this, m_groupDetail, value, &SessionGroups::groupDetailChanged);
}
void SessionGroups::setGroupFailure(const std::optional<LocalText>& value)
{
    publish(this, m_groupFailure, value, &SessionGroups::groupFailureChanged);
}
void SessionGroups::setIsLoadingGroup(bool value)
{
    publish(this, m_isLoadingGroup, value, &SessionGroups::isLoadingGroupChanged);
}
void SessionGroups::setGroupBlindSpots(const QList<SessionFacts::Fact>& value)
{
    m_blindSpotsMeant = value;
    drawBlindSpots();
}

void SessionGroups::drawBlindSpots()
{
    QList<Unobservable> shown;
    for (const SessionFacts::Fact& spot : std::as_const(m_blindSpotsMeant))
        shown.append(spot.shown());
    publish(this, m_groupBlindSpots, shown, &SessionGroups::groupBlindSpotsChanged);
}

QCoro::Task<> SessionGroups::load(std::optional<SessionConnection> connection)
{
    const std::optional<QString> group = m_selection.group();
    if (!group || !connection || connection->kind() != SessionConnection::kafka) {
        setGroupDetail(std::nullopt);
        setGroupFailure(std::nullopt);
        co_return;
    }
    // A share or streams group is no consumer group: describing it as one would only read a wrong
    // state (the view says what it is instead).
    if (listedAsOtherKind(m_listing.groups(), *group)) {
        ++m_generation;
        setIsLoadingGroup(false);
        setGroupDetail(std::nullopt);
        setGroupFailure(std::nullopt);
        setGroupBlindSpots({});
        co_return;
    }
    const quint64 generation = ++m_generation;
    const std::shared_ptr<KafkaReading> kafka = connection->kafkaClient();
    setIsLoadingGroup(true);
    setGroupFailure(std::nullopt);

    auto asking = ask(kafka, *group, generation);
    const std::optional<Answers> answers = co_await std::move(asking);
    if (!answers)
        co_return;
    const std::optional<Basics> basics = basicsOf(*group, *answers);
    if (!basics) {
        answered(generation, *group);
        co_return;
    }
    const Positions positions = answers->committed.value ? answers->committed.value->offsets : Positions();
    auto reading = readEnds(kafka, *group, positions, generation);
    const std::optional<QList<Topic>> ends = co_await std::move(reading);
    if (!ends)
        co_return;
    setGroupBlindSpots(basics->blindSpots);
    ConsumerGroupDetail detail = ConsumerGroupDetail::assemble(*group, basics->state, basics->assignor,
                                                               basics->coordinator, basics->members, positions, *ends);
    detail.membersUnknown = !answers->description.value;
    detail.positionsUnknown = !answers->committed.value;
    detail.unreadPositions = answers->committed.value ? answers->committed.value->unread.size() : 0;
    detail.positionsFiltered = m_listing.topicsFiltered();
    detail.positionsFilterUnknown = m_listing.topicsFilterUnknown();
    setGroupDetail(std::move(detail));
    setIsLoadingGroup(false);
    answered(generation, *group);
    auto hiding = noteHiddenTopics(kafka, *group, *answers, generation);
    co_await std::move(hiding);
}

void SessionGroups::noteWritten(const QString& group)
{
    m_due = group;
    m_freshFrom = m_generation + 1;
}

QCoro::Task<> SessionGroups::followMove(QString group, QString topic, QMap<int32_t, int64_t> movedTo,
                                        std::function<QCoro::Task<>()> reload)
{
    QPointer<SessionGroups> self(this);
    noteWritten(group);
    const auto shown = [&] { return self && m_selection.group() == group && !m_facts.lostConnection(); };
    if (shown()) {
        auto loading = reload();
        co_await std::move(loading);
    }
    const auto behind = [&] { return shown() && showsBefore(topic, movedTo); };
    QElapsedTimer settling;
    settling.start();
    while (!movedTo.isEmpty() && behind() && settling.elapsed() < moveSettleMs) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(500));
        if (!behind())
            break;
        auto loading = reload();
        co_await std::move(loading);
    }
}

bool SessionGroups::showsBefore(const QString& topic, const QMap<int32_t, int64_t>& movedTo) const
{
    if (!m_groupDetail || m_groupDetail->positionsUnknown || m_groupDetail->unreadPositions > 0)
        return false;
    const QList<GroupPosition> positions = m_groupDetail->positionsOn(topic);
    return std::any_of(positions.cbegin(), positions.cend(), [&](const GroupPosition& position) {
        return movedTo.contains(position.partition) && position.committed != movedTo.value(position.partition);
    });
}

bool SessionGroups::isDue() const { return m_due && m_due == m_selection.group(); }

void SessionGroups::reset()
{
    ++m_generation;
    m_due.reset();
}

void SessionGroups::answered(quint64 generation, const QString& group)
{
    if (m_cut == generation)
        m_due = group;
    else if (generation >= m_freshFrom && m_due == group)
        m_due.reset();
}

void SessionGroups::lost(KafkaReading* kafka, quint64 generation, const LocalText& reason)
{
    m_cut = generation;
    m_facts.reportLoss(kafka, reason);
}

bool SessionGroups::stillAsked(quint64 generation, const QString& group)
{
    if (generation != m_generation)
        return false;
    if (m_selection.group() != group) {
        // Another group (or none) is shown now: nothing of this one may reach it.
        setIsLoadingGroup(false);
        return false;
    }
    return true;
}

QCoro::Task<std::optional<SessionGroups::Answers>> SessionGroups::ask(std::shared_ptr<KafkaReading> kafka,
                                                                      QString group, quint64 generation)
{
    QPointer<SessionGroups> self(this);
    Answers answers;
    // The client asks one after the other anyway; after a lost connection the offsets would only
    // wait out the same time-out again, and are as unknown as the members.
    auto describing = attempt(kafka->describe(group, SessionTimeouts::clientMs));
    answers.description = co_await std::move(describing);
    if (!self || generation != m_generation)
        co_return std::nullopt;
    if (answers.description.failure && answers.description.failure->lostConnection) {
        answers.committed.failure = answers.description.failure;
    } else {
        auto reading = attempt(kafka->committed(group, SessionTimeouts::clientMs));
        answers.committed = co_await std::move(reading);
    }
    if (!self || !stillAsked(generation, group))
        co_return std::nullopt;
    // A group request that timed out is a broker that stopped answering, as for a read.
    for (const std::optional<CapturedError>& failure : {answers.description.failure, answers.committed.failure}) {
        if (failure && failure->lostConnection) {
            lost(kafka.get(), generation, failure->message);
            break;
        }
    }
    co_return answers;
}

std::optional<SessionGroups::Basics> SessionGroups::basicsOf(const QString& group, const Answers& answers)
{
    std::optional<ConsumerGroup> listed;
    for (const ConsumerGroup& candidate : m_listing.groups()) {
        if (candidate.id == group) {
            listed = candidate;
            break;
        }
    }
    Basics basics;
    if (const std::optional<GroupDescription>& description = answers.description.value) {
        basics.state = description->state;
        basics.assignor = description->assignor;
        basics.coordinator = description->coordinator;
        basics.members = description->members;
    } else if (listed) {
        const CapturedError& failure = *answers.description.failure;
        basics.blindSpots.append({LocalText::of("Members"), membersUnseen(failure, *listed)});
        // Its coordinator unreached, the group's state now is not known: the listing may have kept
        // it from before. A coordinator that answered without the members lists it as it is.
        const bool unreached = failure.lostConnection || failure.code == KafkaError::partlyUnanswered;
        basics.state = unreached ? QString() : listed->state;
    } else {
        setGroupFailure(answers.description.failure->message);
        setGroupDetail(std::nullopt);
        // The previous group's blind spots say nothing about this one.
        setGroupBlindSpots({});
        setIsLoadingGroup(false);
        return std::nullopt;
    }
    if (!answers.committed.value) {
        basics.blindSpots.append({LocalText::of("Committed offsets"), answers.committed.failure->message});
    } else if (const auto& unread = answers.committed.value->unread; !unread.isEmpty()) {
        // The reason of the first in order, the same on every look.
        QList<TopicPartitionRef> refs = unread.keys();
        std::sort(refs.begin(), refs.end(), [](const TopicPartitionRef& a, const TopicPartitionRef& b) {
            return a.topic != b.topic ? a.topic < b.topic : a.partition < b.partition;
        });
        const LocalText reason = unread.value(refs.constFirst());
        basics.blindSpots.append(
            {LocalText::of("Committed offsets"),
             unread.size() == 1
                 ? LocalText::of("One partition answered with an error, so where the group stands on it is unknown: %@",
                                 reason)
                 : LocalText::of(
                     "%d partitions answered with an error, so where the group stands on them is unknown: %@",
                     unread.size(), reason)});
    }
    return basics;
}

QCoro::Task<> SessionGroups::noteHiddenTopics(std::shared_ptr<KafkaReading> kafka, QString group, Answers answers,
                                              quint64 generation)
{
    // Only ACLs hide a topic; without them a name the listing lacks was deleted or made since.
    if (!m_listing.topicsFiltered() || !m_listing.topicsListed()) {
        sayHidden(group, {});
        co_return;
    }
    QSet<QString> named;
    if (answers.committed.value) {
        for (auto it = answers.committed.value->offsets.keyBegin(); it != answers.committed.value->offsets.keyEnd();
             ++it)
            named.insert(it->topic);
        for (auto it = answers.committed.value->unread.keyBegin(); it != answers.committed.value->unread.keyEnd(); ++it)
            named.insert(it->topic);
    }
    if (answers.description.value) {
        for (const GroupMember& member : answers.description.value->members) {
            for (const TopicPartitionRef& ref : member.assigned)
                named.insert(ref.topic);
        }
    }
    for (const Topic& topic : m_listing.topics())
        named.remove(topic.name);
    if (named.isEmpty()) {
        sayHidden(group, {});
        co_return;
    }
    // The sidebar's listing is older than the positions: a topic made since would look hidden.
    QPointer<SessionGroups> self(this);
    auto listing = attempt(kafka->topics(SessionTimeouts::clientMs));
    const auto [listed, failure] = co_await std::move(listing);
    if (!self || generation != m_generation)
        co_return;
    // Unlisted, nothing is proven either way: what was said stays as it was.
    if (!listed) {
        if (failure->lostConnection)
            m_facts.reportLoss(kafka.get(), failure->message);
        co_return;
    }
    for (const Topic& topic : *listed)
        named.remove(topic.name);
    QStringList hidden(named.cbegin(), named.cend());
    hidden.sort();
    sayHidden(group, hidden);
}

void SessionGroups::sayHidden(const QString& group, QStringList hidden)
{
    Hidden& said = m_hidden[group];
    said.topics = hidden;
    std::optional<SessionFacts::Fact> now;
    if (hidden.size() == 1)
        now = SessionFacts::Fact{
            LocalText::of("Topics"),
            LocalText::of("The broker hides topics from this user: group %@ names %@, which isn't listed.",
                          L10n::isolated(group), L10n::isolated(hidden.constFirst()))};
    else if (!hidden.isEmpty())
        now = SessionFacts::Fact{LocalText::of("Topics"),
                                 LocalText::of("The broker hides topics from this user: group %@ names %d that aren't "
                                               "listed.",
                                               L10n::isolated(group), hidden.size())};
    m_facts.replaceNoted(said.fact, now);
    if (!said.fact)
        m_hidden.remove(group);
}

void SessionGroups::followListing()
{
    if (m_hidden.isEmpty() || !m_listing.topicsListed())
        return;
    QSet<QString> listed;
    for (const Topic& topic : m_listing.topics())
        listed.insert(topic.name);
    const QList<QString> groups = m_hidden.keys();
    for (const QString& group : groups) {
        QStringList hidden = m_hidden.value(group).topics;
        if (hidden.removeIf([&](const QString& topic) { return listed.contains(topic); }) > 0)
            sayHidden(group, hidden);
    }
}

QCoro::Task<std::optional<QList<Topic>>> SessionGroups::readEnds(std::shared_ptr<KafkaReading> kafka, QString group,
                                                                 Positions positions, quint64 generation)
{
    // The ends are read after the positions, never taken from the listing: on a topic still being
    // written to, a listing's ends are older than the group's positions and would make a healthy
    // group look past the end and caught up.
    QList<Topic> ends;
    for (const Topic& topic : m_listing.topics()) {
        const bool held = std::any_of(positions.keyBegin(), positions.keyEnd(),
                                      [&](const TopicPartitionRef& ref) { return ref.topic == topic.name; });
        if (held && !topic.error)
            ends.append(topic);
    }
    QList<Topic> fresh;
    if (ends.isEmpty())
        co_return fresh;
    QPointer<SessionGroups> self(this);
    auto marking = attempt(kafka->watermarksOf(ends, SessionTimeouts::clientMs));
    const Attempt<QList<KafkaReading::MarkedTopic>> marked = co_await std::move(marking);
    if (!self || !stillAsked(generation, group))
        co_return std::nullopt;
    if (marked.failure && marked.failure->lostConnection)
        lost(kafka.get(), generation, marked.failure->message);
    else if (marked.value && !marked.value->isEmpty() && marked.value->constLast().failure
             && CapturedError::from(*marked.value->constLast().failure).lostConnection)
        lost(kafka.get(), generation, marked.value->constLast().failure->said());
    for (qsizetype i = 0; i < ends.size(); ++i) {
        const KafkaReading::MarkedTopic* answer =
            marked.value && i < marked.value->size() ? &marked.value->at(i) : nullptr;
        if (answer && answer->topic) {
            fresh.append(*answer->topic);
        } else {
            // Unread ends are unknown ends, never the listing's.
            Topic unread = ends[i];
            unread.error = answer && answer->failure ? answer->failure->said()
                : marked.failure                     ? marked.failure->message
                                                     : LocalText();
            fresh.append(unread);
        }
    }
    co_return fresh;
}

QCoro::Task<std::optional<int64_t>> SessionGroups::offsets(std::optional<SessionConnection> connection, QString group,
                                                           std::optional<Topic> topic)
{
    auto measuring = lagOn(std::move(connection), std::move(group), std::move(topic));
    const GroupLag measured = co_await std::move(measuring);
    co_return measured.lag;
}

std::optional<GroupLag> SessionGroups::lastLag(const QString& group, const QString& topic) const
{
    const auto byGroup = m_lags.constFind(group);
    if (byGroup == m_lags.cend())
        return std::nullopt;
    const auto measured = byGroup->constFind(topic);
    return measured == byGroup->cend() ? std::nullopt : std::optional(*measured);
}

QCoro::Task<GroupLag> SessionGroups::lagOn(std::optional<SessionConnection> connection, QString group,
                                           std::optional<Topic> topic)
{
    if (!connection || connection->kind() != SessionConnection::kafka || !topic)
        co_return GroupLag{};
    QPointer<SessionGroups> self(this);
    const std::shared_ptr<KafkaReading> kafka = connection->kafkaClient();
    const QString name = topic->name;
    // A request that timed out is a broker that stopped answering; any other failure only leaves
    // the chip without a number.
    auto lost = [&](const CapturedError& failure) {
        if (self && failure.lostConnection)
            m_facts.reportLoss(kafka.get(), failure.message);
    };
    auto keep = [&](const GroupLag& measured) {
        if (self)
            m_lags[group].insert(name, measured);
        return measured;
    };
    auto reading = attempt(kafka->offsets(group, *topic, SessionTimeouts::clientMs));
    auto [offsets, failure] = co_await std::move(reading);
    if (failure) {
        lost(*failure);
        if (!self)
            co_return GroupLag{};
        // Whether it reads this topic is as unknown as what it reads elsewhere: said once. A topic it
        // was seen to read it still reads, at a lag not known now.
        if (!failure->lostConnection)
            m_facts.replaceNoted(m_readsUnseen[group],
                                 SessionFacts::Fact{LocalText::of("Consumer groups"),
                                                    LocalText::of("Which topics %@ reads can't be seen: %@",
                                                                  L10n::isolated(group), failure->message)});
        const std::optional<GroupLag> before = lastLag(group, name);
        co_return before && before->reads == GroupLag::Reads::yes ? keep({GroupLag::Reads::yes, std::nullopt})
                                                                  : GroupLag{};
    }
    if (!self)
        co_return GroupLag{};
    m_facts.replaceNoted(m_readsUnseen[group], std::nullopt);
    m_readsUnseen.remove(group);
    const bool reads = std::any_of(offsets->cbegin(), offsets->cend(), [](const GroupOffset& offset) {
        return offset.committed && *offset.committed >= 0;
    });
    if (!reads)
        co_return keep({GroupLag::Reads::no, std::nullopt});
    // The ends are read after the positions: the listing's are older than a running group's
    // commits, and would hide its lag.
    auto marking = attempt(kafka->watermarks(*topic, SessionTimeouts::clientMs));
    auto [ends, unread] = co_await std::move(marking);
    if (unread) {
        lost(*unread);
        co_return keep({GroupLag::Reads::yes, std::nullopt});
    }
    // The numbers are the broker's: a wild watermark must not overflow the sum, which sticks at
    // the 64-bit limit instead.
    std::optional<int64_t> total;
    for (const GroupOffset& offset : *offsets) {
        if (!offset.committed || *offset.committed < 0)
            continue;
        const auto end = std::find_if(ends->partitions.cbegin(), ends->partitions.cend(),
                                      [&](const Partition& p) { return p.id == offset.partition; });
        // A partition whose end would not read has no known lag; the sum is then not the group's.
        if (end == ends->partitions.cend() || end->error)
            co_return keep({GroupLag::Reads::yes, std::nullopt});
        int64_t lag = 0;
        if (__builtin_sub_overflow(end->high, *offset.committed, &lag) || lag < 0)
            lag = 0;
        int64_t sum = 0;
        if (__builtin_add_overflow(total.value_or(0), lag, &sum))
            sum = std::numeric_limits<int64_t>::max();
        total = sum;
    }
    co_return keep({GroupLag::Reads::yes, total});
}

} // namespace tessaron
