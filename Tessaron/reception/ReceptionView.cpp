/*
 * Builds the reception screen: a centred, scrolling column holding a back button, a header (gavel,
 * title, pitch, chips, the boop button with the mascot and its speech bubble), a chart card beside
 * the odometer, and a docket of broker cards or a waiting room when there are none. Boops and the
 * chart index are the view's own state; applyBoops pushes them to the mascot, the gavel, the chart
 * and the bubble. AppState's broker and selection signals rebuild the docket, and its session
 * signal refreshes the back button and chips. Resizes of the scroll viewport, seen by the event
 * filter, re-lay the chips and the grid's column count. A replaced bubble leaves as a grabbed
 * picture while the new one grows in, both driven by one animated value.
 */
#include "Tessaron/reception/ReceptionView.h"

#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/Gavel.h"
#include "Tessaron/kit/TessaronChartCard.h"
#include "Tessaron/kit/TessaronMascot.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/reception/BrokerCard.h"
#include "Tessaron/reception/Odometer.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/ViewMotion.h"
#include "Tessaron/reception/ReceptionGreeting.h"
#include "Tessaron/reception/ReceptionWidgets.h"
#include "Tessaron/reception/SpeechBubble.h"
#include "Tessaron/reception/WaitingRoom.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/Animation.h"
#include "VelkinUI/Brand.h"
#include "VelkinUI/ButtonStyle.h"
#include "VelkinUI/EffectSlot.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/SymbolView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessaron {

using namespace TessaronPalette;

namespace {

// The header's side margins and the gap between its text and the mascot's column.
constexpr int headerMargin = 30;
constexpr int headerGap = 16;

// The back button's look: its label on a faint rounded backing.
class BackStyle : public ButtonStyle {
public:
    QMarginsF insets() const override { return QMarginsF(11, 6, 11, 6); }
    QFont font(const QFont&) const override { return KitFont::font(12, QFont::Medium); }
    std::optional<QColor> labelColor(const ButtonState&) const override { return ink(); }
    void paintBackground(QPainter& painter, const QRectF& rect, const ButtonState& state) const override
    {
        QPainterPath shape;
        shape.addRoundedRect(rect, 8, 8);
        painter.fillPath(shape, state.hovered ? quietFillHovered() : quietFill());
    }
    // Dims the whole button to 70 % while it is held down.
    double opacity(const ButtonState& state) const override { return state.pressed ? 0.7 : 1.0; }
};

// The boop target: a faint disc, a dashed ring and the mascot in a 170-point square.
class BoopFace : public QWidget {
public:
    // Creates the mascot and hands it back through the reference. The 128-point mascot at (21, 21)
    // sits centred, since 21 + 128 + 21 = 170.
    explicit BoopFace(TessaronMascot*& mascot)
    {
        setFixedSize(170, 170);
        mascot = new TessaronMascot(128, 0, this);
        mascot->setFixedSize(128, 128);
        mascot->move(21, 21);
    }
    QSize sizeHint() const override { return QSize(170, 170); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent(), 0.10));
        // The disc's radius is 75 and the ring's is 84, so both stay inside the 85-point
        // half-width of the square.
        painter.drawEllipse(c, 75, 75);
        QPen ring(withOpacity(accent(), 0.28), 1.0);
        // Dashes of 3 and gaps of 7, in pen widths.
        ring.setDashPattern({3, 7});
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, 84, 84);
    }
};

// Wrapped text held to a measure. A vertical layout asks an item's height at the whole width it
// offers, not at the item's maximum width, so a held label must answer for the width it will
// really have: the header would otherwise be sized for fewer lines than the pitch wraps to, and
// the title above it squeezed.
class MeasuredText : public QLabel {
public:
    MeasuredText(const QString& text, int measure, QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(KitFont::font(12.5));
        setWordWrap(true);
        setMaximumWidth(measure);
        reception::setTextColor(this, muted());
    }
    // Answers at the width the label will really get: if the layout offers 700 with a measure of
    // 460, the height is computed for 460.
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }
};

