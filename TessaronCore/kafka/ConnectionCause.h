#pragma once

#include "TessaronCore/l10n/LocalText.h"

#include <QString>

#include <cstdint>

namespace tessaron::kafka {

// Why a connection failed, from the library's report: "the broker refused the user name or
// password", "the broker's certificate is not trusted", "the broker at … did not answer in time"
// for a first request that timed out, "no address could be found for the name …" for a name that
// does not resolve; the library's account, trimmed, kept apart as its words.
struct ConnectionCause {
    LocalText sentence;
    QString libraryWords;
};
ConnectionCause connectionCause(int32_t code, const QString& report);

// "sasl_ssl://127.0.0.1:9092/1" or "127.0.0.1:9092/bootstrap", the library's name for a broker, as
// "127.0.0.1:9092" (in the form fullAddress gives).
QString brokerAddress(QString libraryName);

// An address as the library reaches it, to compare one with another: "host:port" with the host in
// lower case, an IPv6 host in brackets, and the port the library takes when none is given (9092)
// written out. Empty for an empty address.
QString fullAddress(const QString& address);

} // namespace tessaron::kafka
