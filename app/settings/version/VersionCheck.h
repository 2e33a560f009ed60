#pragma once

#include "MessageBoxes.h"
#include "PageOpener.h"
#include "VersionFetcher.h"
#include "WebAddresses.h"

#include <QObject>

#include <functional>

namespace orv::settings {

// Whether a newer Orvane is published: asked for by the user (the Help menu) or once in the
// background a minute after the start. The fetch runs while the event loop goes on; during a
// manual check the main window shows its banner and takes no input. A newer version is offered:
// OK opens the update page and the download, then closes the main window the way that asks first.
class VersionCheck final : public QObject {
    Q_OBJECT

public:
    // What the main window lends the check.
    struct Window {
        // True: show the banner, the busy pointer, and take no input; false: undo it.
        std::function<void(bool checking)> showChecking;
        // The main window's Exit command.
        std::function<void()> exit;
    };

    VersionCheck(VersionFetcher& fetcher, lifecycle::MessageBoxes& messages, PageOpener& opener, WebAddresses web,
                 QString ourVersion, Window window, QObject* parent = nullptr);

    // Does nothing while a manual check runs.
    void checkManually();
    // Tells nothing when ours is the latest.
    void checkInBackground();
    bool isChecking() const { return checking_; }

signals:
    // A check has ended, its messages answered.
    void done();

private:
    void judge(const QString& body, bool manual);
    lifecycle::MessageAnswer tell(const QString& text, lifecycle::MessageIcon icon,
                                  lifecycle::MessageButtons buttons = lifecycle::MessageButtons::Ok);

    VersionFetcher& fetcher_;
    lifecycle::MessageBoxes& messages_;
    PageOpener& opener_;
    const WebAddresses web_;
    const QString ourVersion_;
    Window window_;
    bool checking_ = false;
};

}  // namespace orv::settings
