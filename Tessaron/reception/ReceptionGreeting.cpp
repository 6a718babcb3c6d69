/*
 * Picks the reception speech bubble's text. Without boops, it greets by the hour of the local
 * clock in six bands: before 2 and 2 to 4 (both naming the time), then morning, lunch, afternoon
 * and evening. With boops, it reacts to the count, and the reaction grows until ten.
 */
#include "Tessaron/reception/ReceptionGreeting.h"

#include "TessaronCore/l10n/InterfaceLocale.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"

namespace tessaron::ReceptionGreeting {

QString greetingForHour(const QDateTime& moment)
{
    // The hour bands apply to local time, whatever zone the given moment carries.
    const QDateTime local = moment.toLocalTime();
    const int hour = local.time().hour();
    if (hour < 5) {
        // The clock as the sentence's language writes it, not the system's.
        const QLocale locale = L10n::interfaceLocale();
        // Formats the time with the interface locale's short time format, so the clock matches the
        // sentence's language.
        const QString time = locale.toString(local.time(), MomentStyles::shortTimeFormat(locale));
        // Portuguese counts the hours: "É" before midnight's and one o'clock's, "São" before the rest.
        if (hour < 2)
            return L10n::t("It's %@, past midnight. A queue filled up, didn't it? Come on. I don't judge. I sniff.",
                           time);
        return L10n::t("It's %@. A queue filled up, didn't it? Come on. I don't judge. I sniff.", time);
    }
    // Reached only from hour 5 on, so this band is 5 to 11; the next two are 12 to 13 and 14 to
    // 17, and 18 onward is evening.
    if (hour < 12)
        return L10n::t("Morning. Already read the paper. It was all Kafka.");
    if (hour < 14)
        return L10n::t("Lunchtime. I don't eat. But I accept.");
    if (hour < 18)
        return L10n::t("Afternoon. Any queue need a lawyer?");
    return L10n::t("Evening. Brought the ball, just in case.");
}

QString boopReaction(int boops, const QDateTime& moment)
{
    // Zero or a negative count falls back to the hourly greeting.
    if (boops <= 0)
        return greetingForHour(moment);
    switch (boops) {
    case 1:
        return L10n::t("Boop noted.");
    case 2:
        return L10n::t("Two boops. That's a pattern.");
    case 3:
        return L10n::t("Three. I'm going to need a chart.");
    default:
        break;
    }
    // Counts 4 to 9 share the chart line; 10 and anything above share the last line.
    return boops < 10 ? L10n::t("There. I made a chart. Trend: up.")
                      : L10n::t("Ten. Okay, I love you too. Now open a broker.");
}

} // namespace tessaron::ReceptionGreeting
