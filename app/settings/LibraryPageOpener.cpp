/*
 * Opens a page by handing its fully encoded address to the library's ExecCmd, warning on failure
 * and doing nothing without a library.
 */
#include "LibraryPageOpener.h"

#include <qdk_orv/com_ptr.h>

#include <QtGlobal>

namespace orv::settings {

void LibraryPageOpener::open(const QUrl& page)
{
    if (!apiFuns_) return;
    const QString address = page.toString(QUrl::FullyEncoded);
    const qdk::Bstr command(address.toStdU16String());
    if (FAILED(apiFuns_->ExecCmd(command.get(), vbNormalFocus)))
        qWarning("Orvane: %s could not be opened", qPrintable(address));
}

}  // namespace orv::settings
