/*
 * Qt Test cases that drive a BrokerFormSheet with the keyboard and mouse against an AppState built
 * on a FakeFactory, then check what the sheet, the state, the brokers file and the keyring hold
 * afterwards. Before each test, init deletes the brokers file and any folder at that path, and
 * makes a fresh factory whose Kafka fake lists one topic. cleanup drops the language preference.
 * present() puts the broker under edit before it builds and opens the sheet, so the sheet starts
 * with something to edit. Motion stays reduced except in the fade test. Tests that store secrets
 * first check that a keyring can be reached.
 */
#include "support/Keyring.h"
#include "TessaronCore/prefs/Prefs.h"
#include "support/SessionFakes.h"

#include "Tessaron/reception/BrokerFormLogic.h"
#include "Tessaron/reception/BrokerFormSheet.h"
#include "Tessaron/reception/ConfirmSheet.h"
#include "Tessaron/reception/FormCard.h"
#include "Tessaron/kit/SlamStamp.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinInfra/keychain/Keychain.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/ManualAnimationClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tessaron;
using testing::keyringReachable;
using namespace tessaron::fakes;

namespace {

// A new random id makes each call a distinct broker that is not yet on file. Only the SASL
// mechanism is set; every other field keeps Broker's defaults.
Broker newBroker()
{
    Broker b;
    b.id = QUuid::createUuid();
    b.saslMechanism = "PLAIN";
    return b;
}

// Tests delete this path to start clean, and one of them puts a folder here so that writing the
// file fails.
QString brokersPath() { return AppSupport::url(AppState::brokersFileName); }

// Replaces the field's whole text the way a person would: focus the edit, select everything, then
// type over the selection.
void type(FormField* field, const QString& text)
{
    field->edit()->setFocus();
    field->edit()->selectAll();
    // An empty string cannot be typed, so one Backspace deletes the selection instead. The
    // passphrase test uses this to empty a field it has just typed into.
    if (text.isEmpty())
        QTest::keyClick(field->edit(), Qt::Key_Backspace);
    else
        QTest::keyClicks(field->edit(), text);
}

} // namespace

// Each slot gets its own AppState over m_clients, so brokers saved in one test reach the next only
// through the brokers file, and init deletes that file.
class TestBrokerFormSheet : public QObject {
    Q_OBJECT
private:
    // Tests set listed topics, errors and gates on its kafka fake, and read lastClientKey to see
    // what a connection was given.
    std::shared_ptr<FakeFactory> m_clients;

    // The sheet reads the broker under edit from the state, so setEditing must come before
    // construction. Destroying the returned pointer deletes the sheet, which one test does before
    // an answer arrives.
    std::unique_ptr<BrokerFormSheet> present(AppState& app, const Broker& broker)
    {
        app.setEditing(broker);
        auto sheet = std::make_unique<BrokerFormSheet>(&app);
        sheet->open();
        return sheet;
    }

private slots:
    // With motion reduced, sections show and hide at once, so tests can check visibility right
    // after a click. The fade test turns motion on and then back off.
    void initTestCase() { AccessibilitySettings::instance().setReduceMotion(true); }

    // The folder removal undoes aFailedSaveKeepsTheFormOpenWithTheReason in case it stopped
    // halfway. With no file, a new AppState holds only its default broker, named "Local".
    void init()
    {
        QFile::remove(brokersPath());
        QDir(brokersPath()).removeRecursively();
        m_clients = std::make_shared<FakeFactory>();
        // One listed topic is what makes a successful test read "It answered. One topic."
        m_clients->kafka->listed = QList<Topic>{topic("orders")};
    }

    // Only the language test sets this preference, but removing it after every test keeps the
    // others in English.
    void cleanup() { UserDefaults::standard().remove(Prefs::language); }

