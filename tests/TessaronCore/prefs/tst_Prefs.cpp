/*
 * Checks the typed preference table against a JSON-backed UserDefaults store kept in a temporary
 * directory. Each test builds its own store and wraps it in Preferences, or uses the Prefs key
 * constants and readers. It then writes through one side and reads through the other. Raw store
 * setters feed the typed readers, and typed setters produce the file the store flushes. Both paths
 * must agree on key names, defaults and value forms. A write made straight to the store by key
 * name must still reach Preferences::changed.
 */
#include "TessaronCore/prefs/Prefs.h"

#include "TessaronCore/prefs/Preferences.h"
#include "VelkinInfra/prefs/PrefsStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaron;

namespace {

// The same identifier whose upper-case form names the pinned-topics key in storedFile, so tests
// that read or write pinned topics meet that entry.
const QUuid broker = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));

// A preferences file as the application has written it all along: every key it keeps, in the
// forms the store writes (a double tagged so that 312.0 would not come back as an integer).
const QByteArray storedFile = R"({
    "tessaron.accentTheme": "ocean",
    "tessaron.aiProvider": "claude",
    "tessaron.language": "pt",
    "tessaron.lastSeenVersion": "0.4.0",
    "tessaron.messagesPerRead": 250,
    "tessaron.onboarded": true,
    "tessaron.requestTimeoutMs": 15000,
    "tessaron.showInternalTopics": true,
    "tessaron.sidebarWidth": {"double": 312.5},
    "tessaron.tally.disturbed": 7,
    "tessaron.tally.read": 1234,
    "tessaron.topic.6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B.pinned": ["orders", "payments"]
})";

// What each key of that file reads as.
const QList<std::pair<Pref, QVariant>> storedValues = {
    {Pref::accentTheme, QStringLiteral("ocean")},
    {Pref::aiProvider, QStringLiteral("claude")},
    {Pref::language, QStringLiteral("pt")},
    {Pref::lastSeenVersion, QStringLiteral("0.4.0")},
    {Pref::messagesPerRead, qint64(250)},
    {Pref::onboarded, true},
    {Pref::requestTimeoutMs, qint64(15000)},
    {Pref::showInternalTopics, true},
    {Pref::sidebarWidth, 312.5},
    {Pref::messagesDisturbed, qint64(7)},
    {Pref::messagesRead, qint64(1234)},
};

