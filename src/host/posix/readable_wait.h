// The wait for the terminal to become readable, which the interrupt, a
// resize and a continue end. Those signals (SIGINT; SIGWINCH, SIGCONT and
// SIGTSTP, after which the screen is drawn anew) are held while their notes
// are looked at and let through only inside the wait, so that none can come
// in between unseen and leave the wait without end. A wait that a signal
// cut short is never restarted.
#pragma once

enum class Ready { Readable, TimedOut, Interrupted, OtherSignal };

constexpr int NoLimit = -1;

// Waits up to `timeoutMs` (NoLimit: without limit) for `fd`. Interrupted:
// an interrupt was noted (and is taken); OtherSignal: a redraw is noted and
// left for the screen to take.
Ready WaitReadable(int fd, int timeoutMs);
