#include "TessaronCore/kafka/ConnectionCause.h"

#include "TessaronCore/kafka/KafkaSupport.h"
#include "TessaronCore/l10n/L10n.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <locale.h>

namespace tessaron::kafka {

namespace {

// Whether the library's account holds the C library's words for `error`. The library writes them in
// the process's locale ("Ligação recusada" under pt_PT): they are looked for in the locale in force
// as well as in C's, never as English alone.
bool tellsOf(const QString& detail, int error)
{
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char buffer[256];
    const QString inForce = QString::fromUtf8(strerror_r(error, buffer, sizeof buffer));
    const QString inC = plain ? QString::fromUtf8(strerror_l(error, plain)) : QString();
    return (!inForce.isEmpty() && detail.contains(inForce, Qt::CaseInsensitive))
        || (!inC.isEmpty() && detail.contains(inC, Qt::CaseInsensitive));
}

} // namespace

ConnectionCause connectionCause(int32_t code, const QString& report)
{
    // "sasl_plaintext://host:9093/bootstrap: SASL authentication error: … (after 301ms in state
    // AUTH_REQ, 1 identical error(s) suppressed)": the broker's name and the timing say nothing
    // the user can act on.
    QString detail = report;
    QString address;
    const qsizetype colon = detail.indexOf(QStringLiteral(": "));
    if (colon > 0 && !detail.left(colon).contains(QLatin1Char(' '))) {
        address = detail.left(colon);
        detail = detail.mid(colon + 2);
    }
    // "127.0.0.1:9092/1: ApiVersionRequest failed: Local: Timed out: probably due to broker version <
    // 0.10 (see api.version.request configuration)": the connection was taken and its first request
    // never answered, the way a broker that hangs behaves; its version has nothing to do with it.
    if (detail.contains(QStringLiteral("probably due to broker version"))) {
        address = brokerAddress(address);
        return {address.isEmpty() ? LocalText::of("the broker did not answer in time")
                                  : LocalText::of("the broker at %@ did not answer in time", address)};
    }
    static const QRegularExpression timing(QStringLiteral("\\s*\\(after \\d+ms in state .*\\)\\s*$"));
    detail.remove(timing);
    detail = detail.trimmed();
    // The library's own account stays, apart from the sentence, for whoever needs the detail.
    if (code == RD_KAFKA_RESP_ERR__AUTHENTICATION) {
        detail.remove(QRegularExpression(QStringLiteral("^SASL authentication error: ")));
        if (detail.contains(QStringLiteral("Authentication failed"), Qt::CaseInsensitive))
            return {LocalText::of("the broker refused the user name or password"), detail};
        return {LocalText::of("signing in failed"), detail};
    }
    if (code == RD_KAFKA_RESP_ERR__SSL) {
        if (detail.contains(QStringLiteral("certificate verify failed"), Qt::CaseInsensitive))
            return {LocalText::of("the broker's certificate is not trusted: no certificate authority given for this "
                                  "broker vouches for it"),
                    QStringLiteral("certificate verify failed")};
        detail.remove(QRegularExpression(QStringLiteral("error:[0-9A-Fa-f]+:[^:]*::?")));
        return {LocalText::of("the TLS handshake failed"), detail};
    }
    // "Failed to resolve 'nowhere.invalid:9092': Name or service not known": nobody was asked.
    static const QRegularExpression unresolved(QStringLiteral("Failed to resolve '([^']*)'"));
    if (const QRegularExpressionMatch name = unresolved.match(detail);
        code == RD_KAFKA_RESP_ERR__RESOLVE || name.hasMatch()) {
        QString host = name.captured(1);
        host.remove(QRegularExpression(QStringLiteral(":\\d+$")));
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        return {host.isEmpty() ? LocalText::of("a broker's name could not be resolved to an address")
                               : LocalText::of("no address could be found for the name %@", L10n::isolated(host)),
                detail.isEmpty() ? libraryText(code) : detail};
    }
    if (tellsOf(detail, ECONNREFUSED))
        return {LocalText::of("nothing accepts connections at that address"), detail};
    return {LocalText::of("the connection failed"), detail.isEmpty() ? libraryText(code) : detail};
}

QString brokerAddress(QString libraryName)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z_]+://"));
    static const QRegularExpression tail(QStringLiteral("/[^/]*$"));
    libraryName.remove(scheme);
    libraryName.remove(tail);
    return fullAddress(libraryName);
}

QString fullAddress(const QString& address)
{
    QString host = address.trimmed();
    if (host.isEmpty())
        return host;
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        if (const qsizetype close = host.indexOf(QLatin1Char(']')); close > 0) {
            if (host.mid(close + 1).startsWith(QLatin1Char(':')))
                port = host.mid(close + 2);
            host = host.mid(1, close - 1);
        }
    } else if (host.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = host.indexOf(QLatin1Char(':'));
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    // Several colons without brackets are an IPv6 host alone.
    if (port.isEmpty())
        port = QStringLiteral("9092");
    host = host.toLower();
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QStringLiteral("]:") + port
                                           : host + QLatin1Char(':') + port;
}

} // namespace tessaron::kafka
