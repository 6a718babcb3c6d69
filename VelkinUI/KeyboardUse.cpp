/*
 * Tracks whether the most recent input was a key or a pointer, so that focus-change reasons can be
 * checked against it. An application-wide event filter updates one shared flag from key, mouse,
 * touch and tablet presses. gaveFocus reads that flag only for the keyboard's focus reasons.
 */
#include "VelkinUI/KeyboardUse.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace tessaron::KeyboardUse {

namespace {

bool lastInputWasKey = true;

// Sees every event before its receiver; notes only which kind of input came last.
class Watch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        // ShortcutOverride comes before the key press of a shortcut, so a shortcut also counts as
        // a key.
        case QEvent::ShortcutOverride:
            lastInputWasKey = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            lastInputWasKey = false;
            break;
        default:
            break;
        }
        // Returning false lets every event go on to its receiver unchanged.
        return false;
    }
};

} // namespace

void watch()
{
    static bool watching = false;
    // Without an application the guard stays unset, so a later call can still install the filter.
    if (watching || !QCoreApplication::instance())
        return;
    watching = true;
    // The filter is parented to the application, which owns and deletes it.
    QCoreApplication::instance()->installEventFilter(new Watch(QCoreApplication::instance()));
}

bool gaveFocus(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return lastInputWasKey;
    default:
        return false;
    }
}

} // namespace tessaron::KeyboardUse
