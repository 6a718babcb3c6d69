/*
 * Builds the introduction's AI chapter: three selectable cards for the automatic choice and two
 * command-line assistants, a disclosure panel, and a footer with a re-check button. A card click
 * only writes its value to the aiProvider preference, and the card shows selection by reading that
 * preference back. The app's tool map and detection flag drive each card's status line and install
 * hint. Every change to the preference, the tool map or the detection flag goes through one sync
 * that redraws all three cards and the footer, and the end of a detection is announced with
 * scanFinished.
 */
#include "Tessaron/intro/WelcomeAI.h"

#include "Tessaron/intro/IntroWidgets.h"
#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinAI/AIProvider.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaron {

WelcomeAI::WelcomeAI(AppState* app, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new Eyebrow(L10n::t("EVERY GOOD LAWYER HAS BACKUP")));
    heading->addWidget(
        new ScreenTitle(L10n::t("I'm good at finding it."), L10n::t("They're good at explaining it."), 34));
    heading->addWidget(
        intro::text(L10n::t("Ask about your messages using an AI CLI already installed on your computer."), 13,
                    TessaronPalette::muted()));
    column->addLayout(heading);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(14);
    const QStringList symbols{QStringLiteral("wand.and.stars"), QStringLiteral("asterisk"), QStringLiteral("command")};
    const QStringList titles{L10n::t("Automatic"), QStringLiteral("Claude Code"), QStringLiteral("Codex")};
    const QStringList details{L10n::t("You two work it out."), L10n::t("A second set of eyes."),
                              L10n::t("A second set of paws.")};
    // The loop index ties the symbols, titles and details above to the per-card lists filled below
    // and to values(), so all must keep the same three-entry order; sync walks the lists by that
    // same index.
    for (int i = 0; i < 3; ++i) {
        auto* card = new KitButton(
            QString(),
            std::make_unique<ControlStyle>(TessaronPalette::introAccent(), false, true, QMarginsF(21, 21, 21, 21)));
        auto* content = new QWidget;
        // 176 minus the 21 + 21 vertical margins given to the card's style, leaving 134 for the
        // content.
        content->setMinimumHeight(176 - 42);
        auto* c = new QVBoxLayout(content);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(14);
        auto* top = new QHBoxLayout;
        top->addWidget(new SymbolView(symbols[i], 25, TessaronPalette::introAccent()));
        top->addStretch(1);
        auto* mark = new SymbolView(QStringLiteral("circle"), 14, TessaronPalette::muted());
        top->addWidget(mark);
        // Kept so sync can swap the mark between an empty circle and a filled check.
        m_marks.append(mark);
        c->addLayout(top);
        c->addWidget(intro::text(titles[i], 19, TessaronPalette::ink(), QFont::Bold, FontDesign::rounded));
        c->addWidget(intro::text(details[i], 11, TessaronPalette::muted()));
        auto* rule = new QWidget;
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        QPalette rp = rule->palette();
        rp.setColor(QPalette::Window, TessaronPalette::introRule());
        rule->setPalette(rp);
        c->addWidget(rule);
        auto* statusRow = new QHBoxLayout;
        statusRow->setSpacing(5);
        auto* statusMark = new SymbolView(QStringLiteral("ellipsis"), 10, TessaronPalette::muted());
        statusRow->addWidget(statusMark);
        m_statusMarks.append(statusMark);
        auto* status = intro::text(QString(), 10, TessaronPalette::muted());
        status->setTextFormat(Qt::PlainText);
        statusRow->addWidget(status, 1);
        c->addLayout(statusRow);
        m_status.append(status);
        auto* install = intro::text(QString(), 9, TessaronPalette::muted(), QFont::Normal, FontDesign::monospaced);
        // Selectable so the hint can be copied; its text and visibility are set only in sync.
        install->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->addWidget(install);
        m_install.append(install);
        c->addStretch(1);
        card->setContent(content);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The click only stores this value in the preference; the card's look changes when the
        // preference's changed signal reaches sync.
        const QString value = values().at(i);
        connect(card, &KitButton::clicked, this, [this, value] { choose(value); });
        m_cards.append(card);
        cards->addWidget(card, 1, Qt::AlignTop);
    }
    column->addLayout(cards);

    auto* disclosure = new QWidget;
    auto* d = new QHBoxLayout(disclosure);
    d->setContentsMargins(18, 18, 18, 18);
    d->setSpacing(12);
    d->addWidget(new SymbolView(QStringLiteral("arrow.up.forward.app"), 18, TessaronPalette::lavender()), 0,
                 Qt::AlignTop);
    auto* dc = new QVBoxLayout;
    dc->setSpacing(7);
    dc->addWidget(intro::text(L10n::t("Only when you press Ask."), 12, TessaronPalette::ink(), QFont::DemiBold));
    dc->addWidget(
        intro::text(L10n::t("Your question and selected sample go to the CLI and its configured AI service. No "
                            "API key to paste into Tessaron."),
                    11, TessaronPalette::muted()));
    dc->addWidget(intro::text(
        L10n::t("Automatic prefers Claude Code. If a selected CLI is missing, Tessaron uses an available one."), 10,
        TessaronPalette::muted()));
    d->addLayout(dc, 1);
    column->addWidget(panelSurface(disclosure, TessaronPalette::lavender()));

    auto* foot = new QHBoxLayout;
    m_footer = intro::text(QString(), 11, TessaronPalette::muted(), QFont::Medium, FontDesign::rounded);
    foot->addWidget(m_footer, 1);
    m_again = new KitButton(L10n::t("Check again"),
                            std::make_unique<PlainButtonStyle>(KitFont::font(10), TessaronPalette::muted()));
    m_again->setLeadingSymbol(QStringLiteral("arrow.clockwise"));
    connect(m_again, &KitButton::clicked, this, &WelcomeAI::checkAgain);
    foot->addWidget(m_again);
    column->addLayout(foot);
    column->addStretch(1);

    // Only the aiProvider key triggers a redraw; other preference changes are ignored.
    connect(&Preferences::standard(), &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::aiProvider)
            sync();
    });
    // Without an app the cards still render from an empty tool map and no scan, so every card
    // reads Not installed and the footer shows the no-CLI text.
    if (app) {
        connect(app, &AppState::aiToolsChanged, this, &WelcomeAI::sync);
        connect(app, &AppState::aiDetectingChanged, this, [this] {
            sync();
            // scanFinished is emitted only when the flag has turned off, after sync has already
            // drawn the final statuses.
            if (!m_app->aiDetecting())
                emit scanFinished();
        });
    }
    // sync runs first so every label has text before any scan; checkAgain then starts detection,
    // whose flag change triggers another sync.
    sync();
    checkAgain();
}

