/*
 * Builds the first welcome page: a left column of texts, broker chips, a quote and the ball
 * button, and a fixed-width right column where the badge sits on a stage with a tilted stamp, a
 * hidden ball and a caption. Two counters drive it: a boop from the badge sets m_boops and clears
 * m_distractions, while the ball button raises m_distractions. Each change runs through sync,
 * which refreshes the caption, the badge's ball flag and the ball. Mouse drags on the badge holder
 * reach eventFilter and become spring-driven offsets, which applyBadge turns into a tilt and shift
 * on the holder's graphics effect.
 */
#include "Tessaron/intro/WelcomeIntroduction.h"

#include "Tessaron/intro/IntroLogic.h"
#include "Tessaron/intro/IntroWidgets.h"
#include "Tessaron/kit/PersonnelBadge.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/kit/ViewMotion.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/CrossFade.h"
#include "VelkinUI/KeyframePlayer.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"
#include "VelkinUI/TransformEffect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

namespace {

// A pill of symbol and text; the fixed size policy keeps it at its content width in the chips row.
class Chip : public QWidget {
public:
    Chip(const QString& symbol, const QString& label)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(11, 7, 11, 7);
        row->setSpacing(6);
        row->addWidget(new SymbolView(symbol, 10, TessaronPalette::muted()));
        auto* l = intro::text(label, 10, TessaronPalette::muted(), QFont::Medium);
        l->setWordWrap(false);
        row->addWidget(l);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-point inset puts the 1-point pen inside the widget, so the border is not
        // clipped at its edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(TessaronPalette::capsuleFill());
        p.setPen(QPen(TessaronPalette::capsuleEdge(), 1));
        // A radius of half the height makes the ends fully round: a 30-point-tall chip gets radius
        // 15.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

// A label painted over a mint rounded rectangle, so its text reads as a sticker.
class Stamp : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TessaronPalette::mint());
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        // The painter is ended first because QLabel::paintEvent opens its own painter on this
        // widget, and a widget takes one active painter at a time.
        p.end();
        QLabel::paintEvent(e);
    }
};

} // namespace

