/*
 * Builds and keeps current the header shown above one topic or queue in the browser. The
 * constructor lays out the title row, remark, wrapping tile row, bindings, read row, skew chart
 * and verdict bar, and ties session signals to the parts each one affects. setTopic fills
 * everything for a topic; refresh redoes the pin, remark and visibility, refreshTiles rebuilds the
 * count tiles, and followCount redoes both only when the queue count's state moves. A
 * TopicHeaderCount, when the session gives one, replaces both the remark and the count tile's
 * figure.
 */
#include "Tessaron/browser/TopicHeader.h"
#include "Tessaron/kit/FlowRow.h"

#include "Tessaron/browser/BindingStrip.h"
#include "Tessaron/browser/BrowserStyle.h"
#include "Tessaron/browser/Capsule.h"
#include "Tessaron/kit/ElidedLabel.h"
#include "Tessaron/browser/GroupLagStrip.h"
#include "Tessaron/browser/MessageSearchField.h"
#include "Tessaron/browser/PositionPicker.h"
#include "Tessaron/casework/SkewChart.h"
#include "Tessaron/casework/VerdictBar.h"
#include "Tessaron/kit/LawyeredStamp.h"
#include "Tessaron/kit/PlainText.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/TopicQuip.h"
#include "Tessaron/state/AppState.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/analysis/PartitionSkew.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PlainButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace tessaron {

using namespace BrowserStyle;

namespace {

// The tint for secondary text: tile labels, the remark and unpinned buttons.
QColor muted() { return white(0.45); }

// The value-and-label tile of the header's counts.
QWidget* stat(const QString& value, const QString& word, const QColor& tint)
{
    // A faint capsule with the value in bold monospaced type and its label after it in the muted
    // tint.
    auto* tile = new Capsule(white(0.05), QMargins(8, 4, 8, 4), 4);
    tile->row()->addWidget(label(value, KitFont::font(11, QFont::Bold, FontDesign::monospaced), tint));
    tile->row()->addWidget(label(word, KitFont::font(10), muted()));
    return tile;
}

} // namespace

TopicHeader::TopicHeader(AppState* app, BrokerSession* session, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_session(session)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(9);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(9);
    m_title = new ElidedLabel(QString(), KitFont::font(16, QFont::Bold, FontDesign::rounded), TessaronPalette::ink());
    // The title takes no stretch and the stretch after it pushes pin and reread to the right; a
    // dead-letter stamp goes at index 1, between title and stretch.
    m_titleRow->addWidget(m_title, 0);
    m_titleRow->addStretch(1);
    m_titleRow->addSpacing(6);
    m_pin = new KitButton(QString(), std::make_unique<PlainButtonStyle>(KitFont::font(11), muted()));
    m_pin->setLeadingSymbol(QStringLiteral("pin"));
    connect(m_pin, &KitButton::clicked, this, [this] {
        // The session is held by QPointer, so a destroyed session or a header without a topic
        // makes the click do nothing.
        if (m_session && m_topic)
            m_session->togglePin(m_topic->name);
    });
    m_titleRow->addWidget(m_pin);
    m_reread = new KitButton(QString(), std::make_unique<PlainButtonStyle>(KitFont::font(11), muted()));
    m_reread->setLeadingSymbol(QStringLiteral("arrow.clockwise"));
    m_reread->setToolTip(loc("Reread Messages"));
    m_reread->setAccessibleName(loc("Reread Messages"));
    connect(m_reread, &KitButton::clicked, this, &TopicHeader::reread);
    m_titleRow->addWidget(m_reread);
    column->addLayout(m_titleRow);

    // Wraps rather than elides: some remarks carry a fact (a count that is only a lower bound).
    m_remark = PlainText::label(QString(), KitFont::font(11), muted(), nullptr, true);
    column->addWidget(m_remark);

    // The tiles and the lag chips wrap on a narrow pane rather than widen it past the window.
    auto* tiles = new QWidget;
    // The lag strip is the flow row's first widget; refreshTiles inserts the count tiles ahead of
    // it.
    m_tileRow = new FlowRow(tiles, 7, 6);
    m_lags = new GroupLagStrip(session);
    m_tileRow->addWidget(m_lags);
    column->addWidget(tiles);

    m_bindings = new BindingStrip(session);
    column->addWidget(m_bindings);

    auto* readRow = new QHBoxLayout;
    readRow->setSpacing(8);
    m_picker = new PositionPicker(session);
    readRow->addWidget(m_picker);
    m_search = new MessageSearchField(session);
    readRow->addWidget(m_search, 1);
    column->addLayout(readRow);

    // The skew chart has nothing to compare until setTopic gives it a verdict.
    m_skew = new SkewChart(SkewVerdict::nothingToCompare(), this);
    column->addWidget(m_skew);
    m_verdict = new VerdictBar(session->shapeVerdict(), session->gavelStrikes(), this);
    column->addWidget(m_verdict);

    connect(session, &BrokerSession::pinnedChanged, this, &TopicHeader::refresh);
    connect(session, &BrokerSession::connectionChanged, this, &TopicHeader::refresh);
    connect(session, &BrokerSession::bindingsChanged, this, &TopicHeader::refresh);
    // A change of consumer counts touches only the tiles, not the pin or remark.
    connect(session, &BrokerSession::queueConsumersChanged, this, &TopicHeader::refreshTiles);
    // A count asked again or a broker that stopped answering changes no listed figure.
    connect(session, &BrokerSession::topicsChanged, this, &TopicHeader::followCount);
    connect(session, &BrokerSession::lostConnectionChanged, this, &TopicHeader::followCount);
    auto verdict = [this] {
        if (m_session)
            m_verdict->setVerdict(m_session->shapeVerdict(), m_session->gavelStrikes());
    };
    connect(session, &BrokerSession::shapeVerdictChanged, this, verdict);
    connect(session, &BrokerSession::gavelStrikesChanged, this, verdict);
    // Run once here so the verdict bar follows the session from the start.
    verdict();
}

