#include "Tessaron/state/ReadPosition.h"

#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"

namespace tessaron {

QString ReadPosition::label() const
{
    switch (m_case) {
    case offset:
        return L10n::t("From offset %d", m_offset);
    case time: {
        // An abbreviated date with hours and minutes (some locales' short time carries seconds), its
        // month named in the sentence's language, not the system's.
        return L10n::t("From %@", MomentStyles::shortened(m_moment, L10n::interfaceLocale()));
    }
    case tail:
        return loc("The latest");
    case beginning:
        return loc("The beginning");
    }
    return {};
}

} // namespace tessaron
