// The broker chapter against the mock Kafka cluster and the private RabbitMQ node.
#include "TessaronCore/prefs/Prefs.h"
#include "support/Keyring.h"
#include "support/SessionFakes.h"
#include "support/MockKafkaCluster.h"

#include "Tessaron/intro/WelcomeConnection.h"
#include "Tessaron/reception/BrokerFormSheet.h"
#include "Tessaron/reception/FormCard.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/storage/AppSupport.h"
#include "VelkinInfra/prefs/UserDefaults.h"
#include "VelkinInfra/keychain/Keychain.h"
#include "VelkinUI/AccessibilitySettings.h"
#include "VelkinUI/KitButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tessaron;
using testing::keyringReachable;

namespace {

// The brokers file that AppState reads and writes, resolved under AppSupport; tests delete it for
// a fresh start and, in one case, turn it into a folder so the write fails.
QString brokersPath() { return AppSupport::url(AppState::brokersFileName); }

// Counts the entries of the top-level JSON array in the brokers file. A file that cannot be opened
// counts as 0, and so does one that is not a JSON array, because QJsonDocument::array() is then
// empty.
int brokersOnFile()
{
    QFile file(brokersPath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QJsonDocument::fromJson(file.readAll()).array().size());
}

// Selecting all first makes the keystrokes replace the field's text rather than add to it. For
// example, an address field holding "localhost:9092" ends as "localhost:9093" after typing that,
// not the two joined.
void type(FormField* field, const QString& text)
{
    field->edit()->setFocus();
    field->edit()->selectAll();
    QTest::keyClicks(field->edit(), text);
}

// The spy is set up before the click so that a testFinished sent during the click is not lost.
// Returns false if the wait times out, or if the test ended without leaving a result.
bool test(WelcomeConnection& page)
{
    QSignalSpy done(&page, &WelcomeConnection::testFinished);
    QTest::mouseClick(page.testButton(), Qt::LeftButton);
    // Scripted clients may answer before the click returns.
    return page.testing() ? done.wait(20000) : page.result().has_value();
}

} // namespace