// An unopenable file, or JSON that is not an object, yields an empty object, so a missing or
// damaged file shows up as a mismatch with the expected object.
QJsonObject fileObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestPrefs : public QObject {
    Q_OBJECT
private slots:
    // whole() takes an integer, or a double with no fraction, as the value: 250.0 reads as 250. A
    // fractional double, a string, a bool, zero or a negative number all fall back to the default
    // of 100, so 250.5 reads as 100.
    void messagesPerReadTakesOnlyWholeNumbers()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("p.json")));
        // The const Preferences reads the store on each call, so every setter below changes what
        // whole() returns without rebuilding it.
        const Preferences prefs(store);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
        store.setInteger(Prefs::messagesPerRead, 250);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(250));
        store.setDouble(Prefs::messagesPerRead, 250.0);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(250));
        store.setDouble(Prefs::messagesPerRead, 250.5);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
        store.setString(Prefs::messagesPerRead, QStringLiteral("250"));
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
        store.setBool(Prefs::messagesPerRead, true);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
        // A hand-edited limit that would read nothing falls back too.
        store.setInteger(Prefs::messagesPerRead, 0);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
        store.setInteger(Prefs::messagesPerRead, -5);
        QCOMPARE(prefs.whole(Pref::messagesPerRead), qint64(100));
    }

    // timeoutMs returns an int. 2^31 (2147483648) is one past the largest 32-bit value and falls
    // back to the 10000 default, while -2^31 still fits and is returned unchanged. A numeric
    // string is rejected like an out-of-range number.
    void timeoutMustFitThirtyTwoBits()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("p.json")));
        QCOMPARE(Prefs::timeoutMs(store), 10000);
        store.setInteger(Prefs::requestTimeoutMs, 250);
        QCOMPARE(Prefs::timeoutMs(store), 250);
        store.setInteger(Prefs::requestTimeoutMs, qint64(1) << 31);
        QCOMPARE(Prefs::timeoutMs(store), 10000);
        store.setInteger(Prefs::requestTimeoutMs, -(qint64(1) << 31));
        QCOMPARE(Prefs::timeoutMs(store), int32_t(-2147483647 - 1));
        store.setString(Prefs::requestTimeoutMs, QStringLiteral("250"));
        QCOMPARE(Prefs::timeoutMs(store), 10000);
    }

    // The constant keys equal what a PrefsStore scoped to "tessaron" builds from a short name, so
    // code using either form addresses the same entry. The tally keys are checked as full text
    // because their short names are not the constants' names.
    void keysMeetTheNamespacedStore()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("p.json")));
        PrefsStore prefs(QStringLiteral("tessaron"), store);
        QCOMPARE(prefs.key(QStringLiteral("accentTheme")), Prefs::accentTheme);
        QCOMPARE(prefs.key(QStringLiteral("aiProvider")), Prefs::aiProvider);
        QCOMPARE(Prefs::messagesRead, QStringLiteral("tessaron.tally.read"));
        QCOMPARE(Prefs::messagesDisturbed, QStringLiteral("tessaron.tally.disturbed"));
    }

    // The 36 characters after "tessaron.topic." (offset 15) are the identifier with its 4 hyphens.
    // The string overload inserts its text unchanged, in whatever case it has.
    void pinnedTopicsKeyUsesTheUpperCaseIdentifier()
    {
        const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));
        const QString key = Prefs::pinnedTopics(id);
        QCOMPARE(key, QStringLiteral("tessaron.topic.6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B.pinned"));
        QCOMPARE(key.mid(15, 36).count(QLatin1Char('-')), 4);
        QCOMPARE(Prefs::pinnedTopics(QStringLiteral("abc")), QStringLiteral("tessaron.topic.abc.pinned"));
    }

    // The size check makes storedValues cover the whole table, so a newly added Pref fails here
    // until its stored form is listed. Each key must be stored, read as the listed QVariant and
    // pass holds().
    void aFileOfTodaysKeysReadsBackThroughTheTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(storedFile);
        }
        UserDefaults store(path);
        Preferences prefs(store);
        QCOMPARE(storedValues.size(), Preferences::all().size());
        for (const auto& [key, value] : storedValues) {
            // The entry's name is the failure message, so a key that is not found is named in the
            // output.
            QVERIFY2(prefs.isStored(key), qPrintable(Preferences::entry(key).name));
            QCOMPARE(prefs.get(key), value);
            QVERIFY(prefs.holds(key, value));
        }
        QCOMPARE(prefs.pinnedTopics(broker), (QStringList{QStringLiteral("orders"), QStringLiteral("payments")}));
        // The reader the session still calls agrees with the table.
        QCOMPARE(Prefs::timeoutMs(store), 15000);
    }

    // Writing each value through the table and then flushing must reproduce storedFile's JSON,
    // names and value forms included.
    void writesKeepTheStoredNamesAndForms()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            UserDefaults store(path);
            Preferences prefs(store);
            for (const auto& [key, value] : storedValues)
                prefs.set(key, value);
            prefs.setPinnedTopics(broker, {QStringLiteral("orders"), QStringLiteral("payments")});
            // The store lives only inside this block, so the file is complete on disk before a
            // second store opens the same path below.
            QVERIFY(store.flush());
        }
        // Byte for byte what the file above holds, once both are read as JSON: the same names, a
        // flag as a flag, whole numbers as numbers, the width as a tagged double.
        QCOMPARE(fileObject(path), QJsonDocument::fromJson(storedFile).object());
        // A value of another type is stored in the key's own.
        UserDefaults store(path);
        Preferences prefs(store);
        // set() converts to the key's own type: 300.0 is stored as a qint64, the int 300 as a
        // double, and 0 for a flag as false.
        prefs.set(Pref::messagesPerRead, 300.0);
        prefs.set(Pref::sidebarWidth, 300);
        prefs.set(Pref::onboarded, 0);
        QCOMPARE(store.object(Prefs::messagesPerRead).typeId(), QMetaType::LongLong);
        QCOMPARE(store.object(Prefs::sidebarWidth).typeId(), QMetaType::Double);
        QCOMPARE(store.object(Prefs::onboarded), QVariant(false));
    }

    // The list must cover the whole table, as the size check enforces. Every key reports that it
    // is not stored and still reads as its default.
    void nothingStoredReadsAsEachDefault()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("p.json")));
        Preferences prefs(store);
        const QList<std::pair<Pref, QVariant>> defaults = {
            {Pref::onboarded, false},
            {Pref::lastSeenVersion, QString()},
            {Pref::accentTheme, QStringLiteral("sunset")},
            {Pref::messagesPerRead, qint64(100)},
            {Pref::requestTimeoutMs, qint64(10000)},
            {Pref::showInternalTopics, false},
            {Pref::messagesRead, qint64(0)},
            {Pref::messagesDisturbed, qint64(0)},
            {Pref::aiProvider, QStringLiteral("auto")},
            {Pref::language, QStringLiteral("system")},
            {Pref::sidebarWidth, 320.0},
        };
        QCOMPARE(defaults.size(), Preferences::all().size());
        for (const auto& [key, value] : defaults) {
            QVERIFY(!prefs.isStored(key));
            QCOMPARE(prefs.get(key), value);
        }
        QVERIFY(prefs.pinnedTopics(broker).isEmpty());
        // A damaged tally counts as none; a value a hand may have typed reads as the store reads it.
        store.setInteger(Prefs::messagesRead, -40);
        // -40 is out of a tally's range, so it reads as the default 0 rather than as a negative
        // count.
        QCOMPARE(prefs.whole(Pref::messagesRead), qint64(0));
        store.setString(Prefs::onboarded, QStringLiteral("yes"));
        QVERIFY(prefs.flag(Pref::onboarded));
    }

    // all() is expected to hold int(Pref::sidebarWidth) + 1 keys. Each name carries the tessaron.
    // prefix, no two keys share a name, and named() maps each name back to its key. A
    // pinned-topics key is built per identifier and so has no table entry.
    void everyKeyHasANameOfItsOwn()
    {
        const QList<Pref> keys = Preferences::all();
        QCOMPARE(keys.size(), int(Pref::sidebarWidth) + 1);
        QSet<QString> names;
        for (Pref key : keys) {
            const QString& name = Preferences::entry(key).name;
            QVERIFY(name.startsWith(QStringLiteral("tessaron.")));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            QCOMPARE(Preferences::named(name), std::optional<Pref>(key));
        }
        QCOMPARE(Preferences::named(Prefs::pinnedTopics(broker)), std::nullopt);
    }

    // changed carries the Pref that changed. Setting 250 as an int and then as a qint64 is one
    // write, since the value is the same once converted. Of the three direct writes, only the one
    // to a table key emits: the key in another namespace and the pinned-topics key do not.
    // Choosing the default language still stores it and signals, bringing the count to 3.
    void aChangeIsSignalledOnceByItsKey()
    {
        QTemporaryDir dir;
        UserDefaults store(dir.filePath(QStringLiteral("p.json")));
        Preferences prefs(store);
        QSignalSpy changed(&prefs, &Preferences::changed);
        QSignalSpy written(&store, &UserDefaults::changed);
        prefs.set(Pref::messagesPerRead, 250);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<Pref>(), Pref::messagesPerRead);
        // The same value again is no change and no write.
        prefs.set(Pref::messagesPerRead, qint64(250));
        QCOMPARE(written.size(), 1);
        QCOMPARE(changed.size(), 1);
        // A write by name (a store shared with older code) is told by its key too; others are not.
        store.setBool(Prefs::showInternalTopics, true);
        store.setString(QStringLiteral("velkinkit.accentTheme"), QStringLiteral("ocean"));
        prefs.setPinnedTopics(broker, {QStringLiteral("orders")});
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(0).value<Pref>(), Pref::showInternalTopics);
        // The default is not the stored value: choosing it stores it once.
        prefs.set(Pref::language, QStringLiteral("system"));
        QVERIFY(prefs.isStored(Pref::language));
        QCOMPARE(changed.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_Prefs.moc"
