/*
 * Keeps the main thread's list of writes still running, so quitting can wait for each one until
 * its deadline. begin appends a Write whose deadline is its bound plus the slack, and returns a
 * move-only Ticket for it. The Ticket's end, move-assignment or destructor calls finish, which
 * removes the entry and emits ended, then runningChanged. A ticket ends its write at most once,
 * because its id drops to zero afterwards.
 */
#include "Tessaron/state/PendingWrites.h"

#include "TessaronCore/l10n/L10n.h"

#include <algorithm>
#include <utility>

namespace tessaron {

PendingWrites::Ticket::Ticket(Ticket&& other) noexcept
    : m_writes(std::move(other.m_writes))
    , m_id(std::exchange(other.m_id, 0))
{ }

PendingWrites::Ticket& PendingWrites::Ticket::operator=(Ticket&& other) noexcept
{
    if (this != &other) {
        // Ends the write this ticket held before taking the other's; otherwise that write would
        // stay in the list until quitting.
        end(std::nullopt);
        m_writes = std::move(other.m_writes);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void PendingWrites::Ticket::end(const std::optional<AppOutcome>& outcome)
{
    // m_writes is null once the list is destroyed; m_id is zero for a default, moved-from or
    // already ended ticket.
    if (m_writes && m_id)
        m_writes->finish(m_id, outcome);
    m_id = 0;
}

PendingWrites& PendingWrites::standard()
{
    // Never destroyed: a write's coroutine may end after the application object.
    static auto* writes = new PendingWrites;
    return *writes;
}

PendingWrites::PendingWrites(std::chrono::milliseconds slack, QObject* parent)
    : QObject(parent)
    , m_slack(slack)
{ }

PendingWrites::Ticket PendingWrites::begin(Kind kind, QString subject, std::chrono::milliseconds bound)
{
    // Example: a 10 s bound with the standard 5 s slack gives 15000 ms.
    const qint64 boundMs = (bound + m_slack).count();
    // Ids start at 1 because of the pre-increment, so 0 never names a running write.
    m_running.append(Write{++m_lastId, kind, std::move(subject), QDeadlineTimer(boundMs), boundMs});
    emit runningChanged();
    return Ticket(this, m_lastId);
}

void PendingWrites::finish(quint64 id, const std::optional<AppOutcome>& outcome)
{
    const auto it = std::find_if(m_running.begin(), m_running.end(), [id](const Write& w) { return w.id == id; });
    if (it == m_running.end())
        return;
    // Copied before the erase, which invalidates the iterator the signal would otherwise read
    // from.
    const Write write = *it;
    m_running.erase(it);
    emit ended(write, outcome);
    emit runningChanged();
}

QString PendingWrites::describe(const Write& write)
{
    const QString subject = L10n::isolated(write.subject);
    switch (write.kind) {
    case Kind::filing:
        return L10n::t("filing a message on %@", subject);
    case Kind::moving:
        return L10n::t("moving the position of %@", subject);
    case Kind::storingSecrets:
        return L10n::t("storing the password of %@ in the keyring", subject);
    case Kind::removingSecrets:
        return L10n::t("removing the passwords of %@ from the keyring", subject);
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

} // namespace tessaron
