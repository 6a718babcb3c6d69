#pragma once

#include "Tessaron/state/ReadPosition.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

class QTimer;

namespace tessaron {

class SessionFacts;
class SessionReading;

// Looking again after a lost connection: while the facts hold a lost connection of a session that
// follows one (Kafka), a look starts every SessionTimeouts::recoveryMs after the last one ended. A
// look does what "Try again" does: the listing, which clears the loss once it answers, then the
// read the loss cut, unless something else was read meanwhile, else the open group when its figures
// are behind (a move, or a load the loss cut).
class SessionRecovery : public QObject {
    Q_OBJECT
public:
    // What a look asks of the session, over its connection in force.
    struct Steps {
        // Whether the connection in force is one that is looked at again.
        std::function<bool()> follows;
        std::function<QCoro::Task<>()> list;
        std::function<QCoro::Task<>(ReadPosition)> read;
        // Whether the open group's figures are behind, and reading it again.
        std::function<bool()> groupDue;
        std::function<QCoro::Task<>()> loadGroup;
    };

    SessionRecovery(SessionFacts& facts, const SessionReading& reading, Steps steps, QObject* parent = nullptr);

    // The connection closed: no look is due.
    void stop();

private:
    // Looks again after a lost connection, on the timer.
    void followLoss();
    [[nodiscard]] QCoro::Task<> recover();

    SessionFacts& m_facts;
    const SessionReading& m_reading;
    Steps m_steps;
    QTimer* m_timer;
    bool m_recovering = false;
};

} // namespace tessaron
