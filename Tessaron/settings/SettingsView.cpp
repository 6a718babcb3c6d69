/*
 * Builds the settings window's content and keeps it in step with the stored preferences and with
 * the application state's search for AI tools. The constructor lays out the sidebar and the detail
 * pane, wires the two timers, and routes preference changes and the state's signals into sync(),
 * which rereads the stored values and pushes them into the three sections, the signature card and
 * the header. setSection() shows one body, slides the rail highlight and restyles the rail
 * buttons. The chosen section and the scroll position are stored as properties on the host window,
 * so content built again after a language change opens where the old content stood.
 */
#include "Tessaron/settings/SettingsView.h"
#include "Tessaron/kit/SheetFit.h"
#include "Tessaron/kit/PlainText.h"

#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/TessaronMascot.h"
#include "Tessaron/settings/TransparentWindowChrome.h"
#include "Tessaron/kit/BuildInfo.h"
#include "Tessaron/settings/SettingsChrome.h"
#include "Tessaron/settings/SettingsSections.h"
#include "Tessaron/settings/SettingsLogic.h"
#include "Tessaron/settings/WhatsNewEntry.h"
#include "Tessaron/settings/WhatsNewView.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinAI/AIProvider.h"
#include "Tessaron/kit/ViewMotion.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/CrossFade.h"
#include "VelkinUI/EffectSlot.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/TransformEffect.h"
#include "VelkinUI/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

using namespace SettingsChrome;
namespace Palette = TessaronPalette;

