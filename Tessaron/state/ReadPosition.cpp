#include "Tessaron/state/ReadPosition.h"

#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"

#include <QLocale>

namespace tessaron {

QString ReadPosition::label() const
{
    switch (m_case) {
    case offset:
        return L10n::t("From offset %d", m_offset);
    case time: {
        // An abbreviated date with hours and minutes (some locales' short time carries seconds).
        return L10n::t("From %@", MomentStyles::shortened(m_moment, QLocale()));
    }
    case tail:
        return loc("The latest");
    case beginning:
        return loc("The beginning");
    }
    return {};
}

} // namespace tessaron
