// Every end of the process: the normal end, a run-time error, a break, and
// the start-up failures before the run. Each closes every open file first,
// and each returns here.
#pragma once

#include <functional>

#include "host/host.h"

// Runs the program: the start-up check of the system's version and the
// process's set-up, then `body`, then the end the run took, and returns the
// exit code for main to return. It is the only place that catches a
// RunTimeError or a break:
// - `body` returns: the normal end; every file closed, nothing written, 0.
// - a RunTimeError escapes: the report, every file closed, the key prompt
//   when the console is both input and output, 255.
// - a break (BreakRequested) escapes: type-ahead emptied, "*Break*" at the
//   cursor, every file closed, the key prompt, 0.
// A close that fails at the end is reported in its turn and makes it 255.
int RunProcess(Host& host, const std::function<void()>& body);
