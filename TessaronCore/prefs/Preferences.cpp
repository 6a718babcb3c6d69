/*
 * Holds the preferences table: each Pref's stored name, type and fallback, and for whole numbers a
 * range and a strictness. Reads go through `read`, which turns whatever the store holds into the
 * key's type or its fallback; writes go through `set`, which skips a write whose value and stored
 * type already match. The store's name-based change signal becomes `changed(Pref)` for names the
 * table knows. Pinned topics sit outside the table, one list per broker.
 */
#include "TessaronCore/prefs/Preferences.h"

#include "TessaronCore/prefs/Prefs.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaron {

namespace {

constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();

struct Row {
    Pref key;
    Preferences::Entry entry;
    // Whole numbers: only a stored number with no fractional part counts (not text, not a flag),
    // and only within [least, most]; anything else reads as the fallback.
    bool strict = false;
    qint64 least = lowest;
    qint64 most = highest;
};

using Type = Preferences::Type;

// Built once on first use; `all` returns keys in this order, and every Pref needs a row, as `row`
// asserts in debug builds.
const QList<Row>& table()
{
    // The time-out's bounds are int32's, so Prefs::timeoutMs narrows it without loss and a stored
    // 3e9 reads as 10000. The tallies use the store's own integer reading with a least of 0, so -5
    // reads as 0.
    static const QList<Row> rows = {
        {Pref::onboarded, {Prefs::onboarded, Type::flag, false}},
        {Pref::lastSeenVersion, {Prefs::lastSeenVersion, Type::text, QString()}},
        {Pref::accentTheme, {Prefs::accentTheme, Type::text, QStringLiteral("sunset")}},
        // A limit below one would read nothing at all; only a hand-edited file can hold one.
        {Pref::messagesPerRead, {Prefs::messagesPerRead, Type::whole, qint64(100)}, true, 1},
        {Pref::requestTimeoutMs,
         {Prefs::requestTimeoutMs, Type::whole, qint64(10000)},
         true,
         std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::max()},
        {Pref::showInternalTopics, {Prefs::showInternalTopics, Type::flag, false}},
        // A tally only grows: a value below zero is a damaged one and counts as none.
        {Pref::messagesRead, {Prefs::messagesRead, Type::whole, qint64(0)}, false, 0},
        {Pref::messagesDisturbed, {Prefs::messagesDisturbed, Type::whole, qint64(0)}, false, 0},
        {Pref::aiProvider, {Prefs::aiProvider, Type::text, QStringLiteral("auto")}},
        {Pref::language, {Prefs::language, Type::text, QStringLiteral("system")}},
        {Pref::sidebarWidth, {Prefs::sidebarWidth, Type::real, 320.0}},
    };
    return rows;
}

const Row& row(Pref key)
{
    const QList<Row>& rows = table();
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const Row& r) { return r.key == key; });
    Q_ASSERT(it != rows.end());
    return *it;
}

// The stored value when it is a number with no fractional part; text and booleans are not numbers.
std::optional<qint64> wholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Rejects infinities, NaN, fractions and anything outside qint64: 9.2233720368547758e18 is
        // 2^63, so -2^63 passes and 2^63 does not; 3000.0 gives 3000, and 2.5 gives none.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

const Preferences::Entry& Preferences::entry(Pref key) { return row(key).entry; }

// Maps a stored name back to its key; names outside the table, such as a broker's pinned-topic
// list, give none.
std::optional<Pref> Preferences::named(const QString& storedName)
{
    for (const Row& r : table()) {
        if (r.entry.name == storedName)
            return r.key;
    }
    return std::nullopt;
}

QList<Pref> Preferences::all()
{
    QList<Pref> keys;
    for (const Row& r : table())
        keys << r.key;
    return keys;
}

Preferences& Preferences::standard()
{
    // Never destroyed, like the store it speaks for.
    static Preferences* prefs = [] {
        UserDefaults& store = UserDefaults::standard();
        auto* p = new Preferences(store);
        // The constructor's connection uses this object as its context, so the object is given the
        // store's thread.
        if (p->thread() != store.thread())
            p->moveToThread(store.thread());
        return p;
    }();
    return *prefs;
}

Preferences::Preferences(UserDefaults& store, QObject* parent)
    : QObject(parent)
    , m_store(&store)
{
    // Only names the table knows become `changed(Pref)`; changes to pinned-topic lists emit
    // nothing here.
    connect(m_store, &UserDefaults::changed, this, [this](const QString& name) {
        if (const std::optional<Pref> key = named(name))
            emit changed(*key);
    });
}

bool Preferences::isStored(Pref key) const { return m_store->contains(entry(key).name); }

bool Preferences::holds(Pref key, const QVariant& value) const
{
    // Compares the key's reading, fallback included, so holds(messagesPerRead, 100) is true with
    // nothing stored; both sides are converted to the key's type first.
    const QVariant now = get(key);
    switch (entry(key).type) {
    case Type::flag:
        return now.toBool() == value.toBool();
    case Type::whole:
        return now.toLongLong() == value.toLongLong();
    case Type::real:
        return now.toDouble() == value.toDouble();
    case Type::text:
        return now.toString() == value.toString();
    }
    return false;
}

QVariant Preferences::get(Pref key) const { return read(*m_store, key); }

QVariant Preferences::read(const UserDefaults& store, Pref key)
{
    const Row& r = row(key);
    const QString& name = r.entry.name;
    switch (r.entry.type) {
    case Type::flag:
        return store.boolean(name).value_or(r.entry.fallback.toBool());
    case Type::whole: {
        // Strict rows read the raw stored object through wholeNumber, and the others take the
        // store's integer reading. Either way, a value outside [least, most] gives the fallback,
        // not a clamped value.
        const std::optional<qint64> n = r.strict ? wholeNumber(store.object(name)) : store.integer(name);
        return n && *n >= r.least && *n <= r.most ? *n : r.entry.fallback.toLongLong();
    }
    case Type::real:
        return store.number(name).value_or(r.entry.fallback.toDouble());
    case Type::text:
        return store.string(name).value_or(r.entry.fallback.toString());
    }
    return r.entry.fallback;
}

void Preferences::set(Pref key, const QVariant& value)
{
    const Entry& e = entry(key);
    // Compares with the raw stored object, not with get: with nothing stored, setting the fallback
    // still writes it, and a number stored as another type (an Int 100, say) is rewritten as
    // LongLong.
    const QVariant stored = m_store->object(e.name);
    switch (e.type) {
    case Type::flag: {
        const bool v = value.toBool();
        if (stored.typeId() != QMetaType::Bool || stored.toBool() != v)
            m_store->setBool(e.name, v);
        return;
    }
    case Type::whole: {
        const qint64 v = value.toLongLong();
        if (stored.typeId() != QMetaType::LongLong || stored.toLongLong() != v)
            m_store->setInteger(e.name, v);
        return;
    }
    case Type::real: {
        const double v = value.toDouble();
        if (stored.typeId() != QMetaType::Double || stored.toDouble() != v)
            m_store->setDouble(e.name, v);
        return;
    }
    case Type::text: {
        const QString v = value.toString();
        if (stored.typeId() != QMetaType::QString || stored.toString() != v)
            m_store->setString(e.name, v);
        return;
    }
    }
}

QStringList Preferences::pinnedTopics(const QUuid& broker) const
{
    return m_store->stringList(Prefs::pinnedTopics(broker)).value_or(QStringList());
}

void Preferences::setPinnedTopics(const QUuid& broker, const QStringList& topics)
{
    m_store->setStringList(Prefs::pinnedTopics(broker), topics);
}

} // namespace tessaron
