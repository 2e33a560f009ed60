#include "WebAddresses.h"

#include <utility>

namespace orv::settings {

namespace {

// Only a well-formed https address is a page.
QUrl httpsAddress(const QString& text)
{
    // StrictMode rejects malformed text, so an invalid or non-https social page becomes an empty
    // QUrl, which page() hands back unchanged.
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return address.isValid() && address.scheme() == QStringLiteral("https") ? address : QUrl();
}

}  // namespace

WebAddresses::WebAddresses(QString host, QString socialPage1, QString socialPage2)
    : host_(std::move(host).trimmed()), socialPage1_(httpsAddress(socialPage1)), socialPage2_(httpsAddress(socialPage2))
{
}

WebAddresses WebAddresses::ofBuild()
{
    return WebAddresses(QStringLiteral(ORV_WEB_HOST), QStringLiteral(ORV_SOCIAL_PAGE_1), QStringLiteral(ORV_SOCIAL_PAGE_2));
}

QUrl WebAddresses::at(const QString& pathAndQuery) const
{
    if (!isConfigured()) return {};
    return QUrl(QStringLiteral("https://") + host_ + pathAndQuery);
}

QUrl WebAddresses::versionFile() const { return at(QStringLiteral("/vers/orv.txt")); }

QUrl WebAddresses::updatePage() const { return at(QStringLiteral("/orvane/?selectedTab=updates")); }

QUrl WebAddresses::download() const { return at(QStringLiteral("/orvane/orvane.zip")); }

QUrl WebAddresses::page(WebPage page) const
{
    switch (page) {
    case WebPage::Product: return at(QStringLiteral("/orvane/"));
    case WebPage::Company: return at(QStringLiteral("/?source=orv-ui"));
    case WebPage::Support: return at(QStringLiteral("/contact.htm"));
    case WebPage::Recommend: return at(QStringLiteral("/orvane/?selectedTab=recommend"));
    case WebPage::SocialNetwork1: return socialPage1_;
    case WebPage::SocialNetwork2: return socialPage2_;
    }
    return {};
}

}  // namespace orv::settings