// A header chip: a symbol and a short text on a faint rounded backing.
class Chip : public QWidget {
public:
    // Returns the text label through the reference so the caller can set or change the chip's
    // wording later.
    Chip(const QString& symbol, const QColor& symbolColor, QLabel*& text, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 5, 9, 5);
        row->setSpacing(5);
        row->addWidget(new SymbolView(symbol, 9, withOpacity(symbolColor, 0.8), this));
        text = reception::label(QString(), KitFont::font(10.5, QFont::Medium), muted(), this);
        row->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, quietFill());
    }
};

// Slides a card from where it stood to its new place in the grid; at rest it carries no effect.
class Glide : public QObject {
public:
    // Parented to the card, so it is destroyed with the card. The animated value runs from 1 to 0
    // as the fraction of the offset still left to travel.
    Glide(QWidget* card, QPoint from, const Motion& motion)
        : QObject(card)
        , m_slot(card)
        , m_from(from)
        , m_left(new AnimatedValue(1.0, this))
    {
        connect(m_left, &AnimatedValue::valueChanged, this, [this](double v) { place(v); });
        // Snaps to the exact grid place before the Glide removes itself.
        connect(m_left, &AnimatedValue::finished, this, [this] {
            place(0.0);
            deleteLater();
        });
        // Raised so that the moving card is drawn above any card it crosses.
        card->raise();
        place(1.0);
        m_left->animateTo(0.0, motion);
    }

private:
    // The offset is scaled by what is left: from (-240, 0) with 0.5 left, the card is drawn
    // translated by (-120, 0).
    void place(double left) { m_slot.apply(Transforms::translate(m_from.x() * left, m_from.y() * left), 1.0); }

    EffectSlot m_slot;
    QPoint m_from;
    AnimatedValue* m_left;
};

} // namespace

