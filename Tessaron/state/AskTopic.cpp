/*
 * Builds a self-contained prompt about one topic from what the application observed, hands it to
 * the AI command-line tool chosen in the preferences, and reports the answer or a refusal. build
 * lays the prompt out in a fixed order: instructions, topic figures, consumer groups, the shape
 * verdict, sampled messages, and the question last. prompt calls build again with fewer messages
 * until the UTF-8 size fits maxPromptBytes. ask runs the finished prompt, and answer turns a
 * thrown failure into a refused outcome.
 */
#include "Tessaron/state/AskTopic.h"
#include "Tessaron/state/SessionText.h"
#include "TessaronCore/prefs/Preferences.h"

#include "VelkinAI/AIError.h"
#include "VelkinAI/AIProvider.h"
#include "VelkinAI/AIText.h"

#include <QStringList>

namespace tessaron {

namespace {

// Opens every prompt; rule 3 relies on the SHAPE COMPARISON section that build labels as computed
// by Tessaron and authoritative.
const char* const instructions =
    "You are helping a developer understand a Kafka topic inside Tessaron MQ, a Linux client. Answer the question "
    "from the evidence below and nothing else.\n\n"
    "Rules, in order of importance:\n"
    "1. If the evidence does not answer the question, say so plainly and say what would answer it. Never guess at "
    "message volume, timing, or a producer's intent.\n"
    "2. The sample is the tail of the topic, not the whole of it. Do not generalise about history you cannot see.\n"
    "3. Tessaron has already compared the shapes of these messages arithmetically; that result is given below as a "
    "fact. Do not contradict it or re-derive it.\n"
    "4. Be short. Three sentences unless asked for more. No preamble, no restating the question, no markdown headings.";

// Cuts a text that would otherwise grow the prompt without bound.
QString capped(const QString& text, int characters)
{
    // The ellipsis is added after cutting, so a capped text is one character longer than the
    // limit: a 250-character key capped at 200 comes out as 201 characters.
    return text.size() > characters ? text.left(characters) + QStringLiteral("\u2026") : text;
}

// The first four tags each give one fixed line. Any other tag goes to driftDetail, and if that has
// no value, no line is added at all.
QStringList verdictLines(const ShapeVerdict& verdict)
{
    QStringList lines;
    const ShapeVerdict::Case tag = verdict.tag();
    if (tag == ShapeVerdict::Case::notEnoughEvidence) {
        lines << QStringLiteral("only %1 readable messages \u2014 too few to call a pattern").arg(verdict.sampled());
    } else if (tag == ShapeVerdict::Case::consistent) {
        lines << QStringLiteral("all %1 sampled messages share one shape").arg(verdict.sampled());
    } else if (tag == ShapeVerdict::Case::noMajority) {
        lines << QStringLiteral("%1 different shapes across %2 messages, none a majority")
                     .arg(verdict.distinctShapes())
                     .arg(verdict.sampled());
    } else if (tag == ShapeVerdict::Case::nothingToCompare) {
        lines << QStringLiteral("nothing comparable \u2014 tombstones, binary, or non-object JSON");
    } else if (const std::optional<ShapeVerdict::Drift> drift = verdict.driftDetail()) {
        lines << QStringLiteral("%1 of %2 disagree with the majority shape")
                     .arg(drift->outlierCount())
                     .arg(drift->sampled);
        // Only the first five field differences are listed, so a drift with 9 differences gives
        // one summary line plus 5 field lines.
        const qsizetype considered = std::min<qsizetype>(5, drift->differences.size());
        for (qsizetype i = 0; i < considered; ++i) {
            const FieldDifference& d = drift->differences.at(i);
            const QString field = capped(d.field, AskTopic::maxKeyCharacters);
            // A difference with neither a majority nor an outlier value adds no line.
            if (!d.majority && d.outlier)
                lines << QStringLiteral("  %1: only present in the outliers, as %2").arg(field, d.outlier->rawValue());
            else if (d.majority && !d.outlier)
                lines << QStringLiteral("  %1: missing from the outliers, %2 in the rest")
                             .arg(field, d.majority->rawValue());
            else if (d.majority && d.outlier)
                lines << QStringLiteral("  %1: %2 in the outliers, %3 in the rest")
                             .arg(field, d.outlier->rawValue(), d.majority->rawValue());
        }
    }
    return lines;
}

QStringList messageLines(const Message& message, int excerpt)
{
    // The heading reads like p3@1042 key=orders-7 at=..., with the timestamp converted to UTC ISO
    // form, so the model can cite a message by partition and offset.
    QString heading = QStringLiteral("p%1@%2").arg(message.partition()).arg(message.offset());
    if (const auto key = message.keyString())
        heading += QStringLiteral(" key=") + capped(*key, AskTopic::maxKeyCharacters);
    if (message.timestamp())
        heading += QStringLiteral(" at=") + message.timestamp()->toUTC().toString(Qt::ISODate);
    QStringList lines{heading};

    const PayloadKind kind = message.payloadKind();
    // The tombstone and Avro checks come before the text check, so those payloads are described
    // rather than shown as text.
    if (kind.tag() == PayloadKind::tombstone) {
        lines << QStringLiteral("  <tombstone \u2014 this key is deleted>");
    } else if (kind.tag() == PayloadKind::avroConfluent) {
        // If no decode failure was recorded, the line says no Schema Registry is configured.
        // Either text is capped at the header limit.
        lines << QStringLiteral("  <Avro, schema %1, not decoded: %2>")
                     .arg(*kind.schemaID())
                     .arg(capped(message.decodeFailure() ? message.decodeFailure()->text()
                                                         : QStringLiteral("no Schema Registry configured"),
                                 AskTopic::maxHeaderCharacters));
    } else if (const auto text = message.payloadString()) {
        // Text payloads are cut to evidence.excerpt characters by AIText::truncated; other
        // payloads are described only by their byte count.
        lines << QStringLiteral("  ") + AIText::truncated(*text, excerpt);
    } else {
        lines << QStringLiteral("  <%1 bytes, not text>").arg(message.payload()->size());
    }
    const QList<Message::Header>& headers = message.headers();
    // At most six headers are shown per message. A header value that does not decode as UTF-8
    // appears as <binary> instead of its bytes.
    for (qsizetype i = 0; i < std::min<qsizetype>(6, headers.size()); ++i) {
        const std::optional<QString> value = decodeUtf8(headers[i].value);
        lines << QStringLiteral("  \u00b7 ") + capped(headers[i].name, AskTopic::maxKeyCharacters)
                + QStringLiteral(": ")
                + (value ? capped(*value, AskTopic::maxHeaderCharacters) : QStringLiteral("<binary>"));
    }
    return lines;
}

// sample counts messages from the newest; build indexes messages with it and does not check it
// against the list, so the caller clamps it first.
QString build(const QString& question, const AskTopic::Evidence& evidence, qsizetype sample)
{
    QStringList lines{QString::fromUtf8(instructions)};
    lines << QStringLiteral("\nTOPIC: ") + evidence.topic.name;
    lines << QStringLiteral("partitions: %1").arg(evidence.topic.partitions.size());
    lines << QStringLiteral("messages retained (not total ever produced): %1").arg(evidence.topic.retained());
    // The retained count is qualified when the broker is still counting or some partitions could
    // not be read.
    if (evidence.topic.figures() == Topic::Figures::counting)
        lines << QStringLiteral("that count is not complete: the broker has not counted it all yet");
    else if (evidence.topic.figures() == Topic::Figures::lowerBound)
        lines << QStringLiteral("that count is only a lower bound: some partitions' figures could not be read");
    if (evidence.topic.looksLikeDeadLetter())
        lines << QStringLiteral("named like a dead-letter queue");
    if (!evidence.groups.isEmpty()) {
        QStringList groups;
        qsizetype length = 0;
        // Each entry costs its own size plus 2 for the ", " joiner. When the next entry would pass
        // the budget, i is the first one left out, so with 50 groups and 30 that fit, the list
        // ends with "and 20 more".
        for (qsizetype i = 0; i < evidence.groups.size(); ++i) {
            const ConsumerGroup& g = evidence.groups[i];
            const QString entry =
                capped(g.id, AskTopic::maxKeyCharacters) + QStringLiteral(" (") + capped(g.state, 64) + u')';
            if (length + entry.size() > AskTopic::maxGroupListCharacters) {
                groups << QStringLiteral("and %1 more").arg(evidence.groups.size() - i);
                break;
            }
            length += entry.size() + 2;
            groups << entry;
        }
        lines << QStringLiteral("\nCONSUMER GROUPS: ") + groups.join(QStringLiteral(", "));
    } else if (evidence.groupsUnseen) {
        lines << QStringLiteral("\nCONSUMER GROUPS: could not be listed (unknown, not none)");
    }
    lines << QStringLiteral("\nSHAPE COMPARISON (computed by Tessaron, authoritative):");
    lines << verdictLines(evidence.verdict);
    // Reports how much of the read was kept, e.g. "12 of 40 read" when 40 messages were fetched.
    lines << QStringLiteral("\nSAMPLE (newest first, %1 of %2 read):").arg(sample).arg(evidence.messages.size());
    for (qsizetype i = 0; i < sample; ++i)
        lines << messageLines(evidence.messages[i], evidence.excerpt);
    lines << QStringLiteral("\nQUESTION: ") + question;
    return lines.join(u'\n');
}

} // namespace

QString AskTopic::prompt(const QString& question, const Evidence& evidence)
{
    const QString asked = capped(question, maxQuestionCharacters);
    // The requested size is clamped to [0, messages.size()]: -3 becomes 0, and 12 with only 5
    // messages read becomes 5.
    qsizetype sample = std::min<qsizetype>(std::max(evidence.sampleSize, 0), evidence.messages.size());
    QString text = build(asked, evidence, sample);
    // Long characters can still overflow one argument: give up the oldest sampled messages first.
    while (text.toUtf8().size() > maxPromptBytes && sample > 0)
        text = build(asked, evidence, --sample);
    // If even an empty sample overflows, the question is cut to 1000 characters and no messages
    // are sent.
    if (text.toUtf8().size() > maxPromptBytes)
        text = build(capped(asked, 1000), evidence, 0);
    return text;
}

QCoro::Task<QString> AskTopic::ask(QString question, Evidence evidence)
{
    const QString text = prompt(question, evidence);
    // The tool chosen in the settings, through the preferences table as every other reader.
    const AIProvider provider;
    // The backend comes from the aiProvider preference text; when it resolves to nothing, no
    // command is run and AIError::makeNoProvider is thrown.
    const std::optional<AICLI> cli =
        co_await AIProvider::resolveBackend(Preferences::standard().text(Pref::aiProvider));
    if (!cli)
        throw AIError::makeNoProvider();
    const QString answer = co_await provider.run(text, *cli);
    // Fences are stripped so the answer shows as plain text.
    co_return AIText::stripFences(answer);
}

QCoro::Task<AppOutcome> AskTopic::answer(QString question, Evidence evidence)
{
    // An empty answer after the try block means one of the catches ran and filled refusal.
    std::optional<QString> answer;
    LocalText refusal;
    // Not `attempt`: an assistant's failure is told in its own words in the language in force, which
    // a captured error would lose for the `what()` of construction.
    try {
        answer = co_await AskTopic::ask(question, evidence);
    } catch (const AIError& error) {
        // An AIError supplies its own description. Any other std::exception is put into words by
        // errorSaid.
        refusal = error.errorDescription();
    } catch (const std::exception& error) {
        refusal = errorSaid(error);
    }
    // Done carries the stripped answer; Refused carries the failure text collected above.
    co_return answer ? AppOutcome::makeDone(*answer) : AppOutcome::makeRefused(refusal);
}

} // namespace tessaron
