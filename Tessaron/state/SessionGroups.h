#pragma once

#include "Tessaron/state/SessionConnection.h"
#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionText.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/model/ConsumerGroupDetail.h"
#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessaron {

class SessionListing;
class SessionSelection;

// What was measured of a group on a topic: whether it reads it (holds a committed position on any
// of its partitions), and there its lag summed over the partitions, none when any part is unknown.
struct GroupLag {
    enum class Reads { yes, no, unknown };
    Reads reads = Reads::unknown;
    std::optional<int64_t> lag;
    friend bool operator==(const GroupLag&, const GroupLag&) = default;
};

// The selected consumer group as the broker describes it: members, committed positions and the
// ends they are measured against. A newer load supersedes an older one still in flight, whose late
// answers are dropped; an answer for a group no longer selected never reaches the one that is.
// What is shown is due to be read again after a write to the group that happened or may have
// happened, and after a load the lost connection cut, until a load begun since answers.
class SessionGroups : public QObject {
    Q_OBJECT
public:
    SessionGroups(SessionFacts& facts, SessionSelection& selection, const SessionListing& listing,
                  QObject* parent = nullptr);

    const std::optional<ConsumerGroupDetail>& groupDetail() const { return m_groupDetail; }
    // Why the group could not be read, drawn in the language in force.
    std::optional<QString> groupFailure() const
    {
        return m_groupFailure ? std::optional<QString>(m_groupFailure->text()) : std::nullopt;
    }
    bool isLoadingGroup() const { return m_isLoadingGroup; }
    const QList<Unobservable>& groupBlindSpots() const { return m_groupBlindSpots; }
    // Advanced by every load and by a reset; an answer of an older one is dropped.
    quint64 generation() const { return m_generation; }

    // Loads the selected group over `connection`; without a group or a Kafka connection the detail goes.
    // A load supersedes any still in flight: what it shows was asked for when it began.
    [[nodiscard]] QCoro::Task<> load(std::optional<SessionConnection> connection);
    // `group`'s committed offsets were moved, or may have been: what was read of it before is
    // behind, and a load still in flight began too early to answer for it.
    void noteWritten(const QString& group);
    // After a move of `group` that happened or may have happened: noted written, and the group, if
    // shown, read again by `reload` (as Look again reads it) unless the connection is lost (then
    // once the cluster answers). A coordinator elected a moment ago may answer with the offsets from
    // before a move it holds, so while the group shows any of `topic`'s partitions elsewhere than
    // the move put them (`movedTo`), it is read again for a while; a consumer may commit over the
    // move meanwhile, so what it shows at the end stands.
    [[nodiscard]] QCoro::Task<> followMove(QString group, QString topic, QMap<int32_t, int64_t> movedTo,
                                           std::function<QCoro::Task<>()> reload);
    // The selected group's detail is known to be behind (see the class): it is to be read again
    // once the cluster answers.
    bool isDue() const;
    // The lag of `group` on `topic`, summed over its partitions; nothing when any part is unknown.
    [[nodiscard]] QCoro::Task<std::optional<int64_t>> offsets(std::optional<SessionConnection> connection,
                                                              QString group, std::optional<Topic> topic);
    // The same, and whether the group reads the topic. Where its positions could not be read, which
    // topics it reads is said once among the facts, not on each topic, and a topic it was seen to
    // read stays read with its lag unknown.
    [[nodiscard]] QCoro::Task<GroupLag> lagOn(std::optional<SessionConnection> connection, QString group,
                                              std::optional<Topic> topic);
    // The last measure of `group` on `topic`, kept for views made afresh (a language switch) that
    // cannot ask now.
    std::optional<GroupLag> lastLag(const QString& group, const QString& topic) const;
    // The connection closed: what is still in flight is dropped, and nothing is due on it.
    void reset();

signals:
    void groupDetailChanged();
    void groupFailureChanged();
    void isLoadingGroupChanged();
    void groupBlindSpotsChanged();

private:
    using Positions = QHash<TopicPartitionRef, int64_t>;
    // How long a group shown is read again after a move while it still shows offsets from before it.
    static constexpr qint64 moveSettleMs = SessionTimeouts::clientMs;
    // What the broker said of the group and its positions.
    struct Answers {
        Attempt<GroupDescription> description;
        Attempt<KafkaReading::Commits> committed;
    };
    // What describes the group, from its description or else from its listing.
    struct Basics {
        QString state;
        QString assignor;
        std::optional<QString> coordinator;
        QList<GroupMember> members;
        QList<SessionFacts::Fact> blindSpots;
    };
    // What was said of a group's topics the listing leaves out.
    struct Hidden {
        QStringList topics;
        std::optional<SessionFacts::Fact> fact;
    };