// The chart index starts at the day of the year, so the chart shown first changes from day to day.
ReceptionView::ReceptionView(AppState* app, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_chartIndex(TessaronChart::dayOfYear())
    , m_scroll(new QScrollArea(this))
    , m_bubbleEntrance(new AnimatedValue(1.0, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The filter catches viewport resizes, which drive layoutChips and layoutGrid.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setObjectName(QStringLiteral("receptionScroll"));
    // Without scroll bars the keyboard scrolls it, so it is a Tab stop: one that says where it is.
    m_scroll->setAccessibleName(loc("Reception"));
    seeThrough(m_scroll);
    outer->addWidget(m_scroll);

    // The column is at most 1180 points wide and centred.
    auto* canvas = new QWidget();
    canvas->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget(canvas);
    page->setMaximumWidth(maximumContentWidth);
    centring->addWidget(page, 1);
    m_scroll->setWidget(canvas);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(pageMargin, 30, pageMargin, 28);
    column->setSpacing(18);

    // Back to the workspace, while brokers are open; Escape does the same.
    m_back = new KitButton(L10n::t("Back to the open brokers"), std::make_unique<BackStyle>(), page);
    m_back->setLeadingSymbol(QStringLiteral("chevron.left"));
    m_back->setSymbolSpacing(6);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_app)
            m_app->setShowingPicker(false);
    });
    // Parented to the back button and wired to its click, so Escape takes exactly the button's
    // path.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_back);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, m_back, &QAbstractButton::click);
    column->addWidget(m_back, 0, Qt::AlignLeft);

    // The header panel.
    auto* header = new PanelSurface(accent(), page);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(headerMargin, 26, headerMargin, 26);
    auto* left = new QVBoxLayout();
    left->setSpacing(14);
    auto* eyebrowRow = new QHBoxLayout();
    eyebrowRow->setSpacing(7);
    m_gavel = new Gavel(11, 0, Brand::accent(), header);
    eyebrowRow->addWidget(m_gavel);
    eyebrowRow->addWidget(new Eyebrow(L10n::t("TESSARON MQ · RECEPTION"), header));
    eyebrowRow->addStretch(1);
    left->addLayout(eyebrowRow);
    left->addWidget(new ScreenTitle(L10n::t("Your queues."), L10n::t("Lawyered."), 46, header));
    // The pitch is held to a 460-point measure.
    left->addWidget(new MeasuredText(L10n::t("I'm Tessaron. I read your queues, I never touch them, and I will draw "
                                             "you a chart whether you asked for one or not."),
                                     460, header));
    // Side by side, or under each other where a language's longer words leave no room beside the
    // mascot (layoutChips).
    m_chips = new QBoxLayout(QBoxLayout::LeftToRight);
    m_chips->setSpacing(8);
    m_chips->addWidget(new Chip(QStringLiteral("tray.full.fill"), plainWhite(), m_brokersChip, header), 0,
                       Qt::AlignLeft);
    // Chip fills this pointer with its label; the brokers chip's text is set later by
    // refreshChrome and rebuildDocket.
    QLabel* readsOnly = nullptr;
    m_chips->addWidget(new Chip(QStringLiteral("hand.raised.fill"), jade(), readsOnly, header), 0, Qt::AlignLeft);
    readsOnly->setText(L10n::t("Reads only — never joins, never commits"));
    m_chips->addStretch(1);
    left->addLayout(m_chips);
    headerRow->addLayout(left, 1);
    headerRow->addSpacing(headerGap);

    auto* right = new QVBoxLayout();
    right->setSpacing(10);
    // The button's content is the BoopFace, which also creates m_mascot.
    m_boopButton = new KitButton(QString(), std::make_unique<ButtonStyle>(), header);
    m_boopButton->setContent(new BoopFace(m_mascot));
    m_boopButton->setToolTip(L10n::t("Give Tessaron a boop"));
    m_boopButton->setAccessibleName(L10n::t("Give Tessaron a boop"));
    // The mascot covers the button's own ring.
    FocusRing::overlay(m_boopButton, m_boopButton, 16);
    connect(m_boopButton, &QAbstractButton::clicked, this, &ReceptionView::boop);
    right->addWidget(m_boopButton, 0, Qt::AlignHCenter);
    // The holder's layout receives each new bubble from refreshBubble; a leaving bubble's picture
    // is placed on it by geometry instead.
    m_bubbleHolder = new QWidget(header);
    auto* bubbleBox = new QVBoxLayout(m_bubbleHolder);
    bubbleBox->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_bubbleHolder, 0, Qt::AlignHCenter | Qt::AlignTop);
    right->addStretch(1);
    headerRow->addLayout(right);
    column->addWidget(header);

    // The chart and the mileage.
    auto* charts = new QHBoxLayout();
    charts->setSpacing(14);
    // The chart card's callback moves on to the next chart.
    m_chartCard = new TessaronChartCard(
        shownChart(), std::nullopt, [this] { nextChart(); }, page);
    charts->addWidget(m_chartCard, 1);
    // The odometer keeps a fixed 236 points, and the chart card takes the remaining width.
    auto* odometer = new Odometer(Preferences::standard(), page);
    odometer->setFixedWidth(236);
    charts->addWidget(odometer);
    column->addLayout(charts);

    // Each rebuildDocket adds its new docket widget here.
    m_docketBox = new QVBoxLayout();
    m_docketBox->setSpacing(0);
    column->addLayout(m_docketBox);

    column->addSpacing(6);
    column->addWidget(reception::label(L10n::t("Native Linux · local-first · no telemetry"),
                                       KitFont::font(10, QFont::Medium), withOpacity(muted(), 0.6), page));
    column->addStretch(1);

    // v runs from 0 to 1 as the new bubble enters. With motion, the scale goes from 0.85 to 1; at
    // v = 0.5 it is 0.925.
    connect(m_bubbleEntrance, &AnimatedValue::valueChanged, this, [this](double v) {
        if (!m_bubble)
            return;
        // Grows from 85 % anchored at its top edge, fading in; only the fade under reduced motion.
        const double s = motionReduced() ? 1.0 : 0.85 + 0.15 * v;
        const QTransform grow = Transforms::scaleAbout(s, s, QPointF(m_bubble->width() / 2.0, 0));
        // Opacity is clamped to 0 to 1 in case the motion carries v past its ends.
        m_bubbleEffect->apply(grow, std::clamp(v, 0.0, 1.0));
        // The bubble it replaces leaves the same way backwards, over it.
        if (m_leavingBubble) {
            const double left = std::clamp(v, 0.0, 1.0);
            // The leaving picture mirrors the entrance: at v = 1 it is scaled to 0.85 and fully
            // transparent.
            const double shrink = motionReduced() ? 1.0 : 1.0 - 0.15 * left;
            m_leavingEffect->apply(Transforms::scaleAbout(shrink, shrink, QPointF(m_leavingBubble->width() / 2.0, 0)),
                                   1.0 - left);
        }
    });
    // Once the entrance ends, the leaving picture is no longer needed.
    connect(m_bubbleEntrance, &AnimatedValue::finished, this, [this] { dropLeavingBubble(); });

    // Without an AppState the view still builds, with no brokers and no back button.
    if (m_app) {
        connect(m_app, &AppState::brokersChanged, this, &ReceptionView::rebuildDocket);
        connect(m_app, &AppState::selectedChanged, this, &ReceptionView::rebuildDocket);
        connect(m_app, &AppState::sessionsChanged, this, &ReceptionView::refreshChrome);
    }
    rebuildDocket();
    refreshChrome();
    // The first bubble appears without animation.
    refreshBubble(false);
}