namespace {

// Keys of dynamic properties set on the host window rather than on this view, so they outlive a
// view that is replaced; showEvent reads them back on the first show.
const char* const sectionProperty = "tessaronSettingsSection";
const char* const scrollProperty = "tessaronSettingsScroll";
// Narrow at the sides: the longest title, in semibold, has to fit the 200-point sidebar.
const QMarginsF railInsets(9, 12, 9, 12);

// One rail button's title, which is translated when the button is built, and its symbol name.
struct RailEntry {
    const char* title;
    const char* symbol;
};
// Order matches the Section enum (general, ai, about): the loop index i in buildSidebar is passed
// straight to setSection and used to index headers in syncHeader.
const RailEntry railEntries[] = {
    {"General", "slider.horizontal.3"},
    {"Artificial intelligence", "sparkles"},
    {"About Tessaron", "heart"},
};

// The selected rail button's highlight. One widget behind the buttons, so a change of section slides it
// from the old button to the new one.
class RailHighlight : public QWidget {
public:
    // Transparent to the mouse so a click over the highlight still reaches the rail button it sits
    // behind.
    explicit RailHighlight(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("railHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Fills at 10% accent and strokes at 25%; the stroke rect is inset by half a pixel, with the
    // radius reduced to match, so the 1-pixel pen lies wholly inside the widget instead of being
    // clipped at its edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = ControlStyle::cornerRadius;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, Palette::withOpacity(accent(), 0.1));
        painter.setPen(QPen(Palette::withOpacity(accent(), 0.25), 1.0));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
};

} // namespace

// m_known starts from the stored values, so the first preferenceChanged compares against what was
// stored when the view was made rather than against defaults; m_railSlide starts at 1, meaning the
// highlight has arrived.
SettingsView::SettingsView(AppState* app, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_known(readStored())
    , m_tilt(new AnimatedValue(0.0, this))
    , m_railSlide(new AnimatedValue(1.0, this))
{
    setObjectName(QStringLiteral("settingsView"));
    setMinimumSize(780, 640);
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Palette::ink());
    setPalette(palette);

    auto* frame = row(this, 0);
    frame->addWidget(buildSidebar());
    auto* divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setStyleSheet(QStringLiteral("#divider { background: %1; }").arg(Palette::css(Palette::hairline())));
    frame->addWidget(divider);
    frame->addWidget(buildDetail(), 1);
    new TransparentWindowChrome(this);

    // Each acknowledge() restarts this single-shot timer, so the badge fades out 2 seconds after
    // the last edit, not after the first.
    m_savedTimer.setSingleShot(true);
    m_savedTimer.setInterval(2000);
    connect(&m_savedTimer, &QTimer::timeout, this, [this] {
        m_saved = false;
        fadeVisible(m_savedBadge, false, spring());
    });
    // boop() restarts this timer too, so rapid boops keep extending the celebration; when it
    // fires, the tilt springs back and the quote reverts.
    m_celebrationTimer.setSingleShot(true);
    m_celebrationTimer.setInterval(3000);
    connect(&m_celebrationTimer, &QTimer::timeout, this, [this] {
        m_celebrating = false;
        m_tilt->animateTo(0.0, spring());
        syncQuote();
    });
    connect(&Preferences::standard(), &Preferences::changed, this, &SettingsView::preferenceChanged);
    // With no application state, detecting() is false and foundTools() is empty, so the AI section
    // draws an idle, empty search.
    if (m_app) {
        // The state's search, started here or anywhere else, is what the AI section shows.
        connect(m_app, &AppState::aiToolsChanged, this, &SettingsView::sync);
        // detectionFinished is emitted only on the transition to not detecting, after the section
        // has been redrawn with the final result.
        connect(m_app, &AppState::aiDetectingChanged, this, [this] {
            sync();
            if (!m_app->aiDetecting())
                emit detectionFinished();
        });
    }

    // Hidden before the first sync so the badge never shows at construction; only a real edit
    // fades it in.
    m_savedBadge->hide();
    setSection(general);
    sync();
}

// disconnect(this) drops every connection from the bar to this view, including restoreScroll and
// the lambda that writes the window's scroll property.
SettingsView::~SettingsView()
{
    // Taking the content down is not the user scrolling.
    m_scroll->verticalScrollBar()->disconnect(this);
}

// The fixed 200-pixel column: mascot and name, the SETTINGS heading, the three rail buttons, a
// stretch, the signature card and the version line.
QWidget* SettingsView::buildSidebar()
{
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar->setFixedWidth(200);
    sidebar->setAttribute(Qt::WA_StyledBackground);
    sidebar->setStyleSheet(
        QStringLiteral("#settingsSidebar { background: %1; }").arg(Palette::css(Palette::sidebarShade())));
    auto* layout = column(sidebar, 0);
    layout->addSpacing(26);

    auto* mascotRow = new QWidget(sidebar);
    auto* mascotLayout = row(mascotRow, 10);
    mascotLayout->setContentsMargins(20, 30, 20, 0);
    KitButton* mascot = mascotButton(43, m_sideMascot, mascotRow);
    mascot->setObjectName(QStringLiteral("sidebarMascot"));
    connect(mascot, &QAbstractButton::clicked, this, &SettingsView::boop);
    mascotLayout->addWidget(mascot);
    auto* names = new QWidget(mascotRow);
    auto* namesLayout = column(names, 4);
    namesLayout->addWidget(
        label(QStringLiteral("Tessaron"), KitFont::font(18, QFont::Bold, FontDesign::rounded), Palette::ink(), names));
    namesLayout->addWidget(wrapping(L10n::t("COUNSEL ON RETAINER"),
                                    KitFont::font(8, QFont::Medium, FontDesign::monospaced, 0.7), secondary(), names));
    mascotLayout->addWidget(names, 1);
    layout->addWidget(mascotRow);

    QLabel* heading = label(L10n::t("SETTINGS"), KitFont::font(9, QFont::Medium, FontDesign::monospaced, 1.4),
                            Palette::withOpacity(secondary(), 0.65), sidebar);
    layout->addWidget(padded(heading, QMargins(24, 39, 24, 14), sidebar));

    auto* rail = new QWidget(sidebar);
    auto* railLayout = column(rail, 6);
    railLayout->setContentsMargins(7, 0, 7, 0);
    // Created before the buttons and lowered after them, so it paints beneath every rail button.
    m_railHighlight = new RailHighlight(rail);
    // Every step of the slide animation repositions the highlight; placeRailHighlight reads the
    // current value itself.
    connect(m_railSlide, &AnimatedValue::valueChanged, this, &SettingsView::placeRailHighlight);
    // Three buttons, one per railEntries row; m_rail ends up in the same order, which setSection
    // and placeRailHighlight index by section.
    for (int i = 0; i < 3; ++i) {
        auto* button =
            new KitButton(QString(), std::make_unique<ControlStyle>(accent(), false, false, railInsets), rail);
        // The child names "icon" and "title" set below are what setSection finds with findChild to
        // recolour and re-weight.
        button->setObjectName(QStringLiteral("rail%1").arg(i));
        auto* content = new QWidget;
        auto* contentLayout = row(content, 9);
        auto* icon = new SymbolView(QString::fromLatin1(railEntries[i].symbol), 14, secondary(), content);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setFixedWidth(18);
        contentLayout->addWidget(icon);
        QLabel* title = label(L10n::t(railEntries[i].title), KitFont::font(12, QFont::Medium), Palette::ink(), content);
        title->setObjectName(QStringLiteral("title"));
        contentLayout->addWidget(title);
        contentLayout->addStretch(1);
        button->setContent(content);
        button->setAccessibleName(L10n::t(railEntries[i].title));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QAbstractButton::clicked, this, [this, i] { setSection(i); });
        railLayout->addWidget(button);
        // Moves and resizes of each button reach eventFilter, which keeps the highlight on the
        // selected button as the layout settles.
        button->installEventFilter(this);
        m_rail << button;
    }
    m_railHighlight->lower();
    layout->addWidget(rail);
    layout->addStretch(1);

