/*
 * Builds the introduction's chapter on what reading a broker changes: an interactive demo with a
 * Kafka/RabbitMQ switch, a broker-to-reader track, a before-and-after box and a Peek button,
 * beside a column of promises that follow the chosen kind. The demo state lives in m_demo; choose
 * and peek change it and then call sync, which rewrites every label from it and cross-fades only
 * texts that differ. Peek also plays a keyframe animation that moves a document icon along the
 * track. A Bigfoot button toggles a small popup above itself.
 */
#include "Tessaron/intro/WelcomeGroundRules.h"

#include "Tessaron/intro/IntroWidgets.h"
#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/PrimaryButtonStyle.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/kit/ViewMotion.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/CrossFade.h"
#include "VelkinUI/KeyframePlayer.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"
#include "VelkinUI/TransformEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tessaron {

namespace {

// Paints only a faint 1-pixel horizontal line through the vertical middle, the path the travelling
// document follows; its layout holds the three resting documents.
class Track : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor line = TessaronPalette::introAccent();
        line.setAlphaF(0.15);
        p.fillRect(QRectF(0, height() / 2.0, width(), 1), line);
    }
};

// A 75-pixel-wide column with the symbol centred over the given label, used for both ends of the
// track; adding the label to the layout reparents it into this column.
QWidget* endpoint(const QString& symbol, const QColor& color, QLabel* label)
{
    auto* w = new QWidget;
    w->setFixedWidth(75);
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(9);
    c->addWidget(new SymbolView(symbol, 25, color), 0, Qt::AlignHCenter);
    label->setAlignment(Qt::AlignHCenter);
    c->addWidget(label);
    return w;
}

} // namespace

