/*
 * Builds the case-notes page for the session's selected topic: a heading with the verdict word and
 * ruling, a card of disagreeing messages when the verdict is drift, the key-spread card, and a
 * closing hint. refresh rebuilds every widget and runs on four session signals, on a language
 * change and once at construction. While the page is explicitly hidden, refresh only marks it
 * stale, and event() rebuilds it when it is shown again. Each disagreeing message is a link that
 * sets the session's selected message.
 */
#include "Tessaron/casework/TopicNotes.h"

#include "Tessaron/kit/LanguageChange.h"
#include "Tessaron/casework/CaseworkStyle.h"
#include "Tessaron/casework/NotesLogic.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaron {

using namespace CaseworkStyle;

namespace {

// One disagreeing message as a link that selects it.
CaseLink* messageLink(BrokerSession* session, const Message& message, int exhibit, const std::optional<QString>& hint)
{
    auto* link = new CaseLink();
    link->setObjectName(QStringLiteral("messageLink"));
    // A missing session counts as a topic, not a queue, so the place text is kept.
    const QString place = NotesLogic::placeText(message, session && session->broker().kind == BrokerKind::rabbitmq);
    // For a queue the place is empty and the spoken name is the key alone.
    link->setAccessibleName(place.isEmpty() ? NotesLogic::keyText(message)
                                            : NotesLogic::keyText(message) + QLatin1Char(' ') + place);
    QHBoxLayout* row = link->row();
    auto* number =
        label(QString::number(exhibit), KitFont::font(9, QFont::Black, FontDesign::monospaced), warningOrange());
    // A fixed width with right alignment keeps exhibit numbers of different lengths lined up.
    number->setFixedWidth(18);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number);
    auto* key = new ElidedLabel(NotesLogic::keyText(message),
                                KitFont::font(11, QFont::DemiBold, FontDesign::monospaced), withOpacity(ink(), 0.85));
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(key, 0);
    if (!place.isEmpty())
        line->addWidget(label(place, KitFont::font(9.5, QFont::Normal, FontDesign::monospaced), muted()));
    line->addStretch(1);
    // The hint goes beneath the key, not beside it: on a narrow pane it would take the key's room and
    // leave the key shortened past reading.
    auto* lines = new QVBoxLayout();
    lines->setSpacing(2);
    lines->addLayout(line);
    if (hint)
        lines->addWidget(label(*hint, KitFont::font(9, QFont::DemiBold, FontDesign::rounded), warningOrange()));
    row->addLayout(lines, 1);
    auto* arrow = new SymbolView(QStringLiteral("arrow.right"), 9, withOpacity(warningOrange(), 0.5));
    row->addWidget(arrow);
    link->seal();
    // Hover brightens the key and the arrow to full opacity and returns them to their resting
    // opacity when it ends.
    link->onHover([key, arrow](bool hovering) {
        key->setColor(withOpacity(ink(), hovering ? 1.0 : 0.85));
        arrow->setColor(withOpacity(warningOrange(), hovering ? 1.0 : 0.5));
    });
    // The id is copied out so the click handler does not hold on to the message.
    const QString id = message.id();
    // A guarded pointer: a click after the session is gone does nothing.
    QPointer<BrokerSession> target(session);
    QObject::connect(link, &QAbstractButton::clicked, link, [target, id] {
        if (target)
            target->setSelectedMessage(id);
    });
    return link;
}

} // namespace

TopicNotes::TopicNotes(AppState* app, BrokerSession* session, QWidget* parent)
    : CaseworkPage(parent)
    , m_app(app)
    , m_session(session)
{
    // A Tab stop of its own, so the keyboard can scroll it: it says what it is when reached.
    setAccessibleName(loc("Case notes"));
    setObjectName(QStringLiteral("topicNotes"));
    // Any of these four changes rebuilds the whole page.
    for (auto signal : {&BrokerSession::shapeVerdictChanged, &BrokerSession::messagesChanged,
                        &BrokerSession::selectedTopicChanged, &BrokerSession::topicsChanged})
        connect(session, signal, this, &TopicNotes::refresh);
    refresh();
    LanguageChange::onChange(this, [this] { refresh(); });
}

bool TopicNotes::event(QEvent* event)
{
    // Sent on being shown again, whether or not the window is on screen yet.
    if (event->type() == QEvent::ShowToParent && m_stale)
        refresh();
    return CaseworkPage::event(event);
}

