/*
 * Builds the arrival report of an open broker as a scrolling page that is thrown away and laid out
 * again from a fresh BriefingLogic whenever the session signals a change or the language changes.
 * The page holds the arrival sentences, then either a hint panel when nothing was listed or two
 * columns: the retained-messages chart card and a side column of cards (dead letters, consumers or
 * consumer groups depending on the wording, and what cannot be seen). The chart card is the one
 * widget kept across rebuilds, held in m_chart. m_columns and m_side point into the current
 * content so that reflow can put the cards beside the chart or under it each time the page is
 * resized.
 */
#include "Tessaron/casework/BrokerBriefing.h"

#include "Tessaron/casework/BriefingLogic.h"
#include "Tessaron/kit/LanguageChange.h"
#include "Tessaron/casework/CaseworkStyle.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/TessaronChartCard.h"
#include "Tessaron/kit/TessaronMascot.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/TopicQuip.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaron {

using namespace CaseworkStyle;

namespace {

// Sizes in pixels: the content never grows past pageMaxWidth, and pageInset is the left and right
// margin of the page. sideColumnWidth is the fixed width of the cards when they sit beside the
// chart, and columnGap is the space between the two columns; sideBySide counts all of these.
constexpr int pageMaxWidth = 1040;
constexpr int sideColumnWidth = 272;
constexpr int pageInset = 26;
constexpr int columnGap = 14;
// Below this the chart would be too narrow to read beside the cards: they go under it.
constexpr int chartMinimumWidth = 300;

// A topic, queue or group as a row that selects it: name, badge, arrow.
CaseLink* linkRow(const QString& name, QLabel* badge, double nameOpacity)
{
    auto* link = new CaseLink();
    link->setAccessibleName(name);
    auto* title = new ElidedLabel(name, KitFont::font(11, QFont::Normal, FontDesign::monospaced),
                                  withOpacity(ink(), nameOpacity));
    // The name sits at the left and the stretch pushes badge and arrow to the right edge. A long
    // name is elided rather than pushing them out of the row.
    link->row()->addWidget(title, 0);
    link->row()->addStretch(1);
    link->row()->addSpacing(4);
    link->row()->addWidget(badge);
    auto* arrow = new SymbolView(QStringLiteral("arrow.right"), 9, withOpacity(neutral(), 0.5));
    link->row()->addWidget(arrow);
    link->seal();
    // Hovering raises the name and the arrow to full opacity; leaving returns them to nameOpacity
    // and 0.5.
    link->onHover([title, arrow, nameOpacity](bool hovering) {
        title->setColor(withOpacity(ink(), hovering ? 1.0 : nameOpacity));
        arrow->setColor(withOpacity(neutral(), hovering ? 1.0 : 0.5));
    });
    return link;
}

CaseLink* topicLink(BrokerSession* session, const Topic& topic, const QColor& tint)
{
    // The badge shows the retained count grouped for reading and marked by markedCount, in the
    // tint the caller chose for this topic.
    auto* badge = label(markedCount(topic, CaseworkLogic::groupedCount(topic.retained())),
                        KitFont::font(10.5, QFont::DemiBold, FontDesign::monospaced), tint);
    CaseLink* link = linkRow(topic.name, badge, 0.82);
    link->setObjectName(QStringLiteral("topicLink"));
    const QString name = topic.name;
    // The session is held through a QPointer, so a click that arrives after the session is gone
    // does nothing. The name is copied into the lambda so the lambda never refers back to the
    // Topic passed in.
    QPointer<BrokerSession> target(session);
    QObject::connect(link, &QAbstractButton::clicked, link, [target, name] {
        if (target)
            target->setSelectedTopic(name);
    });
    return link;
}

CaseLink* groupLink(BrokerSession* session, const ConsumerGroup& group)
{
    // The group's state is shown upper-cased: orange when the group has no members, green
    // otherwise.
    auto* badge = label(group.state.toUpper(), KitFont::font(8, QFont::Black, FontDesign::monospaced),
                        group.hasNoMembers() ? warningOrange() : allClearGreen());
    CaseLink* link = linkRow(group.id, badge, 0.80);
    link->setObjectName(QStringLiteral("groupLink"));
    const QString id = group.id;
    QPointer<BrokerSession> target(session);
    QObject::connect(link, &QAbstractButton::clicked, link, [target, id] {
        if (target)
            target->setSelectedGroup(id);
    });
    return link;
}

QLabel* cardSentence(const QString& text, bool lead)
{
    // A lead sentence is drawn in ink at 0.85 and any other in the muted colour; both wrap.
    return label(text, KitFont::font(11.5), lead ? withOpacity(ink(), 0.85) : muted(), true);
}

QLabel* moreLine(const QString& text)
{
    auto* line = label(text, KitFont::font(10.5), muted(), true);
    line->setObjectName(QStringLiteral("moreLine"));
    return line;
}

} // namespace

