#pragma once

#include "PageOpener.h"

#include <qdk_orv/qdk_orv.h>

namespace orv::settings {

// Opens pages through the library's ExecCmd, as every web command of Orvane does.
class LibraryPageOpener final : public PageOpener {
public:
    // apiFuns may be null (the library object could not be made): nothing opens then.
    explicit LibraryPageOpener(_APIFuns* apiFuns) : apiFuns_(apiFuns) {}
    void open(const QUrl& page) override;

private:
    _APIFuns* apiFuns_;
};

}  // namespace orv::settings