void TopicNotes::refresh()
{
    // Only a page hidden by an explicit hide call defers its rebuild. One that has never been
    // explicitly shown or hidden still rebuilds at once.
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        m_stale = true;
        return;
    }
    m_stale = false;
    // Every widget below goes into the column returned by fresh, with 14 spacing and 18 margins.
    QVBoxLayout* column = fresh(14, QMargins(18, 18, 18, 18));
    // Without a session nothing is added after fresh.
    if (!m_session)
        return;
    const BrokerSession& session = *m_session;
    const ShapeVerdict& verdict = session.shapeVerdict();
    const QList<Message>& messages = session.messages();
    const std::optional<Topic> topic = session.currentTopic();

    auto* heading = new QVBoxLayout();
    heading->setSpacing(9);
    heading->addWidget(new Eyebrow(loc("CASE NOTES")));
    // No current topic leaves the title's name empty.
    heading->addWidget(new ScreenTitle(topic ? topic->name : QString(), NotesLogic::verdictWord(verdict), 22));
    auto* ruling = label(NotesLogic::shapeVerdictSentence(verdict, messages, session.broker()), KitFont::font(12.5),
                         withOpacity(ink(), 0.85), true);
    ruling->setObjectName(QStringLiteral("ruling"));
    heading->addWidget(ruling);
    column->addLayout(heading);

    if (verdict.tag() == ShapeVerdict::Case::drift) {
        auto* card = new CaseCard(loc("THE ONES THAT DISAGREE"), warningOrange());
        card->setObjectName(QStringLiteral("disagreeCard"));
        const QList<Message> outliers = NotesLogic::outliers(verdict, messages);
        // The exhibit number is the message's place among all messages read, not among the
        // outliers: outliers at indices 4 and 9 show 5 and 10. Only the first link carries the
        // "Start here" hint.
        for (qsizetype i = 0; i < outliers.size(); ++i)
            card->addWidget(messageLink(m_session, outliers[i], NotesLogic::exhibitNumber(outliers[i], messages),
                                        i == 0 ? std::optional<QString>(loc("Start here")) : std::nullopt));
        if (const auto more = NotesLogic::outliersMoreLine(verdict)) {
            auto* line = label(*more, KitFont::font(10.5), muted(), true);
            line->setObjectName(QStringLiteral("moreLine"));
            card->addWidget(line);
        }
        column->addWidget(card);
    }

    // Without a topic the estimate gets no partitions to weight by.
    const NotesLogic::KeyCard keys = NotesLogic::keyCard(messages, topic ? topic->partitions : QList<Partition>(),
                                                         session.broker().kind == BrokerKind::rabbitmq);
    auto* sending = new CaseCard(keys.title, toneColor(keys.tone));
    sending->setObjectName(QStringLiteral("sendingCard"));
    // A sentence stands alone, replacing the rows, crowding line and footnote.
    if (keys.sentence) {
        sending->addWidget(label(*keys.sentence, KitFont::font(11.5), muted(), true));
    } else {
        for (const NotesLogic::KeyCard::Row& entry : keys.rows) {
            auto* row = new QHBoxLayout();
            row->setSpacing(8);
            row->addWidget(new ElidedLabel(entry.key, KitFont::font(11, QFont::Normal, FontDesign::monospaced),
                                           withOpacity(ink(), 0.85)));
            row->addStretch(1);
            row->addWidget(label(entry.seen, KitFont::font(9.5, QFont::Normal, FontDesign::monospaced),
                                 withOpacity(muted(), 0.8)));
            auto* percent = label(entry.percent, KitFont::font(10.5, QFont::DemiBold, FontDesign::monospaced),
                                  entry.hot ? warningOrange() : withOpacity(ink(), 0.75));
            percent->setMinimumWidth(44);
            percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(percent);
            sending->body()->addLayout(row);
        }
        // The crowding line is drawn darker when the card is hot.
        auto* crowding = label(keys.crowding, KitFont::font(11), keys.hot ? withOpacity(ink(), 0.8) : muted(), true);
        crowding->setObjectName(QStringLiteral("crowding"));
        sending->addWidget(crowding);
        sending->addWidget(label(keys.footnote, KitFont::font(10), withOpacity(muted(), 0.85), true));
    }
    column->addWidget(sending);

    // A closing hint row, added on every rebuild, whatever the verdict.
    auto* hint = new QHBoxLayout();
    hint->setSpacing(8);
    hint->setContentsMargins(0, 2, 0, 0);
    hint->addWidget(new SymbolView(QStringLiteral("arrow.left"), 10, neutral()));
    hint->addWidget(label(loc("Pick a row. I'll open the file."), KitFont::font(11.5), muted(), true), 1);
    column->addLayout(hint);
}

} // namespace tessaron
