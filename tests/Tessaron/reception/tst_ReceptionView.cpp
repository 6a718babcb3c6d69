/*
 * Qt Test cases for the reception screen. They cover ReceptionView's column layout, card order and
 * waiting room, card open states and actions, Escape, badges, security sentences, the hourly
 * greeting and boops, animations, SpeechBubble fitting and the Odometer. Each view test builds its
 * state with stateWith, which deletes the default broker and saves the given brokers in order.
 * init deletes the brokers file and makes a new FakeFactory whose Kafka fake lists one topic.
 * Reduced motion is on, except where a test turns it off and runs a manual animation clock. main
 * points D-Bus at a bus that does not exist.
 */
#include "support/SessionFakes.h"

#include "Tessaron/kit/SecuritySentence.h"
#include "Tessaron/kit/TessaronChartCard.h"
#include "Tessaron/reception/BrokerCard.h"
#include "Tessaron/reception/Odometer.h"
#include "Tessaron/reception/ReceptionGreeting.h"
#include "Tessaron/reception/ReceptionView.h"
#include "Tessaron/reception/SpeechBubble.h"
#include "Tessaron/reception/WaitingRoom.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/prefs/Preferences.h"
#include "TessaronCore/prefs/Prefs.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/ManualAnimationClock.h"
#include "VelkinUI/TransformEffect.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTest>

using namespace tessaron;
using namespace tessaron::fakes;

namespace {

// A fixed date, so only the hour and minute change what the greeting returns.
QDateTime at(int hour, int minute) { return QDateTime(QDate(2026, 3, 9), QTime(hour, minute)); }

// Names of the cards in the order the view shows them. The add card is not one of them.
QStringList cardNames(const ReceptionView& view)
{
    QStringList names;
    for (const BrokerCard* card : view.cards())
        names << card->broker().name;
    return names;
}

} // namespace

class TestReceptionView : public QObject {
    Q_OBJECT
private:
    // Tests hold the "topics" gate on its kafka fake to keep a session sniffing.
    std::shared_ptr<FakeFactory> m_clients;

    // A state holding exactly these brokers, in this order.
    std::unique_ptr<AppState> stateWith(const QList<Broker>& brokers)
    {
        auto app = std::make_unique<AppState>(m_clients);
        // The state always starts with its default broker, which is removed first so that only the
        // given brokers are on file.
        app->remove(app->brokers().first());
        for (const Broker& broker : brokers)
            syncWait(app->save(broker, std::nullopt));
        return app;
    }

private slots:
    // Cards and bubbles change at once unless a test turns motion back on.
    void initTestCase() { AccessibilitySettings::instance().setReduceMotion(true); }

    void init()
    {
        QFile::remove(AppSupport::url(AppState::brokersFileName));
        m_clients = std::make_shared<FakeFactory>();
        // One listed topic gives an opened session something to list.
        m_clients->kafka->listed = QList<Topic>{topic("orders")};
    }

    // n columns need 290n + 14(n−1) points: 594 for two and 898 for three. So 593 still gives one
    // column and 897 gives two.
    void columnsOfAtLeast290FitTheWidth()
    {
        QCOMPARE(ReceptionView::columnCount(0), 1);
        QCOMPARE(ReceptionView::columnCount(289), 1);
        QCOMPARE(ReceptionView::columnCount(593), 1);
        QCOMPARE(ReceptionView::columnCount(594), 2); // two of 290 and the 14 between
        QCOMPARE(ReceptionView::columnCount(897), 2);
        QCOMPARE(ReceptionView::columnCount(898), 3);
        // At 1108 the count is still three, and the 2400 width below also gives three, so three is
        // the largest count shown here.
        QCOMPARE(ReceptionView::columnCount(1108), 3); // the widest column the reception allows

        auto app = stateWith({kafkaBroker("a"), kafkaBroker("b"), kafkaBroker("c"), kafkaBroker("d")});
        ReceptionView view(app.get());
        const QList<std::pair<int, int>> widths{{820, 2}, {1020, 3}, {500, 1}, {2400, 3}, {700, 2}};
        view.resize(1020, 660);
        view.show();
        // Each width is set in turn and the test waits for the view to relayout into the expected
        // number of columns.
        for (const auto& [width, columns] : widths) {
            view.resize(width, 660);
            QTRY_COMPARE(view.columns(), columns);
            // One more event pass lets the cards take their new geometry before it is read.
            QTest::qWait(1);
            // The cards and the add card stand in that many distinct columns, in order.
            QSet<int> lefts;
            for (const BrokerCard* card : view.cards())
                lefts.insert(card->geometry().left());
            // Four cards in n columns fill n distinct left edges, because the count never exceeds
            // four.
            QCOMPARE(lefts.size(), columns);
            QVERIFY(view.cards()[0]->geometry().left() < view.cards()[1]->geometry().left() || columns == 1);
            // A single column may be narrower than minimumColumnWidth; the 500-wide case only
            // needs 200.
            QVERIFY(view.cards().first()->width() >= (columns == 1 ? 200 : ReceptionView::minimumColumnWidth));
        }
    }