    // The signature card.
    auto* card = new QWidget(sidebar);
    auto* cardLayout = column(card, 14);
    auto* cardTop = new QWidget(card);
    auto* cardTopLayout = row(cardTop, 6);
    m_quoteSymbol = new SymbolView(QStringLiteral("quote.opening"), 17, accent(), cardTop);
    m_quoteSymbol->setObjectName(QStringLiteral("quoteSymbol"));
    cardTopLayout->addWidget(m_quoteSymbol);
    cardTopLayout->addStretch(1);
    m_plusOne = label(QStringLiteral("+1"), KitFont::font(11, QFont::Bold), accent(), cardTop);
    m_plusOne->setObjectName(QStringLiteral("plusOne"));
    cardTopLayout->addWidget(m_plusOne);
    cardLayout->addWidget(cardTop);
    m_quote = wrapping(QString(), KitFont::font(12, QFont::Medium, FontDesign::rounded), Palette::ink(), card);
    m_quote->setObjectName(QStringLiteral("signatureQuote"));
    m_quote->setMinimumHeight(65);
    m_quote->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    cardLayout->addWidget(m_quote);
    cardLayout->addWidget(label(QStringLiteral("— TESSARON"),
                                KitFont::font(8, QFont::Medium, FontDesign::monospaced, 1.3), secondary(), card));
    // The surface returned here is what tilts, so the border and the background turn with the
    // text.
    QWidget* cardSurface = surfaced(card, accent(), 16);
    // The card tilts while the boop celebration runs.
    m_tiltEffect = std::make_unique<EffectSlot>(cardSurface);
    // Amount 0 gives no rotation; at amount 1 the angle passed is -2, about the card's centre,
    // which is taken from the current rect on each step so a resized card still turns about its
    // middle.
    connect(m_tilt, &AnimatedValue::valueChanged, this, [this, cardSurface](double amount) {
        m_tiltEffect->apply(Transforms::rotateAbout(-2.0 * amount, QRectF(cardSurface->rect()).center()), 1.0, {}, 0.0,
                            8.0);
    });
    auto* cardHolder = new QWidget(sidebar);
    auto* holderLayout = column(cardHolder, 0);
    holderLayout->setContentsMargins(16, 0, 16, 24);
    holderLayout->addWidget(cardSurface);
    layout->addWidget(cardHolder);