WelcomeGroundRules::WelcomeGroundRules(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    auto* header = new QHBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new Eyebrow(L10n::t("GOOD MANNERS. VERY SPECIFIC EXCEPTIONS.")));
    heading->addWidget(new ScreenTitle(L10n::t("I come. I read."), L10n::t("I explain the fine print."), 34));
    header->addLayout(heading, 1);
    header->addWidget(intro::capsule(L10n::t("INTERACTIVE DEMO"), TessaronPalette::lavender()), 0, Qt::AlignBottom);
    column->addLayout(header);

    auto* demoRow = new QHBoxLayout;
    demoRow->setSpacing(25);
    auto* cardContent = new QWidget;
    auto* card = new QVBoxLayout(cardContent);
    card->setContentsMargins(20, 20, 20, 20);
    card->setSpacing(18);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(7);
    // Made Kafka first, so index 1 is RabbitMQ, as sync assumes.
    for (bool rabbit : {false, true}) {
        auto* b = new KitButton(
            rabbit ? QStringLiteral("RabbitMQ") : QStringLiteral("Kafka"),
            std::make_unique<ControlStyle>(TessaronPalette::introAccent(), false, true, QMarginsF(14, 10, 14, 10)));
        b->setFont(KitFont::font(11, QFont::DemiBold));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &KitButton::clicked, this, [this, rabbit] { choose(rabbit); });
        m_kinds.append(b);
        kinds->addWidget(b, 1);
    }
    card->addLayout(kinds);

    auto* stage = new QWidget;
    stage->setFixedHeight(80);
    auto* stageRow = new QHBoxLayout(stage);
    stageRow->setContentsMargins(0, 0, 0, 0);
    stageRow->setSpacing(12);
    m_brokerLabel = intro::text(QString(), 10, TessaronPalette::muted(), QFont::Medium);
    stageRow->addWidget(endpoint(QStringLiteral("server.rack"), TessaronPalette::muted(), m_brokerLabel));
    m_track = new Track;
    auto* docs = new QHBoxLayout(m_track);
    docs->setSpacing(5);
    // The stretches on both sides keep the three faded documents centred on the track.
    docs->addStretch(1);
    QColor faded = TessaronPalette::introAccent();
    faded.setAlphaF(0.65);
    for (int i = 0; i < 3; ++i)
        docs->addWidget(new SymbolView(QStringLiteral("doc.text.fill"), 20, faded));
    docs->addStretch(1);
    // A child of the track but not in its layout, so it can be moved freely; it starts hidden and
    // shows only while a flight plays.
    m_traveller = new SymbolView(QStringLiteral("doc.text.fill"), 23, TessaronPalette::mint(), m_track);
    m_traveller->adjustSize();
    m_traveller->hide();
    stageRow->addWidget(m_track, 1);
    stageRow->addWidget(endpoint(QStringLiteral("magnifyingglass"), TessaronPalette::introAccent(),
                                 intro::text(QStringLiteral("Tessaron"), 10, TessaronPalette::muted(), QFont::Medium)));
    card->addWidget(stage);

    auto* boxContent = new QWidget;
    auto* box = new QHBoxLayout(boxContent);
    box->setContentsMargins(16, 16, 16, 16);
    box->setSpacing(12);
    auto* subject = new QVBoxLayout;
    subject->setSpacing(6);
    m_boxCaption = intro::text(QString(), 8, TessaronPalette::muted(), QFont::Medium, FontDesign::monospaced, 1);
    m_subject = intro::text(QString(), 11, TessaronPalette::ink(), QFont::Normal, FontDesign::monospaced);
    subject->addWidget(m_boxCaption);
    subject->addWidget(m_subject);
    box->addLayout(subject);
    box->addStretch(1);
    m_before = intro::text(QString(), 20, TessaronPalette::muted(), QFont::DemiBold, FontDesign::monospaced);
    m_after = intro::text(QString(), 20, TessaronPalette::mint(), QFont::DemiBold, FontDesign::monospaced);
    // No wrapping keeps the before and after values on one line each.
    m_before->setWordWrap(false);
    m_after->setWordWrap(false);
    box->addWidget(m_before);
    box->addWidget(new SymbolView(QStringLiteral("arrow.right"), 10, TessaronPalette::muted()));
    box->addWidget(m_after);
    m_box = panelSurface(boxContent, TessaronPalette::mint());
    card->addWidget(m_box);

    auto* action = new QHBoxLayout;
    m_peek = new KitButton(QString(), std::make_unique<PrimaryButtonStyle>());
    m_peek->setLeadingSymbol(QStringLiteral("eye"));
    m_peek->setSymbolSpacing(8);
    connect(m_peek, &KitButton::clicked, this, &WelcomeGroundRules::peek);
    action->addWidget(m_peek);
    action->addStretch(1);
    m_caption = intro::text(QString(), 10, TessaronPalette::muted());
    m_caption->setMaximumWidth(175);
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    action->addWidget(m_caption);
    card->addLayout(action);
    demoRow->addWidget(panelSurface(cardContent, TessaronPalette::plainWhite()), 1, Qt::AlignTop);

    auto* promises = new QWidget;
    promises->setFixedWidth(246);
    auto* p = new QVBoxLayout(promises);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(16);
    m_promiseIcon = new SymbolView(QString(), 27, TessaronPalette::mint());
    p->addWidget(m_promiseIcon, 0, Qt::AlignLeft);
    m_promises = {intro::text(QString(), 20, TessaronPalette::ink(), QFont::Bold, FontDesign::rounded),
                  intro::text(QString(), 12, TessaronPalette::muted()),
                  intro::text(QString(), 11, TessaronPalette::muted()),
                  intro::text(QString(), 11, TessaronPalette::introAccent(), QFont::Medium, FontDesign::rounded)};
    for (QLabel* l : m_promises)
        p->addWidget(l);
    p->addStretch(1);
    demoRow->addWidget(promises, 0, Qt::AlignTop);
    column->addLayout(demoRow);

    auto* rule = new QHBoxLayout;
    rule->setSpacing(9);
    rule->addWidget(new SymbolView(QStringLiteral("questionmark.circle"), 13, TessaronPalette::lavender()));
    rule->addWidget(intro::text(L10n::t("No evidence? I say ‘unknown’. Never zero."), 11, TessaronPalette::muted()), 1);
    m_bigfoot = new KitButton(
        L10n::t("And Bigfoot?"),
        std::make_unique<PlainButtonStyle>(KitFont::font(10, QFont::Medium), TessaronPalette::lavender()));
    connect(m_bigfoot, &KitButton::clicked, this, &WelcomeGroundRules::toggleBigfoot);
    rule->addWidget(m_bigfoot);
    column->addLayout(rule);
    column->addStretch(1);
    sync();
}