    void setGroupDetail(const std::optional<ConsumerGroupDetail>& value);
    void setGroupFailure(const std::optional<LocalText>& value);
    void setIsLoadingGroup(bool value);
    void setGroupBlindSpots(const QList<SessionFacts::Fact>& value);
    void drawBlindSpots();
    // Whether the group shown holds any of the topic's moved partitions at another offset.
    bool showsBefore(const QString& topic, const QMap<int32_t, int64_t>& movedTo) const;
    // A load of `generation` published what it read of `group`: it is current unless it began
    // before the last write or the lost connection cut it.
    void answered(quint64 generation, const QString& group);
    // A request of the load `generation` found the broker not answering.
    void lost(KafkaReading* kafka, quint64 generation, const LocalText& reason);

    // True while this load is current and `group` still selected; a load for a group no longer
    // selected lowers its flag and ends. Only for a living object: check its pointer first.
    bool stillAsked(quint64 generation, const QString& group);
    [[nodiscard]] QCoro::Task<std::optional<Answers>> ask(std::shared_ptr<KafkaReading> kafka, QString group,
                                                          quint64 generation);
    // Nothing when neither the broker nor the listing describes it (the failure is published).
    std::optional<Basics> basicsOf(const QString& group, const Answers& answers);
    // A topic the group names that a listing made after its positions leaves out is one the broker
    // hides from this user. The topics are listed again for it: the sidebar's listing may predate
    // a topic made since.
    [[nodiscard]] QCoro::Task<> noteHiddenTopics(std::shared_ptr<KafkaReading> kafka, QString group, Answers answers,
                                                 quint64 generation);
    // Says (or withdraws) what `group` names that `listed` lacks.
    void sayHidden(const QString& group, QStringList hidden);
    // A later listing that lists a topic said hidden shows it is not.
    void followListing();
    // The ends of the topics the group has positions on, read after the positions.
    [[nodiscard]] QCoro::Task<std::optional<QList<Topic>>> readEnds(std::shared_ptr<KafkaReading> kafka, QString group,
                                                                    Positions positions, quint64 generation);

    SessionFacts& m_facts;
    SessionSelection& m_selection;
    const SessionListing& m_listing;
    std::optional<ConsumerGroupDetail> m_groupDetail;
    std::optional<LocalText> m_groupFailure;
    bool m_isLoadingGroup = false;
    QList<SessionFacts::Fact> m_blindSpotsMeant;
    QList<Unobservable> m_groupBlindSpots;
    QHash<QString, Hidden> m_hidden;
    // By group, then topic.
    QHash<QString, QHash<QString, GroupLag>> m_lags;
    // By group: which topics it reads could not be seen.
    QHash<QString, std::optional<SessionFacts::Fact>> m_readsUnseen;
    quint64 m_generation = 0;
    // Loads of an older generation began before the last write.
    quint64 m_freshFrom = 0;
    // The newest load a lost connection cut.
    std::optional<quint64> m_cut;
    std::optional<QString> m_due;
};

} // namespace tessaron