    auto* version = new QWidget(sidebar);
    auto* versionLayout = row(version, 6);
    versionLayout->setContentsMargins(22, 0, 22, 22);
    const QFont small = KitFont::font(9, QFont::Normal, FontDesign::monospaced);
    const QColor faint = Palette::withOpacity(secondary(), 0.65);
    versionLayout->addWidget(label(QStringLiteral("v") + WhatsNewEntry::currentVersion(), small, faint, version));
    versionLayout->addWidget(label(QStringLiteral("•"), small, faint, version));
    versionLayout->addWidget(label(L10n::t("Made for Linux"), small, faint, version));
    versionLayout->addStretch(1);
    layout->addWidget(version);
    return sidebar;
}

// The right-hand column: a header whose text syncHeader fills, a scroll area holding the three
// section bodies stacked with only one visible, and a fixed footer strip.
QWidget* SettingsView::buildDetail()
{
    auto* detail = new QWidget(this);
    auto* layout = column(detail, 0);

    auto* header = new QWidget(detail);
    auto* headerLayout = column(header, 10);
    headerLayout->setContentsMargins(30, 44, 30, 30);
    auto* eyebrowRow = new QWidget(header);
    eyebrowRow->setFixedHeight(14);
    auto* eyebrowLayout = row(eyebrowRow, 6);
    m_eyebrow = label(QString(), KitFont::font(9, QFont::Medium, FontDesign::monospaced, 1.6), accent(), eyebrowRow);
    eyebrowLayout->addWidget(m_eyebrow);
    eyebrowLayout->addStretch(1);
    m_savedBadge = new QWidget(eyebrowRow);
    m_savedBadge->setObjectName(QStringLiteral("onTheRecord"));
    auto* savedLayout = row(m_savedBadge, 4);
    savedLayout->addWidget(new SymbolView(QStringLiteral("checkmark.seal.fill"), 10, Palette::mint(), m_savedBadge));
    savedLayout->addWidget(
        label(L10n::t("On the record."), KitFont::font(10, QFont::DemiBold), Palette::mint(), m_savedBadge));
    eyebrowLayout->addWidget(m_savedBadge);
    headerLayout->addWidget(eyebrowRow);
    m_title = label(QString(), KitFont::font(32, QFont::Bold, FontDesign::rounded, -1.1), Palette::ink(), header);
    // Rich text lets syncHeader append an accent-coloured full stop; the title itself is
    // HTML-escaped there so translated text cannot inject markup.
    m_title->setTextFormat(Qt::RichText);
    headerLayout->addWidget(m_title);
    m_subtitle = wrapping(QString(), KitFont::font(12), secondary(), header);
    headerLayout->addWidget(m_subtitle);
    layout->addWidget(header);

    auto* scroll = new QScrollArea(detail);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    // The controls inside take the focus, each scrolled into view; the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    SheetFit::keepFocusInView(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Palette::seeThrough(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* bodyLayout = column(body, 0);
    bodyLayout->setContentsMargins(30, 0, 30, 26);
    // Built without a parent and reparented into the body below, once all signal connections are
    // made.
    m_general = new GeneralSection;
    m_ai = new AISection;
    connect(m_ai, &AISection::detectRequested, this, &SettingsView::detect);
    m_about = new AboutSection;
    connect(m_about, &AboutSection::booped, this, &SettingsView::boop);
    connect(m_about, &AboutSection::whatsNewRequested, this, &SettingsView::showWhatsNew);
    connect(m_about, &AboutSection::aboutRequested, this, &SettingsView::aboutRequested);
    // Index order must match the Section enum; setSection shows only m_bodies[m_section].
    m_bodies = {m_general, m_ai, m_about};
    for (QWidget* section : m_bodies) {
        section->setParent(body);
        bodyLayout->addWidget(section);
    }
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    // setWidget() turns the background on; the window's ground shows through.
    body->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    m_scroll = scroll;
    // The window remembers where its content stood, for the content a language change builds.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Writes only when hosted in another window, after the first show has restored state,
        // while visible, and with no restore pending, so the layout's early scroll moves cannot
        // overwrite the value still waiting to be restored.
        if (QWidget* host = window(); host != this && m_restored && isVisible() && !m_scrollToRestore)
            host->setProperty(scrollProperty, value);
    });
    // Each time the content's height changes the saved value is tried again; it applies only once
    // the range can hold it.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &SettingsView::restoreScroll);

    // The footer strip.
    auto* footer = new QWidget(detail);
    footer->setObjectName(QStringLiteral("settingsFooter"));
    auto* footerLayout = column(footer, 0);
    footerLayout->setContentsMargins(30, 0, 30, 0);
    auto* hairline = new QWidget(footer);
    hairline->setFixedHeight(1);
    hairline->setObjectName(QStringLiteral("footerHairline"));
    hairline->setStyleSheet(
        QStringLiteral("#footerHairline { background: %1; }").arg(Palette::css(Palette::footerHairline())));
    footerLayout->addWidget(hairline);
    auto* strip = new QWidget(footer);
    auto* stripLayout = row(strip, 6);
    stripLayout->setContentsMargins(0, 16, 0, 16);
    stripLayout->addWidget(new SymbolView(QStringLiteral("checkmark.circle"), 9, Palette::mint(), strip));
    stripLayout->addWidget(label(L10n::t("Saved automatically"), KitFont::font(9), Palette::ink(), strip));
    stripLayout->addStretch(1);
    stripLayout->addWidget(label(L10n::t("No save button. I'm a retriever."), KitFont::font(9),
                                 Palette::withOpacity(secondary(), 0.65), strip));
    footerLayout->addWidget(strip);
    layout->addWidget(footer);
    return detail;
}