    void favouritesComeFirstAndNothingSavedShowsTheWaitingRoom()
    {
        auto app = stateWith({});
        ReceptionView view(app.get());
        // With no brokers, a waiting room replaces the grid and there is no add card.
        QVERIFY(view.waitingRoom());
        QVERIFY(!view.addCard());
        QCOMPARE(view.brokersChipText(), QString("0 brokers on file"));

        // Return in the waiting room starts the first broker: a new empty Kafka broker under edit.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Return is sent to the view itself and starts a new broker.
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(app->editing());
        const Broker fresh = *app->editing();
        QVERIFY(fresh.name.isEmpty() && fresh.bootstrap.isEmpty());
        QCOMPARE(fresh.kind, BrokerKind(BrokerKind::kafka));
        QCOMPARE(fresh.security, BrokerSecurity(BrokerSecurity::plaintext));
        QCOMPARE(fresh.saslMechanism, QString("PLAIN"));
        QVERIFY(!fresh.isFavorite);
        // The editing state is cleared so the add card can be checked on its own later.
        app->setEditing(std::nullopt);

        Broker first = kafkaBroker("first");
        syncWait(app->save(first, std::nullopt));
        QVERIFY(!view.waitingRoom());
        QVERIFY(view.addCard());
        // One broker gets the singular wording, as against the "0 brokers" form above.
        QCOMPARE(view.brokersChipText(), QString("One broker on file"));
        Broker second = kafkaBroker("second");
        Broker regular = kafkaBroker("regular");
        regular.isFavorite = true;
        syncWait(app->save(second, std::nullopt));
        syncWait(app->save(regular, std::nullopt));
        // "regular" is a favourite, so it comes before the two that were saved earlier.
        QCOMPARE(cardNames(view), (QStringList{"regular", "first", "second"}));
        app->toggleFavorite(second.id);
        // Favourites first, each group in stored order.
        QCOMPARE(cardNames(view), (QStringList{"second", "regular", "first"}));

        // The add card puts a fresh broker under edit, another one each time.
        view.addCard()->click();
        QVERIFY(app->editing());
        // Each fresh broker gets a new id, so it differs from the one Return made.
        QVERIFY(app->editing()->id != fresh.id);
    }

    void openingFromACardFollowsTheSession()
    {
        const Broker broker = kafkaBroker("orders");
        auto app = stateWith({broker});
        ReceptionView view(app.get());
        view.resize(1020, 660);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A card whose broker has no session offers to open it.
        QCOMPARE(view.cards().first()->openState(), BrokerCard::OpenState::open);

        // Holding the topic listing keeps the new session sniffing.
        std::shared_ptr<Gate> gate = m_clients->kafka->gates.hold("topics");
        QTest::mouseClick(view.cards().first()->openButton(), Qt::LeftButton);
        QCOMPARE(app->sessions().size(), 1);
        QCOMPARE(app->selected(), std::optional(broker.id));
        QVERIFY(!app->showingPicker());
        // The user comes back for another broker while it still sniffs.
        app->setShowingPicker(true);
        BrokerCard* card = view.cards().first();
        QVERIFY(card->isSelected());
        QCOMPARE(card->openState(), BrokerCard::OpenState::sniffing);
        QVERIFY(!card->openButton()->isEnabled());

        gate->release();
        // Once the listing answers, the card offers to go to the session that is already open.
        QTRY_COMPARE(view.cards().first()->openState(), BrokerCard::OpenState::alreadyOpen);
        QVERIFY(view.cards().first()->openButton()->isEnabled());
        QTest::mouseClick(view.cards().first()->openButton(), Qt::LeftButton);
        // Clicking it selects the existing session and hides the picker without opening a second
        // one.
        QCOMPARE(app->sessions().size(), 1); // selected again, not opened twice
        QVERIFY(!app->showingPicker());

        app->close(broker.id);
        // With the session closed, the card offers to open again and is no longer selected.
        QTRY_COMPARE(view.cards().first()->openState(), BrokerCard::OpenState::open);
        QVERIFY(!view.cards().first()->isSelected());
    }

