#include "WebAddresses.h"

#include <utility>

namespace orv::settings {

WebAddresses::WebAddresses(QString host) : host_(std::move(host).trimmed()) {}

WebAddresses WebAddresses::ofBuild() { return WebAddresses(QStringLiteral(ORV_WEB_HOST)); }

QUrl WebAddresses::at(const QString& path) const
{
    if (!isConfigured()) return {};
    return QUrl(QStringLiteral("https://") + host_ + path);
}

QUrl WebAddresses::versionFile() const { return at(QStringLiteral("/vers/orv.txt")); }

QUrl WebAddresses::productPage() const { return at(QStringLiteral("/orvane/")); }

QUrl WebAddresses::updatePage() const { return at(QStringLiteral("/orvane/?selectedTab=updates")); }

QUrl WebAddresses::download() const { return at(QStringLiteral("/orvane/orvane.zip")); }

}  // namespace orv::settings
