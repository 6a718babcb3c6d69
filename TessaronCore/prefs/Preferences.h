#pragma once

#include "VelkinInfra/prefs/UserDefaults.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace tessaron {

// Every preference the application keeps.
enum class Pref {
    onboarded,
    lastSeenVersion,
    accentTheme,
    messagesPerRead,
    requestTimeoutMs,
    showInternalTopics,
    messagesRead,
    messagesDisturbed,
    aiProvider,
    language,
    sidebarWidth,
};

// The one way to the preferences: a table of the keys with the name each is stored under, its type
// and what it reads as when nothing usable is stored; typed reads and writes; and one change signal
// naming the key. The stored names and value forms are the ones users' files already hold, so a
// preference written by an earlier version reads back the same.
class Preferences : public QObject {
    Q_OBJECT
public:
    enum class Type { flag, whole, real, text };
    struct Entry {
        QString name;
        Type type;
        QVariant fallback;
    };

    static const Entry& entry(Pref key);
    static std::optional<Pref> named(const QString& storedName);
    static QList<Pref> all();
    // The table's reading of `key` in any store.
    static QVariant read(const UserDefaults& store, Pref key);

    // Over the process's own store; lives as long as it does.
    static Preferences& standard();
    explicit Preferences(UserDefaults& store, QObject* parent = nullptr);

    UserDefaults& store() const { return *m_store; }

    // The stored value read as the key's type, or its fallback; never invalid.
    QVariant get(Pref key) const;
    bool flag(Pref key) const { return get(key).toBool(); }
    qint64 whole(Pref key) const { return get(key).toLongLong(); }
    double real(Pref key) const { return get(key).toDouble(); }
    QString text(Pref key) const { return get(key).toString(); }
    bool isStored(Pref key) const;
    // Whether `key` reads as `value` taken in the key's type.
    bool holds(Pref key, const QVariant& value) const;

    // Stores `value` in the key's type. A value the key already holds, in that type, is not written
    // again and reports no change.
    void set(Pref key, const QVariant& value);

    // A broker's pinned topics, in pin order: one stored list per broker.
    QStringList pinnedTopics(const QUuid& broker) const;
    void setPinnedTopics(const QUuid& broker, const QStringList& topics);

    // Writes what is pending now rather than after the store's debounce (on the way out).
    bool flush() { return m_store->flush(); }

signals:
    void changed(Pref key);

private:
    UserDefaults* m_store;
};

} // namespace tessaron