    void escapeGoesBackOnlyWhileBrokersAreOpen()
    {
        const Broker broker = kafkaBroker("orders");
        auto app = stateWith({broker});
        ReceptionView view(app.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // With nothing open there is nowhere to go back to, so the button is hidden.
        QVERIFY(view.backButton()->isHidden());
        app->open(broker);
        app->setShowingPicker(true);
        QVERIFY(!view.backButton()->isHidden());
        // Escape goes to the view and leaves the picker because a broker is open.
        QTest::keyClick(&view, Qt::Key_Escape);
        QVERIFY(!app->showingPicker());
        app->close(broker.id);
        QVERIFY(view.backButton()->isHidden());
    }

    // RabbitMQ signs in with a user and a password, no SASL: its card's badge says so.
    void aRabbitBrokersBadgeNamesNoSASL()
    {
        Broker rabbit = rabbitBroker("jobs");
        rabbit.security = BrokerSecurity::saslSSL;
        rabbit.username = "svc";
        auto app = stateWith({rabbit, kafkaBroker("orders")});
        ReceptionView view(app.get());
        // Neither broker is a favourite, so stored order puts the rabbit first.
        QCOMPARE(view.cards()[0]->badge()->accessibleName(), QString("PASSWORD+TLS"));
    }

    void theCardsActionsGoThroughTheState()
    {
        Broker broker = kafkaBroker("orders");
        broker.security = BrokerSecurity::saslSSL;
        broker.username = "svc";
        auto app = stateWith({kafkaBroker("first"), broker});
        ReceptionView view(app.get());
        // The second card is "orders", the SASL over SSL broker.
        BrokerCard* card = view.cards()[1];
        // At rest: the badge; hovered: edit and star instead.
        QVERIFY(!card->badge()->isHidden());
        QVERIFY(card->editButton()->isHidden());
        // Hovering swaps the badge for the edit and star buttons.
        card->setHovering(true);
        QVERIFY(card->badge()->isHidden());
        QVERIFY(!card->editButton()->isHidden());
        QVERIFY(!card->starButton()->isHidden());
        card->editButton()->click();
        // Edit puts this exact broker under edit in the state.
        QCOMPARE(app->editing(), std::optional(broker));
        app->setEditing(std::nullopt);

        // The menu has two actions: the favourite toggle first, then edit.
        std::unique_ptr<QMenu> menu(card->makeContextMenu(nullptr));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QString("Make it a regular"));
        menu->actions()[0]->trigger();
        // Making "orders" a regular moves it before "first".
        QCOMPARE(cardNames(view), (QStringList{"orders", "first"}));
        // A regular shows its star even at rest, and no badge.
        card = view.cards().first();
        QVERIFY(!card->starButton()->isHidden());
        QVERIFY(card->badge()->isHidden());
        menu.reset(card->makeContextMenu(nullptr));
        QCOMPARE(menu->actions()[0]->text(), QString("No longer a regular"));
        // The second action puts the broker under edit, as the edit button does.
        menu->actions()[1]->trigger();
        QCOMPARE(app->editing()->id, broker.id);
    }

    void cardsSayHowTheyGetIn()
    {
        Broker rabbit = rabbitBroker();
        rabbit.security = BrokerSecurity::ssl;
        rabbit.clientCertPath = "/c.pem";
        rabbit.clientKeyPath = "/k.pem";
        // A RabbitMQ broker with SSL and both client files gets its own sentence, different from
        // Kafka's.
        QCOMPARE(securitySentence(rabbit), QString("Charges to read. I'll warn you first."));
        Broker tls = kafkaBroker();
        tls.security = BrokerSecurity::ssl;
        tls.clientCertPath = "/c.pem";
        // A certificate without its key does not count as bringing one, so only encryption is
        // mentioned.
        QCOMPARE(securitySentence(tls), QString("Encrypted. Nobody reads over my shoulder."));
        tls.clientKeyPath = "/k.pem";
        QCOMPARE(securitySentence(tls), QString("Wants my certificate. I brought it."));
        tls.security = BrokerSecurity::saslPlaintext;
        QCOMPARE(securitySentence(tls), QString("Wants a password. It's in your keyring."));
        tls.security = BrokerSecurity::plaintext;
        QCOMPARE(securitySentence(tls), QString("No password. Trusting. I respect that."));
    }