ReceptionView::~ReceptionView() = default;

int ReceptionView::columnCount(int width)
{
    // n columns fit when n × minimum + (n − 1) × spacing ≤ width; adding one spacing to both sides
    // turns this into a plain division, floored and never below one.
    return std::max(1, (width + gridSpacing) / (minimumColumnWidth + gridSpacing));
}

void ReceptionView::setClock(std::function<QDateTime()> clock)
{
    // An empty clock restores the system clock, and the greeting is recomputed at once.
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
    refreshBubble(false);
}

TessaronChart ReceptionView::shownChart() const { return TessaronChart::pick(m_chartIndex, m_boops); }

QString ReceptionView::bubbleText() const { return ReceptionGreeting::boopReaction(m_boops, m_clock()); }

QString ReceptionView::brokersChipText() const
{
    const qsizetype count = m_app ? m_app->brokers().size() : 0;
    // Exactly one broker gets its own sentence; every other count, zero included, uses the counted
    // form.
    return count == 1 ? L10n::t("One broker on file") : L10n::t("%d brokers on file", count);
}

QAbstractButton* ReceptionView::backButton() const { return m_back; }

void ReceptionView::boop()
{
    ++m_boops;
    applyBoops(true);
}

void ReceptionView::nextChart()
{
    // Moving to another chart starts its boop count over.
    m_boops = 0;
    ++m_chartIndex;
    applyBoops(true);
}

void ReceptionView::applyBoops(bool animated)
{
    // Mascot, gavel, chart and bubble all follow the same boop count.
    m_mascot->setBoops(m_boops);
    m_gavel->setStrikes(m_boops);
    m_chartCard->setChart(shownChart());
    refreshBubble(animated);
}

void ReceptionView::addBroker()
{
    if (!m_app)
        return;
    // A fresh broker with a new id and Kafka, plaintext and PLAIN as defaults, handed to the state
    // as the broker under edit.
    Broker broker;
    broker.id = QUuid::createUuid();
    broker.kind = BrokerKind::kafka;
    broker.security = BrokerSecurity::plaintext;
    broker.saslMechanism = QStringLiteral("PLAIN");
    m_app->setEditing(broker);
}

