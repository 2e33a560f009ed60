#pragma once

#include "VersionFetcher.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>

#include <chrono>

namespace orv::settings {

// The version file over HTTPS: certificates always verified against the system's authorities
// (and those a caller adds), redirects followed to HTTPS only, the system's proxy settings used,
// and the transfer given up after a time-out.
class HttpsVersionFetcher final : public VersionFetcher {
public:
    static constexpr std::chrono::milliseconds kTimeout{9000};

    explicit HttpsVersionFetcher(QList<QSslCertificate> extraAuthorities = {},
                                 std::chrono::milliseconds timeout = kTimeout);

    void fetch(const QUrl& address, std::function<void(const QString& body)> done) override;

private:
    QNetworkAccessManager network_;
    QList<QSslCertificate> extraAuthorities_;
    std::chrono::milliseconds timeout_;
};

}  // namespace orv::settings
