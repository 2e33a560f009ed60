#pragma once

#include <QString>
#include <QUrl>

namespace orv::settings {

// The maker's web pages, all over HTTPS on one host that the build names (ORV_WEB_HOST, host and
// optional port); a build without a host has no pages, and the commands that need them say so.
class WebAddresses {
public:
    // host: "example.org" or "example.org:8443"; empty for none.
    explicit WebAddresses(QString host);
    // The host the build was made with.
    static WebAddresses ofBuild();

    bool isConfigured() const { return !host_.isEmpty(); }
    QUrl versionFile() const;
    QUrl productPage() const;
    QUrl updatePage() const;
    QUrl download() const;

private:
    QUrl at(const QString& path) const;

    QString host_;
};

}  // namespace orv::settings