    void theGreetingFollowsTheHourAndTheBoops()
    {
        using ReceptionGreeting::greetingForHour;
        // Boundary hours: 0:00–4:59 is night and starts with "It's ". The checks then cover 5:00,
        // 12:00–13:59, 14:00–17:59 and 18:00–23:59.
        QVERIFY(greetingForHour(at(0, 0)).startsWith("It's "));
        QVERIFY(greetingForHour(at(4, 59)).endsWith("I don't judge. I sniff."));
        QCOMPARE(greetingForHour(at(5, 0)), QString("Morning. Already read the paper. It was all Kafka."));
        QCOMPARE(greetingForHour(at(12, 0)), QString("Lunchtime. I don't eat. But I accept."));
        QCOMPARE(greetingForHour(at(13, 59)), QString("Lunchtime. I don't eat. But I accept."));
        QCOMPARE(greetingForHour(at(14, 0)), QString("Afternoon. Any queue need a lawyer?"));
        QCOMPARE(greetingForHour(at(17, 59)), QString("Afternoon. Any queue need a lawyer?"));
        QCOMPARE(greetingForHour(at(18, 0)), QString("Evening. Brought the ball, just in case."));
        QCOMPARE(greetingForHour(at(23, 59)), QString("Evening. Brought the ball, just in case."));
        // Portuguese counts the hours the night greeting names.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // In Portuguese, 0:30 and 1:59 start with "É " while 2:00 to 4:59 start with "São ".
        QVERIFY(greetingForHour(at(0, 30)).startsWith("É "));
        QVERIFY(greetingForHour(at(1, 59)).startsWith("É "));
        QVERIFY(greetingForHour(at(2, 0)).startsWith("São "));
        QVERIFY(greetingForHour(at(4, 59)).startsWith("São "));
        UserDefaults::standard().remove(Prefs::language);

        auto app = stateWith({kafkaBroker()});
        ReceptionView view(app.get());
        // A fixed clock at 14:30 makes the bubble show the afternoon greeting.
        view.setClock([] { return at(14, 30); });
        QCOMPARE(view.bubbleText(), QString("Afternoon. Any queue need a lawyer?"));
        const int startIndex = view.chartIndex();
        const TessaronChart before = view.shownChart();
        QStringList lines;
        // Eleven boops, keeping the bubble text after each one.
        for (int i = 0; i < 11; ++i) {
            view.boopButton()->click();
            lines << view.bubbleText();
        }
        QCOMPARE(lines[0], QString("Boop noted."));
        QCOMPARE(lines[1], QString("Two boops. That's a pattern."));
        QCOMPARE(lines[2], QString("Three. I'm going to need a chart."));
        // Only the first three lines, the tenth and the eleventh are fixed here; the fourth and
        // ninth are equal.
        QCOMPARE(lines[3], lines[8]);
        QCOMPARE(lines[9], QString("Ten. Okay, I love you too. Now open a broker."));
        // After ten, further boops repeat the tenth line.
        QCOMPARE(lines[10], lines[9]);
        QCOMPARE(view.chartCard()->chart().title, QString("Boops received today"));
        // The boop chart's scale reads 11 after eleven boops.
        QCOMPARE(view.chartCard()->chart().scale, 11.0);

        // "Another" puts the boops away and moves on to the next chart.
        view.chartCard()->anotherButton()->click();
        // "Another" resets the boop count to zero.
        QCOMPARE(view.boops(), 0);
        QCOMPARE(view.chartIndex(), startIndex + 1);
        QCOMPARE(view.chartCard()->chart(), TessaronChart::ofIndex(startIndex + 1));
        // The next chart differs from the one shown before, unless the catalogue holds only one
        // chart.
        QVERIFY(!(view.chartCard()->chart() == before) || TessaronChart::catalogue().size() == 1);
        // With the boops put away, the bubble shows the greeting again.
        QCOMPARE(view.bubbleText(), QString("Afternoon. Any queue need a lawyer?"));
    }

