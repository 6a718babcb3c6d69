/*
 * Pins down the release-notes table and the rule for when its notes count as unseen, using a
 * private preferences file in a temporary directory. Each test starts from a fresh store with no
 * last-seen version, and the running version is forced to 0.4.0 through the static override on
 * WhatsNewEntry. cleanup clears both static overrides, because they are process-wide and would
 * otherwise carry into the next test. The language preference goes to the standard store, which
 * the translation lookups read. The last-seen version lives only in the private store, which is
 * handed to WhatsNewEntry through Preferences.
 */
#include "Tessaron/settings/WhatsNewEntry.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/Symbols.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tessaron;

class TestReleaseNotes : public QObject {
    Q_OBJECT

    QTemporaryDir m_scratch;
    // Recreated by each init, so a last-seen version written in one test never reaches the next.
    std::unique_ptr<UserDefaults> m_store;

    // Reduces unseen()'s result to its version string or nullopt, so QCOMPARE can check it against
    // a plain value.
    std::optional<QString> unseenVersion(bool onboarded)
    {
        // A fresh Preferences wraps the same store on every call, so values written to m_store
        // between calls are seen.
        const std::optional<WhatsNewEntry> entry = WhatsNewEntry::unseen(onboarded, Preferences(*m_store));
        return entry ? std::optional<QString>(entry->version) : std::nullopt;
    }

private slots:
    void init()
    {
        m_store = std::make_unique<UserDefaults>(m_scratch.filePath(QStringLiteral("prefs.json")));
        m_store->remove(Prefs::lastSeenVersion);
        // 0.4.0 is the newest entry in the table, so by default the running version has notes.
        WhatsNewEntry::overrideVersion(QStringLiteral("0.4.0"));
        // The entry text below is compared in English, so the language is reset before each test.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
    }

    void cleanup()
    {
        // Both overrides are static and shared by every test in the process, so each test clears
        // them here.
        WhatsNewEntry::overrideVersion(std::nullopt);
        WhatsNewEntry::overrideBuild(std::nullopt);
    }

    void theTableIsNewestFirstWithKnownSymbols()
    {
        QStringList versions;
        QList<int> counts;
        // Versions and counts are gathered in table order, so the comparisons below prove
        // newest-first order and the item count of each entry; each item's icon must also be a
        // known symbol.
        for (const WhatsNewEntry& entry : WhatsNewEntry::all()) {
            versions << entry.version;
            counts << int(entry.items.size());
            for (const WhatsNewEntry::Item& item : entry.items)
                QVERIFY2(Symbols::contains(item.icon), qPrintable(item.icon));
        }
        QCOMPARE(versions, (QStringList{"0.4.0", "0.3.0", "0.2.0", "0.1.0"}));
        // Item counts per entry, newest first; adding an item or an entry changes this list.
        QCOMPARE(counts, (QList<int>{9, 8, 8, 9}));
        // No normalisation: "0.4" is not "0.4.0".
        QVERIFY(!WhatsNewEntry::entry(QStringLiteral("0.4")));
        // entry() looks up by the exact version string and returns an optional.
        QCOMPARE(WhatsNewEntry::entry(QStringLiteral("0.2.0"))->headline, QStringLiteral("More than one broker."));
    }

    // Traces unseen(onboarded, prefs): no onboarding gives nothing; otherwise the running
    // version's entry is returned unless that exact version is stored as last seen.
    void unseenFollowsOnboardingAndTheLastSeenVersion()
    {
        // Not onboarded: nothing, even with nothing stored.
        QCOMPARE(unseenVersion(false), std::nullopt);
        // Onboarded, nothing stored: the running version's notes.
        QCOMPARE(unseenVersion(true), std::optional<QString>("0.4.0"));
        // Storing the running version marks its notes as seen.
        m_store->setString(Prefs::lastSeenVersion, QStringLiteral("0.4.0"));
        QCOMPARE(unseenVersion(true), std::nullopt);
        // An update or a downgrade both count as unseen.
        for (const QString& older : {QStringLiteral("0.3.0"), QStringLiteral("0.5.0")}) {
            m_store->setString(Prefs::lastSeenVersion, older);
            QCOMPARE(unseenVersion(true), std::optional<QString>("0.4.0"));
        }
        // A running version without notes: nothing at launch, and nothing is written.
        WhatsNewEntry::overrideVersion(QStringLiteral("0.4.1"));
        // 0.4.1 has no entry in the table, so there is nothing to show even though 0.5.0 differs
        // from it.
        QCOMPARE(unseenVersion(true), std::nullopt);
        // Still 0.5.0 from the loop, which shows unseen() only reads the store.
        QCOMPARE(m_store->string(Prefs::lastSeenVersion), std::optional<QString>("0.5.0"));
    }

