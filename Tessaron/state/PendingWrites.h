#pragma once

#include "Tessaron/state/AppOutcome.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace tessaron {

// The writes the user asked for that have not ended yet: a message being filed, a group's position
// being moved, a broker's secrets being stored in or removed from the keyring. Quitting waits for
// them, each until its own time-outs must have ended it, while what only reads is abandoned. Lives
// on the main thread.
class PendingWrites : public QObject {
    Q_OBJECT
public:
    enum class Kind { filing, moving, storingSecrets, removingSecrets };

    struct Write {
        quint64 id = 0;
        Kind kind = Kind::filing;
        // What it writes to: the topic or queue filed on, the group moved, the broker whose secrets.
        QString subject;
        // Its own time-outs have ended it by then; nobody waits for it longer.
        QDeadlineTimer deadline;
        // The whole of that time, in milliseconds.
        qint64 boundMs = 0;
    };

    // Held by a write while it runs; ends it when told how it went, or when destroyed unfinished.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { end(std::nullopt); }

        // `outcome`: what the write's caller is told.
        void end(const std::optional<AppOutcome>& outcome);

    private:
        friend class PendingWrites;
        Ticket(PendingWrites* writes, quint64 id)
            : m_writes(writes)
            , m_id(id)
        { }
        QPointer<PendingWrites> m_writes;
        quint64 m_id = 0;
    };

    // Time beyond a write's own time-outs for a busy machine to get its work started and its answer back.
    static constexpr std::chrono::milliseconds standardSlack = std::chrono::seconds(5);

    // The program's one list.
    static PendingWrites& standard();

    explicit PendingWrites(std::chrono::milliseconds slack = standardSlack, QObject* parent = nullptr);

    // A write that its own time-outs end within `bound` (plus the slack).
    [[nodiscard]] Ticket begin(Kind kind, QString subject, std::chrono::milliseconds bound);
    // The writes that have not ended, oldest first.
    const QList<Write>& running() const { return m_running; }

    // What the write does, as a phrase to go inside a sentence, in the language in force.
    static QString describe(const Write& write);

signals:
    void runningChanged();
    // `outcome`: none when the write ended without one (its caller went away).
    void ended(const tessaron::PendingWrites::Write& write, const std::optional<tessaron::AppOutcome>& outcome);

private:
    void finish(quint64 id, const std::optional<AppOutcome>& outcome);

    std::chrono::milliseconds m_slack;
    QList<Write> m_running;
    quint64 m_lastId = 0;
};

} // namespace tessaron
