/*
 * Builds the per-broker pinned-topic key and reads the time-out as int32.
 */
#include "TessaronCore/prefs/Prefs.h"

#include "TessaronCore/prefs/Preferences.h"

namespace tessaron::Prefs {

QString pinnedTopics(const QString& brokerId)
{
    return QStringLiteral("tessaron.topic.") + brokerId + QStringLiteral(".pinned");
}

QString pinnedTopics(const QUuid& brokerId) { return pinnedTopics(brokerId.toString(QUuid::WithoutBraces).toUpper()); }

int32_t timeoutMs(const UserDefaults& store)
{
    // The table bounds the time-out to int32, so this narrowing cannot truncate.
    return int32_t(Preferences::read(store, Pref::requestTimeoutMs).toLongLong());
}

} // namespace tessaron::Prefs