    // entryOnRequest() returns the running version's entry when the table has one, and otherwise
    // the newest entry.
    void onRequestAlwaysHasNotes()
    {
        QCOMPARE(WhatsNewEntry::entryOnRequest()->version, QStringLiteral("0.4.0"));
        WhatsNewEntry::overrideVersion(QStringLiteral("0.3.0"));
        QCOMPARE(WhatsNewEntry::entryOnRequest()->version, QStringLiteral("0.3.0"));
        // Unknown to the table: the newest.
        WhatsNewEntry::overrideVersion(QStringLiteral("9.9.9"));
        QCOMPARE(WhatsNewEntry::entryOnRequest()->version, QStringLiteral("0.4.0"));
    }

    void markingSeenStoresTheRunningVersion()
    {
        WhatsNewEntry::overrideVersion(QStringLiteral("0.4.1"));
        Preferences prefs(*m_store);
        // markSeen stores the running version even when the table has no notes for it.
        WhatsNewEntry::markSeen(prefs);
        QCOMPARE(m_store->string(Prefs::lastSeenVersion), std::optional<QString>("0.4.1"));
    }

    void emptyVersionAndBuildFallBack()
    {
        // With both overrides empty, the version falls back to 0.4.0 and the build to "dev"; a
        // non-empty build override is returned as given.
        WhatsNewEntry::overrideVersion(QString());
        WhatsNewEntry::overrideBuild(QString());
        QCOMPARE(WhatsNewEntry::currentVersion(), QStringLiteral("0.4.0"));
        QCOMPARE(WhatsNewEntry::buildNumber(), QStringLiteral("dev"));
        WhatsNewEntry::overrideBuild(QStringLiteral("57"));
        QCOMPARE(WhatsNewEntry::buildNumber(), QStringLiteral("57"));
    }

    // The copy is taken while English is in force; L10n::t translates it only at lookup time, with
    // whatever language is current then.
    void headingsAreTranslatedWhenShownNotWhenBuilt()
    {
        // The table is built while English is in force; a later switch still translates it.
        const WhatsNewEntry newest = WhatsNewEntry::all().first();
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        for (const WhatsNewEntry& entry : WhatsNewEntry::all()) {
            // Every headline and accent must have a Portuguese row; the failure message names the
            // missing source text.
            QVERIFY2(L10n::t(entry.headline) != entry.headline, qPrintable(entry.headline));
            QVERIFY2(L10n::t(entry.headlineAccent) != entry.headlineAccent, qPrintable(entry.headlineAccent));
        }
        // The two newest entries read in Portuguese throughout.
        for (int i = 0; i < 2; ++i) {
            for (const WhatsNewEntry::Item& item : WhatsNewEntry::all().at(i).items)
                QVERIFY2(L10n::t(item.text) != item.text, qPrintable(item.text));
        }
        QCOMPARE(L10n::t(newest.headline), QStringLiteral("Avro, lido"));
        // Switching back to English restores the standard store to what init set.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QCOMPARE(L10n::t(WhatsNewEntry::all().first().headline), QStringLiteral("Avro, read"));
    }

    // Each item's text is scanned for the listed words with a case-sensitive contains.
    void noReleaseNoteNamesAnotherPlatform()
    {
        for (const WhatsNewEntry& entry : WhatsNewEntry::all()) {
            for (const WhatsNewEntry::Item& item : entry.items) {
                for (const char* word : {"Mac", "macOS", "Keychain", "Apple"})
                    QVERIFY2(!item.text.contains(QLatin1String(word)), qPrintable(item.text));
            }
        }
    }
};

// No widgets are created here, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestReleaseNotes)
#include "tst_ReleaseNotes.moc"
