#pragma once

#include "TessaronCore/model/BrokerKind.h"
#include "TessaronCore/model/Topic.h"

#include <QString>

namespace tessaron {

// The mascot's one-line remark on a topic or queue: the one thing most worth knowing about it,
// already localised. Never empty.
QString topicQuip(BrokerKind kind, const Topic& topic);

// A topic's count, written as `figure` writes its retained messages, marked as far as it can be
// taken at its word: "≥" before it when some partition could not be read, "…" after it while the
// partitions are counted again; "—" when nothing that could be read holds anything.
QString markedCount(const Topic& topic, const QString& figure);

} // namespace tessaron
