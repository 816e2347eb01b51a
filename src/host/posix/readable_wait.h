// The wait for the terminal to become readable that the interrupt, a
// resize and a continue end. Those signals (SIGINT; SIGWINCH, SIGCONT and
// SIGTSTP, after which the screen is drawn anew) are let through only
// inside the wait, after their flags have been looked at, so that none can
// slip in between unseen and leave the wait without end; a wait a signal
// cut short is never restarted.
#pragma once

enum class Ready { Readable, TimedOut, Interrupted, OtherSignal };

constexpr int NoLimit = -1;

// Waits up to `timeoutMs` (NoLimit: without limit) for `fd`. Interrupted:
// an interrupt was noted (and is taken); OtherSignal: a continue or resize
// is noted, left for the redraw to take.
Ready WaitReadable(int fd, int timeoutMs);
