/*
 * Runs a check as a fetch of the version file whose callback hands the body to judge(). judge()
 * turns judgeVersion's verdict into at most one message and always ends by emitting done().
 * checking_ serves manual checks only: it blocks a second manual check and is cleared, together
 * with the window's banner, before judging. Both callbacks hold this pointer, so the object must
 * outlive each fetch it starts.
 */
#include "VersionCheck.h"

#include "ProgramVersion.h"
#include "VersionVerdict.h"

#include <utility>

namespace orv::settings {

namespace {

using lifecycle::MessageAnswer;
using lifecycle::MessageButtons;
using lifecycle::MessageIcon;

const QString kCannotConnect = QStringLiteral(
    "Cannot connect to VLM server to check the new version, please check the Internet connection and try again."
    "\n\nPlease note that if you get the Internet connection through a proxy server, you must set the proxy in "
    "the system's proxy settings.");
const QString kNoNewVersion = QStringLiteral("No available new version for upgrading.");
const QString kNoServer =
    QStringLiteral("This build of Orvane names no update server, so it cannot check for a new version.");

QString newVersionQuestion()
{
    return QStringLiteral("New version found, please click <OK> to exit ") + lifecycle::kProgramName +
           QStringLiteral(", view the update and download the latest version, to abandon upgrading, please click "
                          "<Cancel>.");
}

}  // namespace

VersionCheck::VersionCheck(VersionFetcher& fetcher, lifecycle::MessageBoxes& messages, PageOpener& opener,
                           WebAddresses web, QString ourVersion, Window window, QObject* parent)
    : QObject(parent),
      fetcher_(fetcher),
      messages_(messages),
      opener_(opener),
      web_(std::move(web)),
      ourVersion_(std::move(ourVersion)),
      window_(std::move(window))
{
}

void VersionCheck::checkManually()
{
    if (checking_) return;
    if (!web_.isConfigured()) {
        tell(kNoServer, MessageIcon::Information);
        emit done();
        return;
    }
    checking_ = true;
    window_.showChecking(true);
    fetcher_.fetch(web_.versionFile(), [this](const QString& body) {
        // The banner goes and input returns before any message box appears.
        window_.showChecking(false);
        checking_ = false;
        judge(body, true);
    });
}

void VersionCheck::checkInBackground()
{
    // A background check neither sets nor reads checking_.
    if (!web_.isConfigured()) {
        emit done();
        return;
    }
    fetcher_.fetch(web_.versionFile(), [this](const QString& body) { judge(body, false); });
}

void VersionCheck::judge(const QString& body, bool manual)
{
    switch (judgeVersion(body.toStdString(), ourVersion_.toStdString())) {
    case VersionVerdict::Failed:
        // Failure is told in both modes; only the "no new version" message is left out of a
        // background check.
        tell(kCannotConnect, MessageIcon::Exclamation);
        break;
    case VersionVerdict::Same:
        if (manual) tell(kNoNewVersion, MessageIcon::Information);
        break;
    case VersionVerdict::Newer:
        if (tell(newVersionQuestion(), MessageIcon::Question, MessageButtons::OkCancel) == MessageAnswer::Ok) {
            // Both addresses go to the opener before the main window's Exit runs; Cancel leaves
            // the program running.
            opener_.open(web_.updatePage());
            opener_.open(web_.download());
            window_.exit();
        }
        break;
    }
    emit done();
}

lifecycle::MessageAnswer VersionCheck::tell(const QString& text, MessageIcon icon, MessageButtons buttons)
{
    return messages_.show({lifecycle::kProgramName, text, icon, buttons});
}

}  // namespace orv::settings
