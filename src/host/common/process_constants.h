// What the process host of every system reports alike.
#pragma once

#include <cstdint>

#include "host/process_host.h"

// The program holds itself to the version it was written for, whatever the
// system is.
inline constexpr SystemVersion WrittenForVersion{5, 0};

// The segment the program's code was loaded at: the address of a function
// of its own code in 4 KiB pages, cut to 16 bits. The system loads the
// program where it picks anew on every run, as a load segment varies
// between runs.
std::uint16_t CodeLoadSegment();
