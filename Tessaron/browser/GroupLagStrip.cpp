#include "Tessaron/browser/GroupLagStrip.h"
#include "Tessaron/kit/FocusRing.h"

#include "Tessaron/browser/BrowserStyle.h"
#include "Tessaron/kit/Spinner.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/state/BrokerSession.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/SymbolView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include "Tessaron/kit/FlowRow.h"
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace tessaron {

using namespace BrowserStyle;

namespace {

// A group's chip: its name, its lag (or a spinner while waiting), and the empty-group symbol.
// It lives as long as its group is listed: a new measure changes its figure in place.
class LagChip : public QAbstractButton {
public:
    LagChip(const ConsumerGroup& group, QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        new FocusRing(this);
        setToolTip(loc("Open the group"));
        setAccessibleName(group.id);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(5);
        auto* name = label(group.id, KitFont::font(10, QFont::DemiBold, FontDesign::rounded), TessaronPalette::ink());
        row->addWidget(name);
        m_lag = label(QString(), KitFont::font(10, QFont::Bold, FontDesign::monospaced), white(0.4));
        row->addWidget(m_lag);
        m_spinner = new Spinner(8, TessaronPalette::white(0.6), SpinnerLook::ring);
        row->addWidget(m_spinner);
        m_empty = new SymbolView(QStringLiteral("person.slash"), 8, white(0.4));
        row->addWidget(m_empty);
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        setGroup(group);
        setWaiting();
    }

    void setGroup(const ConsumerGroup& group) { m_empty->setVisible(group.hasNoMembers()); }
    // Nothing measured yet: the spinner while it is asked for, nothing when it is not.
    void setWaiting(bool asked = true)
    {
        m_spinner->setVisible(asked);
        m_lag->setVisible(false);
    }
    void setLag(std::optional<int64_t> lag)
    {
        m_spinner->setVisible(false);
        m_lag->setVisible(true);
        if (lag) {
            m_lag->setText(L10n::t("lag %d", qint64(*lag)));
            m_lag->setFont(KitFont::font(10, QFont::Bold, FontDesign::monospaced));
            setTextColor(m_lag, *lag < 1 ? allClearGreen() : warningOrange());
        } else {
            m_lag->setText(loc("Can't see"));
            m_lag->setFont(KitFont::font(10));
            setTextColor(m_lag, white(0.4));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(underMouse() ? 0.09 : 0.05));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        if (FocusRing::shownOn(this))
            FocusRing::draw(painter, r, r.height() / 2);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

private:
    QLabel* m_lag;
    Spinner* m_spinner;
    SymbolView* m_empty;
};

} // namespace

GroupLagStrip::GroupLagStrip(BrokerSession* session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_row(new FlowRow(this, 7, 6))
{
    // One line where there is room; on a narrow pane the chips wrap instead of running past it.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(session, &BrokerSession::groupsChanged, this, [this] {
        syncChips();
        measure();
    });
    // Every fresh read of the topic and every listing measures again: the figures are never older
    // than what the page shows.
    connect(session, &BrokerSession::pagesReadChanged, this, [this] {
        if (m_session && m_session->selectedTopic() == m_topic && m_session->pagesRead() == 0)
            measure();
    });
    connect(session, &BrokerSession::isLoadingTopicsChanged, this, [this] {
        if (m_session && !m_session->isLoadingTopics())
            measure();
    });
    // What waited for the read or the listing goes on once both are done.
    connect(session, &BrokerSession::isLoadingMessagesChanged, this, &GroupLagStrip::goOn);
    connect(session, &BrokerSession::isLoadingTopicsChanged, this, &GroupLagStrip::goOn);
}

void GroupLagStrip::setTopic(const QString& topic)
{
    if (topic == m_topic && !m_chips.isEmpty())
        return;
    m_topic = topic;
    // Another topic's figures are not this one's: every chip waits afresh.
    ++m_generation;
    m_lags.clear();
    m_reads.clear();
    syncChips();
    measure();
}

QStringList GroupLagStrip::chipIDs() const { return m_order; }

QWidget* GroupLagStrip::chip(const QString& group) const { return m_chips.value(group); }

void GroupLagStrip::measure()
{
    if (!m_session || m_topic.isEmpty() || m_order.isEmpty())
        return;
    // Each group once: one asked since the last measure is asked again, one still waiting its
    // turn is not asked twice.
    m_pending = m_order;
    for (const QString& id : std::as_const(m_order)) {
        if (!m_lags.contains(id))
            static_cast<LagChip*>(m_chips.value(id))->setWaiting();
    }
    // On the next turn: a read the same change starts (a new topic's first) begins first, and the
    // run waits for it rather than asking ahead of it and again after it.
    QTimer::singleShot(0, this, &GroupLagStrip::goOn);
}

bool GroupLagStrip::mayAsk() const
{
    return m_session && !m_session->isLoadingMessages() && !m_session->isLoadingTopics();
}

void GroupLagStrip::goOn()
{
    if (m_running || m_pending.isEmpty() || !mayAsk())
        return;
    startDetached(run());
}

void GroupLagStrip::syncChips()
{
    QHash<QString, QWidget*> kept;
    QStringList order;
    if (m_session && !m_topic.isEmpty()) {
        for (const ConsumerGroup& group : m_session->groups()) {
            // Another kind of group (share, streams) holds no consumer positions to measure.
            if (kept.contains(group.id) || !group.isConsumerGroup())
                continue;
            auto* chip = static_cast<LagChip*>(m_chips.take(group.id));
            if (!chip) {
                chip = new LagChip(group, this);
                const QString id = group.id;
                connect(chip, &QAbstractButton::clicked, this, [this, id] {
                    if (m_session)
                        m_session->setSelectedGroup(id);
                });
            }
            chip->setGroup(group);
            kept.insert(group.id, chip);
            order << group.id;
            // What the session measured of it before, as a strip made afresh (a language switch)
            // shows it until asked again, which under a lost connection it is not.
            if (!m_lags.contains(group.id)) {
                if (const std::optional<GroupLag> last = m_session->lastGroupLag(group.id, m_topic)) {
                    m_lags.insert(group.id, last->lag);
                    m_reads.insert(group.id, last->reads);
                }
            }
        }
    }
    for (QWidget* gone : std::as_const(m_chips)) {
        gone->hide();
        gone->deleteLater();
    }
    // The kept chips (and the focus one of them holds) stay; only their places follow the list.
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;
    m_chips = kept;
    m_order = order;
    for (const QString& id : std::as_const(order)) {
        m_row->addWidget(kept.value(id));
        showLag(id);
    }
    for (auto it = m_lags.begin(); it != m_lags.end();)
        it = m_chips.contains(it.key()) ? std::next(it) : m_lags.erase(it);
    for (auto it = m_reads.begin(); it != m_reads.end();)
        it = m_chips.contains(it.key()) ? std::next(it) : m_reads.erase(it);
    m_pending.removeIf([this](const QString& id) { return !m_chips.contains(id); });
}

void GroupLagStrip::showLag(const QString& group)
{
    auto* chip = static_cast<LagChip*>(m_chips.value(group));
    if (!chip)
        return;
    // A chip stands only on a topic its group was seen to read: one it does not read, or whose
    // reading could not be seen (said once, among what cannot be seen), shows none.
    chip->setVisible(m_reads.value(group, GroupLag::Reads::unknown) == GroupLag::Reads::yes);
    if (m_lags.contains(group))
        chip->setLag(m_lags.value(group));
}

QCoro::Task<> GroupLagStrip::run()
{
    QPointer<GroupLagStrip> self(this);
    m_running = true;
    // One measurement at a time, never beside a read or a listing (they share the client's queue,
    // and one of them lost to a stopped broker says what asking would): a new topic swaps the
    // pending list under this loop, which goes on with it and drops what was measured for the old.
    while (self && m_session && !m_pending.isEmpty() && mayAsk() && !m_session->lostConnection()) {
        const quint64 generation = m_generation;
        const QString group = m_pending.takeFirst();
        auto task = m_session->groupLag(group);
        const GroupLag measured = co_await std::move(task);
        if (!self)
            co_return;
        if (generation != m_generation || !m_chips.contains(group))
            continue;
        m_lags.insert(group, measured.lag);
        m_reads.insert(group, measured.reads);
        showLag(group);
    }
    if (!self)
        co_return;
    m_running = false;
    // Under a lost connection nothing more is asked until the broker lists again.
    if (m_session && m_session->lostConnection()) {
        for (const QString& id : std::as_const(m_pending)) {
            if (!m_lags.contains(id))
                static_cast<LagChip*>(m_chips.value(id))->setWaiting(false);
        }
        m_pending.clear();
    }
}

} // namespace tessaron
