#pragma once

// The JSON reading the management API's answers share; private to the client's own files.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tessaron::RabbitJson {

// Qt's JSON reader drops a U+FEFF that opens a string when it arrives as raw bytes, which would
// cut the first character off a payload or header: this reads such bytes as the character.
QJsonDocument parse(const QByteArray& answer, QJsonParseError* error = nullptr);
// A JSON string's text; nothing for any other value.
std::optional<QString> text(const QJsonValue& value);

} // namespace tessaron::RabbitJson