// QtTest runs each private slot as one test and runs init before each of them.
class TestIntroBroker : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // With motion reduced, widgets take their final state at once, so the checks need not wait
        // out animations.
        AccessibilitySettings::instance().setReduceMotion(true);
        // Both a file and a folder are cleared, because aFailedSaveShowsTheRefusal leaves a folder
        // at this path. Either one left behind would change what later tests count on file.
        QFile::remove(brokersPath());
        QDir(brokersPath()).removeRecursively();
    }

    void kafkaTestEditAndSave()
    {
        testing::MockKafkaCluster cluster(1);
        cluster.createTopic("orders", 1);
        cluster.createTopic("payments", 1);
        AppState app;
        WelcomeConnection page(&app, std::nullopt);
        page.show();
        // With nothing typed yet, the test button is disabled.
        QVERIFY(!page.testButton()->isEnabled());
        // The spaces around the name stay in the field (see the check after the language switch)
        // but not in the saved broker, whose name is "mock".
        type(page.nameField(), "  mock  ");
        type(page.addressField(), cluster.bootstrap());
        QVERIFY(test(page));
        QVERIFY(page.result() && page.result()->isAnswered());
        QVERIFY(page.result()->topics() >= 2);
        QVERIFY(!page.saveButton()->isHidden());

        // An edit clears the answer and the save button.
        QTest::keyClick(page.nameField()->edit(), Qt::Key_X);
        // Typing one key is enough to drop the answer. Backspace then restores the text but not
        // the answer, so the fields are tested again before saving.
        QVERIFY(!page.result());
        QVERIFY(page.saveButton()->isHidden());
        QTest::keyClick(page.nameField()->edit(), Qt::Key_Backspace);
        QVERIFY(test(page));

        // A language switch redraws the chapter in place: what is typed and the answer stay.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("pt"));
        // QTRY polls because the redraw need not finish inside setString.
        QTRY_COMPARE(page.saveButton()->text(), QStringLiteral("Salvar este broker"));
        QCOMPARE(page.nameField()->edit()->text(), QStringLiteral("  mock  "));
        QVERIFY(page.result() && page.result()->isAnswered());
        // L10n::t is called while Portuguese is active, so the expected line is the Portuguese
        // text with the current topic count.
        QCOMPARE(page.resultLine()->text(),
                 L10n::t("It answered. %d topics or queues found.", page.result()->topics()));
        // English is restored so the save texts below compare in English. This class's init does
        // not reset the language.
        UserDefaults::standard().setString(Prefs::language, QStringLiteral("en"));
        QTRY_COMPARE(page.saveButton()->text(), QStringLiteral("Save this broker"));

        QSignalSpy saved(&page, &WelcomeConnection::brokerSaved);
        // The count is taken just before saving, so the checks are relative to whatever AppState
        // already holds.
        const qsizetype before = app.brokers().size();
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(app.brokers().size(), before + 1);
        QCOMPARE(brokersOnFile(), int(before + 1));
        QCOMPARE(app.brokers().last().name, QStringLiteral("mock"));
        // The saved entry carries the id of the broker that was tested, not a new one.
        QCOMPARE(app.brokers().last().id, page.tested()->id);
        QCOMPARE(page.resultLine()->text(), QStringLiteral("On file. Welcome to the firm."));
        QVERIFY(page.saveButton()->isHidden());
        // Calling save directly after a save is a no-op: the count stays at before + 1.
        page.saveTestedBroker(); // saved already: nothing more
        QCOMPARE(app.brokers().size(), before + 1);
    }

    void aRefusedTestShowsTheReasonAndNoSave()
    {
        AppState app;
        WelcomeConnection page(&app, std::nullopt);
        page.show();
        // Port 1 on the loopback address normally refuses connections, so the test ends with a
        // result but no answer.
        type(page.addressField(), "127.0.0.1:1");
        QVERIFY(test(page));
        QVERIFY(page.result() && !page.result()->isAnswered());
        QVERIFY(!page.result()->reason().isEmpty());
        QVERIFY(page.saveButton()->isHidden());
    }

    // The gate holds the fake's topics call open, so the answer can be released only after the
    // fields have changed. The page has no parent, so it can be deleted by hand while an answer is
    // still pending.
    void aLateAnswerForChangedFieldsIsDropped()
    {
        auto clients = std::make_shared<fakes::FakeFactory>();
        clients->kafka->listed = QList<Topic>{fakes::topic("orders")};
        auto gate = clients->kafka->gates.hold("topics");
        AppState app(clients);
        auto* page = new WelcomeConnection(&app, std::nullopt);
        type(page->addressField(), "localhost:9092");
        QTest::mouseClick(page->testButton(), Qt::LeftButton);
        QVERIFY(page->testing());
        type(page->addressField(), "localhost:9093");
        // The answer that comes back now belongs to "localhost:9092", which is no longer in the
        // field, so the page ends with no result.
        gate->release();
        QTRY_VERIFY(!page->testing());
        QVERIFY(!page->result());

        // The page left before its answer: the answer goes nowhere.
        auto late = clients->kafka->gates.hold("topics");
        QTest::mouseClick(page->testButton(), Qt::LeftButton);
        QVERIFY(page->testing());
        delete page;
        // qWait lets the released answer be delivered after the page is gone. The test passes if
        // nothing touches the deleted page.
        late->release();
        QTest::qWait(50);
    }

    void aFailedSaveShowsTheRefusal()
    {
        auto clients = std::make_shared<fakes::FakeFactory>();
        // The fake lists one topic, so the test is answered without any network.
        clients->kafka->listed = QList<Topic>{fakes::topic("orders")};
        AppState app(clients);
        WelcomeConnection page(&app, std::nullopt);
        type(page.addressField(), "localhost:9092");
        QVERIFY(test(page));
        // A folder where the file should be: the write fails whoever runs the test.
        QVERIFY(QDir().mkpath(brokersPath()));
        QSignalSpy saved(&page, &WelcomeConnection::brokerSaved);
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!page.saveRefusal().isEmpty());
        QCOMPARE(saved.size(), 0);
        QVERIFY(!page.savedBroker());
        QVERIFY(page.resultLine()->text() != QStringLiteral("On file. Welcome to the firm."));
        // The refusal text replaces the welcome line in the result line.
        QCOMPARE(page.resultLine()->text(), page.saveRefusal());
        // The folder is removed so that later tests can write the file again.
        QVERIFY(QDir(brokersPath()).removeRecursively());
    }

    void theFullFormNestsAndAdoptsWhatItSaved()
    {
        auto clients = std::make_shared<fakes::FakeFactory>();
        AppState app(clients);
        const qsizetype before = app.brokers().size();
        QDialog host;
        // The page is parented to the host dialog so the check below can tell whether the form
        // opens on the host or on the page.
        auto* page = new WelcomeConnection(&app, std::nullopt, &host);
        host.show();
        page->setKind(BrokerKind::rabbitmq);
        type(page->addressField(), "localhost:15672");
        QTest::mouseClick(page->formButton(), Qt::LeftButton);
        QVERIFY(page->brokerForm());
        // The full form opens on the page's parent, not on the page. It copies the address that
        // was typed and starts with the RabbitMQ user "guest".
        QCOMPARE(page->brokerForm()->parentWidget(), &host);
        QCOMPARE(page->brokerForm()->addressField()->edit()->text(), QStringLiteral("localhost:15672"));
        QCOMPARE(page->brokerForm()->userField()->edit()->text(), QStringLiteral("guest"));
        // Cancelling changes nothing.
        QTest::mouseClick(page->brokerForm()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->brokerForm());
        QVERIFY(!page->savedBroker());
        QCOMPARE(app.brokers().size(), before);
        // After a cancel, AppState is left out of editing mode.
        QVERIFY(!app.editing());

        QTest::mouseClick(page->formButton(), Qt::LeftButton);
        QVERIFY(page->brokerForm());
        // save() is called directly; the form closes itself, and the page adopts the broker that
        // was just stored.
        page->brokerForm()->save();
        QTRY_VERIFY(!page->brokerForm());
        QCOMPARE(app.brokers().size(), before + 1);
        QVERIFY(page->savedBroker());
        QCOMPARE(page->savedBroker()->id, app.brokers().last().id);
    }

    void rabbitMQAgainstTheRealNode()
    {
        const QString url = qEnvironmentVariable("TESSARON_TEST_RABBITMQ_URL");
        // Runs only when both a node URL and a keyring are available; otherwise the test is
        // skipped.
        if (url.isEmpty() || !keyringReachable())
            QSKIP("no RabbitMQ node or keyring (run through scripts/services/run-with-services.sh)");
        AppState app;
        WelcomeConnection page(&app, std::nullopt);
        page.show();
        // Index 1 of the kind buttons is RabbitMQ, which is what fills in the "guest" user checked
        // next.
        QTest::mouseClick(page.kindButtons().at(1), Qt::LeftButton);
        type(page.addressField(), url);
        QCOMPARE(page.userField()->edit()->text(), QStringLiteral("guest"));
        type(page.passwordField(), qEnvironmentVariable("TESSARON_TEST_RABBITMQ_PASSWORD"));
        QVERIFY(test(page));
        // On failure, the node's reason is printed, or an empty text if there was no result.
        QVERIFY2(page.result() && page.result()->isAnswered(),
                 qPrintable(page.result() ? page.result()->reason() : ""));
        const qsizetype before = app.brokers().size();
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QTRY_VERIFY(page.savedBroker());
        QCOMPARE(app.brokers().size(), before + 1);
        QCOMPARE(brokersOnFile(), int(before + 1));
        // The password is stored in the keychain under an account made from the broker's id.
        // Reading it back must give the password that was typed.
        Keychain keychain(AppState::keychainService);
        QCOMPARE(keychain.get(AppState::passwordAccount(app.brokers().last().id)),
                 std::optional<QString>(qEnvironmentVariable("TESSARON_TEST_RABBITMQ_PASSWORD")));
        // The saved broker is removed so that the real node's entry does not remain in the brokers
        // list.
        app.remove(app.brokers().last());

        // A wrong password is refused with the node's reason.
        WelcomeConnection wrong(&app, std::nullopt);
        wrong.setKind(BrokerKind::rabbitmq);
        type(wrong.addressField(), url);
        type(wrong.passwordField(), "not-the-password");
        QVERIFY(test(wrong));
        // A wrong password counts as refused, which is its own outcome, and it hides the save
        // button just as an unanswered test does.
        QVERIFY(wrong.result() && wrong.result()->isRefused());
        QVERIFY(wrong.saveButton()->isHidden());
    }
};

TESSARON_KEYRING_TEST_MAIN(QApplication, TestIntroBroker)

#include "tst_IntroBroker.moc"
