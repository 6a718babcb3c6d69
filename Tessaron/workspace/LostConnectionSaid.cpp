#include "Tessaron/workspace/LostConnectionSaid.h"

#include "TessaronCore/l10n/L10n.h"

namespace tessaron {

LostConnectionSaid LostConnectionSaid::of(const LocalText& reason)
{
    const QString sentence = L10n::isolated(reason.sentence());
    if (brokersNamed(reason) > 1)
        return {L10n::t("The brokers stopped answering."),
                L10n::t("What is on screen is what they last said. %@", sentence)};
    return {L10n::t("The broker stopped answering."), L10n::t("What is on screen is what it last said. %@", sentence)};
}

int LostConnectionSaid::brokersNamed(const LocalText& reason)
{
    if (reason.isOf("%@: none of the brokers at %@ answered within %d s")
        || reason.isOf("%@: none of the brokers at %@ accepted a connection")
        || reason.isOf("%@: none of the brokers at %@ could be reached"))
        return int(reason.argumentAt(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts).size());
    if (reason.isOf("broker %d at %@") || reason.isOf("broker %d"))
        return 1;
    int named = 0;
    for (qsizetype i = 0;; ++i) {
        const QVariant argument = reason.argumentAt(i);
        if (!argument.isValid())
            return named;
        if (argument.metaType() == QMetaType::fromType<LocalText>())
            named += brokersNamed(argument.value<LocalText>());
    }
}

} // namespace tessaron
