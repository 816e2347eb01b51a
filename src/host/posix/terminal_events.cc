#include "host/posix/terminal_events.h"

#include <atomic>

namespace {

// Set by handlers, taken by the program: taking is one exchange, so that a
// signal that lands while a flag is taken is kept for the next take. Lock
// free, and so async-signal-safe.
std::atomic<bool> interrupted{false};
std::atomic<bool> resumed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void NoteInterrupt() { interrupted.store(true); }

bool TakeInterrupt() { return interrupted.exchange(false); }

void NoteResumed() { resumed.store(true); }

bool TakeResumed() { return resumed.exchange(false); }

bool ResumedPending() { return resumed.load(); }
