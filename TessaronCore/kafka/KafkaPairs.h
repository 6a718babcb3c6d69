#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tessaron {

// Library configuration as ordered key and value pairs; the order is the order of application.
using KafkaPairs = QList<std::pair<QString, QString>>;

// The bootstrap addresses the pairs give, each as written ("host:port", or a host alone); none when
// they give none. A later setting replaces an earlier one, as the library applies them.
inline QStringList bootstrapAddresses(const KafkaPairs& pairs)
{
    QStringList given;
    for (const auto& [key, value] : pairs) {
        if (key != QLatin1String("bootstrap.servers"))
            continue;
        given.clear();
        for (const QString& address : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const QString trimmed = address.trimmed(); !trimmed.isEmpty())
                given.append(trimmed);
    }
    return given;
}

} // namespace tessaron
