/*
 * Exercises the pure functions behind the settings window. They cover how the messages slider maps
 * to stored values, which preset matches, the caption tiers, the boop-counted quotes and lines,
 * zero-padded counters, and the AI footnote and status words. init only resets the language to
 * English, so the English strings returned here compare literally.
 */
#include "Tessaron/settings/SettingsLogic.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QTest>

using namespace tessaron;
using namespace tessaron::SettingsLogic;

class TestSettingsLogic : public QObject {
    Q_OBJECT

private slots:
    void init() { UserDefaults::standard().setString(Prefs::language, QStringLiteral("en")); }

    void sliderStoresRoundedTensWithinItsEdges()
    {
        // messagesForPosition rounds to the nearest ten and clamps to 10..1000: 14.9 gives 10, 15
        // gives 20, 995 gives 1000, 2 gives 10 and 5000 gives 1000.
        QCOMPARE(messagesForPosition(10), 10);
        QCOMPARE(messagesForPosition(14.9), 10);
        QCOMPARE(messagesForPosition(15), 20); // halves away from zero
        QCOMPARE(messagesForPosition(995), 1000);
        QCOMPARE(messagesForPosition(1000), 1000);
        QCOMPARE(messagesForPosition(2), 10);
        QCOMPARE(messagesForPosition(5000), 1000);
        // A stored value outside the range is shown at the nearest end.
        QCOMPARE(sliderPosition(5), 10);
        QCOMPARE(sliderPosition(25000), 1000);
        QCOMPARE(sliderPosition(230), 230);
    }

    void presetsSelectOnlyOnExactValues()
    {
        // Only exactly 50, 100 and 500 select a preset; neighbours such as 49 and 51 select none,
        // and 1000 is not a preset.
        QCOMPARE(selectedPreset(50), std::optional<int>(50));
        QCOMPARE(selectedPreset(100), std::optional<int>(100));
        QCOMPARE(selectedPreset(500), std::optional<int>(500));
        for (qint64 other : {49, 51, 120, 499, 1000})
            QCOMPARE(selectedPreset(other), std::nullopt);
    }

    void captionsChangeAtTheirTiers()
    {
        // The caption tiers break between 50 and 51, 100 and 101, 499 and 500, and 999 and 1000.
        QCOMPARE(QString(messagesCaption(50)), QStringLiteral("A quick sniff. I'll keep it brief. For once."));
        QVERIFY(QString(messagesCaption(51)) != messagesCaption(50));
        QCOMPARE(QString(messagesCaption(100)), QString(messagesCaption(51)));
        QCOMPARE(QString(messagesCaption(101)), QStringLiteral("The plot thickens. I brought a highlighter."));
        QCOMPARE(QString(messagesCaption(499)), QString(messagesCaption(101)));
        QCOMPARE(QString(messagesCaption(500)), QStringLiteral("This is going to need a bigger briefcase."));
        QCOMPARE(QString(messagesCaption(999)), QString(messagesCaption(500)));
        QVERIFY(QString(messagesCaption(1000)) != messagesCaption(999));
    }

    void quotesAndLinesCycleWithBoops()
    {
        // Without a boop, the quote asked for here is a fixed resting line.
        QCOMPARE(QString(signatureQuote(false, 7)),
                 QStringLiteral("I can't lie to you. I've tried. My face does a thing."));
        // Booped quotes cycle with period three: 1, 2 and 3 differ, and 4 repeats 1.
        QCOMPARE(QString(signatureQuote(true, 1)), QStringLiteral("Objection. That was adorable."));
        QCOMPARE(QString(signatureQuote(true, 2)), QStringLiteral("Petting counsel is not bribery. Keep going."));
        QVERIFY(QString(signatureQuote(true, 3)) != signatureQuote(true, 1));
        QCOMPARE(QString(signatureQuote(true, 4)), QString(signatureQuote(true, 1)));
        // About boop lines cycle with period four: 4 repeats 0.
        QCOMPARE(QString(aboutBoopLine(0)), QStringLiteral("The dog on the icon is real. His name is Tessaron."));
        QCOMPARE(QString(aboutBoopLine(1)), QStringLiteral("He has never once lied about a queue."));
        QCOMPARE(QString(aboutBoopLine(3)), QStringLiteral("Okay. You're my favorite client now."));
        QCOMPARE(QString(aboutBoopLine(4)), QString(aboutBoopLine(0)));
    }

    void ourOwnLinesHavePortugueseRows()
    {
        // Every line this code returns must have a Portuguese row; the failure message names the
        // line.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // 60 falls in the 51..100 tier and 1000 in the top tier, so two caption tiers are covered.
        const QList<const char*> lines = {messagesCaption(60), messagesCaption(1000), signatureQuote(true, 3),
                                          aboutBoopLine(2)};
        for (const char* line : lines)
            QVERIFY2(L10n::t(line) != QString::fromUtf8(line), line);
    }

    void countersKeepSixDigitsAtLeast()
    {
        // counterText pads to at least six digits and keeps longer numbers whole.
        QCOMPARE(counterText(0), QStringLiteral("000000"));
        QCOMPARE(counterText(1), QStringLiteral("000001"));
        QCOMPARE(counterText(1234567), QStringLiteral("1234567"));
    }

    void footnoteFollowsDetectionAndChoice()
    {
        // statusSentence(detecting, found, stored): while detecting it says it is looking; with
        // nothing found it asks for an install; a found chosen tool or an automatic choice uses
        // the local session; a chosen tool that is missing names its install command.
        const QMap<AICLI, QString> none;
        const QMap<AICLI, QString> codexOnly{{AICLI::codex, QStringLiteral("/bin/codex")}};
        QCOMPARE(statusSentence(true, codexOnly, "claude"), QStringLiteral("Looking for your local AI assistants…"));
        QCOMPARE(statusSentence(false, none, "codex"),
                 QStringLiteral("No CLI found. Install Claude Code or Codex to ask your topics."));
        QCOMPARE(statusSentence(false, codexOnly, "codex"),
                 QStringLiteral("Uses your local CLI session. No extra API key."));
        // An unknown stored value is Automatic.
        QCOMPARE(statusSentence(false, codexOnly, "gemini"),
                 QStringLiteral("Uses your local CLI session. No extra API key."));
        QCOMPARE(
            statusSentence(false, codexOnly, "claude"),
            QStringLiteral("CLI missing; uses an available assistant. Install: npm i -g @anthropic-ai/claude-code"));

        // statusWord: the automatic row reports found when any tool is found, a named row reports
        // only its own tool, and detecting overrides both.
        QCOMPARE(QString(statusWord(ProviderRow::automatic, false, codexOnly)), QStringLiteral("CLI found"));
        QCOMPARE(QString(statusWord(ProviderRow::claude, false, codexOnly)), QStringLiteral("Not installed"));
        QCOMPARE(QString(statusWord(ProviderRow::codex, true, codexOnly)), QStringLiteral("Checking…"));
        QCOMPARE(QString(statusWord(ProviderRow::automatic, false, none)), QStringLiteral("Not installed"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "tst_SettingsLogic.moc"