    void returnSavesOnlyWhenSavingIsPossible()
    {
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        // A null forget button means none was created, not just a hidden one.
        QVERIFY(!sheet->forgetButton()); // a new broker has nothing to forget
        QVERIFY(!sheet->saveButton()->isEnabled());
        QVERIFY(!sheet->testButton()->isEnabled());
        // With an empty name and address, Return leaves the sheet open and saves nothing.
        QTest::keyClick(sheet->nameField()->edit(), Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        QCOMPARE(app.brokers().size(), 1); // the default broker only

        type(sheet->nameField(), "orders");
        type(sheet->addressField(), "localhost:9092");
        // QTRY keeps processing events until the save button's enabled state catches up with the
        // typed text.
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        // SASL without a user name may not be saved: Return does nothing.
        QTest::mouseClick(sheet->securityButtons()[2], Qt::LeftButton);
        QVERIFY(!sheet->saveButton()->isEnabled());
        QTest::keyClick(sheet->addressField()->edit(), Qt::Key_Return);
        QVERIFY(sheet->isVisible());
        type(sheet->userField(), "svc");
        QTest::keyClick(sheet->userField()->edit(), Qt::Key_Return);
        // A save closes the sheet, appends the broker after the default one and clears what the
        // state has under edit.
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(app.brokers().last().name, QString("orders"));
        QCOMPARE(app.brokers().last().username, QString("svc"));
        QVERIFY(!app.editing());
    }

    void tabRunsThroughWhatCanBeSeen()
    {
        AppState app(m_clients);
        // With no security, the credentials and TLS sections stay hidden, so Tab must skip past
        // them.
        auto sheet = present(app, app.brokers().first()); // Kafka, no security
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        sheet->addressField()->edit()->setFocus();
        QList<QWidget*> stops;
        // Five Tab presses from the address field, recording each widget that takes focus.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget();
        }
        // The four ways in, then the Schema Registry: no stop on a hidden field.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stops[i], static_cast<QWidget*>(sheet->securityButtons()[i]));
        QCOMPARE(stops[4], static_cast<QWidget*>(sheet->registryField()->edit()));
        for (QWidget* stop : stops)
            QVERIFY(stop->isVisible());
        // The keyboard moved the focus, so the focused control draws its ring.
        QVERIFY(sheet->testAttribute(Qt::WA_KeyboardFocusChange));
    }

