/*
 * Checks the chart catalogue, its daily pick and the card that draws it. TessaronChart supplies
 * fixed charts and a boop chart, picks one from a day number and a boop count, and maps each bar
 * value to a 0–1 fraction of its scale. TessaronChartCard turns a chart into ChartBarRow widgets
 * whose bar lengths come from those fractions. Each test starts in English with reduced motion on,
 * and tests that need animation turn it back off and drive time with ManualAnimationClock. Texts
 * go through L10n::t, so switching the language preference mid-test changes what the card and the
 * lookups return.
 */
#include "Tessaron/kit/ChartBarRow.h"
#include "Tessaron/kit/TessaronChart.h"
#include "Tessaron/kit/TessaronChartCard.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/ManualAnimationClock.h"

#include <QLabel>
#include <QTest>

using namespace tessaron;

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    // Tests that read bar lengths straight after showing a card depend on reduced motion being on,
    // so bars are expected at their final length without waiting. Language is reset here because
    // several tests switch it to Portuguese and leave it there.
    void init()
    {
        UserDefaults::standard().setString(Prefs::language, "en");
        // Lets queued events run so the language change is in effect before any text is looked up.
        QCoreApplication::processEvents();
        AccessibilitySettings::instance().setReduceMotion(true);
    }

    void catalogueHasFiveChartsOfFourBarsButOne()
    {
        // Taken by reference, so the same catalogue is read again after the language switch below.
        const auto& all = TessaronChart::catalogue();
        QCOMPARE(all.size(), 5);
        QList<int> counts;
        for (const TessaronChart& c : all) {
            counts << int(c.bars.size());
            // Only the boop chart is marked unsolicited; every fixed chart must use the 0–100
            // scale.
            QVERIFY(!c.unsolicited);
            QCOMPARE(c.scale, 100.0);
            QStringList labels;
            for (const auto& b : c.bars)
                labels << b.label;
            // Removing duplicates and comparing the count shows that no two bars of one chart
            // share a label.
            labels.removeDuplicates();
            QCOMPARE(labels.size(), c.bars.size());
        }
        // Chart 4 is the only one with three bars.
        QCOMPARE(counts, (QList<int>{4, 4, 4, 3, 4}));
        QCOMPARE(all[0].title, QString("Things I have never done"));
        QCOMPARE(all[0].bars[2].label, QString("Called \"don't know\" zero"));
        QCOMPARE(all[0].bars[3].note, std::optional<QString>("(yet)"));
        // Chart 2 is a day in percentages: 41, 33, 19 and 7.
        double sum = 0;
        for (const auto& b : all[1].bars)
            sum += b.value;
        QCOMPARE(sum, 100.0);
        QCOMPARE(all[1].bars[1].value, 33.0);
        QCOMPARE(all[3].bars[2].note, std::optional<QString>("(lie)"));
        QCOMPARE(all[4].footnote, QString("Golden retriever. It's not optional."));
        // Every text of the catalogue has its Portuguese row.
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCoreApplication::processEvents();
        for (const TessaronChart& c : all) {
            // A text that comes back unchanged has no Portuguese row; the text itself is printed
            // so a failure names it.
            QVERIFY2(L10n::t(c.title) != c.title, qPrintable(c.title));
            QVERIFY2(L10n::t(c.footnote) != c.footnote, qPrintable(c.footnote));
            for (const auto& b : c.bars) {
                // "Lag" is the same word in both languages, so a lookup that returns it unchanged
                // is not a missing row.
                if (b.label != "Lag")
                    QVERIFY2(L10n::t(b.label) != b.label, qPrintable(b.label));
            }
        }
        QCOMPARE(L10n::t("Lag"), QString("Lag"));
    }

    // Every title, label, value, note and footnote exactly as the mascot wrote them, with their Portuguese.
    void catalogueTextsAndValuesAsWritten()
    {
        // Plain C strings and a null note pointer keep the expected table short; nullptr means the
        // bar has no note.
        struct Row {
            const char* label;
            double value;
            const char* note;
        };
        struct Chart {
            const char* title;
            QList<Row> bars;
            const char* footnote;
        };
        const QList<Chart> expected{
            {"Things I have never done",
             {{"Committed an offset", 0, nullptr},
              {"Joined a consumer group", 0, nullptr},
              {"Called \"don't know\" zero", 0, nullptr},
              {"Seen Sasquatch", 0, "(yet)"}},
             "All verified. I checked twice."},
            {"How I spend my day",
             {{"Reading queues", 41, nullptr},
              {"Sniffing the logs", 33, nullptr},
              {"Ball", 19, nullptr},
              {"Practising law", 7, nullptr}},
             "Percentages. The ball one is under-reported."},
            {"Why you opened Tessaron",
             {{"A queue filled up overnight", 68, nullptr},
              {"A field turned into a string", 24, nullptr},
              {"Curiosity", 6, nullptr},
              {"Clicked by accident", 2, nullptr}},
             "Either way, I'm glad you're here."},
            {"Messages that changed shape on their own",
             {{"On their own", 0, nullptr},
              {"After a Friday deploy", 97, nullptr},
              {"\"Nobody touched it\"", 3, "(lie)"}},
             "I can't tell one. I can point at one."},
            {"Things I can sniff out",
             {{"Lag", 100, nullptr},
              {"A wrong shape", 100, nullptr},
              {"A ball at 400 m", 100, nullptr},
              {"What you had for dinner", 100, "(unfortunately)"}},
             "Golden retriever. It's not optional."},
        };
        const auto& all = TessaronChart::catalogue();
        QCOMPARE(all.size(), expected.size());
        for (qsizetype c = 0; c < all.size(); ++c) {
            QCOMPARE(all[c].title, QString(expected[c].title));
            QCOMPARE(all[c].footnote, QString(expected[c].footnote));
            QCOMPARE(all[c].bars.size(), expected[c].bars.size());
            for (qsizetype b = 0; b < all[c].bars.size(); ++b) {
                QCOMPARE(all[c].bars[b].label, QString(expected[c].bars[b].label));
                QCOMPARE(all[c].bars[b].value, expected[c].bars[b].value);
                const char* note = expected[c].bars[b].note;
                // A null pointer must match an empty optional, not an empty string.
                QCOMPARE(all[c].bars[b].note, note ? std::optional<QString>(note) : std::nullopt);
            }
        }

        UserDefaults::standard().setString(Prefs::language, "pt");
        QCoreApplication::processEvents();
        const QList<std::pair<const char*, const char*>> portuguese{
            {"Things I have never done", "Coisas que eu nunca fiz"},
            {"How I spend my day", "Como eu passo o dia"},
            {"Why you opened Tessaron", "Por que você abriu o Tessaron"},
            {"Messages that changed shape on their own", "Mensagens que mudaram de formato sozinhas"},
            {"Things I can sniff out", "Coisas que eu farejo"},
            {"Committed an offset", "Commitei um offset"},
            {"Joined a consumer group", "Entrei num grupo de consumidores"},
            {"Called \"don't know\" zero", "Chamei \"não sei\" de zero"},
            {"Seen Sasquatch", "Vi o Pé-Grande"},
            {"(yet)", "(ainda)"},
            {"All verified. I checked twice.", "Tudo verificado. Conferi duas vezes."},
            {"Reading queues", "Lendo filas"},
            {"Ball", "Bolinha"},
            {"Practising law", "Advocacia"},
            {"Percentages. The ball one is under-reported.", "Em porcentagem. A da bolinha está subnotificada."},
            {"A queue filled up overnight", "Uma fila encheu de madrugada"},
            {"A field turned into a string", "Um campo virou string"},
            {"Curiosity", "Curiosidade"},
            {"Clicked by accident", "Clicou sem querer"},
            {"Either way, I'm glad you're here.", "De qualquer jeito, que bom que você veio."},
            {"On their own", "Sozinhas"},
            {"After a Friday deploy", "Depois de um deploy na sexta"},
            {"\"Nobody touched it\"", "\"Ninguém mexeu nisso\""},
            {"(lie)", "(mentira)"},
            {"I can't tell one. I can point at one.", "Eu não conto nenhuma. Mas sei apontar uma."},
            {"A wrong shape", "Formato errado"},
            {"A ball at 400 m", "Uma bolinha a 400 m"},
            {"What you had for dinner", "O que você jantou"},
            {"(unfortunately)", "(infelizmente)"},
            {"Golden retriever. It's not optional.", "Golden retriever. Não é opcional."},
            {"CHART OF THE DAY", "GRÁFICO DO DIA"},
            {"UNSOLICITED CHART", "GRÁFICO NÃO SOLICITADO"},
            {"Another", "Outro"},
            {"Boops received today", "Boops recebidos hoje"},
            {"You", "Você"},
            {"Trend: up.", "Tendência: alta."},
            {"Lag", "Lag"},
        };
        // The list also covers the card's own texts (eyebrows, the Another button) and the boop
        // chart's texts, not only the catalogue.
        for (const auto& [english, pt] : portuguese)
            QCOMPARE(L10n::t(english), QString::fromUtf8(pt));
    }

    void dailyPickWrapsAndBoopsTakeOver()
    {
        // January 1 is day 1, so a non-leap year ends on day 365.
        QCOMPARE(TessaronChart::dayOfYear(QDate(2026, 1, 1)), 1);
        QCOMPARE(TessaronChart::dayOfYear(QDate(2026, 12, 31)), 365);
        // With 0 boops the pick follows the day: day 1 gives index 1 and day 5 wraps to index 0.
        QCOMPARE(TessaronChart::pick(1, 0).title, TessaronChart::catalogue()[1].title);
        QCOMPARE(TessaronChart::pick(5, 0).title, TessaronChart::catalogue()[0].title); // after chart 5 comes chart 1
        // A negative day still wraps into range: -1 gives the last chart, index 4. Two boops leave
        // the daily pick in place.
        QCOMPARE(TessaronChart::pick(-1, 2).title, TessaronChart::catalogue()[4].title);
        // Four boops replace the daily pick with the boop chart.
        const TessaronChart boops = TessaronChart::pick(0, 4);
        QVERIFY(boops.unsolicited);
        QCOMPARE(boops.title, QString("Boops received today"));
        QCOMPARE(boops.scale, 10.0);
        // Four boops on a scale of 10 give 4 / 10 = 0.4.
        QCOMPARE(boops.fraction(boops.bars[0]), 0.4);
        // 25 boops would be 2.5 of the scale; the fraction is clamped to 1.
        QCOMPARE(TessaronChart::pick(0, 25).fraction(TessaronChart::pick(0, 25).bars[0]), 1.0);
        QCOMPARE(boops.footnote, QString("Trend: up."));
    }

    void fractionsFollowTheScale()
    {
        // Values above the scale, below 1 and below zero, to see clamping at both ends.
        TessaronChart c{"t", {{"a", 150, {}}, {"b", 0.5, {}}, {"c", -3, {}}}, "f", false, 100};
        QCOMPARE(c.fraction(c.bars[0]), 1.0);
        // 0.5 / 100 = 0.005: small values are not rounded up to a visible minimum by fraction
        // itself.
        QCOMPARE(c.fraction(c.bars[1]), 0.005);
        // A negative value clamps to 0.
        QCOMPARE(c.fraction(c.bars[2]), 0.0);
        c.scale = 1;
        // The scale is read at each call, so changing it after construction changes the result:
        // 0.5 / 1 = 0.5.
        QCOMPARE(c.fraction(c.bars[1]), 0.5);
    }

    void cardDrawsBarLengthsAndTexts()
    {
        // Bar values 0, 100, 150 and 50 on a scale of 100 cover the stub, a full bar, an over-full
        // bar and a half bar.
        TessaronChart chart{
            "How I spend my day",
            {{"Reading queues", 0, {}}, {"Ball", 100, {}}, {"Over", 150, QString("(yet)")}, {"Half", 50, {}}},
            "Percentages. The ball one is under-reported.",
            false,
            100};
        TessaronChartCard card(chart);
        card.resize(600, 240);
        card.show();
        // Bar geometry is only meaningful once the widget has been shown at its size.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.isDrawn());
        QCOMPARE(card.eyebrowText(), QString("CHART OF THE DAY"));
        // A card built without a callback shows no Another button.
        QVERIFY(!card.anotherButton());
        const auto rows = card.rows();
        QCOMPARE(rows.size(), 4);
        // Row 1 is full, so its track width is the reference length for the others.
        const double track = rows[1]->trackRect().width();
        QVERIFY(track > 100);
        // A zero bar is drawn as a 3-pixel stub, not left out.
        QCOMPARE(rows[0]->barLength(), 3.0);   // zero is a stub
        QCOMPARE(rows[1]->barLength(), track); // full
        QCOMPARE(rows[2]->barLength(), track); // and no more
        QCOMPARE(rows[3]->barLength(), track / 2);
        // The value text shows the bar's value, not its clamped fraction.
        QCOMPARE(rows[1]->valueText(), QString("100"));
        // Zero is drawn grey: the stub's pixels are the muted colour, not the brand's.
        const QImage shot = rows[0]->grab().toImage();
        const QRectF tr = rows[0]->trackRect();
        // The pixel is sampled one pixel inside the track's left edge at its vertical centre,
        // which lies inside the 3-pixel stub.
        const QColor stub(shot.pixel(int(tr.left() + 1), int(tr.center().y())));
        // Near-equal red and blue channels mean a greyish pixel.
        QVERIFY(std::abs(stub.red() - stub.blue()) < 12);
    }

    void cardWithAnotherAndUnsolicitedEyebrow()
    {
        int asked = 0;
        // A boop chart is unsolicited, so its eyebrow differs from the daily one; the callback
        // counts how often Another is pressed.
        TessaronChartCard card(TessaronChart::boopChart(4), std::nullopt, [&] { ++asked; });
        QCOMPARE(card.eyebrowText(), QString("UNSOLICITED CHART"));
        QVERIFY(card.anotherButton());
        QCOMPARE(card.anotherButton()->text(), QString("Another"));
        card.anotherButton()->click();
        // One click calls the callback exactly once.
        QCOMPARE(asked, 1);
        // An explicit eyebrow text replaces the default one.
        TessaronChartCard briefing(TessaronChart::catalogue()[0], QString("THIS BROKER"));
        QCOMPARE(briefing.eyebrowText(), QString("THIS BROKER"));
        UserDefaults::standard().setString(Prefs::language, "pt");
        QCoreApplication::processEvents();
        TessaronChartCard pt(TessaronChart::catalogue()[0]);
        QCOMPARE(pt.eyebrowText(), L10n::t("CHART OF THE DAY"));
        QCOMPARE(pt.titleLabel()->text(), L10n::t("Things I have never done"));
        // Figures as the interface's language writes them, whatever the system's locale.
        TessaronChartCard held(TessaronChart{"t", {{"orders", 95312, {}}}, "f", false, 95312});
        // The language is Portuguese at this point, so 95312 is grouped with a dot.
        QCOMPARE(held.rows()[0]->valueText(), QString("95.312"));
    }

    // A zero is drawn as a stub; a value not known at all ("—") draws no bar, only its empty track.
    void aValueNotKnownDrawsNoBar()
    {
        AccessibilitySettings::instance().setReduceMotion(true);
        // Whether the track's start is painted otherwise than its bare end.
        const auto stubDrawn = [](const TessaronChart::Bar& bar) {
            // The row is built outside any card, sized to its hint and marked drawn with no
            // animation, so the grab shows its final state.
            ChartBarRow row(bar, 0.0, 0);
            row.resize(row.sizeHint());
            row.setDrawn(true, false);
            const QImage image = row.grab().toImage();
            const QRectF track = row.trackRect();
            const int y = int(track.center().y());
            // The left sample lies inside a stub, and the right one, 6 pixels before the track's
            // end, lies on bare track; the two differ only when a stub is painted.
            return image.pixelColor(QPoint(int(track.left()) + 1, y))
                != image.pixelColor(QPoint(int(track.right()) - 6, y));
        };
        QVERIFY(stubDrawn({"orders", 0, std::nullopt, std::nullopt}));
        TessaronChart::Bar unread{"orders", 0, QString("unread"), QString("\u2014")};
        // Marking the value unknown, not the zero itself, is what removes the stub.
        unread.known = false;
        QVERIFY(!stubDrawn(unread));
        // Unknown gives length 0, not the 3-pixel stub a known zero gets.
        QCOMPARE(ChartBarRow(unread, 0.0, 0).barLength(), 0.0);
    }

    void newTitleRegrowsSameTitleUpdatesInPlace()
    {
        // Animation is wanted here, so reduced motion is turned off; the manual clock then sets
        // how far each animation has run.
        AccessibilitySettings::instance().setReduceMotion(false);
        testing::ManualAnimationClock clock;
        TessaronChartCard card(TessaronChart::boopChart(3));
        card.resize(600, 200);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // 1500 ms is enough for the grow-in to finish.
        clock.advance(1500);
        ChartBarRow* row = card.rows()[0];
        const double track = row->trackRect().width();
        QCOMPARE(row->barLength(), 0.3 * track); // 3 boops on a scale of 10, grown in
        // Same title, new value: the card keeps its rows and animates them from where they are.
        card.setChart(TessaronChart::boopChart(5));
        QCOMPARE(card.rows()[0], row); // same identity: same row
        QCOMPARE(row->valueText(), QString("5"));
        QVERIFY(row->isRolling()); // the digits roll
        clock.advance(1500);
        QVERIFY(!row->isRolling());
        QCOMPARE(row->barLength(), 0.5 * track);
        // A different title rebuilds the rows, which start again from the 3-pixel stub.
        card.setChart(TessaronChart::catalogue()[2]);
        QCOMPARE(card.rows().size(), 4);
        QCOMPARE(card.rows()[0]->barLength(), 3.0); // a new chart starts from its stubs
        // One 16 ms frame moves the first bar but is shorter than the second bar's delay.
        clock.advance(16);
        // The bars grow one after another: the second waits 0.06 s behind the first.
        QVERIFY(card.rows()[0]->barLength() > 3.0);
        QCOMPARE(card.rows()[1]->barLength(), 3.0);
        clock.advance(1500);
        const double full = card.rows()[0]->trackRect().width();
        // Chart 2's first bar is 68 on a scale of 100.
        QCOMPARE(card.rows()[0]->barLength(), 0.68 * full);
        // Its last bar is 2, so 0.02 of the track, but never shorter than the 3-pixel stub.
        QCOMPARE(card.rows()[3]->barLength(), std::max(3.0, 0.02 * full));
    }
};

QTEST_MAIN(TestCharts)
#include "tst_Charts.moc"
