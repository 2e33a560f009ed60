#include "NotificationRegistration.h"

#include "HiddenWindow.h"

#include <string>
#include <system_error>

namespace orv::capture::live {

NotificationRegistration::NotificationRegistration(SourceFactory makeSources) : makeSources_(std::move(makeSources)) {}

NotificationRegistration::~NotificationRegistration() { withdraw(); }

bool NotificationRegistration::registerWindow(HiddenWindow& window)
{
    if (window_) return false;
    auto sources = makeSources_(window);
    std::size_t started = 0;
    std::string failures;
    for (auto& source : sources) {
        try {
            source->start();
            ++started;
        } catch (const std::system_error& error) {
            // Kept all the same: a later source may hold it (media handed to the folder source),
            // and stopping one that did not start does nothing.
            source->stop();
            failures += failures.empty() ? "" : "\n";
            failures += error.what();
        }
    }
    if (started == 0 && !sources.empty()) {
        stopAll(sources);
        window.postProblem("Orvane cannot record your operations: " + failures);
        return false;
    }
    if (!failures.empty()) window.postProblem("Orvane cannot record all of your operations: " + failures);
    sources_ = std::move(sources);
    window_ = &window;
    return true;
}

bool NotificationRegistration::withdraw()
{
    if (!window_) return false;
    stopAll(sources_);
    // What the sources saw before they stopped still belongs in the log.
    window_->deliverPending();
    while (!sources_.empty()) sources_.pop_back();
    window_ = nullptr;
    return true;
}

// Later sources may feed earlier ones (media handed to the folder source), so they stop first.
void NotificationRegistration::stopAll(std::vector<std::unique_ptr<NotificationSource>>& sources)
{
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) (*it)->stop();
}

}  // namespace orv::capture::live
