#pragma once

#include "Tessaron/state/ReadPosition.h"
#include "TessaronCore/l10n/LocalText.h"
#include "TessaronCore/model/Topic.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tessaron {

class BrokerSession;

// What the empty pane says of a read that showed nothing, drawn in the language in force. A
// RabbitMQ queue's read is told in a queue's terms: refused, failed, or what the node last counted.
// A read that could not read a partition says which and why before anything else: nothing came
// back then says nothing of what the topic holds. Otherwise it is told from the topic's retained
// count, where the read started and what its time lookup answered: a read that found nothing after
// a moment is not a topic that retains nothing, and a lookup that pointed at messages is no proof
// they are older.
struct EmptyReadTexts {
    QString title;
    QString detail;

    // The read the session shows of `topic`, which brought nothing back.
    static EmptyReadTexts of(const BrokerSession& session, const Topic& topic);
    // The queue selected, which a listing of the broker's queues no longer names; nothing otherwise.
    static std::optional<EmptyReadTexts> vanished(const BrokerSession& session);
    // `unread`: the partitions the read could not read, with why; `countedSince`: those of them a
    // listing has counted since. A read the broker refused for this user's ACLs says so, whatever
    // the topic retains.
    static EmptyReadTexts of(const Topic& topic, const ReadPosition& position, const QMap<int32_t, int64_t>& timeAnswer,
                             bool refused = false, const QMap<int32_t, LocalText>& unread = {},
                             const QList<int32_t>& countedSince = {});

    // The partitions named, then how many more there are, on one line.
    static QString withTheRestCounted(QStringList parts, qsizetype rest);

private:
    static EmptyReadTexts queueTexts(const Topic& queue, bool refused, const QMap<int32_t, LocalText>& unread);
    static EmptyReadTexts unreadTexts(const Topic& topic, const QMap<int32_t, LocalText>& unread,
                                      const QList<int32_t>& countedSince);
    static EmptyReadTexts countedTexts(const Topic& topic, const ReadPosition& position,
                                       const QMap<int32_t, int64_t>& timeAnswer);
    // What the lookup answered for the first partitions, as a list.
    static QString answerText(const Topic& topic, const QMap<int32_t, int64_t>& timeAnswer);
};

} // namespace tessaron
