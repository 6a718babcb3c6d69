#pragma once

#include "Tessaron/state/SessionGroups.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>

class QHBoxLayout;

namespace tessaron {

class BrokerSession;
class FlowRow;

// One chip per consumer group of the broker that reads the open topic, with its lag there; a chip
// opens its group. Lags are measured one group at a time, never while a read or a listing is in flight. A
// changed group list, a fresh read of the topic and a listing measure again, each group once, its
// figure shown until the new one comes; a new topic starts afresh, and an answer measured for
// another topic is never shown.
class GroupLagStrip : public QWidget {
    Q_OBJECT
public:
    explicit GroupLagStrip(BrokerSession* session, QWidget* parent = nullptr);

    // The topic whose lags are measured; a new name restarts the run.
    void setTopic(const QString& topic);
    const QString& topic() const { return m_topic; }

    // The latest measured lag of each group on the topic: a number, or no number when the lag
    // cannot be seen. A group without an entry has not been measured on it yet.
    const QHash<QString, std::optional<int64_t>>& lags() const { return m_lags; }
    QStringList chipIDs() const;
    // The chip of a group, to click.
    QWidget* chip(const QString& group) const;
    // Asking, or waiting to ask (for a read or a listing to end).
    bool isMeasuring() const { return m_running || !m_pending.isEmpty(); }

private:
    void measure();
    bool mayAsk() const;
    void goOn();
    // One chip per listed consumer group, in the listing's order; a chip already shown is kept.
    void syncChips();
    void showLag(const QString& group);
    QCoro::Task<> run();

    QPointer<BrokerSession> m_session;
    QString m_topic;
    FlowRow* m_row;
    QHash<QString, QWidget*> m_chips;
    QStringList m_order;
    QHash<QString, std::optional<int64_t>> m_lags;
    QHash<QString, GroupLag::Reads> m_reads;
    QStringList m_pending;
    quint64 m_generation = 0;
    bool m_running = false;
};

} // namespace tessaron
