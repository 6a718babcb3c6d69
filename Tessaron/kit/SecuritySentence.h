#pragma once

#include "TessaronCore/model/Broker.h"

#include <QString>

namespace tessaron {

// How a saved broker guards its door, in one short sentence: the broker card and the sidebar's
// broker menu say the same.
QString securitySentence(const Broker& broker);
// The short badge of the same, for the broker card and the sidebar's foot. RabbitMQ's management
// API takes a user and a password as HTTP's basic sign-in: there is no SASL to name.
QString securityBadge(const Broker& broker);

} // namespace tessaron
