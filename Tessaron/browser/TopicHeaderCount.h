#pragma once

#include "Tessaron/state/SessionListing.h"
#include "TessaronCore/model/Topic.h"

#include <QString>

#include <optional>

namespace tessaron {

class BrokerSession;

// What the header says of a queue's count that the node has not confirmed: asked again and not
// answered yet, never answered, or given before the broker stopped answering. Then the count is
// the last one the node gave, never what the queue holds now: no "empty", no bare figure.
struct TopicHeaderCount {
    // The count tile's value.
    QString figure;
    // In place of the mascot's remark.
    QString remark;
    // The other figures of the listing (consumers, unacknowledged) are as old as the count.
    bool stale = false;

    // Nothing where the count stands as listed (or the topic is no queue).
    static std::optional<TopicHeaderCount> of(const Topic& queue, bool brokerLost,
                                              std::optional<SessionListing::Recount> recount);
    static std::optional<TopicHeaderCount> of(const BrokerSession& session, const Topic& topic);

    friend bool operator==(const TopicHeaderCount&, const TopicHeaderCount&) = default;
};

} // namespace tessaron
