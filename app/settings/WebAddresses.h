#pragma once

#include <QString>
#include <QUrl>

namespace orv::settings {

// The web pages that Orvane's commands open.
enum class WebPage { Product, Company, Support, Recommend, SocialNetwork1, SocialNetwork2 };

// The maker's web pages, all over HTTPS on one host that the build names (ORV_WEB_HOST, host and
// optional port), and its pages on two social networks (ORV_SOCIAL_PAGE_1 and _2, full addresses).
// A page the build does not give is an empty address, and the commands that need it say so.
class WebAddresses {
public:
    // host: "example.org" or "example.org:8443"; empty for none. The social pages: https
    // addresses, or empty.
    explicit WebAddresses(QString host, QString socialPage1 = {}, QString socialPage2 = {});
    // What the build was made with.
    static WebAddresses ofBuild();

    bool isConfigured() const { return !host_.isEmpty(); }
    QUrl versionFile() const;
    QUrl updatePage() const;
    QUrl download() const;
    QUrl page(WebPage page) const;

private:
    QUrl at(const QString& pathAndQuery) const;

    QString host_;
    QUrl socialPage1_;
    QUrl socialPage2_;
};

}  // namespace orv::settings
