/*
 * Builds the sheet that moves a consumer group's committed offsets on one topic, on top of
 * WritingSheet's reason field, footer and write machinery. Each edit of the target, each click of
 * "The beginning", each change of the session's topics and each language change ends in refresh.
 * Refresh asks ResetLogic for the scope line, the three warnings and whether "Move it" is enabled.
 * While the sheet is shown, a timer asks the session to reload the topic's ends every endsInterval
 * milliseconds, with only one request out at a time. Move hands a copy of the chosen group, topic,
 * offset and reason to write, which runs resetOffsets on the session.
 */
#include "Tessaron/actions/ResetOffsetsSheet.h"

#include "Tessaron/actions/ActionButtons.h"
#include "Tessaron/actions/ActionPage.h"
#include "Tessaron/actions/ActionStyle.h"
#include "Tessaron/kit/FormHeading.h"
#include "Tessaron/actions/Slap.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/PlainButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaron {

using namespace ActionStyle;

namespace {

// Reads the text of a warning row through its child QLabel named "text". A row hidden under its
// parent reads as empty, so callers see only what is on screen.
QString textOf(QWidget* holder)
{
    if (!holder->isVisibleTo(holder->parentWidget()))
        return {};
    auto* words = holder->findChild<QLabel*>(QStringLiteral("text"));
    return words ? words->text() : QString();
}

// Expects `holder` to carry a QLabel named "text", as every symbolLabel row and the group-state
// row built below do. An empty text hides the whole row.
void setWarning(QWidget* holder, const QString& text)
{
    holder->findChild<QLabel*>(QStringLiteral("text"))->setText(text);
    holder->setVisible(!text.isEmpty());
}

} // namespace

ResetOffsetsSheet::ResetOffsetsSheet(ConsumerGroup group, std::optional<Topic> topic, AppState*, BrokerSession* session,
                                     QWidget* parent)
    : WritingSheet(L10n::t("Move the record"), ResetLogic::subtitle(group), true, session, parent)
    , m_group(std::move(group))
    , m_topic(std::move(topic))
{
    ActionPage* sheetPage = page();
    QVBoxLayout* content = sheetPage->content();
    const QColor tint = accent();

    m_resumeHeading = new FormHeading(QString(), 1, tint, sheetPage);
    content->addWidget(m_resumeHeading);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_target = new QLineEdit(sheetPage);
    styleField(m_target, true);
    row->addWidget(m_target);
    m_beginning =
        new KitButton(QString(), std::make_unique<PlainButtonStyle>(KitFont::font(11, QFont::Medium), tint), sheetPage);
    m_beginning->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_beginning);
    row->addStretch(1);
    content->addLayout(row);

    m_scope = label(QString(), KitFont::font(10.5), white(0.45), sheetPage, true);
    content->addWidget(m_scope);
    m_negative =
        symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), warningOrange(), 10.5, sheetPage);
    content->addWidget(m_negative);
    m_pastEnd =
        symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), warningOrange(), 10.5, sheetPage);
    content->addWidget(m_pastEnd);
    m_beforeStart =
        symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), warningOrange(), 10.5, sheetPage);
    content->addWidget(m_beforeStart);

    // The group-state row always gets a child QLabel named "text", so that textOf and retranslate
    // can find it in either case. Only a non-empty group gets the Slap counter, so m_slap stays
    // null for an empty group.
    if (ResetLogic::groupIsEmpty(m_group)) {
        m_state = symbolLabel(QStringLiteral("checkmark.seal.fill"), QString(), allClearGreen(), 10.5, sheetPage);
    } else {
        m_state = new QWidget(sheetPage);
        auto* stateRow = new QHBoxLayout(m_state);
        stateRow->setContentsMargins(0, 0, 0, 0);
        stateRow->setSpacing(7);
        m_slap = new Slap(12, 0, warningOrange(), m_state);
        stateRow->addWidget(m_slap, 0, Qt::AlignTop);
        auto* words = label(QString(), KitFont::font(10.5), warningOrange(), m_state, true);
        words->setObjectName(QStringLiteral("text"));
        stateRow->addWidget(words, 1);
    }
    content->addWidget(m_state);

    addReason(2);
    addFooter();
    retranslate();

    // clear() in the button handler below also lands here when the field held text. In that case
    // m_fromBeginning comes out true either way.
    connect(m_target, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty field is what the sheet opens on and what its placeholder names: each partition's start.
        m_fromBeginning = text.isEmpty();
        refresh();
        edited();
    });
    connect(m_beginning, &QAbstractButton::clicked, this, [this] {
        // The handler repeats refresh and edited itself because clear() on an already empty field
        // emits no textChanged.
        m_fromBeginning = true;
        m_target->clear();
        refresh();
        edited();
    });
    connect(moveButton(), &QAbstractButton::clicked, this, &ResetOffsetsSheet::move);
    if (session) {
        // Without a topic of its own the sheet follows the workspace's.
        connect(session, &BrokerSession::topicsChanged, this, &ResetOffsetsSheet::refresh);
        connect(session, &BrokerSession::selectedTopicChanged, this, &ResetOffsetsSheet::refresh);
    }
    // Only runs while the sheet is visible: showEvent starts it and hideEvent stops it.
    m_ends = new QTimer(this);
    m_ends->setInterval(endsInterval);
    connect(m_ends, &QTimer::timeout, this, &ResetOffsetsSheet::refreshEnds);
    // Tab order follows the form top to bottom, then goes Cancel before "Move it".
    setTabOrder(m_target, m_beginning);
    setTabOrder(m_beginning, reasonField());
    setTabOrder(reasonField(), cancelButton());
    setTabOrder(cancelButton(), moveButton());
    m_target->setFocus();
    refresh();
}