void ReceptionView::refreshBubble(bool animated)
{
    // Each reaction is a new bubble that replaces the last one.
    dropLeavingBubble();
    // Only animates when the view is on screen; otherwise the new bubble simply replaces the old
    // one.
    const bool moving = animated && isVisible();
    if (moving && m_bubble) {
        // The old bubble, as drawn now, stays behind as a picture while it leaves.
        auto* picture = new QLabel(m_bubbleHolder);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setPixmap(m_bubble->grab());
        picture->setGeometry(m_bubble->geometry());
        m_leavingBubble = picture;
        m_leavingBubble->show();
        m_leavingEffect = std::make_unique<EffectSlot>(m_leavingBubble);
    }
    // On the first call m_bubble is null, and deleting null does nothing.
    delete m_bubble;
    m_bubbleEffect.reset();
    m_bubble = new SpeechBubble(bubbleText(), m_bubbleHolder);
    m_bubbleHolder->layout()->addWidget(m_bubble);
    m_bubbleEffect = std::make_unique<EffectSlot>(m_bubble);
    // The leaving picture is drawn over the new bubble while it fades.
    if (m_leavingBubble)
        m_leavingBubble->raise();
    if (moving) {
        // Restarts the entrance from 0 so every reaction grows in anew.
        m_bubbleEntrance->setImmediately(0.0);
        m_bubbleEntrance->animateTo(
            1.0, motionReduced() ? Motion::easeOut(0.2) : Motion::withSpring(Animation::velkin::snappy()));
    } else {
        m_bubbleEntrance->setImmediately(1.0);
    }
}

void ReceptionView::dropLeavingBubble()
{
    // The effect slot is released before the widget it acts on is deleted.
    m_leavingEffect.reset();
    delete m_leavingBubble;
}

void ReceptionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The greeting follows the clock whenever the reception comes back into view.
    if (m_boops == 0 && m_bubble && m_bubble->text() != bubbleText())
        refreshBubble(false);
}

void ReceptionView::refreshChrome()
{
    // The back button shows only while at least one session is open.
    m_back->setVisible(m_app && !m_app->sessions().isEmpty());
    m_brokersChip->setText(brokersChipText());
    layoutChips();
}

void ReceptionView::rebuildDocket()
{
    // The chip counts brokers, so broker changes update it too.
    m_brokersChip->setText(brokersChipText());
    layoutChips();
    // Where each card stood, so that a reorder of the same brokers (a favourite changed) can glide.
    QHash<QUuid, QPoint> stoodAt;
    QList<QPoint> places;
    for (const BrokerCard* card : std::as_const(m_cards)) {
        stoodAt.insert(card->broker().id, card->pos());
        places.append(card->pos());
    }
    if (m_docket) {
        // Hidden at once because deleteLater defers the deletion; otherwise the old and new
        // dockets would briefly show together.
        m_docket->hide();
        m_docket->deleteLater();
    }
    // Pointers into the old docket are cleared, since its widgets are about to go.
    m_docket = new QWidget();
    m_cards.clear();
    m_addCard = nullptr;
    m_waitingRoom = nullptr;
    m_gridHost = nullptr;
    m_grid = nullptr;
    auto* box = new QVBoxLayout(m_docket);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    // Favourites come first, which is the order the cards fill the grid.
    const QList<Broker> brokers = m_app ? m_app->brokersFavoritesFirst() : QList<Broker>();
    if (brokers.isEmpty()) {
        m_waitingRoom = new WaitingRoom([this] { addBroker(); }, m_docket);
        box->addWidget(m_waitingRoom);
    } else {
        box->addSpacing(4);
        box->addWidget(reception::label(L10n::t("Today's docket"), KitFont::font(19, QFont::Bold), ink(), m_docket));
        box->addSpacing(4);
        box->addWidget(
            reception::label(L10n::t("Pick a broker. I'll get the leash."), KitFont::font(11), muted(), m_docket));
        box->addSpacing(18);
        m_gridHost = new QWidget(m_docket);
        m_grid = new QGridLayout(m_gridHost);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(gridSpacing);
        m_grid->setVerticalSpacing(gridSpacing);
        const std::optional<QUuid> selected = m_app->selected();
        for (const Broker& broker : brokers)
            m_cards.append(new BrokerCard(m_app, broker, selected == broker.id, m_gridHost));
        m_addCard = new AddBrokerCard([this] { addBroker(); }, m_gridHost);
        box->addWidget(m_gridHost);
        // Resetting the column count keeps layoutGrid from returning early on a grid that is new
        // but has the same width.
        m_columns = 0;
        layoutGrid();
        glideCards(stoodAt, places);
    }
    m_docketBox->addWidget(m_docket);
}

