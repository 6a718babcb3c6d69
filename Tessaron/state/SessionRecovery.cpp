#include "Tessaron/state/SessionRecovery.h"

#include "Tessaron/state/SessionFacts.h"
#include "Tessaron/state/SessionReading.h"
#include "Tessaron/state/SessionTimeouts.h"
#include "TessaronCore/async/Detached.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace tessaron {

SessionRecovery::SessionRecovery(SessionFacts& facts, const SessionReading& reading, Steps steps, QObject* parent)
    : QObject(parent)
    , m_facts(facts)
    , m_reading(reading)
    , m_steps(std::move(steps))
    , m_timer(new QTimer(this))
{
    // A lost connection is no verdict for ever: the session looks again until the cluster answers.
    m_timer->setSingleShot(true);
    m_timer->setInterval(SessionTimeouts::recoveryMs);
    connect(m_timer, &QTimer::timeout, this, [this] { startDetached(recover()); });
    connect(&m_facts, &SessionFacts::lostConnectionChanged, this, &SessionRecovery::followLoss);
}

void SessionRecovery::stop() { m_timer->stop(); }

void SessionRecovery::followLoss()
{
    // A look under way schedules the next one itself when it ends.
    if (m_recovering)
        return;
    if (m_facts.lostConnection() && m_steps.follows())
        m_timer->start();
    else
        m_timer->stop();
}

QCoro::Task<> SessionRecovery::recover()
{
    QPointer<SessionRecovery> self(this);
    if (!m_facts.lostConnection() || !m_steps.follows())
        co_return;
    m_recovering = true;
    // What "Try again" does: the listing, which clears the loss once it answers, then the read the
    // loss cut, unless something else was read meanwhile.
    const std::optional<ReadPosition> cut = m_reading.cutRead();
    auto listing = m_steps.list();
    co_await std::move(listing);
    if (!self)
        co_return;
    m_recovering = false;
    if (m_facts.lostConnection()) {
        followLoss();
        co_return;
    }
    if (cut && m_reading.cutRead() == cut) {
        auto reading = m_steps.read(*cut);
        co_await std::move(reading);
    } else if (m_steps.groupDue()) {
        auto loading = m_steps.loadGroup();
        co_await std::move(loading);
    }
}

} // namespace tessaron