void WelcomeGroundRules::choose(bool rabbit)
{
    m_demo.choose(rabbit);
    // A running flight is stopped and the traveller hidden, so a switch never leaves a message
    // mid-track for the other kind.
    if (m_travel)
        m_travel->stop();
    m_traveller->hide();
    sync(decorativeMotion(this, Motion::easeInOut(0.2)));
}

void WelcomeGroundRules::peek()
{
    m_demo.peek();
    // The demo state changes first, the labels spring to the new values, then the document is sent
    // along the track.
    sync(decorativeMotion(this, Motion::withSpring(Spring{0.3, 0.825, 0.0})));
    travel();
}

void WelcomeGroundRules::travel()
{
    // With motion not allowed no flight runs and the traveller stays hidden; the labels still
    // change through sync.
    if (!motionAllowed(this))
        return;
    // The message hops over the track to the consumer; a queue's goes back where it came from.
    const double back = m_demo.rabbit ? -60 : 80;
    // The player is rebuilt only when its first track ends somewhere other than the current kind
    // needs, that is after a kind switch; otherwise the same player is replayed. Deleting the old
    // player also drops its connections.
    if (!m_travel || m_travel->tracks().first().finalValue() != back) {
        delete m_travel;
        // Three tracks: x goes from -60 to 80 and then to back (80 for Kafka, so it stays; -60 for
        // RabbitMQ, so it returns); y dips to -28 and back to 0 for the hop; opacity rises from 0
        // to 1, holds, then fades to 0.
        m_travel = new KeyframePlayer(
            {KeyframeTrack(-60, {Keyframe::smooth(80, 0.55), Keyframe::smooth(back, 0.45)}),
             KeyframeTrack(0, {Keyframe::smooth(-28, 0.3), Keyframe::smooth(0, 0.7)}),
             KeyframeTrack(0, {Keyframe::linear(1, 0.05), Keyframe::linear(1, 0.75), Keyframe::linear(0, 0.2)})},
            this);
        connect(m_travel, &KeyframePlayer::valuesChanged, this, [this] {
            // Values emitted while the player is not running are ignored.
            if (!m_travel->isRunning())
                return;
            const double x = m_travel->value(0);
            const double y = m_travel->value(1);
            const double opacity = m_travel->value(2);
            // Offsets are measured from the spot that centres the traveller on the track: for a
            // 300×80 track and a 24×24 traveller that is (138, 28), so at x = 80, y = -28 it sits
            // at (218, 0).
            const QPointF centre(m_track->width() / 2.0 - m_traveller->width() / 2.0,
                                 m_track->height() / 2.0 - m_traveller->height() / 2.0);
            m_traveller->move((centre + QPointF(x, y)).toPoint());
            auto* effect = qobject_cast<TransformEffect*>(m_traveller->graphicsEffect());
            // The effect is created on the first frame and reused afterwards.
            if (!effect) {
                effect = new TransformEffect(m_traveller);
                m_traveller->setGraphicsEffect(effect);
            }
            effect->setOpacity(opacity);
        });
        // When a flight ends the traveller is hidden again.
        connect(m_travel, &KeyframePlayer::finished, m_traveller, &QWidget::hide);
    }
    m_traveller->show();
    // Raised so it passes above the resting documents.
    m_traveller->raise();
    m_travel->play();
}

void WelcomeGroundRules::toggleBigfoot()
{
    // A second click closes the open popup instead of making another; WA_DeleteOnClose then frees
    // it.
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto* pop = new QWidget(this, Qt::Popup);
    pop->setAttribute(Qt::WA_DeleteOnClose);
    pop->setFixedWidth(285);
    pop->setAutoFillBackground(true);
    QPalette pal = pop->palette();
    pal.setColor(QPalette::Window, TessaronPalette::canvas());
    pop->setPalette(pal);
    auto* c = new QVBoxLayout(pop);
    c->setContentsMargins(22, 22, 22, 22);
    c->setSpacing(12);
    c->addWidget(new SymbolView(QStringLiteral("pawprint.fill"), 28, TessaronPalette::introAccent()));
    c->addWidget(
        intro::text(L10n::t("I WANT TO BELIEVE"), 15, TessaronPalette::ink(), QFont::Black, FontDesign::rounded));
    c->addWidget(intro::text(L10n::t("Evidence: none.\nVerdict: unknown.\nEmotional investment: enormous."), 12,
                             TessaronPalette::ink()));
    c->addWidget(
        intro::text(L10n::t("See? Even my conspiracy theories have standards."), 11, TessaronPalette::muted()));
    // Sized before placing: the popup's right edge lines up with the button's right edge and its
    // bottom sits 6 pixels above the button. With a 100-wide button and a 285×200 popup the local
    // point is (-185, -206).
    pop->adjustSize();
    const QPoint at = m_bigfoot->mapToGlobal(QPoint(m_bigfoot->width() - pop->width(), -pop->height() - 6));
    pop->move(at);
    m_popover = pop;
    pop->show();
}

