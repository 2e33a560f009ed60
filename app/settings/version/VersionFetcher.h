#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace orv::settings {

// Fetches the version file. Called on the user-interface thread; never blocks it: `done` is
// called later on the same thread, once, with the body, or with an empty text on any failure.
class VersionFetcher {
public:
    virtual ~VersionFetcher() = default;
    virtual void fetch(const QUrl& address, std::function<void(const QString& body)> done) = 0;
};

}  // namespace orv::settings
