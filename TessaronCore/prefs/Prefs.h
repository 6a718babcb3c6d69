#pragma once

#include "VelkinInfra/prefs/UserDefaults.h"

#include <QString>
#include <QUuid>

#include <cstdint>

// The names the preferences are stored under, as users' files hold them. Code reads and writes
// preferences through the table in Preferences.h (`Preferences::standard().get(Pref::…)`), which
// holds each key's type and default; these names are for that table, the kit's namespaced store
// and tests that write a file by hand.
namespace tessaron::Prefs {

inline const QString onboarded = QStringLiteral("tessaron.onboarded");
inline const QString lastSeenVersion = QStringLiteral("tessaron.lastSeenVersion");
inline const QString accentTheme = QStringLiteral("tessaron.accentTheme");
inline const QString messagesPerRead = QStringLiteral("tessaron.messagesPerRead");
inline const QString requestTimeoutMs = QStringLiteral("tessaron.requestTimeoutMs");
inline const QString showInternalTopics = QStringLiteral("tessaron.showInternalTopics");
inline const QString messagesRead = QStringLiteral("tessaron.tally.read");
inline const QString messagesDisturbed = QStringLiteral("tessaron.tally.disturbed");
inline const QString aiProvider = QStringLiteral("tessaron.aiProvider");
inline const QString language = QStringLiteral("tessaron.language");
inline const QString sidebarWidth = QStringLiteral("tessaron.sidebarWidth");

// "tessaron.topic." + broker identifier + ".pinned": the broker's pinned topics, in pin order.
QString pinnedTopics(const QString& brokerId);
// The same key for a broker's UUID, written in upper-case canonical form.
QString pinnedTopics(const QUuid& brokerId);

// The stored time-out when it is a whole number that fits in 32 bits, otherwise 10000.
int32_t timeoutMs(const UserDefaults& store = UserDefaults::standard());

} // namespace tessaron::Prefs
