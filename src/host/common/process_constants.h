// What the process host of every system reports alike.
#pragma once

#include <cstdint>

#include "host/process_host.h"

// The system version the program reports is the one it was written for, not
// that of the system it runs on, so that every host reports the same.
inline constexpr SystemVersion WrittenForVersion{5, 0};

// The segment the program's code was loaded at: the address of a function
// of its own code in 4 KiB pages, cut to 16 bits. Since the system loads
// the program at a new address on every run, the value changes from run to
// run, as a real load segment does.
std::uint16_t CodeLoadSegment();
