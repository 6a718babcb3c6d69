#pragma once

#include "TessaronCore/rabbit/RabbitClient.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tessaron {

// Whether the person accepted what reading a RabbitMQ queue costs (its messages marked
// redelivered), and what the last read of the selected queue learnt that cost to be.
class QueueReadConsent : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What reading one queue costs beyond marking its messages redelivered.
    struct Cost {
        QString queue;
        RabbitClient::QueueReadCost cost;
        friend bool operator==(const Cost&, const Cost&) = default;
    };

    bool accepted() const { return m_accepted; }
    void setAccepted(bool accepted);
    const std::optional<Cost>& cost() const { return m_cost; }
    void setCost(const std::optional<Cost>& cost);
    // The sentence refusing a read of `queue` (a stream; a quorum queue with a delivery limit),
    // once known; nothing when a read of it is allowed or not asked about yet.
    std::optional<QString> refusal(const QString& queue) const;
    // True when `queue` is known to be a quorum queue without a delivery limit.
    bool raisesDeliveryCount(const QString& queue) const;

signals:
    void acceptedChanged();
    void costChanged();

private:
    bool m_accepted = false;
    std::optional<Cost> m_cost;
};

} // namespace tessaron
