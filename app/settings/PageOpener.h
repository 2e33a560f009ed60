#pragma once

#include <QUrl>

namespace orv::settings {

// Opens a web page in the user's browser without waiting for it; reports nothing.
class PageOpener {
public:
    virtual ~PageOpener() = default;
    virtual void open(const QUrl& page) = 0;
};

}  // namespace orv::settings
