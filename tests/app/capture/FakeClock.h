#pragma once

#include "Clock.h"

#include <chrono>

namespace orv::capture::test {

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(LocalDateTime start) : now_(start) {}

    LocalDateTime now() const override;
    void set(LocalDateTime time) { now_ = time; }
    // From now on the time cannot be read: now() throws std::system_error with this errno, until
    // it is set to 0 again.
    void failWith(int error) { error_ = error; }
    // Moves by whole seconds, across midnight, months and years as the calendar does.
    void advance(std::chrono::seconds by);

private:
    LocalDateTime now_;
    int error_ = 0;
};

}  // namespace orv::capture::test
