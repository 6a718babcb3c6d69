// Screens of the settings window (each section in English and Portuguese, the AI section while
// checking, with a tool found and with none), the about window and the what's-new sheet.
#include "ScreenShooter.h"

#include "Tessaron/settings/AboutView.h"
#include "Tessaron/settings/SettingsView.h"
#include "Tessaron/settings/WhatsNewEntry.h"
#include "Tessaron/settings/WhatsNewView.h"
#include "Tessaron/state/AppState.h"
#include "support/SessionFakes.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "support/FakeTools.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"

#include <QCoreApplication>

namespace tessaron {

namespace {

// Views built after this call read the language from the preference written here.
void setLanguage(const char* code) { UserDefaults::standard().setString(Prefs::language, QString::fromLatin1(code)); }

// Each shot gets a fresh view that is destroyed on return, so no section carries state into the
// next.
void shootSettingsSection(ScreenShooter& shooter, AppState* app, SettingsView::Section section, const QString& state)
{
    SettingsView view(app);
    view.resize(920, 740);
    view.setSection(section);
    view.show();
    // Waits up to 10 s for the tool search to finish, so the picture shows its answer rather than
    // the checking state.
    waitUntil([&] { return !view.detecting(); }, 10000);
    shooter.shoot(QStringLiteral("settings"), state, &view);
}

} // namespace

void shootSettings(ScreenShooter& shooter)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    UserDefaults& store = UserDefaults::standard();
    // With no language saved, the fallback "system" is what gets written back at the end.
    const QString language = store.string(Prefs::language).value_or(QStringLiteral("system"));
    // Fixed version and build numbers keep the about and what's-new pictures stable; both
    // overrides are cleared at the end.
    WhatsNewEntry::overrideVersion(QStringLiteral("0.4.0"));
    WhatsNewEntry::overrideBuild(QStringLiteral("57"));
    AppState app(std::make_shared<fakes::FakeFactory>());
    store.setInteger(Prefs::messagesPerRead, 100);
    store.setString(Prefs::aiProvider, QStringLiteral("auto"));

    faketools::removeAll();
    // A fake "claude" tool that exits with status 0 lets the AI section find a tool for the
    // "ai-found" pictures.
    faketools::install(QStringLiteral("claude"), "exit 0\n");
    for (const char* code : {"en", "pt"}) {
        setLanguage(code);
        // English pictures take no suffix and Portuguese ones take "-pt".
        const QString suffix = QString::fromLatin1(code) == QLatin1String("pt") ? QStringLiteral("-pt") : QString();
        shootSettingsSection(shooter, &app, SettingsView::general, "general" + suffix);
        shootSettingsSection(shooter, &app, SettingsView::ai, "ai-found" + suffix);
        shootSettingsSection(shooter, &app, SettingsView::about, "about" + suffix);
    }
    setLanguage("en");
    {
        SettingsView view(&app);
        view.resize(920, 740);
        view.setSection(SettingsView::ai);
        view.show();
        // The first frame, before the search has answered.
        shooter.shoot(QStringLiteral("settings"), QStringLiteral("ai-checking"), &view);
        // The shot above is deliberately taken first; this wait only lets the search end before
        // the view is destroyed.
        waitUntil([&] { return !view.detecting(); }, 10000);
    }
    // With no tool installed and "claude" chosen as the provider, the AI section shows the
    // "ai-none" state.
    faketools::removeAll();
    store.setString(Prefs::aiProvider, QStringLiteral("claude"));
    shootSettingsSection(shooter, &app, SettingsView::ai, QStringLiteral("ai-none"));
    store.setString(Prefs::aiProvider, QStringLiteral("auto"));
    store.setInteger(Prefs::messagesPerRead, 230);
    store.setBool(Prefs::showInternalTopics, true);
    shootSettingsSection(shooter, &app, SettingsView::general, QStringLiteral("general-custom"));
    {
        SettingsView view(&app);
        view.resize(920, 740);
        view.show();
        waitUntil([&] { return !view.detecting(); }, 10000);
        // The value changes while the view is already open, and the shot is taken after that
        // change.
        store.setInteger(Prefs::messagesPerRead, 500);
        shooter.shoot(QStringLiteral("settings"), QStringLiteral("general-on-the-record"), &view);
    }
    // These put back the baseline values set at the start for the pictures that follow.
    store.setInteger(Prefs::messagesPerRead, 100);
    store.setBool(Prefs::showInternalTopics, false);

    // Counters shown by the about window: 4210 read and none disturbed for the plain picture.
    store.setInteger(Prefs::messagesRead, 4210);
    store.setInteger(Prefs::messagesDisturbed, 0);
    {
        AboutView about(&app);
        shooter.shoot(QStringLiteral("about"), QStringLiteral("window"), &about);
        store.setInteger(Prefs::messagesDisturbed, 12);
        // Two boops after the disturbed count is raised to 12 give the "disturbed" picture.
        about.boop();
        about.boop();
        shooter.shoot(QStringLiteral("about"), QStringLiteral("disturbed"), &about);
    }
    setLanguage("pt");
    {
        AboutView about(&app);
        shooter.shoot(QStringLiteral("about"), QStringLiteral("window-pt"), &about);
    }
    setLanguage("en");

    for (const char* code : {"en", "pt"}) {
        setLanguage(code);
        // The sheet uses the entry under the version and build overridden above.
        WhatsNewView sheet(*WhatsNewEntry::entryOnRequest());
        shooter.shoot(QStringLiteral("whatsnew"),
                      QString::fromLatin1(code) == QLatin1String("pt") ? QStringLiteral("current-pt")
                                                                       : QStringLiteral("current"),
                      &sheet);
    }
    // Writes back the language read at the start, or "system" if none was set then.
    store.setString(Prefs::language, language);
    WhatsNewEntry::overrideVersion(std::nullopt);
    WhatsNewEntry::overrideBuild(std::nullopt);
}

} // namespace tessaron
