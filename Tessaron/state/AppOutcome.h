#pragma once

#include "TessaronCore/l10n/LocalText.h"

#include <QString>

namespace tessaron {

// The result of a produce, reset or ask: done, refused, or uncertain (the broker may have done it:
// its answer was lost after the request went out), each with a finished sentence that the sheet
// shows as it stands, kept as what it means so that it is drawn in the language in force. Known to
// callers as AppState::Outcome.
class AppOutcome {
public:
    enum Case { done, refused, uncertain };

    static AppOutcome makeDone(LocalText sentence) { return AppOutcome(done, std::move(sentence)); }
    static AppOutcome makeRefused(LocalText sentence) { return AppOutcome(refused, std::move(sentence)); }
    static AppOutcome makeUncertain(LocalText sentence) { return AppOutcome(uncertain, std::move(sentence)); }

    Case which() const { return m_case; }
    bool isDone() const { return m_case == done; }
    // The sentence drawn in the language in force.
    QString sentence() const { return m_sentence.text(); }
    const LocalText& said() const { return m_sentence; }

    friend bool operator==(const AppOutcome&, const AppOutcome&) = default;

private:
    AppOutcome(Case c, LocalText sentence)
        : m_case(c)
        , m_sentence(std::move(sentence))
    { }
    Case m_case;
    LocalText m_sentence;
};

} // namespace tessaron