QStringList WelcomeAI::values()
{
    // Order matches the cards: index 0 is the automatic value, 1 Claude, 2 Codex.
    return {AIProvider::autoValue, AICLI(AICLI::claude).rawValue(), AICLI(AICLI::codex).rawValue()};
}

QString WelcomeAI::provider() const { return Preferences::standard().text(Pref::aiProvider); }

void WelcomeAI::choose(const QString& value) { Preferences::standard().set(Pref::aiProvider, value); }

bool WelcomeAI::scanning() const { return m_app && m_app->aiDetecting(); }

QMap<AICLI, QString> WelcomeAI::found() const { return m_app ? m_app->aiTools() : QMap<AICLI, QString>(); }

void WelcomeAI::checkAgain()
{
    // Ignored while a detection runs, so repeated clicks never start a second one; the detached
    // refresh reports back only through the AppState signals connected in the constructor.
    if (m_app && !m_app->aiDetecting())
        startDetached(m_app->refreshAIAvailability());
}

QString WelcomeAI::statusSymbol(int card) const { return m_statusMarks.at(card)->name(); }

// Gives an empty string while the hint is hidden, so a caller sees only a hint the user can see.
QString WelcomeAI::installShown(int card) const
{
    return m_install.at(card)->isHidden() ? QString() : m_install.at(card)->text();
}

void WelcomeAI::sync()
{
    // Preference, scan flag and tool map are read once so all three cards in this pass are drawn
    // from the same snapshot.
    const QString chosen = provider();
    const bool searching = scanning();
    const QMap<AICLI, QString> tools = found();
    for (int i = 0; i < m_cards.size(); ++i) {
        const QString value = values().at(i);
        const bool selected = chosen == value;
        // The style is replaced rather than changed, since its selected flag is a constructor
        // argument.
        m_cards[i]->setButtonStyle(
            std::make_unique<ControlStyle>(TessaronPalette::introAccent(), selected, true, QMarginsF(21, 21, 21, 21)));
        m_cards[i]->setSelected(selected);
        auto* mark = static_cast<SymbolView*>(m_marks[i]);
        mark->setName(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
        QColor faint = TessaronPalette::muted();
        faint.setAlphaF(0.4);
        mark->setColor(selected ? TessaronPalette::introAccent() : faint);
        // A value that parses to a CLI counts as found when that CLI is in the tool map; one that
        // parses to none counts as found when any tool is. So if the automatic value parses to
        // none and only Codex is found, the Automatic and Codex cards read CLI found and the
        // Claude card reads Not installed.
        const auto cli = AICLI::fromRawValue(value);
        const bool installed = cli ? tools.contains(*cli) : !tools.isEmpty();
        QString status;
        QString symbol;
        QColor color = TessaronPalette::muted();
        // Searching outranks the found state: during a scan every card shows Checking…, even one
        // found before.
        if (searching) {
            status = L10n::t("Checking…");
            symbol = QStringLiteral("ellipsis");
        } else if (installed) {
            status = L10n::t("CLI found");
            symbol = QStringLiteral("checkmark.circle");
            color = TessaronPalette::mint();
        } else {
            status = L10n::t("Not installed");
            symbol = QStringLiteral("minus.circle");
        }
        m_status[i]->setText(status);
        m_statusMarks[i]->setName(symbol);
        m_statusMarks[i]->setColor(color);
        QPalette sp = m_status[i]->palette();
        sp.setColor(QPalette::WindowText, color);
        m_status[i]->setPalette(sp);
        // The hint shows only for a concrete CLI that a finished scan did not find; a card whose
        // value parses to no CLI never shows one. The text is set even while hidden.
        const bool showInstall = cli && !installed && !searching;
        m_install[i]->setText(cli ? cli->installHint() : QString());
        m_install[i]->setVisible(showInstall);
    }
    m_again->setEnabled(!searching);
    // The reassurance appears only once a scan has finished with no tool at all; during a scan the
    // other line shows.
    m_footer->setText(!searching && tools.isEmpty()
                          ? L10n::t("No CLI? No problem. Reading and shape analysis work without AI.")
                          : L10n::t("The assistant gets the question. I keep the dramatic entrance."));
}

} // namespace tessaron