BrokerBriefing::BrokerBriefing(AppState* app, BrokerSession* session, QWidget* parent)
    : CaseworkPage(parent)
    , m_app(app)
    , m_session(session)
{
    // A Tab stop of its own, so the keyboard can scroll it: it says what it is when reached.
    setAccessibleName(loc("Arrival report"));
    setObjectName(QStringLiteral("brokerBriefing"));
    // Each of these signals can change what the briefing says, so each one triggers a full
    // refresh. Refresh also runs once now for the first content, and again on every language
    // change so that all loc() strings are read anew.
    for (auto signal :
         {&BrokerSession::topicsChanged, &BrokerSession::groupsChanged, &BrokerSession::queueConsumersChanged,
          &BrokerSession::unobservableChanged, &BrokerSession::connectionChanged, &BrokerSession::topicsListedChanged,
          &BrokerSession::isConnectingChanged, &BrokerSession::isLoadingTopicsChanged,
          &BrokerSession::connectionErrorChanged})
        connect(session, signal, this, &BrokerBriefing::refresh);
    refresh();
    LanguageChange::onChange(this, [this] { refresh(); });
}

void BrokerBriefing::refresh()
{
    // The chart card survives the redraw: take it out of the old page first.
    if (m_chart)
        m_chart->setParent(nullptr);
    // fresh deletes the previous content and returns a new column, keeping the scroll position.
    // The kept chart card escapes that deletion only because it was unparented just above.
    QVBoxLayout* page = fresh(16, QMargins(pageInset, 22, pageInset, 20));
    content()->setMaximumWidth(pageMaxWidth);
    // Without a session the page stays an empty column.
    if (!m_session)
        return;
    BrokerSession* session = m_session;
    const BriefingLogic text = BriefingLogic::of(*session);
    // The wording decides whether the side column shows the RabbitMQ consumers card or the Kafka
    // consumer groups card.
    const bool rabbit = text.wording == BriefingLogic::Wording::rabbit;

    auto* arrival = new QVBoxLayout();
    arrival->setSpacing(10);
    arrival->addWidget(new Eyebrow(loc("ARRIVAL REPORT")));
    arrival->addWidget(new ScreenTitle(session->broker().name, loc("I had a sniff around."), 30));
    auto* sentence = label(text.arrivalSentence(), KitFont::font(13), withOpacity(ink(), 0.85), true);
    sentence->setObjectName(QStringLiteral("arrival"));
    arrival->addWidget(sentence);
    // The second and third sentences appear only when BriefingLogic returns them; for example,
    // emptySentence appears only when some topic was counted at exactly 0.
    if (const auto empty = text.emptySentence()) {
        auto* second = label(*empty, KitFont::font(12), muted(), true);
        second->setObjectName(QStringLiteral("emptySentence"));
        arrival->addWidget(second);
    }
    if (const auto counts = text.countsSentence()) {
        auto* third = label(*counts, KitFont::font(12), muted(), true);
        third->setObjectName(QStringLiteral("countsSentence"));
        arrival->addWidget(third);
    }
    page->addLayout(arrival);

    // With nothing briefed there is no chart to show, so the kept card is deleted and its pointer
    // cleared. A later refresh that has topics makes a new card.
    if (text.briefed.isEmpty()) {
        if (m_chart)
            m_chart->deleteLater();
        m_chart.clear();
    }
    if (text.listingFailed) {
        // Said in the arrival sentence; nothing to hedge about.
    } else if (text.briefed.isEmpty()) {
        // Nothing was listed, yet the listing did not fail. The panel leaves it to the sidebar to
        // tell an empty broker from one that refused.
        auto* inner = new QWidget();
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(14);
        row->addWidget(new TessaronMascot(44, 0), 0, Qt::AlignVCenter);
        row->addWidget(label(loc("The list on the left will say whether that's an empty broker or one I was refused."),
                             KitFont::font(12), muted(), true),
                       1);
        PanelSurface* panel = panelSurface(inner, TessaronPalette::plainWhite());
        panel->setObjectName(QStringLiteral("emptyBrokerPanel"));
        page->addWidget(panel);
    } else {
        // A new columns widget is made on each refresh, since the old one went with the old
        // content. The row starts left to right; reflow at the end of this branch picks the
        // direction that fits.
        m_columns = new QWidget();
        auto* row = new QBoxLayout(QBoxLayout::LeftToRight, m_columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(columnGap);
        row->setAlignment(Qt::AlignTop);
        const TessaronChart chart = text.retainedChart();
        // The kept card only takes the new chart data. A new card is made the first time, or after
        // it was dropped for an empty listing.
        if (m_chart)
            m_chart->setChart(chart);
        else
            m_chart = new TessaronChartCard(chart, loc("WHERE THE MESSAGES ARE"));
        m_chart->setObjectName(QStringLiteral("retainedChart"));
        row->addWidget(m_chart, 1, Qt::AlignTop);
        // setParent(nullptr) leaves a widget hidden, so the kept card has to be shown again once
        // it is in the new row.
        m_chart->show();

        auto* side = new QVBoxLayout();
        side->setSpacing(14);
        side->setAlignment(Qt::AlignTop);

        // Dead letters.
        // All clear only when every dead letter was counted empty.
        const bool deadUncounted = std::any_of(text.deadLetters.cbegin(), text.deadLetters.cend(),
                                               [](const Topic& t) { return t.figures() != Topic::Figures::exact; });
        // Orange when any dead letter retains something. Otherwise neutral while any dead letter
        // is not counted exactly, green when every one was counted at 0, and muted when there are
        // no dead letters. For example, two dead letters both counted exactly at 0 give green, but
        // if one is still being counted the card is neutral.
        const QColor deadTint = !text.waitingDeadLetters.isEmpty() ? warningOrange()
            : deadUncounted                                        ? neutral()
            : !text.deadLetters.isEmpty()                          ? allClearGreen()
                                                                   : muted();
        auto* dead = new CaseCard(loc("DEAD LETTERS"), deadTint, 15);
        dead->setObjectName(QStringLiteral("deadLettersCard"));
        if (text.deadLetters.isEmpty()) {
            dead->addWidget(cardSentence(text.noDeadLettersSentence(), false));
        } else {
            // deadLetters is sorted fullest first, so these links are the three fullest. A link
            // retaining less than 1 is muted and any other is orange; the more line counts the
            // rest.
            for (const Topic& topic : text.deadLetterLinks())
                dead->addWidget(topicLink(session, topic, topic.retained() < 1 ? muted() : warningOrange()));
            if (const auto more = text.deadLetterMoreLine())
                dead->addWidget(moreLine(*more));
        }
        side->addWidget(dead);

        if (rabbit) {
            const bool unattended = !text.unattendedQueues.isEmpty();
            // Orange when some queue holds messages with no consumer, neutral while some queues'
            // consumers are not yet counted, green otherwise. The sentence is drawn as a lead only
            // when something is unattended.
            const QColor tint = unattended    ? warningOrange()
                : text.consumersUncounted > 0 ? neutral()
                                              : allClearGreen();
            auto* consumers = new CaseCard(loc("CONSUMERS"), tint, 15);
            consumers->setObjectName(QStringLiteral("consumersCard"));
            consumers->addWidget(cardSentence(text.consumersSentence(), unattended));
            for (const Topic& queue : text.unattendedLinks())
                consumers->addWidget(topicLink(session, queue, warningOrange()));
            side->addWidget(consumers);
        } else {
            // The card is orange when any group is in state Empty, neutral otherwise. Its sentence
            // leads when groups were listed; up to four group links follow, then a line for the
            // rest.
            auto* groups =
                new CaseCard(loc("CONSUMER GROUPS"), text.emptyGroups.isEmpty() ? neutral() : warningOrange(), 15);
            groups->setObjectName(QStringLiteral("groupsCard"));
            groups->addWidget(cardSentence(text.groupsSentence(), !text.groups.isEmpty()));
            for (const ConsumerGroup& group : text.groupLinks())
                groups->addWidget(groupLink(session, group));
            if (const auto more = text.groupsMoreLine())
                groups->addWidget(moreLine(*more));
            side->addWidget(groups);
        }

        // What the listing noted of ACLs and partial listings is said above, in the briefing's words.
        QList<Unobservable> facts = session->unobservable();
        // removeAll drops every entry equal to a fact the listing already accounts for, so only
        // the unexplained facts remain. At most three of them are shown.
        for (const Unobservable& said : session->listingFacts())
            facts.removeAll(said);
        if (!facts.isEmpty()) {
            auto* blind = new CaseCard(loc("CAN'T SEE"), warningOrange(), 15);
            blind->setObjectName(QStringLiteral("cantSeeCard"));
            for (const Unobservable& fact : facts.mid(0, 3)) {
                auto* stack = new QVBoxLayout();
                stack->setSpacing(1);
                // Each fact is a subject, elided and monospaced, over its reason, which wraps.
                stack->addWidget(
                    new ElidedLabel(fact.subject, KitFont::font(11, QFont::DemiBold, FontDesign::monospaced), ink()));
                stack->addWidget(label(fact.reason, KitFont::font(10.5), muted(), true));
                blind->body()->addLayout(stack);
            }
            side->addWidget(blind);
        }

        // The cards get a widget of their own so that reflow can fix or free their width. Zero
        // margins keep the column's edge level with the chart's.
        auto* sideBox = new QWidget();
        sideBox->setLayout(side);
        side->setContentsMargins(0, 0, 0, 0);
        m_side = sideBox;
        row->addWidget(sideBox, 0, Qt::AlignTop);
        page->addWidget(m_columns);
        // The new columns need a direction for the current width now, not at the next resize.
        reflow();
    }

    // The footer appears only when BriefingLogic offers an invitation, which it withholds when
    // there is nothing listed to pick.
    if (const std::optional<QString> invitation = text.footer()) {
        auto* footer = new QHBoxLayout();
        footer->setContentsMargins(0, 2, 0, 0);
        footer->setSpacing(8);
        footer->addWidget(new SymbolView(QStringLiteral("arrow.left"), 10, neutral()));
        auto* footerText = label(*invitation, KitFont::font(11.5), muted(), true);
        footerText->setObjectName(QStringLiteral("footer"));
        footer->addWidget(footerText, 1);
        page->addLayout(footer);
    }
}

bool BrokerBriefing::sideBySide() const
{
    // Worked example: a viewport 800 wide leaves 800 - 2*26 = 748. The chart, at least 300 wide,
    // plus 14 for the gap plus 272 for the cards needs 586, so they fit side by side. At a width
    // of 600 only 548 is left and the cards go under the chart. Above 1040 the page stops
    // widening, so the answer no longer changes.
    const int pageWidth = std::min(viewport()->width(), pageMaxWidth);
    const int chart = std::max(chartMinimumWidth, m_chart ? m_chart->minimumSizeHint().width() : 0);
    return pageWidth - 2 * pageInset >= chart + columnGap + sideColumnWidth;
}

void BrokerBriefing::reflow()
{
    if (!m_columns || !m_side)
        return;
    // The layout is the QBoxLayout created in refresh, so the cast matches.
    auto* row = static_cast<QBoxLayout*>(m_columns->layout());
    const bool beside = sideBySide();
    row->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside the chart the cards keep their column's width; under it they take the page's.
    if (beside) {
        m_side->setFixedWidth(sideColumnWidth);
    } else {
        // Both limits are reset because setFixedWidth had made them equal.
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // With the cards beside the chart they keep to the top. Under the chart, with no alignment,
    // they fill the page's width.
    row->setAlignment(m_side, beside ? Qt::AlignTop : Qt::Alignment());
    // Beside the cards the chart takes the width left; above them it takes no more height than it
    // needs.
    if (m_chart)
        row->setStretchFactor(m_chart.data(), beside ? 1 : 0);
}

void BrokerBriefing::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first; then the columns are fitted to the new width.
    CaseworkPage::resizeEvent(event);
    reflow();
}

} // namespace tessaron