void TopicHeader::setTopic(const Topic& topic)
{
    // The list refreshes its body on every change of a read (each page of "Read further"): the
    // same topic rebuilds nothing.
    if (m_topic && *m_topic == topic)
        return;
    // Only a change of name rebuilds the stamp; figures changing under the same name leave it
    // alone.
    const bool renamed = !m_topic || m_topic->name != topic.name;
    m_topic = topic;
    m_title->setText(topic.name);
    if (renamed) {
        // The old stamp is deleted first, so a renamed topic that does not look like a dead letter
        // shows none.
        delete m_deadLetter;
        m_deadLetter = nullptr;
        if (topic.looksLikeDeadLetter()) {
            m_deadLetter = new LawyeredStamp(QStringLiteral("DEAD LETTER"), warningOrange());
            m_titleRow->insertWidget(1, m_deadLetter);
        }
    }
    m_lags->setTopic(topic.name);
    // The verdict is worked out from the topic as listed, every time the header shows it.
    m_skew->setVerdict(PartitionSkew::verdict(topic));
    // The count state is recomputed before the tiles and remark are rebuilt, as both read it.
    m_count = TopicHeaderCount::of(*m_session, topic);
    refreshTiles();
    refresh();
}

void TopicHeader::followCount()
{
    if (!m_session || !m_topic)
        return;
    std::optional<TopicHeaderCount> now = TopicHeaderCount::of(*m_session, *m_topic);
    // An unchanged count state rebuilds nothing, so repeated topic listings or connection signals
    // do not recreate the tiles.
    if (now == m_count)
        return;
    m_count = std::move(now);
    refreshTiles();
    refresh();
}

QString TopicHeader::remark() const { return m_remark->text(); }

void TopicHeader::refresh()
{
    if (!m_session || !m_topic)
        return;
    // Pinned topics get the mint filled pin and an "Unpin" tooltip, which is also the accessible
    // name.
    const bool pinned = m_session->pinned().contains(m_topic->name);
    m_pin->setButtonStyle(std::make_unique<PlainButtonStyle>(KitFont::font(11), pinned ? mint() : muted()));
    m_pin->setLeadingSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setToolTip(pinned ? loc("Unpin") : loc("Pin to the top"));
    m_pin->setAccessibleName(m_pin->toolTip());
    // Without a count state the remark comes from topicQuip for the broker kind and topic.
    m_remark->setText(m_count ? m_count->remark : topicQuip(m_session->broker().kind, *m_topic));

    const std::optional<BrokerSession::Connection>& connection = m_session->connection();
    const bool kafka = connection && connection->kind() == BrokerSession::Connection::kafka;
    const bool rabbit = connection && connection->kind() == BrokerSession::Connection::rabbit;
    // The position picker is shown only on a Kafka connection; bindings show on RabbitMQ or
    // whenever the session has any.
    m_picker->setVisible(kafka);
    m_bindings->setVisible(rabbit || !m_session->bindings().isEmpty());
}

