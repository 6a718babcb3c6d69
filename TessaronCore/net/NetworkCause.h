#pragma once

#include "TessaronCore/l10n/LocalText.h"

#include <QNetworkReply>
#include <QString>
#include <QUrl>

namespace tessaron {

// Why a request through Qt's network access got no answer, told as what was seen: nothing accepts
// connections at the address, the name does not resolve (nobody was asked), the address was silent,
// the connection closed early, the handshake failed or the port does not speak TLS, the proxy
// failed, the network is down. The sentence names the address (isolated, for the window); Qt's own
// words stay apart, to be marked as Qt's. A request the caller cancelled (its own time-out) is the
// caller's to tell.
struct NetworkCause {
    enum class Kind { refused, nameNotFound, silent, closed, notTLS, tls, proxy, network, notHTTP, redirect, other };

    Kind kind = Kind::other;
    LocalText sentence;
    // Qt's words for the failure, as it wrote them; empty when it had none worth showing.
    QString qtWords;

    static NetworkCause of(QNetworkReply::NetworkError error, const QUrl& url, const QString& qtWords);
    // "host:port" of the request's address, the scheme's port when none is written.
    static QString addressOf(const QUrl& url);
};

} // namespace tessaron
