// The facts on their own: each is kept as what it means, drawn in the language in force, and goes
// when the answer that noted it is replaced by one that shows otherwise.
#include "Tessaron/state/SessionFacts.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;

namespace {

using Fact = SessionFacts::Fact;

const Fact filtered{LocalText::of("Topics"),
                    LocalText::of("The broker lists only those this user may describe: there may be more.")};
// A client's or a broker's words are drawn as they came, whatever the language.
const Fact brokerWords{QStringLiteral("orders"), QStringLiteral("Broker: Not authorized to access topics")};

void setLanguage(const char* language) { UserDefaults::standard().setString(Prefs::language, language); }

} // namespace

class TestSessionFacts : public QObject {
    Q_OBJECT
private slots:
    void init() { setLanguage("en"); }
    void cleanup() { UserDefaults::standard().remove(Prefs::language); }

    void aFactFollowsTheLanguageItIsDrawnIn()
    {
        SessionFacts facts;
        facts.note(filtered);
        facts.note(brokerWords);
        QCOMPARE(facts.unobservable().first(),
                 (Unobservable{"Topics", "The broker lists only those this user may describe: there may be more."}));

        QSignalSpy changed(&facts, &SessionFacts::unobservableChanged);
        setLanguage("pt");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(facts.unobservable().first().subject, QString("Tópicos"));
        QVERIFY(facts.unobservable().first().reason
                != QString("The broker lists only those this user may describe: there may be more."));
        QCOMPARE(facts.unobservable().first(), filtered.shown());
        QCOMPARE(facts.unobservable().last(), brokerWords.shown());

        // Back in English, nothing of the Portuguese stays.
        setLanguage("en");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(facts.unobservable().first().subject, QString("Topics"));
        // A change of anything else draws nothing again.
        UserDefaults::standard().setBool(Prefs::showInternalTopics, true);
        QCOMPARE(changed.count(), 2);
        UserDefaults::standard().remove(Prefs::showInternalTopics);
    }

    void aFactIsWithdrawnOnlyByWhatNotedIt()
    {
        SessionFacts facts;
        std::optional<Fact> noted;
        facts.note(brokerWords);
        facts.replaceNoted(noted, filtered);
        facts.replaceNoted(noted, filtered);
        QCOMPARE(facts.unobservable().size(), 2);

        // The answer that shows otherwise takes back its own fact and nothing else.
        QSignalSpy changed(&facts, &SessionFacts::unobservableChanged);
        facts.replaceNoted(noted, std::nullopt);
        QCOMPARE(facts.unobservable(), QList<Unobservable>{brokerWords.shown()});
        QCOMPARE(changed.count(), 1);
        facts.withdraw(filtered);
        QCOMPARE(changed.count(), 1);

        // A fact under a subject goes with it; one that only reads alike stays.
        facts.note({LocalText::of("%@ partition %d", QStringLiteral("orders"), 2), QStringLiteral("leader gone")});
        facts.note({QStringLiteral("orders partition 2"), QStringLiteral("said by someone else")});
        facts.forget(LocalText::of("%@ partition %d", QStringLiteral("orders"), 2));
        QCOMPARE(facts.unobservable().size(), 2);
        QCOMPARE(facts.unobservable().last().reason, QString("said by someone else"));
    }

    // A view clears some facts: those it keeps still follow the language, and one it never had
    // from the session is kept as shown.
    void whatAViewKeepsStaysWhatItMeans()
    {
        SessionFacts facts;
        facts.note(filtered);
        facts.note(brokerWords);
        facts.setUnobservable({filtered.shown(), Unobservable{"Queues", "said by a view"}});
        QCOMPARE(facts.unobservable().size(), 2);
        setLanguage("pt");
        QCOMPARE(facts.unobservable().first().subject, QString("Tópicos"));
        QCOMPARE(facts.unobservable().last(), (Unobservable{"Queues", "said by a view"}));
        // Withdrawn by its meaning after the view kept it.
        facts.withdraw(filtered);
        QCOMPARE(facts.unobservable().size(), 1);
        // Noting the cleared fact again shows it again.
        facts.note(brokerWords);
        QCOMPARE(facts.unobservable().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSessionFacts)
#include "tst_SessionFacts.moc"
