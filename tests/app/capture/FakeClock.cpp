/*
 * Implements the test clock. now() returns the stored local time or throws the errno set by
 * failWith. advance moves the stored time by whole seconds through std::chrono calendar
 * arithmetic.
 */
#include "FakeClock.h"

#include <system_error>

namespace orv::capture::test {

LocalDateTime FakeClock::now() const
{
    // An error of 0 means the time can be read.
    if (error_ != 0) throw std::system_error(error_, std::generic_category(), "clock_gettime");
    return now_;
}

void FakeClock::advance(std::chrono::seconds by)
{
    using namespace std::chrono;
    // Turns the date into days since the epoch, adds the time of day and the move, then floors to
    // whole days. Flooring works for moves backwards too: 00:00:01 on 1 August minus 3 s gives
    // 23:59:58 on 31 July.
    const sys_days day = year_month_day{year{now_.date.year}, month{static_cast<unsigned>(now_.date.month)},
                                        std::chrono::day{static_cast<unsigned>(now_.date.day)}};
    const auto moved = day + hours{now_.hour} + minutes{now_.minute} + seconds{now_.second} + by;
    const auto movedDay = floor<days>(moved);
    const year_month_day date{movedDay};
    const hh_mm_ss time{moved - movedDay};
    now_ = {{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
             static_cast<int>(static_cast<unsigned>(date.day()))},
            static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

}  // namespace orv::capture::test
