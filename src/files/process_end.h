// Every end of the process: the normal end, a run-time error, a break, and
// the start-up failures before the run. Each closes every open file first,
// and none comes back.
#pragma once

#include "host/host.h"

// Runs the program: the start-up check of the system's version and the
// process's set-up, then `body`. Every RunTimeError that escapes `body` is
// reported here, the only place that catches one: the report, every file
// closed, the key prompt when the console is both input and output, exit
// code 255.
[[noreturn]] void RunProcess(Host& host, void (*body)());

// The normal end: closes every file, puts the console back, ends with
// `exitCode`. Nothing is written (unless a close fails: that is reported as
// a run-time error and the end becomes one).
[[noreturn]] void EndProcess(int exitCode);

// The end by Ctrl-C or Ctrl-Break at a prompt, called by the line editor
// once the cursor stands after the typed text: "*Break*" at the cursor,
// every file closed, the key prompt, exit code 0.
[[noreturn]] void ReportBreak();
