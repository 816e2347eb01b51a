// Memory kept aside for the end of the run. A failure is thrown, and the
// thrown object needs a little memory of its own: when none is left, and
// the C++ library could not set up its emergency store at start (its
// allocation failed under a tight limit), the throw would end the process.
// The reserve is given back just before such a throw.
#pragma once

// Takes the reserve and makes a lack of memory in operator new give it back
// before std::bad_alloc is thrown. False when the reserve cannot be had.
bool HoldMemoryReserve();

// Gives the reserve back, once; later calls do nothing. Called just before
// a failure or a break is thrown.
void ReleaseMemoryReserve();
