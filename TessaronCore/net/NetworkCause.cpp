/*
 * Turns a Qt network failure into a NetworkCause: `of` keeps Qt's trimmed words apart, picks a
 * kind and a sentence by the error code, and names the request's address through `addressOf`. Each
 * case returns through one lambda, so kind and sentence are always set together; codes not listed
 * fall to `other`.
 */
#include "TessaronCore/net/NetworkCause.h"

#include "TessaronCore/l10n/L10n.h"

namespace tessaron {

QString NetworkCause::addressOf(const QUrl& url)
{
    // An IPv6 literal holds colons, so it is bracketed to keep the port readable: host ::1 gives
    // "[::1]".
    const QString host =
        url.host().contains(QLatin1Char(':')) ? QLatin1Char('[') + url.host() + QLatin1Char(']') : url.host();
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return host + QLatin1Char(':') + QString::number(port);
}

NetworkCause NetworkCause::of(QNetworkReply::NetworkError error, const QUrl& url, const QString& qtWords)
{
    NetworkCause cause;
    // Qt leaves some failures without words of their own.
    if (qtWords.trimmed() != QLatin1String("Unknown error"))
        cause.qtWords = qtWords.trimmed();
    // Computed once before the switch; the proxy and network cases leave it unused, as their
    // sentences name no address.
    const QString address = L10n::isolated(addressOf(url));
    // Fills the shared `cause` and returns a copy of it, so the trimmed qtWords set above travel
    // with every result.
    auto told = [&cause](Kind kind, LocalText sentence) {
        cause.kind = kind;
        cause.sentence = std::move(sentence);
        return cause;
    };
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return told(Kind::refused, LocalText::of("nothing accepts connections at %@", address));
    case QNetworkReply::HostNotFoundError:
        // Names the bare host, without port or brackets, since it is the name that did not
        // resolve.
        return told(Kind::nameNotFound,
                    LocalText::of("no address could be found for the name %@", L10n::isolated(url.host())));
    case QNetworkReply::TimeoutError:
        return told(Kind::silent, LocalText::of("%@ did not answer in time", address));
    case QNetworkReply::RemoteHostClosedError:
        return told(Kind::closed, LocalText::of("%@ closed the connection before answering", address));
    case QNetworkReply::SslHandshakeFailedError:
        // OpenSSL's reading of a first answer that is no TLS record: the port speaks something else,
        // plain HTTP most likely.
        if (cause.qtWords.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive))
            return told(Kind::notTLS, LocalText::of("%@ does not speak TLS", address));
        return told(Kind::tls, LocalText::of("the TLS handshake with %@ failed", address));
    case QNetworkReply::ProxyConnectionRefusedError:
        return told(Kind::proxy, LocalText::of("the proxy refused the connection"));
    case QNetworkReply::ProxyConnectionClosedError:
        return told(Kind::proxy, LocalText::of("the proxy closed the connection before answering"));
    case QNetworkReply::ProxyNotFoundError:
        return told(Kind::proxy, LocalText::of("no address could be found for the proxy's name"));
    case QNetworkReply::ProxyTimeoutError:
        return told(Kind::proxy, LocalText::of("the proxy did not answer in time"));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return told(Kind::proxy, LocalText::of("the proxy asked for credentials"));
    case QNetworkReply::UnknownProxyError:
        return told(Kind::proxy, LocalText::of("the proxy failed"));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return told(Kind::network, LocalText::of("the network is not available"));
    case QNetworkReply::ProtocolFailure:
        return told(Kind::notHTTP, LocalText::of("%@ answered with something other than HTTP", address));
    case QNetworkReply::TooManyRedirectsError:
        return told(Kind::redirect, LocalText::of("%@ redirected the request too many times", address));
    case QNetworkReply::InsecureRedirectError:
        return told(Kind::redirect,
                    LocalText::of("%@ redirected the request to another address, which is not followed", address));
    default:
        return told(Kind::other, LocalText::of("the connection to %@ failed", address));
    }
}

} // namespace tessaron