void TopicHeader::refreshTiles()
{
    if (!m_session || !m_topic)
        return;
    // Tiles are rebuilt from nothing each time, with their texts kept in step for tileTexts.
    for (QWidget* tile : std::as_const(m_tiles))
        delete tile;
    m_tiles.clear();
    m_tileTexts.clear();
    const Topic& topic = *m_topic;
    auto add = [this](const QString& value, const QString& word, const QColor& tint) {
        QWidget* tile = stat(value, word, tint);
        // Inserting at the current tile count keeps tiles in the order added and ahead of the lag
        // strip.
        m_tileRow->insertWidget(int(m_tiles.size()), tile);
        m_tiles << tile;
        m_tileTexts << value + QLatin1Char(' ') + word;
    };
    const QColor accent = Brand::accent();
    const qsizetype partitions = topic.partitions.size();
    // A topic with no partitions, such as a queue, gets no partition tile.
    if (partitions > 0)
        add(QString::number(partitions), partitions == 1 ? loc("partition") : loc("partitions"), accent);
    const int64_t retained = topic.retained();
    QString retainedWord;
    if (topic.isQueue())
        retainedWord = retained == 1 ? loc("message") : loc("messages");
    else
        retainedWord = retained == 1 ? loc("retained message") : loc("retained");
    // A stale count also marks the listing's other figures as old, so the count tile turns neutral
    // and reads "messages".
    const bool stale = m_count && m_count->stale;
    // Without a count state the figure is the retained count in the interface locale, passed
    // through markedCount.
    add(m_count ? m_count->figure : markedCount(topic, L10n::interfaceLocale().toString(qint64(retained))),
        stale ? loc("messages") : retainedWord, stale ? neutral() : accent);
    // Counted in the depth, but out of a read's reach until they come back: said beside the count,
    // or a read shows fewer than it and no reason.
    if (topic.unacknowledged && *topic.unacknowledged > 0 && !stale) {
        add(L10n::interfaceLocale().toString(qint64(*topic.unacknowledged)),
            *topic.unacknowledged == 1 ? loc("held by a consumer, unacknowledged — a read can't see it")
                                       : loc("held by consumers, unacknowledged — a read can't see them"),
            neutral());
    }
    // A partition no broker leads is offline, whatever its replicas count.
    if (topic.hasOffline())
        add(QStringLiteral("\u26A0\uFE0E"), loc("offline"), warningOrange());
    else if (topic.hasUnderReplicated())
        add(QStringLiteral("\u26A0\uFE0E"), loc("under-replicated"), warningOrange());
    const QHash<QString, int64_t>& consumers = m_session->queueConsumers();
    // A stale queue's consumer count is as old as its depth, so a dash is shown in place of a
    // number.
    if (stale && topic.isQueue()) {
        add(QStringLiteral("—"), loc("consumers"), neutral());
    } else if (consumers.contains(topic.name)) {
        const int64_t count = consumers.value(topic.name);
        // Zero consumers on a queue still holding messages is shown in warning orange.
        add(QString::number(count), count == 1 ? loc("consumer") : loc("consumers"),
            count == 0 && retained > 0 ? warningOrange() : allClearGreen());
    } else if (topic.isQueue()) {
        // Not counted yet, as its depth beside it.
        add(QStringLiteral("…"), loc("consumers"), neutral());
    }
}

QStringList TopicHeader::tileTexts() const { return m_tileTexts; }

void TopicHeader::setSearchCounts(std::optional<qsizetype> matches, qsizetype total)
{
    m_search->setCounts(matches, total);
}

void TopicHeader::reread()
{
    if (!m_session)
        return;
    // Rereading starts at the tail with the session's page size, and runs without waiting for the
    // result.
    startDetached(m_session->read(BrokerSession::Position::atTail(), BrokerSession::messagesPerRead(), false));
    // The count above the list is read again with it: the header never lags the page it heads.
    if (m_topic)
        startDetached(m_session->refreshCounts(m_topic->name));
}

} // namespace tessaron
