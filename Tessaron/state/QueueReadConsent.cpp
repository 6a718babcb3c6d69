/*
 * Setters emit a signal only on a real change. refusal and raisesDeliveryCount answer only for the
 * queue the stored cost was learnt on; for any other queue they report nothing known.
 */
#include "Tessaron/state/QueueReadConsent.h"

#include "Tessaron/state/Publishing.h"

namespace tessaron {

void QueueReadConsent::setAccepted(bool accepted)
{
    publish(this, m_accepted, accepted, &QueueReadConsent::acceptedChanged);
}

void QueueReadConsent::setCost(const std::optional<Cost>& cost)
{
    publish(this, m_cost, cost, &QueueReadConsent::costChanged);
}

std::optional<QString> QueueReadConsent::refusal(const QString& queue) const
{
    if (!m_cost || m_cost->queue != queue)
        return std::nullopt;
    return m_cost->cost.refusal();
}

bool QueueReadConsent::raisesDeliveryCount(const QString& queue) const
{
    return m_cost && m_cost->queue == queue && m_cost->cost.raisesDeliveryCount();
}

} // namespace tessaron
