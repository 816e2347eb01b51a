// How many times this program has asked for memory with operator new: a
// program whose tests need it links allocation_count.cc, which replaces the
// global operator new with one that counts.
#pragma once

#include <cstddef>

std::size_t AllocationsSoFar();
