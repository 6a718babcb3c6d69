#pragma once

#include "TessaronCore/l10n/L10n.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace tessaron {

// A text kept as what it means, looked up when it is drawn, so it follows a change of language:
// a key of the table with its arguments. Words that came as they are (a broker's, a client's, a
// name) are kept verbatim and drawn as they came.
//
//   LocalText::of("%d brokers didn't answer", 3)      drawn in the language in force
//   LocalText(failure.message)                          drawn as it came
class LocalText {
public:
    LocalText() = default;
    // Implicit: text that is no key is drawn as it is.
    LocalText(const QString& verbatim)
        : m_text(verbatim)
    { }

    template <typename... Args> static LocalText of(const char* key, const Args&... args)
    {
        LocalText said;
        said.m_key = true;
        said.m_text = QString::fromUtf8(key);
        said.m_arguments = QList<QVariant>{L10n::detail::argument(args)...};
        return said;
    }

    QString text() const
    {
        if (!m_key)
            return m_text;
        return m_arguments.isEmpty() ? L10n::t(m_text) : L10nFormat::apply(L10n::t(m_text), m_arguments);
    }
    bool isKey() const { return m_key; }

    friend bool operator==(const LocalText&, const LocalText&) = default;

private:
    bool m_key = false;
    QString m_text;
    QList<QVariant> m_arguments;
};

} // namespace tessaron
