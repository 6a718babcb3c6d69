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
    // Words as they came (an assistant's answer, a test's).
    static AppOutcome makeDone(const QString& verbatim) { return makeDone(LocalText(verbatim)); }
    static AppOutcome makeRefused(const QString& verbatim) { return makeRefused(LocalText(verbatim)); }
    static AppOutcome makeUncertain(const QString& verbatim) { return makeUncertain(LocalText(verbatim)); }

    Case which() const { return m_case; }
    bool isDone() const { return m_case == done; }
    // The sentence drawn in the language in force.
    QString sentence() const { return m_sentence.text(); }
    const LocalText& said() const { return m_sentence; }

    // The same case, saying the same in the language in force.
    friend bool operator==(const AppOutcome& a, const AppOutcome& b)
    {
        return a.m_case == b.m_case && a.sentence() == b.sentence();
    }

private:
    AppOutcome(Case c, LocalText sentence)
        : m_case(c)
        , m_sentence(std::move(sentence))
    { }
    Case m_case;
    LocalText m_sentence;
};

} // namespace tessaron