void ResetOffsetsSheet::retranslate()
{
    WritingSheet::retranslate();
    setTitles(L10n::t("Move the record"), ResetLogic::subtitle(m_group));
    m_resumeHeading->setText(L10n::t("Resume from"));
    m_target->setAccessibleName(L10n::t("Resume from"));
    // Said as what the field is for: without a description of its own a screen reader says the
    // placeholder there, which reads like the field's value.
    m_target->setAccessibleDescription(
        L10n::t("The offset each partition resumes from; left empty, each partition's start"));
    m_beginning->setText(L10n::t("The beginning"));
    m_target->setPlaceholderText(L10n::t("Each partition's start"));
    // Wide enough for the placeholder whole (the field's padding, frame and Qt's own margin).
    m_target->setFixedWidth(
        std::max(120, m_target->fontMetrics().horizontalAdvance(m_target->placeholderText()) + 2 * (9 + 1 + 2) + 4));
    m_state->findChild<QLabel*>(QStringLiteral("text"))->setText(ResetLogic::groupStateLine(m_group));
    setReasonTexts(L10n::t("Replaying after the consumer fix"));
    setFooterTexts(L10n::t("This makes a real consumer group reprocess."), L10n::t("Move it"), L10n::t("Moving…"));
    // The scope and the warnings are composed by refresh.
    refresh();
}

std::optional<Topic> ResetOffsetsSheet::effectiveTopic() const
{
    // Starts from the topic the sheet was opened with; a missing session leaves it as handed over.
    std::optional<Topic> given = m_topic;
    // The topic handed over when the sheet opened, with its partitions as the session last listed
    // them: the ends move while the sheet is open.
    if (given && session()) {
        for (const Topic& listed : session()->topics()) {
            if (listed.name == given->name) {
                given = listed;
                break;
            }
        }
    }
    // ResetLogic::effectiveTopic decides between the given topic and the session's current one;
    // with no session it gets only the given topic.
    return ResetLogic::effectiveTopic(given, session() ? session()->currentTopic() : std::nullopt);
}

