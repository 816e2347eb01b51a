// Every end of the process: normal, run-time error, break.
#pragma once

#include "host/host.h"

// Runs the program: the start-up check, then `body`; every RunTimeError that
// escapes it is reported here, the only place that catches one. Never
// returns.
[[noreturn]] void RunProcess(Host& host, void (*body)());

// The common end: closes every file, puts the console back, exits.
[[noreturn]] void EndProcess(int exitCode);

// The end by Ctrl-C or Ctrl-Break at a prompt: "*Break*", exit code 0.
[[noreturn]] void ReportBreak();
