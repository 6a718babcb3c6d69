#pragma once

#include "TessaronCore/l10n/L10n.h"

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <type_traits>

namespace tessaron {

// A text kept as what it means, looked up when it is drawn, so it follows a change of language:
// a key of the table with its arguments. Words that came as they are (a broker's, a client's, a
// name) are kept verbatim and drawn as they came.
//
//   LocalText::of("%d brokers didn't answer", 3)      drawn in the language in force
//   LocalText(failure.message)                          drawn as it came
//   LocalText::of("%@: %@", context, reason)            arguments that are texts of their own are
//                                                       drawn with it, in the same language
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
        said.m_arguments = QList<QVariant>{argument(args)...};
        return said;
    }

    // "a, b, c", each part drawn in the language in force.
    static LocalText joined(const QList<LocalText>& parts)
    {
        if (parts.isEmpty())
            return {};
        LocalText list = parts.constFirst();
        for (qsizetype i = 1; i < parts.size(); ++i)
            list = of("%@, %@", list, parts[i]);
        return list;
    }

    QString text() const
    {
        if (!m_key)
            return m_text;
        if (m_arguments.isEmpty())
            return L10n::t(m_text);
        QList<QVariant> drawn = m_arguments;
        for (QVariant& argument : drawn)
            if (argument.metaType() == QMetaType::fromType<LocalText>())
                argument = argument.value<LocalText>().text();
        return L10nFormat::apply(L10n::t(m_text), drawn);
    }
    // Drawn as a sentence of its own: a capital where the table's words open it (a name or a
    // library's words keep theirs, whatever their case) and a full stop unless one ends it.
    QString sentence() const
    {
        QString drawn = text();
        if (drawn.isEmpty())
            return drawn;
        if (opensWithOwnWord())
            drawn[0] = drawn.at(0).toUpper();
        static const QString ends = QStringLiteral(".!?…");
        if (!ends.contains(drawn.back()))
            drawn += QLatin1Char('.');
        return drawn;
    }
    bool isKey() const { return m_key; }
    // Whether it is the text of this key, and its arguments as kept.
    bool isOf(const char* key) const { return m_key && m_text == QLatin1String(key); }
    QVariant argumentAt(qsizetype i) const { return m_arguments.value(i); }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const LocalText&, const LocalText&) = default;
    // Over what equality compares but the arguments, which equal texts share anyway.
    friend size_t qHash(const LocalText& said, size_t seed = 0) { return qHashMulti(seed, said.m_key, said.m_text); }

private:
    // Whether its first letter, drawn, is the table's: arguments are filled left to right, so a
    // text that opens with a placeholder opens with its first argument.
    bool opensWithOwnWord() const
    {
        if (!m_key)
            return false;
        const QString format = L10n::t(m_text);
        if (!format.startsWith(QLatin1Char('%')) || format.startsWith(QLatin1String("%%")))
            return true;
        const QVariant first = m_arguments.value(0);
        return first.metaType() == QMetaType::fromType<LocalText>() && first.value<LocalText>().opensWithOwnWord();
    }

    template <typename T> static QVariant argument(const T& value)
    {
        if constexpr (std::is_same_v<T, LocalText>)
            return QVariant::fromValue(value);
        else
            return L10n::detail::argument(value);
    }

    bool m_key = false;
    QString m_text;
    QList<QVariant> m_arguments;
};

} // namespace tessaron
