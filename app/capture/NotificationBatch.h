#pragma once

#include "Notification.h"
#include "ShellItem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orv::capture {

// Notifications handed over together, in the order they came, with the items they own. The
// capacity bounds the work one batch gives the user-interface thread.
class NotificationBatch {
public:
    static constexpr std::size_t kCapacity = 1000;

    void append(std::uint32_t code, std::unique_ptr<ShellItem> first, std::unique_ptr<ShellItem> second);
    bool isFull() const { return notifications_.size() >= kCapacity; }
    // Valid as long as the batch, which must not be appended to meanwhile.
    std::span<const Notification> notifications() const { return notifications_; }

private:
    std::vector<Notification> notifications_;
    std::vector<std::unique_ptr<ShellItem>> items_;
};

}  // namespace orv::capture
