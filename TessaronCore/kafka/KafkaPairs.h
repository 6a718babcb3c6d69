#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tessaron {

// Library configuration as ordered key and value pairs; the order is the order of application.
using KafkaPairs = QList<std::pair<QString, QString>>;

// The bootstrap addresses the pairs give, each as written ("host:port"); none when they give none.
inline QStringList bootstrapAddresses(const KafkaPairs& pairs)
{
    QStringList given;
    for (const auto& [key, value] : pairs)
        if (key == QLatin1String("bootstrap.servers"))
            for (const QString& address : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                given.append(address.trimmed());
    return given;
}

} // namespace tessaron