    void favouritesGlideAndTheBubbleLeavesOnlyWithMotion()
    {
        AccessibilitySettings::instance().setReduceMotion(false);
        testing::ManualAnimationClock clock;
        auto app = stateWith({kafkaBroker("a"), kafkaBroker("b"), kafkaBroker("c")});
        ReceptionView view(app.get());
        view.resize(1020, 660);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTRY_COMPARE(view.columns(), 3);
        // Reads the translation of a card's TransformEffect, or a null point when the card has
        // none.
        const auto offset = [](const QWidget* card) {
            const auto* effect = qobject_cast<const TransformEffect*>(card->graphicsEffect());
            return effect ? QPointF(effect->transform().dx(), effect->transform().dy()) : QPointF();
        };

        // "c" becomes a regular: it slides from the third place to the first over 0.2 s, the others
        // one place on; cards at rest carry no effect.
        app->toggleFavorite(app->brokers().at(2).id);
        QCOMPARE(cardNames(view), (QStringList{"c", "a", "b"}));
        // "c" starts drawn more than 300 points to the right, where the third column was, and
        // slides left.
        QVERIFY(offset(view.cards()[0]).x() > 300);
        // "a" moves one place right, so it starts drawn left of its new spot.
        QVERIFY(offset(view.cards()[1]).x() < 0);
        // At 180 ms the slide has not finished.
        clock.advance(180);
        QVERIFY(!offset(view.cards()[0]).isNull());
        // At 210 ms in total it has, and every card has dropped its effect.
        clock.advance(30);
        for (const BrokerCard* card : view.cards())
            QVERIFY(!card->graphicsEffect());

        // A boop: the old bubble leaves as the new one arrives, and is gone once it has.
        view.boopButton()->click();
        // A boop keeps the old bubble as a leaving one while the new bubble comes in.
        QVERIFY(view.leavingBubble());
        clock.advance(1000);
        QVERIFY(!view.leavingBubble());

        // Under reduced motion the cards land at once; the bubble still fades out.
        AccessibilitySettings::instance().setReduceMotion(true);
        // Unmarking "a" puts it back among the non-favourites in stored order.
        app->toggleFavorite(app->brokers().at(0).id);
        QCOMPARE(cardNames(view), (QStringList{"a", "c", "b"}));
        // Under reduced motion no card gets an effect; each lands at once.
        for (const BrokerCard* card : view.cards())
            QVERIFY(!card->graphicsEffect());
        view.boopButton()->click();
        QVERIFY(view.leavingBubble());
        // The bubble still fades out, and is gone within 200 ms.
        clock.advance(200);
        QVERIFY(!view.leavingBubble());
    }

    void aLongSentenceShrinksThenIsCutAtThreeLines()
    {
        SpeechBubble shortOne("Boop noted.");
        // Short text keeps the full 12-point size on one line, 244 wide.
        QCOMPARE(shortOne.fittedSize(), 12.0);
        QCOMPARE(shortOne.lines().size(), 1);
        QCOMPARE(shortOne.sizeHint().width(), 244);

        SpeechBubble longer(QString("Objection. ").repeated(5).trimmed());
        QVERIFY(longer.lines().size() <= SpeechBubble::maxLines);
        // Text that fits within maxLines is not cut, so its last line has no ellipsis.
        QVERIFY(!longer.lines().last().endsWith(QChar(0x2026)));

        SpeechBubble endless(QString("Objection, your honour. ").repeated(20).trimmed());
        // Text too long even at 85% of 12 points stops shrinking there, is cut to maxLines and
        // ends with an ellipsis.
        QCOMPARE(endless.fittedSize(), 12.0 * 0.85);
        QCOMPARE(endless.lines().size(), SpeechBubble::maxLines);
        QVERIFY(endless.lines().last().endsWith(QChar(0x2026)));
    }

    void theOdometerFollowsTheTallies()
    {
        UserDefaults& store = UserDefaults::standard();
        // Both tallies start at zero, so the texts do not depend on earlier runs.
        store.setInteger(Prefs::messagesRead, 0);
        store.setInteger(Prefs::messagesDisturbed, 0);
        // The odometer reads the tallies through Preferences, so later changes to the store show
        // up with no refresh.
        Odometer odometer(Preferences::standard());
        // Tallies are padded with zeros to six digits.
        QCOMPARE(odometer.readText(), QString("000000"));
        QCOMPARE(odometer.closingLine(), QString("None of them noticed."));
        store.setInteger(Prefs::messagesDisturbed, 1);
        store.setInteger(Prefs::messagesRead, 1234567);
        QCOMPARE(odometer.disturbedText(), QString("000001"));
        // A tally of more than six digits is shown whole, not cut.
        QCOMPARE(odometer.readText(), QString("1234567"));
        // Any disturbed message changes the closing line.
        QCOMPARE(odometer.closingLine(), QString("The disturbed ones are RabbitMQ. I did warn you."));
        // A tally gone below zero (a damaged preference) reads as none, not "0000-5".
        store.setInteger(Prefs::messagesRead, -5);
        QCOMPARE(odometer.readText(), QString("000000"));
        store.setInteger(Prefs::messagesDisturbed, -5);
        QCOMPARE(odometer.disturbedText(), QString("000000"));
        QCOMPARE(odometer.closingLine(), QString("None of them noticed."));
        // digits() treats a negative number as zero, the same as the text methods.
        QCOMPARE(Odometer::digits(-5), QString("000000"));
    }
};

int main(int argc, char** argv)
{
    // Points D-Bus at a socket path that does not exist, so no session bus is reached during the
    // run.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    QApplication app(argc, argv);
    TestReceptionView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ReceptionView.moc"