    void aLanguageSwitchRedrawsTheFormKeepingWhatIsTyped()
    {
        // The test starts in English so it has a known hint to compare against once the language
        // changes.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        type(sheet->nameField(), "orders");
        QTest::mouseClick(sheet->securityButtons()[2], Qt::LeftButton);
        type(sheet->userField(), "svc");
        type(sheet->passwordField(), "s3cret");
        const QString english = sheet->passwordField()->hint();

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // The language change reaches the open sheet through the event loop, so the test waits
        // until the hint differs from the English one.
        QTRY_VERIFY(sheet->passwordField()->hint() != english);
        // L10n::t now translates into Portuguese, so these comparisons check the redrawn texts
        // against the current translation, not against fixed strings.
        QCOMPARE(sheet->passwordField()->hint(), L10n::t("Goes to your keyring, never to a file."));
        QCOMPARE(sheet->windowTitle(), L10n::t("New broker."));
        QVERIFY(sheet->isVisible());
        // What was typed and chosen stays, and so does the field in use.
        QCOMPARE(sheet->nameField()->edit()->text(), QString("orders"));
        QCOMPARE(sheet->userField()->edit()->text(), QString("svc"));
        QCOMPARE(sheet->passwordField()->edit()->text(), QString("s3cret"));
        QVERIFY(sheet->credentialsSection()->isVisibleTo(sheet.get()));
        // The password edit was the last one typed into, and it must still have focus after the
        // redraw.
        QCOMPARE(sheet->focusWidget(), sheet->passwordField()->edit());

        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(sheet->passwordField()->hint(), english);
        // Saving keeps the typed password in the keyring.
        REQUIRE_KEYRING();
        type(sheet->addressField(), "localhost:9092");
        // Name, address, SASL and user are all set, so Return on any field saves.
        QTest::keyClick(sheet->addressField()->edit(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(app.brokers().last().username, QString("svc"));
    }

    // A change to a broker whose tab is open: the foot says the tab keeps its earlier settings,
    // and saving changes the file only.
    void anOpenBrokersFormSaysItsTabKeepsItsEarlierSettings()
    {
        AppState app(m_clients);
        const Broker opened = app.brokers().first();
        // Opening the broker starts a session that holds its own copy of the broker.
        app.open(opened);
        auto sheet = present(app, opened);
        QVERIFY(!sheet->openTabNote()->isVisible());
        type(sheet->addressField(), "localhost:9093");
        // Typing is enough to show the note; nothing has been saved yet.
        QVERIFY(sheet->openTabNote()->isVisible());
        QTest::keyClick(sheet->addressField()->edit(), Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        // A second AppState reads the brokers file back, which proves the new address was written.
        QCOMPARE(AppState(m_clients).brokers().first().bootstrap, QString("localhost:9093"));
        // The session still holds the broker as it was opened, not the saved edit.
        QCOMPARE(app.sessions().first()->broker(), opened);
        // Edited again as on file: the tab still lacks it, until it is closed.
        auto again = present(app, app.brokers().first());
        // The broker on file now differs from the one in the open tab, so the note shows before
        // any typing.
        QVERIFY(again->openTabNote()->isVisible());
        app.close(opened.id);
        // Closing the tab hides the note on the sheet that is still open, with no edit in between.
        QVERIFY(!again->openTabNote()->isVisible());
    }

    void escapeCancelsAndStoresNothing()
    {
        AppState app(m_clients);
        const Broker local = app.brokers().first();
        auto sheet = present(app, local);
        type(sheet->nameField(), "renamed");
        // Escape goes to the sheet itself, not to a field, and closes it without saving.
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        QVERIFY(!app.editing());
        QCOMPARE(app.brokers().first().name, QString("Local"));
        // The default broker exists only in memory until something is saved, so after a cancel
        // there is still no file.
        QVERIFY(!QFile::exists(brokersPath()));
    }

    void aFailedSaveKeepsTheFormOpenWithTheReason()
    {
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        type(sheet->nameField(), "orders");
        type(sheet->addressField(), "localhost:9092");
        // A folder where the file should be: the write fails whoever runs the test.
        QVERIFY(QDir().mkpath(brokersPath()));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QVERIFY(sheet->isVisible());
        QVERIFY(app.editing());
        // isHidden is checked rather than isVisible because the label's own flag is what the sheet
        // sets.
        QVERIFY(!sheet->refusalLabel()->isHidden());
        // The reason shown names the file that could not be written.
        QVERIFY(sheet->refusalLabel()->text().contains("brokers.json"));
        QCOMPARE(app.brokers().size(), 1);

        // The same sheet retries once the folder is gone: a failed save must not leave it unable
        // to save.
        QVERIFY(QDir(brokersPath()).removeRecursively());
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(app.brokers().last().name, QString("orders"));
        QVERIFY(!app.editing());
    }

    void forgetAsksFirstThenForgetsTheBrokerAndItsSecrets()
    {
        // Whether the keyring can be reached decides whether a password is saved, and whether its
        // removal is checked at the end.
        const bool keyring = keyringReachable();
        AppState app(m_clients);
        Broker sasl = app.brokers().first();
        sasl.security = BrokerSecurity::saslPlaintext;
        sasl.username = "svc";
        // syncWait runs the save to completion, and QVERIFY expects a falsy result from it. The
        // password is passed only when a keyring can take it.
        QVERIFY(!syncWait(app.save(sasl, keyring ? std::optional<QString>("pw") : std::nullopt)));
        auto sheet = present(app, sasl);
        // The unsaved name must not show in the confirmation: its title uses the name on file.
        type(sheet->nameField(), "typed name");

        QTest::mouseClick(sheet->forgetButton(), Qt::LeftButton);
        ConfirmSheet* confirmation = sheet->confirmation();
        QVERIFY(confirmation);
        QVERIFY(confirmation->title().contains("Local")); // the saved name
        // Return on the confirmation does not act as confirm, so a stray keypress cannot delete a
        // broker.
        QTest::keyClick(confirmation, Qt::Key_Return);    // Return does not forget
        QCOMPARE(app.brokers().size(), 1);
        QVERIFY(confirmation->isVisible());
        QTest::keyClick(confirmation, Qt::Key_Escape);
        // Escape closes only the confirmation. The sheet and the broker both stay.
        QTRY_VERIFY(!sheet->confirmation());
        QVERIFY(sheet->isVisible());
        QCOMPARE(app.brokers().size(), 1);

        QTest::mouseClick(sheet->forgetButton(), Qt::LeftButton);
        confirmation = sheet->confirmation();
        QVERIFY(confirmation);
        // Clicking the confirm button is the only way shown here that forgets the broker.
        confirmation->confirmButton()->click();
        QTRY_VERIFY(!sheet->isVisible());
        // The default broker was the only one, so the list is now empty.
        QVERIFY(app.brokers().isEmpty());
        QVERIFY(!app.editing());
        // The secrets leave the keyring on its own worker, after the sheet has closed.
        if (keyring)
            QTRY_VERIFY(!Keychain(AppState::keychainService).get(AppState::passwordAccount(sasl.id)));
    }

    void filesAreChosenAsAbsolutePathsAndCancellingKeepsThem()
    {
        AppState app(m_clients);
        Broker tls = app.brokers().first();
        tls.security = BrokerSecurity::ssl;
        auto sheet = present(app, tls);
        QStringList titles;
        std::optional<QString> answer;
        // A fake chooser stands in for a file dialog. It records each title and calls back only
        // when an answer is set, so a cleared answer works like a cancelled dialog.
        sheet->setFileChooser([&](const QString& title, std::function<void(const QString&)> chosen) {
            titles << title;
            if (answer)
                chosen(*answer);
        });
        // SSL security shows the TLS section as soon as the sheet opens.
        QVERIFY(!sheet->tlsSection()->isHidden());
        answer = "/etc/pki/ca.pem";
        QTest::mouseClick(sheet->caButton(), Qt::LeftButton);
        QCOMPARE(titles, QStringList{"Choose a certificate authority"});
        QCOMPARE(sheet->model()->caPath(), QString("/etc/pki/ca.pem"));
        answer.reset(); // cancelled
        // No callback comes, so the path chosen before is kept.
        QTest::mouseClick(sheet->caButton(), Qt::LeftButton);
        QCOMPARE(sheet->model()->caPath(), QString("/etc/pki/ca.pem"));

        answer = "/home/dev/reader.crt";
        QTest::mouseClick(sheet->certificateButton(), Qt::LeftButton);
        // Only the certificate is set so far; the passphrase field appears once a key is chosen
        // too.
        QVERIFY(sheet->passphraseField()->isHidden()); // a certificate without its key
        answer = "/home/dev/reader.key";
        QTest::mouseClick(sheet->keyButton(), Qt::LeftButton);
        QVERIFY(!sheet->passphraseField()->isHidden());
        // assembledBroker builds the broker that a save would write, so the chosen key path must
        // end up in it.
        QCOMPARE(sheet->model()->assembledBroker().clientKeyPath, QString("/home/dev/reader.key"));
    }

    void theKeyPassphraseIsKeptLikeThePassword()
    {
        REQUIRE_KEYRING();
        Keychain keyring(AppState::keychainService);
        AppState app(m_clients);
        Broker tls = app.brokers().first();
        tls.security = BrokerSecurity::ssl;
        tls.clientCertPath = "/c.pem";
        tls.clientKeyPath = "/k.pem";
        // The passphrase is stored under an account built from the broker id, separate from the
        // password account.
        const QString account = AppState::clientKeyAccount(tls.id);

        auto sheet = present(app, tls);
        QVERIFY(!sheet->passphraseField()->isHidden());
        type(sheet->passphraseField(), "open sesame");
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(keyring.get(account), std::optional<QString>("open sesame"));

        // Blank keeps it; opening the broker hands it to the connection.
        sheet = present(app, tls);
        // The passphrase field is left blank, so saving keeps the stored value rather than erasing
        // it.
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(keyring.get(account), std::optional<QString>("open sesame"));
        app.open(tls);
        // Opening the broker reads the passphrase from the keyring and passes it to the client
        // factory; QTRY waits for that.
        QTRY_COMPARE(m_clients->lastClientKey, std::optional<QString>("open sesame"));
        app.close(tls.id);

        // Typed and emptied again removes it.
        sheet = present(app, tls);
        type(sheet->passphraseField(), "x");
        // Typing and then emptying the field marks the passphrase as cleared, which a field never
        // touched does not.
        type(sheet->passphraseField(), "");
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        QVERIFY(!keyring.get(account));

        // A broker that no longer uses a client certificate loses it.
        QVERIFY(!syncWait(app.save(tls, std::nullopt, QString("again"))));
        QCOMPARE(keyring.get(account), std::optional<QString>("again"));
        sheet = present(app, tls);
        // After the switch to the first security option, the save removes the stored passphrase as
        // well.
        QTest::mouseClick(sheet->securityButtons()[0], Qt::LeftButton);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->isVisible());
        QVERIFY(!keyring.get(account));
    }

    void aTestAnswerNeverReachesAClosedForm()
    {
        AppState app(m_clients);
        auto sheet = present(app, app.brokers().first());
        // Holding the "topics" gate keeps the fake from answering the topic listing until release.
        std::shared_ptr<Gate> gate = m_clients->kafka->gates.hold("topics");
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QVERIFY(sheet->model()->testing());
        QVERIFY(!sheet->testButton()->isEnabled());
        // Closing while the test is still running must stop it and clear the broker under edit.
        sheet->reject();
        QVERIFY(!app.editing());
        QVERIFY(!sheet->model()->testing());
        gate->release();
        // The wait gives a late answer time to arrive. It must not set a result on the closed
        // form.
        QTest::qWait(20);
        QVERIFY(!sheet->model()->testResult());

        // Deleted before the answer: nothing reaches it.
        m_clients->kafka->gates = Gates();
        gate = m_clients->kafka->gates.hold("topics");
        sheet = present(app, app.brokers().first());
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        // The sheet is deleted while its test is pending, and releasing the gate afterwards must
        // not reach it.
        sheet.reset();
        gate->release();
        QTest::qWait(20);

        // An open form shows its answer.
        m_clients->kafka->gates = Gates();
        sheet = present(app, app.brokers().first());
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->model()->testResult());
        QCOMPARE(sheet->testLine()->text(), QString("It answered. One topic."));
    }

    // In the smallest window and the default one the form scrolls, and the test's outcome grows its
    // card below the button: once the answer is laid out, the whole card is in view, stamp and
    // reason included, as the person scrolled only as far as the button.
    void theTestsOutcomeIsBroughtIntoView()
    {
        AppState app(m_clients);
        // A refusal with a long reason makes the outcome card tall enough to go past the fold.
        m_clients->kafka->topicsError =
            KafkaError::credentialsRefused(-195,
                                           "listing topics: the broker refused the user name or password "
                                           "(SASL authentication error: Authentication failed during "
                                           "authentication due to invalid credentials)");
        // The two window sizes, the smallest and the default, both need scrolling.
        for (const QSize window : {QSize(820, 520), QSize(1020, 660)}) {
            QWidget host;
            host.resize(window);
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            app.setEditing(app.brokers().first());
            // Parented to the host window and deleted when closed, so a raw pointer is enough and
            // each loop pass gets a fresh sheet.
            auto* sheet = new BrokerFormSheet(&app, &host);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            auto* body = sheet->findChild<QScrollArea*>("formScroll");
            QWidget* card = sheet->testButton()->parentWidget();
            // True only if the widget's whole rectangle, mapped into the viewport, lies inside the
            // viewport.
            const auto inView = [body](const QWidget* w) {
                return body->viewport()->rect().contains(QRect(w->mapTo(body->viewport(), QPoint()), w->size()));
            };
            // Wait until layout has made the form taller than its viewport.
            QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
            // Scrolled just far enough to reach the button, at the fold.
            body->verticalScrollBar()->setValue(0);
            // Zero margins scroll just far enough for the button to touch the bottom edge, which
            // leaves the card below it out of view.
            body->ensureWidgetVisible(sheet->testButton(), 0, 0);
            QVERIFY(!inView(card));
            QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
            QTRY_VERIFY(sheet->model()->testResult());
            // The failure message names the window size that broke.
            QTRY_VERIFY2(inView(card), qPrintable(QString("%1x%2").arg(window.width()).arg(window.height())));
            // A while later, the stamp landed and every line wrapped: still in view.
            QTest::qWait(100);
            QVERIFY(inView(card));
            // Closing deletes the sheet before the host goes out of scope.
            sheet->close();
        }
    }

    void aRefusalIsStampedAsOneAndAChangeTakesTheStampAway()
    {
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        type(sheet->nameField(), "orders");
        type(sheet->addressField(), "localhost:9092");
        QTest::mouseClick(sheet->securityButtons()[2], Qt::LeftButton);
        type(sheet->userField(), "svc");
        // Reads the accessible name of the first SlamStamp under the sheet; an empty string means
        // no stamp is shown.
        const auto stamp = [&]() -> QString {
            const QList<SlamStamp*> stamps = sheet->findChildren<SlamStamp*>();
            return stamps.isEmpty() ? QString() : stamps.first()->accessibleName();
        };

        // The broker answered and turned the password away: not silence.
        m_clients->kafka->topicsError =
            KafkaError::credentialsRefused(-195, "listing topics: the broker refused the user name or password");
        // credentialsRefused means the broker answered and refused, which is stamped differently
        // from getting no answer.
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QTRY_VERIFY(sheet->model()->testResult());
        QCOMPARE(stamp(), QString("REFUSED"));
        QCOMPARE(sheet->testLine()->text(), QString("Somebody's home, but they won't let you in."));
        // A plain KafkaError is treated as no answer at all.
        m_clients->kafka->topicsError = KafkaError(-195, "listing topics: broker transport failure");
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QTRY_COMPARE(stamp(), QString("NO ANSWER"));
        QCOMPARE(sheet->testLine()->text(), QString("Nobody answered. No dramatic conclusions."));

        // An answer vouches for what it was asked: a new mechanism takes it away, a new name does not.
        m_clients->kafka->topicsError.reset();
        QTest::mouseClick(sheet->testButton(), Qt::LeftButton);
        QTRY_COMPARE(stamp(), QString("ANSWERED"));
        type(sheet->nameField(), "orders, renamed");
        // The name is not part of what the test asked, so renaming keeps the answer.
        QCOMPARE(stamp(), QString("ANSWERED"));
        // Choosing another mechanism changes what was tested. The result, the stamp and the
        // outcome line all go back to the untested state.
        QTest::mouseClick(sheet->mechanismButtons()[1], Qt::LeftButton);
        QVERIFY(!sheet->model()->testResult());
        QCOMPARE(stamp(), QString());
        QCOMPARE(sheet->testLine()->text(),
                 QString("Nothing is read in this step. He only checks that somebody is home."));
    }

    void rabbitMQHasNoRegistryCard()
    {
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        QVERIFY(!sheet->registryCard()->isHidden());
        // The second kind button is RabbitMQ. It hides the registry card and shows the vhost
        // field.
        QTest::mouseClick(sheet->kindButtons()[1], Qt::LeftButton);
        QVERIFY(sheet->registryCard()->isHidden());
        QVERIFY(!sheet->vhostField()->isHidden());
        // The fourth security option shows the credentials section, so the mechanism row can be
        // checked there.
        QTest::mouseClick(sheet->securityButtons()[3], Qt::LeftButton);
        QVERIFY(!sheet->credentialsSection()->isHidden());
        // isVisibleTo checks against the sheet, so the answer holds even if the sheet itself is
        // not on screen.
        QVERIFY(!sheet->mechanismButtons().first()->isVisibleTo(sheet.get())); // no mechanism on RabbitMQ
        QTest::mouseClick(sheet->kindButtons()[0], Qt::LeftButton);
        QVERIFY(sheet->mechanismButtons().first()->isVisibleTo(sheet.get()));
    }

    void sectionsFadeInAndOutWithAChangeOfSecurity()
    {
        // Motion is on and a manual clock drives the animations, so time moves only on advance().
        AccessibilitySettings::instance().setReduceMotion(false);
        testing::ManualAnimationClock clock;
        AppState app(m_clients);
        auto sheet = present(app, newBroker());
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        QWidget* credentials = sheet->credentialsSection();
        QVERIFY(credentials->isHidden());
        QTest::mouseClick(sheet->securityButtons()[2], Qt::LeftButton);
        QVERIFY(!credentials->isHidden());
        // While it fades in, the section carries a graphics effect.
        QVERIFY(credentials->graphicsEffect()); // fading in
        clock.advance(210);
        // 210 ms covers the whole fade, after which the effect is removed.
        QVERIFY(!credentials->graphicsEffect());
        // Going back, it stays while it fades out and is then gone.
        QTest::mouseClick(sheet->securityButtons()[0], Qt::LeftButton);
        clock.advance(150);
        // 150 ms into the fade out, the section is still shown.
        QVERIFY(!credentials->isHidden());
        clock.advance(60);
        // At 210 ms in total the fade has ended and the section is hidden.
        QVERIFY(credentials->isHidden());
        // Motion is reduced again, both for the last check and for any test that runs after this
        // one.
        AccessibilitySettings::instance().setReduceMotion(true);
        QTest::mouseClick(sheet->securityButtons()[2], Qt::LeftButton);
        QVERIFY(!credentials->isHidden());
        QVERIFY(!credentials->graphicsEffect());
    }
};

TESSARON_KEYRING_TEST_MAIN(QApplication, TestBrokerFormSheet)

#include "tst_BrokerFormSheet.moc"
