// The action sheets in their states, over a session of a fake Kafka broker.
#include "ScreenShooter.h"

#include "Tessaron/actions/AskSheet.h"
#include "Tessaron/actions/OutcomeBlock.h"
#include "Tessaron/actions/PayloadEditor.h"
#include "Tessaron/actions/ProduceSheet.h"
#include "Tessaron/actions/ResetOffsetsSheet.h"
#include "Tessaron/state/BrokerSession.h"
#include "support/SessionFakes.h"
#include "TessaronCore/model/Message.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace tessaron {

namespace {

using namespace fakes;

// Forwards the name and the list of pairs unchanged to topic(); orders.events gets three pairs and
// payments.settled one.
Topic sized(const QString& name, QList<std::pair<int64_t, int64_t>> marks) { return topic(name, marks); }

// Every message lands on orders.events partition 1 under key order-48213, with a timestamp one
// second per offset past a fixed base: offset 7 is the base plus 7000 ms.
Message jsonMessage(int64_t offset, const QByteArray& payload)
{
    return Message(QStringLiteral("orders.events"), 1, offset, QByteArray("order-48213"), payload,
                   Message::utcMoment(1765270000000 + offset * 1000),
                   {{QStringLiteral("content-type"), "application/json"}});
}

} // namespace

// Shots depend on order: the session must be connected with its topics listed before any sheet is
// built, and clients->writer is swapped between steps to decide whether the next file or move is
// held, filed or refused.
void shootActions(ScreenShooter& shooter)
{
    // Shared with the session, so a writer installed here later is the one the next sheet's file()
    // or move() uses.
    auto clients = std::make_shared<FakeFactory>();
    auto held = std::make_shared<HeldWriter>();
    clients->kafka->listed = QList<Topic>{sized("orders.events", {{1200, 48210}, {0, 51877}, {0, 47302}}),
                                          sized("payments.settled", {{0, 880}})};
    // Twenty messages at offsets 0 to 19: i = 7 gives orderId A-48207 and total 26.5, which is the
    // message the produce sheet copies below.
    QList<Message> held1;
    for (int i = 0; i < 20; ++i)
        held1.append(jsonMessage(i,
                                 QStringLiteral("{\"orderId\":\"A-%1\",\"total\":%2,\"currency\":\"EUR\"}")
                                     .arg(48200 + i)
                                     .arg(19.5 + i)
                                     .toUtf8()));
    // Held under the same topic and partition that jsonMessage stamps, so selecting orders.events
    // below has these twenty to load.
    clients->kafka->held[QStringLiteral("orders.events")][1] = held1;
    // These two groups are the ones the reset sheets below are opened on.
    clients->kafka->listedGroups =
        QList<ConsumerGroup>{{QStringLiteral("billing-service"), QStringLiteral("Stable"), false},
                             {QStringLiteral("fraud-scorer"), QStringLiteral("Empty"), false}};
    Broker broker = kafkaBroker(QStringLiteral("orders-prod"));
    BrokerSession session(broker, std::nullopt, std::nullopt, std::nullopt, clients);
    bool connected = false;
    // The coroutine is started at once and only advances while the event loop runs, which
    // waitUntil below provides; `session` and `connected` outlive it because the wait holds this
    // frame.
    [](BrokerSession& s, bool& done) -> QCoro::Task<> {
        co_await s.connectBroker();
        done = true;
    }(session, connected);
    // Times out after the default 3000 ms and goes on regardless; the shots after it then show an
    // unconnected session.
    waitUntil([&] { return connected && session.topicsListed(); });

    // Produce: empty (nothing selected), filled (a corrected copy), working, filed, refused.
    {
        // No source message, so the sheet starts empty; each sheet sits in its own block so it is
        // destroyed before the next is built.
        ProduceSheet sheet(std::nullopt, nullptr, &session);
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("empty"), &sheet);
    }
    session.setSelectedTopic(QStringLiteral("orders.events"));
    // Selecting the topic starts a load; the copy below needs the loaded messages in the session.
    waitUntil([&] { return !session.isLoadingMessages() && !session.messages().isEmpty(); });
    const Message source = jsonMessage(
        7, "{\n  \"orderId\": \"A-48207\",\n  \"total\": 26.5,\n  \"currency\": \"EUR\",\n  \"lines\": 3\n}");
    {
        ProduceSheet sheet(source, nullptr, &session);
        sheet.reasonField()->setText(QStringLiteral("Total was off by the shipping fee; replaying for billing"));
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("filled"), &sheet);
        // The held writer keeps the produce pending until its gate is released, so the "working"
        // shot catches the sheet mid-write.
        clients->writer = held;
        sheet.file();
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("working"), &sheet);
        held->gate->release();
        waitUntil([&] { return sheet.outcome().has_value(); });
        // Passing the outcome block makes the audit also check that the block lies within what the
        // sheet shows.
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("filed"), &sheet, sheet.outcomeBlock());
        // A fresh writer with a produce error makes the second file() end refused.
        clients->writer = std::make_shared<FakeWriter>();
        clients->writer->produceError =
            KafkaError(29, LocalText::of("%@: the request failed", LocalText::of("producing to %@", "orders.events")),
                       QStringLiteral("Broker: Topic authorization failed"));
        sheet.file();
        // The sheet still holds the "filed" outcome from before, so waiting only for an outcome
        // would pass at once; waiting for one that is not done catches the refusal.
        waitUntil([&] { return sheet.outcome() && !sheet.outcome()->isDone(); });
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("refused"), &sheet, sheet.outcomeBlock());
    }
    {
        // Over the smallest window: the sheet fits it, and the outcome is scrolled into view.
        QWidget window;
        // The sheet is parented to this window and opened window-modal, so it is fitted over an
        // 820 by 520 window and must scroll its outcome into view.
        window.resize(820, 520);
        window.show();
        ProduceSheet sheet(source, nullptr, &session, &window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.open();
        sheet.reasonField()->setText(QStringLiteral("Total was off by the shipping fee; replaying for billing"));
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("filled-820x520"), &sheet);
        clients->writer = std::make_shared<FakeWriter>();
        sheet.file();
        waitUntil([&] { return sheet.outcome().has_value(); });
        // Lets entrances and the scroll to the outcome come to rest before the picture.
        restFor(800);
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("filed-820x520"), &sheet, sheet.outcomeBlock());
        // Sets an uncertain outcome directly, without going through a writer.
        sheet.conclude(AppOutcome::makeUncertain(
            QStringLiteral("No answer from the broker within 30 s after the message went out: it may be on "
                           "orders.events already.")));
        restFor(800);
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("uncertain-820x520"), &sheet, sheet.outcomeBlock());
    }
    {
        // The length is given because the bytes begin with zeros, which would end a C string at
        // its first byte.
        Message avro(QStringLiteral("payments.settled"), 0, 12, std::nullopt, QByteArray("\x00\x00\x00\x00\x07\x02", 6),
                     std::nullopt, {});
        avro.setDecoded(Message::Decoded{7, "{\"amount\":1250,\"currency\":\"EUR\"}", std::nullopt});
        ProduceSheet sheet(avro, nullptr, &session);
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("avro"), &sheet);
    }

    // Indexes 0 to 2 are used below, so the list must hold at least three texts.
    const QStringList hostile = testing::FaceAudit::hostileTexts();
    {
        // A copy of a message whose key, header and payload look like markup: each stays text.
        const Message copy(QStringLiteral("orders.events"), 1, 9, hostile.at(0).toUtf8(), hostile.at(1).toUtf8(),
                           std::nullopt, {{hostile.at(0), hostile.at(2).toUtf8()}});
        ProduceSheet sheet(copy, nullptr, &session);
        sheet.reasonField()->setText(hostile.at(0));
        shooter.shoot(QStringLiteral("produce"), QStringLiteral("hostile"), &sheet);
        // The group's name and state both carry hostile text, along with the reason.
        ResetOffsetsSheet reset(ConsumerGroup{hostile.at(0), hostile.at(1), false}, std::nullopt, nullptr, &session);
        reset.reasonField()->setText(hostile.at(1));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("hostile"), &reset);
        AskSheet ask(nullptr, &session);
        ask.setTool({AskLogic::Tool::named, hostile.at(1)});
        ask.questionField()->setPlainText(hostile.at(0));
        // Every hostile text at once, one per line, as the answer shown.
        ask.present(AppOutcome::makeDone(hostile.join(QLatin1Char('\n'))), false, 1);
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("hostile"), &ask);
    }

    // Reset: empty, filled, warnings, working, filed, refused.
    const ConsumerGroup billing{QStringLiteral("billing-service"), QStringLiteral("Stable"), false};
    const ConsumerGroup fraud{QStringLiteral("fraud-scorer"), QStringLiteral("Empty"), false};
    {
        // The target is filled but not the reason, which the "empty" state names; the reason is
        // added for "filled".
        ResetOffsetsSheet sheet(fraud, std::nullopt, nullptr, &session);
        sheet.targetField()->setText(QStringLiteral("1500"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("empty"), &sheet);
        sheet.reasonField()->setText(QStringLiteral("Replaying after the consumer fix"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("filled"), &sheet);
        // Held again, so the move is pictured pending until the gate is released.
        auto writer = std::make_shared<HeldWriter>();
        clients->writer = writer;
        sheet.move();
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("working"), &sheet);
        writer->gate->release();
        waitUntil([&] { return sheet.outcome().has_value(); });
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("filed"), &sheet, sheet.outcomeBlock());
    }
    {
        ResetOffsetsSheet sheet(billing, std::nullopt, nullptr, &session);
        // Three targets on one sheet, 0, then 50000 with a reason, then -1, give the warning
        // states named in each shot.
        sheet.targetField()->setText(QStringLiteral("0"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("warnings-before-start"), &sheet);
        sheet.targetField()->setText(QStringLiteral("50000"));
        sheet.reasonField()->setText(QStringLiteral("Skip the poison batch"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("warnings"), &sheet);
        sheet.targetField()->setText(QStringLiteral("-1"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("negative"), &sheet);
    }
    {
        // Idle when the sheet opened; a consumer joined before the commit.
        ResetOffsetsSheet sheet(fraud, std::nullopt, nullptr, &session);
        // Shown here rather than by shoot(), so the move runs on a visible sheet before the first
        // shot of it.
        sheet.show();
        sheet.targetField()->setText(QStringLiteral("48000"));
        sheet.reasonField()->setText(QStringLiteral("Skip the poison batch"));
        clients->writer = std::make_shared<FakeWriter>();
        // The move fails as groupInUse with code 25, the refusal the "refused" shot records.
        clients->writer->moveError = KafkaWriting::MoveError(KafkaWriting::MoveFailure::groupInUse, 25,
                                                             "The coordinator is not aware of this member.");
        sheet.move();
        waitUntil([&] { return sheet.outcome().has_value(); });
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("refused"), &sheet, sheet.outcomeBlock());
    }

    {
        QWidget window;
        window.resize(820, 520);
        window.show();
        // Over the smallest window again, with the warnings from a 50000 target on the Stable
        // group.
        ResetOffsetsSheet sheet(billing, std::nullopt, nullptr, &session, &window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.open();
        sheet.targetField()->setText(QStringLiteral("50000"));
        sheet.reasonField()->setText(QStringLiteral("Skip the poison batch"));
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("warnings-820x520"), &sheet);
        // Concluded directly, as the produce sheet was, to picture the uncertain outcome at this
        // size.
        sheet.conclude(AppOutcome::makeUncertain(
            QStringLiteral("The offset commit timed out: billing-service may be at 50000 on orders.events already.")));
        restFor(800);
        shooter.shoot(QStringLiteral("reset"), QStringLiteral("uncertain-820x520"), &sheet, sheet.outcomeBlock());
    }

    {
        QWidget window;
        window.resize(820, 520);
        window.show();
        // Parented and opened over an 820 by 520 window like the other small-window sheets, with
        // an answer long enough to wrap.
        AskSheet sheet(nullptr, &session, &window);
        sheet.setTool({AskLogic::Tool::named, QStringLiteral("Claude Code")});
        sheet.open();
        sheet.present(AppOutcome::makeDone(QStringLiteral(
                          "Nothing here looks malformed: all 20 messages share one shape (orderId, total, currency). "
                          "The key order-48213 repeats on every message, so they all land on partition 1.")),
                      false, 1);
        restFor(800);
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("opinion-820x520"), &sheet);
    }

    // Ask: empty, filled, thinking, with an opinion and with none.
    {
        AskSheet sheet(nullptr, &session);
        sheet.setTool({AskLogic::Tool::named, QStringLiteral("Claude Code")});
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("empty"), &sheet);
        sheet.questionField()->setPlainText(QStringLiteral("Why would a consumer reject these?"));
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("filled"), &sheet);
        // No outcome and the flag set gives the thinking state; the next two calls replace it with
        // a done answer and then a refusal on the same sheet.
        sheet.present(std::nullopt, true, 0);
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("thinking"), &sheet);
        sheet.present(AppOutcome::makeDone(QStringLiteral(
                          "Nothing here looks malformed: all 20 messages share one shape (orderId, total, currency), "
                          "and the totals are plain numbers. A consumer that rejects them most likely expects "
                          "\"total\" as a string or in cents — check its schema against the producer's.\n\n"
                          "The key order-48213 repeats on every message, so they all land on partition 1.")),
                      false, 1);
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("opinion"), &sheet);
        sheet.present(AppOutcome::makeRefused(QStringLiteral("AI CLI failed: Invalid API key · Please run /login")),
                      false, 2);
        shooter.shoot(QStringLiteral("ask"), QStringLiteral("no-opinion"), &sheet);
    }
}

} // namespace tessaron