// The section is clamped to 0..2, so setSection(5) selects about and setSection(-1) selects
// general; the result is also stored on the host window for the content a rebuild makes.
void SettingsView::setSection(int section)
{
    m_section = std::clamp(section, 0, 2);
    if (QWidget* host = window(); host != this)
        host->setProperty(sectionProperty, m_section);
    for (int i = 0; i < m_bodies.size(); ++i)
        m_bodies.at(i)->setVisible(i == m_section);
    // The highlight slides from where it is now to the chosen button.
    m_railFrom = m_railHighlight->geometry();
    // Before the highlight is shown there is nothing to slide from, so the move is immediate: the
    // value is set to 1 and placeRailHighlight snaps to the target.
    const Motion slide = m_railHighlight->isVisible() ? spring() : Motion::none();
    // Resetting to 0 first makes the animation start from m_railFrom rather than continue from
    // wherever an earlier slide stood.
    m_railSlide->setImmediately(slide.isNone() ? 1.0 : 0.0);
    m_railSlide->animateTo(1.0, slide);
    placeRailHighlight();
    for (int i = 0; i < m_rail.size(); ++i) {
        KitButton* button = m_rail.at(i);
        const bool selected = i == m_section;
        button->setButtonStyle(std::make_unique<ControlStyle>(accent(), selected, false, railInsets));
        // Relies on the "icon" and "title" object names set in buildSidebar; the selected button
        // gets the accent icon and a demibold title.
        button->findChild<SymbolView*>(QStringLiteral("icon"))->setColor(selected ? accent() : secondary());
        button->findChild<QLabel*>(QStringLiteral("title"))
            ->setFont(KitFont::font(12, selected ? QFont::DemiBold : QFont::Medium));
        button->setSelected(selected);
    }
    syncHeader();
}

// Snaps to the selected button when idle; while sliding, interpolates each edge from m_railFrom by
// the animated value t, rounding to whole pixels. From y 0 to y 40 at t 0.25 gives y 10.
void SettingsView::placeRailHighlight()
{
    const QRect target = m_rail.at(m_section)->geometry();
    if (!m_railSlide->isAnimating()) {
        m_railHighlight->setGeometry(target);
        return;
    }
    const double t = m_railSlide->value();
    const auto mix = [t](int from, int to) { return int(std::lround(from + (to - from) * t)); };
    m_railHighlight->setGeometry(mix(m_railFrom.x(), target.x()), mix(m_railFrom.y(), target.y()),
                                 mix(m_railFrom.width(), target.width()), mix(m_railFrom.height(), target.height()));
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // The rail's layout places the buttons after the first section is chosen; the highlight follows.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && std::find(m_rail.begin(), m_rail.end(), watched) != m_rail.end())
        placeRailHighlight();
    return QWidget::eventFilter(watched, event);
}

// Indexed by m_section, which setSection keeps in 0..2. The about section has no title string and
// shows "Tessaron MQ" untranslated.
void SettingsView::syncHeader()
{
    struct Header {
        const char* eyebrow;
        const char* title;
        const char* subtitle;
    };
    const Header headers[] = {
        {"YOUR APP. YOUR RULES.", "Make yourself at home", "I'll handle the queues. You call the shots."},
        {"A SECOND OPINION", "Better together", "Your local assistant. No extra API key, no ceremony."},
        {"MEET YOUR COUNSEL", nullptr, "Counsel's file, opened for you. No fee for looking."},
    };
    const Header& header = headers[m_section];
    m_eyebrow->setText(L10n::t(header.eyebrow));
    const QString title = header.title ? L10n::t(header.title) : QStringLiteral("Tessaron MQ");
    // "Better together" becomes the escaped text plus a full stop in the accent colour; the
    // accessible name below gets the plain title without the dot or markup.
    m_title->setText(title.toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\">.</span>").arg(accent().name()));
    m_title->setAccessibleName(title);
    m_subtitle->setText(L10n::t(header.subtitle));
}

Motion SettingsView::spring() const { return SettingsChrome::spring(this); }

// The quote depends on whether a celebration runs and on the boop count, and is translated on
// every call.
QString SettingsView::quote() const { return L10n::t(SettingsLogic::signatureQuote(m_celebrating, m_boops)); }

// The symbol is replaced only when its name changes, so repeated syncs do not rerun the
// replacement animation; the "+1" is visible only while celebrating.
void SettingsView::syncQuote()
{
    crossFadeText(m_quote, quote(), spring());
    const QString symbol = m_celebrating ? QStringLiteral("pawprint.fill") : QStringLiteral("quote.opening");
    if (m_quoteSymbol->name() != symbol)
        replaceContent(
            m_quoteSymbol, [this, symbol] { m_quoteSymbol->setName(symbol); }, spring());
    fadeVisible(m_plusOne, m_celebrating, spring());
}

