/*
 * Sends one GET per fetch on its own QNetworkAccessManager and answers through the reply's
 * signals. The caller's callback runs from the event loop once the reply has finished; an error, a
 * status other than 200 or a refused redirect gives an empty text.
 */
#include "HttpsVersionFetcher.h"

#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <utility>

namespace orv::settings {

namespace {

// A version file is a few bytes; more is no version file.
constexpr qint64 kLargestBody = 4096;

}  // namespace

HttpsVersionFetcher::HttpsVersionFetcher(QList<QSslCertificate> extraAuthorities, std::chrono::milliseconds timeout)
    : extraAuthorities_(std::move(extraAuthorities)), timeout_(timeout)
{
    // This is a process-wide Qt setting: every QNetworkAccessManager then uses the system's
    // proxies.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

void HttpsVersionFetcher::fetch(const QUrl& address, std::function<void(const QString& body)> done)
{
    if (address.scheme() != QStringLiteral("https")) {
        // No request is made for any other scheme.
        done({});
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    // Under this policy each redirect waits for redirectAllowed(). The lambda below gives it only
    // to https targets, and abort() ends the reply with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraAuthorities_.isEmpty()) tls.addCaCertificates(extraAuthorities_);
    request.setSslConfiguration(tls);

    QNetworkReply* reply = network_.get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (target.scheme() == QStringLiteral("https")) emit reply->redirectAllowed();
        else reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError &&
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        // At most 4096 bytes are read; judgeVersion rejects anything over 9 characters in any
        // case.
        done(ok ? QString::fromUtf8(reply->read(kLargestBody)) : QString());
    });
}

}  // namespace orv::settings