void ResetOffsetsSheet::showEvent(QShowEvent* event)
{
    WritingSheet::showEvent(event);
    // Asks at once on show instead of waiting a full interval for the first tick.
    refreshEnds();
    m_ends->start();
}

void ResetOffsetsSheet::hideEvent(QHideEvent* event)
{
    m_ends->stop();
    WritingSheet::hideEvent(event);
}

void ResetOffsetsSheet::refreshEnds()
{
    BrokerSession* open = session();
    const std::optional<Topic> topic = effectiveTopic();
    // Skips the request when there is no session or connection, when the topics are still loading,
    // when there is no topic, or when an earlier request has not come back yet.
    if (!open || !open->connection() || open->isLoadingTopics() || !topic || m_askingEnds)
        return;
    // Only this topic's ends, not the whole listing; the session publishes them with the topics and
    // refresh follows topicsChanged.
    m_askingEnds = true;
    // The lambda captures nothing; its arguments are copied into the coroutine frame. The QPointer
    // guards the sheet, which may be destroyed before refreshCounts returns. Only a sheet that
    // still exists has its flag cleared.
    startDetached([](QPointer<ResetOffsetsSheet> sheet, QPointer<BrokerSession> open, QString name) -> QCoro::Task<> {
        co_await open->refreshCounts(name);
        if (sheet)
            sheet->m_askingEnds = false;
    }(this, open, topic->name));
}

bool ResetOffsetsSheet::canMove() const
{
    // A group the sheet says the move will be refused for is not offered the move.
    return ResetLogic::groupIsEmpty(m_group)
        && ResetLogic::canMove(m_target->text(), effectiveTopic(), reasonField()->text(), isWorking(), m_fromBeginning);
}

QString ResetOffsetsSheet::pastEndText() const { return textOf(m_pastEnd); }
QString ResetOffsetsSheet::beforeStartText() const { return textOf(m_beforeStart); }
QString ResetOffsetsSheet::negativeText() const { return textOf(m_negative); }
QString ResetOffsetsSheet::groupStateText() const { return textOf(m_state); }

// The topic is read again on each call so that the warnings judge the partitions as last listed by
// the session.
void ResetOffsetsSheet::refresh()
{
    const std::optional<Topic> topic = effectiveTopic();
    const QString target = m_target->text();
    m_scope->setText(ResetLogic::scopeLine(topic, m_fromBeginning));
    // Each warning row hides itself when ResetLogic returns an empty text for it.
    setWarning(m_negative, ResetLogic::negativeRefusal(target));
    setWarning(m_pastEnd, ResetLogic::pastEndWarning(ResetLogic::pastEnd(topic, target)));
    setWarning(m_beforeStart, ResetLogic::beforeStartWarning(ResetLogic::beforeStart(topic, target)));
    // Enabling is decided after the warnings, from the same field text and topic.
    moveButton()->setEnabled(canMove());
}

void ResetOffsetsSheet::move()
{
    const std::optional<Topic> topic = effectiveTopic();
    // No target: each partition's own start, which the session reads when it moves.
    const std::optional<int64_t> target = m_fromBeginning ? std::nullopt : ResetLogic::parseTarget(m_target->text());
    // An unparsable field also yields no target. The guard checks m_fromBeginning, so text that
    // does not parse is never sent as a move to each partition's start.
    if (!canMove() || !topic || (!m_fromBeginning && !target))
        return;
    // Everything the write needs is copied into the lambda at the click, so later edits to the
    // fields do not change the write already sent.
    write([group = m_group.id, chosen = *topic, offset = target, reason = reasonField()->text()](
              BrokerSession& session) { return session.resetOffsets(group, chosen, offset, reason); });
}

void ResetOffsetsSheet::struck(int strikes)
{
    // m_slap is null when the group was empty as the sheet was built.
    if (m_slap)
        m_slap->setCount(strikes);
}

} // namespace tessaron
