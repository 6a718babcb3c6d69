#include "Tessaron/kit/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>

namespace tessaron {

namespace {

QString keyOf(const QWidget* widget)
{
    return widget->objectName().isEmpty()
        ? QString()
        : widget->objectName() + QLatin1Char('\n') + widget->property("topic").toString();
}

bool takes(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

void FocusReturn::track(QWidget* window, QWidget* opener)
{
    if (!window)
        return;
    if (!opener)
        opener = QApplication::focusWidget();
    // The window's own controls are never where the focus goes back to.
    if (opener && (opener == window || window->isAncestorOf(opener)))
        opener = nullptr;
    if (auto* existing = window->findChild<FocusReturn*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->m_opener = remembered(opener);
        return;
    }
    new FocusReturn(window, opener);
}

FocusReturn::FocusReturn(QWidget* window, QWidget* opener)
    : QObject(window)
    , m_window(window)
    , m_opener(remembered(opener))
{
    window->installEventFilter(this);
}

FocusReturn::Opener FocusReturn::remembered(QWidget* control)
{
    Opener opener;
    if (!control)
        return opener;
    opener.control = control;
    opener.window = control->window();
    opener.key = keyOf(control);
    for (QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        opener.ancestors << w;
    return opener;
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    // After Qt has put back what it could; the sheet may be deleted by then, so what is needed goes
    // along.
    if (watched == m_window && event->type() == QEvent::Hide && m_opener.window) {
        // Only while the program has the keyboard is the activation handed on: a window closed
        // while another program has it leaves it there. (Qt has let go of the active widget by
        // now, not yet of the window system's focus.)
        const bool wasActive = QGuiApplication::focusWindow() != nullptr;
        QMetaObject::invokeMethod(
            m_opener.window,
            [opener = m_opener, closed = QPointer<QWidget>(m_window), wasActive] {
                giveBack(opener, closed, wasActive);
            },
            Qt::QueuedConnection);
    }
    return false;
}

void FocusReturn::giveBack(const Opener& opener, const QWidget* closed, bool wasActive)
{
    if (!opener.window || !opener.window->isVisible() || (closed && closed->isVisible()))
        return;
    // Another window took the focus meanwhile (the next sheet, still being activated): it keeps it.
    auto another = [&](const QWidget* window) { return window && window != opener.window && window != closed; };
    const QWidget* focused = QApplication::focusWidget();
    const QWidget* active = QApplication::activeWindow();
    if (another(focused ? focused->window() : nullptr) || another(active) || another(QApplication::activeModalWidget()))
        return;
    QWidget* target = takes(opener.control) ? opener.control.data() : replacement(opener);
    if (target && target != focused)
        target->setFocus(Qt::OtherFocusReason);
    // Qt activates no window when the active one closes; a window manager usually does, and
    // without one the window beneath stays inactive and drops its window's shortcuts until a click.
    // Activated, it hands the focus to the control just set.
    if (wasActive && active != opener.window)
        opener.window->activateWindow();
}

QWidget* FocusReturn::replacement(const Opener& opener)
{
    if (!opener.key.isEmpty()) {
        for (QWidget* candidate : opener.window->findChildren<QWidget*>()) {
            if (takes(candidate) && keyOf(candidate) == opener.key)
                return candidate;
        }
    }
    // The first control, in Tab order, inside the nearest ancestor still shown.
    for (const QPointer<QWidget>& ancestor : opener.ancestors) {
        if (!ancestor || !ancestor->isVisible())
            continue;
        if (takes(ancestor))
            return ancestor;
        for (QWidget* w = ancestor->nextInFocusChain(); w && w != ancestor; w = w->nextInFocusChain()) {
            if (ancestor->isAncestorOf(w) && takes(w))
                return w;
        }
    }
    return nullptr;
}

} // namespace tessaron
