/*
 * The batch keeps each notification's raw item pointers and owns the items, so those pointers stay
 * valid while the batch lives.
 */
#include "NotificationBatch.h"

#include <utility>

namespace orv::capture {

void NotificationBatch::append(std::uint32_t code, std::unique_ptr<ShellItem> first, std::unique_ptr<ShellItem> second)
{
    notifications_.push_back({code, first.get(), second.get()});
    if (first) items_.push_back(std::move(first));
    if (second) items_.push_back(std::move(second));
}

}  // namespace orv::capture
