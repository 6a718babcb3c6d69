#pragma once

#include "Tessaron/state/SessionConnection.h"
#include "Tessaron/state/SessionText.h"
#include "TessaronCore/model/ConsumerGroupDetail.h"
#include "TessaronCore/model/KafkaError.h"
#include "TessaronCore/model/Topic.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tessaron {

class SessionFacts;
class SessionListing;
class SessionSelection;

// The selected consumer group as the broker describes it: members, committed positions and the
// ends they are measured against. A newer load supersedes an older one still in flight, whose late
// answers are dropped; an answer for a group no longer selected never reaches the one that is.
class SessionGroups : public QObject {
    Q_OBJECT
public:
    SessionGroups(SessionFacts& facts, SessionSelection& selection, const SessionListing& listing,
                  QObject* parent = nullptr);

    const std::optional<ConsumerGroupDetail>& groupDetail() const { return m_groupDetail; }
    const std::optional<QString>& groupFailure() const { return m_groupFailure; }
    bool isLoadingGroup() const { return m_isLoadingGroup; }
    const QList<Unobservable>& groupBlindSpots() const { return m_groupBlindSpots; }
    // Advanced by every load and by a reset; an answer of an older one is dropped.
    quint64 generation() const { return m_generation; }

    // Loads the selected group over `connection`; without a group or a Kafka connection the detail goes.
    [[nodiscard]] QCoro::Task<> load(std::optional<SessionConnection> connection);
    // The lag of `group` on `topic`, summed over its partitions; nothing when any part is unknown.
    [[nodiscard]] QCoro::Task<std::optional<int64_t>> offsets(std::optional<SessionConnection> connection,
                                                              QString group, std::optional<Topic> topic);
    // The connection closed: what is still in flight is dropped.
    void reset() { ++m_generation; }

signals:
    void groupDetailChanged();
    void groupFailureChanged();
    void isLoadingGroupChanged();
    void groupBlindSpotsChanged();

private:
    using Positions = QHash<TopicPartitionRef, int64_t>;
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
        QList<Unobservable> blindSpots;
    };

    void setGroupDetail(const std::optional<ConsumerGroupDetail>& value);
    void setGroupFailure(const std::optional<QString>& value);
    void setIsLoadingGroup(bool value);
    void setGroupBlindSpots(const QList<Unobservable>& value);

    // True while this load is current and `group` still selected; a load for a group no longer
    // selected lowers its flag and ends. Only for a living object: check its pointer first.
    bool stillAsked(quint64 generation, const QString& group);
    [[nodiscard]] QCoro::Task<std::optional<Answers>> ask(std::shared_ptr<KafkaReading> kafka, QString group,
                                                          quint64 generation);
    // Nothing when neither the broker nor the listing describes it (the failure is published).
    std::optional<Basics> basicsOf(const QString& group, const Answers& answers);
    // A topic the group names that the listing leaves out is one the broker hides from this user.
    void noteHiddenTopics(const QString& group, const Answers& answers);
    // The ends of the topics the group has positions on, read after the positions.
    [[nodiscard]] QCoro::Task<std::optional<QList<Topic>>> readEnds(std::shared_ptr<KafkaReading> kafka, QString group,
                                                                    Positions positions, quint64 generation);

    SessionFacts& m_facts;
    SessionSelection& m_selection;
    const SessionListing& m_listing;
    std::optional<ConsumerGroupDetail> m_groupDetail;
    std::optional<QString> m_groupFailure;
    bool m_isLoadingGroup = false;
    QList<Unobservable> m_groupBlindSpots;
    quint64 m_generation = 0;
};

} // namespace tessaron
