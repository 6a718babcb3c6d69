// The first-run introduction: every chapter in English, one in Portuguese, the case solved, the
// broker chapter answered, saved and refused, and the partnership signed. Over a real AppState
// whose brokers file lives in a throwaway folder and whose test runs over scripted clients.

#include "ScreenFamilies.h"
#include "ScreenShooter.h"
#include "support/SessionFakes.h"

#include "Tessaron/intro/OnboardingView.h"
#include "Tessaron/intro/WelcomeCase.h"
#include "Tessaron/intro/WelcomeConnection.h"
#include "Tessaron/intro/WelcomeGroundRules.h"
#include "Tessaron/reception/FormCard.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace tessaron {

namespace {

// The cast yields null unless the view is already on a page of type Page, so each use below
// follows a goTo to that page's index (1 for WelcomeCase, 2 for WelcomeGroundRules, 4 for
// WelcomeConnection).
template <typename Page> Page* pageOf(OnboardingView& view) { return qobject_cast<Page*>(view.page()); }

// Writes into the field's inner line edit rather than the FormField itself.
void fill(FormField* field, const QString& text) { field->edit()->setText(text); }

} // namespace

void shootIntro(ScreenShooter& shooter)
{
    QTemporaryDir data;
    // Kept so the last line can point XDG_DATA_HOME back once the views are gone; until then the
    // brokers file lands in the throwaway folder.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const bool reduce = AccessibilitySettings::instance().reduceMotion();
    // Reduced motion stays on for the whole run; the earlier value read just above is put back
    // near the end.
    AccessibilitySettings::instance().setReduceMotion(true);
    const auto language = UserDefaults::standard().string(Prefs::language);
    UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
    // The AI provider choice is removed and is not put back at the end.
    UserDefaults::standard().remove(Prefs::aiProvider);

    auto clients = std::make_shared<fakes::FakeFactory>();
    // These three topics are what the fake Kafka answers with when the "Local" broker is tested
    // further down.
    clients->kafka->listed = QList<Topic>{fakes::topic("orders"), fakes::topic("payments"), fakes::topic("audit")};
    AppState app(clients);
    // Lets the page come to rest, then takes its picture.
    auto snap = [&](OnboardingView& view, const char* state, int ms = 600) {
        restFor(ms);
        shooter.shoot("intro", state, &view);
    };
    {
        OnboardingView view(&app);
        // A no-op replaces the view's AI refresh for every view built here.
        view.refreshAI = [](AppState*) {};
        view.show();
        snap(view, "introduction");
        view.goTo(1);
        snap(view, "case");
        // Picking index 0 gives the "wrong pick" state and index 2 the "solved" state.
        pageOf<WelcomeCase>(view)->pick(0);
        snap(view, "case-wrong-pick");
        pageOf<WelcomeCase>(view)->pick(2);
        snap(view, "case-solved");
        view.goTo(2);
        snap(view, "ground-rules");
        auto* rules = pageOf<WelcomeGroundRules>(view);
        rules->choose(true);
        rules->peek();
        snap(view, "ground-rules-rabbit-peeked");
        view.goTo(3);
        // This chapter gets 1500 ms to settle instead of the default 600.
        snap(view, "backup", 1500);
        view.goTo(4);
        snap(view, "broker");
        auto* broker = pageOf<WelcomeConnection>(view);
        fill(broker->nameField(), "Local");
        fill(broker->addressField(), "localhost:9092");
        broker->runConnectionTest();
        // Without this wait the picture would catch the test still running rather than its answer.
        waitUntil([&] { return !broker->testing(); });
        snap(view, "broker-answered");
        broker->saveTestedBroker();
        snap(view, "broker-saved");
        // From here, listing topics fails, so the next test shows a refusal.
        clients->kafka->topicsError = KafkaError(-195, "listing topics: transport failure (connection refused)");
        // The kind is flipped to RabbitMQ and back before the second test, which then meets the
        // error set just above.
        broker->setKind(BrokerKind::rabbitmq);
        broker->setKind(BrokerKind::kafka);
        broker->runConnectionTest();
        waitUntil([&] { return !broker->testing(); });
        snap(view, "broker-refused");
        broker->setKind(BrokerKind::rabbitmq);
        fill(broker->addressField(), "localhost:15672");
        snap(view, "broker-rabbitmq");
        view.goTo(5);
        snap(view, "partners");
        view.signAgreement();
        snap(view, "partners-signed");
        view.hide();
    }
    {
        // Over the smallest window: the chapter scrolls between the top bar and the footer.
        QWidget window;
        // The smallest window size, so the chapter has to scroll between the top bar and the
        // footer.
        window.resize(820, 520);
        window.show();
        OnboardingView view(&app, &window);
        view.refreshAI = [](AppState*) {};
        view.show();
        snap(view, "introduction-820x520");
        view.goTo(1);
        snap(view, "case-820x520");
        view.hide();
    }
    {
        // Portuguese holds until the saved language is restored below.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        OnboardingView view(&app);
        view.refreshAI = [](AppState*) {};
        view.show();
        snap(view, "introduction-pt");
        view.goTo(1);
        // Asking for help takes the case to its solved state without any pick.
        pageOf<WelcomeCase>(view)->askForHelp();
        snap(view, "case-solved-pt");
        view.hide();
    }
    // The saved language is optional: if none was set before the run, the key is removed rather
    // than set to some value.
    if (language)
        UserDefaults::standard().setString(Prefs::language, *language);
    else
        UserDefaults::standard().remove(Prefs::language);
    AccessibilitySettings::instance().setReduceMotion(reduce);
    qputenv("XDG_DATA_HOME", previous);
}

} // namespace tessaron