WelcomeIntroduction::WelcomeIntroduction(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(55);

    auto* left = new QVBoxLayout;
    left->setSpacing(23);
    // Together with the stretch at the end, this centres the column's content vertically.
    left->addStretch(1);
    left->addWidget(new Eyebrow(L10n::t("SERIOUS QUEUES. UNSERIOUS COUNSEL.")));
    left->addWidget(new ScreenTitle(L10n::t("Your mess."), L10n::t("My case."), 58));
    left->addWidget(
        intro::text(L10n::t("I'm Tessaron. I find the weird message, explain the lag, and get a little too invested."),
                    15, TessaronPalette::muted()));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new Chip(QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("Apache Kafka")));
    chips->addWidget(new Chip(QStringLiteral("tray.2"), QStringLiteral("RabbitMQ")));
    chips->addStretch(1);
    left->addLayout(chips);
    auto* quote = new QHBoxLayout;
    quote->setContentsMargins(0, 12, 0, 0);
    quote->setSpacing(10);
    quote->addWidget(new SymbolView(QStringLiteral("quote.bubble"), 12, TessaronPalette::introAccent()), 0,
                     Qt::AlignTop);
    quote->addWidget(intro::text(L10n::t("Think of me as your lawyer.\nWith considerably more shedding."), 12,
                                 TessaronPalette::muted(), QFont::Medium, FontDesign::rounded),
                     1);
    left->addLayout(quote);
    m_ballButton = new KitButton(L10n::t("Do not show him a ball."),
                                 std::make_unique<PlainButtonStyle>(KitFont::font(10), TessaronPalette::muted()));
    m_ballButton->setLeadingSymbol(QStringLiteral("tennisball.fill"));
    m_ballButton->setSymbolSpacing(8);
    m_ballButton->setToolTip(L10n::t("You absolutely can show him a ball."));
    connect(m_ballButton, &KitButton::clicked, this, &WelcomeIntroduction::showBall);
    left->addWidget(m_ballButton, 0, Qt::AlignLeft);
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* right = new QWidget;
    right->setFixedWidth(305);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(21);
    auto* stage = new QWidget;
    stage->setObjectName(QStringLiteral("badgeStage"));
    auto* grid = new QGridLayout(stage);
    grid->setContentsMargins(8, 24, 8, 14);
    m_badgeHolder = new QWidget;
    m_badgeHolder->setObjectName(QStringLiteral("badgeHolder"));
    auto* holderLayout = new QVBoxLayout(m_badgeHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_badge = new PersonnelBadge(0);
    holderLayout->addWidget(m_badge);
    // Resizes and mouse presses, moves and releases on the holder come to eventFilter; the stage
    // and badge are not filtered here.
    m_badgeHolder->installEventFilter(this);
    // The holder carries the badge's tilt and its shadow, so the shadow turns with the card.
    m_badgeEffect = new TransformEffect(m_badgeHolder);
    m_badgeEffect->setMargin(48);
    m_badgeEffect->setShadow({TessaronPalette::badgeShadow(), 18, QPointF(0, 16)});
    m_badgeHolder->setGraphicsEffect(m_badgeEffect);
    // Both offsets start at 0, and each step of their springs calls applyBadge, so the transform
    // follows the animation frame by frame.
    m_dragX = new AnimatedValue(0.0, this);
    m_dragY = new AnimatedValue(0.0, this);
    connect(m_dragX, &AnimatedValue::valueChanged, this, &WelcomeIntroduction::applyBadge);
    connect(m_dragY, &AnimatedValue::valueChanged, this, &WelcomeIntroduction::applyBadge);
    grid->addWidget(m_badgeHolder, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    rightColumn->addWidget(stage, 0, Qt::AlignHCenter);

    // The stamp and the ball are children of the stage outside its grid, placed by hand so they
    // can overlap the badge.
    auto* stamp = new Stamp(L10n::t("VERY GOOD\nAT HIS JOB"), stage);
    stamp->setObjectName(QStringLiteral("badgeSticker"));
    stamp->setFont(KitFont::font(10, QFont::Black, FontDesign::rounded, 1));
    stamp->setAlignment(Qt::AlignCenter);
    stamp->setContentsMargins(13, 11, 13, 11);
    QPalette sp = stamp->palette();
    sp.setColor(QPalette::WindowText, TessaronPalette::canvas());
    stamp->setPalette(sp);
    stamp->adjustSize();
    // Inside the stage's trailing edge, with room for the tilt's corners: the stage clips the rest.
    stamp->move(stage->sizeHint().width() - stamp->width() - 4, 0);
    intro::tilt(stamp, 9);
    // Raised so it paints above the badge holder, which was added to the stage before it.
    stamp->raise();

    m_ball = new SymbolView(QStringLiteral("tennisball.fill"), 43, TessaronPalette::mint(), stage);
    m_ball->adjustSize();
    m_ball->hide();

    m_caption = intro::text(QString(), 11, TessaronPalette::muted(), QFont::Medium, FontDesign::rounded);
    m_caption->setAlignment(Qt::AlignCenter);
    // A fixed size keeps captions of different lengths from shifting the layout as they
    // cross-fade.
    m_caption->setFixedSize(280, 42);
    rightColumn->addWidget(m_caption, 0, Qt::AlignHCenter);
    row->addWidget(right, 0, Qt::AlignVCenter);

    // A boop ends any distraction: the count drops to 0, and sync hides the ball and stops its
    // bounce.
    connect(m_badge, &PersonnelBadge::booped, this, [this](int boops) {
        m_boops = boops;
        m_distractions = 0;
        sync();
    });
    // With no drag, the offsets go to 0 and the badge rests at its -4 degree tilt (x / 12 - 4 with
    // x = 0), or upright under reduced motion.
    placeBadge({});
    sync();
}

bool WelcomeIntroduction::ballVisible() const { return m_ball->isVisible(); }

void WelcomeIntroduction::showBall()
{
    // Only a boop lowers this count again; each click raises it, so the caption can react to
    // repeated balls.
    ++m_distractions;
    sync();
    bounce();
}

void WelcomeIntroduction::sync()
{
    m_badge->setBallDetected(m_distractions > 0);
    crossFadeText(m_caption, intro::caption(m_boops, m_distractions), decorativeMotion(this, Motion::easeInOut(0.2)));
    m_ball->setVisible(m_distractions > 0);
    // When a boop has cleared the distraction, a bounce still running would keep moving the hidden
    // ball, so it is stopped.
    if (m_distractions == 0 && m_bounce)
        m_bounce->stop();
    // Resting place: against the badge's trailing edge.
    auto rest = [this] { return QPointF(m_badgeHolder->geometry().right() - m_ball->width() + 4, 265); };
    // While a bounce runs, the player owns the ball's position; otherwise the ball is snapped to
    // rest.
    if (m_distractions > 0 && (!m_bounce || !m_bounce->isRunning()))
        m_ball->move(rest().toPoint());
    // Raised on each sync so the ball stays above the stamp and the badge.
    m_ball->raise();
}

void WelcomeIntroduction::bounce()
{
    // Without motion there is no bounce; sync, called just before, has already put the ball at
    // rest.
    if (!motionAllowed(this))
        return;
    // The player is built once and replayed on later clicks.
    if (!m_bounce) {
        // Thrown in from above and behind, a bounce on the way, rolling a turn as it goes; it stays
        // where it lands (the player's rest is its start, so only a running player moves it).
        m_bounce = new KeyframePlayer(
            {KeyframeTrack(90, {Keyframe::smooth(-35, 0.5), Keyframe::smooth(0, 0.5)}),
             KeyframeTrack(-180, {Keyframe::smooth(0, 0.4), Keyframe::smooth(-65, 0.22), Keyframe::smooth(0, 0.22)}),
             KeyframeTrack(0, {Keyframe::linear(320, 1.2)})},
            this);
        // Tracks are read by index: 0 is the horizontal offset, 1 the vertical offset, 2 the tilt
        // in degrees.
        connect(m_bounce, &KeyframePlayer::valuesChanged, this, [this] {
            // Updates that arrive while the player is not running are ignored, so only a run moves
            // the ball.
            if (!m_bounce->isRunning())
                return;
            // Rest is recomputed on every frame with the same formula as in sync, so the bounce
            // follows the holder if it moves.
            const QPointF rest(m_badgeHolder->geometry().right() - m_ball->width() + 4, 265);
            m_ball->move((rest + QPointF(m_bounce->value(0), m_bounce->value(1))).toPoint());
            intro::tilt(m_ball, m_bounce->value(2));
        });
    }
    m_bounce->play();
}

void WelcomeIntroduction::placeBadge(QSizeF drag)
{
    // The badge follows the pointer by a fraction of its way, eased by a spring, and springs back on
    // release; under reduced motion it stays upright and in place.
    const bool reduce = motionReduced();
    const Motion motion = decorativeMotion(this, Motion::withSpring(Spring{0.42, 0.6, 0.0}));
    // Under reduced motion the target is 0 whatever the drag, so the badge does not follow the
    // pointer.
    m_dragX->animateTo(reduce ? 0.0 : drag.width(), motion);
    m_dragY->animateTo(reduce ? 0.0 : drag.height(), motion);
    applyBadge();
}

void WelcomeIntroduction::applyBadge()
{
    const double x = m_dragX->value();
    const double y = m_dragY->value();
    // A 48-point drag to the right levels the badge at 0 degrees and a 120-point drag gives 6; the
    // shift is 12% of x and 10% of y, so a drag of (100, 50) moves it by (12, 5).
    const double degrees = motionReduced() ? 0.0 : x / 12 - 4;
    // Rotation is about the holder's centre, which is why a resize calls applyBadge again.
    const QPointF centre = QRectF(m_badgeHolder->rect()).center();
    m_badgeEffect->setTransform(Transforms::rotateAbout(degrees, centre) * Transforms::translate(x * 0.12, y * 0.1));
}

bool WelcomeIntroduction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_badgeHolder) {
        if (event->type() == QEvent::Resize) {
            applyBadge();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The press point is kept in global coordinates, so each move's delta is the pointer's
            // travel since the press.
            m_pressAt = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_dragging = false;
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint delta = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_pressAt;
            // A drag starts only after 5 points of Manhattan travel (3 across and 2 down is
            // enough), so a plain click does not nudge the badge; once started, it continues even
            // back inside that radius.
            if (m_dragging || delta.manhattanLength() >= 5) {
                m_dragging = true;
                placeBadge(QSizeF(delta.x(), delta.y()));
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
            m_dragging = false;
            placeBadge({});
        }
    }
    // Events are never consumed here, so the badge and holder still handle their own clicks.
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaron
