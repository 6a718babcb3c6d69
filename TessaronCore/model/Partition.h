#pragma once

#include "TessaronCore/l10n/LocalText.h"
#include "TessaronCore/model/OptionalHash.h"
#include "TessaronCore/model/Saturating.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tessaron {

// One partition of a topic with its watermarks. Identity is `id`; equality covers every field.
struct Partition {
    int32_t id = 0;
    int32_t leader = 0;
    int64_t replicaCount = 0;
    int64_t inSyncCount = 0;
    int64_t low = 0;
    int64_t high = 0;
    // Why the watermarks could not be read: low and high are then no figures at all.
    std::optional<LocalText> error;
    // Listed, its watermarks not read (yet): low and high are an earlier listing's, or 0.
    bool uncounted = false;

    // Messages still held: high - low, never negative.
    int64_t retained() const { return Saturating::span(low, high); }
    // Whether low and high are what the broker holds now.
    bool counted() const { return !error && !uncounted; }
    bool underReplicated() const { return inSyncCount < replicaCount; }
    // No broker leads it: it can be neither read nor written, which is more than under-replicated.
    bool offline() const { return leader < 0; }

    friend bool operator==(const Partition&, const Partition&) = default;
};

inline size_t qHash(const Partition& p, size_t seed = 0)
{
    return qHashMulti(seed, p.id, p.leader, p.replicaCount, p.inSyncCount, p.low, p.high, qHashOptional(p.error),
                      p.uncounted);
}

} // namespace tessaron
