// The machine's wall clock, read in this one place for every desktop that shows real time (the Linux
// builds; the Win32 desktop asks its own system).
#pragma once

namespace zo::clock {

struct Reading {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The local date and time now; month and day count from 1.
Reading ReadLocalClock();

}  // namespace zo::clock
