// Moving through the introduction: the steps, the agreement, the end and the keys.
#include "Tessaron/kit/SheetFit.h"
#include "Tessaron/intro/OnboardingView.h"

#include "Tessaron/intro/IntroLogic.h"
#include "Tessaron/intro/IntroWidgets.h"
#include "Tessaron/intro/WelcomeAI.h"
#include "Tessaron/intro/WelcomeCase.h"
#include "Tessaron/intro/WelcomeConnection.h"
#include "Tessaron/intro/WelcomeGroundRules.h"
#include "Tessaron/intro/WelcomeIntroduction.h"
#include "Tessaron/kit/LanguageChange.h"
#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/PanelSurface.h"
#include "Tessaron/kit/TessaronBackdrop.h"
#include "Tessaron/intro/WelcomeConfetti.h"
#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/PrimaryButtonStyle.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/kit/ViewMotion.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinUI/AnimatedValue.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/LogoMark.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"
#include "VelkinUI/TransformEffect.h"

#include <QCoroTask>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

void OnboardingView::goTo(int target)
{
    // The clamp keeps the step inside 0 to chapterCount - 1. The direction is taken from the
    // requested target, not the clamped one, and it is set even when no move follows. showPage
    // reads it to pick the side the page slides in from.
    const int clamped = std::clamp(target, 0, chapterCount - 1);
    m_backwards = target < m_step;
    if (clamped == m_step)
        return;
    m_step = clamped;
    // The visited set only grows. syncChrome reads it to tint the rail dots of chapters already
    // seen.
    m_visited.insert(clamped);
    showPage();
    emit stepChanged();
}

void OnboardingView::advance()
{
    // On the last chapter the same button or key ends the introduction, so there is never a step
    // past the end.
    if (m_step == chapterCount - 1)
        finish();
    else
        goTo(m_step + 1);
}

void OnboardingView::goBack() { goTo(m_step - 1); }

void OnboardingView::celebrate()
{
    // The count rises on every call, so each trigger handed to the confetti is a new value, even
    // when the same chapter celebrates again.
    ++m_celebrations;
    m_confetti->setTrigger(m_celebrations);
    emit stateChanged();
}

void OnboardingView::finish()
{
    // Several paths reach this point: the explore button, the last advance, Escape or closing the
    // window through reject. The flag makes the preferences, the broker clean-up and the refresh
    // run once.
    if (m_finishing)
        return;
    m_finishing = true;
    // Both preferences are written before accept, so they are already stored when the dialog
    // reports its result.
    Preferences::standard().set(Pref::lastSeenVersion, intro::runningVersion());
    Preferences::standard().set(Pref::onboarded, true);
    if (m_app) {
        // The default broker stood in until the person said which broker they have, if any.
        m_app->dropUntouchedDefault();
        // refreshAI is a replaceable callable. The constructor sets it to start a detached
        // availability check; when it is empty, nothing is refreshed.
        if (refreshAI)
            refreshAI(m_app);
    }
    accept();
}

// Escape and the window's close button end the introduction the same way the explore button does.
// The dialog is accepted and marked as seen.
void OnboardingView::reject() { finish(); }

void OnboardingView::signAgreement()
{
    // Signing happens once, so later clicks on the high five neither re-animate nor fire more
    // confetti.
    if (m_signed)
        return;
    m_signed = true;
    syncPartners(intro::introSpring(this));
    celebrate();
}

void OnboardingView::setSolved(bool solved)
{
    // An unchanged value returns early, so there is no needless redraw of the chrome and no extra
    // stateChanged.
    if (m_solved == solved)
        return;
    m_solved = solved;
    syncChrome();
    emit stateChanged();
}

void OnboardingView::setSavedBroker(const std::optional<Broker>& broker)
{
    // There is no equality check here. Every save re-syncs the footer label and emits
    // stateChanged.
    m_savedBroker = broker;
    syncChrome();
    emit stateChanged();
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return in a text field only ends the edit; on another button it presses that button, as
        // Space does; only where nothing that acts has the focus is it the primary button's.
        if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) {
            edit->clearFocus();
            setFocus();
            event->accept();
            return;
        }
        auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        if (button && button != m_primary && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
        // Keypad Enter carries KeypadModifier, so it counts as plain. Return with Shift, Ctrl or
        // similar falls through to QDialog.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            advance();
            return;
        }
    }
    // Other keys and a modified Return get QDialog's handling. For Escape that handling calls
    // reject, which finishes the introduction.
    QDialog::keyPressEvent(event);
}

} // namespace tessaron