// Reads storage fresh on each call and redraws every section; called at construction, on each
// relevant preference change and on each change to the state's AI search.
void SettingsView::sync()
{
    const Stored stored = readStored();
    m_general->sync(stored);
    m_ai->sync(stored.provider, detecting(), foundTools());
    syncQuote();
    syncHeader();
}

// Only these four keys matter here. Language is included so the view redraws, but the edited test
// leaves it out: a language change alone runs sync without the badge. A write that leaves a value
// as m_known had it counts as no edit either.
void SettingsView::preferenceChanged(Pref key)
{
    if (key != Pref::messagesPerRead && key != Pref::showInternalTopics && key != Pref::aiProvider
        && key != Pref::language)
        return;
    const Stored now = readStored();
    const bool edited =
        now.messages != m_known.messages || now.internal != m_known.internal || now.provider != m_known.provider;
    m_known = now;
    if (edited)
        acknowledge();
    sync();
}

// Counts the edit, marks the view saved, and restarts the 2-second timer that clears the flag and
// fades the badge.
void SettingsView::acknowledge()
{
    ++m_edits;
    m_saved = true;
    m_savedTimer.start();
    fadeVisible(m_savedBadge, true, spring());
}

bool SettingsView::detecting() const { return m_app && m_app->aiDetecting(); }

QMap<AICLI, QString> SettingsView::foundTools() const { return m_app ? m_app->aiTools() : QMap<AICLI, QString>(); }

// The returned task is handed to startDetached and not awaited; progress and results reach this
// view only through the state's signals connected in the constructor.
void SettingsView::detect()
{
    if (m_app)
        startDetached(m_app->refreshAIAvailability());
}

// Updates the boop count on both mascots, then starts or extends the 3-second celebration. The
// tilt runs only when motion is allowed, but the quote and "+1" change either way.
void SettingsView::boop()
{
    ++m_boops;
    m_sideMascot->setBoops(m_boops);
    m_about->sync(m_boops);
    m_celebrating = true;
    m_celebrationTimer.start();
    if (motionAllowed(this))
        m_tilt->animateTo(1.0, spring());
    syncQuote();
}

void SettingsView::showWhatsNew() { WhatsNewView::openOnRequest(this); }

QWidget* SettingsView::whatsNewSheet() const { return WhatsNewView::openOver(this); }

// Section and scroll are restored only on the first show; the search for AI tools runs on every
// show.
void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_restored) {
        m_restored = true;
        // A language change rebuilds the window's content; the section chosen stays.
        if (QWidget* host = window(); host != this && host->property(sectionProperty).isValid())
            setSection(host->property(sectionProperty).toInt());
        // The saved value is tried at once and again on each range change; the zero-delay shot
        // then applies whatever is still pending, and QScrollBar clamps it to the bar's maximum if
        // the content never grew that tall.
        if (QWidget* host = window(); host != this && host->property(scrollProperty).isValid()) {
            m_scrollToRestore = host->property(scrollProperty).toInt();
            restoreScroll();
            // Whatever the layout gives by the next turn of the event loop is where it ends.
            QTimer::singleShot(0, this, [this] {
                if (!m_scrollToRestore)
                    return;
                const int value = *m_scrollToRestore;
                m_scrollToRestore.reset();
                m_scroll->verticalScrollBar()->setValue(value);
            });
        }
    }
    detect();
}

// Waits until the bar can reach the target: with 300 saved and a maximum of 120 it returns; when
// the layout grows the maximum to 480 it sets 300 and clears the target, so later range changes
// leave the bar alone.
void SettingsView::restoreScroll()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (!m_scrollToRestore || bar->maximum() < *m_scrollToRestore)
        return;
    const int value = *m_scrollToRestore;
    m_scrollToRestore.reset();
    bar->setValue(value);
}

void SettingsView::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }

// Paints the canvas colour, then a radial glow centred on the top-right corner with a 650-pixel
// radius, fading from 7.5% accent to transparent.
void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas());
    QRadialGradient glow(QPointF(width(), 0), 650);
    glow.setColorAt(0, Palette::withOpacity(accent(), 0.075));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), glow);
}

} // namespace tessaron
