#pragma once

#include "TessaronCore/l10n/LocalText.h"

#include <QString>

namespace tessaron {

// What the lost-connection banner says for the reason the session lost its broker, in the language
// in force: one broker or several, as the reason names them, and the reason as a sentence of its own.
struct LostConnectionSaid {
    QString headline;
    QString detail;

    static LostConnectionSaid of(const LocalText& reason);
};

} // namespace tessaron