void ReceptionView::glideCards(const QHash<QUuid, QPoint>& stoodAt, const QList<QPoint>& places)
{
    // Only a reorder of the same cards in the same grid: the places are then the same places.
    if (places.size() != m_cards.size() || !isVisible())
        return;
    // With no motion, cards simply appear in their new places.
    const Motion motion = decorativeMotion(this, Motion::easeInOut(0.2));
    if (motion.isNone())
        return;
    // A single broker that was not on screen before means this is not a plain reorder, so nothing
    // glides.
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const auto before = stoodAt.constFind(m_cards[i]->broker().id);
        if (before == stoodAt.cend())
            return;
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // The new place is taken as the slot's old position: a broker that stood at (0, 0) and now
        // fills the slot that was at (300, 0) starts (-300, 0) away and glides right.
        const QPoint from = stoodAt.value(m_cards[i]->broker().id) - places[i];
        if (!from.isNull())
            new Glide(m_cards[i], from, motion);
    }
}

void ReceptionView::layoutChips()
{
    // The room of the header's text column, from the window's as the grid's is.
    const int mascot = std::max(m_boopButton->sizeHint().width(), m_bubble ? m_bubble->sizeHint().width() : 0);
    // The text column's room is the page width less the page and header margins on both sides, the
    // gap, and the mascot column.
    const int room = std::min(m_scroll->viewport()->width(), maximumContentWidth) - 2 * pageMargin - 2 * headerMargin
        - headerGap - mascot;
    // Starting at minus one spacing counts n − 1 gaps for n chips; the stretch item has no widget
    // and is skipped.
    int wanted = -m_chips->spacing();
    for (int i = 0; i < m_chips->count(); ++i) {
        if (QWidget* chip = m_chips->itemAt(i)->widget())
            wanted += chip->sizeHint().width() + m_chips->spacing();
    }
    // The chips stay side by side only when their combined width fits the room; otherwise they
    // stack.
    const auto direction = wanted <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_chips->direction() != direction)
        m_chips->setDirection(direction);
}

void ReceptionView::layoutGrid()
{
    if (!m_grid)
        return;
    // From the room the window gives, not from the grid's own width, which the columns in place
    // would hold open.
    const int room = std::min(m_scroll->viewport()->width(), maximumContentWidth) - 2 * pageMargin;
    // A negative room from a tiny viewport is clamped to zero, which still gives one column.
    const int columns = columnCount(std::max(0, room));
    if (columns == m_columns)
        return;
    m_columns = columns;
    // takeAt only removes layout items; the cards stay parented to the grid host and are placed
    // again below.
    while (m_grid->count() > 0)
        m_grid->takeAt(0);
    // Clears the stretch of every column used before, so dropping from three columns to two leaves
    // no stretched empty third column.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    QList<QWidget*> items(m_cards.begin(), m_cards.end());
    items.append(m_addCard);
    // Cards fill row by row, with the add card last: with five items in two columns, item 4 goes
    // to row 2, column 0.
    for (qsizetype i = 0; i < items.size(); ++i)
        m_grid->addWidget(items[i], int(i / columns), int(i % columns), Qt::AlignTop);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    // Another column count is another height: the column around the docket has to hear of it.
    m_grid->invalidate();
    m_gridHost->updateGeometry();
}

bool ReceptionView::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the viewport matter, since the chip and grid layouts are computed from its
    // width.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        layoutChips();
        layoutGrid();
    }
    // Events are passed on, never swallowed.
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaron
