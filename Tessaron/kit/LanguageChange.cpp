#include "Tessaron/kit/LanguageChange.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/prefs/Preferences.h"

namespace tessaron::LanguageChange {

void onChange(QObject* owner, std::function<void()> redraw)
{
    // Queued: the lookup recomputes its language on the same signal, and must have done so first.
    QObject::connect(
        &Preferences::standard(), &Preferences::changed, owner,
        [redraw = std::move(redraw)](Pref key) {
            if (key == Pref::language)
                redraw();
        },
        Qt::QueuedConnection);
}

} // namespace tessaron::LanguageChange
