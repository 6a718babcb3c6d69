/*
 * Picks a singular or a plural headline and detail by how many brokers the reason names, and
 * appends the reason's sentence, passed through L10n::isolated, to the detail.
 */
#include "Tessaron/workspace/LostConnectionSaid.h"

#include "Tessaron/state/SessionFacts.h"
#include "TessaronCore/l10n/L10n.h"

namespace tessaron {

LostConnectionSaid LostConnectionSaid::of(const LocalText& reason)
{
    const QString sentence = L10n::isolated(reason.sentence());
    if (SessionFacts::brokersNamed(reason) > 1)
        return {L10n::t("The brokers stopped answering."),
                L10n::t("What is on screen is what they last said. %@", sentence)};
    return {L10n::t("The broker stopped answering."), L10n::t("What is on screen is what it last said. %@", sentence)};
}

} // namespace tessaron