void WelcomeGroundRules::sync(const Motion& motion)
{
    // Only a changed text is cross-faded, so each sync animates just the labels whose text moves.
    const auto set = [&motion](QLabel* label, const QString& text) {
        if (label->text() != text)
            crossFadeText(label, text, motion);
    };
    const bool rabbit = m_demo.rabbit;
    for (int i = 0; i < m_kinds.size(); ++i) {
        // Index 1 is the RabbitMQ chip, matching the order built in the constructor.
        const bool selected = (i == 1) == rabbit;
        m_kinds[i]->setButtonStyle(
            std::make_unique<ControlStyle>(TessaronPalette::introAccent(), selected, true, QMarginsF(14, 10, 14, 10)));
        m_kinds[i]->setSelected(selected);
    }
    set(m_brokerLabel, rabbit ? QStringLiteral("RabbitMQ") : QStringLiteral("Kafka"));
    set(m_boxCaption, rabbit ? L10n::t("MESSAGE FLAG") : L10n::t("CONSUMER OFFSET"));
    // The flag is the broker's own name for it; the topic's name is the demo's.
    set(m_subject, rabbit ? QStringLiteral("redelivered") : L10n::t("%@ / partition %d", QStringLiteral("orders"), 0));
    set(m_before, m_demo.before());
    set(m_after, m_demo.after());
    QPalette ap = m_after->palette();
    // The after value takes the accent colour when the demo reports a change and stays mint
    // otherwise.
    ap.setColor(QPalette::WindowText, m_demo.changed() ? TessaronPalette::introAccent() : TessaronPalette::mint());
    m_after->setPalette(ap);
    m_box->setTint(rabbit ? TessaronPalette::introAccent() : TessaronPalette::mint());
    // Before the first read the button invites a peek and the caption calls the messages demo
    // ones; after that the caption depends on the chosen kind.
    m_peek->setText(m_demo.reads == 0 ? L10n::t("Peek at a message") : L10n::t("Peek again"));
    set(m_caption,
        m_demo.reads == 0 ? L10n::t("Try it. These are demo messages.")
            : rabbit      ? L10n::t("Returned. But not untouched.")
                          : L10n::t("Still 128. Pinky promise kept."));
    m_promiseIcon->setName(rabbit ? QStringLiteral("exclamationmark.bubble") : QStringLiteral("hand.thumbsup"));
    m_promiseIcon->setColor(rabbit ? TessaronPalette::introAccent() : TessaronPalette::mint());
    // Four texts per kind, matched by index to the four promise labels built in the constructor.
    const QStringList texts = rabbit
        ? QStringList{L10n::t("The rabbit has a clause."),
                      L10n::t("Reading consumes and requeues a message. Its redelivered flag becomes true. Your "
                              "consumers can notice."),
                      L10n::t("Tessaron asks before reading. Listing queues is read-only."),
                      L10n::t("I said I was honest. Not that the rabbit was easy.")}
        : QStringList{L10n::t("No surprise footprints."),
                      L10n::t("Reading Kafka never joins a consumer group, commits an offset, or creates a topic."),
                      L10n::t("Writing and replaying are separate actions, with explicit confirmation."),
                      L10n::t("A golden retriever who leaves things where they were. Character development.")};
    for (int i = 0; i < m_promises.size(); ++i)
        set(m_promises[i], texts.at(i));
}

} // namespace tessaron
