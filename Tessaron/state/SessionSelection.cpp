/*
 * Sets the session's selected topic, group and message; each setter hands its own field, the new
 * value and that field's change signal to publish, so all three selections update the same way.
 */
#include "Tessaron/state/SessionSelection.h"

#include "Tessaron/state/Publishing.h"

namespace tessaron {

void SessionSelection::setTopic(const std::optional<QString>& name)
{
    publish(this, m_topic, name, &SessionSelection::topicChanged);
}

void SessionSelection::setGroup(const std::optional<QString>& id)
{
    publish(this, m_group, id, &SessionSelection::groupChanged);
}

void SessionSelection::setMessage(const std::optional<QString>& id)
{
    publish(this, m_message, id, &SessionSelection::messageChanged);
}

} // namespace tessaron
